#include "bloc/voip/app/voip_app_sources.h"

#include "app/app_debug.h"
#include "app/shell/app_deep_linking.h"
#include "app/shell/app_version.h"
#include "app/shell/app_window_manager.h"
#include "platform/webrtc/engine.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/user/user_repository.h"

namespace tvy {

SipUserInfo RepositorySipUaDataSource::userInfo(const User& user)
{
    SipUserInfo info;
    info.tvySip = user.tvySip;
    info.tvyPassword = user.tvyPassword;
    info.registrationServer = user.registrationServer;
    info.loginName = user.getUserNameForLogin();
    info.turnTtl = user.turnTtl;
    info.turnPassword = user.turnPassword;
    info.turnServers = user.turnServers;
    return info;
}

SipSettingsInfo RepositorySipUaDataSource::settingsInfo(const Settings& s)
{
    SipSettingsInfo info;
    info.userStunServer = s.voIPSettings.userSTUNServer;
    info.useTurn = s.voIPSettings.useTurn;
    info.turnMode = s.voIPSettings.turnMode;
    info.debugRegistrationServer = s.debugSettings.registrationServer;
    if (s.notificationsAndSoundsSettings.audioInput)
        info.audioInputId = s.notificationsAndSoundsSettings.audioInput->id;
    return info;
}

std::optional<SipUserInfo> RepositorySipUaDataSource::user()
{
    auto u = users_.getUser();
    if (!u)
        return std::nullopt;
    return userInfo(*u);
}

std::optional<SipSettingsInfo> RepositorySipUaDataSource::settings()
{
    return settingsInfo(settings_.getSettings());
}

bool RepositorySipUaDataSource::debugLevelIsNone() { return appDebug().debugLevel() == DebugLevel::none; }

bool RepositorySipUaDataSource::sipLogs() { return appDebug().sipLogs(); }

std::string RepositorySipUaDataSource::userAgentText() { return appVersion().sipUserAgent(); }

Settings RepositoryVoIPSettings::settings() { return settings_.getSettings(); }

Task<void> WindowVoIPHost::showAndFocusWindow()
{
    appWindowManager().show();
    co_return;
}

void WindowVoIPHost::setMicrophoneMuted(bool muted) { webrtc::Engine::instance().setMicrophoneMuted(muted); }

void WindowVoIPHost::clearPendingDeepLinkDial() { detach(appDeepLinking().clearPendingDialRequest()); }

} // namespace tvy
