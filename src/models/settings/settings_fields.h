#pragma once

// Each part of the settings document, and the document itself, is described
// by one table of fields: the JSON key, the member it fills, how it is read,
// and how it shows in the cloud form. The stored form, the reading of it and
// the cloud form are all made from that table, so a field is named once.
//
// A field's default is its member initialiser in settings_parts.h: reading
// starts from the default part, and a member that is absent or null leaves
// the field as it is. A member of the wrong JSON type throws JsonFormatError.

#include "models/settings/json_fields.h"
#include "models/settings/turn_mode.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tvy::settings_fields {

// How a field shows in the cloud form: at `position` among the part's
// members, as its value, "<key>Values" (the allowed values, or null) and
// "<key>Title"; without a title, as its value alone.
struct Cloud {
    int position = -1; // -1: the cloud form leaves the field out
    Json values;
    const char* title = nullptr;
};

inline Cloud cloud(int position, Json values, const char* title) { return {position, std::move(values), title}; }
inline Cloud cloudValue(int position) { return {position, nullptr, nullptr}; }
// The values of a flag: two texts, although the flag is written as a boolean.
inline Json trueFalse() { return Json::array({"true", "false"}); }

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

// Reads the member `key` of `object` into `value`, which holds the default;
// an absent or null member leaves it.
template <class T>
void readValue(const Json& object, const char* key, T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        value = modelJson.boolean(object, key, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = modelJson.text(object, key, std::move(value));
    } else if constexpr (std::is_same_v<T, double>) {
        value = modelJson.number(object, key, value); // any JSON number
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        value = modelJson.integer(object, key, value);
    } else if constexpr (isOptional<T>) {
        if (modelJson.find(object, key)) {
            typename T::value_type present{};
            readValue(object, key, present);
            value = std::move(present);
        }
    } else if (const Json* record = modelJson.find(object, key)) {
        value = T::fromJson(modelJson.asObject(*record, key));
    }
}

// As readValue, but an absent or null member fails the whole record.
template <class T>
void readRequired(const Json& object, const char* key, T& value)
{
    if (!modelJson.find(object, key))
        modelJson.missing(key);
    readValue(object, key, value);
}

template <class T>
Json jsonValue(const T& value)
{
    if constexpr (isOptional<T>)
        return value ? jsonValue(*value) : Json(nullptr);
    else if constexpr (std::is_same_v<T, TurnMode>)
        return turnModeName(value);
    else if constexpr (requires { value.toJson(); })
        return value.toJson();
    else
        return Json(value);
}

// A part of the document goes to the cloud in its cloud form where it has one.
template <class T>
Json cloudJsonValue(const T& value)
{
    if constexpr (requires { value.toCloudJson(); })
        return value.toCloudJson();
    else
        return jsonValue(value);
}

template <class Owner>
struct Field {
    const char* key;
    void (*read)(const Json& object, const char* key, Owner& owner);
    Json (*write)(const Owner& owner);
    Json (*writeCloud)(const Owner& owner);
    Cloud cloud;
};

template <class M>
struct MemberOf;
template <class O, class T>
struct MemberOf<T O::*> {
    using Owner = O;
    using Type = T;
};

// A row: `Member` is read with `Read` (readValue by default) under `key`.
template <auto Member, auto Read = &readValue<typename MemberOf<decltype(Member)>::Type>>
Field<typename MemberOf<decltype(Member)>::Owner> field(const char* key, Cloud cloud = {})
{
    using Owner = typename MemberOf<decltype(Member)>::Owner;
    return {key,
            [](const Json& object, const char* k, Owner& owner) { Read(object, k, owner.*Member); },
            [](const Owner& owner) { return jsonValue(owner.*Member); },
            [](const Owner& owner) { return cloudJsonValue(owner.*Member); },
            std::move(cloud)};
}

// A row whose member must be present and not null.
template <auto Member>
Field<typename MemberOf<decltype(Member)>::Owner> required(const char* key, Cloud cloud = {})
{
    return field<Member, &readRequired<typename MemberOf<decltype(Member)>::Type>>(key, std::move(cloud));
}

template <class Owner>
class FieldTable {
public:
    FieldTable(std::initializer_list<Field<Owner>> fields)
        : fields_(fields)
    {
        constexpr auto none = std::size_t(-1);
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const int position = fields_[i].cloud.position;
            if (position < 0)
                continue;
            if (std::size_t(position) >= cloudOrder_.size())
                cloudOrder_.resize(std::size_t(position) + 1, none);
            if (cloudOrder_[std::size_t(position)] != none)
                throw std::logic_error(std::string("two settings fields at one cloud position: ") + fields_[i].key);
            cloudOrder_[std::size_t(position)] = i;
        }
        for (std::size_t i : cloudOrder_) {
            if (i == none)
                throw std::logic_error("a gap among the cloud positions of the settings fields");
        }
    }

    // The fields in table order, each from its member or its default.
    Owner read(const Json& json) const
    {
        modelJson.asObject(json, "the record");
        Owner owner = Owner::defaultState();
        for (const Field<Owner>& f : fields_)
            f.read(json, f.key, owner);
        return owner;
    }

    // The stored form: every field, in table order.
    Json write(const Owner& owner) const
    {
        Json out = Json::object();
        for (const Field<Owner>& f : fields_)
            out[f.key] = f.write(owner);
        return out;
    }

    // The cloud form: the fields it carries, in their cloud order.
    Json writeCloud(const Owner& owner) const
    {
        Json out = Json::object();
        for (std::size_t i : cloudOrder_) {
            const Field<Owner>& f = fields_[i];
            out[f.key] = f.writeCloud(owner);
            if (f.cloud.title) {
                out[std::string(f.key) + "Values"] = f.cloud.values;
                out[std::string(f.key) + "Title"] = f.cloud.title;
            }
        }
        return out;
    }

private:
    std::vector<Field<Owner>> fields_;
    std::vector<std::size_t> cloudOrder_; // indices into fields_, in the cloud form's order
};

} // namespace tvy::settings_fields
