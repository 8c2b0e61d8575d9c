/*
 * Routes the main window's events to the parts that own them and drives the parts' start and
 * close. Calls from the shell, the call engine and the event listener either queue an event, whose
 * handler may emit a new CoreState, or go straight to a part, which can queue events of its own
 * through the adder it was given. The window's own events and the hotkeys' re-registration are
 * handled here; for the others the part's handle() does the work. Prompts from the parts come back
 * through present() and leave as Qt signals in presentToViews().
 */
#include "bloc/core/core_bloc.h"

#include "bloc/core/core_state_views.h"

#include "bloc/voip/voip_state.h"
#include "base/error_reporter.h"

namespace tvy {

// The user and the settings are read for the first state before any part exists. The adders drop
// events once the guard is closed, so a part's late timer or reply adds nothing to a closed queue.
CoreBloc::CoreBloc(CoreBlocDeps deps, EventsListenerRegistrar& events, QObject* parent)
    : AbstractEventsBloc(events, CoreState::initial(deps.users.getUser(), deps.settings.getSettings()), parent),
      deps_(deps),
      presence_({.users = deps.users,
                 .settings = deps.settings,
                 .desktop = deps.desktop,
                 .store = [this](const User& user) { return storeUser(user); },
                 .add = adder<PresenceHandlers::Event>(),
                 .tag = this}),
      window_({.settings = deps.settings,
               .desktop = deps.desktop,
               .saveDue = [add = adder<std::variant<CoreSaveSettingsToCloudEvent>>()] {
                   // The false is the flag saveSettingsToCloud() calls showResult: a save that the
                   // window tracker makes due asks for no result to be shown.
                   add(CoreSaveSettingsToCloudEvent{false});
               }}),
      settings_({.users = deps.users,
                 .settings = deps.settings,
                 .desktop = deps.desktop,
                 .store = [this](const User& user) { return storeUser(user); },
                 .add = adder<SettingsHandlers::Event>(),
                 .tag = this}),
      updates_({.updates = deps.updates,
                .engine = deps.voip,
                .desktop = &deps.desktop,
                .add = adder<UpdateHandlers::Event>(),
                .tag = this}),
      audio_({.audio = deps.audio,
              .settings = deps.settings,
              .desktop = deps.desktop,
              .add = adder<AudioHandlers::Event>(),
              .tag = this}),
      realtime_({.realtime = deps.realtime,
                 .users = deps.users,
                 .settings = deps.settings,
                 .desktop = deps.desktop,
                 .engine = deps.voip,
                 .openChat = [this] { return currentChatDialogId; },
                 .add = adder<RealtimeHandlers::Event>(),
                 .tag = this}),
      hotkeys_({
          .hotkeys = deps.hotkeys,
          .acted =
              [this](const QString& text) {
                  // The hotkeys are not composed like the other parts, so their text is presented
                  // from here. The success flag has no meaning for this prompt: presentToViews()
                  // reads only the text.
                  present(CorePresentationEvent{CorePrompt::hotkeyAction, {}, false, text});
              },
      })
{
    compose<UserSetAppStatusCoreEvent, CoreGetStatusesEvent, CoreFilterCustomStatusesEvent,
            CoreCustomStatusErrorEvent, CoreRetryStatusReportEvent, CoreApplyWrapUpTimeSettingsEvent,
            KamailioRegisteredCoreEvent, GetActualSipStatusEvent, SetTVYCallStatisticRedisEvent>(presence_);
    mapWindowEvents();
    // compose() also connects the part's prompts, so it is called once per part. The cloud events
    // below go through route() instead: a second compose() of the settings would show each of
    // their prompts twice.
    compose<CoreSaveSettingsToCloudEvent, CoreWrapUpTimeSettingsUpdatedEvent, CoreAutoAnswerSettingsUpdatedEvent,
            CoreManagedAutoAnswerEnabledNotificationEvent>(settings_);
    // A cloud copy is taken or written back one at a time.
    route<CoreSyncSettingsWithCloudEvent, CoreRefreshSettingsFromCloudEvent>(settings_, sequential());
    compose<CheckVersionEvent, NewerVersionIsAvailableEvent, CoreStartUpdateDownloadEvent,
            CoreCancelUpdateDownloadEvent, CoreRunInstallerAndExitEvent, CoreDeleteDownloadedUpdateFileEvent>(updates_);
    compose<CoreInitAudioDeviceEvent, CoreChangeAudioDeviceEvent, CoreUpdateAudioInputEvent,
            CoreUpdateAudioOutputEvent, CoreSelectAudioDeviceErrorEvent>(audio_);
    compose<DialogsWSSCoreEvent, MessengerReadyCoreEvent, InternetAvailableEvent, InternetNotAvailableEvent,
            CoreCommitInternetOfflineEvent, CoreCheckInternetConnectionEvent, CheckAppPermissionsCoreEvent>(realtime_);
    on<CoreReRegisterHotkeysEvent>([this](const CoreReRegisterHotkeysEvent&, Emitter<CoreState>&) {
        hotkeys_.reRegister();
    });
    // QML reads these views through CONSTANT properties, which have no change signal, so they must
    // be set here and not replaced later.
    update_ = new CoreUpdateView(*this, updates_);
    audioView_ = new CoreAudioView(*this, audio_);
    realtimeView_ = new CoreRealtimeView(*this, realtime_);
    status_ = new CoreStatusView(*this, presence_);
    user_ = new CoreUserView(*this);
}

CoreBloc::~CoreBloc() = default;

// The window's own state: the tab, the close flow, the page and the call view
// the navigator shows, the window's size and the language.
void CoreBloc::mapWindowEvents()
{
    on<NavigatePageCoreEvent>([this](const NavigatePageCoreEvent& event, Emitter<CoreState>& emitter) {
        log.d(this, "_coreNavigatePage");
        // The index and its title go out in one state, so no view sees the new tab under the old
        // title.
        change(emitter, [&](CoreState& s) {
            s.navigationIndex = event.navigationIndex;
            s.pageTitle = coreNavigationTitle(event.navigationIndex);
        });
    });
    // Closing takes two steps. A request only raises closeWindows, and cancelling lowers it again;
    // confirming sets confirmedCloseWindows and leaves closeWindows as it is. No handler here
    // lowers confirmedCloseWindows.
    on<CloseAppEvent>([this](const CloseAppEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_closeAppHandler");
        change(emitter, [](CoreState& s) { s.closeWindows = true; });
    });
    on<CancelCloseAppEvent>([this](const CancelCloseAppEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_cancelCloseAppHandler");
        change(emitter, [](CoreState& s) { s.closeWindows = false; });
    });
    on<ConfirmCloseAppEvent>([this](const ConfirmCloseAppEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_confirmCloseWindowAppHandler");
        change(emitter, [](CoreState& s) { s.confirmedCloseWindows = true; });
    });
    on<ApplyAppSettingsEvent>([this](const ApplyAppSettingsEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_applyAppSettingsHandler");
        // When the settings give no language to show, no state is emitted and the current one
        // stays.
        if (auto lang = window_.applySettings())
            change(emitter, [&](CoreState& s) { s.lang = *lang; });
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

// A repeated call returns at once. The base starts first, then the parts; the hooks, which are
// optional, run between the updates and the real-time side.
void CoreBloc::start()
{
    if (isStarted())
        return;
    AbstractEventsBloc::start();
    const User& user = state().user;
    // Error reports carry this user until close() clears it.
    errorReporter().setUser(ErrorReportingUser{std::to_string(user.id), user.username, {{"sip", user.tvySip}}});
    presence_.start(user);
    updates_.start();
    log.d(this, "_setPreventClose");
    deps_.desktop.setPreventClose(true);
    if (deps_.hooks)
        deps_.hooks->started(*this);
    realtime_.start();
    audio_.start();
    hotkeys_.start();
    // Queued last, so the first cloud sync is asked for only after the parts have started.
    add(CoreSyncSettingsWithCloudEvent{});
}

// The parts close before the base, while the controller's own queue still stands. The hooks hear
// of the closing when the presence, the updates and the real-time side are already closed, but the
// audio, the settings, the hotkeys and the window tracker are not.
Task<void> CoreBloc::close()
{
    if (isClosed())
        co_return;
    log.d(this, "close");
    presence_.close();
    updates_.close();
    realtime_.close();
    if (deps_.hooks)
        deps_.hooks->closing(*this);
    audio_.close();
    settings_.close();
    hotkeys_.close();
    window_.close();
    errorReporter().setUser(std::nullopt);
    // The timers, the window and navigation connections and the call-engine
    // subscription were handed to the base: it stops them all.
    co_await AbstractEventsBloc::close();
}

// The user is read again after the wait, so the caller must keep it alive until the task ends. The
// engine is checked only then, because it may have closed while the user was being stored.
Task<void> CoreBloc::storeUser(const User& user)
{
    co_await deps_.users.setUser(user);
    if (!deps_.voip.isClosed())
        deps_.voip.updateUser(user);
}

// --- the shell's, the call engine's and the event channel's news

void CoreBloc::onWindowResized()
{
    log.d(this, "onWindowResized");
    // Checked before resized(), so the tracker hears of no resize after the close.
    if (isClosed())
        return;
    if (const auto size = window_.resized())
        add(CoreScreenSizeChangedEvent{*size});
}

void CoreBloc::onWindowClose()
{
    log.d(this, "onWindowClose");
    add(CloseAppEvent{});
}

// The system's request takes the same path as the window's close: it too only raises closeWindows.
void CoreBloc::onTerminateApp()
{
    log.d(this, "onTerminateApp");
    add(CloseAppEvent{});
}

void CoreBloc::onRoutesChanged(const QStringList& routes)
{
    // An unnamed page leaves the current page name as it was.
    const auto page = WindowTracker::pageOf(routes);
    if (!page)
        return;
    add(CoreChangeCurrentPageEvent{*page});
    // A call view raises both events, any other page only the first. Going from a call view to
    // another page therefore changes currentPageName, while callViewRoute still names the call
    // view.
    if (WindowTracker::isCallView(*page))
        add(CoreSetCurrentCallViewRouteEvent{*page});
}

// Each part gets just what it needs of the engine's state. A registration status other than
// registered reaches the presence as false, and the updates see the number of calls, 0 when there
// are none.
void CoreBloc::onCallEngineState(const VoIPState& voip)
{
    presence_.callEngineState(voip.lastEndedConversationCallId,
                              voip.kamailioRegistrationStatus == KamailioRegistrationStatus::registered);
    updates_.callsChanged(voip.calls.size());
}

// This and the notices after it, down to the auto-answer rule, call their part at once instead of
// queueing an event here.
void CoreBloc::onStatusChanged(const Text& sipName, const Text& status, ChangeStatusInitiator initiator,
                               std::optional<std::int64_t> customStatusId)
{
    log.d(this, "onStatusChanged sipname:" + sipName + " status:" + status + " customStatusId:" +
                    (customStatusId ? std::to_string(*customStatusId) : std::string("none")));
    presence_.statusChanged(sipName, status, initiator, customStatusId);
}

void CoreBloc::onAutoDndNotification()
{
    log.d(this, "onAutoDndNotification");
    presence_.autoDnd();
}

void CoreBloc::onAppSettingsUpdated()
{
    log.d(this, "onAppSettingsUpdated");
    settings_.settingsChanged();
}

// The message is handed on as it came; reading it is left to the settings part, as with the
// auto-answer rule below.
void CoreBloc::onWrapUpTimeSettingsUpdated(const Json& message) { settings_.wrapUpRule(message); }

void CoreBloc::onAutoAnswerSettingsUpdated(const Json& message) { settings_.autoAnswerRule(message); }

// --- the real-time side and the program's and the system's news

void CoreBloc::addListeners()
{
    AbstractEventsBloc::addListeners();
    // The guard is asked first, so once it is closed the check answers without touching this
    // object. The listener is dereferenced here and must exist by the time the base's
    // addListeners() returns.
    realtime_.hear(*eventsListener(), [this, g = guard()] { return g.isOpen() && !isClosed(); });
}

std::function<void()> CoreBloc::listenCoreEvents(std::function<void(const CoreStreamEvent&)> listener)
{
    return realtime_.listen(std::move(listener));
}

void CoreBloc::onInternetOnline()
{
    AbstractEventsBloc::onInternetOnline();
    realtime_.online();
}

void CoreBloc::onInternetOffline()
{
    AbstractEventsBloc::onInternetOffline();
    realtime_.offline();
}

void CoreBloc::onInactiveLifecycle()
{
    AbstractEventsBloc::onInactiveLifecycle();
    realtime_.inactive();
}

void CoreBloc::onResumedLifecycle()
{
    AbstractEventsBloc::onResumedLifecycle();
    if (!isClosed())
        realtime_.resumed();
}

void CoreBloc::onWokeUp()
{
    log.d(this, "wokeUp");
    if (!isClosed())
        realtime_.wokeUp();
}

// --- QML face

void CoreBloc::presentToViews(const CorePresentationEvent& event)
{
    // There is no default case: a new CorePrompt without a case of its own would reach no view.
    switch (event.prompt) {
    case CorePrompt::statusChanged:
        // The name goes out before the kind, so a view that needs both has to wait for the second
        // signal. kindOf() casts the id of a status that is not custom: id 1 gives Dnd1h, id 3
        // gives Dnd.
        Q_EMIT presented(Prompt::StatusChanged, QString::fromStdString(event.appStatus.name));
        Q_EMIT statusPresented(kindOf(event.appStatus));
        break;
    case CorePrompt::customStatusError: Q_EMIT presented(Prompt::CustomStatusError, {}); break;
    case CorePrompt::statusReportFailed: Q_EMIT presented(Prompt::StatusReportFailed, event.text); break;
    case CorePrompt::hotkeyAction: Q_EMIT presented(Prompt::HotkeyAction, event.text); break;
    case CorePrompt::selectAudioDeviceError: Q_EMIT presented(Prompt::SelectAudioDeviceError, {}); break;
    // The only prompt that reads the success flag: one prompt inside, two different ones for the
    // views.
    case CorePrompt::saveSettingsToCloud:
        Q_EMIT presented(event.success ? Prompt::SettingsSaved : Prompt::SettingsSaveFailed, {});
        break;
    }
}

} // namespace tvy

#include "moc_core_bloc.cpp"
