#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"
#include "base/helpers/check_helper.h"
#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/audio/general_player.h"

#include <QCoreApplication>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace tvy {

namespace {

bool isEndState(calls::CallState s)
{
    return s == calls::CallState::Ended || s == calls::CallState::Failed;
}

bool isOnline(const User& user)
{
    return user.appStatus.id == AppStatus::online().id;
}

std::string statusName(const User& user)
{
    return user.appStatus.name;
}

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
                           if (!deps_.sip.isRegistered()) {
                               log.d(this, "registrationStateChanged:_conflictRegistrationTimer: add ReconnectVoIPEvent");
                               add(ReconnectVoIPEvent{});
                           } else {
                               log.d(this, "registrationStateChanged:_conflictRegistrationTimer: skip ReconnectVoIPEvent");
                           }
                       },
                   .callsLost =
                       [this, g = guard()] {
                           if (!g.isOpen())
                               return;
                           log.d(this, "EndAllCallsVoIPEvent from _activeCallReconnectionTimer in "
                                       "_transportDisconnectedEvent");
                           add(EndAllCallsVoIPEvent{});
                       }}),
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
      transfers_({.hasCall = [this](const std::string& id) { return state().calls.contains(id); },
                  .endCall =
                      [this](const std::string& id) {
                          log.d(this, "endAllCalls on the native call screen");
                          add(EndCallControlVoIPEvent{{{}, id}, false});
                      },
                  .failed = [this] { present(VoIPPresentationEvent{VoIPError::transferFailed}); }}),
      capture_({.packetsSent = [this](std::string id) { return outboundPacketsSent(std::move(id)); },
                .mayRestart = [this](const std::string& id) { return mayRestartCapture(id); },
                .restart = [this](const std::string& id) { restartCapture(id); }}),
      hold_({.request = [this](const std::string& id, bool hold,
                               std::function<void()> onAnswer) { return requestHold(id, hold, std::move(onAnswer)); },
             .flags = [this](const std::string& id) { return holdFlags(id); },
             .setInboundAudio = [this](const std::string& id, bool enabled) { setInboundAudio(id, enabled); },
             .isActive = [this](const std::string& id) { return isActiveCall(id); },
             .holdAgain = [this](const std::string& id) { add(HoldCallControlVoipEvent{{{}, id}}); },
             .unholdAgain = [this](const std::string& id) { add(UnholdCallControlVoipEvent{{{}, id}}); },
             .unholdAnswered = [this](const std::string& id) { capture_.check(id); }}),
      autoAnswer_({.progress = [this](double p) { add(_UpdateAutoAnswerProgressVoIPEvent{{}, p}); },
                   .complete = [this](const std::string& id) { add(_CompleteAutoAnswerVoIPEvent{{}, id}); },
                   .beep =
                       [this] {
                           if (!isClosed() && state().autoAnswerCallId)
                               playAutoAnswerBeep();
                       }}),
      powerDialer_(deps_.powerDialer, deps_.powerDialerControl,
                   [this](bool isLastNumber) { add(CloseCallViewVoIPEvent{{}, isLastNumber}); }),
      messages_({.calls = [this] { return messageDialogs(); },
                 .reportsUniqueId =
                     [this](const std::string& sipCallId, const std::string& uniqueId) {
                         add(_SetReportsUniqueIdToCallVoIPEvent{{}, sipCallId, uniqueId});
                     },
                 .forwardingScheme =
                     [this](const std::string& sipCallId, const std::string& scheme) {
                         add(_SetForwardingSchemeToCallVoIPEvent{{}, sipCallId, scheme});
                     }}),
      hooks_({.sip = deps_.sip,
              .settings = deps_.settings,
              .telephony = deps_.telephony,
              .host = deps_.host,
              .audioMonitor = deps_.audioMonitor,
              .callerLookup = deps_.callerLookup,
              .notificationUpdater = deps_.notificationUpdater,
              .contactBook = deps_.contactBook,
              .remoteSettings = deps_.remoteSettings,
              .listenInLinks = deps_.listenInLinks,
              .sipCalls = deps_.sipCalls,
              .state = [this]() -> const VoIPState& { return state(); },
              .add = [this](CallHooks::Event event) { std::visit([this](auto& e) { add(std::move(e)); }, event); },
              .keep = [this](Task<void> task) { keep(std::move(task)); }})
{
    // The initial state is taken here; no handler has run yet.
    on<_TickCallVoipEvent>(&VoIPBloc::_tickCallVoipEvent);
    on<CloseCallViewVoIPEvent>(&VoIPBloc::_closeCallViewVoIPEvent);
    on<_UpdateCallsEvent>(&VoIPBloc::_updateCallsEvent);
    on<_IncomingCallVoIPEvent>(&VoIPBloc::_incomingCallVoIPEvent);
    on<_ConnectingCallVoIPEvent>(&VoIPBloc::_connectingCallVoIPEvent);
    on<_ProgressCallVoIPEvent>(&VoIPBloc::_progressCallVoIPEvent);
    on<_EndCallVoIPEvent>(&VoIPBloc::_endCallVoIPEvent);
    on<AcceptCallControlVoIPEvent>(&VoIPBloc::_acceptCallControlVoIPEvent);
    on<DeclineCallControlVoIPEvent>(&VoIPBloc::_declineCallControlVoIPEvent);
    on<EndCallControlVoIPEvent>(&VoIPBloc::_endCallControlVoIPEvent);
    on<_OutgoingCallVoIPEvent>(&VoIPBloc::_outgoingCallVoIPEvent);
    on<CallTheNumberVoipEvent>(&VoIPBloc::_callTheNumberVoipEvent);
    on<CallClientVoipEvent>(&VoIPBloc::_callClientVoipEvent);
    on<_TransportDisconnectedEvent>(&VoIPBloc::_transportDisconnectedEvent);
    on<_TransportConnectedEvent>(&VoIPBloc::_transportConnectedEvent);
    on<_TransportConnectingEvent>(&VoIPBloc::_transportConnectingEvent);
    on<_TransportRegistrationStatusChangedEvent>(&VoIPBloc::_transportRegistrationStatusChangedEvent);
    on<EndAllCallsVoIPEvent>(&VoIPBloc::_endAllCalls);
    on<_SetAwaitedIOSDeclineCallIdEvent>(&VoIPBloc::_setAwaitedIOSDeclineCallIdEvent);
    on<_SetAwaitedNumberEvent>(&VoIPBloc::_setAwaitedNumberEvent);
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

Settings VoIPBloc::settings() const
{
    return deps_.settings.settings();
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

bool VoIPBloc::isTickerRunning() const
{
    return ticker_.running();
}

std::optional<std::string> VoIPBloc::idOfSession(const calls::CallSession* session) const
{
    auto it = sessionIds_.find(session);
    if (it == sessionIds_.end())
        return std::nullopt;
    return it->second;
}

// ---- SIP callbacks -------------------------------------------------------

std::optional<std::string> VoIPBloc::headerValue(const calls::CallSession& session, std::string_view name)
{
    try {
        auto values = session.requestHeaderValues(name);
        if (!values.empty())
            return values.front();
    } catch (const std::exception& e) {
        log.e("VoIPBloc", "getCallHeaderValue", e);
    }
    return std::nullopt;
}

std::string VoIPBloc::remoteNumber(const calls::CallSession& session)
{
    const auto remote = session.remoteIdentity();
    if (!remote.user.empty())
        return remote.user;
    if (!remote.displayName.empty())
        return remote.displayName;
    return QCoreApplication::translate("VoIPBloc", "Unknown").toStdString();
}

std::string VoIPBloc::callIdFor(const std::shared_ptr<calls::CallSession>& session)
{
    if (auto known = idOfSession(session.get()))
        return *known;
    std::string id;
    if (auto unique = headerValue(*session, "X-Uniqueid"); unique && !unique->empty())
        id = *unique;
    // A repeated "X-Uniqueid" (a second INVITE of one platform call) gets the
    // session's own id instead of replacing the call that holds it.
    const auto* holder = state().calls.find(id);
    bool taken = holder && holder->call != session;
    for (const auto& [s, known] : sessionIds_)
        if (known == id && s != session.get())
            taken = true;
    if (id.empty() || taken) {
        if (taken)
            log.w(this, "callStateChanged: X-Uniqueid " + id + " already in use, keyed by the session id");
        id = session->id();
        if (id.empty())
            id = std::to_string(std::hash<const void*>{}(session.get()));
    }
    sessionIds_[session.get()] = id;
    return id;
}

void VoIPBloc::callStateChanged(const std::shared_ptr<calls::CallSession>& session, const calls::CallStateEvent& event)
{
    log.d(this, "callStateChanged: calls:" + std::to_string(state().calls.size()) + " state:" +
                    calls::toString(event.state));
    // An offer the media cannot answer is refused here, before the agent
    // rings: never a ringing call that fails when answered.
    if (event.state == calls::CallState::Initiation && session->direction() == calls::Direction::Incoming) {
        if (auto why = session->whyOfferIsUnanswerable()) {
            log.w(this, "callStateChanged: incoming offer refused with 488: " + *why);
            session->terminate(488, "Not Acceptable Here");
            return;
        }
    }
    const std::string id = callIdFor(session);
    const auto* known = state().calls.find(id);
    const std::string number = known ? known->number : remoteNumber(*session);
    const bool incoming = session->direction() == calls::Direction::Incoming;

    switch (event.state) {
    case calls::CallState::Initiation: {
        iceTimers_[id] = clock().steadyNow();
        log.d(this, "ICE_TIMER[" + id + "]: started");
        ExtendedCall call;
        call.extendedStatus = ExtendedCallStatuses::progress;
        call.extendedType = incoming ? ExtendedCallTypes::incoming : state().extendedType;
        if (call.extendedType == ExtendedCallTypes::powerDialer)
            call.campaignRowId = state().campaignRowId;
        call.id = id;
        call.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        call.number = number;
        call.call = session;
        call.callStart = nowMs();
        call.sipCallId = session->callId();
        if (incoming) {
            call.reportsUniqueId = headerValue(*session, "X-Uniqueid");
            call.isAutocallback = headerValue(*session, "X-AUTOCALLBACK") == std::optional<std::string>("1");
        }
        CallMap calls = state().calls;
        calls.put(call);
        add(_UpdateCallsEvent{{}, std::move(calls)});
        break;
    }
    case calls::CallState::Progress:
        add(_ConnectingCallVoIPEvent{{{}, id, number}});
        break;
    case calls::CallState::Connecting:
        if (auto it = iceTimers_.find(id); it != iceTimers_.end())
            log.d(this, "ICE_TIMER[" + id + "]: CONNECTING after " +
                            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               clock().steadyNow() - it->second)
                                               .count()) +
                            "ms");
        break;
    case calls::CallState::Confirmed:
        if (auto it = iceTimers_.find(id); it != iceTimers_.end()) {
            log.d(this, "ICE_TIMER[" + id + "]: CONFIRMED (established) after " +
                            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               clock().steadyNow() - it->second)
                                               .count()) +
                            "ms");
            iceTimers_.erase(it);
        }
        break;
    case calls::CallState::Ended:
    case calls::CallState::Failed:
        if (auto it = iceTimers_.find(id); it != iceTimers_.end()) {
            log.d(this, "ICE_TIMER[" + id + "]: " + calls::toString(event.state) + " (never confirmed) after " +
                            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               clock().steadyNow() - it->second)
                                               .count()) +
                            "ms");
            iceTimers_.erase(it);
        }
        break;
    case calls::CallState::Muted:
        log.d(this, "callStateChanged: muted " + id);
        add(_MuteCallVoipEvent{{{}, id, number}});
        return;
    case calls::CallState::Unmuted:
        log.d(this, "callStateChanged: unmuted " + id);
        add(_UnmuteCallVoipEvent{{{}, id, number}});
        return;
    default:
        break;
    }

    if (incoming) {
        log.d(this, std::string("callStateChanged: incoming direction: incoming, callState: ") +
                        calls::toString(event.state));
        incomingCall(id, number, session, event);
    } else {
        log.d(this, std::string("callStateChanged: outgoing direction: outgoing, callState: ") +
                        calls::toString(event.state));
        outgoingCall(id, number, session, event);
    }
    if (isEndState(event.state))
        sessionIds_.erase(session.get());
}

void VoIPBloc::newReinvite(const std::shared_ptr<calls::CallSession>&)
{
    log.d(this, "onNewReinvite");
}

void VoIPBloc::registrationStateChanged(calls::RegistrationState regState, const calls::Cause& cause)
{
    log.d(this, std::string("registrationStateChanged: state:") + calls::toString(regState) + " cause:" +
                    std::to_string(cause.statusCode) + " " + cause.reasonPhrase);
    if (isClosed()) {
        log.w(this, "registrationStateChanged: ignore sipua event due to bloc is closed");
        return;
    }
    if (regState == calls::RegistrationState::Registered) {
        connection_.registered();
        add(_TransportRegistrationStatusChangedEvent{{}, KamailioRegistrationStatus::registered});
        return;
    }
    add(_TransportRegistrationStatusChangedEvent{{}, KamailioRegistrationStatus::failed});
    if (connection_.registrationFailed(cause.statusCode))
        keep(deps_.account.logoutForSipConflict());
}

void VoIPBloc::transportStateChanged(calls::TransportState transport, const calls::Cause& cause)
{
    log.d(this, std::string("transportStateChanged:state:") + calls::toString(transport) + ", cause:" +
                    cause.reasonPhrase);
    if (isClosed()) {
        log.w(this, "transportStateChanged: ignore sipua event due to bloc is closed");
        return;
    }
    switch (transport) {
    case calls::TransportState::Connected:
        add(_TransportConnectedEvent{});
        break;
    case calls::TransportState::Disconnected:
        if (cause.reasonPhrase != "close by local")
            add(_TransportDisconnectedEvent{});
        break;
    case calls::TransportState::Connecting:
        add(_TransportConnectingEvent{});
        break;
    }
}

// ---- Ringing calls and ticker ---------------------------------------------------

bool VoIPBloc::anotherCallRings(const std::string& exceptId) const
{
    for (const auto& [id, c] : state().calls)
        if (id != exceptId && c.extendedType == ExtendedCallTypes::incoming && c.call && !c.call->isEstablished() &&
            !c.call->isEnded())
            return true;
    return false;
}

Task<void> VoIPBloc::clearNotification(std::string id)
{
    try {
        co_await deps_.notifier.clear(id);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.w(this, "clearNotification: id:" + id, std::current_exception());
    }
}

// ---- Incoming road -------------------------------------------------------

void VoIPBloc::decline(const std::string& id, const std::string& why)
{
    log.d(this, why);
    add(DeclineCallControlVoIPEvent{{{}, id}, false});
}

bool VoIPBloc::isDeclineCall() const
{
    const auto& active = state().activeCall;
    log.d(this, "_isDeclineCall: id:" + (active ? active->id : std::string("null")));
    try {
        const auto s = settings();
        const bool declineInbound = s.voIPSettings.declineInbound;
        const bool priority = s.powerDialerSettings.isPriority;
        const bool dialerRuns = deps_.powerDialer && deps_.powerDialer->isRunning();
        bool busy = false;
        if (active) {
            const bool dialled = active->extendedType == ExtendedCallTypes::outgoing ||
                                 active->extendedType == ExtendedCallTypes::powerDialer ||
                                 active->extendedType == ExtendedCallTypes::deepLinkSpy;
            busy = active->extendedStatus == ExtendedCallStatuses::progress ||
                   ((active->extendedStatus == ExtendedCallStatuses::init ||
                     active->extendedStatus == ExtendedCallStatuses::connecting) &&
                    dialled);
        }
        if (declineInbound && priority) {
            log.d(this, "_isDeclineCall: declineInboundVoip && declineInboundPowerDialer");
            return dialerRuns || busy;
        }
        if (priority) {
            log.d(this, "_isDeclineCall: declineInboundPowerDialer");
            return dialerRuns;
        }
        if (declineInbound) {
            log.d(this, "_isDeclineCall: declineInboundVoip");
            return busy;
        }
        return false;
    } catch (const std::exception& e) {
        log.e(this, "_isDeclineCall: id:" + (active ? active->id : std::string("null")), e);
        return false;
    }
}

void VoIPBloc::incomingCall(const std::string& id, const std::string& number,
                            const std::shared_ptr<calls::CallSession>& session, const calls::CallStateEvent& event)
{
    log.d(this, "_incomingCall: id:" + id + " number:" + number + " state:" + calls::toString(event.state));
    try {
        switch (event.state) {
        case calls::CallState::Initiation: {
            setClientDataFromCallHeaders(*session, number);
            const auto& user = state().user;
            if (auto stored = deps_.account.currentUser(); stored && stored->appStatus != user.appStatus)
                log.w(this, "_incomingCall: AppStatus is out of sync: user status: " + statusName(*stored) +
                                ", state status: " + statusName(user));
            if (!isOnline(user)) {
                if (headerValue(*session, "X-Callback") == std::optional<std::string>("true") &&
                    settings().voIPSettings.acceptCallbackInDnd) {
                    log.d(this, "_incomingCall: allowing callback call through DND (status: " + statusName(user) + ")");
                } else {
                    decline(id, "DeclineCallControlVoIPEvent: offline user (status: " + statusName(user) + ")");
                    return;
                }
            }
            if (int(state().calls.size()) > kMaxCalls) {
                decline(id, "DeclineCallControlVoIPEvent: count off calls more than " + std::to_string(kMaxCalls));
                return;
            }
            if (isDeclineCall()) {
                decline(id, "DeclineCallControlVoIPEvent:settings decline inbound is true or power dialer is a priority");
                return;
            }
            log.d(this, "_incomingCall: callId: " + id + ", declineId: " + state().awaitedIOSDeclineCallId.value_or(""));
            if (state().awaitedIOSDeclineCallId == id) {
                log.d(this, "_incomingCall decline auto call");
                session->terminate(603);
                add(_SetAwaitedIOSDeclineCallIdEvent{{}, id});
                return;
            }
            if (!state().awaitedCallId) {
                if (deps_.powerDialer && deps_.powerDialer->isRunning())
                    deps_.powerDialer->pause(true);
                // The agent sends 180 once this callback returns: the caller
                // hears ringing without waiting for the ringtone's pipeline,
                // the TURN prefetch or the notification, which follow at once.
                QMetaObject::invokeMethod(
                    this,
                    [this, id, number, session, g = guard()] {
                        if (!g.isOpen() || session->isEnded())
                            return;
                        deps_.sip.prefetchTurnConfig();
                        const auto s = settings();
                        sounds_.setVolume(int(s.notificationsAndSoundsSettings.ringtoneVolumeLevel));
                        sounds_.play(s.notificationsAndSoundsSettings.ringtoneFileName, true);
                        ticker_.start();
                        add(_IncomingCallVoIPEvent{{{}, id, number}});
                    },
                    Qt::QueuedConnection);
                return;
            }
            ticker_.start();
            if (*state().awaitedCallId != id) {
                add(_ClearAutoAcceptCallVoIPEvent{});
                throw std::runtime_error("Ids are mismatching exception: id:" + id +
                                         ", awaitedCallId:" + *state().awaitedCallId);
            }
            log.d(this, "_incomingCall accept auto call");
            add(AcceptCallControlVoIPEvent{{{}, id}, false});
            add(_ClearAutoAcceptCallVoIPEvent{});
            add(_IncomingCallVoIPEvent{{{}, id, number}});
            return;
        }
        case calls::CallState::Ended:
        case calls::CallState::Failed: {
            // The ringtone belongs to every ringing call: it stops only when
            // no other incoming call still rings.
            if (!anotherCallRings(id))
                sounds_.stopLater(std::chrono::milliseconds(500));
            const auto& active = state().activeCall;
            const bool keep = event.state == calls::CallState::Failed && !(active && active->id == id);
            add(_EndCallVoIPEvent{{{}, id, number}, keep});
            return;
        }
        case calls::CallState::Confirmed:
            sounds_.stop();
            startAudioMonitoringIfNeeded(session, id);
            add(_ProgressCallVoIPEvent{{{}, id, number}});
            return;
        default:
            return;
        }
    } catch (const std::exception& e) {
        log.e(this, "_incomingCall: id:" + id + ", number:" + number, e);
    }
}

Task<void> VoIPBloc::_incomingCallVoIPEvent(const _IncomingCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_incomingCallVoIPEvent");
    const std::string id = event.id;
    const std::string number = event.number;
    const auto data = deps_.telephony.getTelephonyData(q(number));
    const std::optional<std::string> name = data.nameFor(number);

    IncomingCallNotification n;
    n.id = id;
    n.title = QCoreApplication::translate("VoIPBloc", "Incoming call from").toStdString() + " " + name.value_or(number);
    n.onAccept = [this, id, g = guard()] {
        if (g.isOpen())
            add(AcceptCallControlVoIPEvent{{{}, id}, false});
    };
    n.onDecline = [this, id, g = guard()] {
        if (g.isOpen())
            add(DeclineCallControlVoIPEvent{{{}, id}, true});
    };
    n.onBodyTapped = [this, g = guard()] {
        if (g.isOpen())
            add(AutoRouteToCallViewEvent{{}, true});
    };
    // A notification that cannot be shown must not stop the call ringing.
    try {
        co_await deps_.notifier.showIncomingCall(std::move(n));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.w(this, "_incomingCallVoIPEvent: notification failed", std::current_exception());
    }
    if (deps_.host)
        co_await deps_.host->showAndFocusWindow();

    add(AutoRouteToCallViewEvent{{}, true});
    add(CloseCallViewVoIPEvent{{}, false});
    const auto& active0 = state().activeCall;
    if (active0 && (active0->extendedStatus == ExtendedCallStatuses::ended ||
                    active0->extendedStatus == ExtendedCallStatuses::busy))
        add(ChangeActiveControlVoipEvent{{{}, id}, true});

    VoIPState next = state();
    if (auto user = deps_.account.currentUser())
        next.user = *user;
    const ExtendedCall* inTable = next.calls.find(id);
    std::optional<ExtendedCall> updated;
    if (inTable) {
        ExtendedCall c = *inTable;
        c.extendedStatus = ExtendedCallStatuses::connecting;
        c.number = number;
        if (c.extendedType == ExtendedCallTypes::deepLinkSpy && !c.clientId)
            c.clientId = data.clientId.toStdString();
        if (name)
            c.clientName = name;
        next.calls.put(c);
        next.callingCalls.put(c);
        updated = c;
    }
    const auto& active = state().activeCall;
    const bool keepActive = active && active->id != id && active->extendedType == ExtendedCallTypes::incoming &&
                            (active->extendedStatus == ExtendedCallStatuses::init ||
                             active->extendedStatus == ExtendedCallStatuses::connecting);
    if (!keepActive && updated) {
        if (active)
            next.previousActiveCallId = active->id;
        next.activeCall = updated;
    }
    next.extendedType = ExtendedCallTypes::incoming;
    emitter(next);
    add(_GetCrmDataByNumberVoIPEvent{{}, id, number, true});
    startAutoAnswerIfAllowed(id, next.calls);
}

// ---- Outgoing road -------------------------------------------------------

void VoIPBloc::outgoingCall(const std::string& id, const std::string& number,
                            const std::shared_ptr<calls::CallSession>& session, const calls::CallStateEvent& event)
{
    log.d(this, "_outgoingCall: id:" + id + " number:" + number + " state:" + calls::toString(event.state));
    try {
        if (deps_.powerDialer && deps_.powerDialer->isRunning()) {
            if (const auto* c = state().calls.find(id); c && c->extendedType == ExtendedCallTypes::outgoing)
                deps_.powerDialer->pause(true);
        }
        const auto s = settings();
        sounds_.setVolume(int(s.notificationsAndSoundsSettings.ringtoneVolumeLevel));
        const bool beeps = s.notificationsAndSoundsSettings.isCallSoundNotificationEnabled;
        switch (event.state) {
        case calls::CallState::Initiation:
            ticker_.start();
            add(_OutgoingCallVoIPEvent{{{}, id, number}});
            break;
        case calls::CallState::Progress:
            // The local ringback plays until the network's own tones or
            // announcements are heard; a 183 alone does not say they come.
            if (event.cause.statusCode == 180 && !earlyMediaHeard_.contains(id))
                sounds_.play("ringing.mp3", true);
            break;
        case calls::CallState::Stream:
            if (!session->isEstablished() && earlyMediaHeard_.insert(id).second)
                sounds_.stop();
            break;
        case calls::CallState::Connecting:
            add(_ConnectingCallVoIPEvent{{{}, id, number}});
            break;
        case calls::CallState::Confirmed:
            if (beeps) {
                sounds_.playAsset("beep-start.wav");
                sounds_.stopLater(std::chrono::milliseconds(500));
            } else {
                sounds_.stop();
            }
            startAudioMonitoringIfNeeded(session, id);
            ticker_.start();
            add(_ProgressCallVoIPEvent{{{}, id, number}});
            break;
        case calls::CallState::Ended:
        case calls::CallState::Failed:
            if (event.originator == calls::Originator::Remote && event.cause.statusCode == 486) {
                add(_BusyCallControlVoipEvent{{{}, id}, state().extendedType});
            } else if (state().extendedType == ExtendedCallTypes::deepLinkSpy &&
                       (event.cause.statusCode == 404 || event.cause.statusCode == 603)) {
                present(VoIPPresentationEvent{VoIPError::connectToSpyError});
                add(_EndCallVoIPEvent{{{}, id, number}, false});
            } else {
                sounds_.stop();
                if (beeps) {
                    sounds_.playAsset("beep-end.wav");
                    sounds_.stopLater(std::chrono::milliseconds(500));
                }
                add(_EndCallVoIPEvent{{{}, id, number}, false});
            }
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        log.e(this, "_outgoingCall: id:" + id + ", number:" + number, e);
    }
}

Task<void> VoIPBloc::_outgoingCallVoIPEvent(const _OutgoingCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_outgoingCallVoIPEvent");
    if (const auto& active = state().activeCall; active && active->extendedStatus == ExtendedCallStatuses::progress)
        add(HoldCallControlVoipEvent{{{}, active->id}});
    const auto data = deps_.telephony.getTelephonyData(q(event.number));
    const bool spy = state().extendedType == ExtendedCallTypes::deepLinkSpy;
    std::optional<std::string> clientId =
        spy ? state().spyClientId : data.clientIdOrNone();
    std::optional<std::string> number = spy ? state().spyClientNumber : std::optional(event.number);
    const std::optional<std::string> name = data.nameFor(event.number);
    add(CloseCallViewVoIPEvent{{}, false});
    add(AutoRouteToCallViewEvent{{}, true});

    VoIPState next = state();
    if (auto user = deps_.account.currentUser())
        next.user = *user;
    if (const auto* c = next.calls.find(event.id)) {
        ExtendedCall u = *c;
        u.extendedStatus = ExtendedCallStatuses::init;
        if (number)
            u.number = *number;
        if (clientId)
            u.clientId = clientId;
        if (name)
            u.clientName = name;
        if (data.organizations)
            u.organizations = data.organizations->toStdString();
        if (data.contactId)
            u.contactId = data.contactId;
        next.calls.put(u);
        next.callingCalls.put(u);
        if (next.activeCall)
            next.previousActiveCallId = next.activeCall->id;
        next.activeCall = u;
    }
    emitter(next);

    const std::string lookup = number.value_or(event.number);
    const bool sipName = lookup.size() >= 6 ? check_helper::checkNumberIsSip(q(lookup)) : true;
    if (!name || (!sipName && !data.contactId))
        add(_GetCrmDataByNumberVoIPEvent{{}, event.id, lookup, false});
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
    VoIPState next = state();
    next.extendedType = event.callType;
    next.campaignRowId = event.callType == ExtendedCallTypes::powerDialer ? event.campaignRowId : std::nullopt;
    emitter(next);
    auto turn = co_await deps_.sip.getTurnConfig();
    const auto v = settings().voIPSettings;
    deps_.sip.callTo(event.number, turn, v.autoGainControl, v.echoCancellation, v.noiseSuppression);
    if (event.callType == ExtendedCallTypes::outgoing && deps_.host)
        deps_.host->clearPendingDeepLinkDial();
}

void VoIPBloc::_callClientVoipEvent(const CallClientVoipEvent& event, Emitter<VoIPState>&)
{
    log.d(this, "_callClientVoipEvent");
    std::optional<std::string> given = event.number;
    if (!given) {
        if (auto phone = event.client.getMainPhone())
            given = phone->value;
    }
    if (!given || given->empty()) {
        log.w(this, "_callClientVoipEvent: the client has no number");
        return;
    }
    const QString raw = QString::fromStdString(*given);
    const QString number = check_helper::checkNumberIsSip(raw) ? raw : TransformerHelper::clearedPhoneNumber(raw);
    if (number.isEmpty())
        return;
    TelephonyData::Changes changes;
    changes.name = QString::fromStdString(event.client.fullName);
    changes.contactId = event.client.id;
    changes.organizations = QString::fromStdString(event.client.organizations.getNames());
    deps_.telephony.setTelephonyData(number, deps_.telephony.getTelephonyData(number).copyWith(changes));
    add(CallTheNumberVoipEvent{{}, number.toStdString(), event.client.googleClientId.value_or(std::string()),
                               event.callType, std::nullopt});
}

Task<void> VoIPBloc::_setAwaitedNumberEvent(const _SetAwaitedNumberEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_setAwaitedNumberEvent");
    if (state().kamailioTransportStatus == KamailioTransportStatus::connected && deps_.sip.isConnected()) {
        add(CallTheNumberVoipEvent{{}, event.dial.number, event.dial.clientId, event.dial.callType,
                                   event.dial.campaignRowId});
        co_return;
    }
    VoIPState next = state();
    next.awaitedNumber = event.dial;
    emitter(next);
}

// ---- Answer, decline, end ------------------------------------------------

bool VoIPBloc::shouldThrottleAcceptCall(std::optional<SteadyTime> lastAccept, SteadyTime now)
{
    return lastAccept && now - *lastAccept < kAcceptThrottle;
}

std::vector<std::string> VoIPBloc::callIdsToHoldOnAccept(const std::string& acceptedId,
                                                         const std::vector<std::string>& inConversation,
                                                         const std::vector<std::string>& holdSent,
                                                         const std::string& previousActiveCallId)
{
    std::vector<std::string> out;
    auto addOnce = [&](const std::string& id) {
        if (std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    };
    if (!previousActiveCallId.empty() && previousActiveCallId != acceptedId)
        addOnce(previousActiveCallId);
    for (const auto& id : inConversation)
        if (id != acceptedId && std::find(holdSent.begin(), holdSent.end(), id) == holdSent.end())
            addOnce(id);
    return out;
}

Task<void> VoIPBloc::_acceptCallControlVoIPEvent(const AcceptCallControlVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_acceptCallControlVoIPEvent " + id + " " + (event.userInitiated ? "true" : "false"));
    if (state().autoAnswerCallId == id)
        add(_CancelAutoAnswerVoIPEvent{});
    const auto now = clock().steadyNow();
    std::optional<SteadyTime> last;
    if (auto it = acceptTimes_.find(id); it != acceptTimes_.end())
        last = it->second;
    if (shouldThrottleAcceptCall(last, now)) {
        log.d(this, "_acceptCallControlVoIPEvent " + id + " skipped, throttled");
        co_return;
    }
    acceptTimes_[id] = now;
    try {
        co_await clearNotification(id);
        const auto* found = state().calls.find(id);
        if (!found) {
            log.d(this, "_acceptCallControlVoIPEvent id:" + id + " doesn't exist in calls");
            co_return;
        }
        const ExtendedCall call = *found;
        std::vector<std::string> inConversation;
        for (const auto& [cid, c] : state().calls)
            if (c.extendedStatus == ExtendedCallStatuses::progress)
                inConversation.push_back(cid);
        for (const auto& hid : callIdsToHoldOnAccept(id, inConversation, hold_.holdSentIds(), state().previousActiveCallId))
            add(HoldCallControlVoipEvent{{{}, hid}});
        add(UnmuteCallControlVoipEvent{{{}, id}, false});
        add(EndSpyCallEvent{});
        auto turn = co_await deps_.sip.consumePrefetchedOrFetchTurnConfig();
        const auto v = settings().voIPSettings;
        calls::AnswerOptions options;
        options.mediaOptions = deps_.sip.getCallOptions(v.autoGainControl, v.echoCancellation, v.noiseSuppression);
        if (turn && turn->is_object() && turn->contains("pcConfig"))
            options.mediaOptions["pcConfig"] = (*turn)["pcConfig"];
        call.call->answer(options);
        VoIPState next = state();
        const auto* current = next.calls.find(id);
        next.callingCalls.put(current ? *current : call);
        emitter(next);
        if (deps_.powerDialer && deps_.powerDialer->isRunning())
            deps_.powerDialer->pause(true);
    } catch (...) {
        // A failed accept can be retried at once.
        acceptTimes_.erase(id);
        throw;
    }
}

Task<void> VoIPBloc::_declineCallControlVoIPEvent(const DeclineCallControlVoIPEvent& event,
                                                  Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_declineCallControlVoIPEvent id:" + id + " ");
    if (state().autoAnswerCallId == id)
        add(_CancelAutoAnswerVoIPEvent{});
    co_await clearNotification(id);
    const auto* found = state().calls.find(id);
    if (!found) {
        log.d(this, "_declineCallControlVoIPEvent id:" + id + " doesn't exist in calls");
        co_return;
    }
    const ExtendedCall call = *found;
    bool inConversation = false;
    for (const auto& [cid, c] : state().calls)
        inConversation = inConversation || c.extendedStatus == ExtendedCallStatuses::progress;
    // The agent's own "no" when nothing else is going on is 603; every other
    // decline (busy agent, the engine's rules) is 486.
    const int status = (!inConversation && event.userInitiated) ? 603 : 486;
    const auto sipState = call.call ? call.call->state() : calls::CallState::Failed;
    log.d(this, "_declineCallControlVoIPEvent id:" + id + " callState: " + calls::toString(sipState) +
                    " declineStatus: " + std::to_string(status));
    if (isEndState(sipState) || (call.call && call.call->isEnded())) {
        add(_EndCallVoIPEvent{{{}, id, call.number}, false});
        co_return;
    }
    try {
        call.call->terminate(status);
        acceptTimes_.erase(id);
        VoIPState next = state();
        next.calls.erase(id);
        next.callingCalls.erase(id);
        emitter(next);
        // A call that rang beside a conversation was the active call: the
        // conversation becomes active again (the end of the call finds it
        // gone from the table and changes nothing).
        if (next.activeCall && next.activeCall->id == id && !next.calls.empty())
            add(ChangeActiveControlVoipEvent{{{}, next.calls.first()->id}, false});
        if (deps_.host)
            deps_.host->refreshCallHistory();
        if (deps_.powerDialer)
            deps_.powerDialer->onCallRemoved(call, calls::CallState::Failed);
    } catch (const std::exception& e) {
        log.e(this, "_declineCallControlVoIPEvent: id:" + id + " calls:" + std::to_string(state().calls.size()), e);
        add(_EndCallVoIPEvent{{{}, id, call.number}, false});
    }
}

Task<void> VoIPBloc::_connectingCallVoIPEvent(const _ConnectingCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_connectingCallVoIPEvent");
    VoIPState next = state();
    if (const auto* c = next.calls.find(event.id)) {
        ExtendedCall u = *c;
        u.extendedStatus = ExtendedCallStatuses::connecting;
        next.calls.put(u);
        if (next.callingCalls.contains(event.id))
            next.callingCalls.put(u);
        emitter(next);
    }
    co_return;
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
    if (found) {
        const auto data = deps_.telephony.getTelephonyData(q(event.number));
        ExtendedCall u = *found;
        const bool hadName = u.clientName.has_value();
        u.extendedStatus = ExtendedCallStatuses::progress;
        u.number = event.number;
        u.callStart = nowMs();
        u.clientId = data.clientIdOrNone();
        if (const auto name = data.nameFor(event.number))
            u.clientName = name;
        if (spy)
            u.isNativeMuted = true;
        next.calls.put(u);
        next.callingCalls.erase(id);
        next.activeCall = u;
        if (!hadName)
            add(_GetCrmDataByNumberVoIPEvent{{}, id, event.number, true});
    }
    emitter(next);
    if (spy && found) {
        // Listening in never sends the agent's voice.
        if (deps_.audioMonitor)
            deps_.audioMonitor->setLocalMicMuted(id, true);
        if (const auto* call = state().calls.find(id))
            co_await muteMicrophone(*call, true);
    }
    if (settings().voIPSettings.declineInbound) {
        log.d(this, "_declineAllIncomingCall");
        for (const auto& [cid, c] : state().calls)
            if (c.extendedType == ExtendedCallTypes::incoming &&
                (c.extendedStatus == ExtendedCallStatuses::init || c.extendedStatus == ExtendedCallStatuses::connecting))
                add(DeclineCallControlVoIPEvent{{{}, cid}, false});
    }
    co_return;
}

Task<void> VoIPBloc::_endCallControlVoIPEvent(const EndCallControlVoIPEvent& event, Emitter<VoIPState>&)
{
    const std::string id = event.id;
    log.d(this, "_endCallControlVoIPEvent id: " + id);
    const auto* found = state().calls.find(id);
    if (!found) {
        log.d(this, "_endCallControlVoIPEvent id:" + id + " doesn't exist in calls");
        co_return;
    }
    const ExtendedCall call = *found;
    const auto sipState = call.call ? call.call->state() : calls::CallState::Failed;
    log.d(this, "_endCallControlVoIPEvent id:" + id + " callState: " + calls::toString(sipState));
    if (isEndState(sipState) || !call.call || call.call->isEnded()) {
        add(_EndCallVoIPEvent{{{}, id, call.number}, false});
        co_return;
    }
    try {
        // "In conversation" is the session being established: its last
        // reported state may be a later one (stream, hold) than confirmed.
        const auto& active = state().activeCall;
        if (!active || !active->call || !active->call->isEstablished())
            call.call->terminate(486);
        else
            call.call->hangup();
    } catch (const std::exception& e) {
        log.e(this, "_endCallControlVoIPEvent: id:" + id + " calls:" + std::to_string(state().calls.size()), e);
        add(_EndCallVoIPEvent{{{}, id, call.number}, false});
    }
}

Task<void> VoIPBloc::_endCallVoIPEvent(const _EndCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(this, "_endCallVoIPEvent id: " + id + " callsCount: " + std::to_string(state().calls.size()));
    stopAudioMonitoring(id);
    acceptTimes_.erase(id);
    forgetInCall(id);
    VoIPState next = state();
    const auto* found = next.calls.find(id);
    if (!found) {
        log.d(this, "_endCallVoIPEvent id:" + id + " doesn't exist in calls");
        co_return;
    }
    ExtendedCall ended = *found;
    const bool conversation = ended.extendedStatus == ExtendedCallStatuses::progress;
    noteCallEndedForAutoAnswer(id, conversation);
    ended.extendedStatus = ExtendedCallStatuses::ended;
    ended.number = event.number;
    next.calls.erase(id);
    next.callingCalls.erase(id);
    next.activeCallsSessionTime = nowMs();
    if (conversation)
        next.lastEndedConversationCallId = id;
    emitter(next);
    if (!event.keepActiveCall) {
        VoIPState withActive = state();
        withActive.activeCall = ended;
        emitter(withActive);
    }
    const auto sipState = ended.call ? ended.call->state() : calls::CallState::Ended;
    if (state().calls.empty()) {
        log.d(this, "_endCallVoIPEvent: no calls left");
        ticker_.stop();
        if (deps_.powerDialer)
            deps_.powerDialer->onCallRemoved(ended, sipState);
        add(_ClearPendingDeepLinkDialVoIPEvent{});
        if (deps_.host)
            deps_.host->setMicrophoneMuted(false);
    } else if (state().activeCall && state().activeCall->id == id) {
        add(ChangeActiveControlVoipEvent{{{}, state().calls.first()->id}, sipState != calls::CallState::Failed});
        if (deps_.powerDialer)
            deps_.powerDialer->onCallRemoved(ended, sipState);
    }
    // Whatever path took the call out, the power dialer hears of it once.
    if (deps_.powerDialer)
        deps_.powerDialer->onCallRemoved(ended, sipState);
    if (deps_.host)
        deps_.host->refreshCallHistory();
    co_await clearNotification(id);
}

Task<void> VoIPBloc::_endAllCalls(const EndAllCallsVoIPEvent&, Emitter<VoIPState>&)
{
    log.d(this, "_endAllCalls");
    sounds_.stop();
    for (const auto& [id, c] : state().calls) {
        if (deps_.powerDialer)
            deps_.powerDialer->onCallRemoved(c, calls::CallState::Ended);
        add(EndCallControlVoIPEvent{{{}, id}, false});
        add(_EndCallVoIPEvent{{{}, id, c.number}, false});
    }
    co_return;
}

Task<void> VoIPBloc::_updateCallsEvent(const _UpdateCallsEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_updateCallsEvent");
    VoIPState next = state();
    // The map was built from the table as it was when the call began; calls
    // that left since then stay gone, calls that came since stay.
    for (const auto& [id, c] : event.calls)
        if (!next.calls.contains(id) && c.call && !c.call->isEnded())
            next.calls.put(c);
    emitter(next);
    co_return;
}

Task<void> VoIPBloc::_closeCallViewVoIPEvent(const CloseCallViewVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, std::string("_closeCallViewVoIPEvent:") + (event.isCloseCallView ? "true" : "false"));
    ticker_.cancelCloseCallView();
    VoIPState next = state();
    next.isCloseCallView = event.isCloseCallView;
    emitter(next);
    co_return;
}

// ---- Ticker, transport, registration -------------------------------------

Task<void> VoIPBloc::_tickCallVoipEvent(const _TickCallVoipEvent&, Emitter<VoIPState>& emitter)
{
    VoIPState next = state();
    next.activeCallsSessionTime = nowMs();
    emitter(next);
    co_return;
}


Task<void> VoIPBloc::_transportConnectingEvent(const _TransportConnectingEvent&, Emitter<VoIPState>& emitter)
{
    log.d(this, "_transportConnectingEvent");
    VoIPState next = state();
    next.kamailioTransportStatus = KamailioTransportStatus::connecting;
    emitter(next);
    co_return;
}

Task<void> VoIPBloc::_transportConnectedEvent(const _TransportConnectedEvent&, Emitter<VoIPState>& emitter)
{
    log.d(this, "_transportConnectedEvent");
    VoIPState next = state();
    next.kamailioTransportStatus = KamailioTransportStatus::connected;
    emitter(next);
    connection_.transportUp();
    if (auto direction = state().awaitedIOSDirection) {
        add(CallTheNumberVoipEvent{{}, *direction, "", ExtendedCallTypes::outgoing, std::nullopt});
        VoIPState cleared = state();
        cleared.awaitedIOSDirection.reset();
        emitter(cleared);
    }
    if (auto awaited = state().awaitedNumber) {
        VoIPState cleared = state();
        cleared.awaitedNumber.reset();
        emitter(cleared);
        add(CallTheNumberVoipEvent{{}, awaited->number, awaited->clientId, awaited->callType, awaited->campaignRowId});
    }
    co_return;
}

Task<void> VoIPBloc::_transportDisconnectedEvent(const _TransportDisconnectedEvent&, Emitter<VoIPState>& emitter)
{
    log.d(this, "_transportDisconnectedEvent");
    VoIPState next = state();
    next.kamailioTransportStatus = KamailioTransportStatus::disconnected;
    emitter(next);
    connection_.transportDown(!state().calls.empty());
    co_return;
}

Task<void> VoIPBloc::_transportRegistrationStatusChangedEvent(const _TransportRegistrationStatusChangedEvent& event,
                                                              Emitter<VoIPState>& emitter)
{
    log.d(this, std::string("_transportRegistrationStatusChangedEvent status: ") +
                    (event.status == KamailioRegistrationStatus::registered ? "registered" : "failed"));
    VoIPState next = state();
    next.kamailioRegistrationStatus = event.status;
    emitter(next);
    co_return;
}

// ---- Small handlers -------------------------------------------------------





Task<void> VoIPBloc::_setAwaitedIOSDeclineCallIdEvent(const _SetAwaitedIOSDeclineCallIdEvent& event,
                                                      Emitter<VoIPState>& emitter)
{
    log.d(this, "_setAwaitedIOSDeclineCallIdEvent");
    VoIPState next = state();
    next.callingCalls.erase(event.id);
    next.awaitedIOSDeclineCallId.reset();
    emitter(next);
    co_return;
}



} // namespace tvy
