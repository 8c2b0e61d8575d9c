#pragma once

// The SIP agent's view of the stored user and settings document, of the debug
// flags and of the certificate authorities the configuration names for the
// SIP connection. The version text comes from the process that runs it.

#include "repositories/sip/sip_ua_repository.h"

#include <functional>
#include <string>

namespace tvy {

class SettingsDataProvider;
class UserDataProvider;
struct Settings;
struct User;

class StoreSipUaDataSource final : public SipUaDataSource {
public:
    StoreSipUaDataSource(UserDataProvider& users, SettingsDataProvider& settings,
                         std::function<std::string()> userAgent)
        : users_(users), settings_(settings), userAgent_(std::move(userAgent))
    {
    }
    std::optional<SipUserInfo> user() override;
    std::optional<SipSettingsInfo> settings() override;
    bool debugLevelIsNone() override;
    bool sipLogs() override;
    std::string userAgentText() override;
    std::string caCertificatesFile() override;

    static SipUserInfo userInfo(const User& user);
    static SipSettingsInfo settingsInfo(const Settings& settings);

private:
    UserDataProvider& users_;
    SettingsDataProvider& settings_;
    std::function<std::string()> userAgent_;
};

} // namespace tvy
