#pragma once

// The call screen's faces of the main window: the active call and its
// actions over the call engine, the audio statistics of the call-quality
// monitor, made and dropped with the core scope.

#include <memory>

namespace tvy {

class AudioStatsOverlayModel;
class CallScreen;
class SettingsRepository;
class SmsChats;
class VoIPBloc;
class VoIPStateView;
class WebRTCAudioMonitor;

class CallScreenScope {
public:
    CallScreenScope(VoIPBloc& voip, VoIPStateView& view, SmsChats& sms, SettingsRepository& settings);
    ~CallScreenScope();

    CallScreen& screen() { return *screen_; }
    AudioStatsOverlayModel& audioStats() { return *audioStats_; }

private:
    std::shared_ptr<WebRTCAudioMonitor> monitor_;
    std::unique_ptr<CallScreen> screen_;
    std::unique_ptr<AudioStatsOverlayModel> audioStats_;
};

} // namespace tvy
