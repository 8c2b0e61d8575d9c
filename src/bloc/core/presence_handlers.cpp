#include "bloc/core/presence_handlers.h"

#include <QCoreApplication>

namespace tvy {

PresenceHandlers::PresenceHandlers(Ports ports)
    : control_(std::move(ports.control)),
      presence_({
          .users = ports.users,
          .settings = ports.settings,
          .desktop = ports.desktop,
          .store = ports.store,
          // The timer's and the service's callbacks hold only the guarded
          // ports: a late one finds the controller closed.
          .dndEnded =
              [add = control_.add] {
                  add(UserSetAppStatusCoreEvent{AppStatus::online(), ChangeStatusInitiator::app, true});
              },
          .freshStatuses = [add = control_.add](const std::vector<AppStatus>& fresh) {
              add(CoreGetStatusesEvent{fresh});
          },
          .reportFailed =
              [announce = control_.announce](const AppStatus& status) {
                  announce(CorePresentationEvent{
                      CorePrompt::statusReportFailed, status, false,
                      QCoreApplication::translate("CoreBloc", "Your status could not be sent. Retrying…")});
              },
          .retryDue = [add = control_.add](std::uint64_t generation) { add(CoreRetryStatusReportEvent{generation}); },
      }),
      wrapUp_(ports.users, presence_),
      sync_({
          .users = ports.users,
          .presence = presence_,
          .status = [this] { return state().appStatus; },
          .customStatuses = [this] { return state().customStatuses; },
      })
{
}

void PresenceHandlers::take(AppStatus status, bool sendToBackend)
{
    control_.add(UserSetAppStatusCoreEvent{std::move(status), ChangeStatusInitiator::app, sendToBackend});
}

void PresenceHandlers::start(const User& user)
{
    if (!presence_.restore(user))
        take(AppStatus::dnd(), false);
}

Task<void> PresenceHandlers::handle(const UserSetAppStatusCoreEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_userSetAppStatusCoreEvent:status: " + event.appStatus.name);
    const auto generation = co_await presence_.take(event.appStatus);
    if (!generation)
        co_return;
    const bool bar = !(Presence::isDndKind(state().appStatus) && Presence::isDndKind(event.appStatus));
    control_.change(emitter, [&](CoreState& s) { s.appStatus = event.appStatus; });
    if (event.sendToBackend && !co_await presence_.report(event.appStatus, *generation) &&
        event.appStatus.isCustom()) {
        control_.add(CoreCustomStatusErrorEvent{});
        co_return;
    }
    if (bar)
        control_.present(emitter, std::nullopt,
                         CorePresentationEvent{CorePrompt::statusChanged, event.appStatus, false, {}});
}

void PresenceHandlers::show(Emitter<CoreState>& emitter, const AppStatus& status, bool bar)
{
    auto next = state();
    next.appStatus = status;
    if (bar)
        control_.present(emitter, std::move(next), CorePresentationEvent{CorePrompt::statusChanged, status, false, {}});
    else
        emitter(std::move(next));
}

void PresenceHandlers::showStatuses(Emitter<CoreState>& emitter, const std::optional<std::vector<AppStatus>>& list)
{
    control_.change(emitter, [&](CoreState& s) { s.customStatuses = s.filteredCustomStatuses = list; });
}

void PresenceHandlers::statusChanged(const std::string& sipName, const std::string& status,
                                     ChangeStatusInitiator initiator, std::optional<std::int64_t> customStatusId)
{
    if (!presence_.isOwn(sipName))
        return;
    if (auto taken = Presence::fromServer(status, customStatusId, state().customStatuses))
        take(std::move(*taken));
    presence_.noticeChangedElsewhere(initiator);
}

Task<void> PresenceHandlers::handle(const CoreGetStatusesEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreGetStatusesEvent");
    try {
        std::vector<AppStatus> list;
        if (event.customStatuses)
            list = *event.customStatuses;
        else
            list = co_await presence_.loadStatuses();
        // A custom status in force takes its name from the list; one the
        // project deleted becomes the unlimited do-not-disturb.
        if (const AppStatus current = state().appStatus; current.isCustom()) {
            const auto checked = Presence::recheck(current, list);
            if (checked.gone) {
                log.d(control_.tag, "_coreGetStatusesEvent: customStatusName is null, set DndStatus");
                control_.present(emitter, std::nullopt,
                                 CorePresentationEvent{CorePrompt::customStatusError, AppStatus::dnd(), false, {}});
            }
            co_await presence_.keep(checked.status);
            show(emitter, checked.status, false);
        }
        showStatuses(emitter, list);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(control_.tag, "_coreGetStatusesEvent", e);
        showStatuses(emitter, std::vector<AppStatus>{});
    }
}

void PresenceHandlers::handle(const CoreFilterCustomStatusesEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreFilterCustomStatusesEvent: " + event.query);
    control_.change(emitter,
                    [&](CoreState& s) { s.filteredCustomStatuses = Presence::filter(s.customStatuses, event.query); });
}

void PresenceHandlers::handle(const CoreCustomStatusErrorEvent&, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreCustomStatusErrorEvent");
    control_.present(emitter, std::nullopt,
                     CorePresentationEvent{CorePrompt::customStatusError, AppStatus::dnd(), false, {}});
    // Through the whole status path: the stored user, the call engine and
    // the backend must all stop counting on the refused status.
    take(AppStatus::dnd());
}

Task<void> PresenceHandlers::handle(const CoreRetryStatusReportEvent& event, Emitter<CoreState>&)
{
    return presence_.retry(state().appStatus, event.generation);
}

// --- the wrap-up time and the sync with the backend

void PresenceHandlers::callEngineState(const std::optional<std::string>& lastEndedConversationCallId,
                                       bool registered)
{
    if (wrapUp_.conversationEnded(lastEndedConversationCallId))
        control_.add(CoreApplyWrapUpTimeSettingsEvent{});
    if (sync_.registrationCompleted(registered))
        control_.add(KamailioRegisteredCoreEvent{});
}

Task<void> PresenceHandlers::handle(const CoreApplyWrapUpTimeSettingsEvent&, Emitter<CoreState>& emitter)
{
    const auto status = co_await wrapUp_.apply(state().customStatuses);
    if (!status)
        co_return;
    if (co_await presence_.report(*status, presence_.renew()) || !status->isCustom())
        show(emitter, *status, !Presence::isDndKind(state().appStatus));
    else
        control_.add(CoreCustomStatusErrorEvent{});
}

Task<void> PresenceHandlers::handle(const KamailioRegisteredCoreEvent&, Emitter<CoreState>&)
{
    if (!co_await sync_.afterRegistration())
        control_.add(CoreCustomStatusErrorEvent{});
}

Task<void> PresenceHandlers::handle(const GetActualSipStatusEvent&, Emitter<CoreState>& emitter)
{
    const auto actual = co_await sync_.actual();
    if (actual.take)
        take(*actual.take, false);
    if (actual.statuses && !state().customStatuses)
        showStatuses(emitter, actual.statuses);
    if (actual.refused)
        control_.add(CoreCustomStatusErrorEvent{});
}

Task<void> PresenceHandlers::handle(const SetTVYCallStatisticRedisEvent&, Emitter<CoreState>&)
{
    return sync_.postStatistics();
}

} // namespace tvy
