#include "bloc/core/core_bloc.h"

#include "bloc/voip/voip_state.h"
#include "base/error_reporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tvy {

namespace {

std::string trCore(const char* text) { return QCoreApplication::translate("CoreBloc", text).toStdString(); }

bool isDndKind(const AppStatus& s) { return s.id == AppStatus::dnd().id || s.isCustom(); }

std::optional<QDateTime> toLocal(std::optional<SystemTime> t)
{
    if (!t)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(t->time_since_epoch()).count());
}

// A desktop notice that nobody waits for; its failure is only logged.
Task<void> sendNotice(Task<int> notice)
{
    try {
        (void)co_await std::move(notice);
    } catch (const std::exception& e) {
        log.e("CoreBloc", "notify", e);
    }
}

SystemTime fromLocal(const QDateTime& t) { return SystemTime{std::chrono::milliseconds(t.toMSecsSinceEpoch())}; }

std::optional<int> customIdOf(const AppStatus& s) { return StatusReport::customIdOf(s); }

const AppStatus* findStatus(const std::optional<std::vector<AppStatus>>& list, std::int64_t id)
{
    if (!list)
        return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [id](const AppStatus& s) { return s.id == id; });
    return it == list->end() ? nullptr : &*it;
}

} // namespace

std::string coreNavigationTitle(int navigationIndex)
{
    switch (navigationIndex) {
    case 0: return "Messengers";
    case 1: return "Call History";
    case 3: return "Clients on site";
    case 4: return "Contact book";
    default: return "Dialer";
    }
}

namespace {
CoreState initialState(CoreUsers& users, CoreSettings& settings)
{
    const auto user = users.getUser();
    if (!user)
        throw std::logic_error("the main window needs a signed-in user");
    const Settings s = settings.getSettings();
    CoreState state;
    state.user = *user;
    state.appStatus = user->appStatus;
    state.pageTitle = coreNavigationTitle(2);
    state.lastCheckVersionTime = clock().systemNow();
    state.lang = s.applicationSettings.lang;
    state.selectedAudioInput = s.notificationsAndSoundsSettings.audioInput;
    state.selectedAudioOutput = s.notificationsAndSoundsSettings.audioOutput;
    return state;
}
} // namespace

CoreBloc::CoreBloc(CoreBlocDeps deps, EventsListenerRegistrar& events, QObject* parent)
    : AbstractEventsBloc(events, initialState(deps.users, deps.settings), parent),
      deps_(deps),
      cloud_(deps.settings),
      rules_({.users = deps.users, .store = [this](const User& user) { return storeUser(user); }}),
      statusReport_({
          .send = [this](std::optional<int> customStatusId) { return deps_.users.sendZqwSipStatus(customStatusId); },
          .failed =
              [this](const AppStatus& status) {
                  present(CorePresentationEvent{
                      CorePrompt::statusReportFailed, status, false,
                      QCoreApplication::translate("CoreBloc", "Your status could not be sent. Retrying…")});
              },
          .retryDue =
              [this, g = guard()](std::uint64_t generation) {
                  if (g.isOpen())
                      add(CoreRetryStatusReportEvent{generation});
              },
      }),
      updates_({
          .updates = deps.updates,
          .engine = deps.voip,
          .checkDue =
              [this, g = guard()] {
                  if (g.isOpen() && !isClosed())
                      add(CheckVersionEvent{});
              },
      }),
      hotkeys_({
          .hotkeys = deps.hotkeys,
          .acted =
              [this](const QString& text) {
                  present(CorePresentationEvent{CorePrompt::hotkeyAction, {}, false, text});
              },
      }),
      audio_({
          .audio = deps.audio,
          .settings = deps.settings,
          .desktop = deps.desktop,
          .shown = [this] { return audioShown(); },
          .changed =
              [this, g = guard()] {
                  if (g.isOpen() && !isClosed())
                      add(CoreChangeAudioDeviceEvent{true});
              },
      })
{
    on<NavigatePageCoreEvent>(&CoreBloc::_navigatePage);
    on<UserSetAppStatusCoreEvent>(&CoreBloc::_userSetAppStatus);
    on<CloseAppEvent>([this](const CloseAppEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_closeAppHandler");
        auto next = state();
        next.closeWindows = true;
        emitter(next);
    });
    on<CancelCloseAppEvent>([this](const CancelCloseAppEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_cancelCloseAppHandler");
        auto next = state();
        next.closeWindows = false;
        emitter(next);
    });
    on<ConfirmCloseAppEvent>([this](const ConfirmCloseAppEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_confirmCloseWindowAppHandler");
        auto next = state();
        next.confirmedCloseWindows = true;
        emitter(next);
    });
    on<SetTVYCallStatisticRedisEvent>(&CoreBloc::_setCallStatistic);
    on<ApplyAppSettingsEvent>(&CoreBloc::_applyAppSettings);
    on<CoreSaveSettingsToCloudEvent>(&CoreBloc::_saveSettingsToCloud);
    on<CoreChangeCurrentPageEvent>(&CoreBloc::_changeCurrentPage);
    on<CoreSetCurrentCallViewRouteEvent>(&CoreBloc::_setCallViewRoute);
    on<CoreScreenSizeChangedEvent>(&CoreBloc::_screenSizeChanged);
    on<CoreGetStatusesEvent>(&CoreBloc::_getStatuses);
    on<CoreFilterCustomStatusesEvent>(&CoreBloc::_filterCustomStatuses);
    on<CoreCustomStatusErrorEvent>(&CoreBloc::_customStatusError);
    on<CoreApplyWrapUpTimeSettingsEvent>(&CoreBloc::_applyWrapUpTime);
    on<CoreWrapUpTimeSettingsUpdatedEvent>(&CoreBloc::_wrapUpTimeSettingsUpdated);
    on<CoreAutoAnswerSettingsUpdatedEvent>(&CoreBloc::_autoAnswerSettingsUpdated);
    on<CoreSyncSettingsWithCloudEvent>(
        [this](const CoreSyncSettingsWithCloudEvent&, Emitter<CoreState>&) { return cloud_.sync(); }, sequential());
    on<CoreRefreshSettingsFromCloudEvent>(
        [this](const CoreRefreshSettingsFromCloudEvent&, Emitter<CoreState>&) { return cloud_.refresh(); },
        sequential());
    on<CoreManagedAutoAnswerEnabledNotificationEvent>(&CoreBloc::_managedAutoAnswerNotification);
    on<KamailioRegisteredCoreEvent>(&CoreBloc::_onKamailioRegistered);
    on<GetActualSipStatusEvent>(&CoreBloc::_getActualSipStatus);
    on<CoreRetryStatusReportEvent>(&CoreBloc::_retryStatusReport);
    registerUpdateHandlers();
    registerAudioHandlers();
    dndTimer_ = &addTimer();
    resizeSaveTimer_ = &addTimer();
    registerRealtimeHandlers();
    on<CoreReRegisterHotkeysEvent>([this](const CoreReRegisterHotkeysEvent&, Emitter<CoreState>&) {
        hotkeys_.reRegister();
    });
}

CoreBloc::~CoreBloc() = default;

void CoreBloc::start()
{
    if (isStarted())
        return;
    AbstractEventsBloc::start();
    const User& user = state().user;
    errorReporter().setUser(ErrorReportingUser{std::to_string(user.id), user.username, {{"sip", user.tvySip}}});

    // A stored status with a period resumes its timer; one whose end is lost
    // becomes the unlimited do-not-disturb (not reported: nothing changed).
    const AppStatus& status = user.appStatus;
    if (status.isCustom() || status.id == AppStatus::dnd1h().id || status.id == AppStatus::dnd1d().id) {
        if (user.dndUntil)
            setDndTimer(fromLocal(*user.dndUntil));
        else if (status.dndTimerValue && *status.dndTimerValue != DndTimerValue::unlimited)
            setDndTimer(dndTimerValueUntil(*status.dndTimerValue));
        else
            add(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, false});
    }
    updates_.start();
    log.d(this, "_setPreventClose");
    deps_.desktop.setPreventClose(true);
    if (deps_.hooks)
        deps_.hooks->started(*this);
    startRealtime();
    if (audio_.enabled()) {
        audio_.start();
        add(CoreInitAudioDeviceEvent{});
    }
    hotkeys_.start();
    add(CoreSyncSettingsWithCloudEvent{});
}

Task<void> CoreBloc::close()
{
    if (isClosed())
        co_return;
    log.d(this, "close");
    statusReport_.close();
    updates_.close();
    closeRealtime();
    if (deps_.hooks)
        deps_.hooks->closing(*this);
    audio_.close();
    hotkeys_.close();
    errorReporter().setUser(std::nullopt);
    // The timers, the window and navigation connections and the call-engine
    // subscription were handed to the base: it stops them all.
    co_await AbstractEventsBloc::close();
}

// --- presence

Task<void> CoreBloc::_userSetAppStatus(const UserSetAppStatusCoreEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_userSetAppStatusCoreEvent:status: " + event.appStatus.name);
    auto stored = deps_.users.getUser();
    if (!stored)
        co_return;
    const std::uint64_t generation = statusReport_.restart();
    User user = *stored;
    user.appStatus = event.appStatus;
    std::optional<SystemTime> end;
    if (event.appStatus.dndTimerValue)
        end = dndTimerValueUntil(*event.appStatus.dndTimerValue);
    user.dndUntil = toLocal(end);
    setDndTimer(end);
    co_await storeUser(user);
    const bool bar = !(isDndKind(state().appStatus) && isDndKind(event.appStatus));
    auto next = state();
    next.appStatus = event.appStatus;
    emitter(next);
    if (event.sendToBackend) {
        const bool ok = co_await statusReport_.report(event.appStatus, generation);
        if (!ok && event.appStatus.isCustom()) {
            add(CoreCustomStatusErrorEvent{});
            co_return;
        }
    }
    if (bar)
        present(emitter, CorePresentationEvent{CorePrompt::statusChanged, event.appStatus, false, {}});
}

Task<void> CoreBloc::_retryStatusReport(const CoreRetryStatusReportEvent& event, Emitter<CoreState>&)
{
    co_await statusReport_.retry(state().appStatus, event.generation);
}

void CoreBloc::setDndTimer(std::optional<SystemTime> end)
{
    log.d(this, "_setDndTimer");
    dndTimer_->stop();
    if (!end)
        return;
    const auto left = std::max(Millis{0}, std::chrono::duration_cast<Millis>(*end - clock().systemNow()));
    auto g = guard();
    dndTimer_->startSingleShot(left, [this, g] {
        if (g.isOpen())
            add(UserSetAppStatusCoreEvent{AppStatus::online(), ChangeStatusInitiator::app, true});
    });
}

Task<void> CoreBloc::storeUser(const User& user)
{
    co_await deps_.users.setUser(user);
    if (!deps_.voip.isClosed())
        deps_.voip.updateUser(user);
}

void CoreBloc::onStatusChanged(const Text& sipName, const Text& status, ChangeStatusInitiator initiator,
                               std::optional<std::int64_t> customStatusId)
{
    log.d(this, "onStatusChanged sipname:" + sipName + " status:" + status + " customStatusId:" +
                    (customStatusId ? std::to_string(*customStatusId) : std::string("none")));
    const auto user = deps_.users.getUser();
    if (!user || user->tvySip != sipName) {
        log.d(this, "onStatusChanged: ignoring event for sipname:" + sipName +
                        " currentSip:" + (user ? user->tvySip : std::string()));
        return;
    }
    applyStatusFromServer(status, customStatusId, state().customStatuses, true);
    std::string body = initiator == ChangeStatusInitiator::manager
                           ? trCore(QT_TRANSLATE_NOOP("CoreBloc", "Your status was changed by administrator"))
                       : initiator == ChangeStatusInitiator::cci
                           ? trCore(QT_TRANSLATE_NOOP("CoreBloc", "Status synced with Intercom"))
                           : trCore(QT_TRANSLATE_NOOP("CoreBloc", "Your status was changed automatically"));
    detach(sendNotice(deps_.desktop.notify(trCore(QT_TRANSLATE_NOOP("CoreBloc", "Status changed")), std::move(body),
                                           playMessageSound())));
}

void CoreBloc::onAutoDndNotification()
{
    log.d(this, "onAutoDndNotification");
    detach(sendNotice(deps_.desktop.notify(
        trCore(QT_TRANSLATE_NOOP("CoreBloc", "Dear Manager")),
        trCore(QT_TRANSLATE_NOOP("CoreBloc",
                                 "Due to prolonged connection loss, you have been switched to Do Not Disturb")),
        playMessageSound())));
}

bool CoreBloc::playMessageSound()
{
    return deps_.settings.getSettings().notificationsAndSoundsSettings.isMessengerSoundNotificationOnMessageEnabled;
}

void CoreBloc::applyStatusFromServer(const std::string& statusType, std::optional<std::int64_t> customStatusId,
                                     const std::optional<std::vector<AppStatus>>& list, bool sendToBackend)
{
    if (statusType == "online") {
        log.d(this, "_applyStatusFromServer: setting OnlineStatus");
        add(UserSetAppStatusCoreEvent{AppStatus::online(), ChangeStatusInitiator::app, sendToBackend});
    } else if (statusType == "doNotDisturb") {
        const AppStatus* found = customStatusId ? findStatus(list, *customStatusId) : nullptr;
        if (found) {
            log.d(this, "_applyStatusFromServer: setting custom status " + found->name);
            add(UserSetAppStatusCoreEvent{*found, ChangeStatusInitiator::app, sendToBackend});
        } else {
            log.d(this, "_applyStatusFromServer: setting DndStatus");
            add(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, sendToBackend});
        }
    }
}

void CoreBloc::onDeferredCustomStatuses(const std::vector<AppStatus>& statuses)
{
    log.d(this, "_onDeferredDoneCustomStatuses");
    if (!isClosed())
        add(CoreGetStatusesEvent{statuses});
}

Task<void> CoreBloc::_getStatuses(const CoreGetStatusesEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreGetStatusesEvent");
    try {
        std::vector<AppStatus> list;
        if (event.customStatuses) {
            list = *event.customStatuses;
        } else {
            auto g = guard();
            list = co_await deps_.users.getCustomStatusesCached([this, g](const std::vector<AppStatus>& fresh) {
                if (g.isOpen())
                    onDeferredCustomStatuses(fresh);
            });
        }
        const AppStatus current = state().appStatus;
        if (current.isCustom()) {
            const AppStatus* found = findStatus(list, current.id);
            AppStatus next;
            if (!found || found->name.empty()) {
                log.d(this, "_coreGetStatusesEvent: customStatusName is null, set DndStatus");
                present(emitter, CorePresentationEvent{CorePrompt::customStatusError, AppStatus::dnd(), false, {}});
                next = AppStatus::dnd();
            } else {
                next = current;
                next.name = found->name;
            }
            if (auto user = deps_.users.getUser()) {
                user->appStatus = next;
                co_await storeUser(*user);
            }
            auto s = state();
            s.appStatus = next;
            emitter(s);
        }
        auto s = state();
        s.customStatuses = list;
        s.filteredCustomStatuses = list;
        emitter(s);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_coreGetStatusesEvent", e);
        auto s = state();
        s.customStatuses = std::vector<AppStatus>{};
        s.filteredCustomStatuses = std::vector<AppStatus>{};
        emitter(s);
    }
}

void CoreBloc::_filterCustomStatuses(const CoreFilterCustomStatusesEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreFilterCustomStatusesEvent: " + event.query);
    const QString query = QString::fromStdString(event.query).toLower();
    std::vector<AppStatus> filtered;
    for (const AppStatus& s : state().customStatuses.value_or(std::vector<AppStatus>{}))
        if (query.isEmpty() || QString::fromStdString(s.name).toLower().contains(query))
            filtered.push_back(s);
    auto next = state();
    next.filteredCustomStatuses = std::move(filtered);
    emitter(next);
}

void CoreBloc::_customStatusError(const CoreCustomStatusErrorEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreCustomStatusErrorEvent");
    present(emitter, CorePresentationEvent{CorePrompt::customStatusError, AppStatus::dnd(), false, {}});
    // Through the whole status path: the stored user, the call engine and the
    // backend must all stop counting on the refused status.
    add(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, true});
}

void CoreBloc::setStatus(int statusId)
{
    AppStatus status;
    switch (statusId) {
    case 0: status = AppStatus::online(); break;
    case 1: status = AppStatus::dnd1h(); break;
    case 2: status = AppStatus::dnd1d(); break;
    case 3: status = AppStatus::dnd(); break;
    default:
        if (const AppStatus* found = findStatus(state().customStatuses, statusId))
            status = *found;
        else
            return;
    }
    add(UserSetAppStatusCoreEvent{status, ChangeStatusInitiator::app, true});
}

void CoreBloc::setCustomStatus(qint64 statusId, int periodStatusId)
{
    const AppStatus* found = findStatus(state().customStatuses, statusId);
    if (!found)
        return;
    std::optional<DndTimerValue> period;
    switch (periodStatusId) {
    case 1: period = DndTimerValue::oneHour; break;
    case 2: period = DndTimerValue::oneDay; break;
    case 3: period = DndTimerValue::unlimited; break;
    default: return;
    }
    add(UserSetAppStatusCoreEvent{AppStatus::custom(period, found->id, found->name), ChangeStatusInitiator::app, true});
}

bool CoreBloc::takeForcedUpdateSheet() const
{
    static bool shown = false;
    return !std::exchange(shown, true);
}

QStringList CoreBloc::departments() const
{
    QStringList out;
    for (const auto& d : state().user.departments)
        out << QString::fromStdString(d.name);
    return out;
}

int CoreBloc::statusEquivalentId() const
{
    const AppStatus& s = state().appStatus;
    return int(s.isCustom() ? s.regularStatusEquivalent().id : s.id);
}

void CoreBloc::disableDnd() { add(UserSetAppStatusCoreEvent{AppStatus::online(), ChangeStatusInitiator::app, true}); }

// --- window, close flow and navigation

void CoreBloc::onWindowResized()
{
    log.d(this, "onWindowResized");
    if (isClosed())
        return;
    if (const auto size = deps_.desktop.windowSize()) {
        detach(deps_.settings.updateAppSize(size->width(), size->height()));
        add(CoreScreenSizeChangedEvent{*size});
    }
    auto g = guard();
    resizeSaveTimer_->startSingleShot(kResizeSaveDelay, [this, g] {
        if (g.isOpen())
            add(CoreSaveSettingsToCloudEvent{false});
    });
}

void CoreBloc::onWindowClose()
{
    log.d(this, "onWindowClose");
    if (!isClosed())
        add(CloseAppEvent{});
}

void CoreBloc::onTerminateApp()
{
    log.d(this, "onTerminateApp");
    if (!isClosed())
        add(CloseAppEvent{});
}

void CoreBloc::onRoutesChanged(const QStringList& routes)
{
    if (isClosed() || routes.isEmpty())
        return;
    const std::string name = routes.last().toStdString();
    // An unnamed page leaves the current page name as it was.
    if (name.empty())
        return;
    add(CoreChangeCurrentPageEvent{name});
    if (name == "CallView")
        add(CoreSetCurrentCallViewRouteEvent{name});
}

void CoreBloc::_navigatePage(const NavigatePageCoreEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreNavigatePage");
    auto next = state();
    next.navigationIndex = event.navigationIndex;
    next.pageTitle = coreNavigationTitle(event.navigationIndex);
    emitter(next);
}

void CoreBloc::_screenSizeChanged(const CoreScreenSizeChangedEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreScreenSizeChangedEventEvent");
    auto next = state();
    next.screenSize = event.size;
    emitter(next);
}

void CoreBloc::_changeCurrentPage(const CoreChangeCurrentPageEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreChangeCurrentPage: " + event.pageName);
    auto next = state();
    next.currentPageName = event.pageName;
    emitter(next);
}

void CoreBloc::_setCallViewRoute(const CoreSetCurrentCallViewRouteEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreSetCurrentCallViewRouteEvent: " + event.route);
    auto next = state();
    next.callViewRoute = event.route;
    emitter(next);
}

// --- settings and their cloud copy

void CoreBloc::onAppSettingsUpdated()
{
    log.d(this, "onAppSettingsUpdated");
    cloud_.changedRemotely();
    if (!isClosed())
        add(CoreRefreshSettingsFromCloudEvent{});
}

Task<void> CoreBloc::_saveSettingsToCloud(const CoreSaveSettingsToCloudEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreSaveSettingsToCloud");
    const std::optional<bool> saved = co_await cloud_.save();
    if (saved == true) {
        if (event.showResult)
            present(emitter, CorePresentationEvent{CorePrompt::saveSettingsToCloud, state().appStatus, true, {}});
        co_return;
    }
    log.w(this, "_coreSaveSettingsToCloud: not saved");
    present(emitter, CorePresentationEvent{CorePrompt::saveSettingsToCloud, state().appStatus, false, {}});
}

void CoreBloc::_applyAppSettings(const ApplyAppSettingsEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_applyAppSettingsHandler");
    try {
        const ApplicationSettings app = deps_.settings.getSettings().applicationSettings;
        deps_.desktop.setupWindowSize(app);
        auto next = state();
        next.lang = app.lang;
        emitter(next);
    } catch (const std::exception& e) {
        log.e(this, "_applyAppSettingsHandler", e);
    }
}

// --- wrap-up, managed auto answer and presence sync

void CoreBloc::onWrapUpTimeSettingsUpdated(const Json& message)
{
    log.d(this, "onWrapUpTimeSettingsUpdated: " + ManagedRules::describe(message));
    if (!isClosed())
        add(CoreWrapUpTimeSettingsUpdatedEvent{message});
}

void CoreBloc::onAutoAnswerSettingsUpdated(const Json& message)
{
    log.d(this, "onAutoAnswerSettingsUpdated: " + ManagedRules::describe(message));
    if (!isClosed())
        add(CoreAutoAnswerSettingsUpdatedEvent{message});
}

Task<void> CoreBloc::_wrapUpTimeSettingsUpdated(const CoreWrapUpTimeSettingsUpdatedEvent& event, Emitter<CoreState>&)
{
    log.d(this, "_wrapUpTimeSettingsUpdated");
    co_await rules_.wrapUpTime(event.message);
}

Task<void> CoreBloc::_autoAnswerSettingsUpdated(const CoreAutoAnswerSettingsUpdatedEvent& event, Emitter<CoreState>&)
{
    log.d(this, "_autoAnswerSettingsUpdated");
    if (co_await rules_.autoAnswer(event.message) && !isClosed())
        add(CoreManagedAutoAnswerEnabledNotificationEvent{});
}

Task<void> CoreBloc::_managedAutoAnswerNotification(const CoreManagedAutoAnswerEnabledNotificationEvent&,
                                                    Emitter<CoreState>&)
{
    log.d(this, "_managedAutoAnswerEnabledNotification");
    try {
        const int id = co_await deps_.desktop.notify(
            trCore(QT_TRANSLATE_NOOP("CoreBloc", "Auto answer for calls enabled")), std::nullopt, true);
        if (id == -1)
            log.w(this, "_managedAutoAnswerEnabledNotification: not delivered");
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_managedAutoAnswerEnabledNotification", e);
    }
}

void CoreBloc::onCallEngineState(const VoIPState& voip)
{
    if (voip.lastEndedConversationCallId && voip.lastEndedConversationCallId != lastEndedConversationCallId_ &&
        !isClosed())
        add(CoreApplyWrapUpTimeSettingsEvent{});
    lastEndedConversationCallId_ = voip.lastEndedConversationCallId;
    const bool registered = voip.kamailioRegistrationStatus == KamailioRegistrationStatus::registered;
    if (registered && lastRegistered_ != true && !isClosed())
        add(KamailioRegisteredCoreEvent{});
    lastRegistered_ = registered;
    updates_.callsChanged(voip.calls.size());
}

Task<void> CoreBloc::_applyWrapUpTime(const CoreApplyWrapUpTimeSettingsEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_applyWrapUpTime");
    auto user = deps_.users.getUser();
    if (!user || !user->wrapUpTimeSettings || !user->wrapUpTimeSettings->enabled)
        co_return;
    const WrapUpTimeSettings rule = *user->wrapUpTimeSettings;
    const bool online = user->appStatus.id == AppStatus::online().id;
    const bool inWrapUp = dndTimer_->isActive();
    if (!online && !inWrapUp) {
        log.d(this, "_applyWrapUpTime: user is not online and not in wrap-up time, skip");
        co_return;
    }
    const SystemTime end = clock().systemNow() + std::chrono::seconds(rule.duration);
    if (inWrapUp) {
        log.d(this, "_applyWrapUpTime: timer is already active, only restarting the timer");
        user->dndUntil = toLocal(end);
        co_await storeUser(*user);
        setDndTimer(end);
        co_return;
    }
    AppStatus status = AppStatus::dnd();
    if (rule.customStatusId)
        if (const AppStatus* found = findStatus(state().customStatuses, *rule.customStatusId))
            status = *found;
    user->appStatus = status;
    user->dndUntil = toLocal(end);
    co_await storeUser(*user);
    setDndTimer(end);
    const std::uint64_t generation = statusReport_.renew();
    const bool ok = co_await statusReport_.report(status, generation);
    if (ok || !status.isCustom()) {
        const bool bar = !isDndKind(state().appStatus);
        auto next = state();
        next.appStatus = status;
        if (bar)
            present(emitter, next, CorePresentationEvent{CorePrompt::statusChanged, status, false, {}});
        else
            emitter(next);
    } else {
        add(CoreCustomStatusErrorEvent{});
    }
}

Task<void> CoreBloc::_onKamailioRegistered(const KamailioRegisteredCoreEvent&, Emitter<CoreState>&)
{
    const AppStatus status = state().appStatus;
    log.d(this, "_onKamailioRegistered: appStatus:" + status.name);
    if (status.id == AppStatus::online().id) {
        log.d(this, "_onKamailioRegistered: status is online, skipping — Kamailio handles it on registration");
        co_return;
    }
    log.d(this, "_onKamailioRegistered: syncing DnD status to backend");
    const bool ok = co_await deps_.users.sendZqwSipStatus(customIdOf(status));
    if (!ok && state().appStatus.isCustom())
        add(CoreCustomStatusErrorEvent{});
}

Task<void> CoreBloc::_getActualSipStatus(const GetActualSipStatusEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_getActualSipStatus");
    try {
        const auto actual = co_await deps_.users.getActualSipStatus();
        if (actual && actual->changeStatusInitiator && isExternalInitiator(*actual->changeStatusInitiator)) {
            log.d(this, "_getActualSipStatus: applying server status");
            std::optional<std::vector<AppStatus>> list = state().customStatuses;
            if (!list) {
                auto g = guard();
                list = co_await deps_.users.getCustomStatusesCached([this, g](const std::vector<AppStatus>& fresh) {
                    if (g.isOpen())
                        onDeferredCustomStatuses(fresh);
                });
            }
            applyStatusFromServer(actual->statusType, actual->customStatusId, list, false);
            if (!state().customStatuses) {
                auto next = state();
                next.customStatuses = list;
                next.filteredCustomStatuses = list;
                emitter(next);
            }
            co_return;
        }
        log.d(this, "_getActualSipStatus: syncing local status to backend");
        const bool ok = co_await deps_.users.sendZqwSipStatus(customIdOf(state().appStatus));
        if (!ok && state().appStatus.isCustom())
            add(CoreCustomStatusErrorEvent{});
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_getActualSipStatus", e);
    }
}

Task<void> CoreBloc::_setCallStatistic(const SetTVYCallStatisticRedisEvent&, Emitter<CoreState>&)
{
    log.d(this, "SetTVYCallStatisticRedisEvent");
    try {
        const auto answer = co_await deps_.users.setTVYCallStatisticRedis();
        log.d(this, std::string("SetTVYCallStatisticRedisEvent: ") +
                        (answer ? (*answer ? "true" : "false") : "none"));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "SetTVYCallStatisticRedisEvent", e);
    }
}

// --- QML face

int CoreBloc::messengersBadge() const
{
    const auto it = state().navigationMenuNotifyValues.find(0);
    return it == state().navigationMenuNotifyValues.end() ? 0 : it->second;
}

CoreBloc::StatusKind CoreBloc::statusKind() const
{
    const auto id = state().appStatus.id;
    if (id >= 4)
        return StatusKind::Custom;
    return StatusKind(int(id));
}

QVariantList CoreBloc::statusesModel(const std::optional<std::vector<AppStatus>>& list)
{
    QVariantList out;
    for (const AppStatus& s : list.value_or(std::vector<AppStatus>{}))
        out.push_back(QVariantMap{{"id", qint64(s.id)}, {"name", QString::fromStdString(s.name)}, {"color", int(s.color)}});
    return out;
}

QVariantList CoreBloc::customStatusesModel() const { return statusesModel(state().customStatuses); }
QVariantList CoreBloc::filteredCustomStatusesModel() const { return statusesModel(state().filteredCustomStatuses); }

void CoreBloc::presentToViews(const CorePresentationEvent& event)
{
    switch (event.prompt) {
    case CorePrompt::statusChanged:
        Q_EMIT presented(Prompt::StatusChanged, QString::fromStdString(event.appStatus.name));
        Q_EMIT statusPresented(event.appStatus.id >= 4 ? StatusKind::Custom : StatusKind(int(event.appStatus.id)));
        break;
    case CorePrompt::customStatusError: Q_EMIT presented(Prompt::CustomStatusError, {}); break;
    case CorePrompt::statusReportFailed: Q_EMIT presented(Prompt::StatusReportFailed, event.text); break;
    case CorePrompt::hotkeyAction: Q_EMIT presented(Prompt::HotkeyAction, event.text); break;
    case CorePrompt::selectAudioDeviceError: Q_EMIT presented(Prompt::SelectAudioDeviceError, {}); break;
    case CorePrompt::saveSettingsToCloud:
        Q_EMIT presented(event.success ? Prompt::SettingsSaved : Prompt::SettingsSaveFailed, {});
        break;
    }
}

} // namespace tvy
