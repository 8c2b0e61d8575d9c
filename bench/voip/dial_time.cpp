// Call set-up as the caller sees it, the call engine beside a JsSIP page in
// Chromium, both calling the same JsSIP answerer in one run, with
//   (a) no STUN server, (b) one STUN server that never answers, (c) a
//   relay-only coturn TURN server:
// - dial -> INVITE: from the dial (our call event; the page's call command,
//   stamped in the page) to Kamailio taking the INVITE;
// - answer -> first audio: from Kamailio relaying the answerer's 200 to the
//   first far-side audio that is not silence reaching the caller's output
//   (our playout; the chunks the browser hands to the track's sinks).
// All stamps are wall clock. Prints the medians; asserts nothing about them.

#include "kamailio_stamps.h"
#include "trace_log.h"

#include "base/app_config.h"
#include "data_providers/sip/sip_call_session.h"
#include "base/env/prod_stage.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace tvy::test::peers {
namespace {

std::string summary(std::vector<double> v)
{
    if (v.empty())
        return "n/a";
    std::sort(v.begin(), v.end());
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f (%.1f–%.1f, n=%zu)", v[v.size() / 2], v.front(), v.back(), v.size());
    return buf;
}

struct Round {
    std::string callId;
    double dialAt = 0, soundAt = 0;
    double iceAt = 0; // our media's ICE connected (the engine's calls only)
};

bool iceConnected(const EnginePeer& peer)
{
    auto call = peer.onlyCall();
    const auto session = call ? SipCallSession::sessionOf(call->call.get()) : nullptr;
    auto* handler = session ? dynamic_cast<WebRtcMediaHandler*>(session->media()) : nullptr;
    auto* media = handler ? handler->session() : nullptr;
    return media && (media->iceConnectionState() == webrtc::IceConnectionState::Connected ||
                     media->iceConnectionState() == webrtc::IceConnectionState::Completed);
}

struct Case {
    const char* name;
    std::string ourStun; // the agent's STUN server ("" for none)
    bool turn;           // relay-only TURN on both callers
    nlohmann::json pcConfig;
};

TEST(VoIPDialTime, EngineBesideJsSipCallingTheSameAnswerer)
{
    const std::string missing = missingPeers();
    if (!missing.empty())
        FAIL() << missing;
    const int rounds = std::max(1, std::atoi(env("BENCH_ROUNDS").c_str()));
    // TELVOY_BENCH_TRACE=1: GStreamer's and the ICE library's logs (GST_DEBUG,
    // NICE_DEBUG) stamped with the wall clock, and each call's stamps, to
    // line up with the logs or a packet capture.
    const bool tracing = !env("TELVOY_BENCH_TRACE").empty();
    if (tracing)
        bench::installTraceLogs();
    // The built-in STUN list names servers on the internet, which a
    // loopback-only namespace cannot reach: each case names its own.
    auto stage = std::make_shared<ProdStage>(ProdStage::defaults());
    stage->applyOverrides({{"stunServers", ""}});
    appConfig().ensureInitialized(stage);
    webrtc::Engine::instance().start();
    test::await(webrtc::Engine::instance().ready());
    setenv("JSSIP_FIRST_SOUND", "1", 1);

    // A STUN server that never answers: a bound port that drops everything.
    QUdpSocket blackHole;
    ASSERT_TRUE(blackHole.bind(QHostAddress::LocalHost, 0));
    QObject::connect(&blackHole, &QUdpSocket::readyRead, [&] {
        while (blackHole.hasPendingDatagrams())
            blackHole.receiveDatagram();
    });
    const std::string deadStun = "stun:127.0.0.1:" + std::to_string(blackHole.localPort());
    const std::string turnUser = "2000000000:agent1002";
    std::vector<Case> cases = {
        {"no STUN server", "", false, {{"iceServers", nlohmann::json::array()}}},
        {"unreachable STUN server", deadStun, false, {{"iceServers", {{{"urls", deadStun}}}}}},
        {"coturn relay-only", "", true,
         {{"iceServers",
           {{{"urls", "turn:127.0.0.1:3478?transport=udp"},
             {"username", turnUser},
             {"credential", turnPassword(turnUser)}}}},
          {"iceTransportPolicy", "relay"}}},
    };

    // BENCH_CASES=a,c runs only those cases (by their letter, in order a, b, c).
    if (const std::string only = env("BENCH_CASES"); !only.empty()) {
        std::vector<Case> kept;
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (only.find(char('a' + i)) != std::string::npos)
                kept.push_back(cases[i]);
        cases = kept;
    }

    JsSipPeer callee("1004", 660, R"({"iceServers":[]})");
    ASSERT_TRUE(callee.waitFor("registered", {}, 30s));
    auto pause = [](std::chrono::milliseconds t) { spinUntil([] { return false; }, t); };
    // The answerer takes the call 300 ms after it rang. A page that waits out
    // a silent STUN server sends its INVITE only when its gathering gives up.
    auto answerWhenRinging = [&] {
        ASSERT_TRUE(callee.waitFor("newSession", {}, 90s));
        pause(300ms);
        callee.send("answer");
    };

    std::map<std::string, std::pair<std::vector<Round>, std::vector<Round>>> byCase;
    for (const Case& c : cases) {
        auto& [oursRounds, jsRounds] = byCase[c.name];
        EnginePeer ours("1001", 440, false, nullptr, [&](PeerSipData& d) {
            d.stunServer = c.ourStun;
            d.useTurn = c.turn;
            d.turnMode = TurnMode::relay;
        });
        JsSipPeer js("1002", 880, c.pcConfig.dump());
        ASSERT_TRUE(ours.registered());
        ASSERT_TRUE(js.waitFor("registered", {}, 30s));
        Round* current = nullptr;
        ours.onHeard = [&](const std::vector<std::int16_t>& pcm) {
            if (!current || current->soundAt != 0)
                return;
            for (std::int16_t v : pcm)
                if (std::abs(int(v)) > 32) {
                    current->soundAt = wallNow();
                    return;
                }
        };
        for (int round = 0; round < rounds; ++round) {
            // The call engine dials.
            Round r;
            current = &r;
            r.dialAt = wallNow();
            ours.bloc->add(CallTheNumberVoipEvent{{}, "1004", "", ExtendedCallTypes::outgoing, std::nullopt});
            answerWhenRinging();
            ASSERT_TRUE(spinUntil([&] {
                if (r.iceAt == 0 && iceConnected(ours))
                    r.iceAt = wallNow();
                return r.soundAt != 0;
            }, 20s)) << c.name << ": no audio at the engine";
            ASSERT_TRUE(ours.onlyCall() && ours.onlyCall()->call);
            r.callId = ours.onlyCall()->call->callId();
            if (round == 0 && !ours.configs.empty()) {
                std::string urls;
                for (const auto& s : ours.configs.back().iceServers)
                    urls += " " + s.url;
                std::fprintf(stderr, "%s: our ICE servers:%s\n", c.name, urls.c_str());
            }
            current = nullptr;
            ours.bloc->add(EndCallControlVoIPEvent{{{}, ours.onlyCall()->id}, false});
            ASSERT_TRUE(spinUntil([&] { return ours.state().calls.empty(); }));
            ASSERT_TRUE(callee.waitFor("ended"));
            oursRounds.push_back(r);
            pause(200ms);

            // The page dials.
            Round p;
            js.send("call 1004");
            auto dialing = js.waitFor("dialing");
            auto local = js.waitFor("newSession");
            ASSERT_TRUE(dialing && local);
            p.dialAt = (*dialing)["t"].get<double>() / 1000.0;
            p.callId = (*local)["callId"].get<std::string>();
            answerWhenRinging();
            auto sound = js.waitFor("firstSound", {}, 30s);
            ASSERT_TRUE(sound) << c.name << ": no audio at the page";
            p.soundAt = (*sound)["t"].get<double>() / 1000.0;
            js.send("hangup");
            ASSERT_TRUE(callee.waitFor("ended"));
            jsRounds.push_back(p);
            pause(200ms);
        }
    }
    pause(500ms); // Kamailio's log reaches the file
    const auto stamps = readKamailioStamps();
    std::printf("\nms, median (range) over %d calls each; dial -> INVITE at Kamailio, 200 relayed -> first audio\n",
                rounds);
    std::printf("| case | caller | dial -> INVITE | answer -> first audio |\n|---|---|---|---|\n");
    std::vector<std::string> phases;
    for (const Case& c : cases) {
        const auto& [oursRounds, jsRounds] = byCase[c.name];
        for (const auto& [who, list] : {std::pair{"call engine", &oursRounds}, std::pair{"JsSIP page", &jsRounds}}) {
            std::vector<double> dial, audio, ice;
            for (const Round& r : *list) {
                auto it = stamps.find(r.callId);
                if (it == stamps.end())
                    continue;
                if (it->second.invite > 0)
                    dial.push_back((it->second.invite - r.dialAt) * 1000.0);
                if (it->second.ok > 0)
                    audio.push_back((r.soundAt - it->second.ok) * 1000.0);
                if (it->second.ok > 0 && r.iceAt > 0)
                    ice.push_back((r.iceAt - it->second.ok) * 1000.0);
            }
            std::printf("| %s | %s | %s | %s |\n", c.name, who, summary(dial).c_str(), summary(audio).c_str());
            if (!ice.empty())
                phases.push_back(std::string(c.name) + ": 200 -> our ICE connected " + summary(ice));
            EXPECT_EQ(dial.size(), list->size()) << "Kamailio stamps missing (KAMAILIO_DEFINES=WITH_BENCH?)";
        }
    }
    for (const auto& p : phases)
        std::printf("%s\n", p.c_str());
    // In the lines bench/webrtc/first_audio_phases.py reads (our calls only:
    // the page's are in the capture but not timed here).
    if (tracing)
        for (const Case& c : cases)
            for (const Round& r : byCase[c.name].first) {
                auto it = stamps.find(r.callId);
                if (it == stamps.end() || it->second.ok == 0)
                    continue;
                std::fprintf(stderr, "%s %s: answer applied (handed over at wall %.3f)\n", c.name, r.callId.c_str(),
                             it->second.ok * 1000.0);
                std::fprintf(stderr, "%s %s: ice connected (wall %.3f)\n", c.name, r.callId.c_str(), r.iceAt * 1000.0);
                std::fprintf(stderr, "%s %s: first sound (wall %.3f)\n", c.name, r.callId.c_str(), r.soundAt * 1000.0);
            }
    appConfig().ensureInitialized(std::make_shared<ProdStage>(ProdStage::defaults()));
}

} // namespace
} // namespace tvy::test::peers
