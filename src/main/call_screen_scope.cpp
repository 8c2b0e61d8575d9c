#include "main/call_screen_scope.h"

#include "bloc/call/audio_stats_overlay.h"
#include "bloc/call/call_screen.h"
#include "bloc/dialer/dialer_ports.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/settings/settings_repository.h"
#include "services/call_quality/webrtc_audio_monitor.h"

namespace tvy {

CallScreenScope::CallScreenScope(VoIPBloc& voip, VoIPStateView& view, SmsChats& sms, SettingsRepository& settings)
    : monitor_(getWebRTCAudioMonitor())
{
    screen_ = std::make_unique<CallScreen>(view, [&voip](const CallScreenEvent& event) {
        if (voip.isClosed())
            return;
        std::visit([&voip](const auto& e) { voip.add(e); }, event);
    });
    screen_->setSmsOpener([&sms](const std::string& clientId, const std::string& number) {
        sms.openSmsMessengerDialog(clientId, number);
    });
    audioStats_ = std::make_unique<AudioStatsOverlayModel>(
        monitor_->statsStream(), monitor_->icePairStream(), [&settings] {
            const auto voipSettings = settings.getSettings().voIPSettings;
            return AudioSwitches{.autoGainControl = voipSettings.autoGainControl,
                                 .noiseSuppression = voipSettings.noiseSuppression,
                                 .echoCancellation = voipSettings.echoCancellation};
        });
}

CallScreenScope::~CallScreenScope() = default;

} // namespace tvy
