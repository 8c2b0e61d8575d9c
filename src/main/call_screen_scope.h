#pragma once

// The call screen's faces of the main window: the active call and its
// actions over the call engine, the audio statistics of the call-quality
// monitor, and the in-call card source (none yet: the screen then offers no
// category block). Made and dropped with the core scope.

#include <memory>

namespace tvy {

class AudioStatsOverlayModel;
class CallCardFactory;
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
    // None until the call cards have a repository.
    CallCardFactory* callCards() { return nullptr; }

private:
    std::shared_ptr<WebRTCAudioMonitor> monitor_;
    std::unique_ptr<CallScreen> screen_;
    std::unique_ptr<AudioStatsOverlayModel> audioStats_;
};

} // namespace tvy
