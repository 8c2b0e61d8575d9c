#pragma once

#include "platform/async/task.h"
#include "platform/sip/user_agent.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tvy {

// The SIP user agent as the engine drives it (SIPUARepository in the app).
class VoIPSipGateway {
public:
    virtual ~VoIPSipGateway() = default;
    virtual void connect(sip::Listener* listener) = 0;
    virtual void dispose(sip::Listener* listener) = 0;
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
    virtual void reconnect(sip::Listener* listener) = 0;

    // The audio of a call's media. The defaults reach the WebRTC media the
    // agent gives its sessions; both answer false when the session has none.
    // Received audio played (true) or silenced.
    virtual bool setInboundAudioEnabled(sip::Session& session, bool enabled);
    // The sent audio switched off and at once on again, which restarts its
    // capture.
    virtual bool restartOutboundAudio(sip::Session& session);
    // Why the media cannot answer the offer of an incoming session (the
    // engine refuses it with 488 before it rings); nothing when it can.
    virtual std::optional<std::string> whyOfferIsUnanswerable(const sip::Session& session);
};

} // namespace tvy
