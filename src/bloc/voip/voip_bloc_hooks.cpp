// Caller data, listen-in calls, the power-dialer hook, remote settings,
// reconnection and relay switches.

#include "bloc/voip/voip_bloc.h"

#include "base/app_logs.h"
#include "base/helpers/check_helper.h"
#include "base/helpers/str_helper.h"
#include "base/helpers/string_extension.h"
#include "bloc/voip/mobile_call_screen.h"
#include "repositories/telephony/telephony_data_store_repository.h"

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

// A name or link for the log: whether it is there, not what it says.
std::string presence(const std::string& text)
{
    return text.empty() ? "<empty>" : "<set>";
}

// What a header of the platform may carry.
constexpr std::size_t kMaxSpyId = 64;
constexpr std::size_t kMaxClientId = 128;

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

bool isSipCallId(const std::string& text)
{
    return CallMessageRouter::isSipCallId(text);
}

std::string clip(const std::string& text)
{
    return CallMessageRouter::clip(text);
}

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

    deps_.powerDialer = &powerDialer_;
    onClose([this] { powerDialer_.close(); });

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

void VoIPBloc::setClientDataFromCallHeaders(const calls::CallSession& session, const std::string& number)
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

std::vector<CallMessageRouter::Dialog> VoIPBloc::messageDialogs() const
{
    std::vector<CallMessageRouter::Dialog> dialogs;
    for (const auto& [id, c] : state().calls) {
        CallMessageRouter::Dialog d{id, c.sipCallId, std::nullopt};
        if (c.call)
            d.localAndRemoteTag = std::make_pair(c.call->localTag(), c.call->remoteTag());
        dialogs.push_back(std::move(d));
    }
    return dialogs;
}

void VoIPBloc::newMessage(const calls::CallMessage& request)
{
    messages_.route(request);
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
