#include "main/voip/voip_audio_monitor.h"

#include "base/app_logs.h"
#include "data_providers/sip/sip_call_session.h"
#include "services/call_quality/webrtc_audio_monitor.h"

namespace tvy {

WebRTCVoIPAudioMonitor::WebRTCVoIPAudioMonitor(std::shared_ptr<WebRTCAudioMonitor> monitor)
    : monitor_(monitor ? std::move(monitor) : getWebRTCAudioMonitor())
{
}

WebRTCVoIPAudioMonitor::~WebRTCVoIPAudioMonitor() = default;

void WebRTCVoIPAudioMonitor::startMonitoring(const std::string& callId, const std::shared_ptr<calls::CallSession>& session)
{
    auto source = sipSessionStatsSource(SipCallSession::sessionOf(session.get()));
    if (!source) {
        log.d(this, "startMonitoring: call " + callId + " has no media session");
        return;
    }
    monitor_->startMonitoring(std::move(source), callId);
}

void WebRTCVoIPAudioMonitor::stopMonitoring(const std::string& callId)
{
    monitor_->stopMonitoring(callId);
}

void WebRTCVoIPAudioMonitor::setLocalMicMuted(const std::string& callId, bool muted)
{
    monitor_->setLocalMicMuted(callId, muted);
}

Task<std::optional<std::int64_t>> WebRTCVoIPAudioMonitor::outboundPacketsSent(std::string callId)
{
    return monitor_->outboundPacketsSent(std::move(callId));
}

void WebRTCVoIPAudioMonitor::undoTurnSwitch(const std::string& callId)
{
    monitor_->undoTurnSwitch(callId);
}

std::function<void()> WebRTCVoIPAudioMonitor::subscribeTurnSwitchRequests(
    std::function<void(const TurnSwitchRequest&)> onRequest)
{
    return monitor_->turnSwitchRequestStream().subscribe(
        [onRequest = std::move(onRequest)](const RelaySwitchRequest& r) {
            onRequest(TurnSwitchRequest{r.callId, r.relaysToExclude});
        });
}

void WebRTCVoIPAudioMonitor::dispose()
{
    monitor_->dispose();
}

} // namespace tvy
