/*
 * Turns the states that SIP sessions report into engine events and into reports for the incoming
 * or outgoing side. stateChanged() drives it: it refuses offers that cannot be answered, finds the
 * session's id in the table, adds the event the state calls for and then passes a CallReport on by
 * direction. The call table is only read here; changes to it travel as events. The router's own
 * memory is the id of each session and the start time behind the ICE log lines.
 */
#include "bloc/voip/call_session_router.h"

#include "base/app_logs.h"

#include <QCoreApplication>
#include <QString>
#include <QUuid>

namespace tvy {

std::optional<std::string> CallSessionRouter::headerValue(const calls::CallSession& session, std::string_view name)
{
    // A header that cannot be read counts as absent, so callIdFor() and newCall() carry on with
    // their defaults.
    try {
        auto values = session.requestHeaderValues(name);
        if (!values.empty())
            return values.front();
    } catch (const std::exception& e) {
        log.e(kEngineLogTag, "getCallHeaderValue", e);
    }
    return std::nullopt;
}

std::string CallSessionRouter::remoteNumber(const calls::CallSession& session)
{
    const auto remote = session.remoteIdentity();
    if (!remote.user.empty())
        return remote.user;
    if (!remote.displayName.empty())
        return remote.displayName;
    return QCoreApplication::translate("VoIPBloc", "Unknown").toStdString();
}

std::optional<std::string> CallSessionRouter::idOfSession(const calls::CallSession* session) const
{
    // The pointer is a key and is never dereferenced here, so a null or unknown session simply
    // gives none.
    auto it = sessionIds_.find(session);
    if (it == sessionIds_.end())
        return std::nullopt;
    return it->second;
}

std::string CallSessionRouter::callIdFor(const std::shared_ptr<calls::CallSession>& session)
{
    // The first id chosen is kept until the session ends, so later reports reach the same table
    // entry whatever the table holds by then.
    if (auto known = idOfSession(session.get()))
        return *known;
    std::string id;
    if (auto unique = headerValue(*session, "X-Uniqueid"); unique && !unique->empty())
        id = *unique;
    // A repeated "X-Uniqueid" (a second INVITE of one platform call) gets the
    // session's own id instead of replacing the call that holds it.
    const auto* holder = ports_.state().calls.find(id);
    // A table entry without a session counts as taken too. If session A holds "17.4" and session B
    // arrives with the same header, B is keyed by its own id and A's entry stays as it is.
    bool taken = holder && holder->call != session;
    // Ids already handed out are checked as well as the table, because a new call enters the table
    // through an event and may not be in it yet.
    for (const auto& [s, known] : sessionIds_)
        if (known == id && s != session.get())
            taken = true;
    if (id.empty() || taken) {
        if (taken)
            log.w(kEngineLogTag, "callStateChanged: X-Uniqueid " + id + " already in use, keyed by the session id");
        id = session->id();
        // With neither a header nor a session id, a number derived from the session's address
        // still gives a non-empty key.
        if (id.empty())
            id = std::to_string(std::hash<const void*>{}(session.get()));
    }
    sessionIds_[session.get()] = id;
    return id;
}

ExtendedCall CallSessionRouter::newCall(const std::string& id, const std::string& number,
                                        const std::shared_ptr<calls::CallSession>& session) const
{
    const VoIPState& state = ports_.state();
    const bool incoming = session->direction() == calls::Direction::Incoming;
    ExtendedCall call;
    call.extendedStatus = ExtendedCallStatuses::progress;
    call.extendedType = incoming ? ExtendedCallTypes::incoming : state.extendedType;
    // This tests the new call's type, not the state's, so an incoming call during a campaign gets
    // no campaign row.
    if (call.extendedType == ExtendedCallTypes::powerDialer)
        call.campaignRowId = state.campaignRowId;
    call.id = id;
    call.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    call.number = number;
    call.call = session;
    // Wall-clock milliseconds since the epoch, as a point in time; the ICE timings use the steady
    // clock, which clock adjustments do not disturb.
    call.callStart =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count();
    call.sipCallId = session->callId();
    if (incoming) {
        call.reportsUniqueId = headerValue(*session, "X-Uniqueid");
        // Only the exact value "1" sets the flag; an absent header compares unequal and leaves it
        // false.
        call.isAutocallback = headerValue(*session, "X-AUTOCALLBACK") == std::optional<std::string>("1");
    }
    return call;
}

void CallSessionRouter::logIceTime(const std::string& id, const std::string& what, bool done)
{
    auto it = iceTimers_.find(id);
    // Without a start time nothing is logged. A call begun at 0 ms and confirmed at 1200 ms logs
    // 1200 and forgets its start, so its later Ended passes silently and "never confirmed" is not
    // logged for it.
    if (it == iceTimers_.end())
        return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock().steadyNow() - it->second).count();
    log.d(kEngineLogTag, "ICE_TIMER[" + id + "]: " + what + " after " + std::to_string(ms) + "ms");
    if (done)
        iceTimers_.erase(it);
}

void CallSessionRouter::stateChanged(const std::shared_ptr<calls::CallSession>& session,
                                     const calls::CallStateEvent& event)
{
    const VoIPState& state = ports_.state();
    log.d(kEngineLogTag, "callStateChanged: calls:" + std::to_string(state.calls.size()) + " state:" +
                    calls::toString(event.state));
    const bool incoming = session->direction() == calls::Direction::Incoming;
    // An offer the media cannot answer is refused here, before the agent
    // rings: never a ringing call that fails when answered.
    if (event.state == calls::CallState::Initiation && incoming) {
        // This runs before callIdFor(), so the refusal itself enters no id, timer or table entry.
        if (auto why = session->whyOfferIsUnanswerable()) {
            log.w(kEngineLogTag, "callStateChanged: incoming offer refused with 488: " + *why);
            session->terminate(488, "Not Acceptable Here");
            return;
        }
    }
    const std::string id = callIdFor(session);
    const auto* known = state.calls.find(id);
    // The number already in the table wins over the session's remote identity, so it stays the
    // same across reports.
    const std::string number = known ? known->number : remoteNumber(*session);

    switch (event.state) {
    case calls::CallState::Initiation: {
        iceTimers_[id] = clock().steadyNow();
        log.d(kEngineLogTag, "ICE_TIMER[" + id + "]: started");
        // The state is read-only here, so the call is put into a copy of the table and the whole
        // copy is sent as the update.
        CallMap calls = state.calls;
        calls.put(newCall(id, number, session));
        ports_.add(_UpdateCallsEvent{{}, std::move(calls)});
        break;
    }
    case calls::CallState::Progress:
        ports_.add(_ConnectingCallVoIPEvent{{{}, id, number}});
        break;
    case calls::CallState::Connecting:
        logIceTime(id, "CONNECTING", false);
        break;
    case calls::CallState::Confirmed:
        logIceTime(id, "CONFIRMED (established)", true);
        break;
    case calls::CallState::Ended:
    case calls::CallState::Failed:
        logIceTime(id, std::string(calls::toString(event.state)) + " (never confirmed)", true);
        break;
    case calls::CallState::Muted:
        log.d(kEngineLogTag, "callStateChanged: muted " + id);
        ports_.add(_MuteCallVoipEvent{{{}, id, number}});
        // Mute changes end here: they have their own events and do not go to the handlers by
        // direction.
        return;
    case calls::CallState::Unmuted:
        log.d(kEngineLogTag, "callStateChanged: unmuted " + id);
        ports_.add(_UnmuteCallVoipEvent{{{}, id, number}});
        return;
    default:
        break;
    }

    const CallReport report{id, number, session, event};
    const char* direction = incoming ? "incoming" : "outgoing";
    log.d(kEngineLogTag, std::string("callStateChanged: ") + direction + " direction: " + direction +
                    ", callState: " + calls::toString(event.state));
    (incoming ? ports_.incoming : ports_.outgoing)(report);
    // Forgotten only after the handler ran, so idOfSession() still answers during it. The key is a
    // bare address, and an entry left behind could give its id to a later session allocated at the
    // same place.
    if (event.state == calls::CallState::Ended || event.state == calls::CallState::Failed)
        sessionIds_.erase(session.get());
}

} // namespace tvy
