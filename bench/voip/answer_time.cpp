// One caller (a JsSIP page) calls in turn the call engine and a JsSIP page
// that answers with the same TURN-only configuration. Kamailio stamps the
// INVITE it relays to the answering side and the 180 and 200 it gets back;
// the answer's start is stamped by the side that answers (wall clock, as
// Kamailio's). Prints the medians; asserts nothing about them.

#include "kamailio_stamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

namespace tvy::test::peers {
namespace {

struct Series {
    std::vector<double> ringMs, answerMs;
};

std::string summary(std::vector<double> v)
{
    if (v.empty())
        return "n/a";
    std::sort(v.begin(), v.end());
    char buf[96];
    std::snprintf(buf, sizeof buf, "median %7.2f ms  (min %.2f, max %.2f, n=%zu)", v[v.size() / 2], v.front(),
                  v.back(), v.size());
    return buf;
}

TEST(VoIPAnswerTime, EngineAgainstJsSipAnsweringTheSameCaller)
{
    const std::string missing = missingPeers();
    if (!missing.empty())
        FAIL() << missing;
    const int rounds = std::max(1, std::atoi(env("BENCH_ROUNDS").c_str()));
    webrtc::Engine::instance().start();
    test::await(webrtc::Engine::instance().ready());

    // The JsSIP answerer gets the same relay-only ICE configuration the
    // engine builds for its agent.
    const std::string turnUser = "2000000000:agent1004";
    const nlohmann::json pc = {
        {"iceServers",
         {{{"urls", "turn:127.0.0.1:3478?transport=udp"}, {"username", turnUser}, {"credential", turnPassword(turnUser)}}}},
        {"iceTransportPolicy", "relay"}};
    JsSipPeer caller("1002", 880);
    JsSipPeer js("1004", 660, pc.dump());
    EnginePeer ours("1001", 440);
    ASSERT_TRUE(caller.waitFor("registered", {}, 20s));
    ASSERT_TRUE(js.waitFor("registered", {}, 20s));
    ASSERT_TRUE(ours.registered());

    std::map<std::string, double> acceptAt;
    std::vector<std::string> oursCalls, jsCalls;
    auto pause = [](std::chrono::milliseconds t) { spinUntil([] { return false; }, t); };
    for (int round = 0; round < rounds; ++round) {
        // The engine answers.
        caller.send("call 1001");
        ASSERT_TRUE(spinUntil([&] { return ours.onlyCall().has_value(); }));
        ASSERT_TRUE(caller.waitFor("progress"));
        pause(300ms); // the agent reaches for the button
        const ExtendedCall call = *ours.onlyCall();
        const std::string callId = call.call->callId();
        acceptAt[callId] = wallNow();
        ours.bloc->add(AcceptCallControlVoIPEvent{{{}, call.id}, true});
        ASSERT_TRUE(caller.waitFor("confirmed"));
        caller.send("hangup");
        ASSERT_TRUE(spinUntil([&] { return ours.state().calls.empty(); }));
        oursCalls.push_back(callId);
        pause(200ms);

        // The JsSIP page answers.
        caller.send("call 1004");
        auto incoming = js.waitFor("newSession");
        ASSERT_TRUE(incoming);
        ASSERT_TRUE(caller.waitFor("progress"));
        pause(300ms);
        js.send("answer");
        auto answering = js.waitFor("answering");
        ASSERT_TRUE(answering);
        const std::string jsCallId = (*answering)["callId"].get<std::string>();
        acceptAt[jsCallId] = (*answering)["t"].get<double>() / 1000.0;
        ASSERT_TRUE(caller.waitFor("confirmed"));
        caller.send("hangup");
        ASSERT_TRUE(js.waitFor("ended"));
        jsCalls.push_back(jsCallId);
        pause(200ms);
    }
    pause(500ms); // Kamailio's log reaches the file
    const auto stamps = readKamailioStamps();
    auto collect = [&](const std::vector<std::string>& ids) {
        Series s;
        for (const auto& id : ids) {
            auto it = stamps.find(id);
            if (it == stamps.end() || it->second.invite == 0)
                continue;
            if (it->second.ringing > 0)
                s.ringMs.push_back((it->second.ringing - it->second.invite) * 1000.0);
            if (it->second.ok > 0)
                s.answerMs.push_back((it->second.ok - acceptAt[id]) * 1000.0);
        }
        return s;
    };
    const Series o = collect(oursCalls), j = collect(jsCalls);
    std::printf("\nINVITE relayed -> 180 back at Kamailio\n  engine: %s\n  JsSIP:  %s\n",
                summary(o.ringMs).c_str(), summary(j.ringMs).c_str());
    std::printf("answer started -> 200 back at Kamailio (relay-only ICE)\n  engine: %s\n  JsSIP:  %s\n",
                summary(o.answerMs).c_str(), summary(j.answerMs).c_str());
    EXPECT_EQ(o.ringMs.size(), oursCalls.size()) << "Kamailio stamps missing (KAMAILIO_DEFINES=WITH_BENCH?)";
    EXPECT_EQ(j.answerMs.size(), jsCalls.size());
}

} // namespace
} // namespace tvy::test::peers
