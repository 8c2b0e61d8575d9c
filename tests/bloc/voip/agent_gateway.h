#pragma once

// The engine's SIP gateway over one real user agent, for tests that put the
// engine on a scripted transport.

#include "bloc/voip/voip_sip_gateway.h"
#include "platform/sip/user_agent.h"
#include "data_providers/sip/sip_call_session.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tvy::test {

class AgentGateway final : public VoIPSipGateway {
public:
    explicit AgentGateway(sip::UserAgent& ua) : ua_(ua) {}
    calls::CallNews& news() override { return news_; }
    void connect() override
    {
        events_ = std::make_unique<SipCallEvents>(news_, std::vector<std::string>{"pbx.test"});
        ua_.addListener(events_.get());
    }
    void dispose() override
    {
        if (events_)
            ua_.removeListener(events_.get());
    }
    bool isConnected() const override { return ua_.isConnected(); }
    bool isRegistered() const override { return ua_.isRegistered(); }
    void callTo(const std::string& number, const std::optional<nlohmann::ordered_json>& turn, bool, bool, bool) override
    {
        sip::CallOptions o;
        if (turn)
            o.mediaOptions = *turn;
        ua_.call(number, o);
    }
    nlohmann::ordered_json getCallOptions(bool, bool, bool) override
    {
        return {{"pcConfig", {{"iceServers", nlohmann::ordered_json::array()}}}, {"mediaConstraints", {{"audio", true}}}};
    }
    Task<std::optional<nlohmann::ordered_json>> getTurnConfig() override { co_return turn; }
    void prefetchTurnConfig() override {}
    Task<std::optional<nlohmann::ordered_json>> consumePrefetchedOrFetchTurnConfig() override { co_return turn; }
    void reconnect() override {}

    std::optional<nlohmann::ordered_json> turn = nlohmann::ordered_json{
        {"pcConfig", {{"iceServers", {{{"urls", "turn:relay.test:3478"}}}}, {"iceTransportPolicy", "relay"}}}};

private:
    sip::UserAgent& ua_;
    calls::CallNews news_;
    std::unique_ptr<SipCallEvents> events_;
};

} // namespace tvy::test
