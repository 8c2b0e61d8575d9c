#pragma once

// What the power dialer asks of the call engine, as narrow as it uses it.

#include <cstdint>
#include <string>

namespace tvy {

class PowerDialerCalls {
public:
    virtual ~PowerDialerCalls() = default;
    // Five or more calls in the call table: no further call may be placed.
    virtual bool isAtCallLimit() const = 0;
    virtual void endListenInCall() = 0;
    // Dials a campaign row's number as a power-dialer call that carries the
    // row's id to its end.
    virtual void callCampaignRow(const std::string& number, std::int64_t campaignRowId) = 0;
};

} // namespace tvy
