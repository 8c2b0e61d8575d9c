#pragma once

// The call engine's port onto the process-wide call-quality monitor.

#include "bloc/voip/voip_ports.h"

#include <memory>

namespace tvy {

class WebRTCAudioMonitor;

class WebRTCVoIPAudioMonitor final : public VoIPAudioMonitor {
public:
    // The process-wide monitor when none is given.
    explicit WebRTCVoIPAudioMonitor(std::shared_ptr<WebRTCAudioMonitor> monitor = {});
    ~WebRTCVoIPAudioMonitor() override;

    void startMonitoring(const std::string& callId, const std::shared_ptr<calls::CallSession>& session) override;
    void stopMonitoring(const std::string& callId) override;
    void setLocalMicMuted(const std::string& callId, bool muted) override;
    Task<std::optional<std::int64_t>> outboundPacketsSent(std::string callId) override;
    void undoTurnSwitch(const std::string& callId) override;
    std::function<void()> subscribeTurnSwitchRequests(
        std::function<void(const TurnSwitchRequest&)> onRequest) override;
    void dispose() override;

    WebRTCAudioMonitor& monitor() const { return *monitor_; }

private:
    std::shared_ptr<WebRTCAudioMonitor> monitor_;
};

} // namespace tvy
