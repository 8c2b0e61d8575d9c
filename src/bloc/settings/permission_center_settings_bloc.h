#pragma once

// The permission center: which device permissions the workstation holds,
// the request for them, and the exemption from the system's battery
// optimisation, so that calls keep arriving in the background.
//
// The exemption's outcome is often known only after the agent has been in
// the system's settings and comes back: such an action stays pending, and the
// next load (the screen opening or the application resumed) resolves it by
// asking again, a few times at short intervals, since the system may report
// the new answer a little late.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "app/permissions_manager.h"
#include "bloc/bloc/abstract_lifecycle_bloc.h"
#include "models/settings/battery_optimization_prompt_state.h"
#endif

#include <optional>
#include <string>
#include <variant>

namespace tvy {

class SettingsRepository;

struct PermissionCenterSettingsLoadingState {
    bool operator==(const PermissionCenterSettingsLoadingState&) const = default;
};

struct PermissionCenterSettingsLoadedState {
    AppPermissions permissions;
    bool isIgnoringBatteryOptimizations = false;
    BatteryOptimizationPromptState batteryOptimizationPromptState = BatteryOptimizationPromptState::notAsked;
    // Grows by one each time the agent has to be shown how to exempt the
    // application by hand.
    int manualInstructionRequestId = 0;
    bool isBatteryOptimizationsRequestInFlight = false;

    bool operator==(const PermissionCenterSettingsLoadedState&) const = default;

    PermissionCenterSettingsLoadedState copyWith(
        std::optional<AppPermissions> permissions_ = std::nullopt,
        std::optional<bool> isIgnoringBatteryOptimizations_ = std::nullopt,
        std::optional<BatteryOptimizationPromptState> batteryOptimizationPromptState_ = std::nullopt,
        std::optional<int> manualInstructionRequestId_ = std::nullopt,
        std::optional<bool> isBatteryOptimizationsRequestInFlight_ = std::nullopt) const
    {
        return {permissions_.value_or(permissions),
                isIgnoringBatteryOptimizations_.value_or(isIgnoringBatteryOptimizations),
                batteryOptimizationPromptState_.value_or(batteryOptimizationPromptState),
                manualInstructionRequestId_.value_or(manualInstructionRequestId),
                isBatteryOptimizationsRequestInFlight_.value_or(isBatteryOptimizationsRequestInFlight)};
    }
};

struct PermissionCenterSettingsErrorState {
    std::string error;
    bool operator==(const PermissionCenterSettingsErrorState&) const = default;
};

using PermissionCenterSettingsState = std::variant<PermissionCenterSettingsLoadingState,
                                                   PermissionCenterSettingsLoadedState,
                                                   PermissionCenterSettingsErrorState>;

struct PermissionCenterSettingsLoadEvent {};
struct PermissionCenterSettingsRequestPermissionsEvent {};
struct PermissionCenterSettingsRequestIgnoreBatteryOptimizationsEvent {};
struct PermissionCenterSettingsOpenIgnoreBatteryOptimizationsSettingsEvent {};

// The one presentation event: show the agent how to exempt the application
// by hand (the manual-instruction counter just grew).
struct PermissionCenterShowManualInstructions {
    int requestId = 0;
    bool operator==(const PermissionCenterShowManualInstructions&) const = default;
};

class PermissionCenterSettingsBloc
    : public AbstractLifecycleBloc<PermissionCenterSettingsState, PermissionCenterShowManualInstructions> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the permission center")
    Q_PROPERTY(Kind kind READ kind NOTIFY stateChanged)
    Q_PROPERTY(bool recordAudioAllowed READ recordAudioAllowed NOTIFY stateChanged)
    Q_PROPERTY(bool notificationsAllowed READ notificationsAllowed NOTIFY stateChanged)
    Q_PROPERTY(bool contactsAllowed READ contactsAllowed NOTIFY stateChanged)
    Q_PROPERTY(int manualInstructionRequestId READ manualInstructionRequestId NOTIFY stateChanged)
    Q_PROPERTY(bool requestInFlight READ requestInFlight NOTIFY stateChanged)

public:
    enum class Kind { Loading, Loaded, Error };
    Q_ENUM(Kind)

    static constexpr Millis kPollInterval{250};
    static constexpr int kPollCount = 8;

    // No manager: every load fails (the error page).
    PermissionCenterSettingsBloc(SettingsRepository& settings, PermissionsManager* permissions,
                                 QObject* parent = nullptr);

    Kind kind() const;
    bool recordAudioAllowed() const { return loaded() && loaded()->permissions.isRecordAudioAllowed; }
    bool notificationsAllowed() const { return loaded() && loaded()->permissions.isNotificationsAllowed; }
    bool contactsAllowed() const { return loaded() && loaded()->permissions.isContactsAllowed; }
    int manualInstructionRequestId() const { return loaded() ? loaded()->manualInstructionRequestId : 0; }
    bool requestInFlight() const { return loaded() && loaded()->isBatteryOptimizationsRequestInFlight; }

    Q_INVOKABLE void load() { add(PermissionCenterSettingsLoadEvent{}); }
    Q_INVOKABLE void requestPermissions() { add(PermissionCenterSettingsRequestPermissionsEvent{}); }
    Q_INVOKABLE void requestIgnoreBatteryOptimizations()
    {
        add(PermissionCenterSettingsRequestIgnoreBatteryOptimizationsEvent{});
    }
    Q_INVOKABLE void openIgnoreBatteryOptimizationsSettings()
    {
        add(PermissionCenterSettingsOpenIgnoreBatteryOptimizationsSettingsEvent{});
    }

Q_SIGNALS:
    void manualInstructionsRequested(int requestId);

protected:
    void onResumedLifecycle() override;
    void presentToViews(const PermissionCenterShowManualInstructions& event) override;

private:
    enum class PendingAction { none, request, openSettings };

    const PermissionCenterSettingsLoadedState* loaded() const
    {
        return std::get_if<PermissionCenterSettingsLoadedState>(&state());
    }
    PermissionsManager& manager();

    Task<void> _permissionCenterSettingsLoadEvent(const PermissionCenterSettingsLoadEvent&,
                                                  Emitter<PermissionCenterSettingsState>& emitter);
    Task<void> _permissionCenterSettingsRequestPermissionsEvent(const PermissionCenterSettingsRequestPermissionsEvent&,
                                                                Emitter<PermissionCenterSettingsState>& emitter);
    Task<void> _permissionCenterSettingsRequestIgnoreBatteryOptimizationsEvent(
        const PermissionCenterSettingsRequestIgnoreBatteryOptimizationsEvent&,
        Emitter<PermissionCenterSettingsState>& emitter);
    Task<void> _permissionCenterSettingsOpenIgnoreBatteryOptimizationsSettingsEvent(
        const PermissionCenterSettingsOpenIgnoreBatteryOptimizationsSettingsEvent&,
        Emitter<PermissionCenterSettingsState>& emitter);
    Task<void> resolvePending(PendingAction action, bool exempt, Emitter<PermissionCenterSettingsState>& emitter);
    // The exemption holds: stored as granted, nothing in flight any more.
    void settleGranted(Emitter<PermissionCenterSettingsState>& emitter);
    void remember(BatteryOptimizationPromptState prompt);
    void fail(const char* handler, const std::exception& e, Emitter<PermissionCenterSettingsState>& emitter);

    SettingsRepository& settings_;
    PermissionsManager* permissions_;
    PendingAction pending_ = PendingAction::none;
};

} // namespace tvy

Q_DECLARE_METATYPE(tvy::PermissionCenterShowManualInstructions)
