/*
 * Carries hold, key tone, microphone and monitoring actions to the session stored with a call, and
 * gives the hold coordinator and the capture watchdog callbacks into the same sessions. It keeps
 * no call state of its own: calls are looked up by id in the engine's current state, and changes
 * go back as events or, for a switch, as a returned state. A hold request is checked here, passed
 * to the coordinator, and reaches the session through the callbacks of holdPorts. Mute marks and
 * listen-in calls meet in followMicrophone, which waits for the host and must then look the call
 * up again.
 */
#include "bloc/voip/call_media.h"

#include "base/app_logs.h"
#include "repositories/telephony/telephony_data_store_repository.h"

#include <QString>

namespace tvy {

namespace {

// A coroutine even without a monitor, so the caller gets a task in either case; a missing monitor
// shows as no count, not as zero packets.
Task<std::optional<std::int64_t>> packetsSent(VoIPAudioMonitor* monitor, std::string id)
{
    if (!monitor)
        co_return std::nullopt;
    co_return co_await monitor->outboundPacketsSent(std::move(id));
}

} // namespace

// Null means either that the id is not in the table or that its entry holds no session. The shared
// pointer keeps the session alive for the caller even if the call leaves the table meanwhile.
std::shared_ptr<calls::CallSession> CallMedia::sessionOf(const std::string& id) const
{
    const auto* c = state().calls.find(id);
    return c ? c->call : nullptr;
}

// The callbacks capture this object, so it must outlive whoever holds them. They find the session
// by id at each use, so a call that has gone gives false or none instead of a stale session.
HoldCoordinator::Ports CallMedia::holdPorts() const
{
    return {.request =
                [this](const std::string& id, bool hold, std::function<void()> onAnswer) {
                    const auto s = sessionOf(id);
                    // Without a session the answer is false and onAnswer is dropped uncalled.
                    return s && (hold ? s->hold(std::move(onAnswer)) : s->unhold(std::move(onAnswer)));
                },
            .flags = [this](const std::string& id) -> std::optional<HoldCoordinator::Flags> {
                const auto s = sessionOf(id);
                if (!s)
                    return std::nullopt;
                const auto h = s->isOnHold();
                return HoldCoordinator::Flags{h.local, h.remote};
            },
            .setInboundAudio =
                [this](const std::string& id, bool enabled) {
                    if (const auto s = sessionOf(id); s && !s->setInboundAudioEnabled(enabled))
                        log.d(kEngineLogTag, "_applyInboundAudio id:" + id + ": no media");
                },
            .isActive = [this](const std::string& id) { return state().activeCall && state().activeCall->id == id; }};
}

CaptureWatchdog::Ports CallMedia::capturePorts() const
{
    return {.packetsSent = [this](std::string id) { return packetsSent(ports_.engine.deps.audioMonitor, std::move(id)); },
            .mayRestart =
                [this](const std::string& id) {
                    const auto s = sessionOf(id);
                    // Missing packets are expected while a hold is pending or in force on either
                    // side, or while the session is muted; restarting the capture then would cure
                    // nothing.
                    if (!ports_.open() || !s || ports_.hold.holdPending(id))
                        return false;
                    const auto hold = s->isOnHold();
                    return !hold.local && !hold.remote && !s->isMuted();
                },
            .restart =
                [this](const std::string& id) {
                    if (const auto s = sessionOf(id))
                        s->restartOutboundAudio();
                }};
}

void CallMedia::request(const std::string& id, bool hold)
{
    const std::string control = hold ? "_holdCallControlVoipEvent" : "_unholdCallControlVoipEvent";
    log.d(kEngineLogTag, hold ? control + " id:" + id : control);
    try {
        if (!state().calls.contains(id)) {
            log.d(kEngineLogTag, control + " id:" + id + " doesn't exist in calls");
            return;
        }
        const auto s = sessionOf(id);
        // A call that is not in conversation has no media to hold; marking
        // it held would silence it once it is answered.
        if (hold && (!s || !s->isEstablished())) {
            log.d(kEngineLogTag, control + " id:" + id + ": not established, nothing to hold");
            return;
        }
        // Reached without a session only by an unhold, since the check above has already turned
        // such a hold away.
        if (!s) {
            log.d(kEngineLogTag, control + " id:" + id + ": no session");
            return;
        }
        if (hold)
            ports_.hold.hold(id);
        else
            ports_.hold.unhold(id);
    } catch (const std::exception& e) {
        log.e(kEngineLogTag, control + ": id:" + id + " calls:" + std::to_string(state().calls.size()), e);
    }
}

// Asks for the hold and unhold as events, which come back through request. With A active in
// progress and B held, a switch to B adds a hold of A, then an unhold of B; were A not in
// progress, only the unhold would be added.
bool CallMedia::switchTo(const std::string& id, bool unholdAlone)
{
    const auto& calls = state().calls;
    if (calls.empty())
        return false;
    // Holding the active call for a call that is gone would leave the agent
    // with every call on hold.
    if (!calls.contains(id)) {
        log.d(kEngineLogTag, "_changeActiveControlVoipEvent id:" + id + " doesn't exist in calls");
        return false;
    }
    const auto& active = state().activeCall;
    if (calls.size() > 1) {
        // Holding and unholding the call that already is the active one
        // would only cut its audio for a moment.
        if (active && active->id == id) {
            log.d(kEngineLogTag, "_changeActiveControlVoipEvent id: " + id + " is already the active call");
            return false;
        }
        if (active && active->extendedStatus == ExtendedCallStatuses::progress)
            ports_.add(HoldCallControlVoipEvent{{{}, active->id}});
        ports_.add(UnholdCallControlVoipEvent{{{}, id}});
    } else if (unholdAlone) {
        ports_.add(UnholdCallControlVoipEvent{{{}, id}});
    }
    // A single call is not compared with the active one, so this is true for it even when it is
    // active already, and also when unholdAlone is false and no event was added.
    return true;
}

std::optional<VoIPState> CallMedia::switched(const std::string& id, bool unholdAlone)
{
    if (!switchTo(id, unholdAlone))
        return std::nullopt;
    // Works on a copy; the caller has to take over the returned state for the switch to show.
    VoIPState next = state();
    // The dereference relies on switchTo having just found the id in the table.
    ExtendedCall u = *next.calls.find(id);
    const auto data = ports_.engine.deps.telephony.getTelephonyData(QString::fromStdString(u.number));
    // An empty client id means nothing is known, and must not wipe one the call already has.
    if (!data.clientId.isEmpty())
        u.clientId = data.clientId.toStdString();
    // The state holds the same call in up to three places; the updated copy goes into each so that
    // they agree on the client id.
    next.calls.put(u);
    if (next.callingCalls.contains(id))
        next.callingCalls.put(u);
    // Has to come before activeCall is overwritten. Empty stands for no previous call.
    next.previousActiveCallId = next.activeCall ? next.activeCall->id : std::string();
    next.activeCall = u;
    return next;
}

void CallMedia::sendDtmf(const std::string& tones)
{
    log.d(kEngineLogTag, "_sendDTMFVoipEvent");
    const auto& active = state().activeCall;
    if (!active || active->extendedStatus != ExtendedCallStatuses::progress)
        return;
    const auto s = sessionOf(active->id);
    // In-band on the call's audio first; a far side that took no
    // telephone-event still gets the tones, as SIP INFO.
    if (!s || s->sendDtmf(tones, calls::DtmfMode::Rfc4733))
        return;
    // Tried only after the first mode reported failure, so the far side does not get the tones
    // twice.
    if (s->sendDtmf(tones, calls::DtmfMode::Info))
        log.d(kEngineLogTag, "_sendDTMFVoipEvent: no telephone-event on the media, sent as INFO");
    else
        log.d(kEngineLogTag, "_sendDTMFVoipEvent: tones not sent");
}

Task<void> CallMedia::followMicrophone(ExtendedCall call, bool mute)
{
    const std::string id = call.id;
    // Held by value: it tells whether this part is still there after the wait.
    const auto open = ports_.open;
    // Without a host, a mute gives confirmed as false, which leads to the session mute below; an
    // unmute gives true and ends there, as there is no system microphone to open.
    auto* host = ports_.engine.deps.host;
    // Without a host there is no system microphone: the session's own mute
    // stands in for it.
    const bool confirmed = host ? co_await host->muteMicrophone(mute) : !mute;
    if (!open())
        co_return;
    // The copy passed in dates from before the wait: the call may have ended or its mark changed
    // since, so the decisions below use the table's entry.
    const auto* c = state().calls.find(id);
    if (!c || confirmed)
        co_return;
    // Applies only if the mark still says muted, otherwise a late answer would silence an agent
    // who has unmuted meanwhile.
    if (mute && c->isNativeMuted && !ports_.hold.holdSent(id)) {
        log.w(kEngineLogTag, "_muteMicrophone: ADM mute failed for " + id + ", muting the session");
        if (c->call)
            c->call->mute(true);
    } else if (!mute && !c->isNativeMuted && state().activeCall && state().activeCall->id == id) {
        // The microphone stayed muted, so the mark is put back to match what the far side hears. A
        // call that is no longer active, or is marked muted again, is left alone.
        log.w(kEngineLogTag, "_muteMicrophone: ADM unmute failed for " + id + ", the call is shown muted again");
        ports_.add(_SetNativeMutedToCallVoIPEvent{{{}, id}, true});
        log.d(kEngineLogTag, "setMuted: uuid:" + c->uuid + " muted:true");
    }
}

Task<void> CallMedia::muteMarked(ExtendedCall call, bool mute)
{
    if (auto* monitor = ports_.engine.deps.audioMonitor)
        monitor->setLocalMicMuted(call.id, mute);
    if (state().activeCall && state().activeCall->id == call.id)
        co_await followMicrophone(std::move(call), mute);
}

bool CallMedia::muteReported(const std::string& id)
{
    const auto s = sessionOf(id);
    if (s && !s->isMuted())
        s->mute(true);
    // True also when the session was muted already: the result tells that a session exists, not
    // that a mute was sent.
    return s != nullptr;
}

bool CallMedia::unmute(const std::string& id, bool byPlatform)
{
    try {
        const auto* c = state().calls.find(id);
        if (!byPlatform && c)
            log.d(kEngineLogTag, "setMuted: uuid:" + c->uuid + " muted:false");
        if (c && c->call)
            c->call->unmute(true);
        // A missing call or session counts as success too; only an exception gives false.
        return true;
    } catch (const std::exception& e) {
        log.e(kEngineLogTag, "_unmuteCallControlVoipEvent: id:" + id + " calls:" + std::to_string(state().calls.size()),
              e);
        return false;
    }
}

// Unlike muteMarked, this does not ask whether the call is the active one. The session fallback in
// followMicrophone still needs the call's isNativeMuted mark to be set.
Task<void> CallMedia::muteListenIn(std::string id)
{
    if (auto* monitor = ports_.engine.deps.audioMonitor)
        monitor->setLocalMicMuted(id, true);
    if (const auto* call = state().calls.find(id))
        co_await followMicrophone(*call, true);
}

void CallMedia::startMonitoring(const std::shared_ptr<calls::CallSession>& session, const std::string& id)
{
    auto* monitor = ports_.engine.deps.audioMonitor;
    if (!monitor || !session)
        return;
    // A monitor that throws costs only the quality figures; the call itself goes on.
    try {
        monitor->startMonitoring(id, session);
    } catch (const std::exception& e) {
        log.e(kEngineLogTag, "_startAudioMonitoringIfNeeded: id:" + id, e);
    }
}

void CallMedia::stopMonitoring(const std::string& id)
{
    if (auto* monitor = ports_.engine.deps.audioMonitor)
        monitor->stopMonitoring(id);
}

} // namespace tvy
