#include "services/call_quality/webrtc_audio_monitor.h"

#include "base/error_reporter.h"
#include "platform/async/awaitables.h"
#include "services/call_quality/call_quality_faults.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using webrtc::StatsReport;

// One poll's statistics, as a media session would report them.
struct Poll {
    std::int64_t bytes = 0;
    std::int64_t packets = 0;
    std::int64_t lost = 0;
    double jitter = 0.001;
    bool inbound = true;
    std::optional<double> level = 0.2;
    std::optional<std::int64_t> sent;
    std::optional<std::int64_t> nacks;
    std::optional<double> fractionLost;
    std::optional<double> remoteJitter;
    std::optional<double> rtt;
    // The selected pair: none for no pair at all.
    std::optional<std::string> pairId = "pair-1";
    bool transportNamesPair = true;
    std::string candidateType = "host";
    std::string relayUrl;
    std::int64_t pairBytesSent = 1000;
};

std::vector<StatsReport> reportsOf(const Poll& p)
{
    std::vector<StatsReport> r;
    if (p.inbound)
        r.push_back({"in", "inbound-rtp",
                     {{"kind", "audio"},
                      {"bytesReceived", p.bytes},
                      {"packetsReceived", p.packets},
                      {"packetsLost", p.lost},
                      {"jitter", p.jitter}}});
    nlohmann::json source{{"kind", "audio"}};
    if (p.level)
        source["audioLevel"] = *p.level;
    r.push_back({"src", "media-source", source});
    nlohmann::json out{{"kind", "audio"}};
    if (p.sent)
        out["packetsSent"] = *p.sent;
    if (p.nacks)
        out["nackCount"] = *p.nacks;
    r.push_back({"out", "outbound-rtp", out});
    if (p.fractionLost || p.rtt || p.remoteJitter) {
        nlohmann::json remote{{"kind", "audio"}};
        if (p.fractionLost)
            remote["fractionLost"] = *p.fractionLost;
        if (p.remoteJitter)
            remote["jitter"] = *p.remoteJitter;
        if (p.rtt)
            remote["roundTripTime"] = *p.rtt;
        r.push_back({"rin", "remote-inbound-rtp", remote});
    }
    if (p.pairId) {
        nlohmann::json local{{"candidateType", p.candidateType}, {"ip", "10.0.0.2"}};
        if (!p.relayUrl.empty())
            local["url"] = p.relayUrl;
        r.push_back({"local-" + *p.pairId, "local-candidate", local});
        r.push_back({*p.pairId, "candidate-pair",
                     {{"state", "succeeded"},
                      {"nominated", true},
                      {"bytesSent", p.pairBytesSent},
                      {"localCandidateId", "local-" + *p.pairId}}});
        if (p.transportNamesPair)
            r.push_back({"t", "transport", {{"selectedCandidatePairId", *p.pairId}}});
    }
    return r;
}

// What the test scripts: the next poll, a failure, a slow read.
struct Script {
    Poll poll;
    bool fail = false;
    Millis readTime{0};
    int reads = 0;
    webrtc::IceConnectionState ice = webrtc::IceConnectionState::Connected;
};

class ScriptedSource final : public CallStatsSource {
public:
    explicit ScriptedSource(std::shared_ptr<Script> s) : s_(std::move(s)) {}
    Task<std::vector<StatsReport>> getStats() override
    {
        auto s = s_;
        ++s->reads;
        if (s->readTime > Millis(0))
            co_await delay(s->readTime);
        if (s->fail)
            throw webrtc::MediaError("stats failed");
        co_return reportsOf(s->poll);
    }
    std::optional<webrtc::IceConnectionState> iceConnectionState() const override { return s_->ice; }

private:
    std::shared_ptr<Script> s_;
};

struct Reported {
    std::string type;
    std::string text;
    nlohmann::ordered_json hint;
};

class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override
    {
        monitor.reset();
        setClock(nullptr);
    }

    WebRTCAudioMonitorHooks hooks()
    {
        WebRTCAudioMonitorHooks h;
        h.recordCallQuality = [this](double j, double l) { samples.emplace_back(j, l); };
        h.clearCallQuality = [this] { ++clears; };
        h.connectivity = [this] { return links; };
        h.report = [this](const CallQualityFault& f, const std::string& stack, const nlohmann::ordered_json& hint) {
            EXPECT_FALSE(stack.empty());
            reports.push_back({f.typeName(), f.what(), hint});
        };
        return h;
    }
    void make(WebRTCAudioMonitorSettings s = {})
    {
        monitor = std::make_unique<WebRTCAudioMonitor>(s, hooks());
        monitor->statsStream().subscribe([this](const AudioStats& a) { stats.push_back(a); });
        monitor->icePairStream().subscribe([this](const IcePairStats& p) { pairs.push_back(p); });
        monitor->turnSwitchRequestStream().subscribe([this](const RelaySwitchRequest& r) { switches.push_back(r); });
    }
    std::shared_ptr<Script> watch(const std::string& id)
    {
        auto s = std::make_shared<Script>();
        monitor->startMonitoring(std::make_unique<ScriptedSource>(s), id);
        return s;
    }
    // Runs one poll of every call with the script as it is now.
    void poll()
    {
        clock.advance(5s);
        processEvents();
    }
    std::vector<std::string> reportTypes() const
    {
        std::vector<std::string> out;
        for (const auto& r : reports)
            out.push_back(r.type);
        return out;
    }

    FakeClock clock;
    std::unique_ptr<WebRTCAudioMonitor> monitor;
    std::vector<std::pair<double, double>> samples;
    int clears = 0;
    std::vector<std::string> links{"wifi"};
    std::vector<Reported> reports;
    std::vector<AudioStats> stats;
    std::vector<IcePairStats> pairs;
    std::vector<RelaySwitchRequest> switches;
};

// Audio that keeps coming: each call of next() adds one poll's worth.
struct Flow {
    Poll& p;
    void audio(std::int64_t bytes = 4000, std::int64_t packets = 50)
    {
        p.bytes += bytes;
        p.packets += packets;
        p.sent = p.sent.value_or(0) + packets;
    }
};

TEST_F(MonitorTest, OneWayAudioIsReportedOnTheThirdSilentPollOnce)
{
    make();
    auto s = watch("c1");
    Flow f{s->poll};
    EXPECT_EQ(s->reads, 0);
    clock.advance(4999ms);
    EXPECT_EQ(s->reads, 0) << "the first poll runs one interval after the start";

    // The first poll never counts as "no audio", even with nothing received.
    poll();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats.back().soundQuality, CallSoundQuality::good);

    // 100 bytes more is audio; 99 is not.
    s->poll.bytes += 100;
    poll();
    EXPECT_EQ(stats.back().soundQuality, CallSoundQuality::good);
    s->poll.bytes += 99;
    poll();
    EXPECT_EQ(stats.back().soundQuality, CallSoundQuality::notReceivingAudio);
    poll();
    EXPECT_TRUE(reports.empty());
    // Audio in between starts the count again.
    f.audio();
    poll();
    EXPECT_EQ(stats.back().soundQuality, CallSoundQuality::good);
    poll();
    poll();
    EXPECT_TRUE(reports.empty());
    poll();
    ASSERT_EQ(reportTypes(), std::vector<std::string>{"OneWayAudioException"});
    EXPECT_EQ(reports[0].text, "OneWayAudioException: No audio received for call c1. Stats: bytesReceived=4199, "
                               "packetsReceived=50, packetsLost=0, jitter=0.001");
    EXPECT_EQ(reports[0].hint["checkDuration"], 15);
    EXPECT_EQ(reports[0].hint["audioStats"]["bytesReceived"], 4199);
    // Once per call, however long the silence lasts.
    for (int i = 0; i < 4; ++i)
        poll();
    EXPECT_EQ(reports.size(), 1u);

    // A new monitoring of the same call may report again.
    monitor->stopMonitoring("c1");
    monitor->startMonitoring(std::make_unique<ScriptedSource>(s), "c1");
    for (int i = 0; i < 4; ++i)
        poll();
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(MonitorTest, SilentMicrophoneNeedsPacketsAndALevelAtMostTheLimitAndNeverWhileMuted)
{
    make();
    auto s = watch("c1");
    Flow f{s->poll};
    auto silentPolls = [&](int n, double level) {
        for (int i = 0; i < n; ++i) {
            f.audio();
            s->poll.level = level;
            poll();
        }
    };
    silentPolls(3, 0.0101);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(stats.back().soundQuality, CallSoundQuality::good);

    // No packets going out: not a silent microphone, whatever the level.
    for (int i = 0; i < 3; ++i) {
        s->poll.bytes += 4000;
        s->poll.level = 0.0;
        poll();
    }
    EXPECT_TRUE(reports.empty());

    // Muted: never silent, and the count starts from 0 after unmuting.
    silentPolls(2, 0.01);
    monitor->setLocalMicMuted("c1", true);
    silentPolls(4, 0.0);
    EXPECT_TRUE(reports.empty());
    monitor->setLocalMicMuted("c1", false);
    silentPolls(2, 0.01);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(stats.back().soundQuality, CallSoundQuality::good);
    silentPolls(1, 0.01);
    ASSERT_EQ(reportTypes(), std::vector<std::string>{"SilentMicrophoneException"});
    EXPECT_EQ(stats.back().soundQuality, CallSoundQuality::noMicSignal);
    EXPECT_EQ(reports[0].text, "SilentMicrophoneException: Outbound audio packets are being sent but local mic level "
                               "is near zero for call c1. outboundPacketsSentDelta=50, localAudioLevel=0.01, "
                               "checkCount=3");
    EXPECT_EQ(reports[0].hint.dump(), R"({"localAudioLevel":0.01,"outboundPacketsSentDelta":50,"checkDuration":15})");
    silentPolls(3, 0.0);
    EXPECT_EQ(reports.size(), 1u);
    // A call that is not monitored is not affected.
    monitor->setLocalMicMuted("other", true);
}

TEST_F(MonitorTest, GradesAndLossReports)
{
    struct Case {
        const char* name;
        std::int64_t packets, lost;
        std::optional<double> fractionLost;
        bool silentMic;
        CallSoundQuality grade;
        std::vector<std::string> reported;
    } cases[] = {
        {"clean", 1000, 0, 0.0, false, CallSoundQuality::good, {}},
        {"99 packets with 20% loss", 79, 20, std::nullopt, false, CallSoundQuality::good, {}},
        {"95 received, 5 lost", 95, 5, std::nullopt, false, CallSoundQuality::poorInboundQuality,
         {"HighPacketLossException"}},
        {"remote loss 5%", 1000, 0, 0.05, false, CallSoundQuality::poorOutboundQuality,
         {"HighOutboundPacketLossException"}},
        {"remote loss before inbound loss", 95, 5, 0.05, false, CallSoundQuality::poorOutboundQuality,
         {"HighOutboundPacketLossException", "HighPacketLossException"}},
        {"silent microphone first", 95, 5, 0.05, true, CallSoundQuality::noMicSignal,
         {"HighOutboundPacketLossException", "HighPacketLossException", "SilentMicrophoneException"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        make();
        auto s = watch("c");
        // Three polls with audio so that a silent microphone can count up.
        for (int i = 1; i <= 3; ++i) {
            s->poll.bytes += 5000;
            s->poll.packets = c.packets * i / 3;
            s->poll.lost = c.lost * i / 3;
            s->poll.sent = 50 * i;
            s->poll.level = c.silentMic ? 0.0 : 0.3;
            s->poll.fractionLost = c.fractionLost;
            s->poll.nacks = 7 * i;
            poll();
        }
        EXPECT_EQ(stats.back().soundQuality, c.grade);
        std::vector<std::string> types = reportTypes();
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, c.reported);
        for (const auto& r : reports) {
            if (r.type == "HighPacketLossException") {
                EXPECT_EQ(r.text, "HighPacketLossException: High packet loss for call c. packetsReceived=95, "
                                  "packetsLost=5, lossRatio=5.0%, jitter=0.001");
                EXPECT_EQ(r.hint.dump(), R"({"packetsReceived":95,"packetsLost":5,"lossRatioPercent":5.0,)"
                                         R"("jitter":0.001,"thresholdPercent":5.0})");
            }
            if (r.type == "HighOutboundPacketLossException") {
                // Reported at the first poll, with that poll's NACK rise.
                EXPECT_EQ(r.text, "HighOutboundPacketLossException: The remote side reports high loss for OUR "
                                  "outbound audio in call c. fractionLostPercent=5.0%, remoteJitter=0.0, "
                                  "roundTripTime=none, nackCountDelta=7");
                EXPECT_EQ(r.hint["nackCountDelta"], 7);
                EXPECT_TRUE(r.hint["roundTripTime"].is_null());
            }
        }
        // Each once per call.
        for (int i = 0; i < 2; ++i) {
            s->poll.bytes += 5000;
            poll();
        }
        std::vector<std::string> again = reportTypes();
        std::sort(again.begin(), again.end());
        EXPECT_EQ(again, c.reported);
        // The published record carries the outbound side as well.
        EXPECT_EQ(stats.back().nackCount, 21);
        EXPECT_EQ(stats.back().outboundPacketsSent, 150);
    }
}

TEST_F(MonitorTest, FeedsTheNetworkQualityAndClearsItWhenTheLastCallStops)
{
    make();
    auto a = watch("a");
    auto b = watch("b");
    a->poll = Poll{.bytes = 8000, .packets = 90, .lost = 10, .jitter = 0.02};
    b->poll = Poll{.bytes = 8000, .packets = 100, .lost = 0, .jitter = 0.01};
    poll();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], std::make_pair(0.02, 10.0));
    // A poll without new packets passes 0 % loss.
    samples.clear();
    a->poll.bytes += 4000;
    poll();
    EXPECT_EQ(samples[0], std::make_pair(0.02, 0.0));
    // Interval loss, not the cumulative one.
    samples.clear();
    a->poll.packets += 75;
    a->poll.lost += 25;
    a->poll.bytes += 4000;
    poll();
    EXPECT_EQ(samples[0], std::make_pair(0.02, 25.0));

    // No inbound report: no sample, the counters stay.
    samples.clear();
    a->poll.inbound = false;
    b->poll.inbound = false;
    poll();
    EXPECT_TRUE(samples.empty());

    monitor->stopMonitoring("a");
    EXPECT_EQ(clears, 0);
    monitor->stopMonitoring("unknown");
    EXPECT_EQ(clears, 0);
    monitor->stopMonitoring("b");
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(monitor->monitoredCount(), 0u);
    poll();
    EXPECT_TRUE(samples.empty()) << "stopped calls are not polled";
}

TEST_F(MonitorTest, RelaySwitchOnlyForBadCallsOnARelayEachExcludingEarlierRelays)
{
    make();
    auto s = watch("c1");
    auto badPoll = [&] {
        s->poll.bytes += 4000;
        s->poll.packets += 50;
        s->poll.rtt = 0.4; // bad for the relay, not for the grade
        poll();
    };
    // Bad on a host pair: no request ever.
    for (int i = 0; i < 8; ++i)
        badPoll();
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(stats.back().soundQuality, CallSoundQuality::good);

    s->poll.candidateType = "relay";
    s->poll.relayUrl = "turn:relay-a:3478";
    s->poll.pairId = "pair-2";
    badPoll();
    badPoll();
    EXPECT_TRUE(switches.empty());
    badPoll();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0], (RelaySwitchRequest{"c1", {"turn:relay-a:3478"}}));

    // The engine moves the call to another relay.
    s->poll.relayUrl = "turn:relay-b:3478";
    s->poll.pairId = "pair-3";
    for (int i = 0; i < 6; ++i)
        badPoll();
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[1].relaysToExclude, (std::set<std::string>{"turn:relay-a:3478", "turn:relay-b:3478"}));

    // Two switches per call at most, unless one could not be applied.
    for (int i = 0; i < 9; ++i)
        badPoll();
    EXPECT_EQ(switches.size(), 2u);
    monitor->undoTurnSwitch("c1");
    monitor->undoTurnSwitch("unknown");
    for (int i = 0; i < 3; ++i)
        badPoll();
    EXPECT_EQ(switches.size(), 3u);

    // Good polls between bad ones start the count again.
    s->poll.rtt = 0.1;
    monitor->stopMonitoring("c1");
    s = watch("c1");
    s->poll.candidateType = "relay";
    s->poll.relayUrl = "turn:relay-a:3478";
    for (int i = 0; i < 6; ++i) {
        s->poll.rtt = i % 3 == 2 ? 0.05 : 0.5;
        s->poll.bytes += 4000;
        poll();
    }
    EXPECT_EQ(switches.size(), 3u);
}

TEST_F(MonitorTest, CandidatePairSnapshots)
{
    links = {"wifi", "vpn"};
    make();
    auto s = watch("c1");
    s->poll.sent = 10;
    poll();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_FALSE(pairs[0].pairSwitched) << "the first pair of a call is not a switch";
    EXPECT_EQ(pairs[0].candidateType, "host");
    EXPECT_EQ(pairs[0].localIp, "10.0.0.2");
    EXPECT_EQ(pairs[0].networkSummary, "wifi+vpn");
    EXPECT_EQ(pairs[0].packetsSent, 10);

    // Packets go out but the pair sends nothing: a dead socket.
    s->poll.sent = 60;
    s->poll.pairBytesSent = 0;
    poll();
    EXPECT_TRUE(pairs.back().possibleDeadSocket);
    EXPECT_FALSE(pairs.back().pairSwitched);

    // Without the transport's choice the nominated succeeded pair is taken.
    s->poll.pairBytesSent = 500;
    s->poll.transportNamesPair = false;
    s->poll.pairId = "pair-9";
    links = {"none"};
    poll();
    EXPECT_TRUE(pairs.back().pairSwitched);
    EXPECT_EQ(pairs.back().networkSummary, "");

    // No pair at all: no snapshot.
    s->poll.pairId.reset();
    poll();
    EXPECT_EQ(pairs.size(), 3u);
}

TEST_F(MonitorTest, FailedAndSlowReadsAndTheOutboundPacketQuery)
{
    make();
    auto s = watch("c1");
    s->fail = true;
    poll();
    EXPECT_TRUE(stats.empty());
    s->fail = false;
    poll();
    EXPECT_EQ(stats.size(), 1u) << "a failed poll does not stop the next";

    // A read slower than the interval: the next tick finds it running.
    s->readTime = 7s;
    const int before = s->reads;
    clock.advance(5s);
    clock.advance(5s);
    EXPECT_EQ(s->reads, before + 1);
    clock.advance(2s);
    processEvents();
    EXPECT_EQ(stats.size(), 2u);
    s->readTime = 0ms;

    s->poll.sent = 321;
    EXPECT_EQ(await(monitor->outboundPacketsSent("c1")), 321);
    s->poll.sent.reset();
    EXPECT_EQ(await(monitor->outboundPacketsSent("c1")), std::nullopt);
    EXPECT_EQ(await(monitor->outboundPacketsSent("unknown")), std::nullopt);
    s->fail = true;
    EXPECT_EQ(await(monitor->outboundPacketsSent("c1")), std::nullopt);
}

TEST_F(MonitorTest, DisposeClosesTheStreamsAndTheProcessWideMonitorIsMadeAnew)
{
    make();
    auto s = watch("c1");
    monitor->dispose();
    EXPECT_EQ(clears, 1);
    EXPECT_TRUE(monitor->statsStream().isClosed());
    EXPECT_TRUE(monitor->turnSwitchRequestStream().isClosed());
    poll();
    EXPECT_EQ(s->reads, 0);

    auto first = getWebRTCAudioMonitor();
    EXPECT_EQ(getWebRTCAudioMonitor(), first);
    EXPECT_EQ(first->settings().checkInterval, 5s);
    EXPECT_EQ(first->checkDurationSeconds(), 15.0);
    first->dispose();
    auto second = getWebRTCAudioMonitor();
    EXPECT_NE(second, first);
    second->dispose();
}

// The production report path: the fault goes to the error reporter with its
// type, text and hint.
struct FakeErrorReporter final : ErrorReporter {
    std::vector<std::string> seen;
    void captureException(std::string_view error, std::string_view) override { seen.emplace_back(error); }
    void captureWithHint(std::string_view type, std::string_view error, std::string_view stack,
                         std::string_view hint) override
    {
        seen.push_back(std::string(type) + "|" + std::string(hint));
        EXPECT_FALSE(stack.empty());
        EXPECT_NE(error.find(type), std::string::npos);
    }
};

TEST_F(MonitorTest, FaultsReachTheErrorReporter)
{
    FakeErrorReporter reporter;
    setErrorReporter(&reporter);
    auto h = hooks();
    h.report = WebRTCAudioMonitorHooks::production().report;
    monitor = std::make_unique<WebRTCAudioMonitor>(WebRTCAudioMonitorSettings{}, h);
    auto s = watch("c1");
    s->poll.packets = 90;
    s->poll.lost = 10;
    s->poll.bytes = 9000;
    poll();
    setErrorReporter(nullptr);
    ASSERT_EQ(reporter.seen.size(), 1u);
    EXPECT_EQ(reporter.seen[0], R"(HighPacketLossException|{"packetsReceived":90,"packetsLost":10,)"
                                R"("lossRatioPercent":10.0,"jitter":0.001,"thresholdPercent":5.0})");
}

TEST(CallQualityText, RealsAndPercents)
{
    EXPECT_EQ(realText(0.01), "0.01");
    EXPECT_EQ(realText(5.0), "5.0");
    EXPECT_EQ(realText(std::optional<double>()), "none");
    EXPECT_EQ(oneDecimal(12.345), "12.3");
}

} // namespace
} // namespace tvy::test
