#pragma once

// The engine's hook ports over the application's own services: listen-in
// links of the deep-link handling, listen-in calls and relay switches of the
// SIP user-agent repository, notification texts of the desktop notifications,
// the caller lookup and the remote VoIP settings notices of the
// authentication repository.

#include "bloc/voip/voip_ports.h"

#include <QMetaObject>

namespace tvy {

class AppDeepLinking;
class AuthenticationRepository;
class DesktopNotificationsManager;
class SIPUARepository;
class VistrelInfoRepository;

class DeepLinkListenInLinks final : public VoIPListenInLinks {
public:
    explicit DeepLinkListenInLinks(AppDeepLinking& links) : links_(links) {}
    std::function<void()> subscribe(std::function<void(const ListenInLink&)> onLink) override;

private:
    AppDeepLinking& links_;
};

class SipUaCalls final : public VoIPSipCalls {
public:
    explicit SipUaCalls(SIPUARepository& repository) : repository_(repository) {}
    bool isInitialized() const override;
    void callToSpy(const std::string& spyId) override;
    Task<bool> switchTurnServer(std::shared_ptr<calls::CallSession> call, nlohmann::ordered_json options,
                                std::vector<std::string> avoid) override;

private:
    SIPUARepository& repository_;
};

class DesktopCallNotificationUpdater final : public CallNotificationUpdater {
public:
    explicit DesktopCallNotificationUpdater(DesktopNotificationsManager& manager) : manager_(manager) {}
    Task<void> updateBody(std::string id, std::string body) override;

private:
    DesktopNotificationsManager& manager_;
};

// Names callers through the caller lookup of the CRM integration or the
// mini-CRM (plain lookups: by the number alone).
class VistrelInfoCallerLookup final : public VoIPCallerLookup {
public:
    explicit VistrelInfoCallerLookup(VistrelInfoRepository& repository) : repository_(repository) {}
    Task<CRMCallData> getCallerDataFromCRM(std::string number) override;

private:
    VistrelInfoRepository& repository_;
};

// The change notices come from the authentication repository; the TURN
// credentials refresh is the process-wide credentials dispatcher's (given as
// a function, since what backs it belongs to the application's wiring).
class AuthenticationRemoteSettings final : public VoIPRemoteSettings {
public:
    AuthenticationRemoteSettings(AuthenticationRepository& authentication, std::function<Task<void>()> refreshTurn)
        : authentication_(authentication), refreshTurn_(std::move(refreshTurn))
    {
    }
    std::function<void()> subscribeChanges(std::function<void()> onChanged) override;
    Task<void> refreshTurnCredentials() override;

private:
    AuthenticationRepository& authentication_;
    std::function<Task<void>()> refreshTurn_;
};

} // namespace tvy
