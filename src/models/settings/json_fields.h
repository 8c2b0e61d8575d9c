#pragma once

// The data models' records read leniently, per field, with modelJson: an
// absent or null member takes its default; a member of the wrong JSON type
// fails the whole record (JsonFormatError), and the record's reader decides
// the fallback.

#include "base/helpers/json_reader.h"

#include <stdexcept>
#include <string>

namespace tvy {

struct JsonFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void throwJsonFormatError(const std::string& message) { throw JsonFormatError(message); }

inline constexpr JsonReader modelJson{&throwJsonFormatError};

} // namespace tvy
