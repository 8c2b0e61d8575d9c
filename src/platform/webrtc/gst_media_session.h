#pragma once

// MediaSession on GStreamer's webrtcbin. Internal to the module: callers get
// sessions from Engine::createSession.

#include "platform/webrtc/media_session.h"

#include <memory>

namespace tvy::webrtc {

class GstMediaSession final : public MediaSession {
public:
    explicit GstMediaSession(MediaSessionConfig config);
    ~GstMediaSession() override;

    Task<std::string> createOffer() override;
    Task<std::string> createAnswer(std::string remoteOfferSdp) override;
    Task<void> setRemoteAnswer(std::string remoteAnswerSdp) override;
    Task<void> withdrawOffer() override;
    void setStunServer(const std::string& url) override;
    void restartIce() override;
    std::string sendCodec() const override;
    bool cancelsEcho() const override;

    void setHold(bool held) override;
    bool isOnHold() const override;
    bool isRemoteHold() const override;
    void setMuted(bool muted) override;
    bool isMuted() const override;
    void setSendTrackEnabled(bool enabled) override;
    bool isSendTrackEnabled() const override;
    void setReceiveTrackEnabled(bool enabled) override;
    bool isReceiveTrackEnabled() const override;
    void restartCapture() override;
    void setInputDevice(const std::string& deviceId) override;
    void setOutputDevice(const std::string& deviceId) override;

    bool insertDtmf(const std::string& tones, std::chrono::milliseconds duration,
                    std::chrono::milliseconds gap) override;
    bool canInsertDtmf() const override;

    Task<std::vector<StatsReport>> getStats() override;
    IceConnectionState iceConnectionState() const override;

    void close() override;
    bool isClosed() const override;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace tvy::webrtc
