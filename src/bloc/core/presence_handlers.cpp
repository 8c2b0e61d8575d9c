/*
 * Runs the events that change the agent's status and keeps the slice the views show. Agent
 * choices, the timer's end and the backend's news become one queued status event, whose handler
 * stores the status, shows it and then reports it. A refused custom status comes back as an error
 * event, which queues the plain do-not-disturb. The wrap-up time and a reloaded status list change
 * the slice directly, without that event. Handlers wait on services, so the state may have changed
 * when they go on.
 */
#include "bloc/core/presence_handlers.h"

#include <QCoreApplication>

namespace tvy {

int PresenceState::statusEquivalentId() const
{
    return int(appStatus.isCustom() ? appStatus.regularStatusEquivalent().id : appStatus.id);
}

namespace {

// The status stored with the signed-in user when the window opens.
PresenceState stored(CoreUsers& users)
{
    PresenceState state;
    if (const auto user = users.getUser())
        state.appStatus = user->appStatus;
    return state;
}

} // namespace

// The order of the members matters: ports.add is moved into add_ first, so the later callbacks
// copy add_, and presence_ must exist before wrapUp_ and sync_ are given it. The sync's callbacks
// read the state at each call, not a copy from construction.
PresenceHandlers::PresenceHandlers(Ports ports)
    : CoreSlicePart(stored(ports.users)),
      add_(std::move(ports.add)),
      tag_(ports.tag),
      presence_({
          .users = ports.users,
          .settings = ports.settings,
          .desktop = ports.desktop,
          .store = ports.store,
          // The timer's and the service's callbacks hold only the guarded
          // queue: a late one finds the controller closed.
          .dndEnded =
              [add = add_] {
                  // The end of a timed status is an ordinary status event sent to the backend, so
                  // Online is stored, shown and reported like any choice.
                  add(UserSetAppStatusCoreEvent{AppStatus::online(), ChangeStatusInitiator::app, true});
              },
          .freshStatuses = [add = add_](const std::vector<AppStatus>& fresh) {
              add(CoreGetStatusesEvent{fresh});
          },
          .reportFailed =
              [this](const AppStatus& status) {
                  prompt(CorePresentationEvent{
                      CorePrompt::statusReportFailed, status, false,
                      QCoreApplication::translate("CoreBloc", "Your status could not be sent. Retrying…")});
              },
          .retryDue = [add = add_](std::uint64_t generation) { add(CoreRetryStatusReportEvent{generation}); },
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
    add_(UserSetAppStatusCoreEvent{std::move(status), ChangeStatusInitiator::app, sendToBackend});
}

void PresenceHandlers::start(const User& user)
{
    if (!presence_.restore(user))
        take(AppStatus::dnd(), false);
}

Task<void> PresenceHandlers::handle(const UserSetAppStatusCoreEvent& event)
{
    log.d(tag_, "_userSetAppStatusCoreEvent:status: " + event.appStatus.name);
    // Storing comes first: without a signed-in user there is no generation, and nothing is shown
    // or reported.
    const auto generation = co_await presence_.take(event.appStatus);
    if (!generation)
        co_return;
    // Worked out before the slice changes, while the old status is still there to compare. From
    // Online to do-not-disturb gives true; from the unlimited do-not-disturb to a custom status
    // gives false, as the bar is already up.
    const bool bar = !(Presence::isDndKind(state().appStatus) && Presence::isDndKind(event.appStatus));
    // Shown before the report is awaited, so the views do not wait for the backend.
    change([&](PresenceState& s) { s.appStatus = event.appStatus; });
    // With `sendToBackend` false the report is not even started. A failed report of a fixed status
    // falls through to the prompt below, since the report retries it by itself; only a refused
    // custom status is given up.
    if (event.sendToBackend && !co_await presence_.report(event.appStatus, *generation) &&
        event.appStatus.isCustom()) {
        add_(CoreCustomStatusErrorEvent{});
        co_return;
    }
    if (bar)
        prompt(CorePresentationEvent{CorePrompt::statusChanged, event.appStatus, false, {}});
}

void PresenceHandlers::showStatus(const AppStatus& status, bool bar)
{
    change([&](PresenceState& s) { s.appStatus = status; });
    if (bar)
        prompt(CorePresentationEvent{CorePrompt::statusChanged, status, false, {}});
}

void PresenceHandlers::showStatuses(const std::optional<std::vector<AppStatus>>& list)
{
    // Both lists are set together, so a new list also drops the filter in force until the next
    // filter event.
    change([&](PresenceState& s) { s.customStatuses = s.filteredCustomStatuses = list; });
}

void PresenceHandlers::statusChanged(const std::string& sipName, const std::string& status,
                                     ChangeStatusInitiator initiator, std::optional<std::int64_t> customStatusId)
{
    if (!presence_.isOwn(sipName))
        return;
    // The notice below follows even when the type is unknown and no status is taken.
    if (auto taken = Presence::fromServer(status, customStatusId, state().customStatuses))
        take(std::move(*taken));
    presence_.noticeChangedElsewhere(initiator);
}

Task<void> PresenceHandlers::handle(const CoreGetStatusesEvent& event)
{
    log.d(tag_, "_coreGetStatusesEvent");
    try {
        std::vector<AppStatus> list;
        // A list carried by the event is the fresher one that the presence queued after an earlier
        // load. Loading here may therefore lead to a second run of this handler.
        if (event.customStatuses)
            list = *event.customStatuses;
        else
            list = co_await presence_.loadStatuses();
        // A custom status in force takes its name from the list; one the
        // project deleted becomes the unlimited do-not-disturb.
        if (const AppStatus current = state().appStatus; current.isCustom()) {
            // The status was read after the load, as it may have changed during the wait. The
            // checked one is stored and shown, but not reported.
            const auto checked = Presence::recheck(current, list);
            if (checked.gone) {
                log.d(tag_, "_coreGetStatusesEvent: customStatusName is null, set DndStatus");
                prompt(CorePresentationEvent{CorePrompt::customStatusError, AppStatus::dnd(), false, {}});
            }
            co_await presence_.keep(checked.status);
            showStatus(checked.status, false);
        }
        showStatuses(list);
    } catch (const Cancelled&) {
        // A cancelled wait must end the handler; treated as a failed load, it would empty the
        // lists.
        throw;
    } catch (const std::exception& e) {
        log.e(tag_, "_coreGetStatusesEvent", e);
        // An empty list rather than none, because none stands for not loaded yet.
        showStatuses(std::vector<AppStatus>{});
    }
}

void PresenceHandlers::handle(const CoreFilterCustomStatusesEvent& event)
{
    log.d(tag_, "_coreFilterCustomStatusesEvent: " + event.query);
    // Filters the full list, not the last result, so shortening the query brings names back.
    change([&](PresenceState& s) { s.filteredCustomStatuses = Presence::filter(s.customStatuses, event.query); });
}

// This cannot go round in circles: the replacement is a fixed status, and a failed report of a
// fixed status does not queue this event.
void PresenceHandlers::handle(const CoreCustomStatusErrorEvent&)
{
    log.d(tag_, "_coreCustomStatusErrorEvent");
    prompt(CorePresentationEvent{CorePrompt::customStatusError, AppStatus::dnd(), false, {}});
    // Through the whole status path: the stored user, the call engine and
    // the backend must all stop counting on the refused status.
    take(AppStatus::dnd());
}

Task<void> PresenceHandlers::handle(const CoreRetryStatusReportEvent& event)
{
    // The retry sends the status in force now; the generation tells the report whether the retry
    // still belongs to it.
    return presence_.retry(state().appStatus, event.generation);
}

// --- the wrap-up time and the sync with the backend

void PresenceHandlers::callEngineState(const std::optional<std::string>& lastEndedConversationCallId,
                                       bool registered)
{
    if (wrapUp_.conversationEnded(lastEndedConversationCallId))
        add_(CoreApplyWrapUpTimeSettingsEvent{});
    // Checked for each engine state, also one that ended a conversation, because the check
    // compares with the value it saw last.
    if (sync_.registrationCompleted(registered))
        add_(KamailioRegisteredCoreEvent{});
}

Task<void> PresenceHandlers::handle(const CoreApplyWrapUpTimeSettingsEvent&)
{
    const auto status = co_await wrapUp_.apply(state().customStatuses);
    if (!status)
        co_return;
    // Unlike a chosen status, this one is shown only after the report answers. A failed fixed
    // status is shown all the same; a refused custom one goes to the error event. The bar is left
    // out when a do-not-disturb kind was already in force.
    if (co_await presence_.report(*status, presence_.renew()) || !status->isCustom())
        showStatus(*status, !Presence::isDndKind(state().appStatus));
    else
        add_(CoreCustomStatusErrorEvent{});
}

Task<void> PresenceHandlers::handle(const KamailioRegisteredCoreEvent&)
{
    if (!co_await sync_.afterRegistration())
        add_(CoreCustomStatusErrorEvent{});
}

Task<void> PresenceHandlers::handle(const GetActualSipStatusEvent&)
{
    const auto actual = co_await sync_.actual();
    // Not sent back, since the backend is where it came from.
    if (actual.take)
        take(*actual.take, false);
    // Only fills a missing list: replacing a loaded one would reset the agent's filter.
    if (actual.statuses && !state().customStatuses)
        showStatuses(actual.statuses);
    if (actual.refused)
        add_(CoreCustomStatusErrorEvent{});
}

Task<void> PresenceHandlers::handle(const SetTVYCallStatisticRedisEvent&)
{
    return sync_.postStatistics();
}

} // namespace tvy
