/*
 * Builds the call engine from its parts and handles the events about the server link, the hooks
 * and the engine's own life. The constructor gives the parts lambdas that read the current state
 * and queue events, so a part's news comes back as an event and a handler here or in the calls
 * file emits the new state. Handlers are registered in the constructor, before start() connects
 * the SIP agent and subscribes the hooks again with true. close() stops the sources and timers
 * before the base closes; the destructor does a shorter cleanup for an engine that was not closed.
 */
#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/audio/general_player.h"

#include <stdexcept>

namespace tvy {

namespace {

// std::stoi reads leading digits and ignores what follows, so "45s" gives 45. An empty text, "abc"
// or a number too large for int throws and gives the fallback instead. Zero and negative numbers
// are passed on as they are.
int parseInt(const std::string& text, int fallback)
{
    try {
        return std::stoi(text);
    } catch (...) {
        return fallback;
    }
}

} // namespace

// Members are built in the order the class declares them, not the order written here. The base
// comes first, so it reads deps.account before deps is moved into deps_. Many lambdas name parts
// declared later (router_ names incoming_, transfers_ names hold_); that works because they
// capture this and look the part up when called, so they must not be called before the
// constructor's body.
VoIPBloc::VoIPBloc(VoIPBlocDeps deps)
    : AbstractInternetBloc(initialStateFor(deps.account)), deps_(std::move(deps)),
      connection_([this] { return deps_.sip.isRegistered(); }, [this] { return !isClosed(); },
                  adder<ConnectionWatch::Event>(), [this] { keep(deps_.account.logoutForSipConflict()); },
                  [this] {
                      // A lost link is worth a message when calls went with it; with an empty
                      // table nothing is presented.
                      if (!state().calls.empty())
                          present(VoIPPresentationEvent{VoIPError::callsLostWithLink});
                  }),
      sounds_(int(settings().notificationsAndSoundsSettings.ringtoneVolumeLevel), std::move(deps_.soundOutput)),
      ticker_([this] { return parseInt(settings().powerDialerSettings.dialingDuration, 30); },
              [this] { return CallTicker::dialerCallOf(state(), deps_.powerDialer); }, adder<CallTicker::Event>()),
      router_({.state = [this]() -> const VoIPState& { return state(); },
               .add = adder<CallSessionRouter::Event>(),
               .incoming = [this](const CallReport& r) { incoming_.onState(r); },
               .outgoing = [this](const CallReport& r) { outgoing_.onState(r); }}),
      incoming_({.engine = view(),
                 .add = adder<IncomingCallFlow::Event>(),
                 .sounds = sounds_,
                 .ticker = ticker_,
                 .clientData = [this](const auto& s, const auto& number) { hooks_.clientDataFromHeaders(s, number); },
                 .established = [this](const auto& session, const auto& id) { media_.startMonitoring(session, id); },
                 .later =
                     [this](std::function<void()> f) {
                         // Runs f on a later turn of the event loop, after the caller has
                         // returned. The engine may close in between, so the guard is asked again
                         // just before f runs, and Qt drops the queued call if the engine object
                         // is gone by then.
                         QMetaObject::invokeMethod(
                             this,
                             [f = std::move(f), g = guard()] {
                                 if (g.isOpen())
                                     f();
                             },
                             Qt::QueuedConnection);
                     }}),
      outgoing_({.engine = view(),
                 .add = adder<OutgoingCallFlow::Event>(),
                 .sounds = sounds_,
                 .ticker = ticker_,
                 .established = [this](const auto& session, const auto& id) { media_.startMonitoring(session, id); },
                 .present = [this](VoIPError error) { present(VoIPPresentationEvent{error}); }}),
      transfers_({.hasCall = [this](const std::string& id) { return state().calls.contains(id); },
                  .endCall =
                      [this](const std::string& id) {
                          log.d(this, "endAllCalls on the native call screen");
                          // The transfer does not end the call itself: it queues the same event
                          // that EndSpyCallEvent uses, so both reach controls_.end.
                          add(EndCallControlVoIPEvent{{{}, id}, false});
                      },
                  .failed = [this] { present(VoIPPresentationEvent{VoIPError::transferFailed}); },
                  .state = [this]() -> const VoIPState& { return state(); },
                  .isSettling = [this](const std::string& id) { return hold_.isSettling(id); }}),
      media_({.engine = view(),
              .open = [g = guard()] { return g.isOpen(); },
              .add = adder<CallMedia::Event>(),
              .hold = hold_}),
      capture_(media_.capturePorts()),
      hold_([this] {
          // Takes the ports media_ offers and fills in three more, so media_ has to be declared
          // before hold_ in the class. A repeated hold or unhold goes back through the queue as an
          // ordinary control event, and an answered unhold makes capture_ check that call.
          auto ports = media_.holdPorts();
          ports.holdAgain = [this](const std::string& id) { add(HoldCallControlVoipEvent{{{}, id}}); };
          ports.unholdAgain = [this](const std::string& id) { add(UnholdCallControlVoipEvent{{{}, id}}); };
          ports.unholdAnswered = [this](const std::string& id) { capture_.check(id); };
          return ports;
      }()),
      controls_({.engine = view(),
                 .add = adder<CallControls::Event>(),
                 .ticker = ticker_,
                 .sounds = sounds_,
                 .holdSentIds = [this] { return hold_.holdSentIds(); }}),
      audio_({.tag = this,
              .state = [this]() -> const VoIPState& { return state(); },
              .add = adder<CallAudio::Event>(),
              .media = media_,
              .keep = [this](Task<void> task) { keep(std::move(task)); }}),
      autoAnswer_({.progress = [this](double p) { add(_UpdateAutoAnswerProgressVoIPEvent{{}, p}); },
                   .complete = [this](const std::string& id) { add(_CompleteAutoAnswerVoIPEvent{{}, id}); },
                   .beep =
                       [this] {
                           // A beep can come due after the countdown was cancelled or the engine
                           // closed; it is then left out. The volume is read at the time of the
                           // beep, so a changed setting counts at once.
                           if (isClosed() || !state().autoAnswerCallId)
                               return;
                           log.d(this, "_playAutoAnswerBeep");
                           // The one player: the beep takes the place of the ringtone.
                           sounds_.beep("beep-auto-start.wav",
                                        int(settings().notificationsAndSoundsSettings.ringtoneVolumeLevel),
                                        std::chrono::milliseconds(500));
                       }}),
      powerDialer_(deps_.powerDialer, deps_.powerDialerControl,
                   [this](bool isLastNumber) { add(CloseCallViewVoIPEvent{{}, isLastNumber}); }),
      messages_([this]() -> const VoIPState& { return state(); }, adder<CallMessageRouter::Event>()),
      hooks_(view(), adder<CallHooks::Event>(), [this](Task<void> task) { keep(std::move(task)); }),
      awaited_({.add = adder<AwaitedRequests::Event>(), .sipConnected = [this] { return deps_.sip.isConnected(); }}),
      link_({.tag = this, .connection = connection_, .reconnect = [this] { deps_.sip.reconnect(this); }})
{
    // The initial state is taken here; no handler has run yet.
    registerCallHandlers();
    registerLinkHandlers();
    registerInCallHandlers();
    registerAutoAnswerHandlers();
    registerHookHandlers();
    // Comes after the handlers are registered, so that an event added by a hook finds its handler.
    hooks_.subscribe(false);
}

// In the four transport handlers link_ takes the news first and show then copies its status into
// the state. Calling show first would emit the status from before the event.
void VoIPBloc::registerLinkHandlers()
{
    // Captured by value in the handlers below, because this local is gone when the method returns
    // and the handlers live on.
    const auto show = [this](Emitter<VoIPState>& emitter) {
        update(emitter, [this](VoIPState& s) { link_.showIn(s); });
    };
    on<_TransportConnectingEvent>([this, show](const auto&, Emitter<VoIPState>& emitter) {
        link_.connecting();
        show(emitter);
    });
    // What waited for the link goes out once it is up.
    on<_TransportConnectedEvent>([this, show](const auto&, Emitter<VoIPState>& emitter) {
        link_.connected();
        show(emitter);
        // The connected status is emitted before this line, so linkUp works on a state that
        // already shows the link up. It gives no state when there is nothing to change.
        emitIf(emitter, awaited_.linkUp(state()));
    });
    on<_TransportDisconnectedEvent>([this, show](const auto&, Emitter<VoIPState>& emitter) {
        // The link is told whether calls were in the table at the moment it broke, as it does not
        // see the table itself.
        link_.disconnected(!state().calls.empty());
        show(emitter);
    });
    on<_TransportRegistrationStatusChangedEvent>([this, show](const auto& event, Emitter<VoIPState>& emitter) {
        link_.registrationChanged(event.status);
        show(emitter);
    });
    on<ReconnectVoIPEvent>([this](const auto&, Emitter<VoIPState>&) { link_.reconnect(); });
}

// Static because it runs while the base is being initialised, when no member of the engine exists
// yet. Without a user it throws, so the constructor fails and no half-built engine remains.
VoIPState VoIPBloc::initialStateFor(VoIPAccount& account)
{
    auto user = account.currentUser();
    if (!user)
        throw std::runtime_error("VoIPBloc: no signed-in user");
    return VoIPState::initial(std::move(*user));
}

VoIPBloc::~VoIPBloc()
{
    // A destructor cannot await close(), so an engine destroyed while open gets at least its hooks
    // cancelled and its SIP connection disposed. After close() both have been done and are not
    // repeated.
    if (!isClosed()) {
        hooks_.cancel();
        deps_.sip.dispose(this);
    }
}

void VoIPBloc::start()
{
    // A second start() must not connect the SIP agent or subscribe the hooks again.
    if (isStarted())
        return;
    AbstractInternetBloc::start();
    deps_.sip.connect(this);
    hooks_.subscribe(true);
}

Task<void> VoIPBloc::close()
{
    log.d(this, "close");
    // The order goes from the sources inward: hooks, audio monitor and SIP agent stop bringing
    // news, then ticker, connection watch, sounds and auto answer stop, and the base closes last.
    // The audio monitor may be null.
    hooks_.cancel();
    if (deps_.audioMonitor)
        deps_.audioMonitor->dispose();
    deps_.sip.dispose(this);
    ticker_.close();
    connection_.close();
    deps_.telephony.clear();
    sounds_.close();
    autoAnswer_.close();
    co_await AbstractInternetBloc::close();
}

VoIPEngineView VoIPBloc::view()
{
    // The lambda reads state() at the time it is called, so a part sees the current state and not
    // the one from its construction.
    return {deps_, [this]() -> const VoIPState& { return state(); }};
}

std::int64_t VoIPBloc::nowMs() const
{
    // Takes the time from the engine's own clock, as milliseconds since the epoch. The cast drops
    // fractions: 1999.9 ms becomes 1999.
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count();
}

void VoIPBloc::keep(Task<void> task)
{
    // Holds tasks nobody awaits, so that they live until they finish. Finished ones are removed at
    // the next call: with two done and one running, adding a task leaves two in the list.
    std::erase_if(background_, [](const Task<void>& t) { return t.isDone(); });
    background_.push_back(std::move(task));
}

void VoIPBloc::forget(const std::string& id)
{
    // Called from the end and busy handlers. The end handler calls it even for an id no longer in
    // the table, so a call that was declined earlier still has its leftovers dropped here.
    controls_.forget(id);
    hold_.forget(id);
    capture_.forget(id);
    outgoing_.forget(id);
}

void VoIPBloc::newReinvite(const std::shared_ptr<calls::CallSession>&)
{
    log.d(this, "onNewReinvite");
}

// ---- What the sources around tell of calls -----------------------------------
// The hooks and the parts find and change the call; the table is the engine's.

void VoIPBloc::registerHookHandlers()
{
    on<_ContactBookLoadedVoIPEvent>([this](const auto&, Emitter<VoIPState>&) { hooks_.contactBookLoaded(); });
    // Returns the task, so the handler lasts until the switch is done, and sequential() makes a
    // second switch wait for it. Two overlapping switches could otherwise work on the same call at
    // once.
    on<_SwitchTurnServerVoIPEvent>(
        [this](const _SwitchTurnServerVoIPEvent& event, Emitter<VoIPState>&) {
            return hooks_.switchTurnServer(event.id, event.relaysToExclude);
        },
        sequential());
    on<_ApplyRemoteVoIPSettingsVoIPEvent>(
        [this](const auto&, Emitter<VoIPState>&) { return hooks_.applyRemoteSettings(); }, sequential());
    on<_GetCrmDataByNumberVoIPEvent>([this](const _GetCrmDataByNumberVoIPEvent& event, Emitter<VoIPState>&) {
        return hooks_.lookUpCaller(event.id, event.number);
    });
    putCallOn<SetClientDataFromTelephonyEvent>([this](const auto& event) { return hooks_.clientData(event); });
    putCallOn<SetCrmDataToCallVoIPEvent>([this](const auto& event) { return hooks_.crmData(event); });
    putCallOn<SetClientNameToCallVoIPEvent>([this](const auto& event) { return hooks_.clientName(event); });
    // The change is made on the table as it stands when the event is handled. If it yields no
    // call, nothing is emitted.
    putCallOn<_SetForwardingSchemeToCallVoIPEvent>(
        [this](const auto& event) { return CallMessageRouter::withForwardingScheme(state().calls, event); });
    putCallOn<_SetReportsUniqueIdToCallVoIPEvent>(
        [this](const auto& event) { return CallMessageRouter::withReportsUniqueId(state().calls, event); });
    on<_SpyCallTheNumberVoipEvent>(&VoIPBloc::_spyCallTheNumberVoipEvent);
    on<EndSpyCallEvent>([this](const EndSpyCallEvent&, Emitter<VoIPState>&) {
        log.d(this, "_endSpyCallEvent");
        // Without a spy call in the state the event does nothing.
        if (auto spy = state().getSpyCall())
            add(EndCallControlVoIPEvent{{{}, spy->id}, false});
    });
    on<AutoRouteToCallViewEvent>([this](const AutoRouteToCallViewEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, std::string("_autoRouteToCallViewEvent: ") + (event.isAutoRouteToCallView ? "true" : "false"));
        update(emitter, [&](VoIPState& s) { s.isAutoRouteToCallView = event.isAutoRouteToCallView; });
    });
    on<_ClearPendingDeepLinkDialVoIPEvent>([this](const auto&, Emitter<VoIPState>& emitter) {
        log.d(this, "_clearPendingDeepLinkDialVoIPEvent");
        // The number to dial is held both in the state and by the host. Both are cleared, so that
        // neither brings the dial back; the host may be null.
        update(emitter, [](VoIPState& s) { s.awaitedNumber.reset(); });
        if (deps_.host)
            deps_.host->clearPendingDeepLinkDial();
    });
    on<UpdateUserVoIPEvent>([this](const UpdateUserVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_updateUserVoIPEvent: appStatus: " + event.user.appStatus.name);
        update(emitter, [&](VoIPState& s) { s.user = event.user; });
    });

    // powerDialer_ was built from the application's dialer in the initialisers, so the swap has to
    // wait until here; earlier, the hook would be given itself. Readers of deps_.powerDialer, such
    // as the accept handler's pause, go through the hook from now on.
    deps_.powerDialer = &powerDialer_;
    onClose([this] { powerDialer_.close(); });
    // Remote settings wait for the calls to end: the first state without any
    // call applies them, once.
    track(QObject::connect(this, &BlocBase::stateChanged, this, [this] { hooks_.stateChanged(); }));
}

Task<void> VoIPBloc::_spyCallTheNumberVoipEvent(const _SpyCallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, std::string("_spyCallTheNumberVoipEvent ") + toString(event.callType));
    // Checked before the state is touched, so a refusal is presented and leaves everything as it
    // was.
    if (const auto refused = hooks_.listenInRefused(event.spyId)) {
        present(VoIPPresentationEvent{*refused});
        co_return;
    }
    // The type and the client are put into the state before callToSpy, so they are in place when
    // the call comes about.
    update(emitter, [&](VoIPState& s) {
        s.extendedType = ExtendedCallTypes::deepLinkSpy;
        s.spyClientId = event.clientId;
        s.spyClientNumber = event.number;
    });
    // False opens the call view again, and its handler also cancels a close that was still
    // pending.
    add(CloseCallViewVoIPEvent{{}, false});
    if (!hooks_.callToSpy(event.spyId))
        present(VoIPPresentationEvent{VoIPError::connectToSpyError});
}

// ---- Lifecycle -------------------------------------------------------------

void VoIPBloc::onResumedLifecycle()
{
    AbstractInternetBloc::onResumedLifecycle();
    if (deps_.sipCalls)
        log.d(this, std::string("onResumedLifecycle: SIP UA initialized: ") +
                        (deps_.sipCalls->isInitialized() ? "true" : "false"));
}

void VoIPBloc::onPausedLifecycle()
{
    AbstractInternetBloc::onPausedLifecycle();
    // The active call may be one that is already over, as _endCallVoIPEvent leaves the ended call
    // there for the screen. The log can therefore show an ended status while the table is empty.
    const auto& active = state().activeCall;
    log.d(this, std::string("onPausedLifecycle: ") + (active ? toString(active->extendedStatus) : "null"));
}

} // namespace tvy
