/*
 * Follows an outgoing call from the request to dial to its end. callClient turns a client into a
 * dial request, dialRequested parks it or lets it through, dial hands the number to the SIP agent,
 * place builds the state with the new call active, and onState answers what the session then
 * reports. The engine's state is only read here: changes leave as added events or as a returned
 * VoIPState. Between reports only the set of calls with early media is kept, which forget trims.
 */
#include "bloc/voip/outgoing_call_flow.h"

#include "base/app_logs.h"
#include "base/helpers/check_helper.h"
#include "base/helpers/transformer_helper.h"
#include "bloc/voip/call_sounds.h"
#include "bloc/voip/call_ticker.h"
#include "repositories/telephony/telephony_data_store_repository.h"

#include <QString>

namespace tvy {

void OutgoingCallFlow::onState(const CallReport& r)
{
    const std::string& id = r.id;
    log.d(kEngineLogTag, "_outgoingCall: id:" + id + " number:" + r.number + " state:" + calls::toString(r.event.state));
    const VoIPState& state = ports_.engine.state();
    try {
        // The call's kind comes from the table, not from the report, so an id the table lacks
        // pauses nothing. The check runs on every report, whatever its state.
        if (auto* dialer = ports_.engine.deps.powerDialer; dialer && dialer->isRunning()) {
            if (const auto* c = state.calls.find(id); c && c->extendedType == ExtendedCallTypes::outgoing)
                dialer->pause(true);
        }
        const auto s = ports_.engine.settings();
        // Set before the switch so that any sound started below uses the volume from the current
        // settings.
        ports_.sounds.setVolume(int(s.notificationsAndSoundsSettings.ringtoneVolumeLevel));
        const bool beeps = s.notificationsAndSoundsSettings.isCallSoundNotificationEnabled;
        switch (r.event.state) {
        case calls::CallState::Initiation:
            ports_.ticker.start();
            ports_.add(_OutgoingCallVoIPEvent{{{}, id, r.number}});
            break;
        case calls::CallState::Progress:
            // The local ringback plays until the network's own tones or
            // announcements are heard; a 183 alone does not say they come.
            if (r.event.cause.statusCode == 180 && !earlyMediaHeard_.contains(id))
                ports_.sounds.play("ringing.mp3", true);
            break;
        case calls::CallState::Stream:
            // insert().second is true only the first time, so one stream before the answer stops
            // the ringback and later ones leave the sounds alone. A 180 that follows for the same
            // id then stays silent.
            if (!r.session->isEstablished() && earlyMediaHeard_.insert(id).second)
                ports_.sounds.stop();
            break;
        case calls::CallState::Connecting:
            ports_.add(_ConnectingCallVoIPEvent{{{}, id, r.number}});
            break;
        case calls::CallState::Confirmed:
            if (beeps) {
                ports_.sounds.playAsset("beep-start.wav");
                // With beeps on, the stop is put off by 500 ms so the start beep can be heard.
                ports_.sounds.stopLater(std::chrono::milliseconds(500));
            } else {
                ports_.sounds.stop();
            }
            ports_.established(r.session, id);
            ports_.ticker.start();
            ports_.add(_ProgressCallVoIPEvent{{{}, id, r.number}});
            break;
        case calls::CallState::Ended:
        case calls::CallState::Failed:
            // Only a 486 from the far side takes the busy path, which adds no end event and leaves
            // the sounds as they are. A 486 with another originator ends like an ordinary call.
            if (r.event.originator == calls::Originator::Remote && r.event.cause.statusCode == 486) {
                ports_.add(_BusyCallControlVoipEvent{{{}, id}, state.extendedType});
            } else if (state.extendedType == ExtendedCallTypes::deepLinkSpy &&
                       (r.event.cause.statusCode == 404 || r.event.cause.statusCode == 603)) {
                // For a listen-in call, 404 and 603 show their own error; a 480, for example,
                // falls through to the ordinary end.
                ports_.present(VoIPError::connectToSpyError);
                ports_.add(_EndCallVoIPEvent{{{}, id, r.number}, false});
            } else {
                // Stopped before the end beep starts: the other way round, this would cut the beep
                // off.
                ports_.sounds.stop();
                if (beeps) {
                    ports_.sounds.playAsset("beep-end.wav");
                    ports_.sounds.stopLater(std::chrono::milliseconds(500));
                }
                ports_.add(_EndCallVoIPEvent{{{}, id, r.number}, false});
            }
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        log.e(kEngineLogTag, "_outgoingCall: id:" + id + ", number:" + r.number, e);
    }
}

// The parameters are taken by value because the coroutine suspends before it uses them; a
// reference to the caller's string could dangle by then.
Task<void> OutgoingCallFlow::dial(std::string number, ExtendedCallTypes callType)
{
    auto& deps = ports_.engine.deps;
    auto turn = co_await deps.sip.getTurnConfig();
    // Read after the wait, so the media options are those in force when the call goes out.
    const auto v = ports_.engine.settings().voIPSettings;
    deps.sip.callTo(number, turn, v.autoGainControl, v.echoCancellation, v.noiseSuppression);
    if (callType == ExtendedCallTypes::outgoing && deps.host)
        deps.host->clearPendingDeepLinkDial();
}

void OutgoingCallFlow::callClient(const CallClientVoipEvent& event)
{
    log.d(kEngineLogTag, "_callClientVoipEvent");
    std::optional<std::string> given = event.number;
    // The main phone steps in only when the event has no number at all. A number given but empty
    // is not replaced and ends in the warning below.
    if (!given) {
        if (auto phone = event.client.getMainPhone())
            given = phone->value;
    }
    if (!given || given->empty()) {
        log.w(kEngineLogTag, "_callClientVoipEvent: the client has no number");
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
    auto& telephony = ports_.engine.deps.telephony;
    // Stored under the same string the event carries, and before the event is added, so that
    // placed finds the client's name by that number.
    telephony.setTelephonyData(number, telephony.getTelephonyData(number).copyWith(changes));
    // A missing client id becomes an empty string, which dialRequested takes as an unknown client.
    ports_.add(CallTheNumberVoipEvent{{}, number.toStdString(), event.client.googleClientId.value_or(std::string()),
                                      event.callType, std::nullopt});
}

OutgoingCallFlow::Placed OutgoingCallFlow::placed(const std::string& id, const std::string& eventNumber) const
{
    const VoIPState& now = ports_.engine.state();
    const auto data = ports_.engine.deps.telephony.getTelephonyData(QString::fromStdString(eventNumber));
    const bool spy = now.extendedType == ExtendedCallTypes::deepLinkSpy;
    // A listen-in call shows the client listened to, so id and number come from the state, while
    // the name is still looked up by the dialled number.
    std::optional<std::string> clientId = spy ? now.spyClientId : data.clientIdOrNone();
    std::optional<std::string> number = spy ? now.spyClientNumber : std::optional(eventNumber);
    const std::optional<std::string> name = data.nameFor(eventNumber);

    Placed placed{now, std::nullopt};
    VoIPState& next = placed.next;
    if (auto user = ports_.engine.deps.account.currentUser())
        next.user = *user;
    // Without the call in the table, only the user is refreshed, yet a lookup may still be asked
    // for.
    if (const auto* c = next.calls.find(id)) {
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
        // Must come before activeCall is overwritten, or the previous id would be that of the new
        // call.
        if (next.activeCall)
            next.previousActiveCallId = next.activeCall->id;
        next.activeCall = u;
    }

    const std::string lookup = number.value_or(eventNumber);
    // Numbers under 6 characters count as SIP names unchecked. So "1234" with a known name needs
    // no lookup, while a longer non-SIP number with a name but no contact id does. Without a name,
    // a lookup is always asked for.
    const bool sipName = lookup.size() >= 6 ? check_helper::checkNumberIsSip(QString::fromStdString(lookup)) : true;
    if (!name || (!sipName && !data.contactId))
        placed.lookUp = lookup;
    return placed;
}

bool OutgoingCallFlow::dialRequested(const CallTheNumberVoipEvent& event) const
{
    if (!ports_.engine.deps.sip.isConnected()) {
        log.w(kEngineLogTag, "_callTheNumberVoipEvent: SIP UA not ready, deferring");
        // Keeps the campaign row as well, so a parked power-dialer call can still be matched to
        // its row.
        ports_.add(
            _SetAwaitedNumberEvent{{}, AwaitedDial{event.number, event.clientId, event.callType, event.campaignRowId}});
        return false;
    }
    if (event.clientId.empty())
        ports_.add(SetClientDataFromTelephonyEvent{{}, event.number, "", "", ""});
    ports_.add(CloseCallViewVoIPEvent{{}, false});
    ports_.add(EndSpyCallEvent{});
    return true;
}

VoIPState OutgoingCallFlow::place(const std::string& id, const std::string& number) const
{
    // Only a call in progress is held. The event names it by id, because the active call is a
    // different one in the returned state.
    if (const auto& active = ports_.engine.state().activeCall;
        active && active->extendedStatus == ExtendedCallStatuses::progress)
        ports_.add(HoldCallControlVoipEvent{{{}, active->id}});
    auto [next, lookUp] = placed(id, number);
    ports_.add(CloseCallViewVoIPEvent{{}, false});
    ports_.add(AutoRouteToCallViewEvent{{}, true});
    if (lookUp)
        ports_.add(_GetCrmDataByNumberVoIPEvent{{}, id, *lookUp, false});
    return next;
}

} // namespace tvy
