#include "bloc/settings/permission_center_settings_bloc.h"

#include "platform/async/awaitables.h"
#include "repositories/settings/settings_repository.h"

#include <stdexcept>
#include <utility>

namespace tvy {

namespace {
using Loaded = PermissionCenterSettingsLoadedState;
using Prompt = BatteryOptimizationPromptState;
} // namespace

PermissionCenterSettingsBloc::PermissionCenterSettingsBloc(SettingsRepository& settings,
                                                           PermissionsManager* permissions, QObject* parent)
    : AbstractLifecycleBloc(PermissionCenterSettingsLoadingState{}, parent), settings_(settings),
      permissions_(permissions)
{
    on<PermissionCenterSettingsLoadEvent>(&PermissionCenterSettingsBloc::_permissionCenterSettingsLoadEvent);
    onIf<PermissionCenterSettingsRequestPermissionsEvent, Loaded>(
        &PermissionCenterSettingsBloc::_permissionCenterSettingsRequestPermissionsEvent);
    onIf<PermissionCenterSettingsRequestIgnoreBatteryOptimizationsEvent, Loaded>(
        &PermissionCenterSettingsBloc::_permissionCenterSettingsRequestIgnoreBatteryOptimizationsEvent);
    onIf<PermissionCenterSettingsOpenIgnoreBatteryOptimizationsSettingsEvent, Loaded>(
        &PermissionCenterSettingsBloc::_permissionCenterSettingsOpenIgnoreBatteryOptimizationsSettingsEvent);
}

PermissionCenterSettingsBloc::Kind PermissionCenterSettingsBloc::kind() const
{
    return Kind(int(state().index()));
}

PermissionsManager& PermissionCenterSettingsBloc::manager()
{
    if (!permissions_)
        throw std::runtime_error("no permission manager");
    return *permissions_;
}

void PermissionCenterSettingsBloc::onResumedLifecycle()
{
    AbstractLifecycleBloc::onResumedLifecycle();
    add(PermissionCenterSettingsLoadEvent{});
}

void PermissionCenterSettingsBloc::presentToViews(const PermissionCenterShowManualInstructions& event)
{
    Q_EMIT manualInstructionsRequested(event.requestId);
}

void PermissionCenterSettingsBloc::fail(const char* handler, const std::exception& e,
                                        Emitter<PermissionCenterSettingsState>& emitter)
{
    log.e(this, handler, e);
    emitter(PermissionCenterSettingsErrorState{e.what()});
}

Task<void> PermissionCenterSettingsBloc::_permissionCenterSettingsLoadEvent(
    const PermissionCenterSettingsLoadEvent&, Emitter<PermissionCenterSettingsState>& emitter)
{
    log.d(this, "_permissionCenterSettingsLoadEvent");
    const PendingAction pending = std::exchange(pending_, PendingAction::none);
    bool resolving = false;
    try {
        if (!loaded())
            emitter(PermissionCenterSettingsLoadingState{});
        const std::optional<AppPermissions> permissions = co_await manager().check();
        if (!permissions)
            throw std::runtime_error("Can't check permissions");
        const bool exempt = co_await manager().isIgnoringBatteryOptimizations();
        const Loaded* current = loaded();
        emitter(Loaded{*permissions, exempt, settings_.batteryOptimizationPromptState(),
                       current ? current->manualInstructionRequestId : 0,
                       pending != PendingAction::none || (current && current->isBatteryOptimizationsRequestInFlight)});
        if (pending != PendingAction::none) {
            resolving = true;
            co_await resolvePending(pending, exempt, emitter);
        }
    } catch (const std::exception& e) {
        // A load that failed before it could ask again leaves the action for
        // the next one.
        if (!resolving && pending_ == PendingAction::none)
            pending_ = pending;
        fail("_permissionCenterSettingsLoadEvent", e, emitter);
    }
}

Task<void> PermissionCenterSettingsBloc::resolvePending(PendingAction action, bool exempt,
                                                        Emitter<PermissionCenterSettingsState>& emitter)
{
    // The system may tell the new answer a moment after the agent is back.
    for (int i = 0; !exempt && i < kPollCount; ++i) {
        co_await delay(kPollInterval);
        if (emitter.isDone())
            co_return;
        exempt = co_await manager().isIgnoringBatteryOptimizations();
        if (emitter.isDone())
            co_return;
    }
    const Loaded* current = loaded();
    if (emitter.isDone() || !current)
        co_return;
    const bool holds = exempt || current->isIgnoringBatteryOptimizations;
    const Prompt prompt = holds ? Prompt::granted : Prompt::denied;
    remember(prompt);
    const int requestId = current->manualInstructionRequestId + (action == PendingAction::request && !holds ? 1 : 0);
    Loaded next = current->copyWith(std::nullopt, holds, prompt, requestId, false);
    if (requestId != current->manualInstructionRequestId)
        present(emitter, std::move(next), PermissionCenterShowManualInstructions{requestId});
    else
        emitter(std::move(next));
}

Task<void> PermissionCenterSettingsBloc::_permissionCenterSettingsRequestPermissionsEvent(
    const PermissionCenterSettingsRequestPermissionsEvent&, Emitter<PermissionCenterSettingsState>& emitter)
{
    log.d(this, "_permissionCenterSettingsRequestPermissionsEvent");
    try {
        const std::optional<AppPermissions> answer = co_await manager().request();
        if (const Loaded* current = loaded())
            emitter(current->copyWith(answer.value_or(current->permissions)));
    } catch (const std::exception& e) {
        fail("_permissionCenterSettingsRequestPermissionsEvent", e, emitter);
    }
}

void PermissionCenterSettingsBloc::remember(BatteryOptimizationPromptState prompt)
{
    // Not awaited: the store answers the next read with it at once, and the
    // handler must not give another event a turn between its check of the
    // state and its emit.
    (void)settings_.setBatteryOptimizationPromptState(prompt);
}

void PermissionCenterSettingsBloc::settleGranted(Emitter<PermissionCenterSettingsState>& emitter)
{
    pending_ = PendingAction::none;
    remember(Prompt::granted);
    if (const Loaded* current = loaded())
        emitter(current->copyWith(std::nullopt, true, Prompt::granted, std::nullopt, false));
}

Task<void> PermissionCenterSettingsBloc::_permissionCenterSettingsRequestIgnoreBatteryOptimizationsEvent(
    const PermissionCenterSettingsRequestIgnoreBatteryOptimizationsEvent&,
    Emitter<PermissionCenterSettingsState>& emitter)
{
    constexpr const char* kName = "_permissionCenterSettingsRequestIgnoreBatteryOptimizationsEvent";
    log.d(this, kName);
    if (loaded()->isBatteryOptimizationsRequestInFlight)
        co_return;
    try {
        pending_ = PendingAction::request;
        remember(Prompt::shown);
        emitter(loaded()->copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
        const IgnoreBatteryOptimizationsRequestResult result =
            co_await manager().requestIgnoringBatteryOptimizationsPermission();
        const Loaded* current = loaded();
        if (!current)
            co_return;
        switch (result) {
        case IgnoreBatteryOptimizationsRequestResult::granted:
            settleGranted(emitter);
            break;
        case IgnoreBatteryOptimizationsRequestResult::deferred:
            // The agent decides in the system's dialog; the next load (on
            // return to the application) resolves it.
            log.d(this, std::string(kName) + ": verdict deferred");
            break;
        case IgnoreBatteryOptimizationsRequestResult::unavailable: {
            pending_ = PendingAction::none;
            log.w(this, std::string(kName) + ": intent unavailable");
            const int requestId = current->manualInstructionRequestId + 1;
            present(emitter, current->copyWith(std::nullopt, std::nullopt, Prompt::shown, requestId, false),
                    PermissionCenterShowManualInstructions{requestId});
            break;
        }
        }
    } catch (const std::exception& e) {
        pending_ = PendingAction::none;
        fail(kName, e, emitter);
    }
}

Task<void> PermissionCenterSettingsBloc::_permissionCenterSettingsOpenIgnoreBatteryOptimizationsSettingsEvent(
    const PermissionCenterSettingsOpenIgnoreBatteryOptimizationsSettingsEvent&,
    Emitter<PermissionCenterSettingsState>& emitter)
{
    constexpr const char* kName = "_permissionCenterSettingsOpenIgnoreBatteryOptimizationsSettingsEvent";
    log.d(this, kName);
    if (loaded()->isBatteryOptimizationsRequestInFlight)
        co_return;
    try {
        pending_ = PendingAction::openSettings;
        emitter(loaded()->copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
        const bool exempt = co_await manager().openIgnoreBatteryOptimizationsSettings();
        if (!loaded())
            co_return;
        if (exempt)
            settleGranted(emitter);
        else
            log.d(this, std::string(kName) + ": verdict deferred");
    } catch (const std::exception& e) {
        pending_ = PendingAction::none;
        fail(kName, e, emitter);
    }
}

} // namespace tvy

#include "moc_permission_center_settings_bloc.cpp"
