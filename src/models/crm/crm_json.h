#pragma once

// The mini-CRM and CRM records read strictly with crmJson: an absent or null
// member takes its default, a present member of another type makes the
// record unreadable (UnableToProcess, "Unable to process the data").

#include "base/api_exception.h"
#include "base/helpers/json_reader.h"

#include <string>
#include <string_view>

namespace tvy {

[[noreturn]] inline void throwUnableToProcess(const std::string&) { throw UnableToProcess(); }

inline constexpr JsonReader crmJson{&throwUnableToProcess};

// The text of `key`, or of `olderKey` when `key` is absent or null; "" when
// neither is there.
inline std::string crmTextOf(const Json& record, std::string_view key, std::string_view olderKey = {})
{
    if (crmJson.find(record, key) || olderKey.empty())
        return crmJson.text(record, key, std::string());
    return crmJson.text(record, olderKey, std::string());
}

} // namespace tvy
