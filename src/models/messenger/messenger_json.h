#pragma once

// Reading the messenger service's JSON with messengerJson. A failure is the
// JSON library's type error, which the service client reports as
// unprocessable data, like any other type error met while reading.

#include "base/helpers/json_reader.h"

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <optional>
#include <string>

namespace tvy {

[[noreturn]] inline void throwMessengerTypeError(const std::string& message)
{
    throw Json::type_error::create(302, message, nullptr);
}

inline constexpr JsonReader messengerJson{&throwMessengerTypeError};

namespace messenger_json {

// The text form of any value: a text as it is, null as "null", anything else
// as JSON writes it (0.0 stays "0.0").
std::string textForm(const Json& value);

// Seconds since 1970 UTC (a whole number) or a non-empty ISO-8601 text, in
// local time; none for anything else.
std::optional<QDateTime> time(const Json* value);

} // namespace messenger_json
} // namespace tvy
