#pragma once

// The main-window controller's ports over the program's repositories, the
// call engine and the desktop shell.

#include "bloc/core/core_ports.h"

namespace tvy {

class AuthenticationRepository;
class CallStatisticRepository;
class DesktopNotificationsManager;
class SettingsRepository;
class UserRepository;
class VoIPBloc;

class RepositoryCoreUsers final : public CoreUsers {
public:
    RepositoryCoreUsers(UserRepository& users, CallStatisticRepository& statistics)
        : users_(users), statistics_(statistics)
    {
    }
    std::optional<User> getUser() override;
    Task<void> setUser(const User& user) override;
    Task<CustomStatuses> getCustomStatusesCached(std::function<void(const CustomStatuses&)> onDeferredDone) override;
    Task<bool> sendZqwSipStatus(std::optional<int> customStatusId) override;
    Task<std::optional<ActualSipStatus>> getActualSipStatus() override;
    Task<std::optional<bool>> setTVYCallStatisticRedis() override;

private:
    UserRepository& users_;
    CallStatisticRepository& statistics_;
};

class VoIPBlocCoreEngine final : public CoreCallEngine {
public:
    explicit VoIPBlocCoreEngine(VoIPBloc& voip) : voip_(voip) {}
    bool isClosed() const override;
    void updateUser(const User& user) override;
    void endAllCalls() override;

private:
    VoIPBloc& voip_;
};

class RepositoryCoreSettings final : public CoreSettings {
public:
    RepositoryCoreSettings(SettingsRepository& settings, AuthenticationRepository& auth)
        : settings_(settings), auth_(auth)
    {
    }
    Settings getSettings() override;
    Task<bool> refreshUser(bool reuseInFlight) override;
    Task<std::optional<bool>> saveSettingsToCloud() override;
    bool hasUnsentChanges() override;
    Task<void> updateAppSize(int width, int height) override;

private:
    SettingsRepository& settings_;
    AuthenticationRepository& auth_;
};

class ShellCoreDesktop final : public CoreDesktop {
public:
    explicit ShellCoreDesktop(DesktopNotificationsManager& notifications) : notifications_(notifications) {}
    std::optional<QSize> windowSize() override;
    void setPreventClose(bool flag) override;
    void setupWindowSize(const ApplicationSettings& settings) override;
    Task<int> notify(std::string title, std::optional<std::string> body, bool playSound) override;

private:
    DesktopNotificationsManager& notifications_;
};

} // namespace tvy
