#include "main/core_scope.h"

#include "app/internet/app_internet_connection_checker.h"
#include "app/shell/app_deep_linking.h"
#include "app/shell/app_window_manager.h"
#include "app/shell/desktop_sleep_helper.h"
#include "app/shell/notifications/desktop_notifications_manager.h"
#include "app/shell/notifications/notification_backend.h"
#include "base/app_logs.h"
#include "bloc/voip/voip_bloc.h"
#include "main/contact_book_scope.h"
#include "main/voip/desktop_call_notifier.h"
#include "main/voip/sign_in_voip_account.h"
#include "main/voip/sip_ua_gateway.h"
#include "main/voip/voip_app_sources.h"
#include "main/voip/voip_audio_monitor.h"
#include "main/voip/voip_hook_adapters.h"
#include "platform/webrtc/engine.h"
#include "repositories/auth/authentication_repository.h"
#include "repositories/contact_book/contact_book_repository.h"
#include "repositories/crm/vistrel_info_repository.h"
#include "repositories/repository_scope.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/sip/sip_ua_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"
#include "services/audio/general_player.h"

namespace tvy {

// Declared in the order they are made: each part uses only those above it,
// so the members go in the reverse order, the engine first.
struct CoreScope::Parts {
    explicit Parts(RepositoryScope& r)
        : vistrelInfo(r.get<VistrelInfoRepository>()), sipUa(r.get<SIPUARepository>()), telephony(r.get<TelephonyDataStoreRepository>()), gateway(sipUa), account(r.get<UserRepository>(), r.get<AuthenticationRepository>()),
          settings(r.get<SettingsRepository>()),
          notifications(makeFreedesktopNotificationBackend(), [] { appWindowManager().show(); }),
          notifier(notifications), notificationUpdater(notifications), listenInLinks(appDeepLinking()),
          sipCalls(sipUa), callerLookup(vistrelInfo), turnBackend(r.get<UserRepository>(), r.get<AuthenticationRepository>()),
          remoteSettings(r.get<AuthenticationRepository>(),
                         [this] { return getTurnCredentialsDispatcher(turnBackend).refreshNowIfNeeded(true); })
    {
        // Audio devices, sounds and the DTLS certificate are ready before the
        // first call.
        webrtc::Engine::instance().start();
        contactBook = std::make_unique<ContactBookScope>(r.get<UserRepository>(), r.get<ContactBookRepository>());
        // The power dialer joins as it is built.
        voip = std::make_unique<VoIPBloc>(VoIPBlocDeps{.sip = gateway,
                                                       .account = account,
                                                       .settings = settings,
                                                       .telephony = telephony,
                                                       .notifier = notifier,
                                                       .host = &host,
                                                       .audioMonitor = &audioMonitor,
                                                       .callerLookup = &callerLookup,
                                                       .notificationUpdater = &notificationUpdater,
                                                       .contactBook = contactBook.get(),
                                                       .remoteSettings = &remoteSettings,
                                                       .listenInLinks = &listenInLinks,
                                                       .sipCalls = &sipCalls});
        voip->start();
        contactBook->attach(*voip);
        // After a sleep the network and the registrar's view of the agent
        // are stale: check the connection and register again.
        sleep = std::make_unique<DesktopSleepHelper>([this] { onWokeUp(); });
        // The TURN credentials stay fresh while the main window is open.
        const auto s = r.get<SettingsRepository>().getSettings();
        const auto user = r.get<UserRepository>().getUser();
        if (s.voIPSettings.useTurn && user && user->turnTtl) {
            auto& dispatcher = getTurnCredentialsDispatcher(turnBackend);
            dispatcher.start();
            // Stopped at close: a refresh under way must not store into a
            // scope that is gone.
            withStopToken(turnStop.get_token(), [&] { turnRefresh = dispatcher.refreshNowIfNeeded(); });
        }
    }

    void onWokeUp()
    {
        log.d("CoreScope", "wokeUp");
        appInternetChecker->beginWakeGrace();
        detach([]() -> Task<void> { co_await appInternetChecker->refreshReachability(); }());
        if (voip && !voip->isClosed())
            voip->add(ReconnectVoIPEvent{});
    }

    VistrelInfoRepository& vistrelInfo;
    SIPUARepository& sipUa;
    TelephonyDataStoreRepository& telephony;
    SipUaGateway gateway;
    SignInVoIPAccount account;
    RepositoryVoIPSettings settings;
    DesktopNotificationsManager notifications;
    DesktopCallNotifier notifier;
    DesktopCallNotificationUpdater notificationUpdater;
    DeepLinkListenInLinks listenInLinks;
    SipUaCalls sipCalls;
    VistrelInfoCallerLookup callerLookup;
    WindowVoIPHost host;
    RepositoryTurnBackend turnBackend;
    AuthenticationRemoteSettings remoteSettings;
    WebRTCVoIPAudioMonitor audioMonitor;
    std::stop_source turnStop;
    Task<void> turnRefresh;
    std::unique_ptr<ContactBookScope> contactBook;
    std::unique_ptr<VoIPBloc> voip;
    std::unique_ptr<DesktopSleepHelper> sleep;
    bool closed = false;
};

CoreScope::CoreScope(RepositoryScope& repositories, QObject* parent)
    : QObject(parent), parts_(std::make_unique<Parts>(repositories))
{
    log.d(this, "core scope made");
}

CoreScope::~CoreScope()
{
    // A scope dropped without close(): the engine still lets go of the agent.
    if (parts_ && !parts_->closed) {
        parts_->gateway.dispose(parts_->voip.get());
        parts_->turnStop.request_stop();
        getTurnCredentialsDispatcher(parts_->turnBackend).dispose();
    }
}

VoIPBloc& CoreScope::voip() { return *parts_->voip; }

QObject* CoreScope::voipObject() { return parts_->voip.get(); }

VoIPCallerLookup& CoreScope::callerLookup() { return parts_->callerLookup; }

ContactBookScope& CoreScope::contactBook() { return *parts_->contactBook; }

Task<void> CoreScope::close()
{
    if (parts_->closed)
        co_return;
    parts_->closed = true;
    log.d(this, "core scope closed");
    parts_->sleep.reset();
    co_await parts_->voip->close();
    co_await parts_->contactBook->close();
    // What the main window learned about callers belongs to this sign-in.
    parts_->vistrelInfo.clearCallerDataCache();
    // The refresher belongs to the signed-in agent: the next one starts anew.
    parts_->turnStop.request_stop();
    getTurnCredentialsDispatcher(parts_->turnBackend).dispose();
}

} // namespace tvy
