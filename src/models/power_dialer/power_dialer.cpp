#include "models/power_dialer/power_dialer.h"

namespace tvy {

std::string_view toString(PowerDialerCallCompletionStatus status)
{
    return status == PowerDialerCallCompletionStatus::ok ? "ok" : "fail";
}

} // namespace tvy
