#pragma once

// What the main-window controller needs of the rest of the program, each as a
// narrow port that src/main fills from the repositories and the shell.

#include "models/account/user.h"
#include "models/settings/settings.h"
#include "platform/async/task.h"
#include "repositories/user/user_repository.h"

#include <QSize>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class CoreBloc;
struct CoreRealtimePorts; // core_realtime_ports.h
struct CoreHotkeyDeps; // core_hotkey_ports.h

// The signed-in user and the presence services.
class CoreUsers {
public:
    using CustomStatuses = std::vector<AppStatus>;
    virtual ~CoreUsers() = default;
    virtual std::optional<User> getUser() = 0;
    virtual Task<void> setUser(const User& user) = 0;
    // Answers the cached list at once; a later fresh list goes to the callback.
    virtual Task<CustomStatuses> getCustomStatusesCached(std::function<void(const CustomStatuses&)> onDeferredDone) = 0;
    // Never fail: false / none stand for every failure.
    virtual Task<bool> sendZqwSipStatus(std::optional<int> customStatusId) = 0;
    virtual Task<std::optional<ActualSipStatus>> getActualSipStatus() = 0;
    virtual Task<std::optional<bool>> setTVYCallStatisticRedis() = 0;
};

// The call engine as the main window drives it.
class CoreCallEngine {
public:
    virtual ~CoreCallEngine() = default;
    virtual bool isClosed() const = 0;
    virtual void updateUser(const User& user) = 0;
    // Ends every call the way the agent's hang-up does (each far side gets
    // its BYE or CANCEL).
    virtual void endAllCalls() = 0;
};

// The settings document and its cloud copy.
class CoreSettings {
public:
    virtual ~CoreSettings() = default;
    virtual Settings getSettings() = 0;
    // Takes the cloud copy (signs in again with the stored credentials).
    virtual Task<bool> refreshUser(bool reuseInFlight) = 0;
    virtual Task<std::optional<bool>> saveSettingsToCloud() = 0;
    // Local changes that never reached the cloud (made offline, or their
    // save failed).
    virtual bool hasUnsentChanges() = 0;
    // The application settings' size: written into the document.
    virtual Task<void> updateAppSize(int width, int height) = 0;
};

// The desktop window and notifications.
class CoreDesktop {
public:
    virtual ~CoreDesktop() = default;
    // None while the window manager is not ready.
    virtual std::optional<QSize> windowSize() = 0;
    virtual void setPreventClose(bool flag) = 0;
    virtual void setupWindowSize(const ApplicationSettings& settings) = 0;
    // -1 when the notice was not delivered with an id (always, here).
    virtual Task<int> notify(std::string title, std::optional<std::string> body, bool playSound) = 0;
    // A notice that nobody waits for: its failure is only logged.
    void notice(std::string title, std::optional<std::string> body, bool playSound);
};

// The main window's services that other work fills in (real-time dialog
// counters and notices, connectivity and the event channel, audio devices,
// hotkeys, version checks). Each hook runs at its place in the controller's
// construction and close; they do nothing by default.
class CoreServiceHooks {
public:
    virtual ~CoreServiceHooks() = default;
    // Construction: the daily statistics timer, the version timer, the
    // hotkeys, the audio devices, the connection check and the deep links.
    virtual void started(CoreBloc& core) { (void)core; }
    // close(): the caches, the event channel, the taskbar badge, the hotkeys.
    virtual void closing(CoreBloc& core) { (void)core; }
};

class CoreUpdates;
class CoreAudioDevices;

struct CoreBlocDeps {
    CoreUsers& users;
    CoreCallEngine& voip;
    CoreSettings& settings;
    CoreDesktop& desktop;
    CoreServiceHooks* hooks = nullptr;
    // Real-time events, dialog counters, connectivity and the event channel;
    // none: that side stays idle.
    CoreRealtimePorts* realtime = nullptr;
    // Version checks and the update download (core_update_ports.h); none:
    // no checks.
    CoreUpdates* updates = nullptr;
    // The audio devices (core_audio_ports.h); none: no device handling.
    CoreAudioDevices* audio = nullptr;
    // The call hotkeys; none: no hotkeys.
    CoreHotkeyDeps* hotkeys = nullptr;
};

} // namespace tvy
