#pragma once

// What a session needs of its media: SDP offers and answers, hold, mute and
// in-band DTMF. The WebRTC layer implements it; tests use a fake. The SIP
// layer itself writes the hold direction into the SDP it sends, so an
// implementation only has to stop or restart its send path on setHold.

#include "platform/async/task.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace tvy::sip {

enum class SdpType { Offer, Answer };

class MediaHandler {
public:
    virtual ~MediaHandler() = default;
    virtual Task<std::string> createOffer() = 0;
    // Whether an offer can restart ICE now (fresh credentials and candidates),
    // for the target refresh after the signalling connection came back.
    virtual bool canRestartIce() const { return false; }
    // An offer that restarts ICE; asked only when canRestartIce() is true.
    virtual Task<std::string> createIceRestartOffer() { return createOffer(); }
    virtual Task<std::string> createAnswer() = 0;
    virtual Task<void> setRemoteDescription(SdpType type, std::string sdp) = 0;
    // The far side refused our offer made last: the media goes back to the
    // session last agreed, ready to answer the far side's next offer (RFC
    // 3264 8). Nothing to do for media that keeps no offer open.
    virtual Task<void> withdrawOffer() { co_return; }
    // Local hold: stop sending (true) or send again (false).
    virtual void setHold(bool held) = 0;
    virtual void setMuted(bool muted) = 0;
    // RFC 4733 telephone events on the media path; false when not possible.
    virtual bool sendDtmf(const std::string& tones) = 0;
    // Received audio played (true) or silenced; false when the media cannot.
    virtual bool setInboundAudioEnabled(bool enabled) { return false; }
    // The send path switched off and at once on again, which restarts its
    // capture; false when the media cannot.
    virtual bool restartOutboundAudio() { return false; }
    virtual void close() = 0;

    // Set by the session: called once, when the first remote audio arrives
    // (before the answer too, for early media).
    std::function<void()> onRemoteMedia;
};

// Options of a call or an answer: extra SIP header lines and the media's own
// options ("pcConfig", "mediaConstraints", ...), which the SIP layer passes
// through to the factory untouched.
struct CallOptions {
    std::vector<std::string> extraHeaders; // whole lines: "X-Name: value"
    nlohmann::ordered_json mediaOptions = nlohmann::ordered_json::object();
    bool sessionTimers = true;
};

using MediaHandlerFactory = std::function<std::unique_ptr<MediaHandler>(const CallOptions&)>;

} // namespace tvy::sip
