#include "main/core/core_ports_adapters.h"

#include "app/shell/app_window_manager.h"
#include "app/shell/notifications/desktop_notifications_manager.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/auth/authentication_repository.h"
#include "repositories/call_statistic/call_statistic_repository.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/user/user_repository.h"

namespace tvy {

std::optional<User> RepositoryCoreUsers::getUser() { return users_.getUser(); }

Task<void> RepositoryCoreUsers::setUser(const User& user) { return users_.setUser(user); }

Task<CoreUsers::CustomStatuses> RepositoryCoreUsers::getCustomStatusesCached(
    std::function<void(const CustomStatuses&)> onDeferredDone)
{
    return users_.getCustomStatusesCached(std::move(onDeferredDone));
}

Task<bool> RepositoryCoreUsers::sendZqwSipStatus(std::optional<int> customStatusId)
{
    return users_.sendZqwSipStatus(customStatusId);
}

Task<std::optional<ActualSipStatus>> RepositoryCoreUsers::getActualSipStatus() { return users_.getActualSipStatus(); }

Task<std::optional<bool>> RepositoryCoreUsers::setTVYCallStatisticRedis()
{
    co_return co_await statistics_.setTVYCallStatisticRedis();
}

bool VoIPBlocCoreEngine::isClosed() const { return voip_.isClosed(); }

void VoIPBlocCoreEngine::updateUser(const User& user) { voip_.add(UpdateUserVoIPEvent{{}, user}); }

void VoIPBlocCoreEngine::endAllCalls() { voip_.add(EndAllCallsVoIPEvent{}); }

Settings RepositoryCoreSettings::getSettings() { return settings_.getSettings(); }

Task<bool> RepositoryCoreSettings::refreshUser(bool reuseInFlight) { return auth_.refreshUser(reuseInFlight); }

Task<std::optional<bool>> RepositoryCoreSettings::saveSettingsToCloud() { return settings_.saveSettingsToCloud(); }

bool RepositoryCoreSettings::hasUnsentChanges() { return settings_.hasUnsentChanges(); }

Task<void> RepositoryCoreSettings::updateAppSize(int width, int height)
{
    Settings s = settings_.getSettings();
    s.applicationSettings.appWidth = width;
    s.applicationSettings.appHeight = height;
    co_await settings_.setSettings(s);
}

std::optional<QSize> ShellCoreDesktop::windowSize() { return appWindowManager().getSize(); }

void ShellCoreDesktop::setPreventClose(bool flag) { appWindowManager().setPreventClose(flag); }

void ShellCoreDesktop::setupWindowSize(const ApplicationSettings& s)
{
    appWindowManager().setupWindowSize(int(s.appWidth), int(s.appHeight), s.alwaysOnTop);
}

Task<int> ShellCoreDesktop::notify(std::string title, std::optional<std::string> body, bool playSound)
{
    return notifications_.send(std::move(title), std::move(body), std::nullopt, std::nullopt, playSound);
}

} // namespace tvy
