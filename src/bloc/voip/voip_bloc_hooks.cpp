// Caller data, listen-in calls, the power-dialer hook, remote settings,
// reconnection and relay switches.

#include "bloc/voip/voip_bloc.h"

#include "app/app_logs.h"
#include "bloc/voip/mobile_call_screen.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/helpers/check_helper.h"
#include "services/helpers/str_helper.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace tvy {

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A name or link for the log: whether it is there, not what it says.
std::string presence(const std::string& text)
{
    return text.empty() ? "<empty>" : "<set>";
}

// What a MESSAGE may carry, and how much of it.
constexpr std::size_t kMaxMessageBody = 16 * 1024;
constexpr std::size_t kMaxSipCallId = 256;
constexpr std::size_t kMaxReportsUniqueId = 64;
constexpr std::size_t kMaxScheme = 8 * 1024; // decoded, in bytes
constexpr std::size_t kMaxSpyId = 64;
constexpr std::size_t kMaxClientId = 128;

// A SIP Call-ID as RFC 3261 allows it: visible characters, no blanks.
bool isSipCallId(const std::string& text)
{
    return !text.empty() && text.size() <= kMaxSipCallId &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// A reports id of the platform: letters, digits and ".", "-", "_", ":".
bool isReportsUniqueId(const std::string& text)
{
    return !text.empty() && text.size() <= kMaxReportsUniqueId &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ':';
           });
}

// A listen-in id goes into a SIP header: it must hold a digit and nothing
// that could end the header line or start another.
bool isSpyId(const std::string& text)
{
    const bool safe = !text.empty() && text.size() <= kMaxSpyId &&
                      std::all_of(text.begin(), text.end(), [](char c) {
                          return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
                      });
    return safe && std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string clip(const std::string& text, std::size_t max = 256)
{
    return text.size() <= max ? text : text.substr(0, max) + "...";
}

// Sits in front of the application's power dialer: every path that takes a
// call out of the table reports it through onCallRemoved, and the engine's
// hook makes sure one call is reported once.
class PowerDialerHook final : public VoIPPowerDialer {
public:
    PowerDialerHook(VoIPBloc& bloc, VoIPPowerDialer* inner) : bloc_(bloc), inner_(inner) {}
    bool isRunning() const override { return inner_ && inner_->isRunning(); }
    void pause(bool paused) override
    {
        if (inner_)
            inner_->pause(paused);
    }
    void onCallRemoved(const ExtendedCall& call, sip::CallState state) override { bloc_.powerDialerCallEnded(call, state); }

private:
    VoIPBloc& bloc_;
    VoIPPowerDialer* inner_;
};

} // namespace

void VoIPBloc::registerHookHandlers()
{
    on<_ContactBookLoadedVoIPEvent>(&VoIPBloc::_contactBookLoadedVoIPEvent);
    on<_SwitchTurnServerVoIPEvent>(&VoIPBloc::_switchTurnServerVoIPEvent, sequential());
    on<ReconnectVoIPEvent>(&VoIPBloc::_reconnectVoIPEvent);
    on<_ApplyRemoteVoIPSettingsVoIPEvent>(&VoIPBloc::_applyRemoteVoIPSettingsVoIPEvent, sequential());
    on<_SpyCallTheNumberVoipEvent>(&VoIPBloc::_spyCallTheNumberVoipEvent);
    on<SetClientDataFromTelephonyEvent>(&VoIPBloc::_setClientDataFromTelephonyEvent);
    on<_GetCrmDataByNumberVoIPEvent>(&VoIPBloc::_getCrmDataByNumberVoIPEvent);
    on<SetCrmDataToCallVoIPEvent>(&VoIPBloc::_setCrmDataToCallVoIPEvent);
    on<SetClientNameToCallVoIPEvent>(&VoIPBloc::_setClientNameToCallVoIPEvent);
    on<_SetForwardingSchemeToCallVoIPEvent>(&VoIPBloc::_setForwardingSchemeToCallVoIPEvent);
    on<_SetReportsUniqueIdToCallVoIPEvent>(&VoIPBloc::_setReportsUniqueIdToCallVoIPEvent);
    on<EndSpyCallEvent>(&VoIPBloc::_endSpyCallEvent);
    on<AutoRouteToCallViewEvent>(&VoIPBloc::_autoRouteToCallViewEvent);
    on<_ClearPendingDeepLinkDialVoIPEvent>(&VoIPBloc::_clearPendingDeepLinkDialVoIPEvent);
    on<UpdateUserVoIPEvent>(&VoIPBloc::_updateUserVoIPEvent);

    powerDialerRetryTimer_ = &addTimer();
    powerDialerInner_ = deps_.powerDialer;
    powerDialerHook_ = std::make_unique<PowerDialerHook>(*this, powerDialerInner_);
    deps_.powerDialer = powerDialerHook_.get();

    // Remote settings wait for the calls to end: the first state without any
    // call applies them, once.
    track(QObject::connect(this, &BlocBase::stateChanged, this, [this] {
        if (pendingRemoteVoIPSettings_ && state().calls.empty() && state().callingCalls.empty()) {
            pendingRemoteVoIPSettings_ = false;
            add(_ApplyRemoteVoIPSettingsVoIPEvent{});
        }
    }));
}

void VoIPBloc::subscribeHookSources(bool listenIn)
{
    if (listenIn) {
        if (deps_.listenInLinks && !cancelListenIn_)
            cancelListenIn_ = deps_.listenInLinks->subscribe([this, g = guard()](const ListenInLink& link) {
                if (!g.isOpen())
                    return;
                keep(onListenInLink(link));
            });
        return;
    }
    // The platform call screen exists before any call needs it (on the
    // desktop it only logs).
    appMobileCallScreen();
    if (deps_.contactBook)
        cancelContactBook_ = deps_.contactBook->subscribeLoaded([this, g = guard()] {
            if (g.isOpen())
                add(_ContactBookLoadedVoIPEvent{});
        });
    if (deps_.remoteSettings)
        cancelRemoteSettings_ = deps_.remoteSettings->subscribeChanges([this, g = guard()] {
            if (g.isOpen())
                add(_ApplyRemoteVoIPSettingsVoIPEvent{});
        });
    if (deps_.audioMonitor)
        cancelTurnSwitch_ = deps_.audioMonitor->subscribeTurnSwitchRequests([this, g = guard()](const TurnSwitchRequest& r) {
            if (g.isOpen())
                add(_SwitchTurnServerVoIPEvent{{}, r.callId, r.relaysToExclude});
        });
}

void VoIPBloc::cancelHookSources()
{
    for (auto* cancel : {&cancelTurnSwitch_, &cancelContactBook_, &cancelRemoteSettings_, &cancelListenIn_}) {
        if (auto fn = std::exchange(*cancel, nullptr)) {
            try {
                fn();
            } catch (const std::exception& e) {
                log.e(this, "close: unsubscribe", e);
            }
        }
    }
}

bool VoIPBloc::hasCalls() const
{
    return !state().calls.empty() || !state().callingCalls.empty();
}

void VoIPBloc::putCall(const ExtendedCall& changed, Emitter<VoIPState>& emitter)
{
    VoIPState next = state();
    next.putCall(changed);
    emitter(next);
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
    const auto& active = state().activeCall;
    log.d(this, std::string("onPausedLifecycle: ") + (active ? toString(active->extendedStatus) : "null"));
}

// ---- Caller data -------------------------------------------------------------

Task<void> VoIPBloc::_getCrmDataByNumberVoIPEvent(const _GetCrmDataByNumberVoIPEvent& event, Emitter<VoIPState>&)
{
    log.d(this, "_getCrmDataByNumberVoIPEvent");
    const std::string id = event.id;
    const std::string number = event.number;
    try {
        if (check_helper::checkNumberIsInternalIdentifier(q(number))) {
            // Storing the record again names it after the employee with that
            // extension or SIP name, once the contact book is there.
            deps_.telephony.setTelephonyData(q(number), deps_.telephony.getTelephonyData(q(number)));
            const QString name = deps_.telephony.getTelephonyData(q(number)).name;
            if (!name.isEmpty() && name != q(number) && state().calls.contains(id)) {
                log.d(this, "_getCrmDataByNumberVoIPEvent: resolved employee name: " + name.toStdString());
                add(SetClientNameToCallVoIPEvent{{}, number, name.toStdString()});
            }
            co_return;
        }
        if (!deps_.callerLookup) {
            log.d(this, "_getCrmDataByNumberVoIPEvent: no caller lookup");
            co_return;
        }
        const CRMCallData data = co_await deps_.callerLookup->getCallerDataFromCRM(number);
        if (!state().calls.contains(id)) {
            log.d(this, "_getCrmDataByNumberVoIPEvent id:" + id + " doesn't exist in calls");
            co_return;
        }
        const auto name = data.getClientName();
        if (!name) {
            // Links without a name are not worth showing: nothing changes.
            log.d(this, "_getCrmDataByNumberVoIPEvent: no client name for id:" + id);
            co_return;
        }
        TelephonyData::Changes changes;
        changes.name = q(*name);
        changes.contactId = data.id;
        deps_.telephony.setTelephonyData(q(number), deps_.telephony.getTelephonyData(q(number)).copyWith(changes));
        add(SetCrmDataToCallVoIPEvent{{}, number, data});
        add(SetClientNameToCallVoIPEvent{{}, number, *name});
        if (!state().calls.contains(id) || !deps_.notificationUpdater)
            co_return;
        const std::string body =
            QCoreApplication::translate("VoIPBloc", "Incoming call from").toStdString() + " " + *name;
        co_await deps_.notificationUpdater->updateBody(id, body);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "_getCrmDataByNumberVoIPEvent: number:" + number, std::current_exception());
    }
}

Task<void> VoIPBloc::_setClientNameToCallVoIPEvent(const SetClientNameToCallVoIPEvent& event,
                                                   Emitter<VoIPState>& emitter)
{
    log.d(this, "_setClientNameToCallVoIPEvent: number: " + event.number + ", clientName: " + event.clientName);
    auto call = state().getCallByNumber(event.number);
    if (!call)
        co_return;
    call->clientName = event.clientName;
    putCall(*call, emitter);
}

Task<void> VoIPBloc::_setCrmDataToCallVoIPEvent(const SetCrmDataToCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    const auto& d = event.data;
    log.d(this, "_setCrmDataToCallVoIPEvent: number: " + event.number +
                    ", contactId: " + (d.id ? std::to_string(*d.id) : std::string("null")) +
                    ", firstName: " + presence(d.firstName) + ", lastName: " + presence(d.lastName) +
                    ", contact: " + presence(d.contact) + ", deal: " + presence(d.deal) + ", lead: " + presence(d.lead) +
                    ", crmDataIsPresent: " + (d.crmDataIsPresent ? "true" : "false"));
    auto call = state().getCallByNumber(event.number);
    if (!call)
        co_return;
    // A second answer adds its links to what the first one said.
    const CRMCallData toSet = call->crmCallData ? call->crmCallData->copyWithLinks(d.contact, d.deal, d.lead) : d;
    call->crmCallData = toSet;
    if (toSet.id)
        call->contactId = toSet.id;
    putCall(*call, emitter);
}

Task<void> VoIPBloc::_setClientDataFromTelephonyEvent(const SetClientDataFromTelephonyEvent& event,
                                                      Emitter<VoIPState>& emitter)
{
    log.d(this, "_setClientDataFromTelephonyEvent: number: " + event.number + ", clientId: " + event.clientId +
                    ", from: " + event.from + ", to: " + event.to);
    const QString number = q(event.number);
    const auto stored = deps_.telephony.getTelephonyData(number);
    TelephonyData::Changes changes;
    changes.clientId = q(event.clientId);
    changes.from = q(event.from);
    changes.to = q(event.to);
    changes.name = (stored.name.isEmpty() || stored.name == number) ? number : stored.name;
    deps_.telephony.setTelephonyData(number, stored.copyWith(changes));

    auto call = state().getCallByNumber(event.number);
    if (!call)
        co_return;
    if (!event.clientId.empty())
        call->clientId = event.clientId;
    if (!event.from.empty())
        call->from = event.from;
    if (!event.to.empty())
        call->to = event.to;
    putCall(*call, emitter);
}

void VoIPBloc::setClientDataFromCallHeaders(const sip::Session& session, const std::string& number)
{
    log.d(this, "_setClientDataFromCallHeaders: number:" + number);
    try {
        std::string clientId = headerValue(session, "X-G-Clientid").value_or("");
        if (clientId.size() > kMaxClientId || !isSipCallId(clientId)) {
            if (!clientId.empty())
                log.w(this, "_setClientDataFromCallHeaders: X-G-Clientid ignored");
            clientId.clear();
        }
        std::string to;
        if (auto diversion = headerValue(session, "Diversion"))
            if (auto diverted = StrHelper::getPhoneNumberFromDiversion(q(*diversion)))
                to = diverted->toStdString();
        add(SetClientDataFromTelephonyEvent{{}, number, clientId, "", to});
    } catch (const std::exception& e) {
        log.e(this, "_setClientDataFromCallHeaders", e);
    }
}

// ---- SIP MESSAGE -------------------------------------------------------------

std::optional<std::pair<std::string, std::string>>
VoIPBloc::reportsUniqueIdFromMessage(const nlohmann::ordered_json& body)
{
    const auto uniqueId = body.find("uniqueid");
    const auto callId = body.find("callid");
    if (uniqueId == body.end() || callId == body.end() || !uniqueId->is_string() || !callId->is_string())
        return std::nullopt;
    auto u = uniqueId->get<std::string>();
    auto c = callId->get<std::string>();
    if (u.empty() || c.empty())
        return std::nullopt;
    return std::make_pair(std::move(c), std::move(u));
}

bool VoIPBloc::messageBelongsToCall(const sip::Message& request, const std::string& sipCallId) const
{
    const ExtendedCall* target = nullptr;
    for (const auto& [id, c] : state().calls)
        if (c.sipCallId == sipCallId) {
            target = &c;
            break;
        }
    if (!target) {
        log.d(this, "onNewMessage: no call found for sipCallId: " + sipCallId);
        return false;
    }
    // A MESSAGE sent within the dialog of one call speaks for that call only,
    // and must carry that dialog's tags.
    const std::string own = request.headerOr("Call-ID");
    for (const auto& [id, c] : state().calls) {
        if (!c.sipCallId || *c.sipCallId != own)
            continue;
        if (&c != target) {
            log.w(this, "onNewMessage: MESSAGE of call " + id + " names another call, ignoring");
            return false;
        }
        const auto to = sip::parseNameAddr(request.headerOr("To"));
        const auto from = sip::parseNameAddr(request.headerOr("From"));
        const std::string toTag = to ? to->tag() : std::string();
        const std::string fromTag = from ? from->tag() : std::string();
        if (c.call && !toTag.empty() && (toTag != c.call->localTag() || fromTag != c.call->remoteTag())) {
            log.w(this, "onNewMessage: MESSAGE outside the dialog of call " + id + ", ignoring");
            return false;
        }
    }
    return true;
}

void VoIPBloc::newMessage(const sip::Message& request)
{
    const std::string callIdHeader = request.headerOr("Call-ID");
    log.d(this, "onNewMessage: msg: " + request.method + " Call-ID: " + clip(callIdHeader) +
                    ", body bytes: " + std::to_string(request.body.size()));
    try {
        if (request.body.empty()) {
            log.d(this, "onNewMessage: empty body");
            return;
        }
        if (request.body.size() > kMaxMessageBody) {
            log.w(this, "onNewMessage: body too large, ignoring");
            return;
        }
        log.d(this, "onNewMessage: raw body: " + clip(request.body));
        // The platform sends the members of a JSON object without its braces.
        const auto body = nlohmann::ordered_json::parse("{" + request.body + "}");
        if (!body.is_object())
            throw std::runtime_error("body is not a JSON object");

        if (auto pair = reportsUniqueIdFromMessage(body)) {
            const auto& [sipCallId, uniqueId] = *pair;
            if (!isSipCallId(sipCallId) || !isReportsUniqueId(uniqueId))
                throw std::runtime_error("callid or uniqueid malformed");
            if (messageBelongsToCall(request, sipCallId))
                add(_SetReportsUniqueIdToCallVoIPEvent{{}, sipCallId, uniqueId});
            return;
        }

        const auto scheme = body.find("scheme");
        if (scheme == body.end() || scheme->is_null() || (scheme->is_string() && scheme->get<std::string>().empty())) {
            log.d(this, "onNewMessage: no scheme field found");
            return;
        }
        if (!scheme->is_string())
            throw std::runtime_error("scheme is not a text");
        const std::string encoded = scheme->get<std::string>();
        if (encoded.size() > kMaxScheme * 4 / 3 + 4)
            throw std::runtime_error("scheme too long");
        const auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromStdString(encoded),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            throw std::runtime_error("scheme is not base64");
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(*bytes);
        if (utf8.hasError())
            throw std::runtime_error("scheme is not UTF-8");
        const std::string decoded = text.toStdString();
        log.d(this, "onNewMessage: decoded scheme: " + clip(decoded));
        if (callIdHeader.empty()) {
            log.d(this, "onNewMessage: no Call-ID in message, ignoring");
            return;
        }
        if (messageBelongsToCall(request, callIdHeader))
            add(_SetForwardingSchemeToCallVoIPEvent{{}, callIdHeader, decoded});
    } catch (const std::exception& e) {
        log.e(this, "onNewMessage: error parsing message", e);
    }
}

void VoIPBloc::updateCallBySipCallId(const std::string& sipCallId, Emitter<VoIPState>& emitter,
                                     const std::function<void(ExtendedCall&)>& change)
{
    for (const auto& [id, c] : state().calls) {
        if (c.sipCallId == sipCallId) {
            ExtendedCall changed = c;
            change(changed);
            putCall(changed, emitter);
            return;
        }
    }
    log.d(this, "_updateCallBySipCallId: no call found for sipCallId: " + sipCallId);
}

Task<void> VoIPBloc::_setReportsUniqueIdToCallVoIPEvent(const _SetReportsUniqueIdToCallVoIPEvent& event,
                                                        Emitter<VoIPState>& emitter)
{
    log.d(this, "_setReportsUniqueIdToCallVoIPEvent: sipCallId: " + event.sipCallId +
                    ", reportsUniqueId: " + event.reportsUniqueId);
    updateCallBySipCallId(event.sipCallId, emitter, [&](ExtendedCall& c) { c.reportsUniqueId = event.reportsUniqueId; });
    co_return;
}

Task<void> VoIPBloc::_setForwardingSchemeToCallVoIPEvent(const _SetForwardingSchemeToCallVoIPEvent& event,
                                                         Emitter<VoIPState>& emitter)
{
    log.d(this, "_setForwardingSchemeToCallVoIPEvent: sipCallId: " + event.sipCallId +
                    ", forwardingScheme: " + clip(event.forwardingScheme));
    updateCallBySipCallId(event.sipCallId, emitter,
                          [&](ExtendedCall& c) { c.forwardingScheme = event.forwardingScheme; });
    co_return;
}

// ---- Listen-in calls -----------------------------------------------------------

Task<void> VoIPBloc::onListenInLink(ListenInLink link)
{
    const auto g = guard();
    if (deps_.host)
        co_await deps_.host->showAndFocusWindow();
    if (!g.isOpen())
        co_return;
    add(_SpyCallTheNumberVoipEvent{{}, link.number, link.spyId, ExtendedCallTypes::deepLinkSpy, link.clientId});
    add(AutoRouteToCallViewEvent{{}, true});
}

Task<void> VoIPBloc::_spyCallTheNumberVoipEvent(const _SpyCallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, std::string("_spyCallTheNumberVoipEvent ") + toString(event.callType));
    if (!isSpyId(event.spyId)) {
        log.w(this, "_spyCallTheNumberVoipEvent: unusable spy id");
        present(VoIPPresentationEvent{VoIPError::connectToSpyError});
        co_return;
    }
    if (state().getSpyCall()) {
        present(VoIPPresentationEvent{VoIPError::spyCallExistError});
        co_return;
    }
    VoIPState next = state();
    next.extendedType = ExtendedCallTypes::deepLinkSpy;
    next.spyClientId = event.clientId;
    next.spyClientNumber = event.number;
    emitter(next);
    add(CloseCallViewVoIPEvent{{}, false});
    try {
        if (!deps_.sipCalls)
            throw std::runtime_error("no SIP user agent for listen-in calls");
        deps_.sipCalls->callToSpy(event.spyId);
    } catch (const std::exception& e) {
        log.e(this, "_spyCallTheNumberVoipEvent", e);
        present(VoIPPresentationEvent{VoIPError::connectToSpyError});
    }
}

Task<void> VoIPBloc::_endSpyCallEvent(const EndSpyCallEvent&, Emitter<VoIPState>&)
{
    log.d(this, "_endSpyCallEvent");
    if (auto spy = state().getSpyCall())
        add(EndCallControlVoIPEvent{{{}, spy->id}, false});
    co_return;
}

// ---- Power-dialer hook ---------------------------------------------------------

void VoIPBloc::powerDialerCallEnded(const ExtendedCall& call, sip::CallState finalState)
{
    log.d(this, "_powerDialerCallEndedEvent call: " + call.id + ", " + sip::toString(finalState));
    const std::string key = call.uuid.empty() ? call.id : call.uuid;
    if (!powerDialerReported_.insert(key).second) {
        log.d(this, "_powerDialerCallEndedEvent: call " + call.id + " already reported");
        return;
    }
    try {
        if (powerDialerInner_)
            powerDialerInner_->onCallRemoved(call, finalState);
        if (call.extendedType != ExtendedCallTypes::powerDialer || !deps_.powerDialerControl)
            return;
        auto& dialer = *deps_.powerDialerControl;
        const auto loaded = dialer.loadedState();
        if (!loaded)
            throw std::runtime_error("power dialer is not loaded");
        if (loaded->runs()) {
            if (finalState == sip::CallState::Failed) {
                powerDialerRetryTimer_->startSingleShot(std::chrono::milliseconds(1500), [this, g = guard()] {
                    if (!g.isOpen() || !deps_.powerDialerControl)
                        return;
                    const auto now = deps_.powerDialerControl->loadedState();
                    deps_.powerDialerControl->startNext();
                    add(CloseCallViewVoIPEvent{{}, now && now->isLastNumber});
                });
            } else {
                dialer.callEnded();
            }
        }
        dialer.sendCallStatus(call.campaignRowId, finalState == sip::CallState::Ended);
    } catch (const std::exception& e) {
        log.e(this, "_powerDialerCallEndedEvent: id:" + call.id, e);
    }
}

// ---- Remote settings, reconnection, relay switch ---------------------------------

Task<void> VoIPBloc::_applyRemoteVoIPSettingsVoIPEvent(const _ApplyRemoteVoIPSettingsVoIPEvent&, Emitter<VoIPState>&)
{
    log.d(this, "_applyRemoteVoIPSettingsVoIPEvent");
    if (settings().voIPSettings.useTurn && deps_.remoteSettings) {
        try {
            co_await deps_.remoteSettings->refreshTurnCredentials();
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            // The new STUN server or region still applies with the old
            // credentials.
            log.w(this, "_applyRemoteVoIPSettingsVoIPEvent: TURN credentials refresh failed", std::current_exception());
        }
        if (isClosed())
            co_return;
    }
    if (hasCalls()) {
        log.d(this, "_applyRemoteVoIPSettingsVoIPEvent: postponed until the calls end");
        pendingRemoteVoIPSettings_ = true;
    } else {
        add(ReconnectVoIPEvent{});
    }
}

Task<void> VoIPBloc::_reconnectVoIPEvent(const ReconnectVoIPEvent&, Emitter<VoIPState>&)
{
    log.d(this, "_reconnectVoIPEvent");
    deps_.sip.reconnect(this);
    co_return;
}

Task<void> VoIPBloc::_switchTurnServerVoIPEvent(const _SwitchTurnServerVoIPEvent& event, Emitter<VoIPState>&)
{
    log.d(this, "_switchTurnServerVoIPEvent: call " + event.id);
    const auto* found = state().calls.find(event.id);
    if (!found) {
        log.d(this, "_switchTurnServerVoIPEvent: call " + event.id + " is gone, skipped");
        co_return;
    }
    const auto session = found->call;
    bool switched = false;
    try {
        if (deps_.sipCalls && session) {
            const auto v = settings().voIPSettings;
            auto options = deps_.sip.getCallOptions(v.autoGainControl, v.echoCancellation, v.noiseSuppression);
            switched = co_await deps_.sipCalls->switchTurnServer(
                session, std::move(options), std::vector<std::string>(event.relaysToExclude.begin(),
                                                                      event.relaysToExclude.end()));
        }
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "_switchTurnServerVoIPEvent: call " + event.id, std::current_exception());
    }
    // The monitor counted a switch that did not happen.
    if (!switched && deps_.audioMonitor)
        deps_.audioMonitor->undoTurnSwitch(event.id);
}

Task<void> VoIPBloc::_contactBookLoadedVoIPEvent(const _ContactBookLoadedVoIPEvent&, Emitter<VoIPState>&)
{
    log.d(this, "_contactBookLoadedVoIPEvent: resolving pending SIP/extension calls without client name");
    for (const auto& [id, c] : state().calls) {
        if (c.clientName || !check_helper::checkNumberIsInternalIdentifier(q(c.number)))
            continue;
        log.d(this, "_contactBookLoadedVoIPEvent: triggering lookup for call id:" + id + " number:" + c.number);
        add(_GetCrmDataByNumberVoIPEvent{{}, id, c.number, false});
    }
    co_return;
}

// ---- Small hooks ---------------------------------------------------------------

Task<void> VoIPBloc::_updateUserVoIPEvent(const UpdateUserVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, "_updateUserVoIPEvent: appStatus: " + event.user.appStatus.name);
    VoIPState next = state();
    next.user = event.user;
    emitter(next);
    co_return;
}

Task<void> VoIPBloc::_clearPendingDeepLinkDialVoIPEvent(const _ClearPendingDeepLinkDialVoIPEvent&,
                                                        Emitter<VoIPState>& emitter)
{
    log.d(this, "_clearPendingDeepLinkDialVoIPEvent");
    VoIPState next = state();
    next.awaitedNumber.reset();
    emitter(next);
    if (deps_.host)
        deps_.host->clearPendingDeepLinkDial();
    co_return;
}

Task<void> VoIPBloc::_autoRouteToCallViewEvent(const AutoRouteToCallViewEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(this, std::string("_autoRouteToCallViewEvent: ") + (event.isAutoRouteToCallView ? "true" : "false"));
    VoIPState next = state();
    next.isAutoRouteToCallView = event.isAutoRouteToCallView;
    emitter(next);
    co_return;
}

} // namespace tvy
