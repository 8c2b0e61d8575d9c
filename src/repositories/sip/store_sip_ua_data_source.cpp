/*
 * Copies what the SIP repository needs out of the stored user and settings, the debug state and
 * the stage configuration. Each getter asks its source anew at every call and nothing is cached
 * here. userInfo and settingsInfo do the field mapping and are static, so they work on a given
 * user or settings document without the store.
 */
#include "repositories/sip/store_sip_ua_data_source.h"

#include "base/app_config.h"
#include "base/app_debug.h"
#include "base/env/app_stage.h"
#include "data_providers/store/settings_data_provider.h"
#include "data_providers/store/user_data_provider.h"

namespace tvy {

SipUserInfo StoreSipUaDataSource::userInfo(const User& user)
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

SipSettingsInfo StoreSipUaDataSource::settingsInfo(const Settings& s)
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

std::optional<SipUserInfo> StoreSipUaDataSource::user()
{
    auto u = users_.getUser();
    if (!u)
        return std::nullopt;
    return userInfo(*u);
}

std::optional<SipSettingsInfo> StoreSipUaDataSource::settings()
{
    // Never empty from here: a missing document becomes the default state, so the repository's
    // branches for missing settings are not taken with this source.
    return settingsInfo(settings_.getSettings().value_or(Settings::defaultState()));
}

bool StoreSipUaDataSource::debugLevelIsNone() { return appDebug().debugLevel() == DebugLevel::none; }

bool StoreSipUaDataSource::sipLogs() { return appDebug().sipLogs(); }

// An unset function gives an empty text, since calling it would throw std::bad_function_call.
std::string StoreSipUaDataSource::userAgentText() { return userAgent_ ? userAgent_() : std::string(); }

std::string StoreSipUaDataSource::caCertificatesFile()
{
    return appConfig().hasStage() ? appConfig().stage().sipCaCertificates() : std::string();
}

} // namespace tvy
