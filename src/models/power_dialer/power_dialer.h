#pragma once

// One campaign row of the power dialer: the number the agent's campaign
// dials next, and how the call of a row ended.

#include <cstdint>
#include <string>
#include <string_view>

namespace tvy {

struct PowerDialer {
    std::int64_t id = 0;
    // Cleaned of everything but the digits (and a leading "+"); "" when the
    // service gave none.
    std::string phoneNumber;
    // The service has no row after this one for the agent.
    bool isLastNumber = false;
    // The contact's full name; "" when the service gave none.
    std::string fio;

    bool operator==(const PowerDialer&) const = default;
};

enum class PowerDialerCallCompletionStatus { ok, fail };

// "ok" or "fail": the word the service expects in the acknowledgement path.
std::string_view toString(PowerDialerCallCompletionStatus status);

} // namespace tvy
