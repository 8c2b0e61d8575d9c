#pragma once

#include "platform/async/task.h"
#include "models/calls/call_news.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tvy {

// The SIP user agent as the engine drives it (SIPUARepository in the app);
// while connected, its calls and reports go out through news().
class VoIPSipGateway {
public:
    virtual ~VoIPSipGateway() = default;
    virtual calls::CallNews& news() = 0;
    virtual void connect() = 0;
    virtual void dispose() = 0;
    virtual bool isConnected() const = 0;
    virtual bool isRegistered() const = 0;
    virtual void callTo(const std::string& number, const std::optional<nlohmann::ordered_json>& turnConfig,
                        bool autoGainControl, bool echoCancellation, bool noiseSuppression) = 0;
    virtual nlohmann::ordered_json getCallOptions(bool autoGainControl, bool echoCancellation,
                                                  bool noiseSuppression) = 0;
    virtual Task<std::optional<nlohmann::ordered_json>> getTurnConfig() = 0;
    virtual void prefetchTurnConfig() = 0;
    virtual Task<std::optional<nlohmann::ordered_json>> consumePrefetchedOrFetchTurnConfig() = 0;
    // Re-registers over a fresh transport (the reconnect event).
    virtual void reconnect() = 0;
};

} // namespace tvy
