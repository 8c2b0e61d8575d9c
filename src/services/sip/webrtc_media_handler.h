#pragma once

// Gives the SIP user agent real media: one WebRTC media session per call,
// configured from the call's media options ("pcConfig" with its ICE servers
// and transport policy, "mediaConstraints" with the chosen microphone and the
// flags "echoCancellation", "noiseSuppression" and "autoGainControl",
// "iceGatheringTimeout" in milliseconds). Every TURN server reaches the
// session; of the STUN servers, one that answers.

#include "platform/sip/media_handler.h"
#include "platform/webrtc/media_session.h"
#include "services/sip/stun_choice.h"

#include <functional>
#include <memory>

namespace tvy {

// The media session configuration a call's options ask for, on top of `base`
// (which carries what the options never say: capture source, playout, ...).
webrtc::MediaSessionConfig mediaSessionConfig(const nlohmann::ordered_json& mediaOptions,
                                              webrtc::MediaSessionConfig base = {});

// Why the media side cannot answer an offer (488 at once, before any ringing):
// not SDP, no audio, no DTLS fingerprint, no ICE credentials, or no codec we
// speak. Nothing when it can.
std::optional<std::string> whyOfferIsUnanswerable(const std::string& offerSdp);

class WebRtcMediaHandler final : public sip::MediaHandler {
public:
    // `stunUrls`: the call's STUN servers, of which `stunChoice` gives the
    // session one that answers before its first offer or answer.
    explicit WebRtcMediaHandler(std::unique_ptr<webrtc::MediaSession> session, std::vector<std::string> stunUrls = {},
                                sipconfig::StunChoice* stunChoice = nullptr);
    ~WebRtcMediaHandler() override;

    Task<std::string> createOffer() override;
    Task<std::string> createAnswer() override;
    Task<void> setRemoteDescription(sip::SdpType type, std::string sdp) override;
    Task<void> withdrawOffer() override;
    void setHold(bool held) override;
    void setMuted(bool muted) override;
    bool sendDtmf(const std::string& tones) override;
    bool setInboundAudioEnabled(bool enabled) override;
    bool restartOutboundAudio() override;
    void close() override;
    // ICE restart over a new transport (see MediaSession::restartIce).
    bool canRestartIce() const override;
    Task<std::string> createIceRestartOffer() override;

    webrtc::MediaSession* session() const { return session_.get(); }

private:
    Task<void> chooseStunServer();

    std::unique_ptr<webrtc::MediaSession> session_;
    std::vector<std::string> stunUrls_;
    sipconfig::StunChoice* stunChoice_;
    bool stunChosen_ = false;
    // The remote offer waits here until the agent asks for our answer.
    std::string pendingOffer_;
};

using MediaSessionMaker = std::function<std::unique_ptr<webrtc::MediaSession>(webrtc::MediaSessionConfig)>;

// The agent's media factory. `maker` defaults to the process's media engine;
// `base` as for mediaSessionConfig; `stunChoice` defaults to the process's.
sip::MediaHandlerFactory webRtcMediaFactory(MediaSessionMaker maker = {}, webrtc::MediaSessionConfig base = {},
                                            sipconfig::StunChoice* stunChoice = nullptr);

} // namespace tvy
