// The media side on real networks and in a real room:
// - JsSIP pages in Chromium offering only PCMU or only PCMA through Kamailio
//   are answered by the call engine; tones go both ways and key tones arrive
//   as telephone-event at 8000 Hz;
// - an offer of a codec we do not speak gets 488 before anything rings;
// - a room whose loudspeaker feeds its microphone (a PulseAudio null sink
//   and its monitor): echo cancellation takes the far side's tone out of
//   what goes back, noise suppression lowers steady noise;
// - of two STUN servers, the first silent, a call uses the second;
// - a far side that stops sending mid-call is reported once as one-way audio
//   by the call-quality monitor the engine hands its calls to;
// - media our own socket refuses while ICE and DTLS pass is reported once as
//   a dead socket by that monitor.

#include "../voip/voip_peers.h"

#include "main/voip/voip_audio_monitor.h"
#include "data_providers/sip/sip_call_session.h"
#include "services/call_quality/call_quality_faults.h"
#include "services/call_quality/webrtc_audio_monitor.h"
#include "services/sip/ice_config.h"
#include "services/sip/stun_choice.h"
#include "support/captured_log.h"
#include "support/media_refused.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tvy::test::peers {
namespace {

webrtc::MediaSession* mediaOf(const ExtendedCall& call)
{
    const auto session = SipCallSession::sessionOf(call.call.get());
    auto* handler = session ? dynamic_cast<WebRtcMediaHandler*>(session->media()) : nullptr;
    return handler ? handler->session() : nullptr;
}

class MediaPeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingPeers();
        if (!missing.empty())
            FAIL() << missing;
        webrtc::Engine::instance().start();
    }
    static void TearDownTestSuite() { suitePages().clear(); }
    static JsSipPeer& page(const std::string& user, int toneHz) { return suitePage(user, toneHz, "hangup"); }
};

TEST_F(MediaPeersTest, G711OnlyCallersAreAnsweredWithAudioAndKeyTonesBothWays)
{
    JsSipPeer& js = page("1002", 880);
    EnginePeer a("1001", 440);
    ASSERT_TRUE(a.registered());
    for (const char* codec : {"PCMU", "PCMA"}) {
        SCOPED_TRACE(codec);
        a.dtmf.clear();
        // The audio processing of the call follows the VoIP settings.
        const bool pcmu = std::string(codec) == "PCMU";
        a.settings.change([&](Settings& s) {
            s.voIPSettings.echoCancellation = !pcmu;
            s.voIPSettings.noiseSuppression = pcmu;
        });
        js.send(std::string("codecs ") + codec);
        js.send("call 1001");
        ASSERT_TRUE(spinUntil([&] { return a.onlyCall().has_value(); }));
        a.bloc->add(AcceptCallControlVoIPEvent{{{}, a.onlyCall()->id}, true});
        ASSERT_TRUE(js.waitFor("confirmed"));
        auto* media = mediaOf(*a.onlyCall());
        ASSERT_NE(media, nullptr);
        ASSERT_FALSE(a.configs.empty());
        EXPECT_EQ(a.configs.back().audioProcessing,
                  (webrtc::AudioProcessing{.echoCancellation = !pcmu, .noiseSuppression = pcmu, .autoGainControl = true}));
        EXPECT_EQ(media->sendCodec(), codec);
        EXPECT_TRUE(a.hears(880)) << "the caller's audio does not reach the engine";
        EXPECT_TRUE(js.hears(440)) << "the engine's audio does not reach the caller";
        js.send("dtmf2833 12#");
        EXPECT_TRUE(spinUntil([&] { return a.dtmf == "12#"; })) << a.dtmf;
        js.send("hangup");
        ASSERT_TRUE(spinUntil([&] { return a.state().calls.empty(); }));
        js.skipPast();
    }
    js.send("codecs all");
}

TEST_F(MediaPeersTest, AnOfferOfOnlyAnUnknownCodecGets488BeforeAnythingRings)
{
    JsSipPeer& js = page("1002", 880);
    EnginePeer a("1001", 440);
    ASSERT_TRUE(a.registered());
    const int ringing = js.count("progress");
    js.send("codecs G722"); // Chromium speaks it, we do not
    js.send("call 1001");
    auto failed = js.waitFor("failed");
    ASSERT_TRUE(failed);
    EXPECT_EQ((*failed)["code"], 488) << failed->dump();
    EXPECT_EQ(js.count("progress"), ringing) << "the caller heard ringing";
    EXPECT_TRUE(a.notifier.shown.empty());
    EXPECT_TRUE(a.state().calls.empty());
    js.send("codecs all");
}

// ---- a room: B's loudspeaker (null sink B) feeds B's microphone (its monitor)

// Received audio of a session, kept for its level.
struct Listener {
    std::vector<std::int16_t> pcm;
    double db(std::size_t fromSample, std::size_t toSample) const
    {
        double e = 0;
        std::size_t n = 0;
        for (std::size_t i = fromSample; i < std::min(toSample, pcm.size()); ++i, ++n)
            e += double(pcm[i]) * pcm[i];
        return n ? 10 * std::log10(e / double(n) / (32768.0 * 32768.0) + 1e-12) : -120.0;
    }
};

// The level (dBFS) of what A receives from B: after five seconds, the
// median of five one-second windows (on a loaded machine a late
// sound-server buffer can set the canceller back for a moment, and a
// dropout can silence one window; neither decides). With a `goal`, the
// processing is given up to 25 windows to get there: loaded, the canceller
// may take several seconds longer to find the room's delay, and the lowest
// median of five in a row is its level. A sends `aCapture`; B captures the
// monitor of `bOutput`'s room and plays A on `bOutput`.
double levelAtA(const std::string& aCapture, const std::string& bOutput, bool ec, bool ns, bool agc,
                std::optional<double> goal = std::nullopt)
{
    Listener heard;
    webrtc::MediaSessionConfig ac;
    ac.captureLaunch = aCapture;
    ac.playoutToApp = true;
    ac.audioProcessing = {false, false, false};
    auto a = webrtc::Engine::instance().createSession(ac);
    a->onPlayout = [&](const std::vector<std::int16_t>& p) { heard.pcm.insert(heard.pcm.end(), p.begin(), p.end()); };
    // B's flags come the way the app passes them: the call options' media
    // constraints read into the session configuration.
    webrtc::MediaSessionConfig base;
    base.inputDeviceId = "telvoy_sink_b.monitor";
    base.outputDeviceId = bOutput;
    auto options = nlohmann::ordered_json{{"mediaConstraints", sipconfig::mediaConstraints(agc, ec, ns, std::nullopt)}};
    auto b = webrtc::Engine::instance().createSession(mediaSessionConfig(options, base));
    auto offer = await(a->createOffer());
    await(a->setRemoteAnswer(await(b->createAnswer(offer))));
    spinUntil([] { return false; }, 5s);
    constexpr std::size_t kRun = 5;
    const int windows = goal ? 25 : int(kRun);
    std::vector<double> levels;
    double lowest = 0;
    for (int window = 0; window < windows; ++window) {
        const std::size_t from = heard.pcm.size();
        spinUntil([] { return false; }, 1s);
        levels.push_back(heard.db(from, heard.pcm.size()));
        if (levels.size() < kRun)
            continue;
        std::vector<double> run(levels.end() - kRun, levels.end());
        std::sort(run.begin(), run.end());
        lowest = levels.size() == kRun ? run[kRun / 2] : std::min(lowest, run[kRun / 2]);
        if (goal && lowest <= *goal)
            break;
    }
    return lowest;
}

TEST_F(MediaPeersTest, EchoCancellationAndNoiseSuppressionInALoopedRoom)
{
    const std::string tone = "audiotestsrc is-live=true wave=sine freq=440 volume=0.3 samplesperbuffer=480";
    const double echoOff = levelAtA(tone, "telvoy_sink_b", false, false, false);
    const double echoOn = levelAtA(tone, "telvoy_sink_b", true, false, false, echoOff - 20.0);
    std::fprintf(stderr, "echo off %.1f dB, on %.1f dB\n", echoOff, echoOn);
    EXPECT_GT(echoOff, -40.0) << "the room does not echo";
    EXPECT_GE(echoOff - echoOn, 20.0) << "echo off " << echoOff << " dB, on " << echoOn << " dB";

    // Steady noise in B's room; A is silent and B plays elsewhere.
    GstElement* noise =
        gst_parse_launch("audiotestsrc is-live=true wave=white-noise volume=0.05 ! pulsesink device=telvoy_sink_b", nullptr);
    ASSERT_NE(noise, nullptr);
    gst_element_set_state(noise, GST_STATE_PLAYING);
    const std::string silence = "audiotestsrc is-live=true wave=silence samplesperbuffer=480";
    const double noiseOff = levelAtA(silence, "telvoy_sink_a", false, false, false);
    const double noiseOn = levelAtA(silence, "telvoy_sink_a", false, true, false, noiseOff - 6.0);
    gst_element_set_state(noise, GST_STATE_NULL);
    gst_object_unref(noise);
    std::fprintf(stderr, "noise off %.1f dB, on %.1f dB\n", noiseOff, noiseOn);
    EXPECT_GT(noiseOff, -50.0) << "the noise does not reach A";
    EXPECT_GE(noiseOff - noiseOn, 6.0) << "noise off " << noiseOff << " dB, on " << noiseOn << " dB";
}

// ---- STUN servers

// A STUN server on loopback that counts Binding Requests and, unless
// silent, answers each with a Binding Success naming the sender's address.
class FakeStunServer {
public:
    explicit FakeStunServer(bool answers) : answers_(answers)
    {
        socket_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket_, &QUdpSocket::readyRead, [this] {
            while (socket_.hasPendingDatagrams()) {
                QNetworkDatagram d = socket_.receiveDatagram();
                QByteArray in = d.data();
                if (in.size() < 20 || in[0] != 0 || in[1] != 1)
                    continue;
                ++requests;
                if (answers_)
                    socket_.writeDatagram(success(in, d.senderAddress(), quint16(d.senderPort())), d.senderAddress(),
                                          quint16(d.senderPort()));
            }
        });
    }
    std::string url() const { return "stun:127.0.0.1:" + std::to_string(socket_.localPort()); }
    int requests = 0;

private:
    static QByteArray success(const QByteArray& request, const QHostAddress& from, quint16 port)
    {
        QByteArray out(32, '\0');
        out[0] = 0x01;
        out[1] = 0x01; // Binding Success
        out[3] = 12;   // one attribute of 8 + 4
        out.replace(4, 16, request.mid(4, 16)); // cookie and transaction id
        out[20] = 0x00;
        out[21] = 0x20; // XOR-MAPPED-ADDRESS
        out[23] = 8;
        out[25] = 0x01; // IPv4
        quint16 xport = port ^ 0x2112;
        out[26] = char(xport >> 8);
        out[27] = char(xport & 0xff);
        quint32 xaddr = from.toIPv4Address() ^ 0x2112A442u;
        for (int i = 0; i < 4; ++i)
            out[28 + i] = char((xaddr >> (24 - 8 * i)) & 0xff);
        return out;
    }
    QUdpSocket socket_;
    bool answers_;
};

TEST_F(MediaPeersTest, OfTwoStunServersTheFirstSilentACallUsesTheSecond)
{
    FakeStunServer silent(false), live(true);
    sipconfig::StunChoice choice;
    webrtc::MediaSessionConfig base;
    base.captureLaunch = "audiotestsrc is-live=true wave=silence";
    base.playoutToApp = true;
    auto factory = webRtcMediaFactory({}, base, &choice);
    sip::CallOptions options;
    options.mediaOptions = {{"pcConfig", {{"iceServers", {{{"urls", silent.url()}}, {{"urls", live.url()}}}}}}};
    auto handler = factory(options);
    ASSERT_TRUE(handler);
    std::string offer = await(handler->createOffer(), 10s);
    EXPECT_NE(offer.find("typ host"), std::string::npos);
    // The probe asked both once; gathering went to the live one only.
    EXPECT_TRUE(spinUntil([&] { return live.requests >= 2; }, 5s)) << live.requests;
    EXPECT_EQ(silent.requests, 1);
    handler->close();
}


// ---- the call-quality monitor on a real call

// What the monitor sent to the error reporter.
struct ReportedFault {
    std::string type;
    std::string text;
    nlohmann::ordered_json hint;
};

// The monitor with its own thresholds on a short poll, so a test takes
// seconds; what it reports lands in `reported`.
std::shared_ptr<WebRTCAudioMonitor> shortPollMonitor(Millis poll, std::vector<ReportedFault>& reported)
{
    WebRTCAudioMonitorSettings settings;
    settings.checkInterval = poll;
    WebRTCAudioMonitorHooks hooks;
    hooks.recordCallQuality = [](double, double) {};
    hooks.clearCallQuality = [] {};
    hooks.connectivity = [] { return std::vector<std::string>{"ethernet"}; };
    hooks.report = [&reported](const CallQualityFault& f, const std::string&, const nlohmann::ordered_json& hint) {
        reported.push_back({f.typeName(), f.what(), hint});
    };
    return std::make_shared<WebRTCAudioMonitor>(settings, std::move(hooks));
}

TEST_F(MediaPeersTest, AFarSideThatStopsSendingIsReportedOnceAsOneWayAudio)
{
    std::vector<ReportedFault> reported;
    auto monitor = shortPollMonitor(Millis{500}, reported);
    std::vector<IcePairStats> pairs;
    std::vector<AudioStats> polls;
    auto stopPairs = monitor->icePairStream().subscribe([&](const IcePairStats& p) { pairs.push_back(p); });
    auto stopPolls = monitor->statsStream().subscribe([&](const AudioStats& a) { polls.push_back(a); });
    WebRTCVoIPAudioMonitor port(monitor);

    JsSipPeer& js = page("1002", 880);
    EnginePeer a("1001", 440, false, &port); // relay-only TURN, as the agent's settings say
    ASSERT_TRUE(a.registered());
    js.send("call 1001");
    ASSERT_TRUE(spinUntil([&] { return a.onlyCall().has_value(); }));
    a.bloc->add(AcceptCallControlVoIPEvent{{{}, a.onlyCall()->id}, true});
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(a.hears(880));
    const std::string callId = a.onlyCall()->id;
    EXPECT_TRUE(spinUntil([&] { return monitor->isMonitoring(callId); }));

    // Both ways flowing: polls grade the call good and nothing is reported.
    ASSERT_TRUE(spinUntil([&] { return polls.size() >= 4; }, 10s));
    EXPECT_TRUE(reported.empty()) << reported.front().text;
    EXPECT_EQ(polls.back().soundQuality, CallSoundQuality::good);
    // The pair's own byte count rises on a live relay pair, so the
    // dead-socket check stays quiet.
    ASSERT_GE(pairs.size(), 3u);
    EXPECT_EQ(pairs.back().candidateType, "relay");
    EXPECT_GT(pairs.back().bytesSent, pairs[1].bytesSent);
    EXPECT_GT(pairs.back().packetsSent, pairs[1].packetsSent);

    // The page's sender goes on without a track: no more RTP from it.
    js.send("stopSending");
    ASSERT_TRUE(spinUntil([&] { return !reported.empty(); }, 10s)) << "one-way audio was not reported";
    const std::size_t pollsAtReport = polls.size();
    EXPECT_EQ(polls.back().soundQuality, CallSoundQuality::notReceivingAudio);
    // Several more silent polls: still the one report.
    ASSERT_TRUE(spinUntil([&] { return polls.size() >= pollsAtReport + 4; }, 10s));
    ASSERT_EQ(reported.size(), 1u) << reported.back().text;
    const ReportedFault& f = reported.front();
    EXPECT_EQ(f.type, "OneWayAudioException");
    EXPECT_EQ(f.text.rfind("OneWayAudioException: No audio received for call " + callId + ". Stats: bytesReceived=", 0),
              0u)
        << f.text;
    ASSERT_TRUE(f.hint.contains("audioStats")) << f.hint.dump();
    EXPECT_EQ(f.hint["checkDuration"].get<double>(), monitor->checkDurationSeconds());
    const auto& stats = f.hint["audioStats"];
    for (const char* key : {"bytesReceived", "packetsReceived", "packetsLost", "jitter"})
        EXPECT_TRUE(stats.contains(key)) << key << " missing from " << stats.dump();
    EXPECT_GT(stats["bytesReceived"].get<std::int64_t>(), 0) << "audio did flow before it stopped";
    // Our side still sends: neither the dead-socket check nor a silent
    // microphone fires.
    for (const auto& p : pairs)
        EXPECT_FALSE(p.possibleDeadSocket) << "pair bytes " << p.bytesSent << ", packets " << p.packetsSent;

    js.send("hangup");
    ASSERT_TRUE(spinUntil([&] { return a.state().calls.empty(); }));
    EXPECT_FALSE(monitor->isMonitoring(callId));
    stopPairs();
    stopPolls();
}

TEST_F(MediaPeersTest, MediaTheEnginesSocketRefusesIsReportedOnceAsADeadSocket)
{
    if (!MediaRefused::available())
        FAIL() << "nft (nftables) missing";
    // A poll long enough to lift the firewall between two polls.
    std::vector<ReportedFault> reported;
    auto monitor = shortPollMonitor(Millis{1000}, reported);
    std::vector<IcePairStats> pairs;
    auto stopPairs = monitor->icePairStream().subscribe([&](const IcePairStats& p) { pairs.push_back(p); });
    WebRTCVoIPAudioMonitor port(monitor);

    JsSipPeer& js = page("1002", 880);
    EnginePeer a("1001", 440, false, &port);
    ASSERT_TRUE(a.registered());
    a.bloc->add(CallTheNumberVoipEvent{{}, "1002", "", ExtendedCallTypes::outgoing, std::nullopt});
    auto invited = js.waitFor("newSession");
    ASSERT_TRUE(invited);
    // Before the page answers, the engine's sockets stop taking media.
    MediaRefused refused(candidatePorts(invited->value("sdp", std::string())));
    ASSERT_TRUE(refused.active()) << invited->dump();
    CapturedLog log;
    js.send("answer");
    ASSERT_TRUE(js.waitFor("confirmed"));
    ASSERT_TRUE(a.hears(880)) << "the page's audio does not reach the engine";
    ASSERT_TRUE(spinUntil([&] { return a.onlyCall() && monitor->isMonitoring(a.onlyCall()->id); }));

    // The call's first poll meets its pair; the next, with packets made and
    // none of them out, is the fault. Then the firewall lets the media go.
    ASSERT_TRUE(spinUntil([&] { return pairs.size() >= 2; }, 10s));
    refused.lift();
    EXPECT_TRUE(pairs[1].possibleDeadSocket);
    EXPECT_FALSE(pairs[1].pairSwitched);
    EXPECT_EQ(pairs[1].bytesSent, 0) << "a refused send counted as sent";
    EXPECT_GT(pairs[1].packetsSent, pairs[0].packetsSent);
    EXPECT_TRUE(js.hears(440)) << "the engine's audio does not reach the page once let through";
    ASSERT_TRUE(spinUntil([&] { return pairs.size() >= 5; }, 10s));
    for (std::size_t i = 2; i < pairs.size(); ++i)
        EXPECT_FALSE(pairs[i].possibleDeadSocket) << "poll " << i << ", pair bytes " << pairs[i].bytesSent;

    js.send("hangup");
    ASSERT_TRUE(spinUntil([&] { return a.state().calls.empty(); }));
    stopPairs();
    log.stop();
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("possible dead socket") != std::string::npos; }),
              1);
}

} // namespace
} // namespace tvy::test::peers
