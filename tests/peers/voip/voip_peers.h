#pragma once

// The call engine against real peers on loopback (see run_voip_peers.sh):
// an engine is a VoIPBloc over the real SIP agent repository and the real
// media engine, with a tone as its microphone and its received audio kept for
// tone detection; JsSIP pages in Chromium are driven over the driver's stdin;
// the ringtone and call sounds play on the private PulseAudio's default null
// sink, whose monitor tells whether anything plays.

#include "main/voip/sip_ua_gateway.h"
#include "bloc/voip/voip_bloc.h"
#include "main/voip/voip_hook_adapters.h"
#include "platform/sip/transport.h"
#include "platform/webrtc/engine.h"
#include "repositories/sip/sip_ua_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/sip/webrtc_media_handler.h"
#include "support/event_loop.h"
#include "support/jssip_peer.h"
#include "support/tcp_relay.h"

#include "../../bloc/voip/voip_fakes.h"
#include "../../platform/webrtc/goertzel.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <gst/gst.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy::test::peers {

using namespace std::chrono_literals;

inline std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// What the harness needs in place, with the reason when it is not.
inline std::string missingPeers()
{
    if (env("KAMAILIO_DIR").empty() || env("JSSIP_DRIVER").empty())
        return "run through tests/peers/voip/run_voip_peers.sh";
    if (env("TELVOY_TEST_PULSE") != "1")
        return "the private PulseAudio did not start";
    if (!webrtc::Engine::instance().isAvailable())
        return "GStreamer WebRTC elements missing";
    return {};
}

// coturn's REST credentials: "expiry:name" signed with the shared secret.
inline std::string turnPassword(const std::string& username)
{
    return QMessageAuthenticationCode::hash(QByteArray::fromStdString(username),
                                            QByteArray::fromStdString(env("TURN_SECRET")), QCryptographicHash::Sha1)
        .toBase64()
        .toStdString();
}

// The stored user and settings of one agent of the test Kamailio.
class PeerSipData final : public SipUaDataSource {
public:
    explicit PeerSipData(std::string sip) : sip_(std::move(sip)) {}
    std::optional<SipUserInfo> user() override
    {
        SipUserInfo u;
        u.tvySip = sip_;
        u.tvyPassword = "secret" + sip_;
        u.registrationServer = "127.0.0.1";
        u.loginName = "agent" + sip_;
        u.turnTtl = 2000000000; // 2033: the credential's expiry (coturn reads 32 bits)
        u.turnPassword = turnPassword(std::to_string(*u.turnTtl) + ":" + u.loginName);
        u.turnServers = std::vector<std::string>{"turn:127.0.0.1:3478?transport=udp"};
        return u;
    }
    std::optional<SipSettingsInfo> settings() override
    {
        SipSettingsInfo s;
        s.userStunServer = stunServer;
        s.useTurn = useTurn;
        s.turnMode = turnMode;
        return s;
    }
    bool debugLevelIsNone() override { return true; }
    bool sipLogs() override { return !env("SIP_TRACE").empty(); }
    std::string userAgentText() override { return "Telvoy peers"; }

    // Read when the agent starts (the STUN server) and at each call (TURN).
    std::string stunServer = "stun:127.0.0.1:3478";
    bool useTurn = true;
    TurnMode turnMode = TurnMode::relay;

private:
    std::string sip_;
};

// Records incoming-call notification requests (the desktop service is not
// part of these runs).
class RecordingNotifier final : public CallNotifier {
public:
    std::vector<IncomingCallNotification> shown;
    std::vector<std::string> cleared;
    Task<void> showIncomingCall(IncomingCallNotification n) override
    {
        shown.push_back(std::move(n));
        co_return;
    }
    Task<void> clear(std::string id) override
    {
        cleared.push_back(std::move(id));
        co_return;
    }
};

// One agent's call engine over the real agent and media.
class EnginePeer {
public:
    // `sip`: the agent's number (1001-1004); `toneHz`: its microphone;
    // `relay`: its WebSocket goes through a cuttable relay; `monitor`: the
    // call-quality monitor the engine hands its established calls to;
    // `setUp`: changes the stored settings before the agent starts.
    EnginePeer(const std::string& sip, int toneHz, bool relay = false, VoIPAudioMonitor* monitor = nullptr,
               const std::function<void(PeerSipData&)>& setUp = {})
        : sip_(sip), data(sip), tone_(toneHz)
    {
        if (setUp)
            setUp(data);
        if (relay)
            relay_ = std::make_unique<TcpRelay>(5071);
        webrtc::MediaSessionConfig base;
        base.captureLaunch = "audiotestsrc is-live=true wave=sine volume=0.3 freq=" + std::to_string(toneHz);
        base.playoutToApp = true;
        auto media = webRtcMediaFactory(
            [this](webrtc::MediaSessionConfig config) {
                configs.push_back(config);
                auto session = webrtc::Engine::instance().createSession(std::move(config));
                if (session) {
                    session->onPlayout = [this](const std::vector<std::int16_t>& pcm) {
                        heard.add(pcm);
                        if (onHeard)
                            onHeard(pcm);
                    };
                    session->onDtmf = [this](const webrtc::ReceivedDtmf& d) { dtmf += d.tone; };
                }
                return session;
            },
            base);
        repo = std::make_unique<SIPUARepository>(
            data, std::make_unique<SipAgentDataProvider>([this, media](const sip::WebSocketSettings& built) {
                // Plain WebSocket to the test Kamailio (or the relay before it).
                sip::WebSocketSettings ws = built;
                ws.url = relay_ ? relay_->wsUrl() : "ws://127.0.0.1:5071";
                if (relay_) {
                    // A flow that dies without a word is noticed within two seconds.
                    ws.pingIntervalMs = 1000;
                    ws.pingTimeoutMs = 1000;
                }
                auto transport = sip::makeWebSocketTransport(ws);
                return std::make_unique<sip::UserAgent>(std::move(transport), media);
            }));
        gateway = std::make_unique<SipUaGateway>(*repo);
        sipCalls = std::make_unique<SipUaCalls>(*repo);
        account.user->tvySip = sip;
        account.user->tvyPassword = "secret" + sip;
        settings.change([](Settings& s) { s.voIPSettings.declineInbound = false; });
        bloc = makeBloc<VoIPBloc>(VoIPBlocDeps{.sip = *gateway,
                                               .account = account,
                                               .settings = settings,
                                               .telephony = telephony,
                                               .notifier = notifier,
                                               .audioMonitor = monitor,
                                               .sipCalls = sipCalls.get()});
    }
    ~EnginePeer()
    {
        if (bloc) {
            auto done = bloc->close();
            spinUntil([&] { return done.isDone(); }, 3s);
        }
        bloc.reset();
        sipCalls.reset();
        gateway.reset();
        repo.reset();
    }
    const VoIPState& state() const { return bloc->state(); }
    bool registered(std::chrono::milliseconds t = 10s)
    {
        return spinUntil([&] { return state().kamailioRegistrationStatus == KamailioRegistrationStatus::registered; },
                         t);
    }
    // The only call of the table (none when there is not exactly one).
    std::optional<ExtendedCall> onlyCall() const
    {
        if (state().calls.size() != 1)
            return std::nullopt;
        return *state().calls.first();
    }
    bool hears(double hz, std::chrono::milliseconds t = 10s)
    {
        heard.reset();
        return spinUntil([&] { return heard.hears(hz); }, t);
    }
    bool hearsSilence(std::chrono::milliseconds t = 5s)
    {
        heard.reset();
        return spinUntil([&] { return heard.blocks > 2 && heard.silent(); }, t) ||
               spinUntil([&] { return heard.silent(); }, 1s);
    }
    TcpRelay* relay() const { return relay_.get(); }
    const std::string& sip() const { return sip_; }
    int tone() const { return tone_; }

private:
    std::string sip_;
    std::unique_ptr<TcpRelay> relay_;

public:
    PeerSipData data;
    std::unique_ptr<SIPUARepository> repo;
    std::unique_ptr<SipUaGateway> gateway;
    std::unique_ptr<SipUaCalls> sipCalls;
    FakeAccount account;
    test::StoredSettings settings;
    TelephonyDataStoreRepository telephony;
    RecordingNotifier notifier;
    std::unique_ptr<VoIPBloc> bloc;
    std::vector<webrtc::MediaSessionConfig> configs;
    ToneProbe heard;
    // Key tones received as RFC 4733 events, in order.
    std::string dtmf;
    // Also given each block of received audio as it reaches the output.
    std::function<void(const std::vector<std::int16_t>&)> onHeard;

private:
    int tone_;
};

// The JsSIP pages of a test suite, each started once (a browser takes seconds
// to start and register) and sent `reset` whenever it is handed out; the
// suite drops them in its TearDownTestSuite with suitePages().clear().
inline std::map<std::string, std::unique_ptr<JsSipPeer>>& suitePages()
{
    static std::map<std::string, std::unique_ptr<JsSipPeer>> all;
    return all;
}
inline JsSipPeer& suitePage(const std::string& user, int toneHz, const std::string& reset)
{
    using namespace std::chrono_literals;
    auto& p = suitePages()[user];
    if (!p) {
        p = std::make_unique<JsSipPeer>(user, toneHz);
        EXPECT_TRUE(p->waitFor("registered", {}, 30s)) << "JsSIP " << user << " did not register";
    }
    p->send(reset);
    // The page takes commands in order: once it answered this one, the reset
    // is done and cannot hang up the next call of the test.
    p->skipPast();
    p->send("sessions");
    EXPECT_TRUE(p->waitFor("sessions", {}, 10s)) << "JsSIP " << user << " did not take its reset";
    return *p;
}

// The level of what plays on the private PulseAudio's default sink.
class SinkMonitor {
public:
    SinkMonitor()
    {
        gst_init(nullptr, nullptr);
        pipeline_ = gst_parse_launch(
            "pulsesrc device=telvoy_sink_a.monitor ! audioconvert ! audioresample ! "
            "audio/x-raw,format=S16LE,channels=1,rate=48000 ! appsink name=out sync=false max-buffers=100 drop=true",
            nullptr);
        if (pipeline_) {
            sink_ = gst_bin_get_by_name(GST_BIN(pipeline_), "out");
            gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        }
    }
    ~SinkMonitor()
    {
        if (sink_)
            gst_object_unref(sink_);
        if (pipeline_) {
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            gst_object_unref(pipeline_);
        }
    }
    bool ok() const { return sink_ != nullptr; }
    // Root mean square of the latest 100 ms.
    double level()
    {
        drain();
        return rms(last_);
    }
    bool playing(std::chrono::milliseconds t = 5s)
    {
        return spinUntil([&] { return level() > 0.01; }, t);
    }
    bool quiet(std::chrono::milliseconds t = 5s)
    {
        return spinUntil([&] {
            drain();
            return last_.size() == 4800 && rms(last_) < 0.001;
        }, t);
    }

private:
    void drain()
    {
        if (!sink_)
            return;
        for (;;) {
            GstSample* sample = nullptr;
            g_signal_emit_by_name(sink_, "try-pull-sample", GstClockTime(0), &sample);
            if (!sample)
                break;
            GstBuffer* buf = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (buf && gst_buffer_map(buf, &map, GST_MAP_READ)) {
                auto* p = reinterpret_cast<const std::int16_t*>(map.data);
                pending_.insert(pending_.end(), p, p + map.size / 2);
                gst_buffer_unmap(buf, &map);
            }
            gst_sample_unref(sample);
        }
        while (pending_.size() >= 4800) {
            last_.assign(pending_.begin(), pending_.begin() + 4800);
            pending_.erase(pending_.begin(), pending_.begin() + 4800);
        }
    }
    GstElement* pipeline_ = nullptr;
    GstElement* sink_ = nullptr;
    std::vector<std::int16_t> pending_;
    std::vector<std::int16_t> last_;
};

} // namespace tvy::test::peers
