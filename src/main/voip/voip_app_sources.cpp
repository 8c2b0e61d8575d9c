#include "main/voip/voip_app_sources.h"

#include "repositories/call_history/call_history_repository.h"

#include "app/shell/app_deep_linking.h"
#include "base/app_logs.h"
#include "app/shell/app_window_manager.h"
#include "platform/webrtc/engine.h"
#include "repositories/auth/authentication_repository.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/user/user_repository.h"

namespace tvy {

Settings RepositoryVoIPSettings::settings() { return settings_.getSettings(); }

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

std::optional<TurnUserData> RepositoryTurnBackend::currentUser()
{
    const auto user = users_.getUser();
    if (!user)
        return std::nullopt;
    return TurnUserData{user->username,      user->getUserNameForLogin(),
                        user->password,      std::string(loginTypeName(user->loginType)),
                        user->turnTtl,       user->turnPassword,
                        user->turnServers};
}

void RepositoryTurnBackend::storeTurnFields(std::optional<std::int64_t> ttl, std::optional<std::string> password,
                                            std::optional<std::vector<std::string>> servers)
{
    auto user = users_.getUser();
    if (!user)
        return;
    user->turnTtl = ttl;
    user->turnPassword = std::move(password);
    user->turnServers = std::move(servers);
    detach(users_.setUser(*user));
}

Task<nlohmann::ordered_json> RepositoryTurnBackend::getTurnCredentials(std::string login, std::string password,
                                                                     std::string loginType)
{
    const auto type = loginTypeFromName(loginType).value_or(LoginType::credentials);
    co_return co_await authentication_.getTurnCredentials(std::move(login), std::move(password), type);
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
