#pragma once

// The main window's state, its events and its one-shot presentation events.

#include "models/account/user.h"
#include "models/settings/settings.h"
#include "models/settings/audio_device.h"
#include "models/settings/json_fields.h"
#include "platform/async/clock.h"
#include "repositories/version/version_repository.h"

#include <QSize>
#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

struct CoreState {
    std::string pageTitle;
    int navigationIndex = 2;
    User user;
    bool closeWindows = false;
    bool confirmedCloseWindows = false;
    std::string lang = "en";
    std::optional<std::string> currentPageName;
    QSize screenSize{0, 0};
    std::optional<std::string> callViewRoute;


    // The state the main window opens with, for the signed-in `user` (none
    // is an error).
    static CoreState initial(const std::optional<User>& user, const Settings& settings);

    bool operator==(const CoreState&) const = default;
};

// The five tabs of the main page, by navigation index.
std::string coreNavigationTitle(int navigationIndex);

// --- events

struct NavigatePageCoreEvent {
    int navigationIndex = 2;
};
struct UserSetAppStatusCoreEvent {
    AppStatus appStatus;
    ChangeStatusInitiator changeStatusInitiator = ChangeStatusInitiator::app;
    bool sendToBackend = true;
};
struct CloseAppEvent {};
struct CancelCloseAppEvent {};
struct ConfirmCloseAppEvent {};
struct SetTVYCallStatisticRedisEvent {};
struct ApplyAppSettingsEvent {};
struct CoreSaveSettingsToCloudEvent {
    bool showResult = false;
};
struct CoreChangeCurrentPageEvent {
    std::string pageName;
};
struct CoreSetCurrentCallViewRouteEvent {
    std::string route;
};
struct CoreScreenSizeChangedEvent {
    QSize size;
};
struct CoreGetStatusesEvent {
    std::optional<std::vector<AppStatus>> customStatuses;
};
struct CoreFilterCustomStatusesEvent {
    std::string query;
};
struct CoreCustomStatusErrorEvent {};
struct CoreApplyWrapUpTimeSettingsEvent {};
struct CoreWrapUpTimeSettingsUpdatedEvent {
    Json message;
};
struct CoreAutoAnswerSettingsUpdatedEvent {
    Json message;
};
struct CoreSyncSettingsWithCloudEvent {};
struct CoreRefreshSettingsFromCloudEvent {};
struct CoreManagedAutoAnswerEnabledNotificationEvent {};
struct KamailioRegisteredCoreEvent {};
struct GetActualSipStatusEvent {};
// A status report that failed is tried again while its status stands.
struct CoreRetryStatusReportEvent {
    std::uint64_t generation = 0;
};

// Version check and update download.
struct CheckVersionEvent {};
struct NewerVersionIsAvailableEvent {
    NewVersionSeverity severity;
};
struct CoreStartUpdateDownloadEvent {};
struct CoreCancelUpdateDownloadEvent {};
struct CoreRunInstallerAndExitEvent {};
struct CoreDeleteDownloadedUpdateFileEvent {};

// Audio devices.
struct CoreInitAudioDeviceEvent {};
// The system's devices changed (the flag is not read).
struct CoreChangeAudioDeviceEvent {
    bool changed = true;
};
struct CoreUpdateAudioInputEvent {
    AudioDevice device;
};
struct CoreUpdateAudioOutputEvent {
    AudioDevice device;
};
struct CoreSelectAudioDeviceErrorEvent {};
// The hotkey keys changed in the settings: register the combinations again.
struct CoreReRegisterHotkeysEvent {};

// --- presentation

enum class CorePrompt {
    statusChanged,         // appStatus: the do-not-disturb bar for DND kinds
    customStatusError,     // the custom status is gone: switched to DND
    statusReportFailed,    // the status could not be reported; retried
    hotkeyAction,          // text: an information bar
    selectAudioDeviceError,
    saveSettingsToCloud,   // success
};

struct CorePresentationEvent {
    CorePrompt prompt = CorePrompt::statusChanged;
    AppStatus appStatus;
    bool success = false;
    QString text;
    bool operator==(const CorePresentationEvent&) const = default;
};

} // namespace tvy

#include <QMetaType>
Q_DECLARE_METATYPE(tvy::CorePresentationEvent)
