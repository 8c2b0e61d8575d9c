#pragma once

// Call tables for the call bars' tests, written as short texts: each call is
// "<id>:<kind><status>[h][a]" with kind i(ncoming), o(utgoing), p(ower
// dialer), s(py) and status I(nit), C(onnecting), P(rogress), B(usy),
// D(eclined), E(nded); "h" puts its SIP session on hold, "a" marks an
// autocallback. "*" before the id makes it the active call; calls that are
// set up (init or connecting) are also the calls being set up.

#include "bloc/voip/voip_state.h"
#include "models/calls/call_session.h"

#include <memory>
#include <sstream>
#include <string>

namespace tvy::test {

// A SIP session that only knows whether it is held.
class HeldSession final : public calls::CallSession {
public:
    explicit HeldSession(bool held) { hold_.local = held; }
    std::string id() const override { return "s"; }
    calls::Direction direction() const override { return calls::Direction::Incoming; }
    calls::CallState state() const override { return calls::CallState::Confirmed; }
    bool isEstablished() const override { return true; }
    bool isEnded() const override { return false; }
    std::vector<std::string> requestHeaderValues(std::string_view) const override { return {}; }
    std::string callId() const override { return "c"; }
    std::string localTag() const override { return "l"; }
    std::string remoteTag() const override { return "r"; }
    calls::CallParty remoteIdentity() const override { return {}; }
    void answer(const calls::AnswerOptions&) override {}
    void terminate(int, const std::string&) override {}
    bool hold(std::function<void()>) override { return hold_.local = true; }
    bool unhold(std::function<void()>) override { return !(hold_.local = false); }
    calls::HoldState isOnHold() const override { return hold_; }
    void mute(bool) override {}
    void unmute(bool) override {}
    bool isMuted() const override { return false; }
    std::shared_ptr<calls::ReferSubscriber> refer(const std::string&, const calls::ReferOptions&) override
    {
        return nullptr;
    }
    bool sendDtmf(const std::string&, calls::DtmfMode) override { return false; }
    bool setInboundAudioEnabled(bool) override { return true; }
    bool restartOutboundAudio() override { return true; }
    std::optional<std::string> whyOfferIsUnanswerable() const override { return std::nullopt; }

private:
    calls::HoldState hold_;
};

inline ExtendedCall parseCall(std::string text, bool* active)
{
    *active = !text.empty() && text.front() == '*';
    if (*active)
        text.erase(0, 1);
    const auto colon = text.find(':');
    ExtendedCall c;
    c.id = text.substr(0, colon);
    c.number = "+3804455512" + c.id;
    const std::string shape = text.substr(colon + 1);
    switch (shape.at(0)) {
    case 'i': c.extendedType = ExtendedCallTypes::incoming; break;
    case 'p': c.extendedType = ExtendedCallTypes::powerDialer; break;
    case 's': c.extendedType = ExtendedCallTypes::deepLinkSpy; break;
    default: c.extendedType = ExtendedCallTypes::outgoing; break;
    }
    switch (shape.at(1)) {
    case 'I': c.extendedStatus = ExtendedCallStatuses::init; break;
    case 'C': c.extendedStatus = ExtendedCallStatuses::connecting; break;
    case 'B': c.extendedStatus = ExtendedCallStatuses::busy; break;
    case 'D': c.extendedStatus = ExtendedCallStatuses::declined; break;
    case 'E': c.extendedStatus = ExtendedCallStatuses::ended; break;
    default: c.extendedStatus = ExtendedCallStatuses::progress; break;
    }
    c.call = std::make_shared<HeldSession>(shape.find('h', 2) != std::string::npos);
    c.isAutocallback = shape.find('a', 2) != std::string::npos;
    return c;
}

// "*1:iP 2:oPh 3:iC" and the like.
inline VoIPState stateOf(const std::string& table)
{
    VoIPState s;
    std::istringstream in(table);
    std::string word;
    while (in >> word) {
        bool active = false;
        const ExtendedCall c = parseCall(word, &active);
        s.calls.put(c);
        if (c.extendedStatus == ExtendedCallStatuses::init || c.extendedStatus == ExtendedCallStatuses::connecting)
            s.callingCalls.put(c);
        if (active)
            s.activeCall = c;
    }
    return s;
}

} // namespace tvy::test
