#pragma once

// The call engine's sources over the application's repositories and
// singletons: the settings the engine reads, the window it nudges and the
// TURN credentials' backend.

#include "bloc/voip/voip_ports.h"
#include "repositories/sip/sip_ua_repository.h"
#include "services/turn/turn_credentials_dispatcher.h"

namespace tvy {

class AuthenticationRepository;
class CallHistoryRepository;
class SettingsRepository;
class UserRepository;

class RepositoryVoIPSettings final : public VoIPSettingsSource {
public:
    explicit RepositoryVoIPSettings(SettingsRepository& settings) : settings_(settings) {}
    Settings settings() override;

private:
    SettingsRepository& settings_;
};

// The main window, the deep-link dial waiting for the engine, and the
// application-wide microphone mute.
class WindowVoIPHost final : public VoIPHost {
public:
    // `callHistory` (none in tests without one): the own calls, read through
    // their cache after a call ended, so an open history and the next one
    // opened share one request.
    explicit WindowVoIPHost(CallHistoryRepository* callHistory = nullptr) : callHistory_(callHistory) {}
    Task<void> showAndFocusWindow() override;
    void refreshCallHistory() override;
    void setMicrophoneMuted(bool muted) override;
    // The microphone mute of our own capture, read back.
    Task<bool> muteMicrophone(bool muted) override;
    void clearPendingDeepLinkDial() override;

private:
    CallHistoryRepository* callHistory_;
};

// The TURN credentials refresher's view of the signed-in agent: the stored
// user and the backend's "getTurnCreds".
class RepositoryTurnBackend final : public TurnCredentialsBackend {
public:
    RepositoryTurnBackend(UserRepository& users, AuthenticationRepository& authentication)
        : users_(users), authentication_(authentication)
    {
    }
    std::optional<TurnUserData> currentUser() override;
    void storeTurnFields(std::optional<std::int64_t> ttl, std::optional<std::string> password,
                         std::optional<std::vector<std::string>> servers) override;
    Task<nlohmann::ordered_json> getTurnCredentials(std::string login, std::string password,
                                                    std::string loginType) override;

private:
    UserRepository& users_;
    AuthenticationRepository& authentication_;
};

} // namespace tvy
