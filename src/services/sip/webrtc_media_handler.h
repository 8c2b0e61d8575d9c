#pragma once

// Gives the SIP user agent real media: one WebRTC media session per call,
// configured from the call's media options ("pcConfig" with its ICE servers
// and transport policy, "mediaConstraints" with the chosen microphone,
// "iceGatheringTimeout" in milliseconds).

#include "platform/sip/media_handler.h"
#include "platform/webrtc/media_session.h"

#include <functional>
#include <memory>

namespace tvy {

// The media session configuration a call's options ask for, on top of `base`
// (which carries what the options never say: capture source, playout, ...).
webrtc::MediaSessionConfig mediaSessionConfig(const nlohmann::ordered_json& mediaOptions,
                                              webrtc::MediaSessionConfig base = {});

class WebRtcMediaHandler final : public sip::MediaHandler {
public:
    explicit WebRtcMediaHandler(std::unique_ptr<webrtc::MediaSession> session);
    ~WebRtcMediaHandler() override;

    Task<std::string> createOffer() override;
    Task<std::string> createAnswer() override;
    Task<void> setRemoteDescription(sip::SdpType type, std::string sdp) override;
    void setHold(bool held) override;
    void setMuted(bool muted) override;
    bool sendDtmf(const std::string& tones) override;
    void close() override;

    webrtc::MediaSession* session() const { return session_.get(); }

private:
    std::unique_ptr<webrtc::MediaSession> session_;
    // The remote offer waits here until the agent asks for our answer.
    std::string pendingOffer_;
};

using MediaSessionMaker = std::function<std::unique_ptr<webrtc::MediaSession>(webrtc::MediaSessionConfig)>;

// The agent's media factory. `maker` defaults to the process's media engine;
// `base` as for mediaSessionConfig.
sip::MediaHandlerFactory webRtcMediaFactory(MediaSessionMaker maker = {}, webrtc::MediaSessionConfig base = {});

} // namespace tvy
