// A real call between two of our media sessions over loopback: when the far
// side stops sending, the monitor sees one-way audio.

#include "platform/webrtc/engine.h"
#include "services/call_quality/call_quality_faults.h"
#include "services/call_quality/webrtc_audio_monitor.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    WebRTCAudioMonitorHooks hooks;
    hooks.report = [&](const CallQualityFault& f, const std::string&, const nlohmann::ordered_json&) {
        faults.push_back(f.typeName());
    };
    WebRTCAudioMonitorSettings settings;
    settings.checkInterval = 300ms;
    WebRTCAudioMonitor monitor(settings, hooks);
    monitor.statsStream().subscribe([&](const AudioStats& a) { grades.push_back(*a.soundQuality); });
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
    monitor.stopAllMonitoring();
    near->close();
    far->close();
}

} // namespace
} // namespace tvy::test
