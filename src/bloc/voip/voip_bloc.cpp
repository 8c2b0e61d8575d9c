#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"
#include "base/helpers/string_extension.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/audio/general_player.h"

#include <QString>

#include <stdexcept>

namespace tvy {

namespace {

int parseInt(const std::string& text, int fallback)
{
    try {
        return std::stoi(text);
    } catch (...) {
        return fallback;
    }
}

} // namespace

VoIPBloc::VoIPBloc(VoIPBlocDeps deps)
    : AbstractInternetBloc(initialStateFor(deps.account)), deps_(std::move(deps)),
      connection_({.registrationDue =
                       [this, g = guard()] {
                           if (!g.isOpen())
                               return;
                           const bool skip = deps_.sip.isRegistered();
                           log.d(this, std::string("registrationStateChanged:_conflictRegistrationTimer: ") +
                                           (skip ? "skip" : "add") + " ReconnectVoIPEvent");
                           if (!skip)
                               add(ReconnectVoIPEvent{});
                       },
                   .callsLost =
                       [this, g = guard()] {
                           if (!g.isOpen())
                               return;
                           log.d(this, "EndAllCallsVoIPEvent from _activeCallReconnectionTimer in "
                                       "_transportDisconnectedEvent");
                           add(EndAllCallsVoIPEvent{});
                       },
                   .open = [this] { return !isClosed(); },
                   .add = adder<ConnectionWatch::Event>(),
                   .conflict = [this] { keep(deps_.account.logoutForSipConflict()); }}),
      sounds_(makePlayer(deps_)),
      ticker_({.dialingTicks = [this] { return parseInt(settings().powerDialerSettings.dialingDuration, 30); },
               .dialerCall = [this]() -> std::optional<CallTicker::DialerCall> {
                   if (!deps_.powerDialer || !deps_.powerDialer->isRunning() || !state().activeCall)
                       return std::nullopt;
                   const auto& active = *state().activeCall;
                   return CallTicker::DialerCall{active.id, active.extendedType == ExtendedCallTypes::outgoing,
                                                 active.extendedStatus == ExtendedCallStatuses::init ||
                                                     active.extendedStatus == ExtendedCallStatuses::connecting};
               },
               .tick =
                   [this] {
                       if (!isClosed())
                           add(_TickCallVoipEvent{});
                   },
               .ringedOut = [this](const std::string& id) { add(EndCallControlVoIPEvent{{{}, id}, false}); },
               .closeCallView = [this] { add(CloseCallViewVoIPEvent{{}, true}); }}),
      router_({.state = [this]() -> const VoIPState& { return state(); },
               .add = adder<CallSessionRouter::Event>(),
               .incoming = [this](const CallReport& r) { incoming_.onState(r); },
               .outgoing = [this](const CallReport& r) { outgoing_.onState(r); }}),
      incoming_({.engine = view(),
                 .add = adder<IncomingCallFlow::Event>(),
                 .sounds = sounds_,
                 .ticker = ticker_,
                 .clientData =
                     [this](const calls::CallSession& session, const std::string& number) {
                         hooks_.clientDataFromHeaders(number, CallSessionRouter::headerValue(session, "X-G-Clientid"),
                                                      CallSessionRouter::headerValue(session, "Diversion"));
                     },
                 .established = [this](const auto& session, const auto& id) { media_.startMonitoring(session, id); },
                 .later =
                     [this](std::function<void()> f) {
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
      autoAnswer_({.progress = [this](double p) { add(_UpdateAutoAnswerProgressVoIPEvent{{}, p}); },
                   .complete = [this](const std::string& id) { add(_CompleteAutoAnswerVoIPEvent{{}, id}); },
                   .beep =
                       [this] {
                           if (!isClosed() && state().autoAnswerCallId)
                               playAutoAnswerBeep();
                       }}),
      powerDialer_(deps_.powerDialer, deps_.powerDialerControl,
                   [this](bool isLastNumber) { add(CloseCallViewVoIPEvent{{}, isLastNumber}); }),
      messages_({.calls = [this] { return CallMessageRouter::dialogsOf(state().calls); },
                 .reportsUniqueId =
                     [this](const std::string& sipCallId, const std::string& uniqueId) {
                         add(_SetReportsUniqueIdToCallVoIPEvent{{}, sipCallId, uniqueId});
                     },
                 .forwardingScheme =
                     [this](const std::string& sipCallId, const std::string& scheme) {
                         add(_SetForwardingSchemeToCallVoIPEvent{{}, sipCallId, scheme});
                     }}),
      hooks_(view(), adder<CallHooks::Event>(), [this](Task<void> task) { keep(std::move(task)); })
{
    // The initial state is taken here; no handler has run yet.
    registerCallHandlers();
    registerTransportHandlers();
    registerInCallHandlers();
    registerAutoAnswerHandlers();
    registerHookHandlers();
    hooks_.subscribe(false);
}

std::unique_ptr<GeneralPlayer> VoIPBloc::makePlayer(VoIPBlocDeps& deps)
{
    const auto s = deps.settings.settings();
    auto output = deps.soundOutput ? std::move(deps.soundOutput) : makeGstSoundOutput();
    return std::make_unique<GeneralPlayer>(int(s.notificationsAndSoundsSettings.ringtoneVolumeLevel),
                                           std::move(output));
}

VoIPState VoIPBloc::initialStateFor(VoIPAccount& account)
{
    auto user = account.currentUser();
    if (!user)
        throw std::runtime_error("VoIPBloc: no signed-in user");
    return VoIPState::initial(std::move(*user));
}

VoIPBloc::~VoIPBloc()
{
    if (!isClosed()) {
        hooks_.cancel();
        deps_.sip.dispose(this);
    }
}

void VoIPBloc::start()
{
    if (isStarted())
        return;
    AbstractInternetBloc::start();
    deps_.sip.connect(this);
    hooks_.subscribe(true);
}

Task<void> VoIPBloc::close()
{
    log.d(this, "close");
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
    return {deps_, [this]() -> const VoIPState& { return state(); }};
}

std::int64_t VoIPBloc::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count();
}

void VoIPBloc::keep(Task<void> task)
{
    std::erase_if(background_, [](const Task<void>& t) { return t.isDone(); });
    background_.push_back(std::move(task));
}

void VoIPBloc::forget(const std::string& id)
{
    controls_.forget(id);
    hold_.forget(id);
    capture_.forget(id);
    outgoing_.forget(id);
}

// ---- SIP callbacks -------------------------------------------------------

void VoIPBloc::callStateChanged(const std::shared_ptr<calls::CallSession>& session, const calls::CallStateEvent& event)
{
    router_.stateChanged(session, event);
}

void VoIPBloc::newReinvite(const std::shared_ptr<calls::CallSession>&)
{
    log.d(this, "onNewReinvite");
}

void VoIPBloc::newMessage(const calls::CallMessage& request)
{
    messages_.route(request);
}

void VoIPBloc::registrationStateChanged(calls::RegistrationState regState, const calls::Cause& cause)
{
    connection_.registrationChanged(regState, cause);
}

void VoIPBloc::transportStateChanged(calls::TransportState transport, const calls::Cause& cause)
{
    connection_.transportChanged(transport, cause);
}

// ---- The link to the server ------------------------------------------------

void VoIPBloc::registerTransportHandlers()
{
    on<_TransportConnectingEvent>([this](const auto&, Emitter<VoIPState>& emitter) {
        log.d(this, "_transportConnectingEvent");
        update(emitter, [](VoIPState& s) { s.kamailioTransportStatus = KamailioTransportStatus::connecting; });
    });
    on<_TransportConnectedEvent>([this](const auto&, Emitter<VoIPState>& emitter) {
        log.d(this, "_transportConnectedEvent");
        update(emitter, [](VoIPState& s) { s.kamailioTransportStatus = KamailioTransportStatus::connected; });
        connection_.transportUp();
        if (auto direction = state().awaitedIOSDirection) {
            add(CallTheNumberVoipEvent{{}, *direction, "", ExtendedCallTypes::outgoing, std::nullopt});
            update(emitter, [](VoIPState& s) { s.awaitedIOSDirection.reset(); });
        }
        if (auto awaited = state().awaitedNumber) {
            update(emitter, [](VoIPState& s) { s.awaitedNumber.reset(); });
            add(CallTheNumberVoipEvent{{}, awaited->number, awaited->clientId, awaited->callType,
                                       awaited->campaignRowId});
        }
    });
    on<_TransportDisconnectedEvent>([this](const auto&, Emitter<VoIPState>& emitter) {
        log.d(this, "_transportDisconnectedEvent");
        update(emitter, [](VoIPState& s) { s.kamailioTransportStatus = KamailioTransportStatus::disconnected; });
        connection_.transportDown(!state().calls.empty());
    });
    on<_TransportRegistrationStatusChangedEvent>(
        [this](const _TransportRegistrationStatusChangedEvent& event, Emitter<VoIPState>& emitter) {
            log.d(this, std::string("_transportRegistrationStatusChangedEvent status: ") +
                            (event.status == KamailioRegistrationStatus::registered ? "registered" : "failed"));
            update(emitter, [&](VoIPState& s) { s.kamailioRegistrationStatus = event.status; });
        });
    on<ReconnectVoIPEvent>([this](const auto&, Emitter<VoIPState>&) {
        log.d(this, "_reconnectVoIPEvent");
        deps_.sip.reconnect(this);
    });
}

// ---- The roads of the calls ---------------------------------------------------

void VoIPBloc::registerCallHandlers()
{
    on<_TickCallVoipEvent>([this](const auto&, Emitter<VoIPState>& emitter) {
        update(emitter, [this](VoIPState& s) { s.activeCallsSessionTime = nowMs(); });
    });
    on<CloseCallViewVoIPEvent>([this](const CloseCallViewVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, std::string("_closeCallViewVoIPEvent:") + (event.isCloseCallView ? "true" : "false"));
        ticker_.cancelCloseCallView();
        update(emitter, [&](VoIPState& s) { s.isCloseCallView = event.isCloseCallView; });
    });
    on<_UpdateCallsEvent>([this](const _UpdateCallsEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_updateCallsEvent");
        // The map was built from the table as it was when the call began;
        // calls that left since then stay gone, calls that came since stay.
        update(emitter, [&](VoIPState& s) {
            for (const auto& [id, c] : event.calls)
                if (!s.calls.contains(id) && c.call && !c.call->isEnded())
                    s.calls.put(c);
        });
    });
    on<_ConnectingCallVoIPEvent>([this](const _ConnectingCallVoIPEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_connectingCallVoIPEvent");
        if (const auto* c = state().calls.find(event.id)) {
            ExtendedCall u = *c;
            u.extendedStatus = ExtendedCallStatuses::connecting;
            update(emitter, [&](VoIPState& s) {
                s.calls.put(u);
                if (s.callingCalls.contains(event.id))
                    s.callingCalls.put(u);
            });
        }
    });
    on<_IncomingCallVoIPEvent>(&VoIPBloc::_incomingCallVoIPEvent);
    on<_OutgoingCallVoIPEvent>(&VoIPBloc::_outgoingCallVoIPEvent);
    on<CallTheNumberVoipEvent>(&VoIPBloc::_callTheNumberVoipEvent);
    on<CallClientVoipEvent>([this](const CallClientVoipEvent& event, Emitter<VoIPState>&) { outgoing_.callClient(event); });
    on<_SetAwaitedNumberEvent>([this](const _SetAwaitedNumberEvent& event, Emitter<VoIPState>& emitter) {
        log.d(this, "_setAwaitedNumberEvent");
        if (state().kamailioTransportStatus == KamailioTransportStatus::connected && deps_.sip.isConnected())
            add(CallTheNumberVoipEvent{{}, event.dial.number, event.dial.clientId, event.dial.callType,
                                       event.dial.campaignRowId});
        else
            update(emitter, [&](VoIPState& s) { s.awaitedNumber = event.dial; });
    });
    on<_SetAwaitedIOSDeclineCallIdEvent>(
        [this](const _SetAwaitedIOSDeclineCallIdEvent& event, Emitter<VoIPState>& emitter) {
            log.d(this, "_setAwaitedIOSDeclineCallIdEvent");
            update(emitter, [&](VoIPState& s) {
                s.callingCalls.erase(event.id);
                s.awaitedIOSDeclineCallId.reset();
            });
        });
    on<_ProgressCallVoIPEvent>(&VoIPBloc::_progressCallVoIPEvent);
    on<AcceptCallControlVoIPEvent>(&VoIPBloc::_acceptCallControlVoIPEvent);
    on<DeclineCallControlVoIPEvent>(&VoIPBloc::_declineCallControlVoIPEvent);
    on<EndCallControlVoIPEvent>([this](const EndCallControlVoIPEvent& event, Emitter<VoIPState>&) {
        controls_.end(event.id);
    });
    on<_EndCallVoIPEvent>(&VoIPBloc::_endCallVoIPEvent);
    on<_BusyCallControlVoipEvent>(&VoIPBloc::_busyCallControlVoipEvent);
    on<EndAllCallsVoIPEvent>([this](const auto&, Emitter<VoIPState>&) {
        log.d(this, "_endAllCalls");
        sounds_.stop();
        controls_.endAll();
    });
}

Task<void> VoIPBloc::_incomingCallVoIPEvent(const _IncomingCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_incomingCallVoIPEvent");
    const std::string id = event.id;
    const auto data = deps_.telephony.getTelephonyData(q(event.number));
    const std::optional<std::string> name = data.nameFor(event.number);
    co_await incoming_.announce(id, event.number, name);
    const VoIPState next = incoming_.ringing(id, event.number, name, data.clientId.toStdString());
    emitter(next);
    add(_GetCrmDataByNumberVoIPEvent{{}, id, event.number, true});
    startAutoAnswerIfAllowed(id, next.calls);
}

Task<void> VoIPBloc::_outgoingCallVoIPEvent(const _OutgoingCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_outgoingCallVoIPEvent");
    if (const auto& active = state().activeCall; active && active->extendedStatus == ExtendedCallStatuses::progress)
        add(HoldCallControlVoipEvent{{{}, active->id}});
    const auto placed = outgoing_.placed(event.id, event.number);
    add(CloseCallViewVoIPEvent{{}, false});
    add(AutoRouteToCallViewEvent{{}, true});
    emitter(placed.next);
    if (placed.lookUp)
        add(_GetCrmDataByNumberVoIPEvent{{}, event.id, *placed.lookUp, false});
    co_return;
}

Task<void> VoIPBloc::_callTheNumberVoipEvent(const CallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, std::string("_callTheNumberVoipEvent ") + toString(event.callType));
    if (!deps_.sip.isConnected()) {
        log.w(this, "_callTheNumberVoipEvent: SIP UA not ready, deferring");
        // The waiting number keeps its client id and kind: a power-dialer call
        // stays one when it is dialled later.
        add(_SetAwaitedNumberEvent{{}, AwaitedDial{event.number, event.clientId, event.callType, event.campaignRowId}});
        co_return;
    }
    if (event.clientId.empty())
        add(SetClientDataFromTelephonyEvent{{}, event.number, "", "", ""});
    add(CloseCallViewVoIPEvent{{}, false});
    add(EndSpyCallEvent{});
    update(emitter, [&](VoIPState& s) {
        s.extendedType = event.callType;
        s.campaignRowId = event.callType == ExtendedCallTypes::powerDialer ? event.campaignRowId : std::nullopt;
    });
    co_await outgoing_.dial(event.number, event.callType);
}

Task<void> VoIPBloc::_progressCallVoIPEvent(const _ProgressCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_progressCallVoIPEvent");
    const std::string id = event.id;
    if (const auto& active = state().activeCall; active && active->id != id)
        add(HoldCallControlVoipEvent{{{}, active->id}});
    const auto* found = state().calls.find(id);
    const bool spy = found && found->extendedType == ExtendedCallTypes::deepLinkSpy;
    if (!spy)
        add(UnmuteCallControlVoipEvent{{{}, id}, false});
    VoIPState next = state();
    if (const auto u = controls_.inConversation(id, event.number, nowMs())) {
        next.calls.put(*u);
        next.callingCalls.erase(id);
        next.activeCall = *u;
        if (!found->clientName)
            add(_GetCrmDataByNumberVoIPEvent{{}, id, event.number, true});
    }
    emitter(next);
    if (spy && found)
        co_await media_.muteListenIn(id);
    incoming_.declineRinging();
}

// ---- Answer, decline, end ------------------------------------------------

Task<void> VoIPBloc::_acceptCallControlVoIPEvent(const AcceptCallControlVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_acceptCallControlVoIPEvent " + id + " " + (event.userInitiated ? "true" : "false"));
    const auto answered = co_await controls_.accept(id);
    if (!answered)
        co_return;
    update(emitter, [&](VoIPState& s) {
        const auto* current = s.calls.find(id);
        s.callingCalls.put(current ? *current : *answered);
    });
    if (deps_.powerDialer && deps_.powerDialer->isRunning())
        deps_.powerDialer->pause(true);
}

Task<void> VoIPBloc::_declineCallControlVoIPEvent(const DeclineCallControlVoIPEvent& event,
                                                  Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_declineCallControlVoIPEvent id:" + id + " ");
    const auto declined = co_await controls_.decline(id, event.userInitiated);
    if (!declined)
        co_return;
    VoIPState next = state();
    next.calls.erase(id);
    next.callingCalls.erase(id);
    emitter(next);
    // A call that rang beside a conversation was the active call: the
    // conversation becomes active again (the end of the call finds it gone
    // from the table and changes nothing).
    if (next.activeCall && next.activeCall->id == id && !next.calls.empty())
        add(ChangeActiveControlVoipEvent{{{}, next.calls.first()->id}, false});
    controls_.declined(*declined);
}

Task<void> VoIPBloc::_endCallVoIPEvent(const _EndCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_endCallVoIPEvent id: " + id + " callsCount: " + std::to_string(state().calls.size()));
    media_.stopMonitoring(id);
    forget(id);
    const auto* found = state().calls.find(id);
    if (!found) {
        log.d(this, "_endCallVoIPEvent id:" + id + " doesn't exist in calls");
        co_return;
    }
    ExtendedCall ended = *found;
    const bool conversation = ended.extendedStatus == ExtendedCallStatuses::progress;
    noteCallEndedForAutoAnswer(id, conversation);
    ended.extendedStatus = ExtendedCallStatuses::ended;
    ended.number = event.number;
    update(emitter, [&](VoIPState& s) {
        s.calls.erase(id);
        s.callingCalls.erase(id);
        s.activeCallsSessionTime = nowMs();
        if (conversation)
            s.lastEndedConversationCallId = id;
    });
    if (!event.keepActiveCall)
        update(emitter, [&](VoIPState& s) { s.activeCall = ended; });
    co_await controls_.ended(ended);
}

Task<void> VoIPBloc::_busyCallControlVoipEvent(const _BusyCallControlVoipEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_busyCallControlVoipEvent");
    const auto* c = state().calls.find(id);
    if (!c) {
        log.d(this, "_busyCallControlVoipEvent id:" + id + " doesn't exist in calls");
        co_return;
    }
    ExtendedCall busy = *c;
    busy.extendedStatus = ExtendedCallStatuses::busy;
    forget(id);
    update(emitter, [&](VoIPState& s) {
        s.calls.erase(id);
        s.callingCalls.erase(id);
        s.activeCallsSessionTime = nowMs();
    });
    // The call screen shows the last call busy until the ticker's stop closes it.
    if (controls_.busy(busy))
        update(emitter, [&](VoIPState& s) { s.activeCall = busy; });
    co_await controls_.busyTone();
}

} // namespace tvy
