/*
 * Connects outside sources to the engine: listen-in links, the contact book, remote settings and
 * relay switch requests become engine events. The other methods do the work behind such events:
 * they look up a caller's name, merge client data into a call, start a listen-in call, apply
 * remote settings or switch the relay. Those that return a call hand out an edited copy for the
 * engine to store. The shared `alive_` flag stops late callbacks, and two of the tasks check it
 * after a wait. Remote settings that arrive during calls are remembered until `stateChanged` sees
 * both call tables empty.
 */
#include "bloc/voip/call_hooks.h"

#include "base/app_logs.h"
#include "base/helpers/check_helper.h"
#include "base/helpers/str_helper.h"
#include "base/helpers/string_extension.h"
#include "bloc/voip/call_message_router.h"
#include "bloc/voip/call_session_router.h"
#include "bloc/voip/mobile_call_screen.h"
#include "repositories/telephony/telephony_data_store_repository.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace tvy {

namespace {

constexpr const char* kHooksTag = kEngineLogTag;

// A name or link for the log: whether it is there, not what it says.
std::string presence(const std::string& text)
{
    return text.empty() ? "<empty>" : "<set>";
}

} // namespace

// Picks the needed parts out of the engine's view and passes them to the constructor that takes
// `Ports`.
CallHooks::CallHooks(const VoIPEngineView& engine, std::function<void(Event)> add, std::function<void(Task<void>)> keep)
    : CallHooks(Ports{.sip = engine.deps.sip,
                      .settings = engine.deps.settings,
                      .telephony = engine.deps.telephony,
                      .host = engine.deps.host,
                      .audioMonitor = engine.deps.audioMonitor,
                      .callerLookup = engine.deps.callerLookup,
                      .notificationUpdater = engine.deps.notificationUpdater,
                      .contactBook = engine.deps.contactBook,
                      .remoteSettings = engine.deps.remoteSettings,
                      .listenInLinks = engine.deps.listenInLinks,
                      .sipCalls = engine.deps.sipCalls,
                      .state = engine.state,
                      .add = std::move(add),
                      .keep = std::move(keep)})
{
}

// Lowers the flag that subscription callbacks and suspended tasks test before they touch this
// object; the unsubscribing itself is done in `cancel`.
CallHooks::~CallHooks()
{
    *alive_ = false;
}

// Accepts letters, digits, dot, hyphen and underscore up to the length limit, and asks for at
// least one digit. "agent-7" passes, "agent" fails for want of a digit, "7/1" fails on the slash,
// and an empty text fails.
bool CallHooks::isSpyId(const std::string& text)
{
    const bool safe = !text.empty() && text.size() <= kMaxSpyId &&
                      std::all_of(text.begin(), text.end(), [](char c) {
                          // The cast is needed because `isalnum` is undefined for negative values,
                          // which a plain char can hold for bytes outside ASCII.
                          return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
                      });
    return safe && std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// None means the listen-in call may start. The id is checked first, so an unusable one is reported
// as such even while another listen-in call exists.
std::optional<VoIPError> CallHooks::listenInRefused(const std::string& spyId) const
{
    if (!isSpyId(spyId)) {
        // The id itself is kept out of the log.
        log.w(kHooksTag, "_spyCallTheNumberVoipEvent: unusable spy id");
        return VoIPError::connectToSpyError;
    }
    if (ports_.state().getSpyCall())
        return VoIPError::spyCallExistError;
    return std::nullopt;
}

// Both tables count: settings are held back until `calls` and `callingCalls` are empty.
bool CallHooks::hasCalls() const
{
    const VoIPState& s = ports_.state();
    return !s.calls.empty() || !s.callingCalls.empty();
}

// ---- Sources -------------------------------------------------------------------

void CallHooks::subscribe(bool listenIn)
{
    if (!open())
        return;
    // The callbacks hold a weak reference, so a source that still calls after this object is gone
    // does nothing. `live` has to be tested before `this` is used.
    const std::weak_ptr<bool> alive = alive_;
    const auto live = [alive] {
        const auto a = alive.lock();
        return a && *a;
    };
    // Listen-in links are subscribed by a call of their own, which leaves the other sources alone.
    if (listenIn) {
        // The stored cancel function doubles as the sign of a running subscription, so a repeated
        // call does not subscribe twice.
        if (ports_.listenInLinks && !cancelListenIn_)
            cancelListenIn_ = ports_.listenInLinks->subscribe([this, live](const ListenInLink& link) {
                if (live())
                    ports_.keep(onListenInLink(link));
            });
        return;
    }
    // The platform call screen exists before any call needs it (on the
    // desktop it only logs).
    appMobileCallScreen();
    if (ports_.contactBook)
        cancelContactBook_ = ports_.contactBook->subscribeLoaded([this, live] {
            if (live())
                ports_.add(_ContactBookLoadedVoIPEvent{});
        });
    if (ports_.remoteSettings)
        cancelRemoteSettings_ = ports_.remoteSettings->subscribeChanges([this, live] {
            if (live())
                ports_.add(_ApplyRemoteVoIPSettingsVoIPEvent{});
        });
    if (ports_.audioMonitor)
        cancelTurnSwitch_ =
            ports_.audioMonitor->subscribeTurnSwitchRequests([this, live](const TurnSwitchRequest& r) {
                if (live())
                    ports_.add(_SwitchTurnServerVoIPEvent{{}, r.callId, r.relaysToExclude});
            });
}

void CallHooks::cancel()
{
    *alive_ = false;
    // The flag is already down at this point, so a source that calls back while it is being
    // unsubscribed has no effect.
    for (auto* stop : {&cancelTurnSwitch_, &cancelContactBook_, &cancelRemoteSettings_, &cancelListenIn_}) {
        // The slot is emptied before its function runs, so a second `cancel` finds nothing to call
        // twice.
        if (auto fn = std::exchange(*stop, nullptr)) {
            // Caught inside the loop, so one source that throws does not keep the others
            // subscribed.
            try {
                fn();
            } catch (const std::exception& e) {
                log.e(kHooksTag, "close: unsubscribe", e);
            }
        }
    }
}

// ---- Caller data -------------------------------------------------------------

Task<void> CallHooks::lookUpCaller(std::string id, std::string number)
{
    log.d(kHooksTag, "_getCrmDataByNumberVoIPEvent");
    auto& telephony = ports_.telephony;
    try {
        // Internal numbers are settled within this branch and do not reach the CRM lookup below.
        if (check_helper::checkNumberIsInternalIdentifier(q(number))) {
            // Storing the record again names it after the employee with that
            // extension or SIP name, once the contact book is there.
            telephony.setTelephonyData(q(number), telephony.getTelephonyData(q(number)));
            const QString name = telephony.getTelephonyData(q(number)).name;
            // A name equal to the number says nothing new: for "101" stored under the name "101"
            // no event is added.
            if (!name.isEmpty() && name != q(number) && ports_.state().calls.contains(id)) {
                log.d(kHooksTag, "_getCrmDataByNumberVoIPEvent: resolved employee name: " + name.toStdString());
                ports_.add(SetClientNameToCallVoIPEvent{{}, number, name.toStdString()});
            }
            co_return;
        }
        if (!ports_.callerLookup) {
            log.d(kHooksTag, "_getCrmDataByNumberVoIPEvent: no caller lookup");
            co_return;
        }
        const CRMCallData data = co_await ports_.callerLookup->getCallerDataFromCRM(number);
        // The lookup may have taken a while, so the table is asked again; for a call that has
        // gone, neither the telephony record nor the table is touched.
        if (!ports_.state().calls.contains(id)) {
            log.d(kHooksTag, "_getCrmDataByNumberVoIPEvent id:" + id + " doesn't exist in calls");
            co_return;
        }
        const auto name = data.getClientName();
        if (!name) {
            // Links without a name are not worth showing: nothing changes.
            log.d(kHooksTag, "_getCrmDataByNumberVoIPEvent: no client name for id:" + id);
            co_return;
        }
        TelephonyData::Changes changes;
        changes.name = q(*name);
        changes.contactId = data.id;
        // The record is read after the wait and then changed, so updates stored during the lookup
        // are not overwritten by an older copy.
        telephony.setTelephonyData(q(number), telephony.getTelephonyData(q(number)).copyWith(changes));
        // Both events carry the number, not the call id, and their handlers find the call by it.
        ports_.add(SetCrmDataToCallVoIPEvent{{}, number, data});
        ports_.add(SetClientNameToCallVoIPEvent{{}, number, *name});
        // The name is stored by now even if no notification is left to update.
        if (!ports_.state().calls.contains(id) || !ports_.notificationUpdater)
            co_return;
        const std::string body =
            QCoreApplication::translate("VoIPBloc", "Incoming call from").toStdString() + " " + *name;
        co_await ports_.notificationUpdater->updateBody(id, body);
    } catch (const Cancelled&) {
        // Cancellation is not a failed lookup, so it goes on to the awaiting code without an error
        // in the log.
        throw;
    } catch (...) {
        log.e(kHooksTag, "_getCrmDataByNumberVoIPEvent: number:" + number, std::current_exception());
    }
}

// Calls that came in before the book was loaded may lack a name. A new lookup is requested for
// those with an internal number; calls that have a name or an outside number are passed over.
void CallHooks::contactBookLoaded()
{
    log.d(kHooksTag, "_contactBookLoadedVoIPEvent: resolving pending SIP/extension calls without client name");
    for (const auto& [id, c] : ports_.state().calls) {
        if (c.clientName || !check_helper::checkNumberIsInternalIdentifier(q(c.number)))
            continue;
        log.d(kHooksTag, "_contactBookLoadedVoIPEvent: triggering lookup for call id:" + id + " number:" + c.number);
        ports_.add(_GetCrmDataByNumberVoIPEvent{{}, id, c.number, false});
    }
}

// The telephony record is updated even when no call has this number; the returned call is a copy
// for the table.
std::optional<ExtendedCall> CallHooks::clientData(const SetClientDataFromTelephonyEvent& event)
{
    log.d(kHooksTag, "_setClientDataFromTelephonyEvent: number: " + event.number + ", clientId: " + event.clientId +
                         ", from: " + event.from + ", to: " + event.to);
    const QString number = q(event.number);
    const auto stored = ports_.telephony.getTelephonyData(number);
    TelephonyData::Changes changes;
    changes.clientId = q(event.clientId);
    changes.from = q(event.from);
    changes.to = q(event.to);
    // The number stands in when no real name is stored, so "101" without a name is stored under
    // the name "101". `lookUpCaller` treats such a name as none.
    changes.name = (stored.name.isEmpty() || stored.name == number) ? number : stored.name;
    ports_.telephony.setTelephonyData(number, stored.copyWith(changes));

    auto call = ports_.state().getCallByNumber(event.number);
    if (!call)
        return std::nullopt;
    // Empty fields mean "not known" and leave the call's own values in place, here and for the two
    // below.
    if (!event.clientId.empty())
        call->clientId = event.clientId;
    if (!event.from.empty())
        call->from = event.from;
    if (!event.to.empty())
        call->to = event.to;
    return call;
}

// The log shows whether names and links are set, not their text.
std::optional<ExtendedCall> CallHooks::crmData(const SetCrmDataToCallVoIPEvent& event) const
{
    const auto& d = event.data;
    log.d(kHooksTag, "_setCrmDataToCallVoIPEvent: number: " + event.number +
                         ", contactId: " + (d.id ? std::to_string(*d.id) : std::string("null")) +
                         ", firstName: " + presence(d.firstName) + ", lastName: " + presence(d.lastName) +
                         ", contact: " + presence(d.contact) + ", deal: " + presence(d.deal) +
                         ", lead: " + presence(d.lead) + ", crmDataIsPresent: " + (d.crmDataIsPresent ? "true" : "false"));
    auto call = ports_.state().getCallByNumber(event.number);
    if (!call)
        return std::nullopt;
    // A second answer adds its links to what the first one said.
    const CRMCallData toSet = call->crmCallData ? call->crmCallData->copyWithLinks(d.contact, d.deal, d.lead) : d;
    call->crmCallData = toSet;
    // Data without an id leaves the contact that the call already had.
    if (toSet.id)
        call->contactId = toSet.id;
    return call;
}

// Answers none when no call has the number; otherwise the copy takes the event's name in place of
// the one it had.
std::optional<ExtendedCall> CallHooks::clientName(const SetClientNameToCallVoIPEvent& event) const
{
    log.d(kHooksTag, "_setClientNameToCallVoIPEvent: number: " + event.number + ", clientName: " + event.clientName);
    auto call = ports_.state().getCallByNumber(event.number);
    if (call)
        call->clientName = event.clientName;
    return call;
}

// Both headers are optional and a missing one becomes an empty text. The result goes out as an
// event, so the record and the call are changed later, through `clientData`.
void CallHooks::clientDataFromHeaders(const std::string& number, std::optional<std::string> clientIdHeader,
                                      const std::optional<std::string>& diversion)
{
    log.d(kHooksTag, "_setClientDataFromCallHeaders: number:" + number);
    try {
        std::string clientId = clientIdHeader.value_or("");
        // An id that is too long or not of the accepted form is dropped, while the number and the
        // diverted number still go on. An absent id may come through here too, but is not logged.
        if (clientId.size() > kMaxClientId || !CallMessageRouter::isSipCallId(clientId)) {
            if (!clientId.empty())
                log.w(kHooksTag, "_setClientDataFromCallHeaders: X-G-Clientid ignored");
            clientId.clear();
        }
        // Stays empty without a Diversion header or when no phone number can be read from it.
        std::string to;
        if (diversion)
            if (auto diverted = StrHelper::getPhoneNumberFromDiversion(q(*diversion)))
                to = diverted->toStdString();
        // The sender field is left empty, so `clientData` keeps the one the call has.
        ports_.add(SetClientDataFromTelephonyEvent{{}, number, clientId, "", to});
    } catch (const std::exception& e) {
        log.e(kHooksTag, "_setClientDataFromCallHeaders", e);
    }
}

// Reads the two headers from the session and leaves the checks to the overload above.
void CallHooks::clientDataFromHeaders(const calls::CallSession& session, const std::string& number)
{
    clientDataFromHeaders(number, CallSessionRouter::headerValue(session, "X-G-Clientid"),
                          CallSessionRouter::headerValue(session, "Diversion"));
}

// ---- Listen-in calls -----------------------------------------------------------

Task<void> CallHooks::onListenInLink(ListenInLink link)
{
    // Taken before the wait, since this object may be gone when the window has come up; the test
    // after it uses just this local.
    const std::weak_ptr<bool> alive = alive_;
    if (ports_.host)
        co_await ports_.host->showAndFocusWindow();
    if (const auto a = alive.lock(); !a || !*a)
        co_return;
    // The call is requested before the route to the call view, and both come after the window is
    // in front.
    ports_.add(_SpyCallTheNumberVoipEvent{{}, link.number, link.spyId, ExtendedCallTypes::deepLinkSpy, link.clientId});
    ports_.add(AutoRouteToCallViewEvent{{}, true});
}

bool CallHooks::callToSpy(const std::string& spyId)
{
    // A missing user agent is thrown on purpose, so it is logged and answered with false like a
    // call that failed.
    try {
        if (!ports_.sipCalls)
            throw std::runtime_error("no SIP user agent for listen-in calls");
        ports_.sipCalls->callToSpy(spyId);
        return true;
    } catch (const std::exception& e) {
        log.e(kHooksTag, "_spyCallTheNumberVoipEvent", e);
    }
    return false;
}

// ---- Remote settings and relay switch --------------------------------------------

Task<void> CallHooks::applyRemoteSettings()
{
    log.d(kHooksTag, "_applyRemoteVoIPSettingsVoIPEvent");
    // Without TURN in the settings, or without a source for them, there are no credentials to
    // refresh and the reconnect is decided at once.
    if (ports_.settings.getSettings().voIPSettings.useTurn && ports_.remoteSettings) {
        const std::weak_ptr<bool> alive = alive_;
        try {
            co_await ports_.remoteSettings->refreshTurnCredentials();
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            // The new STUN server or region still applies with the old
            // credentials.
            log.w(kHooksTag, "_applyRemoteVoIPSettingsVoIPEvent: TURN credentials refresh failed", std::current_exception());
        }
        // Members must not be touched after the wait until the flag shows that this object still
        // exists and is not closed.
        if (const auto a = alive.lock(); !a || !*a)
            co_return;
    }
    // Asked after the refresh, so a call that began during that wait also postpones the reconnect.
    if (hasCalls()) {
        log.d(kHooksTag, "_applyRemoteVoIPSettingsVoIPEvent: postponed until the calls end");
        pendingRemoteSettings_ = true;
    } else {
        ports_.add(ReconnectVoIPEvent{});
    }
}

// Has to run after state changes, or settings postponed during a call would stay pending.
void CallHooks::stateChanged()
{
    if (pendingRemoteSettings_ && !hasCalls()) {
        // Cleared before the event is added, so a state change set off by `add` does not queue the
        // settings a second time.
        pendingRemoteSettings_ = false;
        ports_.add(_ApplyRemoteVoIPSettingsVoIPEvent{});
    }
}

Task<void> CallHooks::switchTurnServer(std::string id, std::set<std::string> relaysToExclude)
{
    log.d(kHooksTag, "_switchTurnServerVoIPEvent: call " + id);
    const auto* found = ports_.state().calls.find(id);
    if (!found) {
        log.d(kHooksTag, "_switchTurnServerVoIPEvent: call " + id + " is gone, skipped");
        co_return;
    }
    // Copied out of the table entry, because `found` may not stay valid over the wait below.
    const auto session = found->call;
    // Stays false when there is no user agent, no session or the switch throws, which leads to the
    // undo at the end.
    bool switched = false;
    try {
        if (ports_.sipCalls && session) {
            // The settings are read anew for the switch, so it uses the audio options in force
            // now, not those the call was answered with.
            const auto v = ports_.settings.getSettings().voIPSettings;
            auto options = ports_.sip.getCallOptions(v.autoGainControl, v.echoCancellation, v.noiseSuppression);
            switched = co_await ports_.sipCalls->switchTurnServer(
                session, std::move(options), std::vector<std::string>(relaysToExclude.begin(), relaysToExclude.end()));
        }
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(kHooksTag, "_switchTurnServerVoIPEvent: call " + id, std::current_exception());
    }
    // The monitor counted a switch that did not happen.
    if (!switched && ports_.audioMonitor)
        ports_.audioMonitor->undoTurnSwitch(id);
}

} // namespace tvy
