/*
 * Answers call-history events by reading the call lists from the repositories, emits the result as
 * a loaded state and turns that state into the rows of three list models. Listener callbacks only
 * add events or adjust counters; the handlers copy the current state, change the copy and emit it.
 * Whatever is awaited may let another handler emit meanwhile, so the state is read again after a
 * co_await instead of being reused. The chosen missed-calls filter, tab index, retry count and
 * count of running AI refreshes live outside the state, because they must outlast a change of it.
 */
#include "bloc/call_history/call_history_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "repositories/call_history/ai_voice_agent_repository.h"
#include "repositories/call_history/call_history_repository.h"
#include "repositories/registry/registry_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"

namespace tvy {

namespace {

// Only these four kinds lead to a delayed retry in the load handler. A null pointer gives false,
// as dynamic_cast of null is null.
bool isTimeout(const ApiException* e)
{
    return dynamic_cast<const RequestTimeout*>(e) || dynamic_cast<const ReceiveTimeout*>(e) ||
           dynamic_cast<const SendTimeout*>(e) || dynamic_cast<const ConnectTimeout*>(e);
}

// A request cancelled below the handler, which arrives as an ApiException. It is not the Cancelled
// exception, which the handlers rethrow untouched.
bool isCancelled(const ApiException* e) { return dynamic_cast<const RequestCancelled*>(e) != nullptr; }

// "3 rows: row, Yesterday, row, row": what a list shows, headers by their
// titles (no personal data).
std::string describe(const CallHistoryEntriesModel& model)
{
    std::string text = std::to_string(model.callCount()) + " rows:";
    for (const auto& e : model.entries())
        text += e.isHeader ? " [" + e.title.toStdString() + "]" : std::string(" row");
    return text;
}

// Every field a row shows, the contact id and the AI call's id among them
// (the calls' own equality leaves those out).
bool sameRow(const CallAbstract& a, const CallAbstract& b)
{
    // A call whose contact id alone changed must compare unequal here, or syncList would keep
    // showing the old row.
    return a == b && a.klvrContactId == b.klvrContactId && a.billsec == b.billsec && a.schemeName == b.schemeName &&
           a.uniqueId == b.uniqueId;
}

// Converts to the common call type, so one ShownList can remember the calls of whichever list it
// serves.
template <class Call>
std::vector<CallAbstract> rowsOf(const std::vector<Call>& calls)
{
    return std::vector<CallAbstract>(calls.begin(), calls.end());
}

} // namespace

// The filter is read from the registry at construction, so the first load already uses the saved
// choice.
CallHistoryBloc::CallHistoryBloc(Deps deps, QObject* parent)
    : AbstractEventsBloc(deps.events, CallHistoryLoadingState{}, parent), deps_(deps),
      missedCallsFilter_(deps.registry.getMissedCallsFilter())
{
    // A newer load replaces one still running, so a filter change need not wait for the load of
    // the old filter.
    on<CallHistoryLoadEvent>(&CallHistoryBloc::_onCallHistoryLoadEvent, restartable());
    on<CallHistoryRefreshWithContactBookEvent>(&CallHistoryBloc::_onCallHistoryRefreshWithContactBookEvent);
    on<CallHistoryRefreshAiVoiceAgentEvent>(&CallHistoryBloc::_onCallHistoryRefreshAiVoiceAgentEvent, restartable());
    // Requests that come while a page is being fetched are dropped, so the same page is not asked
    // for twice.
    on<CallHistoryLoadMoreAiVoiceAgentEvent>(&CallHistoryBloc::_onCallHistoryLoadMoreAiVoiceAgentEvent, droppable());
    on<CallHistoryChangeMissedCallsFilterEvent>(&CallHistoryBloc::_onCallHistoryChangeMissedCallsFilterEvent);
    on<CallHistoryTabChangedEvent>(&CallHistoryBloc::_onCallHistoryTabChangedEvent);
    retryTimer_ = &addTimer();
    connect(this, &BlocBase::stateChanged, this, &CallHistoryBloc::syncModels);
    // The callback may outlive the controller, so the guard is asked before anything is done
    // through this.
    opener_ = std::make_unique<ContactFormOpener>(ContactFormOpener::Kind::CallHistory, [guard = guard(), this] {
        if (guard.isOpen())
            refreshWithContactBook();
    });
}

// Defined here because deleting opener_ needs the complete ContactFormOpener type.
CallHistoryBloc::~CallHistoryBloc() = default;

// --- QML face ---------------------------------------------------------------

CallHistoryBloc::Status CallHistoryBloc::status() const
{
    if (loaded())
        return Status::Loaded;
    return std::holds_alternative<CallHistoryErrorState>(state()) ? Status::Error : Status::Loading;
}

QString CallHistoryBloc::errorMessage() const
{
    const auto* e = std::get_if<CallHistoryErrorState>(&state());
    return e ? QString::fromStdString(e->message) : QString();
}

// These getters answer false or an empty string unless the state is a loaded one, so views may
// read them while loading or after an error.
bool CallHistoryBloc::voiceBotEnabled() const { return loaded() && loaded()->user.voiceBotEnabled; }
bool CallHistoryBloc::crmIntegrationExists() const { return loaded() && loaded()->user.crmIntegrationExists; }
bool CallHistoryBloc::isRefreshing() const { return loaded() && loaded()->isRefreshing; }
bool CallHistoryBloc::isMissedCallsLoading() const { return loaded() && loaded()->isMissedCallsLoading; }
QString CallHistoryBloc::missedCallsError() const
{
    return loaded() && loaded()->missedCallsError ? QString::fromStdString(*loaded()->missedCallsError) : QString();
}
bool CallHistoryBloc::hasMissedCallsError() const { return loaded() && loaded()->missedCallsError.has_value(); }
int CallHistoryBloc::missedCallsFilterIndex() const
{
    // Before anything is loaded the remembered filter answers, so the view shows the saved choice
    // from the start. 1 stands for own calls, 0 for any other filter.
    const auto filter = loaded() ? loaded()->missedCallsFilter : missedCallsFilter_;
    return filter == MissedCallsFilter::own ? 1 : 0;
}
bool CallHistoryBloc::isAiLoading() const { return loaded() && loaded()->isAiVoiceAgentCallsLoading; }
bool CallHistoryBloc::isAiLoadingMore() const { return loaded() && loaded()->isAiVoiceAgentCallsLoadingMore; }
bool CallHistoryBloc::aiHasMore() const { return loaded() && loaded()->aiVoiceAgentCallsHasMore; }
bool CallHistoryBloc::hasAiError() const { return loaded() && loaded()->aiVoiceAgentCallsError.has_value(); }
QString CallHistoryBloc::aiError() const
{
    return hasAiError() ? QString::fromStdString(*loaded()->aiVoiceAgentCallsError) : QString();
}

void CallHistoryBloc::presentToViews(const CallHistoryAlert& alert)
{
    emit presented(QString::fromStdString(alert.message));
}

void CallHistoryBloc::syncModels()
{
    const auto* s = loaded();
    // Loading and error states leave the models as they are; the rows come back into step with the
    // next loaded state.
    if (!s)
        return;
    syncList(shownMy_, myEntries_, CallsListType::my, s->myCallsList);
    syncList(shownMissed_, missedEntries_, CallsListType::missed, s->missedCallsList);
    syncList(shownAi_, aiEntries_, CallsListType::aiVoiceAgent, s->aiVoiceAgentCallsList);
    // The descriptions walk through all the entries, so they are built only when the log will take
    // them.
    if (log.isEnabled())
        log.d(this, "entries shown: my " + describe(myEntries_) + "; missed " + describe(missedEntries_) + "; ai " +
                        describe(aiEntries_));
}

// Most states change one list or none (a flag, the next AI page): a list is
// made again only when its calls changed, and calls appended to the shown
// ones add their own rows only.
template <class Call>
void CallHistoryBloc::syncList(ShownList& shown, CallHistoryEntriesModel& model, CallsListType type,
                               const std::vector<Call>& calls)
{
    const std::size_t kept = shown.calls.size();
    // The size test must come before std::equal, which reads as many calls as are shown. With 20
    // shown, 40 calls starting with the same 20 only extend the list; 21 calls with a new one in
    // front differ at the first comparison and cause a rebuild. Without a builder, as at the first
    // sync, the list is always rebuilt.
    const bool extends = shown.builder && calls.size() >= kept &&
                         std::equal(shown.calls.begin(), shown.calls.end(), calls.begin(), sameRow);
    if (extends && calls.size() == kept)
        return;
    if (extends) {
        const std::vector<CallAbstract> added(calls.begin() + static_cast<std::ptrdiff_t>(kept), calls.end());
        std::vector<CallHistoryEntry> more;
        // This is the builder that made the rows already shown, and it is given only the added
        // calls.
        shown.builder->append(added, more);
        model.appendEntries(std::move(more));
        // The remembered calls must grow with the model, or the next sync would append the same
        // rows again.
        shown.calls.insert(shown.calls.end(), added.begin(), added.end());
        return;
    }
    auto& telephony = deps_.telephony;
    // A rebuild starts with a new builder, so nothing is carried over from the old rows. The
    // lookup holds a reference to the telephony repository, which must therefore outlive the
    // builder.
    shown.builder.emplace(type, [&telephony](const QString& number) {
        const TelephonyData data = telephony.getTelephonyData(number);
        return StoredParty{data.name, data.contactId};
    });
    shown.calls = rowsOf(calls);
    std::vector<CallHistoryEntry> entries;
    shown.builder->append(shown.calls, entries);
    model.setEntries(std::move(entries));
}

// --- listeners --------------------------------------------------------------

void CallHistoryBloc::onCallEngineCalls(int callCount)
{
    if (isClosed())
        return;
    // The first count only sets the baseline. Reports of 0, 1, 1, 0 cause a load at the first 1
    // and at the last 0.
    const auto previous = lastCallCount_;
    lastCallCount_ = callCount;
    if (previous && *previous != callCount)
        add(CallHistoryLoadEvent{});
}

void CallHistoryBloc::onContactBookLoaded()
{
    // The first report passes and sets the flag, and later ones stop here. removeListeners does
    // not clear it.
    if (isClosed() || contactBookRefreshDone_)
        return;
    log.d(this, "ContactBook loaded, refreshing call history with employee names");
    contactBookRefreshDone_ = true;
    add(CallHistoryRefreshWithContactBookEvent{});
}

void CallHistoryBloc::onInternetOnline()
{
    AbstractEventsBloc::onInternetOnline();
    // Coming back online gives the timeouts their full number of attempts again.
    retryAttempts_ = 0;
    add(CallHistoryLoadEvent{});
}

void CallHistoryBloc::onAiVoiceAgentCheckedCall()
{
    log.d(this, "onAiVoiceAgentCheckedCall");
    refreshAiVoiceAgentTabIfVisible();
}

void CallHistoryBloc::onAiVoiceAgentProcessedCall()
{
    log.d(this, "onAiVoiceAgentProcessedCall");
    refreshAiVoiceAgentTabIfVisible();
}

void CallHistoryBloc::refreshAiVoiceAgentTabIfVisible()
{
    const auto* s = loaded();
    // Index 2 is the AI tab. Skipping the refresh while it is hidden loses nothing, since opening
    // the tab asks for one.
    if (s && s->user.voiceBotEnabled && tabIndex_ == 2)
        add(CallHistoryRefreshAiVoiceAgentEvent{});
    else
        log.d(this, "_refreshAiVoiceAgentTabIfVisible: skipped, tabIndex:" + std::to_string(tabIndex_));
}

void CallHistoryBloc::removeListeners()
{
    AbstractEventsBloc::removeListeners();
    retryAttempts_ = 0;
    cancelRetry();
    // With the count forgotten, the first report after listening starts again is a new baseline,
    // not a change from an old number.
    lastCallCount_.reset();
}

void CallHistoryBloc::scheduleRetry()
{
    log.d(this, "_scheduleRetry");
    // Stopping the timer first leaves at most one retry pending.
    cancelRetry();
    retryTimer_->startSingleShot(kRetryDelay, [this, g = guard()] {
        if (g.isOpen())
            add(CallHistoryLoadEvent{});
    });
}

void CallHistoryBloc::cancelRetry()
{
    if (retryTimer_)
        retryTimer_->stop();
}

// --- handlers ---------------------------------------------------------------

CallHistoryLoadedState CallHistoryBloc::withAiPart(CallHistoryLoadedState next) const
{
    // The call lists are loaded without the AI calls, so a new state must take those from
    // somewhere or the AI tab would be emptied. The current state comes first, as it may hold
    // several pages; the cached first page serves only when nothing is loaded yet.
    if (const auto* current = loaded()) {
        next.takeAiPart(*current);
        return next;
    }
    if (const auto page = deps_.aiVoiceAgent.cachedFirstPage()) {
        next.aiVoiceAgentCallsList = page->calls;
        next.aiVoiceAgentCallsPage = page->page;
        next.aiVoiceAgentCallsHasMore = page->hasMore;
    } else {
        // Neither source has AI calls, so the part is marked as loading until an AI refresh ends
        // and clears the flag.
        next.isAiVoiceAgentCallsLoading = true;
    }
    return next;
}

// Starts from a new state, not a copy of the current one, so an earlier missed-calls error or
// loading flag does not survive a successful load.
CallHistoryLoadedState CallHistoryBloc::freshLoaded(const User& user, std::vector<MyCall> my,
                                                    std::vector<MissedCall> missed) const
{
    CallHistoryLoadedState s;
    s.myCallsList = std::move(my);
    s.missedCallsList = std::move(missed);
    s.user = user;
    s.missedCallsFilter = missedCallsFilter_;
    return withAiPart(std::move(s));
}

// Shows the cached lists at once if it can, then awaits the repository's lists and emits those. A
// failure that is not an ApiException is rethrown, a cancelled request ends quietly, a timeout
// with cached lists on show is retried later, and the rest is reported as an error.
Task<void> CallHistoryBloc::_onCallHistoryLoadEvent(const CallHistoryLoadEvent&, Emitter<CallHistoryState>& emitter)
{
    log.d(this, "_onCallHistoryLoadEvent");
    const auto user = deps_.users.getUser();
    if (!user)
        throw std::logic_error("the call history needs a signed-in user");
    // Held in a local so that the cached list, the expiry check and the awaited list concern one
    // filter, even if the member changes during an await.
    const MissedCallsFilter filter = missedCallsFilter_;
    auto& repository = deps_.callHistory;
    std::optional<CallHistoryLoadedState> cachedState;
    auto cachedMy = repository.cachedMyCallsList();
    auto cachedMissed = repository.cachedMissedCallsList(filter);
    // Both lists are needed for a loaded state. If one is missing, a state already loaded stays on
    // show and the loading state is emitted only when there is none.
    if (cachedMy && cachedMissed) {
        CallHistoryLoadedState s = freshLoaded(*user, *cachedMy, *cachedMissed);
        s.isRefreshing = repository.isCallsCacheExpired(filter);
        cachedState = s;
        emitter(s);
    } else if (!loaded()) {
        emitter(CallHistoryLoadingState{});
    }
    std::exception_ptr failure;
    try {
        auto my = co_await repository.getCachedMyCallsList();
        auto missed = co_await repository.getCachedMissedCallsList(filter);
        retryAttempts_ = 0;
        cancelRetry();
        emitter(freshLoaded(*user, std::move(my), std::move(missed)));
        co_return;
    } catch (const Cancelled&) {
        // This handler itself was stopped, for instance by a newer load, so it must end without
        // emitting or counting a failure.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    const ApiException* api = ApiException::get(failure);
    if (!api)
        std::rethrow_exception(failure);
    if (isCancelled(api)) {
        log.d(this, "_onCallHistoryLoadEvent: request cancelled, awaiting fresh load");
        // A filter change may have raised this flag; left up, the missed calls would go on showing
        // as loading.
        if (const auto* s = loaded(); s && s->isMissedCallsLoading) {
            CallHistoryLoadedState next = *s;
            next.isMissedCallsLoading = false;
            emitter(next);
        }
        co_return;
    }
    log.e(this, "_onCallHistoryLoadEvent", LogError(failure));
    // If kMaxRetryAttempts were 3, the first two timeouts in a row would each schedule a retry and
    // the third would stop. The count is not reset on stopping, so a later load that times out is
    // not retried either until something else sets it back to zero.
    if (isTimeout(api) && cachedState) {
        ++retryAttempts_;
        log.d(this, "_onCallHistoryLoadEvent: retry attempt " + std::to_string(retryAttempts_));
        const bool retry = retryAttempts_ < kMaxRetryAttempts;
        // cachedState was built before the awaits, and the AI calls may have changed since, so
        // that part is taken again from the current state.
        CallHistoryLoadedState next = withAiPart(*cachedState);
        next.isRefreshing = retry;
        emitter(next);
        // A handler that is already done must not arm the timer.
        if (emitter.isDone())
            co_return;
        if (retry) {
            scheduleRetry();
        } else {
            log.w(this, "_onCallHistoryLoadEvent: max retry attempts reached, stopping background refresh");
            cancelRetry();
        }
        co_return;
    }
    // A timeout with no cached lists also ends up here: it is reported and not retried.
    retryAttempts_ = 0;
    cancelRetry();
    const std::string message = api->message();
    // Lists already on show stay, and the message goes into the loaded state. Only with nothing
    // loaded does the error state take over, together with an alert.
    if (const auto* s = loaded()) {
        CallHistoryLoadedState next = *s;
        next.isMissedCallsLoading = false;
        next.missedCallsError = message;
        next.isRefreshing = false;
        emitter(next);
    } else {
        present(emitter, CallHistoryErrorState{{}, message}, CallHistoryAlert{message});
    }
}

Task<void> CallHistoryBloc::_onCallHistoryRefreshWithContactBookEvent(const CallHistoryRefreshWithContactBookEvent&,
                                                                      Emitter<CallHistoryState>&)
{
    log.d(this, "_onCallHistoryRefreshWithContactBookEvent");
    retryAttempts_ = 0;
    // Read before the cache refresh and the await, because a running AI refresh may have ended by
    // the time they are over. One that was running is asked for again at the end.
    const bool aiWasRunning = *aiRefreshesRunning_ > 0;
    deps_.aiVoiceAgent.refreshCache();
    // The load is added only after this has finished, so that it does not start from the caches as
    // they were before.
    co_await deps_.callHistory.refreshCallHistoryCaches();
    add(CallHistoryLoadEvent{});
    if (aiWasRunning)
        add(CallHistoryRefreshAiVoiceAgentEvent{});
}

Task<void> CallHistoryBloc::_onCallHistoryRefreshAiVoiceAgentEvent(const CallHistoryRefreshAiVoiceAgentEvent&,
                                                                   Emitter<CallHistoryState>& emitter)
{
    log.d(this, "_onCallHistoryRefreshAiVoiceAgentEvent");
    // The page is put into a copy of a loaded state, so without one there is nothing to refresh.
    if (!loaded())
        co_return;
    // Counted down however the handler ends, a restart included; the count
    // is shared so that a handler ending after the controller touches
    // nothing freed.
    struct Running {
        std::shared_ptr<int> count;
        ~Running() { --*count; }
    } running{aiRefreshesRunning_};
    // A count and not a flag, because a restarted run may overlap the end of the one it replaces;
    // the old run's end then does not hide the new one.
    ++*aiRefreshesRunning_;
    std::exception_ptr failure;
    try {
        deps_.aiVoiceAgent.refreshCache();
        const auto page = co_await deps_.aiVoiceAgent.getCachedFirstPage();
        const auto* s = loaded();
        if (!s)
            co_return;
        CallHistoryLoadedState next = *s;
        // The first page replaces the whole list, so pages loaded further down are dropped. The
        // page number goes back with it, and the next request for more continues from there.
        next.aiVoiceAgentCallsList = page.calls;
        next.aiVoiceAgentCallsPage = page.page;
        next.aiVoiceAgentCallsHasMore = page.hasMore;
        next.isAiVoiceAgentCallsLoading = false;
        next.isAiVoiceAgentCallsLoadingMore = false;
        next.aiVoiceAgentCallsError.reset();
        emitter(next);
        co_return;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    const ApiException* api = ApiException::get(failure);
    if (!api)
        std::rethrow_exception(failure);
    if (isCancelled(api)) {
        log.d(this, "_onCallHistoryRefreshAiVoiceAgentEvent: request cancelled");
        co_return;
    }
    log.e(this, "_onCallHistoryRefreshAiVoiceAgentEvent", LogError(failure));
    if (const auto* s = loaded()) {
        CallHistoryLoadedState next = *s;
        next.isAiVoiceAgentCallsLoading = false;
        // With rows on show a failed refresh is only logged; the message is set only when the tab
        // would otherwise be empty.
        if (next.aiVoiceAgentCallsList.empty())
            next.aiVoiceAgentCallsError = api->message();
        emitter(next);
    }
}

Task<void> CallHistoryBloc::_onCallHistoryLoadMoreAiVoiceAgentEvent(const CallHistoryLoadMoreAiVoiceAgentEvent&,
                                                                    Emitter<CallHistoryState>& emitter)
{
    log.d(this, "_onCallHistoryLoadMoreAiVoiceAgentEvent");
    const auto* s = loaded();
    // Nothing to do without a loaded state, after the last page, or while the state says a page is
    // on its way.
    if (!s || !s->aiVoiceAgentCallsHasMore || s->isAiVoiceAgentCallsLoadingMore)
        co_return;
    // A copy, because emitting replaces the state that s points into. The page to ask for is
    // worked out from it: with page 2 shown, page 3 is requested.
    CallHistoryLoadedState marked = *s;
    marked.isAiVoiceAgentCallsLoadingMore = true;
    emitter(marked);
    std::exception_ptr failure;
    try {
        const auto page = co_await deps_.aiVoiceAgent.getCallsPage(marked.aiVoiceAgentCallsPage + 1);
        const auto* current = loaded();
        if (!current)
            co_return;
        CallHistoryLoadedState next = *current;
        // Merged into the list as it is now, not as it was before the await.
        next.aiVoiceAgentCallsList = mergeAiVoiceAgentCalls(current->aiVoiceAgentCallsList, page.calls);
        next.aiVoiceAgentCallsPage = page.page;
        next.aiVoiceAgentCallsHasMore = page.hasMore;
        next.isAiVoiceAgentCallsLoadingMore = false;
        emitter(next);
        co_return;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ApiException::get(failure))
        std::rethrow_exception(failure);
    log.e(this, "_onCallHistoryLoadMoreAiVoiceAgentEvent", LogError(failure));
    if (const auto* current = loaded()) {
        CallHistoryLoadedState next = *current;
        // The flag must come down, or the check at the top would refuse further pages. The page
        // number is unchanged, so the next attempt asks for the same page.
        next.isAiVoiceAgentCallsLoadingMore = false;
        emitter(next);
    }
}

void CallHistoryBloc::_onCallHistoryChangeMissedCallsFilterEvent(const CallHistoryChangeMissedCallsFilterEvent& event,
                                                                 Emitter<CallHistoryState>& emitter)
{
    log.d(this, "_onCallHistoryChangeMissedCallsFilterEvent: filter:" +
                    std::string(missedCallsFilterName(event.filter)));
    if (event.filter == missedCallsFilter_)
        return;
    // Set before the load event is added, since the load handler reads the filter from here.
    missedCallsFilter_ = event.filter;
    // The save is not waited for; the view changes at once.
    detach(deps_.registry.setMissedCallsFilter(event.filter));
    if (const auto* s = loaded()) {
        CallHistoryLoadedState next = *s;
        const auto cached = deps_.callHistory.cachedMissedCallsList(event.filter);
        next.missedCallsFilter = event.filter;
        // Without a cached list for the new filter the rows are emptied and marked as loading, so
        // calls of the old filter are not shown under the new one.
        next.missedCallsList = cached ? *cached : std::vector<MissedCall>{};
        next.isMissedCallsLoading = !cached;
        next.missedCallsError.reset();
        emitter(next);
    }
    add(CallHistoryLoadEvent{});
}

void CallHistoryBloc::_onCallHistoryTabChangedEvent(const CallHistoryTabChangedEvent& event,
                                                    Emitter<CallHistoryState>& emitter)
{
    log.d(this, "_onCallHistoryTabChangedEvent: tabIndex:" + std::to_string(event.tabIndex));
    // Remembered even for other tabs, because the AI call listeners use it to decide whether a
    // refresh is worthwhile.
    tabIndex_ = event.tabIndex;
    if (tabIndex_ != 2)
        return;
    // Only an empty tab shows as loading; existing rows stay on show while they are refreshed.
    if (const auto* s = loaded(); s && s->aiVoiceAgentCallsList.empty()) {
        CallHistoryLoadedState next = *s;
        next.isAiVoiceAgentCallsLoading = true;
        emitter(next);
    }
    // A refresh already running will bring the rows, and another event would only restart it.
    if (*aiRefreshesRunning_ == 0)
        add(CallHistoryRefreshAiVoiceAgentEvent{});
}

} // namespace tvy

#include "moc_call_history_bloc.cpp"
