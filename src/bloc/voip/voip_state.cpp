#include "bloc/voip/voip_state.h"

#include "platform/async/clock.h"
#include "models/calls/call_session.h"

#include <algorithm>
#include <cmath>

namespace tvy {

const char* toString(ExtendedCallStatuses s)
{
    switch (s) {
    case ExtendedCallStatuses::init: return "init";
    case ExtendedCallStatuses::connecting: return "connecting";
    case ExtendedCallStatuses::progress: return "progress";
    case ExtendedCallStatuses::busy: return "busy";
    case ExtendedCallStatuses::declined: return "declined";
    case ExtendedCallStatuses::ended: return "ended";
    }
    return "?";
}

const char* toString(ExtendedCallTypes t)
{
    switch (t) {
    case ExtendedCallTypes::incoming: return "incoming";
    case ExtendedCallTypes::outgoing: return "outgoing";
    case ExtendedCallTypes::powerDialer: return "powerDialer";
    case ExtendedCallTypes::deepLinkSpy: return "deepLinkSpy";
    }
    return "?";
}

int ExtendedCall::durationSeconds() const
{
    if (callStart == 0)
        return 0;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count();
    return int(std::lround(double(now - callStart) / 1000.0));
}

bool ExtendedCall::isMuted() const
{
    return isNativeMuted || (call && call->isMuted());
}

const ExtendedCall* CallMap::find(const std::string& id) const
{
    for (const auto& [k, v] : entries_)
        if (k == id)
            return &v;
    return nullptr;
}

void CallMap::put(const ExtendedCall& call)
{
    for (auto& [k, v] : entries_)
        if (k == call.id) {
            v = call;
            return;
        }
    entries_.emplace_back(call.id, call);
}

bool CallMap::erase(const std::string& id)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == id; });
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    return true;
}

VoIPState VoIPState::initial(User user)
{
    VoIPState s;
    s.user = std::move(user);
    return s;
}

void VoIPState::putCall(const ExtendedCall& call)
{
    calls.put(call);
    if (callingCalls.contains(call.id))
        callingCalls.put(call);
    if (activeCall && activeCall->id == call.id)
        activeCall = call;
}

CallMap VoIPState::getCallsExcludingActive() const
{
    CallMap out;
    for (const auto& [id, c] : calls)
        if (!(activeCall && activeCall->id == id) && !c.isFinished())
            out.put(c);
    return out;
}

CallMap VoIPState::getWaitingCalls() const
{
    CallMap out;
    for (const auto& [id, c] : calls) {
        const bool held = c.call && c.call->isOnHold().local;
        if (!(c.extendedStatus == ExtendedCallStatuses::progress && !held))
            out.put(c);
    }
    return out;
}

std::optional<ExtendedCall> VoIPState::getProgressCall() const
{
    for (const auto& [id, c] : calls)
        if (c.extendedStatus == ExtendedCallStatuses::progress)
            return c;
    return std::nullopt;
}

std::optional<ExtendedCall> VoIPState::getSpyCall() const
{
    for (const auto& [id, c] : calls)
        if (c.extendedType == ExtendedCallTypes::deepLinkSpy)
            return c;
    return std::nullopt;
}

std::optional<ExtendedCall> VoIPState::getCallByNumber(const std::string& number) const
{
    for (const auto& [id, c] : calls)
        if (c.number == number)
            return c;
    return std::nullopt;
}

bool VoIPState::didOnlyAutoAnswerFieldsChange(const VoIPState& other) const
{
    VoIPState copy = *this;
    copy.autoAnswerProgress = other.autoAnswerProgress;
    copy.autoAnswerCallId = other.autoAnswerCallId;
    return copy == other;
}

} // namespace tvy
