#include "bloc/core/core_bloc.h"

#include "bloc/core/core_state_views.h"

#include "bloc/voip/voip_state.h"
#include "base/error_reporter.h"

namespace tvy {

CoreBloc::CoreBloc(CoreBlocDeps deps, EventsListenerRegistrar& events, QObject* parent)
    : AbstractEventsBloc(events, CoreState::initial(deps.users.getUser(), deps.settings.getSettings()), parent),
      deps_(deps),
      presence_({.users = deps.users,
                 .settings = deps.settings,
                 .desktop = deps.desktop,
                 .store = [this](const User& user) { return storeUser(user); },
                 .control = control<PresenceHandlers::Event>()}),
      window_({.settings = deps.settings, .desktop = deps.desktop, .control = control<WindowHandlers::Event>()}),
      settings_({.users = deps.users,
                 .settings = deps.settings,
                 .desktop = deps.desktop,
                 .store = [this](const User& user) { return storeUser(user); },
                 .control = control<SettingsHandlers::Event>()}),
      updates_({.updates = deps.updates,
                .engine = deps.voip,
                .desktop = &deps.desktop,
                .control = control<UpdateHandlers::Event>()}),
      audio_({.audio = deps.audio,
              .settings = deps.settings,
              .desktop = deps.desktop,
              .control = control<AudioHandlers::Event>()}),
      realtime_({.realtime = deps.realtime,
                 .users = deps.users,
                 .settings = deps.settings,
                 .desktop = deps.desktop,
                 .engine = deps.voip,
                 .openChat = [this] { return currentChatDialogId; },
                 .control = control<RealtimeHandlers::Event>()}),
      hotkeys_({
          .hotkeys = deps.hotkeys,
          .acted =
              [this](const QString& text) {
                  present(CorePresentationEvent{CorePrompt::hotkeyAction, {}, false, text});
              },
      })
{
    handTo<UserSetAppStatusCoreEvent, CoreGetStatusesEvent, CoreFilterCustomStatusesEvent, CoreCustomStatusErrorEvent,
           CoreRetryStatusReportEvent, CoreApplyWrapUpTimeSettingsEvent, KamailioRegisteredCoreEvent,
           GetActualSipStatusEvent, SetTVYCallStatisticRedisEvent>(presence_);
    handTo<NavigatePageCoreEvent, CloseAppEvent, CancelCloseAppEvent, ConfirmCloseAppEvent, ApplyAppSettingsEvent,
           CoreChangeCurrentPageEvent, CoreSetCurrentCallViewRouteEvent, CoreScreenSizeChangedEvent>(window_);
    handTo<CoreSaveSettingsToCloudEvent, CoreWrapUpTimeSettingsUpdatedEvent, CoreAutoAnswerSettingsUpdatedEvent,
           CoreManagedAutoAnswerEnabledNotificationEvent>(settings_);
    // A cloud copy is taken or written back one at a time.
    handTo<CoreSyncSettingsWithCloudEvent, CoreRefreshSettingsFromCloudEvent>(settings_, sequential());
    handTo<CheckVersionEvent, NewerVersionIsAvailableEvent, CoreStartUpdateDownloadEvent, CoreCancelUpdateDownloadEvent,
           CoreRunInstallerAndExitEvent, CoreDeleteDownloadedUpdateFileEvent>(updates_);
    handTo<CoreInitAudioDeviceEvent, CoreChangeAudioDeviceEvent, CoreUpdateAudioInputEvent, CoreUpdateAudioOutputEvent,
           CoreSelectAudioDeviceErrorEvent>(audio_);
    handTo<DialogsWSSCoreEvent, MessengerReadyCoreEvent, InternetAvailableEvent, InternetNotAvailableEvent,
           CoreCommitInternetOfflineEvent, CoreCheckInternetConnectionEvent, CheckAppPermissionsCoreEvent>(realtime_);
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
    presence_.start(user);
    updates_.start();
    log.d(this, "_setPreventClose");
    deps_.desktop.setPreventClose(true);
    if (deps_.hooks)
        deps_.hooks->started(*this);
    realtime_.start();
    audio_.start();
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
    realtime_.close();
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
    if (!isClosed())
        window_.resized();
}

void CoreBloc::onWindowClose()
{
    log.d(this, "onWindowClose");
    window_.closeAsked();
}

void CoreBloc::onTerminateApp()
{
    log.d(this, "onTerminateApp");
    window_.closeAsked();
}

void CoreBloc::onRoutesChanged(const QStringList& routes) { window_.routesChanged(routes); }

void CoreBloc::onCallEngineState(const VoIPState& voip)
{
    presence_.callEngineState(voip.lastEndedConversationCallId,
                              voip.kamailioRegistrationStatus == KamailioRegistrationStatus::registered);
    updates_.callsChanged(voip.calls.size());
}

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

void CoreBloc::onWrapUpTimeSettingsUpdated(const Json& message) { settings_.wrapUpRule(message); }

void CoreBloc::onAutoAnswerSettingsUpdated(const Json& message) { settings_.autoAnswerRule(message); }

// --- the real-time side and the program's and the system's news

void CoreBloc::addListeners()
{
    AbstractEventsBloc::addListeners();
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
