#define GLIB_DISABLE_DEPRECATION_WARNINGS
#define GST_USE_UNSTABLE_API

#include "platform/webrtc/gst_media_session.h"

#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/async/lifetime.h"
#include "platform/webrtc/bus_messages.h"
#include "platform/webrtc/dtmf.h"
#include "platform/webrtc/engine.h"
#include "platform/webrtc/gst_stats.h"
#include "platform/webrtc/jitter_start.h"
#include "platform/webrtc/main_thread.h"
#include "platform/webrtc/sdp_text.h"
#include "platform/webrtc/sent_media.h"
#include "platform/webrtc/turn_tls_bridge.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace tvy::webrtc {

const char* toString(IceConnectionState s)
{
    switch (s) {
    case IceConnectionState::New: return "new";
    case IceConnectionState::Checking: return "checking";
    case IceConnectionState::Connected: return "connected";
    case IceConnectionState::Completed: return "completed";
    case IceConnectionState::Failed: return "failed";
    case IceConnectionState::Disconnected: return "disconnected";
    case IceConnectionState::Closed: return "closed";
    }
    return "new";
}

namespace {

// The output a sound-server sink of the receive path was made for.
constexpr const char* kPlayoutDeviceKey = "telvoy-playout-device";

constexpr int kOpusPt = 111;
constexpr int kTelephoneEventPt = 101;   // at 48000 Hz, beside Opus
constexpr int kTelephoneEvent8kPt = 126; // at 8000 Hz, beside PCMU and PCMA
// In relay-only mode an offer or answer without a relayed candidate is of no
// use: it waits past the gathering time-out for the first one (a relay over
// TLS takes a TCP and a TLS handshake more), up to this long.
constexpr std::chrono::milliseconds kRelayWaitLimit{10000};

// What we offer, in order of preference.
const std::vector<sdp::AudioFormat>& offeredFormats()
{
    static const std::vector<sdp::AudioFormat> list{
        {sdp::Codec::Opus, kOpusPt}, {sdp::Codec::Pcmu, 0}, {sdp::Codec::Pcma, 8}};
    return list;
}

// The codec preferences of the transceiver: the formats, each with the
// payload type the description gives it.
GstCaps* codecCaps(const std::vector<sdp::AudioFormat>& formats)
{
    GstCaps* caps = gst_caps_new_empty();
    for (const auto& f : formats) {
        GstStructure* st = gst_structure_new("application/x-rtp", "media", G_TYPE_STRING, "audio", "encoding-name",
                                             G_TYPE_STRING, f.codec == sdp::Codec::Opus ? "OPUS" : sdp::toString(f.codec),
                                             "payload", G_TYPE_INT, f.payloadType, "clock-rate", G_TYPE_INT,
                                             sdp::clockRateOf(f.codec), nullptr);
        if (f.codec == sdp::Codec::Opus)
            gst_structure_set(st, "encoding-params", G_TYPE_STRING, "2", "minptime", G_TYPE_STRING, "10",
                              "useinbandfec", G_TYPE_STRING, "1", nullptr);
        gst_caps_append_structure(caps, st);
    }
    return caps;
}

// Echo probes are found by name, process-wide: each session has its own.
std::string nextEchoProbeName()
{
    static std::atomic<unsigned> n{0};
    return "tvy-echo-probe-" + std::to_string(++n);
}

using StructurePtr = std::shared_ptr<GstStructure>;

StructurePtr adopt(GstStructure* s)
{
    return StructurePtr(s, [](GstStructure* p) {
        if (p)
            gst_structure_free(p);
    });
}

std::string errorText(const GstStructure* reply, const char* fallback)
{
    if (!reply)
        return fallback;
    GError* err = nullptr;
    if (gst_structure_has_field(reply, "error") && gst_structure_get(reply, "error", G_TYPE_ERROR, &err, nullptr) &&
        err) {
        std::string text = err->message ? err->message : fallback;
        g_error_free(err);
        return text;
    }
    return fallback;
}

// The turn URL form webrtcbin reads: turn(s)://user:password@host:port[?transport=...].
std::string turnUri(const IceServer& s)
{
    std::string url = s.url;
    bool secure = url.rfind("turns:", 0) == 0;
    std::string rest = url.substr(url.find(':') + 1);
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    auto escape = [](const std::string& v) {
        gchar* e = g_uri_escape_string(v.c_str(), nullptr, FALSE);
        std::string out = e;
        g_free(e);
        return out;
    };
    return std::string(secure ? "turns://" : "turn://") + escape(s.username) + ":" + escape(s.credential) + "@" + rest;
}

IceConnectionState mapIce(GstWebRTCICEConnectionState s)
{
    switch (s) {
    case GST_WEBRTC_ICE_CONNECTION_STATE_NEW: return IceConnectionState::New;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CHECKING: return IceConnectionState::Checking;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED: return IceConnectionState::Connected;
    case GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED: return IceConnectionState::Completed;
    case GST_WEBRTC_ICE_CONNECTION_STATE_FAILED: return IceConnectionState::Failed;
    case GST_WEBRTC_ICE_CONNECTION_STATE_DISCONNECTED: return IceConnectionState::Disconnected;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED: return IceConnectionState::Closed;
    }
    return IceConnectionState::New;
}

// The peak linear level (0..1) of a `level` message's "rms" values in dB.
double linearLevel(const GstStructure* s)
{
    const GValue* v = gst_structure_get_value(s, "rms");
    if (!v)
        return 0.0;
    double best = -200.0;
    if (G_VALUE_HOLDS(v, G_TYPE_VALUE_ARRAY)) {
        auto* arr = static_cast<GValueArray*>(g_value_get_boxed(v));
        for (guint i = 0; arr && i < arr->n_values; ++i)
            best = std::max(best, g_value_get_double(g_value_array_get_nth(arr, i)));
    } else if (GST_VALUE_HOLDS_ARRAY(v)) {
        for (guint i = 0; i < gst_value_array_get_size(v); ++i)
            best = std::max(best, g_value_get_double(gst_value_array_get_value(v, i)));
    }
    if (!std::isfinite(best))
        return 0.0;
    return std::clamp(std::pow(10.0, best / 20.0), 0.0, 1.0);
}

GstElement* make(const char* factory, const char* name = nullptr)
{
    GstElement* e = gst_element_factory_make(factory, name);
    if (!e)
        throw MediaError(std::string("GStreamer element missing: ") + factory);
    return e;
}

std::string sdpText(const GstWebRTCSessionDescription* desc)
{
    gchar* text = gst_sdp_message_as_text(desc->sdp);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// Whether this machine has a usable address besides loopback (ICE leaves
// loopback out unless told otherwise).
bool hasNonLoopbackAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return true;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        found = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

} // namespace

struct GstMediaSession::Impl {
    GstMediaSession* q;
    MediaSessionConfig config;
    MainThreadPoster poster;

    GstElement* pipeline = nullptr;
    // The transport: webrtcbin, made anew by an ICE restart.
    GstElement* webrtc = nullptr;
    GstPad* webrtcSink = nullptr; // its request pad for our audio
    std::string stunServer;       // "stun://host:port" or ""
    // One loopback bridge per TURN server over TLS (see TurnTlsBridge).
    std::map<std::string, std::unique_ptr<TurnTlsBridge>> tlsBridges;
    bool restartPending = false;
    std::string remoteUfrag;
    // Send path.
    GstElement* source = nullptr;
    GstElement* sourceConvert = nullptr;
    GstElement* dsp = nullptr;
    GstElement* trackVolume = nullptr;
    GstElement* muteVolume = nullptr;
    GstElement* txLevel = nullptr;
    GstElement* valve = nullptr;
    // Encoder and payloader of the negotiated codec (a bin); it reaches
    // webrtcbin only once a negotiation settled the codec, so that webrtcbin
    // offers and answers from the codec preferences, not from what flows.
    GstElement* encoder = nullptr;
    sdp::AudioFormat sendFormat{sdp::Codec::Opus, kOpusPt};
    bool encoderLinked = false;
    guint ssrc = 0;
    std::string echoProbeName;
    // Receive path: a head (depayloader, decoder) for the expected codec and
    // the tail behind it (conversion, level, echo probe, volume, sink).
    GstElement* rxHeadBin = nullptr;
    sdp::Codec rxHeadCodec = sdp::Codec::Opus;
    GstElement* rxTail = nullptr;
    GstElement* rxVolume = nullptr;
    GstElement* sink = nullptr;
    // The output the next sound-server sink is made for: written on the event
    // loop, read wherever a sink is made (the streaming thread included).
    std::mutex playoutMutex;
    std::string playoutDevice;
    // A sink being replaced: the replacement takes the latest device.
    std::atomic<bool> sinkSwapPending{false};
    // The made-ready receive head, until a pad takes it.
    std::atomic<GstElement*> rxHead{nullptr};
    std::atomic<int> rxHeadCodecId{int(sdp::Codec::Opus)};

    DtmfSender dtmfTx;
    DtmfReceiver dtmfRx;             // media thread only
    std::atomic<int> rxEventRate{48000};

    bool closed = false;
    bool held = false;
    bool remoteHeld = false;
    sdp::Direction remoteDirection = sdp::Direction::SendRecv;
    bool muted = false;
    bool sendEnabled = true;
    bool receiveEnabled = true;
    bool remoteTelephoneEvent = false;
    bool firstAudioSeen = false;
    std::atomic<bool> firstAudioFlag{false};
    std::atomic<bool> firstSoundFlag{false};
    // The receiving jitter buffers by SSRC (made on a streaming thread).
    std::mutex jitterBufferLock;
    std::map<unsigned, GstElement*> jitterBuffers;
    double txLevelValue = 0.0;
    double rxLevelValue = 0.0;
    bool rxLevelSeen = false;
    IceConnectionState ice = IceConnectionState::New;
    bool gatheringComplete = false;
    std::vector<std::pair<unsigned, std::string>> candidates;
    std::vector<Completer<bool>> gatherWaiters;
    // Media bytes that really left through the ICE transport: what the
    // selected pair carries. Counted on the transport's streaming thread.
    std::shared_ptr<SentMedia> sent = std::make_shared<SentMedia>();
    std::atomic<bool> transportUp{false};
    bool sentCounted = false;
    GstPad* countedPad = nullptr; // only where the sends cannot be followed
    std::string pairId;             // the selected pair seen last
    std::uint64_t pairBaseline = 0; // the count when it was selected
    std::map<int, std::function<void(std::exception_ptr)>> openOps;
    int nextOp = 1;
    int followerId = 0;
    std::string inputDevice, outputDevice;
    // Waits for GStreamer resume from the event loop, possibly after the
    // session is gone: its coroutines are bound to this, and the clean-up of
    // the waits (which still runs as they unwind) looks here first.
    Lifetime lifetime;

    // A wait that close() fails with its error: registered until the waiting
    // coroutine ends (the session may have gone first).
    struct OpenOp {
        Impl* d;
        LifetimeRef life;
        int op;
        ~OpenOp()
        {
            if (!life.ended())
                d->openOps.erase(op);
        }
    };
    template <class T>
    OpenOp openOp(Completer<T> waiter)
    {
        const int op = nextOp++;
        openOps[op] = [waiter](std::exception_ptr e) mutable { waiter.fail(e); };
        return OpenOp{this, lifetime.ref(), op};
    }

    explicit Impl(GstMediaSession* owner, MediaSessionConfig c) : q(owner), config(std::move(c)) {}
    ~Impl()
    {
        dropJitterBuffers();
        if (countedPad)
            gst_object_unref(countedPad);
        if (webrtcSink)
            gst_object_unref(webrtcSink);
    }

    bool processing() const
    {
        const auto& p = config.audioProcessing;
        return p.echoCancellation || p.noiseSuppression || p.autoGainControl;
    }

    // ---- construction -------------------------------------------------------

    void build()
    {
        Engine& engine = Engine::instance();
        inputDevice = config.inputDeviceId.empty() ? engine.inputDevice() : config.inputDeviceId;
        outputDevice = config.outputDeviceId.empty() ? engine.outputDevice() : config.outputDeviceId;
        playoutDevice = outputDevice;
        for (const auto& s : config.iceServers)
            if (s.url.rfind("stun:", 0) == 0) {
                stunServer = stunUri(s.url);
                break;
            }

        pipeline = gst_pipeline_new(nullptr);
        GstClock* systemClock = gst_system_clock_obtain();
        gst_pipeline_use_clock(GST_PIPELINE(pipeline), systemClock);
        gst_object_unref(systemClock);
        GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
        handleBusMessages(bus, &Impl::onBusMessage, this);
        gst_object_unref(bus);

        // The echo probe (in the receive path) must exist before the
        // canceller that reads it starts.
        if (!config.receiveOnly && config.audioProcessing.echoCancellation && Engine::hasElement("webrtcechoprobe"))
            echoProbeName = nextEchoProbeName();
        buildReceivePath();
        if (!config.receiveOnly)
            buildSendPath();
        buildTransport();

        followerId = engine.addFollower({
            [this](bool) { applyMute(); },
            [this](const std::string& id) {
                if (config.inputDeviceId.empty()) {
                    inputDevice = id;
                    restartCapture();
                }
            },
            [this](const std::string& id) {
                if (config.outputDeviceId.empty())
                    switchOutput(id);
            },
        });

        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            throw MediaError("The media pipeline could not start");
    }

    static std::string stunUri(const std::string& url)
    {
        std::string rest = url.substr(url.find(':') + 1);
        while (!rest.empty() && rest.front() == '/')
            rest.erase(0, 1);
        return "stun://" + rest;
    }

    bool hasTurnServers() const
    {
        return std::any_of(config.iceServers.begin(), config.iceServers.end(), [](const IceServer& s) {
            return s.url.rfind("turn:", 0) == 0 || s.url.rfind("turns:", 0) == 0;
        });
    }

    // webrtcbin with its ICE servers, its audio transceiver and our hooks;
    // made at construction and again by an ICE restart.
    void buildTransport()
    {
        webrtc = make("webrtcbin");
        g_object_set(webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency", 60u, nullptr);
        g_object_set(webrtc, "ice-transport-policy",
                     config.iceTransportPolicy == IceTransportPolicy::Relay ? GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY
                                                                            : GST_WEBRTC_ICE_TRANSPORT_POLICY_ALL,
                     nullptr);
        if (!stunServer.empty())
            g_object_set(webrtc, "stun-server", stunServer.c_str(), nullptr);
        for (const auto& s : config.iceServers) {
            std::string uri;
            if (s.url.rfind("turn:", 0) == 0) {
                uri = turnUri(s);
            } else if (s.url.rfind("turns:", 0) == 0) {
                std::string host;
                int port = 0;
                if (!parseTurnsUrl(s.url, host, port))
                    continue;
                auto& bridge = tlsBridges[s.url];
                if (!bridge)
                    bridge = std::make_unique<TurnTlsBridge>(host, port, config.tlsCaFile);
                if (!bridge->port())
                    continue;
                uri = turnUri({"turn:127.0.0.1:" + std::to_string(bridge->port()) + "?transport=tcp", s.username,
                               s.credential});
            }
            if (!uri.empty()) {
                gboolean ok = FALSE;
                g_signal_emit_by_name(webrtc, "add-turn-server", uri.c_str(), &ok);
            }
        }
        gst_bin_add(GST_BIN(pipeline), webrtc);
        tuneTransport();
        if (!hasNonLoopbackAddress()) {
            // Offline (or in a sandbox): host candidates on loopback still
            // connect sessions of this machine, like the microphone test.
            GObject* ice = nullptr;
            g_object_get(webrtc, "ice-agent", &ice, nullptr);
            if (ice) {
                gboolean ok = FALSE;
                g_signal_emit_by_name(ice, "add-local-ip-address", "127.0.0.1", &ok);
                g_object_unref(ice);
            }
        }

        g_signal_connect(webrtc, "on-ice-candidate", G_CALLBACK(&Impl::onIceCandidate), this);
        g_signal_connect(webrtc, "notify::ice-connection-state", G_CALLBACK(&Impl::onIceState), this);
        g_signal_connect(webrtc, "notify::ice-gathering-state", G_CALLBACK(&Impl::onGatheringState), this);
        g_signal_connect(webrtc, "pad-added", G_CALLBACK(&Impl::onPadAdded), this);

        GstCaps* prefs = codecCaps(offeredFormats());
        if (config.receiveOnly) {
            GstWebRTCRTPTransceiver* trans = nullptr;
            g_signal_emit_by_name(webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, prefs,
                                  &trans);
            if (trans)
                gst_object_unref(trans);
        } else {
            webrtcSink = gst_element_request_pad_simple(webrtc, "sink_%u");
            setCodecPreferences(prefs);
        }
        gst_caps_unref(prefs);
        encoderLinked = false;
        applyValve();
    }

    GstWebRTCRTPTransceiver* transceiver() const
    {
        GstWebRTCRTPTransceiver* trans = nullptr;
        if (webrtcSink)
            g_object_get(webrtcSink, "transceiver", &trans, nullptr);
        else
            g_signal_emit_by_name(webrtc, "get-transceiver", 0, &trans);
        return trans;
    }

    void setCodecPreferences(GstCaps* prefs)
    {
        if (GstWebRTCRTPTransceiver* trans = transceiver()) {
            g_object_set(trans, "codec-preferences", prefs, nullptr);
            gst_object_unref(trans);
        }
    }

    // Takes the transport down (an ICE restart) and makes a new one. The
    // encoder leaves the old webrtcbin first, while nothing flows into it.
    Task<void> replaceTransport()
    {
        closeValve(true);
        if (encoder && encoderLinked) {
            co_await valveIdle();
            GstPad* encSrc = gst_element_get_static_pad(encoder, "src");
            gst_pad_unlink(encSrc, webrtcSink);
            gst_object_unref(encSrc);
        }
        if (countedPad) {
            gst_object_unref(countedPad);
            countedPad = nullptr;
        }
        transportUp = false;
        g_signal_handlers_disconnect_by_data(webrtc, this);
        if (webrtcSink) {
            gst_element_release_request_pad(webrtc, webrtcSink);
            gst_object_unref(webrtcSink);
            webrtcSink = nullptr;
        }
        gst_element_set_state(webrtc, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(pipeline), webrtc);
        dropJitterBuffers();
        candidates.clear();
        gatheringComplete = false;
        pairId.clear();
        pairBaseline = 0;
        // The old transport's sink may still count into the old counter.
        sent = std::make_shared<SentMedia>();
        sentCounted = false;
        remoteUfrag.clear();
        // The receive head waits for the new transport's stream.
        if (rxHeadBin)
            rxHead = rxHeadBin;
        buildTransport();
        gst_element_sync_state_with_parent(webrtc);
        if (ice != IceConnectionState::New) {
            ice = IceConnectionState::New;
            if (q->onIceConnectionState)
                q->onIceConnectionState(ice);
        }
        closeValve(false);
    }

    struct IdleCtx {
        std::shared_ptr<MainThreadPoster> poster;
        Completer<bool> pending;
    };
    // Resumes once no buffer is on its way through the valve (with the valve
    // closed, nothing flows into what follows it any more).
    Task<void> valveIdle()
    {
        Completer<bool> idle;
        auto done = openOp(idle);
        GstPad* src = gst_element_get_static_pad(valve, "src");
        auto* ctx = new IdleCtx{poster.share(), idle};
        gst_pad_add_probe(src, GST_PAD_PROBE_TYPE_IDLE, &Impl::onIdle, ctx,
                          [](gpointer p) { delete static_cast<IdleCtx*>(p); });
        gst_object_unref(src);
        co_await idle;
    }
    static GstPadProbeReturn onIdle(GstPad*, GstPadProbeInfo*, gpointer ud)
    {
        auto* ctx = static_cast<IdleCtx*>(ud);
        ctx->poster->post([p = ctx->pending]() mutable {
            if (!p.isCompleted())
                p.complete(true);
        });
        return GST_PAD_PROBE_REMOVE;
    }

    // Call set-up speed: ICE checks paced at 5 ms, the lowest pace allowed,
    // instead of 20 (one bundled component has few pairs to check), no
    // UPnP port mapping (it holds candidate gathering for 200 ms and a
    // relay covers what it would open), and a jitter buffer that lets the
    // first packet through at once instead of after its whole latency; the
    // sinks still play every buffer at its time plus the pipeline latency.
    void tuneTransport()
    {
        GObject* ice = nullptr;
        g_object_get(webrtc, "ice-agent", &ice, nullptr);
        if (ice) {
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent")) {
                GObject* agent = nullptr;
                g_object_get(ice, "agent", &agent, nullptr);
                if (agent) {
                    g_object_set(agent, "stun-pacing-timer", 5u, "upnp", FALSE, nullptr);
                    g_object_unref(agent);
                }
            }
            g_object_unref(ice);
        }
        if (GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc), "rtpbin")) {
            g_signal_connect(rtpbin, "new-jitterbuffer", G_CALLBACK(&Impl::onNewJitterBuffer), this);
            gst_object_unref(rtpbin);
        }
    }

    // A new sender is normally held back until two packets in sequence came
    // in; SRTP already proves every packet that gets this far.
    void acceptSendersAtOnce()
    {
        GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc), "rtpbin");
        if (!rtpbin)
            return;
        GstElement* session = nullptr;
        g_signal_emit_by_name(rtpbin, "get-session", 0u, &session);
        if (session) {
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(session), "probation"))
                g_object_set(session, "probation", 0u, nullptr);
            gst_object_unref(session);
        }
        gst_object_unref(rtpbin);
    }

    static void onNewJitterBuffer(GstElement*, GstElement* jitterBuffer, guint, guint ssrc, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        startAtFirstPacket(jitterBuffer);
        // webrtcbin reads a jitter buffer's loss count only for a sender the
        // far side named with a=ssrc; not every peer does, so we keep our own.
        std::lock_guard lock(d->jitterBufferLock);
        GstElement*& slot = d->jitterBuffers[ssrc];
        if (slot)
            gst_object_unref(slot);
        slot = GST_ELEMENT(gst_object_ref(jitterBuffer));
    }

    // Packets lost per received SSRC, as each jitter buffer counts them.
    std::map<unsigned, std::uint64_t> jitterBufferLosses()
    {
        std::map<unsigned, std::uint64_t> out;
        std::lock_guard lock(jitterBufferLock);
        for (auto& [ssrc, jb] : jitterBuffers) {
            GstStructure* stats = nullptr;
            g_object_get(jb, "stats", &stats, nullptr);
            guint64 lost = 0;
            if (stats && gst_structure_get_uint64(stats, "num-lost", &lost))
                out[ssrc] = lost;
            if (stats)
                gst_structure_free(stats);
        }
        return out;
    }

    void dropJitterBuffers()
    {
        std::lock_guard lock(jitterBufferLock);
        for (auto& [ssrc, jb] : jitterBuffers)
            gst_object_unref(jb);
        jitterBuffers.clear();
    }

    GstElement* makeSource()
    {
        if (!config.captureLaunch.empty()) {
            GError* err = nullptr;
            GstElement* bin = gst_parse_bin_from_description(config.captureLaunch.c_str(), TRUE, &err);
            if (!bin) {
                std::string m = err ? err->message : "invalid capture description";
                g_clear_error(&err);
                throw MediaError("capture: " + m);
            }
            return bin;
        }
        if (Engine::hasElement("pulsesrc")) {
            GstElement* src = make("pulsesrc");
            if (!inputDevice.empty())
                g_object_set(src, "device", inputDevice.c_str(), nullptr);
            // The pipeline keeps the system clock: a device's clock would go
            // with the device when the capture is switched or restarted.
            g_object_set(src, "buffer-time", gint64(60000), "latency-time", gint64(20000), "provide-clock", FALSE,
                         nullptr);
            // Without a sound server the capture falls back to silence.
            if (gst_element_set_state(src, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
                gst_element_set_state(src, GST_STATE_NULL);
                gst_object_unref(gst_object_ref_sink(src));
                return silentSource();
            }
            return src;
        }
        return silentSource();
    }

    static guint newSsrc()
    {
        guint ssrc = 0;
        while (ssrc == 0)
            ssrc = g_random_int();
        return ssrc;
    }

    static GstElement* silentSource()
    {
        GstElement* src = make("audiotestsrc");
        g_object_set(src, "is-live", TRUE, "wave", 4 /* silence */, "samplesperbuffer", 480, nullptr);
        return src;
    }

    void buildSendPath()
    {
        source = makeSource();
        sourceConvert = make("audioconvert");
        GstElement* resample = make("audioresample");
        GstElement* rawCaps = make("capsfilter");
        GstCaps* c = gst_caps_from_string("audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=1");
        g_object_set(rawCaps, "caps", c, nullptr);
        gst_caps_unref(c);
        if (processing() && Engine::hasElement("webrtcdsp")) {
            const auto& p = config.audioProcessing;
            dsp = make("webrtcdsp");
            g_object_set(dsp, "echo-cancel", gboolean(p.echoCancellation && !echoProbeName.empty()), "noise-suppression",
                         gboolean(p.noiseSuppression), "gain-control", gboolean(p.autoGainControl), nullptr);
            if (p.echoCancellation && !echoProbeName.empty())
                // The sound server's delay between playout and capture is not
                // known in advance: let the canceller find it.
                g_object_set(dsp, "probe", echoProbeName.c_str(), "delay-agnostic", TRUE, "extended-filter", TRUE,
                             nullptr);
            if (p.echoCancellation && !echoProbeName.empty())
                gst_util_set_object_arg(G_OBJECT(dsp), "echo-suppression-level", "high");
        }
        trackVolume = make("volume");
        muteVolume = make("volume");
        txLevel = make("level", "txlevel");
        g_object_set(txLevel, "interval", guint64(50 * GST_MSECOND), "post-messages", TRUE, nullptr);
        valve = make("valve");
        // The sender's SSRC is chosen here, not by the payloader on its first
        // packet: the descriptions name it (a=ssrc) before any packet went
        // out, and a far side that gets no a=ssrc never ties its jitter
        // buffer to our stream, so its inbound statistics lack packetsLost.
        ssrc = newSsrc();
        encoder = makeEncoder(sendFormat);

        gst_bin_add_many(GST_BIN(pipeline), source, sourceConvert, resample, rawCaps, trackVolume, muteVolume, txLevel,
                         valve, encoder, nullptr);
        if (dsp)
            gst_bin_add(GST_BIN(pipeline), dsp);
        bool linked = gst_element_link_many(source, sourceConvert, resample, rawCaps, nullptr) &&
                      (dsp ? gst_element_link_many(rawCaps, dsp, trackVolume, nullptr)
                           : gst_element_link(rawCaps, trackVolume)) &&
                      gst_element_link_many(trackVolume, muteVolume, txLevel, valve, encoder, nullptr);
        if (!linked)
            throw MediaError("The send path could not be linked");
        applyMute();
        applyValve();
    }

    // Encoder, payloader and the RTP caps with our SSRC, as one bin.
    GstElement* makeEncoder(sdp::AudioFormat f)
    {
        GstElement* bin = gst_bin_new(nullptr);
        std::vector<GstElement*> chain;
        const char* encodingName = "OPUS";
        if (f.codec == sdp::Codec::Opus) {
            GstElement* enc = make("opusenc");
            g_object_set(enc, "bitrate", 32000, "frame-size", 20, "inband-fec", TRUE, nullptr);
            gst_util_set_object_arg(G_OBJECT(enc), "audio-type", "voice");
            chain = {enc, make("rtpopuspay")};
        } else {
            bool ulaw = f.codec == sdp::Codec::Pcmu;
            encodingName = ulaw ? "PCMU" : "PCMA";
            GstElement* res = make("audioresample");
            GstElement* narrow = make("capsfilter");
            GstCaps* c = gst_caps_from_string("audio/x-raw,rate=8000,channels=1");
            g_object_set(narrow, "caps", c, nullptr);
            gst_caps_unref(c);
            GstElement* pay = make(ulaw ? "rtppcmupay" : "rtppcmapay");
            // 20 ms packets, as telephone networks expect.
            g_object_set(pay, "min-ptime", gint64(20 * GST_MSECOND), "max-ptime", gint64(20 * GST_MSECOND), nullptr);
            chain = {res, narrow, make(ulaw ? "mulawenc" : "alawenc"), pay};
        }
        g_object_set(chain.back(), "pt", guint(f.payloadType), nullptr);
        GstElement* rtpCaps = make("capsfilter");
        GstCaps* rc = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "encoding-name",
                                          G_TYPE_STRING, encodingName, "payload", G_TYPE_INT, f.payloadType, "clock-rate",
                                          G_TYPE_INT, sdp::clockRateOf(f.codec), "ssrc", G_TYPE_UINT, ssrc, nullptr);
        g_object_set(rtpCaps, "caps", rc, nullptr);
        gst_caps_unref(rc);
        chain.push_back(rtpCaps);
        for (GstElement* e : chain)
            gst_bin_add(GST_BIN(bin), e);
        for (std::size_t i = 1; i < chain.size(); ++i)
            if (!gst_element_link(chain[i - 1], chain[i]))
                throw MediaError("The encoder could not be linked");
        GstPad* in = gst_element_get_static_pad(chain.front(), "sink");
        GstPad* out = gst_element_get_static_pad(rtpCaps, "src");
        gst_element_add_pad(bin, gst_ghost_pad_new("sink", in));
        GstPad* ghostOut = gst_ghost_pad_new("src", out);
        gst_element_add_pad(bin, ghostOut);
        // RFC 4733 events replace audio packets right before webrtcbin.
        gst_pad_add_probe(ghostOut, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onOutgoingRtp, this, nullptr);
        gst_object_unref(in);
        gst_object_unref(out);
        return bin;
    }

    // The negotiation settled the format we send: the matching encoder goes
    // in (the old one out, while nothing flows through it) and reaches
    // webrtcbin.
    Task<void> useSendFormat(sdp::AudioFormat f)
    {
        if (!encoder || closed)
            co_return;
        if (!(f == sendFormat)) {
            closeValve(true);
            co_await valveIdle();
            if (closed)
                co_return;
            GstElement* fresh = makeEncoder(f);
            GstElement* old = encoder;
            gst_element_set_state(old, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(pipeline), old); // unlinks it
            encoder = fresh;
            sendFormat = f;
            encoderLinked = false;
            gst_bin_add(GST_BIN(pipeline), encoder);
            gst_element_link(valve, encoder);
            gst_element_sync_state_with_parent(encoder);
            closeValve(false);
        }
        if (!encoderLinked && webrtcSink) {
            GstPad* src = gst_element_get_static_pad(encoder, "src");
            encoderLinked = gst_pad_link(src, webrtcSink) == GST_PAD_LINK_OK;
            gst_object_unref(src);
            if (!encoderLinked)
                throw MediaError("The send path could not reach webrtcbin");
        }
        applyValve();
    }

    // ---- state of the send path -------------------------------------------

    void applyMute()
    {
        if (muteVolume)
            g_object_set(muteVolume, "mute", gboolean(muted || Engine::instance().isMicrophoneMuted()), nullptr);
    }
    bool valveClosed = false; // while the encoder or the transport is replaced
    void applyValve()
    {
        if (valve)
            g_object_set(valve, "drop", gboolean(closed || held || remoteHeld || valveClosed || !encoderLinked),
                         nullptr);
    }
    void closeValve(bool c)
    {
        valveClosed = c;
        applyValve();
    }
    void applyTrack()
    {
        if (trackVolume)
            g_object_set(trackVolume, "mute", gboolean(!sendEnabled), nullptr);
        if (rxVolume)
            g_object_set(rxVolume, "mute", gboolean(!receiveEnabled), nullptr);
    }

    void restartCapture()
    {
        if (closed || !source)
            return;
        GstElement* old = source;
        gst_element_set_state(old, GST_STATE_NULL);
        gst_element_unlink(old, sourceConvert);
        gst_bin_remove(GST_BIN(pipeline), old);
        GstElement* fresh = nullptr;
        try {
            fresh = makeSource();
        } catch (const std::exception& e) {
            fresh = silentSource();
            if (q->onError)
                q->onError(e.what());
        }
        source = fresh;
        gst_bin_add(GST_BIN(pipeline), fresh);
        gst_element_link(fresh, sourceConvert);
        gst_element_sync_state_with_parent(fresh);
    }

    GstElement* makeSink()
    {
        if (config.playoutToApp) {
            GstElement* s = make("appsink");
            g_object_set(s, "sync", TRUE, "max-buffers", 50u, "drop", TRUE, nullptr);
            GstAppSinkCallbacks cbs{};
            cbs.new_sample = &Impl::onPlayoutSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(s), &cbs, this, nullptr);
            return s;
        }
        if (Engine::hasElement("pulsesink")) {
            GstElement* s = make("pulsesink");
            std::string device;
            {
                std::lock_guard lock(playoutMutex);
                device = playoutDevice;
            }
            if (!device.empty())
                g_object_set(s, "device", device.c_str(), nullptr);
            g_object_set_data_full(G_OBJECT(s), kPlayoutDeviceKey, g_strdup(device.c_str()), g_free);
            g_object_set(s, "buffer-time", gint64(60000), "latency-time", gint64(10000), "provide-clock", FALSE,
                         nullptr);
            if (gst_element_set_state(s, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE)
                return s;
            gst_element_set_state(s, GST_STATE_NULL);
            gst_object_unref(gst_object_ref_sink(s));
        }
        GstElement* s = make("fakesink");
        g_object_set(s, "sync", TRUE, nullptr);
        return s;
    }

    void switchOutput(const std::string& id)
    {
        outputDevice = id;
        {
            std::lock_guard lock(playoutMutex);
            playoutDevice = id;
        }
        if (!sink || config.playoutToApp)
            return;
        GstElementFactory* f = gst_element_get_factory(sink);
        if (!f || std::string(GST_OBJECT_NAME(f)) != "pulsesink")
            return;
        const auto* madeFor = static_cast<const char*>(g_object_get_data(G_OBJECT(sink), kPlayoutDeviceKey));
        if (madeFor && id == madeFor)
            return;
        replaceSink();
    }

    // The call's sound goes on through a new sink on the chosen output. A
    // stream moved by the sound server while it plays can stay silent on its
    // new device (seen with a stream of a call's small buffers after other
    // streams came and went there), where a new stream plays at once. The
    // swap happens on the streaming thread between two buffers, so nothing
    // upstream sees the old sink go.
    void replaceSink()
    {
        if (sinkSwapPending.exchange(true))
            return;
        GstPad* in = gst_element_get_static_pad(sink, "sink");
        GstPad* upstream = in ? gst_pad_get_peer(in) : nullptr;
        if (in)
            gst_object_unref(in);
        if (!upstream) {
            sinkSwapPending = false;
            return;
        }
        gst_pad_add_probe(upstream, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM, &Impl::onSinkSwap, this, nullptr);
        gst_object_unref(upstream);
    }

    static GstPadProbeReturn onSinkSwap(GstPad* pad, GstPadProbeInfo*, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        GstPad* oldIn = gst_pad_get_peer(pad);
        GstElement* old = oldIn ? gst_pad_get_parent_element(oldIn) : nullptr;
        if (!old) {
            if (oldIn)
                gst_object_unref(oldIn);
            d->sinkSwapPending = false;
            return GST_PAD_PROBE_REMOVE;
        }
        gst_pad_unlink(pad, oldIn);
        gst_object_unref(oldIn);
        gst_element_set_state(old, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(d->pipeline), old);
        gst_object_unref(old);
        GstElement* fresh = d->makeSink();
        g_object_set(fresh, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(d->pipeline), fresh);
        GstPad* freshIn = gst_element_get_static_pad(fresh, "sink");
        gst_pad_link(pad, freshIn);
        gst_object_unref(freshIn);
        gst_element_sync_state_with_parent(fresh);
        d->poster.post([d, fresh] {
            d->sink = fresh;
            d->sinkSwapPending = false;
            // The output may have changed again while this swap waited.
            d->switchOutput(d->outputDevice);
        });
        return GST_PAD_PROBE_REMOVE;
    }

    // ---- GStreamer callbacks (media threads) --------------------------------

    static void onIceCandidate(GstElement* from, guint mline, gchar* candidate, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        std::string c = candidate ? candidate : "";
        d->poster.post([d, from, mline, c] {
            if (from != d->webrtc || c.empty())
                return;
            d->candidates.emplace_back(mline, c);
            if (d->enoughCandidates())
                d->releaseGatherWaiters();
        });
    }

    static void onIceState(GstElement* webrtc, GParamSpec*, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        GstWebRTCICEConnectionState s{};
        g_object_get(webrtc, "ice-connection-state", &s, nullptr);
        IceConnectionState mapped = mapIce(s);
        d->transportUp = mapped == IceConnectionState::Connected || mapped == IceConnectionState::Completed;
        d->poster.post([d, webrtc, mapped] {
            if (webrtc != d->webrtc || d->ice == mapped)
                return;
            d->ice = mapped;
            if (mapped == IceConnectionState::Checking || d->transportUp)
                d->countTransportBytes();
            if (d->q->onIceConnectionState)
                d->q->onIceConnectionState(mapped);
        });
    }

    static void onGatheringState(GstElement* webrtc, GParamSpec*, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        GstWebRTCICEGatheringState s{};
        g_object_get(webrtc, "ice-gathering-state", &s, nullptr);
        bool complete = s == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE;
        d->poster.post([d, webrtc, complete] {
            if (webrtc != d->webrtc)
                return;
            d->gatheringComplete = complete;
            if (complete)
                d->releaseGatherWaiters();
        });
    }

    // An offer or answer needs a host candidate (unless relay-only) and, with
    // TURN servers, a relayed one; a server that does not answer is not
    // waited for once those are in.
    bool enoughCandidates() const
    {
        bool host = false, relay = false;
        for (const auto& [mline, c] : candidates) {
            host |= c.find(" typ host") != std::string::npos;
            relay |= c.find(" typ relay") != std::string::npos;
        }
        if (config.iceTransportPolicy == IceTransportPolicy::Relay)
            return relay;
        return host && (relay || !hasTurnServers());
    }

    bool hasRelayCandidate() const
    {
        return std::any_of(candidates.begin(), candidates.end(),
                           [](const auto& c) { return c.second.find(" typ relay") != std::string::npos; });
    }

    void releaseGatherWaiters()
    {
        auto waiters = std::move(gatherWaiters);
        for (auto& w : waiters)
            w.complete(true);
    }

    // Counts the media the ICE transport's socket really sends: from its
    // first checks on, so the first SRTP packet is counted.
    void countTransportBytes()
    {
        if (sentCounted || countedPad || !webrtc)
            return;
        GstWebRTCRTPTransceiver* trans = transceiver();
        if (!trans)
            return;
        GstWebRTCRTPSender* sender = nullptr;
        g_object_get(trans, "sender", &sender, nullptr);
        gst_object_unref(trans);
        if (!sender)
            return;
        GstWebRTCDTLSTransport* dtls = nullptr;
        g_object_get(sender, "transport", &dtls, nullptr);
        gst_object_unref(sender);
        if (!dtls)
            return;
        GstWebRTCICETransport* iceTransport = nullptr;
        g_object_get(dtls, "transport", &iceTransport, nullptr);
        gst_object_unref(dtls);
        if (!iceTransport)
            return;
        GstElement* sink = iceTransport->sink ? GST_ELEMENT(gst_object_ref(iceTransport->sink)) : nullptr;
        gst_object_unref(iceTransport);
        if (!sink)
            return;
        sentCounted = countSentMedia(sink, sent);
        if (!sentCounted) {
            // An ICE sink whose sends cannot be followed: count the media
            // handed to it while the transport is up, the nearest there is.
            countedPad = gst_element_get_static_pad(sink, "sink");
            if (countedPad)
                gst_pad_add_probe(countedPad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                                  &Impl::onTransportBytes, new ProbeCount{sent, this},
                                  [](gpointer p) { delete static_cast<ProbeCount*>(p); });
        }
        gst_object_unref(sink);
    }

    struct ProbeCount {
        std::shared_ptr<SentMedia> sent;
        Impl* d;
    };

    static gboolean addMediaBytes(GstBuffer** buffer, guint, gpointer total)
    {
        GstMapInfo m;
        if (gst_buffer_map(*buffer, &m, GST_MAP_READ)) {
            if (m.size && isRtpOrRtcp(m.data[0]))
                *static_cast<std::uint64_t*>(total) += m.size;
            gst_buffer_unmap(*buffer, &m);
        }
        return TRUE;
    }

    static GstPadProbeReturn onTransportBytes(GstPad*, GstPadProbeInfo* info, gpointer ud)
    {
        auto* c = static_cast<ProbeCount*>(ud);
        if (!c->d->transportUp)
            return GST_PAD_PROBE_OK;
        std::uint64_t n = 0;
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
            gst_buffer_list_foreach(GST_PAD_PROBE_INFO_BUFFER_LIST(info), &Impl::addMediaBytes, &n);
        else if (GstBuffer* b = GST_PAD_PROBE_INFO_BUFFER(info))
            addMediaBytes(&b, 0, &n);
        c->sent->bytes += n;
        return GST_PAD_PROBE_OK;
    }

    // Runs on the thread that exposes the pad: linking must happen right here
    // (an unlinked pad would stop the stream); only the news goes to the main
    // thread.
    static void onPadAdded(GstElement*, GstPad* pad, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
            return;
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps)
            caps = gst_pad_query_caps(pad, nullptr);
        std::string encoding;
        int clockRate = 48000;
        if (caps && gst_caps_get_size(caps) > 0) {
            const GstStructure* s = gst_caps_get_structure(caps, 0);
            if (const gchar* e = gst_structure_get_string(s, "encoding-name"))
                encoding = e;
            gst_structure_get_int(s, "clock-rate", &clockRate);
        }
        if (caps)
            gst_caps_unref(caps);
        if (g_ascii_strcasecmp(encoding.c_str(), "TELEPHONE-EVENT") == 0)
            d->linkTelephoneEvents(pad, clockRate);
        else
            d->linkAudio(pad, encoding);
    }

    void linkTelephoneEvents(GstPad* pad, int clockRate)
    {
        // Never to the decoder: the events are read off their packets.
        rxEventRate = clockRate;
        GstElement* sinkEl = gst_element_factory_make("fakesink", nullptr);
        g_object_set(sinkEl, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(pipeline), sinkEl);
        GstPad* sp = gst_element_get_static_pad(sinkEl, "sink");
        gst_pad_add_probe(sp, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onIncomingEvent, this, nullptr);
        gst_pad_link(pad, sp);
        gst_object_unref(sp);
        gst_element_sync_state_with_parent(sinkEl);
    }

    // A receive head: the depayloader and decoder of one codec, as a bin.
    GstElement* makeReceiveHead(sdp::Codec codec)
    {
        GstElement* bin = gst_bin_new(nullptr);
        GstElement* depay = nullptr;
        GstElement* dec = nullptr;
        switch (codec) {
        case sdp::Codec::Opus:
            depay = make("rtpopusdepay");
            dec = make("opusdec");
            // In-band FEC decoding holds every frame back until the next one
            // arrives (20 ms on each frame, and on the first one); lost
            // packets are concealed instead.
            g_object_set(dec, "plc", TRUE, "use-inband-fec", FALSE, nullptr);
            break;
        case sdp::Codec::Pcmu:
            depay = make("rtppcmudepay");
            dec = make("mulawdec");
            break;
        case sdp::Codec::Pcma:
            depay = make("rtppcmadepay");
            dec = make("alawdec");
            break;
        }
        gst_bin_add_many(GST_BIN(bin), depay, dec, nullptr);
        gst_element_link(depay, dec);
        GstPad* in = gst_element_get_static_pad(depay, "sink");
        GstPad* out = gst_element_get_static_pad(dec, "src");
        gst_element_add_pad(bin, gst_ghost_pad_new("sink", in));
        GstPad* ghostOut = gst_ghost_pad_new("src", out);
        gst_element_add_pad(bin, ghostOut);
        gst_pad_add_probe(ghostOut, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onFirstSound, this, nullptr);
        gst_object_unref(in);
        gst_object_unref(out);
        return bin;
    }

    static std::optional<sdp::Codec> codecOfEncoding(const std::string& encoding)
    {
        if (g_ascii_strcasecmp(encoding.c_str(), "OPUS") == 0)
            return sdp::Codec::Opus;
        if (g_ascii_strcasecmp(encoding.c_str(), "PCMU") == 0)
            return sdp::Codec::Pcmu;
        if (g_ascii_strcasecmp(encoding.c_str(), "PCMA") == 0)
            return sdp::Codec::Pcma;
        return std::nullopt;
    }

    // The receive path: head, conversion, level, echo probe, volume and the
    // sink. Made before the call starts, so the first packet out of the
    // jitter buffer only needs a pad link, not the creation of a dozen
    // elements on the streaming thread.
    struct RxChain {
        GstElement* head = nullptr;
        GstElement* volume = nullptr;
        GstElement* sink = nullptr;
        std::vector<GstElement*> elements; // in stream order
    };
    RxChain makeReceiveChain(sdp::Codec codec, bool withEchoProbe)
    {
        GstElement* head = makeReceiveHead(codec);
        GstElement* conv = make("audioconvert");
        GstElement* res = make("audioresample");
        GstElement* capsf = make("capsfilter");
        GstCaps* c = gst_caps_from_string("audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=1");
        g_object_set(capsf, "caps", c, nullptr);
        gst_caps_unref(c);
        GstElement* level = make("level");
        g_object_set(level, "interval", guint64(50 * GST_MSECOND), "post-messages", TRUE, nullptr);
        GstElement* vol = make("volume");
        g_object_set(vol, "mute", gboolean(!receiveEnabled), nullptr);
        GstElement* out = makeSink();
        // The sink waits for no first buffer: the pipeline (and its live
        // capture) must reach PLAYING before any audio comes in.
        g_object_set(out, "async", FALSE, nullptr);
        std::vector<GstElement*> all{head, conv, res, capsf, level, vol};
        if (withEchoProbe)
            all.push_back(make("webrtcechoprobe", echoProbeName.c_str()));
        all.push_back(out);
        for (GstElement* e : all)
            gst_bin_add(GST_BIN(pipeline), e);
        for (std::size_t i = 1; i < all.size(); ++i)
            if (!gst_element_link(all[i - 1], all[i]))
                throw MediaError("The receive path could not be linked");
        GstPad* levelSrc = gst_element_get_static_pad(level, "src");
        gst_pad_add_probe(levelSrc, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onFirstAudio, this, nullptr);
        gst_object_unref(levelSrc);
        return {head, vol, out, all};
    }

    void buildReceivePath()
    {
        RxChain chain = makeReceiveChain(sdp::Codec::Opus, !echoProbeName.empty());
        rxHeadBin = chain.head;
        rxTail = chain.elements[1];
        rxHead = chain.head;
        rxVolume = chain.volume;
        sink = chain.sink;
    }

    // The negotiation settled the codec we receive: the waiting head is
    // replaced by that codec's when it differs (before any packet came).
    void useReceiveCodec(sdp::Codec codec)
    {
        if (codec == rxHeadCodec || !rxHeadBin)
            return;
        GstElement* old = rxHead.exchange(nullptr);
        if (old != rxHeadBin) {
            rxHead = old; // already carries a stream (or never waited)
            return;
        }
        gst_element_set_state(old, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(pipeline), old);
        GstElement* head = makeReceiveHead(codec);
        gst_bin_add(GST_BIN(pipeline), head);
        gst_element_link(head, rxTail);
        gst_element_sync_state_with_parent(head);
        rxHeadBin = head;
        rxHeadCodec = codec;
        rxHeadCodecId = int(codec);
        rxHead = head;
    }

    void linkAudio(GstPad* pad, const std::string& encoding)
    {
        sdp::Codec codec = codecOfEncoding(encoding).value_or(sdp::Codec::Opus);
        if (GstElement* head = rxHead.exchange(nullptr)) {
            if (rxHeadCodecId.load() == int(codec)) {
                GstPad* sp = gst_element_get_static_pad(head, "sink");
                gst_pad_link(pad, sp);
                gst_object_unref(sp);
                return;
            }
            rxHead = head;
        }
        // A further audio stream (the far side renegotiated with a new one),
        // or one of another codec: a chain of its own, made here on the
        // streaming thread.
        RxChain chain;
        try {
            chain = makeReceiveChain(codec, false);
        } catch (const std::exception&) {
            return;
        }
        // Downstream first, so nothing pushes into an element not yet started.
        for (auto it = chain.elements.rbegin(); it != chain.elements.rend(); ++it)
            gst_element_sync_state_with_parent(*it);
        GstPad* sp = gst_element_get_static_pad(chain.head, "sink");
        gst_pad_link(pad, sp);
        gst_object_unref(sp);
        // Written here, read on the main thread only after this post.
        poster.post([this, chain] {
            rxVolume = chain.volume;
            sink = chain.sink;
            applyTrack();
            if (!outputDevice.empty())
                switchOutput(outputDevice);
        });
    }

    static GstPadProbeReturn onFirstAudio(GstPad*, GstPadProbeInfo*, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        if (!d->firstAudioFlag.exchange(true))
            d->poster.post([d] {
                d->firstAudioSeen = true;
                if (d->q->onRemoteAudio)
                    d->q->onRemoteAudio();
            });
        return GST_PAD_PROBE_REMOVE;
    }

    // The decoder gives 16-bit samples; the first buffer with any sample
    // above the noise floor is the first sound.
    static GstPadProbeReturn onFirstSound(GstPad*, GstPadProbeInfo* info, gpointer ud)
    {
        auto at = std::chrono::steady_clock::now();
        auto* d = static_cast<Impl*>(ud);
        GstBuffer* buf = GST_PAD_PROBE_INFO_BUFFER(info);
        GstMapInfo map;
        bool loud = false;
        if (buf && gst_buffer_map(buf, &map, GST_MAP_READ)) {
            const auto* pcm = reinterpret_cast<const std::int16_t*>(map.data);
            for (gsize i = 0; i < map.size / 2 && !loud; ++i)
                loud = std::abs(int(pcm[i])) > 32;
            gst_buffer_unmap(buf, &map);
        }
        if (!loud)
            return GST_PAD_PROBE_OK;
        if (!d->firstSoundFlag.exchange(true))
            d->poster.post([d, at] {
                if (d->q->onRemoteSound)
                    d->q->onRemoteSound(at);
            });
        return GST_PAD_PROBE_REMOVE;
    }

    static GstPadProbeReturn onOutgoingRtp(GstPad*, GstPadProbeInfo* info, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        GstBuffer* buf = GST_PAD_PROBE_INFO_BUFFER(info);
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        if (!gst_rtp_buffer_map(buf, GST_MAP_READ, &rtp))
            return GST_PAD_PROBE_OK;
        guint32 ts = gst_rtp_buffer_get_timestamp(&rtp);
        guint16 seq = gst_rtp_buffer_get_seq(&rtp);
        guint32 ssrc = gst_rtp_buffer_get_ssrc(&rtp);
        gst_rtp_buffer_unmap(&rtp);
        auto ev = d->dtmfTx.onAudioPacket(ts);
        if (!ev)
            return GST_PAD_PROBE_OK;
        GstBuffer* out = gst_rtp_buffer_new_allocate(4, 0, 0);
        GstRTPBuffer w = GST_RTP_BUFFER_INIT;
        gst_rtp_buffer_map(out, GST_MAP_WRITE, &w);
        gst_rtp_buffer_set_payload_type(&w, static_cast<guint8>(ev->payloadType));
        gst_rtp_buffer_set_marker(&w, ev->marker);
        gst_rtp_buffer_set_seq(&w, seq);
        gst_rtp_buffer_set_ssrc(&w, ssrc);
        gst_rtp_buffer_set_timestamp(&w, ev->timestamp);
        std::memcpy(gst_rtp_buffer_get_payload(&w), ev->payload.data(), 4);
        gst_rtp_buffer_unmap(&w);
        gst_buffer_copy_into(out, buf, GstBufferCopyFlags(GST_BUFFER_COPY_TIMESTAMPS | GST_BUFFER_COPY_FLAGS), 0, 0);
        gst_buffer_unref(buf);
        GST_PAD_PROBE_INFO_DATA(info) = out;
        return GST_PAD_PROBE_OK;
    }

    static GstPadProbeReturn onIncomingEvent(GstPad*, GstPadProbeInfo* info, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        GstBuffer* buf = GST_PAD_PROBE_INFO_BUFFER(info);
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        if (!gst_rtp_buffer_map(buf, GST_MAP_READ, &rtp))
            return GST_PAD_PROBE_OK;
        auto digit = d->dtmfRx.onPacket(gst_rtp_buffer_get_timestamp(&rtp),
                                        static_cast<const std::uint8_t*>(gst_rtp_buffer_get_payload(&rtp)),
                                        gst_rtp_buffer_get_payload_len(&rtp), d->rxEventRate.load());
        gst_rtp_buffer_unmap(&rtp);
        if (digit)
            d->poster.post([d, dd = *digit] {
                if (d->q->onDtmf)
                    d->q->onDtmf(dd);
            });
        return GST_PAD_PROBE_OK;
    }

    static GstFlowReturn onPlayoutSample(GstAppSink* appsink, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        GstSample* sample = gst_app_sink_pull_sample(appsink);
        if (!sample)
            return GST_FLOW_OK;
        GstBuffer* buf = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buf && gst_buffer_map(buf, &map, GST_MAP_READ)) {
            std::vector<std::int16_t> pcm(map.size / 2);
            std::memcpy(pcm.data(), map.data, pcm.size() * 2);
            gst_buffer_unmap(buf, &map);
            d->poster.post([d, pcm = std::move(pcm)] {
                if (d->q->onPlayout)
                    d->q->onPlayout(pcm);
            });
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    static void onBusMessage(GstMessage* msg, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ELEMENT: {
            const GstStructure* s = gst_message_get_structure(msg);
            if (s && gst_structure_has_name(s, "level")) {
                double v = linearLevel(s);
                bool tx = GST_MESSAGE_SRC(msg) == GST_OBJECT(d->txLevel);
                d->poster.post([d, v, tx] {
                    (tx ? d->txLevelValue : d->rxLevelValue) = v;
                    if (!tx)
                        d->rxLevelSeen = true;
                });
            }
            break;
        }
        case GST_MESSAGE_ERROR: {
            GError* err = nullptr;
            gchar* dbg = nullptr;
            gst_message_parse_error(msg, &err, &dbg);
            std::string text = std::string(GST_OBJECT_NAME(GST_MESSAGE_SRC(msg))) + ": " +
                               (err && err->message ? err->message : "error");
            bool fromSource = d->source && (GST_MESSAGE_SRC(msg) == GST_OBJECT(d->source) ||
                                            gst_object_has_as_ancestor(GST_MESSAGE_SRC(msg), GST_OBJECT(d->source)));
            g_clear_error(&err);
            g_free(dbg);
            d->poster.post([d, text, fromSource] {
                if (d->closed)
                    return;
                if (fromSource) {
                    // A capture device that fails is replaced by silence; the call goes on.
                    d->config.captureLaunch.clear();
                    GstElement* old = d->source;
                    gst_element_set_state(old, GST_STATE_NULL);
                    gst_element_unlink(old, d->sourceConvert);
                    gst_bin_remove(GST_BIN(d->pipeline), old);
                    d->source = silentSource();
                    gst_bin_add(GST_BIN(d->pipeline), d->source);
                    gst_element_link(d->source, d->sourceConvert);
                    gst_element_sync_state_with_parent(d->source);
                }
                if (d->q->onError)
                    d->q->onError(text);
            });
            break;
        }
        default:
            break;
        }
    }

    // ---- promises -----------------------------------------------------------

    struct PromiseCtx {
        std::shared_ptr<MainThreadPoster> poster;
        Completer<StructurePtr> pending;
    };

    static void onPromise(GstPromise* promise, gpointer ud)
    {
        auto* ctx = static_cast<PromiseCtx*>(ud);
        const GstStructure* reply = gst_promise_get_reply(promise);
        StructurePtr copy = adopt(reply ? gst_structure_copy(reply) : nullptr);
        ctx->poster->post([p = ctx->pending, copy]() mutable { p.complete(copy); });
    }

    // Emits `emit` with a fresh promise and resumes with its reply on the main thread.
    Task<StructurePtr> promiseCall(std::function<void(GstPromise*)> emit)
    {
        auto* ctx = new PromiseCtx{poster.share(), {}};
        Completer<StructurePtr> pending = ctx->pending;
        auto done = openOp(pending);
        GstPromise* promise = gst_promise_new_with_change_func(&Impl::onPromise, ctx,
                                                               [](gpointer p) { delete static_cast<PromiseCtx*>(p); });
        emit(promise);
        gst_promise_unref(promise);
        co_return co_await pending;
    }

    Task<void> setDescription(bool local, GstWebRTCSDPType type, const std::string& text)
    {
        co_await bindTo(lifetime);
        GstSDPMessage* msg = nullptr;
        std::string given = text;
        if (!local && sdp::looksValid(text)) {
            // webrtcbin 1.22 refuses any change of direction after the first
            // negotiation ("not implemented"); hold is carried by the SDP we
            // send and by the valve, so it sees the first direction each time.
            given = sdp::withAudioDirection(text, sdp::Direction::SendRecv);
        }
        if (!sdp::looksValid(text) || gst_sdp_message_new_from_text(given.c_str(), &msg) != GST_SDP_OK || !msg) {
            if (msg)
                gst_sdp_message_free(msg);
            throw MediaError("The session description is not valid SDP");
        }
        // Freed also when the wait ends with a failure or a cancellation.
        std::unique_ptr<GstWebRTCSessionDescription, void (*)(GstWebRTCSessionDescription*)> desc(
            gst_webrtc_session_description_new(type, msg), gst_webrtc_session_description_free);
        const char* signal = local ? "set-local-description" : "set-remote-description";
        auto call = promiseCall([&](GstPromise* p) { g_signal_emit_by_name(webrtc, signal, desc.get(), p); });
        StructurePtr reply = co_await call;
        desc.reset();
        if (reply && gst_structure_has_field(reply.get(), "error"))
            throw MediaError(errorText(reply.get(), "The session description was refused"));
        acceptSendersAtOnce();
    }

    // The telephone-event payload type at exactly `rate` in `text`.
    static std::optional<int> telephoneEvent(const std::string& text, int rate)
    {
        auto pt = sdp::payloadType(text, "telephone-event", rate);
        if (pt && sdp::clockRateOf(text, *pt) == rate)
            return pt;
        return std::nullopt;
    }

    std::string cname() const
    {
        std::string out = "telvoy";
        if (GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc), "rtpbin")) {
            GstStructure* sdes = nullptr;
            g_object_get(rtpbin, "sdes", &sdes, nullptr);
            if (sdes) {
                if (const gchar* c = gst_structure_get_string(sdes, "cname"))
                    out = c;
                gst_structure_free(sdes);
            }
            gst_object_unref(rtpbin);
        }
        return out;
    }

    // Applies webrtcbin's own description with telephone-event added (what
    // lets the far side send us RFC 4733 events and tells it we send them)
    // and our sender's SSRC named.
    Task<void> setLocal(GstWebRTCSessionDescription* desc)
    {
        std::string text = sdpText(desc);
        auto formats = sdp::spokenFormats(text);
        auto has = [&](auto pred) { return std::any_of(formats.begin(), formats.end(), pred); };
        bool wide = has([](const sdp::AudioFormat& f) { return f.codec == sdp::Codec::Opus; });
        bool narrow = has([](const sdp::AudioFormat& f) { return f.codec != sdp::Codec::Opus; });
        if (desc->type == GST_WEBRTC_SDP_TYPE_ANSWER) {
            GstWebRTCSessionDescription* remote = nullptr;
            g_object_get(webrtc, "remote-description", &remote, nullptr);
            if (remote && !formats.empty()) {
                std::string offer = sdpText(remote);
                int rate = sdp::clockRateOf(formats.front().codec);
                if (auto te = telephoneEvent(offer, rate))
                    text = sdp::withTelephoneEvent(text, *te, rate);
            }
            if (remote)
                gst_webrtc_session_description_free(remote);
        } else {
            if (wide)
                text = sdp::withTelephoneEvent(text, kTelephoneEventPt, 48000);
            if (narrow)
                text = sdp::withTelephoneEvent(text, kTelephoneEvent8kPt, 8000);
        }
        if (encoder)
            text = sdp::withSsrc(text, ssrc, cname());
        co_await setDescription(true, desc->type, text);
    }

    // A negotiation ended with `text` (the answer, ours or theirs): audio goes
    // out and comes in with its first format, DTMF with the telephone-event
    // at that format's rate.
    Task<void> settle(const std::string& answer, const std::string& remote)
    {
        auto formats = sdp::spokenFormats(answer);
        if (formats.empty())
            throw MediaError("No audio codec in common");
        sdp::AudioFormat f = formats.front();
        useReceiveCodec(f.codec);
        co_await useSendFormat(f);
        int rate = sdp::clockRateOf(f.codec);
        auto te = telephoneEvent(remote, rate);
        remoteTelephoneEvent = te.has_value();
        if (te)
            dtmfTx.configure(*te, rate, rate);
    }

    // Resumes when the candidates are enough or gathering ended (true), or
    // after `limit` (false).
    Task<bool> gatherNews(std::chrono::milliseconds limit)
    {
        Completer<bool> p;
        gatherWaiters.push_back(p);
        Timer timer;
        timer.startSingleShot(limit, [p]() mutable { p.complete(false); });
        auto done = openOp(p);
        co_return co_await p;
    }

    Task<void> waitForCandidates()
    {
        using namespace std::chrono;
        auto ready = [this] { return gatheringComplete || enoughCandidates(); };
        if (ready() || co_await gatherNews(config.iceGatheringTimeout))
            co_return;
        // Relay-only and the time-out passed without a relayed candidate:
        // the description would be useless; wait on (bounded) for a late
        // one, such as a relay over TLS.
        if (config.iceTransportPolicy == IceTransportPolicy::Relay && !ready())
            co_await gatherNews(kRelayWaitLimit);
    }

    std::string localSdp()
    {
        GstWebRTCSessionDescription* desc = nullptr;
        g_object_get(webrtc, "local-description", &desc, nullptr);
        if (!desc)
            throw MediaError("No local description");
        std::string out = sdpText(desc);
        GstWebRTCSDPType type = desc->type;
        gst_webrtc_session_description_free(desc);
        out = sdp::withCandidates(out, candidates, gatheringComplete);
        // webrtcbin keeps the direction of the first negotiation; the
        // direction we really state is ours to set.
        sdp::Direction own = config.receiveOnly ? sdp::Direction::RecvOnly : sdp::Direction::SendRecv;
        if (held)
            own = sdp::held(own);
        if (type == GST_WEBRTC_SDP_TYPE_ANSWER)
            own = sdp::intersect(own, sdp::reversed(remoteDirection));
        return sdp::withAudioDirection(out, own);
    }

    void learnRemote(const std::string& text)
    {
        sdp::Direction dir = sdp::audioDirection(text);
        remoteDirection = dir;
        // The far side does not want our audio: it holds us.
        remoteHeld = !(dir == sdp::Direction::SendRecv || dir == sdp::Direction::RecvOnly);
        remoteUfrag = sdp::iceUfrag(text);
        applyValve();
    }

    void ensureOpen() const
    {
        if (closed)
            throw MediaError("The media session is closed");
    }

    void close()
    {
        if (closed)
            return;
        closed = true;
        Engine::instance().removeFollower(followerId);
        applyValve();
        if (pipeline) {
            g_signal_handlers_disconnect_by_data(webrtc, this);
            gst_element_set_state(pipeline, GST_STATE_NULL);
            GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
            stopHandlingBusMessages(bus);
            gst_object_unref(bus);
        }
        auto ops = std::move(openOps);
        auto err = std::make_exception_ptr(MediaError("The media session was closed"));
        for (auto& [id, fail] : ops)
            fail(err);
        ice = IceConnectionState::Closed;
    }
};

GstMediaSession::GstMediaSession(MediaSessionConfig config) : d(std::make_unique<Impl>(this, std::move(config)))
{
    try {
        d->build();
    } catch (...) {
        d->close();
        if (d->pipeline)
            gst_object_unref(d->pipeline);
        d->pipeline = nullptr;
        d->poster.invalidate();
        throw;
    }
}

GstMediaSession::~GstMediaSession()
{
    d->close();
    d->poster.invalidate();
    if (d->pipeline)
        gst_object_unref(d->pipeline);
}

Task<std::string> GstMediaSession::createOffer()
{
    co_await bindTo(d->lifetime);
    d->ensureOpen();
    if (d->restartPending) {
        d->restartPending = false;
        co_await d->replaceTransport();
        d->ensureOpen();
    }
    auto call = d->promiseCall([this](GstPromise* p) { g_signal_emit_by_name(d->webrtc, "create-offer", nullptr, p); });
    StructurePtr reply = co_await call;
    GstWebRTCSessionDescription* offer = nullptr;
    if (reply)
        gst_structure_get(reply.get(), "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
    if (!offer)
        throw MediaError(errorText(reply.get(), "The offer could not be created"));
    std::unique_ptr<GstWebRTCSessionDescription, void (*)(GstWebRTCSessionDescription*)> guard(
        offer, gst_webrtc_session_description_free);
    co_await d->setLocal(offer);
    co_await d->waitForCandidates();
    d->ensureOpen();
    co_return d->localSdp();
}

Task<std::string> GstMediaSession::createAnswer(std::string remoteOfferSdp)
{
    co_await bindTo(d->lifetime);
    d->ensureOpen();
    if (auto why = sdp::whyUnanswerable(remoteOfferSdp))
        throw MediaError("The offer cannot be answered: " + *why);
    // New ICE credentials from the far side: it restarts ICE, and so do we.
    if (!d->remoteUfrag.empty() && sdp::iceUfrag(remoteOfferSdp) != d->remoteUfrag) {
        co_await d->replaceTransport();
        d->ensureOpen();
    }
    // The answer keeps the offer's order and payload types of our codecs.
    GstCaps* prefs = codecCaps(sdp::spokenFormats(remoteOfferSdp));
    d->setCodecPreferences(prefs);
    gst_caps_unref(prefs);
    co_await d->setDescription(false, GST_WEBRTC_SDP_TYPE_OFFER, remoteOfferSdp);
    d->learnRemote(remoteOfferSdp);
    auto call = d->promiseCall([this](GstPromise* p) { g_signal_emit_by_name(d->webrtc, "create-answer", nullptr, p); });
    StructurePtr reply = co_await call;
    GstWebRTCSessionDescription* answer = nullptr;
    if (reply)
        gst_structure_get(reply.get(), "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &answer, nullptr);
    if (!answer)
        throw MediaError(errorText(reply.get(), "The answer could not be created"));
    std::unique_ptr<GstWebRTCSessionDescription, void (*)(GstWebRTCSessionDescription*)> guard(
        answer, gst_webrtc_session_description_free);
    co_await d->setLocal(answer);
    co_await d->settle(d->localSdp(), remoteOfferSdp);
    co_await d->waitForCandidates();
    d->ensureOpen();
    co_return d->localSdp();
}

Task<void> GstMediaSession::setRemoteAnswer(std::string remoteAnswerSdp)
{
    co_await bindTo(d->lifetime);
    d->ensureOpen();
    co_await d->setDescription(false, GST_WEBRTC_SDP_TYPE_ANSWER, remoteAnswerSdp);
    d->learnRemote(remoteAnswerSdp);
    co_await d->settle(remoteAnswerSdp, remoteAnswerSdp);
}

void GstMediaSession::setStunServer(const std::string& url)
{
    d->stunServer = url.empty() ? std::string() : Impl::stunUri(url);
    if (d->webrtc)
        g_object_set(d->webrtc, "stun-server", d->stunServer.empty() ? nullptr : d->stunServer.c_str(), nullptr);
}

void GstMediaSession::restartIce() { d->restartPending = true; }

std::string GstMediaSession::sendCodec() const { return sdp::toString(d->sendFormat.codec); }

bool GstMediaSession::cancelsEcho() const
{
    if (!d->dsp)
        return false;
    gboolean on = FALSE;
    g_object_get(d->dsp, "echo-cancel", &on, nullptr);
    return on;
}

void GstMediaSession::setHold(bool held)
{
    d->held = held;
    d->applyValve();
}
bool GstMediaSession::isOnHold() const { return d->held; }
bool GstMediaSession::isRemoteHold() const { return d->remoteHeld; }

void GstMediaSession::setMuted(bool muted)
{
    d->muted = muted;
    d->applyMute();
}
bool GstMediaSession::isMuted() const { return d->muted; }

void GstMediaSession::setSendTrackEnabled(bool enabled)
{
    bool restart = enabled && !d->sendEnabled;
    d->sendEnabled = enabled;
    d->applyTrack();
    if (restart)
        d->restartCapture();
}
bool GstMediaSession::isSendTrackEnabled() const { return d->sendEnabled; }

void GstMediaSession::setReceiveTrackEnabled(bool enabled)
{
    d->receiveEnabled = enabled;
    d->applyTrack();
}
bool GstMediaSession::isReceiveTrackEnabled() const { return d->receiveEnabled; }

void GstMediaSession::restartCapture() { d->restartCapture(); }

void GstMediaSession::setInputDevice(const std::string& deviceId)
{
    d->config.inputDeviceId = deviceId;
    d->config.captureLaunch.clear();
    d->inputDevice = deviceId.empty() ? Engine::instance().inputDevice() : deviceId;
    d->restartCapture();
}

void GstMediaSession::setOutputDevice(const std::string& deviceId)
{
    d->config.outputDeviceId = deviceId;
    d->switchOutput(deviceId.empty() ? Engine::instance().outputDevice() : deviceId);
}

bool GstMediaSession::insertDtmf(const std::string& tones, std::chrono::milliseconds duration,
                                 std::chrono::milliseconds gap)
{
    if (d->closed || !d->encoder || !d->remoteTelephoneEvent)
        return false;
    return d->dtmfTx.enqueue(tones, static_cast<int>(duration.count()), static_cast<int>(gap.count()));
}

bool GstMediaSession::canInsertDtmf() const { return !d->closed && d->encoder && d->remoteTelephoneEvent; }

Task<std::vector<StatsReport>> GstMediaSession::getStats()
{
    co_await bindTo(d->lifetime);
    d->ensureOpen();
    auto call = d->promiseCall([this](GstPromise* p) { g_signal_emit_by_name(d->webrtc, "get-stats", nullptr, p); });
    StructurePtr reply = co_await call;
    if (!reply)
        throw MediaError("No statistics");
    StatsExtras extras;
    extras.sending = d->encoder != nullptr;
    extras.localAudioLevel = d->txLevelValue;
    extras.iceConnected = d->ice == IceConnectionState::Connected || d->ice == IceConnectionState::Completed;
    extras.remoteAudioLevel = d->rxLevelSeen ? std::optional<double>(d->rxLevelValue) : std::nullopt;
    extras.jitterBufferLost = d->jitterBufferLosses();
    // The selected pair's bytes: the media that really left since it was
    // selected (a new pair starts from zero).
    auto reports = statsFromStructure(reply.get(), extras);
    std::string selected;
    for (const auto& r : reports)
        if (r.type == "transport" && r.values.contains("selectedCandidatePairId"))
            selected = r.values["selectedCandidatePairId"].get<std::string>();
    std::uint64_t total = d->sent->bytes.load();
    if (selected != d->pairId) {
        if (!d->pairId.empty() && !selected.empty())
            d->pairBaseline = total; // a switch: the new pair starts from zero
        d->pairId = selected;
    }
    co_return withPairBytesSent(std::move(reports), total - d->pairBaseline);
}

IceConnectionState GstMediaSession::iceConnectionState() const { return d->ice; }

void GstMediaSession::close() { d->close(); }
bool GstMediaSession::isClosed() const { return d->closed; }

} // namespace tvy::webrtc
