#include "main/core_scope.h"

#include <QDesktopServices>
#include <QUrl>
#include <QPointer>

#include "app/internet/app_internet_connection_checker.h"
#include "app/internet_connection_listeners.h"
#include "app/network_quality/app_network_quality_monitor.h"
#include "services/network_quality/network_quality_probe_client.h"
#include "app/shell/app_deep_linking.h"
#include "app/shell/app_version.h"
#include "app/shell/app_window_manager.h"
#include "app/shell/platform_stubs.h"
#include "base/app_debug.h"
#include "app/shell/desktop_sleep_helper.h"
#include "app/shell/notifications/desktop_notifications_manager.h"
#include "app/shell/notifications/notification_backend.h"
#include "base/app_logs.h"
#include "bloc/core/close_after_calls.h"
#include "bloc/core/call_bars.h"
#include "bloc/ai_voice_agent_call_info/ai_voice_agent_call_info_bloc.h"
#include "bloc/call_history/call_history_screens.h"
#include "bloc/core/core_bloc.h"
#include "bloc/core/voip_state_view.h"
#include "bloc/dialer/dialer_bloc.h"
#include "bloc/power_dialer/power_dialer_bloc.h"
#include "bloc/settings/settings_screens.h"
#include "bloc/voip/mobile_call_screen.h"
#include "bloc/voip/voip_bloc.h"
#include "main/core/auto_answer_store.h"
#include "main/core/core_audio_adapters.h"
#include "main/core/core_dial_links_adapter.h"
#include "main/core/core_hotkey_adapters.h"
#include "main/core/core_ports_adapters.h"
#include "main/core/core_realtime_adapters.h"
#include "repositories/messenger/messenger_api_repository.h"
#include "repositories/taskbar/notification_taskbar_repository.h"
#include "main/core/core_update_adapters.h"
#include "main/call_screen_scope.h"
#include "main/core/messenger_adapters.h"
#include "bloc/messenger/messenger_bloc.h"
#include "bloc/messenger/messenger_repository_source.h"
#include "bloc/messenger_dialog/chat_list_service.h"
#include "bloc/messenger_dialog/messenger_dialog_chat_bloc.h"
#include "bloc/messenger_dialog/messenger_dialog_screens.h"
#include "bloc/sms_messenger_dialog_chat/sms_chat_screens.h"
#include "repositories/crm/mini_crm_repository.h"
#include "main/contact_book_scope.h"
#include "main/contact_pages_scope.h"
#include "main/visitors_scope.h"
#include "bloc/vistrel_info_tvy/vistrel_info_tvy_bloc_factory.h"
#include "bloc/clients_on_site/clients_on_site_screens.h"
#include "repositories/clients_on_site/clients_on_site_repository.h"
#include "bloc/contact_page/contact_pages.h"
#include "ui/navigation/main_navigation.h"
#include "bloc/call/audio_stats_overlay.h"
#include "bloc/call_card/call_card_bloc.h"
#include "bloc/call/call_screen.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/contact_book/contact_book_calls.h"
#include "main/voip/desktop_call_notifier.h"
#include "main/voip/dialer_adapters.h"
#include "main/voip/sign_in_voip_account.h"
#include "main/voip/sip_ua_gateway.h"
#include "main/voip/voip_app_sources.h"
#include "main/voip/voip_audio_monitor.h"
#include "main/voip/voip_hook_adapters.h"
#include "base/app_config.h"
#include "base/env/app_stage.h"
#include "data_providers/media_data_providers/media_transfer_manager.h"
#include "repositories/audio/audio_device_repository.h"
#include "repositories/auth/authentication_repository.h"
#include "repositories/call_statistic/call_statistic_repository.h"
#include "repositories/call_history/ai_voice_agent_repository.h"
#include "repositories/call_card/call_card_repository.h"
#include "repositories/crm/mini_crm_repository.h"
#include "repositories/call_history/call_history_repository.h"
#include "repositories/contact_book/contact_book_repository.h"
#include "repositories/registry/registry_repository.h"
#include "repositories/crm/vistrel_info_repository.h"
#include "repositories/events/events_repository.h"
#include "repositories/media/media_repository.h"
#include "repositories/power_dialer/power_dialer_repository.h"
#include "repositories/repository_scope.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/turn/turn_credentials_dispatcher.h"
#include "repositories/sip/sip_ua_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"
#include "repositories/version/version_repository.h"
#include "services/audio/general_player.h"
#include "services/hotkeys/hotkey_service.h"
#include "ui/navigation/route_history.h"

namespace tvy {

// Declared in the order they are made: each part uses only those above it,
// so the members go in the reverse order, the engine first.
struct CoreScope::Parts {
    explicit Parts(RepositoryScope& r)
        : vistrelInfo(r.get<VistrelInfoRepository>()), sipUa(r.get<SIPUARepository>()), telephony(r.get<TelephonyDataStoreRepository>()), gateway(sipUa), account(r.get<UserRepository>(), r.get<AuthenticationRepository>()),
          settings(r.get<SettingsRepository>()),
          notifications(makeFreedesktopNotificationBackend(), [] { appWindowManager().show(); }),
          notifier(notifications), notificationUpdater(notifications), listenInLinks(appDeepLinking()),
          sipCalls(sipUa), callerLookup(vistrelInfo), host(&r.get<CallHistoryRepository>()), users(r.get<UserRepository>()), authentication(r.get<AuthenticationRepository>()),
          remoteSettings(r.get<AuthenticationRepository>(),
                         [this] { return turnCredentials().refreshNowIfNeeded(true); })
    {
        // The pads' number and the power dialer come before the engine,
        // which reads the dialer; they reach the engine once it is made.
        dialer = makeBloc<DialerBloc>(engineCalls, smsChats);
        powerDialer = makeBloc<PowerDialerBloc>(r.get<PowerDialerRepository>(), r.get<UserRepository>(),
                                                        telephony, r.get<SettingsRepository>(),
                                                        r.get<EventsRepository>(), engineCalls);
        powerDialerPorts = std::make_unique<PowerDialerEnginePorts>(*powerDialer);
        contactBook = std::make_unique<ContactBookScope>(r.get<UserRepository>(), r.get<ContactBookRepository>());
        voip = std::make_unique<VoIPBloc>(VoIPBlocDeps{.sip = gateway,
                                                       .account = account,
                                                       .settings = settings,
                                                       .telephony = telephony,
                                                       .notifier = notifier,
                                                       .powerDialer = powerDialerPorts.get(),
                                                       .host = &host,
                                                       .audioMonitor = &audioMonitor,
                                                       .callerLookup = &callerLookup,
                                                       .notificationUpdater = &notificationUpdater,
                                                       .contactBook = contactBook.get(),
                                                       .remoteSettings = &remoteSettings,
                                                       .listenInLinks = &listenInLinks,
                                                       .sipCalls = &sipCalls,
                                                       .powerDialerControl = powerDialerPorts.get()});
        engineCalls.attach(voip.get());
        voip->start();
        // The views read the engine's state through its QML view.
        VoIPBloc* engine = voip.get();
        QObject::connect(engine, &BlocBase::stateChanged, &voipView, [this, engine] { voipView.update(engine->state()); });
        voipView.update(engine->state());
        makeCore(r);
        // The settings pages' controllers: a new STUN server reaches the
        // engine through its reconnect.
        settingsScreens = std::make_unique<SettingsScreens>(VoIPSettingsBloc::Deps{
            .settings = r.get<SettingsRepository>(),
            .users = r.get<UserRepository>(),
            .authentication = r.get<AuthenticationRepository>(),
            .mobileCallScreen = appMobileCallScreen(),
            .reconnectVoIP = [this] {
                if (voip && !voip->isClosed())
                    voip->add(ReconnectVoIPEvent{});
            }}, settingsSections(r));
        wireSoundsSection();
        settingsScreens->setDebugLevel(appDebug().debugLevelCode());
        QObject::connect(&appDebug(), &AppDebug::debugLevelChanged, settingsScreens.get(),
                         [s = settingsScreens.get()] { s->setDebugLevel(appDebug().debugLevelCode()); });
        contactBook->attach(*voip);
        // The drawer's auto-answer switch, which follows every stored change.
        autoAnswer = std::make_unique<AutoAnswerSwitch>(
            std::make_shared<RepositoryAutoAnswerStore>(r.get<SettingsRepository>()));
        QObject::connect(&r.get<SettingsRepository>(), &SettingsRepository::settingsChangesChanged, autoAnswer.get(),
                         &AutoAnswerSwitch::storedChanged);
        // The call bars act on the engine; the agent's wish for the call
        // screen on incoming calls is read at each decision.
        callBars = std::make_unique<CoreCallControls>(
            *voip,
            [&settingsStore = r.get<SettingsRepository>()] {
                return settingsStore.getSettings().applicationSettings.expandCallView;
            },
            [&telephony = r.get<TelephonyDataStoreRepository>()](const QString& number) {
                return telephony.getTelephonyData(number).name;
            });
        contactPages = std::make_unique<ContactPagesScope>(r, *contactBook, *voip);
        navigation = std::make_unique<ui::MainNavigation>(contactPages->pages().engineOpener());
        callScreen = std::make_unique<CallScreenScope>(*voip, voipView, smsChats, r.get<SettingsRepository>());
        makeCallHistory(r);
        makeCallCards(r);
        makeAiCallInfo(r);
        makeVisitors(r);
        // After a sleep the network and the registrar's view of the agent
        // are stale: check the connection and register again. The system's
        // request to end the program goes through the close flow.
        sleep = std::make_unique<DesktopSleepHelper>([this] { onWokeUp(); }, [this] {
            if (core)
                core->onTerminateApp();
        });
    }

    static Task<DebugDevices> debugDevicesOf(AudioDeviceRepository& audio)
    {
        DebugDevices d;
        d.defaultInput = co_await audio.getDefaultInputDevice();
        d.defaultOutput = co_await audio.getDefaultOutputDevice();
        d.inputs = co_await audio.getInputDevices();
        d.outputs = co_await audio.getOutputDevices();
        co_return d;
    }

    // What the settings sections use beyond the settings document: the
    // window, the media cache, the log file and the build's addresses.
    static SettingsScreens::Sections settingsSections(RepositoryScope& r)
    {
        auto* repositories = &r;
        const bool staged = appConfig().hasStage();
        return {
            .window = {.setAlwaysOnTop = [](bool flag) { appWindowManager().setAlwaysOnTop(flag); },
                       .setThemeMode =
                           [](ThemeMode mode) {
                               appWindowManager().setThemeMode(static_cast<AppWindowManager::ThemeMode>(mode));
                           }},
            .mediaCache = {.size = [repositories] { return repositories->get<MediaRepository>().getMediaCacheSize(); },
                           .clear = [repositories] { return repositories->get<MediaRepository>().removeCachedMedia(); }},
            .systemIsDark = [] { return AppWindowManager::systemIsDark(); },
            .logs = {.folder = [] { return AppLogs::instance().logFolderPath(); },
                     .openFolder = [](const QString& folder) {
                         return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
                     },
                     .erase = [] { return AppLogs::instance().deleteLogs(); }},
            .networkSources = [] {
                std::shared_ptr<NetworkQualityProbeClient> probe = NetworkQualityProbeClient::forPlatform();
                return NetworkQualityBloc::Sources{
                    .recentCalls = [] { return AppNetworkQualityMonitor::instance().recentCalls(); },
                    .linkUp = [] { return AppNetworkQualityMonitor::instance().isReachable(); },
                    .links = [] { return appInternetChecker->currentConnectivityResults(); },
                    .probe = [probe] { return probe->runProbe(); },
                    .pingUrl = appInternetChecker->config().fallbackUrl};
            },
            .attachNetwork =
                [](NetworkQualityBloc& bloc) {
                    auto* b = &bloc;
                    bloc.track(QObject::connect(&AppNetworkQualityMonitor::instance(),
                                                &AppNetworkQualityMonitor::qualityChanged, b,
                                                [b] { b->qualityChanged(); }));
                    bloc.track(QObject::connect(&*appInternetChecker, &AppInternetConnectionChecker::connectivityChanged,
                                                b, [b](const ConnectivityResults& r) { b->linksChanged(r); }));
                    auto record = std::make_shared<InternetConnectionListener>();
                    record->onOnline = [b] { b->internetOnline(); };
                    record->onOffline = [b] { b->internetOffline(); };
                    record->onIPAddressChanged = [b] { b->internetOnline(); };
                    internetConnectionListeners().addListener(record);
                    bloc.onClose([record] { internetConnectionListeners().removeListener(record); });
                },
            .makePlayer = [](int volume) { return std::make_unique<GeneralPlayer>(volume); },
            .ringtonesDir = defaultRingtonesDir(),
            .appInfo = [] { return appVersion().asJson(); },
            .debugFlags = [] { return appDebug().toJson(); },
            .debugDevices = [repositories] { return debugDevicesOf(repositories->get<AudioDeviceRepository>()); },
            .permissions = &appPermissionsManager(),
            .versionText = QString::fromStdString(appVersion().fullName()),
            .supportUrl = staged ? QString::fromStdString(appConfig().stage().support()) : QString(),
            .termsOfUseUrl = staged ? QString::fromStdString(appConfig().stage().termsOfUse()) : QString(),
        };
    }

    // The sounds page shows the main window's devices and asks it to choose.
    void wireSoundsSection()
    {
        // Each page's controller hears the main window's states while it lives.
        auto counter = std::make_shared<int>(0);
        settingsScreens->setSoundDevices(
            [this] {
                SoundDevices d;
                if (core) {
                    const AudioState& s = core->audio().state();
                    d = {s.listAudioInputDevices, s.listAudioOutputDevices, s.selectedAudioInput,
                         s.selectedAudioOutput};
                }
                return d;
            },
            [this](const AudioDevice& device) {
                if (core && !core->isClosed())
                    core->add(CoreUpdateAudioInputEvent{device});
            },
            [this](const AudioDevice& device) {
                if (core && !core->isClosed())
                    core->add(CoreUpdateAudioOutputEvent{device});
            },
            [this, counter](NotificationsAndSoundsSettingsBloc& bloc) {
                auto* b = &bloc;
                if (core)
                    bloc.track(QObject::connect(&core->audio(), &CorePart::changed, b,
                                                [b, counter] { b->coreChanged(++*counter); }));
                b->coreChanged(++*counter);
            });
    }

    // The main-window controller, after the engine it drives. The window,
    // the navigator and the engine's state reach it through connections
    // that its close() cuts.
    void makeCore(RepositoryScope& r)
    {
        coreUsers = std::make_unique<RepositoryCoreUsers>(r.get<UserRepository>(), r.get<CallStatisticRepository>());
        coreEngine = std::make_unique<VoIPBlocCoreEngine>(*voip);
        coreSettings = std::make_unique<RepositoryCoreSettings>(r.get<SettingsRepository>(),
                                                                r.get<AuthenticationRepository>());
        coreDesktop = std::make_unique<ShellCoreDesktop>(notifications);
        auto& events = r.get<EventsRepository>();
        coreHooks = std::make_unique<Hooks>(r, events);
        makeUpdatesAndAudio(r);
        // The real-time side: counters, notices, connectivity, the event
        // channel and what a reconnect refreshes. The dialer's loads come
        // from it, each time the event channel has connected.
        coreRealtime = std::make_unique<ProgramCoreRealtime>(ProgramCoreRealtime::Parts{
            r.get<MessengerAPIRepository>(), r.get<NotificationTaskbarRepository>(), vistrelInfo, events,
            r.get<ContactBookRepository>(), r.get<UserRepository>(), *voip, *powerDialer,
            [this]() -> Task<void> {
                // The TURN credentials stay fresh while the main window is
                // open; stopped at close: a refresh under way must not store
                // into a scope that is gone.
                auto& dispatcher = turnCredentials();
                dispatcher.start();
                Task<void> refresh;
                withStopToken(turnStop.get_token(), [&] { refresh = dispatcher.refreshNowIfNeeded(); });
                co_await std::move(refresh);
            }});
        coreRealtime->setHistory({.callHistory = &r.get<CallHistoryRepository>(),
                                  .aiVoiceAgent = &r.get<AiVoiceAgentRepository>(),
                                  .registry = &r.get<RegistryRepository>(),
                                  .callCards = &r.get<CallCardRepository>()});
        coreRealtime->setClientsOnSite(&r.get<ClientsOnSiteRepository>());
        coreRealtimePorts = std::make_unique<CoreRealtimePorts>(coreRealtime->ports());
        // One hotkey service for each main window.
        hotkeyService = makeHotkeyService(r.get<SettingsRepository>());
        hotkeyCalls = std::make_unique<VoIPBlocHotkeyCalls>(*voip);
        hotkeyDeps = std::make_unique<CoreHotkeyDeps>(CoreHotkeyDeps{*hotkeyService, *hotkeyCalls});
        CoreBlocDeps deps{*coreUsers, *coreEngine, *coreSettings, *coreDesktop, coreHooks.get()};
        deps.realtime = coreRealtimePorts.get();
        deps.updates = coreUpdates.get();
        deps.audio = coreAudio.get();
        deps.hotkeys = hotkeyDeps.get();
        core = makeBloc<CoreBloc>(deps, events);
        CoreBloc* c = core.get();
        VoIPBloc* v = voip.get();
        c->track(QObject::connect(v, &BlocBase::stateChanged, c, [c, v] { c->onCallEngineState(v->state()); }));
        c->onCallEngineState(v->state());
        auto& window = appWindowManager();
        c->track(QObject::connect(&window, &AppWindowManager::closeRequested, c, [c] { c->onWindowClose(); }));
        c->track(QObject::connect(&window, &AppWindowManager::windowResized, c, [c] { c->onWindowResized(); }));
        auto& history = ui::routeHistory();
        c->track(QObject::connect(&history, &ui::RouteHistory::changed, c,
                                  [c, &history] { c->onRoutesChanged(history.routes()); }));
        // The agent confirmed closing: every call ends, and the window
        // closes once the call table is empty.
        c->track(QObject::connect(c, &BlocBase::stateChanged, c, [this] { followCloseConfirmation(); }));
        c->track(QObject::connect(v, &BlocBase::stateChanged, c, [this] { followCloseConfirmation(); }));
        c->add(ApplyAppSettingsEvent{});
        makeMessenger(r, events);
    }

    // The dialog list lives beside the main window's controller, whose
    // republished events it hears; it loads at once.
    void makeMessenger(RepositoryScope& r, EventsRepository& events)
    {
        messengerSource = std::make_unique<MessengerRepositorySource>(
            r.get<UserRepository>(), r.get<MessengerAPIRepository>(), r.get<MediaRepository>());
        messengerWindow = std::make_unique<CoreBlocMessengerWindow>(*core);
        messenger = makeBloc<MessengerBloc>(*messengerSource, events, *messengerWindow);
        makeMessengerDialogs(r, events);
        makeSmsChats(r, events);
    }

    // Each dialog chat the list opens gets its controller over the same
    // repositories; the page closes it.
    void makeMessengerDialogs(RepositoryScope& r, EventsRepository& events)
    {
        chatMedia = std::make_unique<MediaRepositoryChatSource>(r.get<MediaRepository>());
        chatSender = std::make_unique<MessengerRepositoryChatSender>(r.get<MessengerAPIRepository>());
        visitorInsight = std::make_unique<RepositoryVisitorInsight>(r.get<VistrelInfoRepository>());
        messengerDialogs = std::make_unique<MessengerDialogScreens>(MessengerDialogScreens::Deps{
            .users = r.get<UserRepository>(),
            .messenger = r.get<MessengerAPIRepository>(),
            .media = *chatMedia,
            .sender = *chatSender,
            .events = events,
            .visitorInsight = *visitorInsight,
            .crm = &r.get<VistrelInfoRepository>()});
    }

    // An outgoing call from a screen's call button (nothing once the engine
    // closed).
    static std::function<void(const QString&, const QString&)> outgoingDial(VoIPBloc* engine)
    {
        return [engine](const QString& number, const QString& clientId) {
            if (engine->isClosed())
                return;
            CallTheNumberVoipEvent event;
            event.number = number.toStdString();
            event.clientId = clientId.toStdString();
            event.callType = ExtendedCallTypes::outgoing;
            engine->add(event);
        };
    }

    // The SMS chats name their client from the mini-CRM and call through the
    // engine; the dial pad and the call screen open them too.
    struct MiniCrmSmsChatClients final : SmsChatClients {
        explicit MiniCrmSmsChatClients(MiniCrmRepository& miniCrm) : miniCrm(miniCrm) {}
        Task<std::optional<Client>> firstClient(std::string phone) override
        {
            ClientsData page = co_await miniCrm.getClientsList(std::move(phone));
            if (page.clients.empty())
                co_return std::nullopt;
            co_return page.clients.front();
        }
        MiniCrmRepository& miniCrm;
    };
    void makeSmsChats(RepositoryScope& r, EventsRepository& events)
    {
        smsClients = std::make_unique<MiniCrmSmsChatClients>(r.get<MiniCrmRepository>());
        VoIPBloc* engine = voip.get();
        SmsChatCalls calls{.callCount = [engine] { return static_cast<int>(engine->state().calls.size()); },
                           .dial =
                               [engine](const std::string& number) {
                                   if (engine->isClosed())
                                       return;
                                   CallTheNumberVoipEvent event;
                                   event.number = number;
                                   event.callType = ExtendedCallTypes::outgoing;
                                   engine->add(event);
                               }};
        smsChatScreens = std::make_unique<SmsChatScreens>(SmsChatScreens::Deps{
            r.get<UserRepository>(), r.get<MessengerAPIRepository>(), events, *smsClients, std::move(calls)});
        SmsChatScreens* screens = smsChatScreens.get();
        smsChats.setTarget([screens](const std::string& clientId, const std::string& phone) {
            screens->openSmsMessengerDialog(QString::fromStdString(clientId), QString::fromStdString(phone));
        });
    }

    // The history screen's controllers follow the call table (a call that
    // starts or ends reloads) and the contact book (its first load names
    // colleagues).
    void makeCallHistory(RepositoryScope& r)
    {
        VoIPBloc* engine = voip.get();
        ContactBookScope* book = contactBook.get();
        callHistory = std::make_unique<CallHistoryScreens>(
            CallHistoryBloc::Deps{.callHistory = r.get<CallHistoryRepository>(),
                                  .aiVoiceAgent = r.get<AiVoiceAgentRepository>(),
                                  .users = r.get<UserRepository>(),
                                  .telephony = telephony,
                                  .registry = r.get<RegistryRepository>(),
                                  .events = r.get<EventsRepository>()},
            CallHistoryScreens::Ports{
                .callCount = [engine] { return static_cast<int>(engine->state().calls.size()); },
                .dial = outgoingDial(engine),
                .attach =
                    [engine, book](CallHistoryBloc& bloc) {
                        bloc.onCallEngineCalls(static_cast<int>(engine->state().calls.size()));
                        bloc.track(QObject::connect(engine, &BlocBase::stateChanged, &bloc, [&bloc, engine] {
                            bloc.onCallEngineCalls(static_cast<int>(engine->state().calls.size()));
                        }));
                        QPointer<CallHistoryBloc> guarded(&bloc);
                        bloc.onClose(book->subscribeLoaded([guarded] {
                            if (guarded)
                                guarded->onContactBookLoaded();
                        }));
                    }});
        CallHistoryScreens* screens = callHistory.get();
        QObject::connect(engine, &BlocBase::stateChanged, screens, [screens] { screens->notifyCallsChanged(); });
    }

    // The card controllers of the call card page and of the call screen's
    // category block; the page calls back and finds the contact a form
    // linked to the caller's number through the same engine and store.
    void makeCallCards(RepositoryScope& r)
    {
        VoIPBloc* engine = voip.get();
        TelephonyDataStoreRepository* store = &telephony;
        UserRepository* users = &r.get<UserRepository>();
        callCards = std::make_unique<CallCardFactory>(
            r.get<CallCardRepository>(), &r.get<MiniCrmRepository>(),
            CallCardFactory::Ports{
                .callCount = [engine] { return static_cast<int>(engine->state().calls.size()); },
                .dial = outgoingDial(engine),
                .contactIdFor = [store](const QString& number) { return store->getTelephonyData(number).contactId; },
                .crmIntegrationExists =
                    [users] {
                        const auto user = users->getUser();
                        return user && user->crmIntegrationExists;
                    }});
    }

    // The AI voice agent call pages name the caller from the same
    // telephony data as the history rows.
    void makeAiCallInfo(RepositoryScope& r)
    {
        TelephonyDataStoreRepository* store = &telephony;
        aiCallInfo = std::make_unique<AiVoiceAgentCallInfoScreens>(
            r.get<AiVoiceAgentRepository>(),
            [store](const QString& number) { return store->getTelephonyData(number).name; });
    }

    // The visitor-insight page and the visitors on the site.
    void makeVisitors(RepositoryScope& r) { visitors = std::make_unique<VisitorsScope>(r, telephony, *voip); }

    // The update service over a transfer manager of its own, and the audio
    // devices with the settings that keep their choice.
    void makeUpdatesAndAudio(RepositoryScope& r)
    {
        const auto& stage = appConfig().stage();
        updateTransfers = std::make_unique<MediaTransferManager>();
        updateDownloader = std::make_unique<TransferUpdateDownloader>(*updateTransfers);
        updateService = std::make_unique<UpdateService>(
            *updateDownloader, updateLauncher,
            UpdateService::Options{QString::fromStdString(stage.downloadNewVersionUrl()), stage.updateSigningKey(), {}});
        coreUpdates = std::make_unique<ServiceCoreUpdates>(r.get<VersionRepository>(), *updateService);
        auto& settingsStore = r.get<SettingsRepository>();
        coreAudio = std::make_unique<RepositoryCoreAudioDevices>(
            r.get<AudioDeviceRepository>(), [&settingsStore](Settings s) -> Task<void> {
                co_await settingsStore.setSettings(s);
            });
    }

    void followCloseConfirmation()
    {
        if (!core || core->isClosed())
            return;
        closeAfterCalls.follow(core->state().confirmedCloseWindows, voip->state().calls.empty());
    }
    CloseAfterCalls closeAfterCalls{{
        .endAllCalls = [this] { voip->add(EndAllCallsVoIPEvent{}); },
        .closeWindow =
            [](const char* why) {
                log.d("CoreScope", std::string("closing the window: confirmed, ") + why);
                // The sleep-and-wake service has nothing to let go on Linux.
                log.d("CoreScope", "terminateWindow");
                appWindowManager().setPreventClose(false);
                appWindowManager().close();
            },
    }};

    // The main window's services that come with their own screens hook in
    // here: the real-time dialog counters and notices, connectivity, audio
    // devices, hotkeys and version checks.
    struct Hooks final : CoreServiceHooks {
        Hooks(RepositoryScope& repositories, EventsRepository& events) : repositories(repositories), events(events) {}
        void closing(CoreBloc&) override
        {
            // The media states of this sign-in go; running transfers go on.
            // Not made for a close alone.
            if (repositories.isCreated<MediaRepository>())
                repositories.get<MediaRepository>().dispose();
        }
        RepositoryScope& repositories;
        EventsRepository& events;
    };

    void onWokeUp()
    {
        if (core)
            core->onWokeUp();
    }

    VistrelInfoRepository& vistrelInfo;
    SIPUARepository& sipUa;
    TelephonyDataStoreRepository& telephony;
    SipUaGateway gateway;
    SignInVoIPAccount account;
    SettingsRepository& settings;
    DesktopNotificationsManager notifications;
    DesktopCallNotifier notifier;
    DesktopCallNotificationUpdater notificationUpdater;
    DeepLinkListenInLinks listenInLinks;
    SipUaCalls sipCalls;
    VistrelInfoCallerLookup callerLookup;
    WindowVoIPHost host;
    UserRepository& users;
    AuthenticationRepository& authentication;
    // The process-wide TURN refresher, over this sign-in's repositories.
    TurnCredentialsDispatcher& turnCredentials() { return getTurnCredentialsDispatcher(users, authentication); }
    AuthenticationRemoteSettings remoteSettings;
    WebRTCVoIPAudioMonitor audioMonitor;
    std::stop_source turnStop;
    VoIPStateView voipView;
    EngineDialerCalls engineCalls;
    PendingSmsChats smsChats;
    std::unique_ptr<DialerBloc> dialer;
    std::unique_ptr<PowerDialerBloc> powerDialer;
    std::unique_ptr<PowerDialerEnginePorts> powerDialerPorts;
    std::unique_ptr<ContactBookScope> contactBook;
    std::unique_ptr<ContactPagesScope> contactPages;
    std::unique_ptr<ui::MainNavigation> navigation;
    std::unique_ptr<VoIPBloc> voip;
    std::unique_ptr<RepositoryCoreUsers> coreUsers;
    std::unique_ptr<VoIPBlocCoreEngine> coreEngine;
    std::unique_ptr<RepositoryCoreSettings> coreSettings;
    std::unique_ptr<ShellCoreDesktop> coreDesktop;
    std::unique_ptr<Hooks> coreHooks;
    std::unique_ptr<ProgramCoreRealtime> coreRealtime;
    std::unique_ptr<CoreRealtimePorts> coreRealtimePorts;
    std::unique_ptr<MediaTransferManager> updateTransfers;
    std::unique_ptr<TransferUpdateDownloader> updateDownloader;
    ProcessUpdateLauncher updateLauncher;
    std::unique_ptr<UpdateService> updateService;
    std::unique_ptr<ServiceCoreUpdates> coreUpdates;
    std::unique_ptr<RepositoryCoreAudioDevices> coreAudio;
    std::unique_ptr<HotkeyService> hotkeyService;
    std::unique_ptr<VoIPBlocHotkeyCalls> hotkeyCalls;
    std::unique_ptr<CoreHotkeyDeps> hotkeyDeps;
    std::unique_ptr<CoreBloc> core;
    std::unique_ptr<MessengerRepositorySource> messengerSource;
    std::unique_ptr<CoreBlocMessengerWindow> messengerWindow;
    std::unique_ptr<MessengerBloc> messenger;
    // Declared after the messenger's ports: the chats' controllers, its
    // children, close before them.
    std::unique_ptr<MediaRepositoryChatSource> chatMedia;
    std::unique_ptr<MessengerRepositoryChatSender> chatSender;
    std::unique_ptr<RepositoryVisitorInsight> visitorInsight;
    std::unique_ptr<MessengerDialogScreens> messengerDialogs;
    std::unique_ptr<MiniCrmSmsChatClients> smsClients;
    std::unique_ptr<SmsChatScreens> smsChatScreens;
    std::unique_ptr<SettingsScreens> settingsScreens;
    std::unique_ptr<AutoAnswerSwitch> autoAnswer;
    std::unique_ptr<CoreCallControls> callBars;
    AppCoreDialLinks dialLinks{appDeepLinking()};
    std::unique_ptr<CallHistoryScreens> callHistory;
    std::unique_ptr<CallCardFactory> callCards;
    std::unique_ptr<AiVoiceAgentCallInfoScreens> aiCallInfo;
    std::unique_ptr<VisitorsScope> visitors;
    std::unique_ptr<DesktopSleepHelper> sleep;
    std::unique_ptr<CallScreenScope> callScreen;
    bool closed = false;
};

CoreScope::CoreScope(RepositoryScope& repositories, QObject* parent)
    : CorePageScope(parent), parts_(std::make_unique<Parts>(repositories))
{
    log.d(this, "core scope made");
}

CoreScope::~CoreScope()
{
    // A scope dropped without close(): the engine still lets go of the agent.
    if (parts_ && !parts_->closed) {
        parts_->engineCalls.attach(nullptr);
        parts_->gateway.dispose();
        parts_->turnStop.request_stop();
        parts_->turnCredentials().dispose();
    }
}

VoIPBloc& CoreScope::voip() { return *parts_->voip; }

QObject* CoreScope::voipObject() { return parts_->voip.get(); }

VoIPStateView* CoreScope::voipState() { return &parts_->voipView; }

CoreBloc& CoreScope::core() { return *parts_->core; }

CoreBloc* CoreScope::coreObject() { return parts_->core.get(); }
DialerBloc& CoreScope::dialer() { return *parts_->dialer; }

DialerBloc* CoreScope::dialerObject() { return parts_->dialer.get(); }

PowerDialerBloc& CoreScope::powerDialer() { return *parts_->powerDialer; }

PowerDialerBloc* CoreScope::powerDialerObject() { return parts_->powerDialer.get(); }

SettingsScreens* CoreScope::settingsObject() { return parts_->settingsScreens.get(); }

AutoAnswerSwitch* CoreScope::autoAnswerObject() { return parts_->autoAnswer.get(); }
CoreCallControls* CoreScope::callBarsObject() { return parts_->callBars.get(); }

CoreDialLinks* CoreScope::dialLinksObject() { return &parts_->dialLinks; }
ContactPages* CoreScope::contactPagesObject() { return &parts_->contactPages->pages(); }
ui::MainNavigation* CoreScope::navigationObject() { return parts_->navigation.get(); }
MessengerBloc* CoreScope::messengerObject() { return parts_->messenger.get(); }
CallHistoryScreens* CoreScope::callHistoryObject() { return parts_->callHistory.get(); }
VistrelInfoTVYBlocFactory* CoreScope::vistrelInfoObject() { return &parts_->visitors->vistrelInfo(); }
ClientsOnSiteScreens* CoreScope::clientsOnSiteObject() { return &parts_->visitors->clientsOnSite(); }
MessengerDialogScreens* CoreScope::messengerDialogsObject() { return parts_->messengerDialogs.get(); }
SmsChatScreens* CoreScope::smsChatsObject() { return parts_->smsChatScreens.get(); }

VoIPCallerLookup& CoreScope::callerLookup() { return parts_->callerLookup; }

ContactBookScope& CoreScope::contactBook() { return *parts_->contactBook; }

CallScreen* CoreScope::callScreenObject() { return &parts_->callScreen->screen(); }

AudioStatsOverlayModel* CoreScope::audioStatsObject() { return &parts_->callScreen->audioStats(); }

CallCardFactory* CoreScope::callCardsObject() { return parts_->callCards.get(); }

AiVoiceAgentCallInfoScreens* CoreScope::aiCallInfoObject() { return parts_->aiCallInfo.get(); }

ContactBookBloc* CoreScope::contactBookBlocObject() { return &parts_->contactBook->bloc(); }

ContactBookCalls* CoreScope::contactBookCallsObject() { return &parts_->contactBook->calls(); }

Task<void> CoreScope::close()
{
    if (parts_->closed)
        co_return;
    parts_->closed = true;
    log.d(this, "core scope closed");
    parts_->sleep.reset();
    // The settings pages' controllers reach the engine and the TURN refresher.
    co_await parts_->settingsScreens->close();
    parts_->contactPages->close();
    // The SMS chats save their drafts; the dial pad and the call screen no
    // longer reach them.
    parts_->smsChats.setTarget(nullptr);
    co_await parts_->smsChatScreens->close();
    // The dialog list before the main window it reports to.
    co_await parts_->messenger->close();
    // The main window first: it drives the engine.
    co_await parts_->core->close();
    // The dialer's countdown stops before the engine it would dial through.
    co_await parts_->powerDialer->close();
    co_await parts_->voip->close();
    parts_->engineCalls.attach(nullptr);
    co_await parts_->dialer->close();
    co_await parts_->contactBook->close();
    // What the main window learned about callers belongs to this sign-in.
    parts_->vistrelInfo.clearCallerDataCache();
    // The refresher belongs to the signed-in agent: the next one starts anew.
    parts_->turnStop.request_stop();
    parts_->turnCredentials().dispose();
}

} // namespace tvy

#include "moc_core_scope.cpp"
