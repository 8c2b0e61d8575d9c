#include "bloc/voip/awaited_requests.h"

#include "base/app_logs.h"
#include "bloc/voip/voip_ports.h"

#include <utility>

namespace tvy {

void AwaitedRequests::dialNow(const AwaitedDial& dial) const
{
    ports_.add(CallTheNumberVoipEvent{{}, dial.number, dial.clientId, dial.callType, dial.campaignRowId});
}

std::optional<VoIPState> AwaitedRequests::dial(const VoIPState& s, const AwaitedDial& dial) const
{
    log.d(kEngineLogTag, "_setAwaitedNumberEvent");
    if (s.kamailioTransportStatus == KamailioTransportStatus::connected && ports_.sipConnected()) {
        dialNow(dial);
        return std::nullopt;
    }
    VoIPState next = s;
    next.awaitedNumber = dial;
    return next;
}

std::optional<VoIPState> AwaitedRequests::linkUp(const VoIPState& s) const
{
    if (!s.awaitedIOSDirection && !s.awaitedNumber)
        return std::nullopt;
    VoIPState next = s;
    if (auto direction = std::exchange(next.awaitedIOSDirection, std::nullopt))
        dialNow({*direction, "", ExtendedCallTypes::outgoing, std::nullopt});
    if (auto awaited = std::exchange(next.awaitedNumber, std::nullopt))
        dialNow(*awaited);
    return next;
}

std::optional<VoIPState> AwaitedRequests::accept(const VoIPState& s, const std::string& id) const
{
    log.d(kEngineLogTag, "_autoAcceptCallVoIPEvent id: " + id);
    ports_.add(AutoRouteToCallViewEvent{{}, true});
    if (s.callingCalls.contains(id)) {
        ports_.add(AcceptCallControlVoIPEvent{{{}, id}, false});
        return std::nullopt;
    }
    VoIPState next = s;
    next.awaitedCallId = id;
    next.awaitedIOSDeclineCallId.reset();
    return next;
}

std::optional<VoIPState> AwaitedRequests::decline(const VoIPState& s, const std::string& id) const
{
    log.d(kEngineLogTag, "_autoDeclineCallVoIPEvent id: " + id);
    if (s.callingCalls.contains(id)) {
        ports_.add(DeclineCallControlVoIPEvent{{{}, id}, false});
        return std::nullopt;
    }
    VoIPState next = s;
    next.awaitedIOSDeclineCallId = id;
    return next;
}

std::optional<VoIPState> AwaitedRequests::call(const VoIPState& s, const std::string& number) const
{
    log.d(kEngineLogTag, "_autoCallVoIPEvent id: " + number);
    if (s.kamailioTransportStatus == KamailioTransportStatus::connected) {
        dialNow({number, "", ExtendedCallTypes::outgoing, std::nullopt});
        return std::nullopt;
    }
    VoIPState next = s;
    next.awaitedIOSDirection = number;
    return next;
}

VoIPState AwaitedRequests::refused(const VoIPState& s, const std::string& id)
{
    log.d(kEngineLogTag, "_setAwaitedIOSDeclineCallIdEvent");
    VoIPState next = s;
    next.callingCalls.erase(id);
    next.awaitedIOSDeclineCallId.reset();
    return next;
}

VoIPState AwaitedRequests::answered(const VoIPState& s)
{
    log.d(kEngineLogTag, "_clearAutoAcceptCallVoIPEvent");
    VoIPState next = s;
    next.awaitedCallId.reset();
    return next;
}

} // namespace tvy
