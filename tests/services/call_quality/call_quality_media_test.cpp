// A real call between two of our media sessions over loopback: when the far
// side stops sending, the monitor sees one-way audio; when our own socket
// refuses the media it sees a dead socket.

#include "platform/webrtc/engine.h"
#include "services/call_quality/call_quality_faults.h"
#include "services/call_quality/webrtc_audio_monitor.h"
#include "support/captured_log.h"
#include "support/event_loop.h"
#include "support/media_refused.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
namespace wr = tvy::webrtc;

std::unique_ptr<wr::MediaSession> toneSession(int hz)
{
    wr::MediaSessionConfig c;
    c.captureLaunch = "audiotestsrc is-live=true wave=sine volume=0.3 samplesperbuffer=480 freq=" + std::to_string(hz);
    c.playoutToApp = true;
    return wr::Engine::instance().createSession(c);
}

std::int64_t bytesReceived(wr::MediaSession& s)
{
    // A copy: the awaited Task's result dies with the Task.
    const std::vector<wr::StatsReport> reports = await(s.getStats());
    for (const auto& r : reports)
        if (r.type == "inbound-rtp") {
            auto it = r.values.find("bytesReceived");
            return it != r.values.end() && it->is_number() ? it->get<std::int64_t>() : 0;
        }
    return 0;
}

TEST(CallQualityMediaTest, FarSideThatStopsSendingIsOneWayAudio)
{
    if (!wr::Engine::instance().isAvailable())
        GTEST_SKIP() << "GStreamer WebRTC elements missing";
    await(wr::Engine::instance().ready(), 10s);
    auto near = toneSession(440);
    auto far = toneSession(1000);
    const std::string offer = await(near->createOffer());
    const std::string answer = await(far->createAnswer(offer));
    await(near->setRemoteAnswer(answer));
    ASSERT_TRUE(spinUntil([&] { return bytesReceived(*near) > 2000; }, 10s)) << "no audio reaches the near side";

    std::vector<std::string> faults;
    std::vector<CallSoundQuality> grades;
    std::vector<IcePairStats> pairs;
    WebRTCAudioMonitorHooks hooks;
    hooks.report = [&](const CallQualityFault& f, const std::string&, const nlohmann::ordered_json&) {
        faults.push_back(f.typeName());
    };
    WebRTCAudioMonitorSettings settings;
    settings.checkInterval = 300ms;
    WebRTCAudioMonitor monitor(settings, hooks);
    monitor.statsStream().subscribe([&](const AudioStats& a) { grades.push_back(*a.soundQuality); });
    monitor.icePairStream().subscribe([&](const IcePairStats& p) { pairs.push_back(p); });
    monitor.startMonitoring(mediaSessionStatsSource(*near), "real");

    // Audio flows: good polls, nothing reported.
    ASSERT_TRUE(spinUntil([&] { return grades.size() >= 4; }, 10s));
    EXPECT_TRUE(std::all_of(grades.begin() + 1, grades.end(), [](auto g) { return g == CallSoundQuality::good; }));
    EXPECT_EQ(std::count(faults.begin(), faults.end(), "OneWayAudioException"), 0);

    // The far side's send valve closes.
    far->setHold(true);
    ASSERT_TRUE(spinUntil([&] { return std::count(faults.begin(), faults.end(), "OneWayAudioException") > 0; }, 10s))
        << "one-way audio not detected";
    EXPECT_EQ(grades.back(), CallSoundQuality::notReceivingAudio);

    // Reported once; the grade recovers when audio comes back.
    far->setHold(false);
    const auto seen = grades.size();
    ASSERT_TRUE(spinUntil([&] { return grades.size() > seen && grades.back() == CallSoundQuality::good; }, 10s));
    EXPECT_EQ(std::count(faults.begin(), faults.end(), "OneWayAudioException"), 1);
    // Our media left all along: silence from the far side is no dead socket.
    ASSERT_FALSE(pairs.empty());
    EXPECT_TRUE(std::none_of(pairs.begin(), pairs.end(), [](const auto& p) { return p.possibleDeadSocket; }));
    EXPECT_GT(pairs.back().bytesSent, 0);
    monitor.stopAllMonitoring();
    near->close();
    far->close();
}

TEST(CallQualityMediaTest, MediaOurSocketRefusesIsADeadSocketReportedOnce)
{
    if (!wr::Engine::instance().isAvailable())
        GTEST_SKIP() << "GStreamer WebRTC elements missing";
    if (!MediaRefused::available()) {
        if (std::getenv("CI"))
            FAIL() << "nft (nftables) missing";
        GTEST_SKIP() << "nft (nftables) missing";
    }
    await(wr::Engine::instance().ready(), 10s);
    auto near = toneSession(440);
    auto far = toneSession(1000);
    const std::string offer = await(near->createOffer());
    const auto ports = candidatePorts(offer);
    ASSERT_FALSE(ports.empty()) << offer;
    MediaRefused refused(ports);
    ASSERT_TRUE(refused.active()) << "the firewall rule was not taken (no network namespace of our own?)";
    const std::string answer = await(far->createAnswer(offer));
    await(near->setRemoteAnswer(answer));
    ASSERT_TRUE(spinUntil([&] { return bytesReceived(*near) > 2000; }, 10s)) << "the far side's audio does not arrive";

    CapturedLog log;
    std::vector<IcePairStats> pairs;
    WebRTCAudioMonitorSettings settings;
    settings.checkInterval = 1s;
    WebRTCAudioMonitor monitor(settings, WebRTCAudioMonitorHooks{});
    monitor.icePairStream().subscribe([&](const IcePairStats& p) { pairs.push_back(p); });
    monitor.startMonitoring(mediaSessionStatsSource(*near), "refused");

    // The first poll meets the call's first pair; the second one, with
    // packets made and none of them out, is the fault.
    ASSERT_TRUE(spinUntil([&] { return pairs.size() >= 2; }, 10s));
    refused.lift();
    EXPECT_TRUE(pairs[0].possibleDeadSocket);
    EXPECT_TRUE(pairs[1].possibleDeadSocket);
    EXPECT_FALSE(pairs[1].pairSwitched);
    EXPECT_EQ(pairs[1].bytesSent, 0) << "a refused send counted as sent";
    EXPECT_GT(pairs[1].packetsSent, pairs[0].packetsSent);

    // The media leaves again: the pair carries it and the fault is over.
    ASSERT_TRUE(spinUntil([&] { return pairs.size() >= 5; }, 10s));
    for (std::size_t i = 2; i < pairs.size(); ++i) {
        EXPECT_FALSE(pairs[i].possibleDeadSocket) << "poll " << i;
        EXPECT_GT(pairs[i].bytesSent, 0) << "poll " << i;
    }
    monitor.stopAllMonitoring();
    near->close();
    far->close();
    log.stop();
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("possible dead socket") != std::string::npos; }),
              1);
}

} // namespace
} // namespace tvy::test
