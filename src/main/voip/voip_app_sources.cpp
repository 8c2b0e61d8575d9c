#include "main/voip/voip_app_sources.h"

#include "repositories/call_history/call_history_repository.h"

#include "app/shell/app_deep_linking.h"
#include "base/app_logs.h"
#include "app/shell/app_window_manager.h"
#include "platform/webrtc/engine.h"

namespace tvy {

Task<void> WindowVoIPHost::showAndFocusWindow()
{
    appWindowManager().show();
    co_return;
}

void WindowVoIPHost::setMicrophoneMuted(bool muted) { webrtc::Engine::instance().setMicrophoneMuted(muted); }

Task<bool> WindowVoIPHost::muteMicrophone(bool muted)
{
    auto& engine = webrtc::Engine::instance();
    engine.setMicrophoneMuted(muted);
    co_return engine.isMicrophoneMuted() == muted;
}

void WindowVoIPHost::refreshCallHistory()
{
    if (!callHistory_)
        return;
    detach([](CallHistoryRepository& history) -> Task<void> {
        try {
            co_await history.prefetchMyCallsList();
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            // The history shows its own failure when it loads; nothing to
            // tell the call engine.
            log.w("WindowVoIPHost", "refreshCallHistory", LogError(std::current_exception()));
        }
    }(*callHistory_));
}

void WindowVoIPHost::clearPendingDeepLinkDial() { detach(appDeepLinking().clearPendingDialRequest()); }

} // namespace tvy
