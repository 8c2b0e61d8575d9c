#include "base/helpers/json_reader.h"

#include "base/helpers/json_input.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <type_traits>

namespace tvy {

namespace {

// The value of `member` as a T, none when it is of another kind; and what a
// T is called in a failure.
template <class T>
std::optional<T> valueAs(const Json& member)
{
    if constexpr (std::is_same_v<T, bool>)
        return member.is_boolean() ? std::optional<bool>(member.get<bool>()) : std::nullopt;
    else if constexpr (std::is_same_v<T, std::string>)
        return member.is_string() ? std::optional<std::string>(member.get<std::string>()) : std::nullopt;
    else if constexpr (std::is_same_v<T, double>)
        return json_input::realNumber(member);
    else
        return json_input::wholeNumber<T>(member);
}

template <class T>
constexpr const char* kindOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return "a boolean";
    else if constexpr (std::is_same_v<T, std::string>)
        return "a text";
    else if constexpr (std::is_same_v<T, double>)
        return "a number";
    else
        return "a whole number in range";
}

std::string quotedKey(std::string_view key) { return "\"" + std::string(key) + "\""; }

} // namespace

void JsonReader::fail(const std::string& message) const
{
    error_(message);
    // An error that returns is a fault of its family; the read still stops.
    throw std::logic_error("a JSON reader's error returned: " + message);
}

void JsonReader::missing(std::string_view key) const { fail(quotedKey(key) + " is missing"); }

void JsonReader::wrongType(std::string_view key, std::string_view expected) const
{
    fail(quotedKey(key) + " is not " + std::string(expected));
}

const Json* JsonReader::find(const Json& record, std::string_view key) const
{
    if (!record.is_object())
        fail("not an object where " + quotedKey(key) + " was expected");
    const auto it = record.find(key);
    return it == record.end() || it->is_null() ? nullptr : &*it;
}

const Json& JsonReader::asObject(const Json& value, std::string_view what) const
{
    if (!value.is_object())
        fail(std::string(what) + " is not a JSON object");
    return value;
}

template <class T>
std::optional<T> JsonReader::read(const Json& record, std::string_view key, Absent absent) const
{
    const Json* member = find(record, key);
    if (!member) {
        if (absent == Absent::fails)
            missing(key);
        return std::nullopt;
    }
    std::optional<T> value = valueAs<T>(*member);
    if (!value)
        wrongType(key, kindOf<T>());
    return value;
}

template <class T>
T JsonReader::readOr(const Json& record, std::string_view key, T fallback) const
{
    std::optional<T> value = read<T>(record, key, Absent::none);
    return value ? std::move(*value) : std::move(fallback);
}

std::optional<bool> JsonReader::optBoolean(const Json& record, std::string_view key) const
{
    return read<bool>(record, key, Absent::none);
}

std::optional<std::string> JsonReader::optText(const Json& record, std::string_view key) const
{
    return read<std::string>(record, key, Absent::none);
}

std::optional<std::int64_t> JsonReader::optInteger(const Json& record, std::string_view key) const
{
    return read<std::int64_t>(record, key, Absent::none);
}

const Json* JsonReader::optObject(const Json& record, std::string_view key) const
{
    const Json* member = find(record, key);
    if (member && !member->is_object())
        wrongType(key, "an object");
    return member;
}

const Json* JsonReader::optList(const Json& record, std::string_view key) const
{
    const Json* member = find(record, key);
    if (member && !member->is_array())
        wrongType(key, "a list");
    return member;
}

bool JsonReader::boolean(const Json& record, std::string_view key, bool fallback) const
{
    return readOr(record, key, fallback);
}

std::string JsonReader::text(const Json& record, std::string_view key, std::string fallback) const
{
    return readOr(record, key, std::move(fallback));
}

std::int64_t JsonReader::integer(const Json& record, std::string_view key, std::int64_t fallback) const
{
    return readOr(record, key, fallback);
}

double JsonReader::number(const Json& record, std::string_view key, double fallback) const
{
    return readOr(record, key, fallback);
}

bool JsonReader::boolean(const Json& record, std::string_view key) const
{
    return *read<bool>(record, key, Absent::fails);
}

std::string JsonReader::text(const Json& record, std::string_view key) const
{
    return std::move(*read<std::string>(record, key, Absent::fails));
}

std::int64_t JsonReader::integer(const Json& record, std::string_view key) const
{
    return *read<std::int64_t>(record, key, Absent::fails);
}

const Json& JsonReader::object(const Json& record, std::string_view key) const
{
    const Json* member = optObject(record, key);
    if (!member)
        missing(key);
    return *member;
}

const Json& JsonReader::list(const Json& record, std::string_view key) const
{
    const Json* member = optList(record, key);
    if (!member)
        missing(key);
    return *member;
}

} // namespace tvy
