#include "bloc/core/core_bloc.h"

#include "bloc/core/core_state_views.h"

#include "bloc/voip/voip_state.h"
#include "base/error_reporter.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

namespace tvy {

CoreBloc::CoreBloc(CoreBlocDeps deps, EventsListenerRegistrar& events, QObject* parent)
    : AbstractEventsBloc(events, CoreState::initial(deps.users.getUser(), deps.settings.getSettings()), parent),
      deps_(deps),
      presence_({
          .users = deps.users,
          .settings = deps.settings,
          .desktop = deps.desktop,
          .store = [this](const User& user) { return storeUser(user); },
          .dndEnded = later(UserSetAppStatusCoreEvent{AppStatus::online(), ChangeStatusInitiator::app, true}),
          .freshStatuses = [this, g = guard()](const std::vector<AppStatus>& fresh) {
              if (g.isOpen() && !isClosed())
                  add(CoreGetStatusesEvent{fresh});
          },
          .reportFailed =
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
      wrapUp_(deps.users, presence_),
      presenceSync_({
          .users = deps.users,
          .presence = presence_,
          .status = [this] { return state().appStatus; },
          .customStatuses = [this] { return state().customStatuses; },
      }),
      window_({.settings = deps.settings,
               .desktop = deps.desktop,
               .saveDue = later(CoreSaveSettingsToCloudEvent{false})}),
      cloud_(deps.settings),
      rules_({.users = deps.users,
              .store = [this](const User& user) { return storeUser(user); },
              .desktop = deps.desktop}),
      updates_({.updates = deps.updates,
                 .engine = deps.voip,
                 .checkDue = later(CheckVersionEvent{}),
                 .desktop = &deps.desktop}),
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
          .changed = later(CoreChangeAudioDeviceEvent{true}),
      })
{
    on<NavigatePageCoreEvent>([this](const NavigatePageCoreEvent& event, Emitter<CoreState>& emitter) {
        log.d(this, "_coreNavigatePage");
        change(emitter, [&](CoreState& s) {
            s.navigationIndex = event.navigationIndex;
            s.pageTitle = coreNavigationTitle(event.navigationIndex);
        });
    });
    on<UserSetAppStatusCoreEvent>(&CoreBloc::_userSetAppStatus);
    registerWindowHandlers();
    on<SetTVYCallStatisticRedisEvent>(
        [this](const SetTVYCallStatisticRedisEvent&, Emitter<CoreState>&) { return presenceSync_.postStatistics(); });
    on<CoreGetStatusesEvent>(&CoreBloc::_getStatuses);
    on<CoreFilterCustomStatusesEvent>([this](const CoreFilterCustomStatusesEvent& event, Emitter<CoreState>& emitter) {
        log.d(this, "_coreFilterCustomStatusesEvent: " + event.query);
        change(emitter,
               [&](CoreState& s) { s.filteredCustomStatuses = Presence::filter(s.customStatuses, event.query); });
    });
    on<CoreCustomStatusErrorEvent>([this](const CoreCustomStatusErrorEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_coreCustomStatusErrorEvent");
        present(emitter, CorePresentationEvent{CorePrompt::customStatusError, AppStatus::dnd(), false, {}});
        // Through the whole status path: the stored user, the call engine and
        // the backend must all stop counting on the refused status.
        setStatusFromApp(AppStatus::dnd());
    });
    registerRulesHandlers();
    on<CoreRetryStatusReportEvent>([this](const CoreRetryStatusReportEvent& event, Emitter<CoreState>&) {
        return presence_.retry(state().appStatus, event.generation);
    });
    registerUpdateHandlers();
    registerAudioHandlers();
    registerRealtimeHandlers();
    on<CoreReRegisterHotkeysEvent>([this](const CoreReRegisterHotkeysEvent&, Emitter<CoreState>&) {
        hotkeys_.reRegister();
    });
    update_ = new CoreUpdateView(*this);
    status_ = new CoreStatusView(*this);
    user_ = new CoreUserView(*this);
}

CoreBloc::~CoreBloc() = default;

void CoreBloc::start()
{
    if (isStarted())
        return;
    AbstractEventsBloc::start();
    const User& user = state().user;
    errorReporter().setUser(ErrorReportingUser{std::to_string(user.id), user.username, {{"sip", user.tvySip}}});
    // A stored status whose period's end is lost becomes the unlimited
    // do-not-disturb (not reported: nothing changed).
    if (!presence_.restore(user))
        setStatusFromApp(AppStatus::dnd(), false);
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
    presence_.close();
    updates_.close();
    if (realtime_)
        realtime_->close();
    if (deps_.hooks)
        deps_.hooks->closing(*this);
    audio_.close();
    hotkeys_.close();
    window_.close();
    errorReporter().setUser(std::nullopt);
    // The timers, the window and navigation connections and the call-engine
    // subscription were handed to the base: it stops them all.
    co_await AbstractEventsBloc::close();
}

// --- presence

Task<void> CoreBloc::_userSetAppStatus(const UserSetAppStatusCoreEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_userSetAppStatusCoreEvent:status: " + event.appStatus.name);
    const auto generation = co_await presence_.take(event.appStatus);
    if (!generation)
        co_return;
    const bool bar = !(Presence::isDndKind(state().appStatus) && Presence::isDndKind(event.appStatus));
    change(emitter, [&](CoreState& s) { s.appStatus = event.appStatus; });
    if (event.sendToBackend && !co_await presence_.report(event.appStatus, *generation) &&
        event.appStatus.isCustom()) {
        add(CoreCustomStatusErrorEvent{});
        co_return;
    }
    if (bar)
        present(emitter, CorePresentationEvent{CorePrompt::statusChanged, event.appStatus, false, {}});
}

void CoreBloc::showStatus(Emitter<CoreState>& emitter, const AppStatus& status, bool bar)
{
    auto next = state();
    next.appStatus = status;
    if (bar)
        present(emitter, next, CorePresentationEvent{CorePrompt::statusChanged, status, false, {}});
    else
        emitter(next);
}

void CoreBloc::showStatuses(Emitter<CoreState>& emitter, const std::optional<std::vector<AppStatus>>& list)
{
    change(emitter, [&](CoreState& s) { s.customStatuses = s.filteredCustomStatuses = list; });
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
    if (!presence_.isOwn(sipName))
        return;
    if (auto taken = Presence::fromServer(status, customStatusId, state().customStatuses))
        setStatusFromApp(std::move(*taken));
    presence_.noticeChangedElsewhere(initiator);
}

void CoreBloc::onAutoDndNotification()
{
    log.d(this, "onAutoDndNotification");
    presence_.noticeAutoDnd();
}

Task<void> CoreBloc::_getStatuses(const CoreGetStatusesEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreGetStatusesEvent");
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
                log.d(this, "_coreGetStatusesEvent: customStatusName is null, set DndStatus");
                present(emitter, CorePresentationEvent{CorePrompt::customStatusError, AppStatus::dnd(), false, {}});
            }
            co_await presence_.keep(checked.status);
            showStatus(emitter, checked.status, false);
        }
        showStatuses(emitter, list);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_coreGetStatusesEvent", e);
        showStatuses(emitter, std::vector<AppStatus>{});
    }
}

// --- window, close flow and navigation

void CoreBloc::registerWindowHandlers()
{
    const auto closeFlow = [this](const char* name, bool CoreState::* field, bool value) {
        return [this, name, field, value](const auto&, Emitter<CoreState>& emitter) {
            log.d(this, name);
            change(emitter, [&](CoreState& s) { s.*field = value; });
        };
    };
    on<CloseAppEvent>(closeFlow("_closeAppHandler", &CoreState::closeWindows, true));
    on<CancelCloseAppEvent>(closeFlow("_cancelCloseAppHandler", &CoreState::closeWindows, false));
    on<ConfirmCloseAppEvent>(closeFlow("_confirmCloseWindowAppHandler", &CoreState::confirmedCloseWindows, true));
    on<ApplyAppSettingsEvent>([this](const ApplyAppSettingsEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_applyAppSettingsHandler");
        if (auto lang = window_.applySettings())
            change(emitter, [&](CoreState& s) { s.lang = *lang; });
    });
    on<CoreSaveSettingsToCloudEvent>(
        [this](const CoreSaveSettingsToCloudEvent& event, Emitter<CoreState>& emitter) -> Task<void> {
            log.d(this, "_coreSaveSettingsToCloud");
            const bool saved = co_await cloud_.save() == true;
            if (!saved)
                log.w(this, "_coreSaveSettingsToCloud: not saved");
            if (!saved || event.showResult)
                present(emitter, CorePresentationEvent{CorePrompt::saveSettingsToCloud, state().appStatus, saved, {}});
        });
    on<CoreChangeCurrentPageEvent>([this](const CoreChangeCurrentPageEvent& event, Emitter<CoreState>& emitter) {
        log.d(this, "_coreChangeCurrentPage: " + event.pageName);
        change(emitter, [&](CoreState& s) { s.currentPageName = event.pageName; });
    });
    on<CoreSetCurrentCallViewRouteEvent>(
        [this](const CoreSetCurrentCallViewRouteEvent& event, Emitter<CoreState>& emitter) {
            log.d(this, "_coreSetCurrentCallViewRouteEvent: " + event.route);
            change(emitter, [&](CoreState& s) { s.callViewRoute = event.route; });
        });
    on<CoreScreenSizeChangedEvent>([this](const CoreScreenSizeChangedEvent& event, Emitter<CoreState>& emitter) {
        log.d(this, "_coreScreenSizeChangedEventEvent");
        change(emitter, [&](CoreState& s) { s.screenSize = event.size; });
    });
}

void CoreBloc::onWindowResized()
{
    log.d(this, "onWindowResized");
    if (isClosed())
        return;
    if (const auto size = window_.resized())
        add(CoreScreenSizeChangedEvent{*size});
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
    // An unnamed page leaves the current page name as it was.
    const auto page = WindowTracker::pageOf(routes);
    if (isClosed() || !page)
        return;
    add(CoreChangeCurrentPageEvent{*page});
    if (WindowTracker::isCallView(*page))
        add(CoreSetCurrentCallViewRouteEvent{*page});
}

// --- settings, wrap-up, managed auto answer and presence sync

void CoreBloc::onAppSettingsUpdated()
{
    log.d(this, "onAppSettingsUpdated");
    cloud_.changedRemotely();
    if (!isClosed())
        add(CoreRefreshSettingsFromCloudEvent{});
}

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

void CoreBloc::registerRulesHandlers()
{
    on<CoreApplyWrapUpTimeSettingsEvent>(&CoreBloc::_applyWrapUpTime);
    on<CoreWrapUpTimeSettingsUpdatedEvent>(
        [this](const CoreWrapUpTimeSettingsUpdatedEvent& event, Emitter<CoreState>&) -> Task<void> {
            log.d(this, "_wrapUpTimeSettingsUpdated");
            co_await rules_.wrapUpTime(event.message);
        });
    on<CoreAutoAnswerSettingsUpdatedEvent>(
        [this](const CoreAutoAnswerSettingsUpdatedEvent& event, Emitter<CoreState>&) -> Task<void> {
            log.d(this, "_autoAnswerSettingsUpdated");
            if (co_await rules_.autoAnswer(event.message) && !isClosed())
                add(CoreManagedAutoAnswerEnabledNotificationEvent{});
        });
    on<CoreSyncSettingsWithCloudEvent>(
        [this](const CoreSyncSettingsWithCloudEvent&, Emitter<CoreState>&) { return cloud_.sync(); }, sequential());
    on<CoreRefreshSettingsFromCloudEvent>(
        [this](const CoreRefreshSettingsFromCloudEvent&, Emitter<CoreState>&) { return cloud_.refresh(); },
        sequential());
    on<CoreManagedAutoAnswerEnabledNotificationEvent>(
        [this](const CoreManagedAutoAnswerEnabledNotificationEvent&, Emitter<CoreState>&) {
            return rules_.announceAutoAnswer();
        });
    on<KamailioRegisteredCoreEvent>([this](const KamailioRegisteredCoreEvent&, Emitter<CoreState>&) -> Task<void> {
        if (!co_await presenceSync_.afterRegistration())
            add(CoreCustomStatusErrorEvent{});
    });
    on<GetActualSipStatusEvent>(&CoreBloc::_getActualSipStatus);
}

void CoreBloc::onCallEngineState(const VoIPState& voip)
{
    if (wrapUp_.conversationEnded(voip.lastEndedConversationCallId) && !isClosed())
        add(CoreApplyWrapUpTimeSettingsEvent{});
    if (presenceSync_.registrationCompleted(voip.kamailioRegistrationStatus ==
                                            KamailioRegistrationStatus::registered) &&
        !isClosed())
        add(KamailioRegisteredCoreEvent{});
    updates_.callsChanged(voip.calls.size());
}

Task<void> CoreBloc::_applyWrapUpTime(const CoreApplyWrapUpTimeSettingsEvent&, Emitter<CoreState>& emitter)
{
    const auto status = co_await wrapUp_.apply(state().customStatuses);
    if (!status)
        co_return;
    if (co_await presence_.report(*status, presence_.renew()) || !status->isCustom())
        showStatus(emitter, *status, !Presence::isDndKind(state().appStatus));
    else
        add(CoreCustomStatusErrorEvent{});
}

Task<void> CoreBloc::_getActualSipStatus(const GetActualSipStatusEvent&, Emitter<CoreState>& emitter)
{
    const auto actual = co_await presenceSync_.actual();
    if (actual.take)
        setStatusFromApp(*actual.take, false);
    if (actual.statuses && !state().customStatuses)
        showStatuses(emitter, actual.statuses);
    if (actual.refused)
        add(CoreCustomStatusErrorEvent{});
}

// --- QML face

void CoreBloc::presentToViews(const CorePresentationEvent& event)
{
    switch (event.prompt) {
    case CorePrompt::statusChanged:
        Q_EMIT presented(Prompt::StatusChanged, QString::fromStdString(event.appStatus.name));
        Q_EMIT statusPresented(kindOf(event.appStatus));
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

#include "moc_core_bloc.cpp"
