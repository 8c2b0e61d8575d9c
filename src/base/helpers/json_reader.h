#pragma once

// One reader for the members of JSON records from outside. A member that is
// absent or null is not there; what a read gives then is the absence rule
// the call chooses:
//
//   optText(record, "name")            none
//   text(record, "name", "fallback")   the fallback
//   text(record, "name")               a failure
//
// A member of another JSON type, or a record that is no object, is always a
// failure. How a failure is reported is the reader's error, given when the
// reader is made: each family of records has its own reader, whose error
// throws that family's exception with the reader's message (the models'
// JsonFormatError in models/settings/json_fields.h, the CRM's UnableToProcess
// in models/crm/crm_json.h, the messenger service's type error in
// models/messenger/messenger_json.h, the event frames' EventFrameError in
// data_providers/events/event_payload_readers.h).
//
// Numbers go through json_input's checked conversions: an integer is a whole
// JSON number that std::int64_t can hold, a number any JSON number.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tvy {

using Json = nlohmann::ordered_json;

class JsonReader {
public:
    // Throws the family's exception for a record it cannot read; `message`
    // names the member and what is wrong with it.
    using Error = void (*)(const std::string& message);

    explicit constexpr JsonReader(Error error)
        : error_(error)
    {
    }

    // The member, or nullptr when it is absent or null.
    const Json* find(const Json& record, std::string_view key) const;

    // Absent or null: none.
    std::optional<bool> optBoolean(const Json& record, std::string_view key) const;
    std::optional<std::string> optText(const Json& record, std::string_view key) const;
    std::optional<std::int64_t> optInteger(const Json& record, std::string_view key) const;
    const Json* optObject(const Json& record, std::string_view key) const;
    const Json* optList(const Json& record, std::string_view key) const;

    // Absent or null: the fallback.
    bool boolean(const Json& record, std::string_view key, bool fallback) const;
    std::string text(const Json& record, std::string_view key, std::string fallback) const;
    std::int64_t integer(const Json& record, std::string_view key, std::int64_t fallback) const;
    double number(const Json& record, std::string_view key, double fallback) const;

    // Absent or null: a failure.
    bool boolean(const Json& record, std::string_view key) const;
    std::string text(const Json& record, std::string_view key) const;
    std::int64_t integer(const Json& record, std::string_view key) const;
    const Json& object(const Json& record, std::string_view key) const;
    const Json& list(const Json& record, std::string_view key) const;

    // `value` itself as a record; `what` names it in the failure.
    const Json& asObject(const Json& value, std::string_view what) const;

    // A value the record cannot do without (one read, then mapped); none is
    // a failure.
    template <class T>
    T required(std::optional<T> value, std::string_view what) const
    {
        if (!value)
            missing(what);
        return std::move(*value);
    }

    [[noreturn]] void missing(std::string_view key) const;
    [[noreturn]] void wrongType(std::string_view key, std::string_view expected) const;

private:
    enum class Absent { none, fails };
    template <class T>
    std::optional<T> read(const Json& record, std::string_view key, Absent absent) const;
    template <class T>
    T readOr(const Json& record, std::string_view key, T fallback) const;
    [[noreturn]] void fail(const std::string& message) const;

    Error error_;
};

} // namespace tvy
