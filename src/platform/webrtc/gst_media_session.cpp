#define GLIB_DISABLE_DEPRECATION_WARNINGS
#define GST_USE_UNSTABLE_API

#include "platform/webrtc/gst_media_session.h"

#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/async/lifetime.h"
#include "platform/webrtc/dtmf.h"
#include "platform/webrtc/engine.h"
#include "platform/webrtc/gst_stats.h"
#include "platform/webrtc/jitter_start.h"
#include "platform/webrtc/main_thread.h"
#include "platform/webrtc/sdp_text.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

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

constexpr int kOpusPt = 111;
constexpr int kTelephoneEventPt = 101;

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
    GstElement* webrtc = nullptr;
    // Send path.
    GstElement* source = nullptr;
    GstElement* sourceConvert = nullptr;
    GstElement* trackVolume = nullptr;
    GstElement* muteVolume = nullptr;
    GstElement* txLevel = nullptr;
    GstElement* valve = nullptr;
    GstElement* payloader = nullptr;
    // Receive path (made when the remote stream shows up).
    GstElement* rxVolume = nullptr;
    GstElement* sink = nullptr;
    // The made-ready receive chain's first element, until a pad takes it.
    std::atomic<GstElement*> rxHead{nullptr};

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
    std::map<int, std::function<void(std::exception_ptr)>> openOps;
    int nextOp = 1;
    int followerId = 0;
    std::string inputDevice, outputDevice;
    // Waits for GStreamer resume from the event loop, possibly after the
    // session is gone: its coroutines are bound to this, and the clean-up of
    // the waits (which still runs as they unwind) looks here first.
    Lifetime lifetime;

    explicit Impl(GstMediaSession* owner, MediaSessionConfig c) : q(owner), config(std::move(c)) {}
    ~Impl() { dropJitterBuffers(); }

    // ---- construction -------------------------------------------------------

    void build()
    {
        Engine& engine = Engine::instance();
        inputDevice = config.inputDeviceId.empty() ? engine.inputDevice() : config.inputDeviceId;
        outputDevice = config.outputDeviceId.empty() ? engine.outputDevice() : config.outputDeviceId;

        pipeline = gst_pipeline_new(nullptr);
        GstClock* systemClock = gst_system_clock_obtain();
        gst_pipeline_use_clock(GST_PIPELINE(pipeline), systemClock);
        gst_object_unref(systemClock);
        webrtc = make("webrtcbin", "webrtc");
        g_object_set(webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency", 60u, nullptr);
        g_object_set(webrtc, "ice-transport-policy",
                     config.iceTransportPolicy == IceTransportPolicy::Relay ? GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY
                                                                            : GST_WEBRTC_ICE_TRANSPORT_POLICY_ALL,
                     nullptr);
        bool stunSet = false;
        for (const auto& s : config.iceServers) {
            if (s.url.rfind("stun:", 0) == 0 && !stunSet) {
                std::string rest = s.url.substr(5);
                while (!rest.empty() && rest.front() == '/')
                    rest.erase(0, 1);
                g_object_set(webrtc, "stun-server", ("stun://" + rest).c_str(), nullptr);
                stunSet = true;
            } else if (s.url.rfind("turn:", 0) == 0 || s.url.rfind("turns:", 0) == 0) {
                gboolean ok = FALSE;
                g_signal_emit_by_name(webrtc, "add-turn-server", turnUri(s).c_str(), &ok);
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

        GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
        gst_bus_set_sync_handler(bus, &Impl::onBusMessage, this, nullptr);
        gst_object_unref(bus);

        GstCaps* prefs = gst_caps_from_string(
            "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000,"
            "encoding-params=(string)2,minptime=(string)10,useinbandfec=(string)1;"
            "application/x-rtp,media=audio,encoding-name=TELEPHONE-EVENT,payload=101,clock-rate=48000");
        if (config.receiveOnly) {
            GstWebRTCRTPTransceiver* trans = nullptr;
            g_signal_emit_by_name(webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, prefs,
                                  &trans);
            if (trans)
                gst_object_unref(trans);
        } else {
            buildSendPath(prefs);
        }
        gst_caps_unref(prefs);
        buildReceivePath();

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

    void buildSendPath(GstCaps* prefs)
    {
        source = makeSource();
        sourceConvert = make("audioconvert");
        GstElement* resample = make("audioresample");
        GstElement* rawCaps = make("capsfilter");
        GstCaps* c = gst_caps_from_string("audio/x-raw,rate=48000,channels=1");
        g_object_set(rawCaps, "caps", c, nullptr);
        gst_caps_unref(c);
        trackVolume = make("volume");
        muteVolume = make("volume");
        txLevel = make("level", "txlevel");
        g_object_set(txLevel, "interval", guint64(50 * GST_MSECOND), "post-messages", TRUE, nullptr);
        valve = make("valve");
        GstElement* enc = make("opusenc");
        g_object_set(enc, "bitrate", 32000, "frame-size", 20, "inband-fec", TRUE, nullptr);
        gst_util_set_object_arg(G_OBJECT(enc), "audio-type", "voice");
        payloader = make("rtpopuspay");
        g_object_set(payloader, "pt", kOpusPt, nullptr);
        GstElement* rtpCaps = make("capsfilter");
        // The sender's SSRC is chosen here, not by the payloader on its first
        // packet: webrtcbin writes a=ssrc into an offer or answer only when
        // the caps it sees carry one, and a far side (another session of
        // ours too) that gets no a=ssrc never ties its jitter buffer to our
        // stream, so its inbound statistics lack packetsLost. With set-up
        // this fast the description is often made before the first packet.
        GstCaps* rc = gst_caps_from_string("application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000");
        gst_caps_set_simple(rc, "ssrc", G_TYPE_UINT, newSsrc(), nullptr);
        g_object_set(rtpCaps, "caps", rc, nullptr);
        gst_caps_unref(rc);

        gst_bin_add_many(GST_BIN(pipeline), source, sourceConvert, resample, rawCaps, trackVolume, muteVolume, txLevel,
                         valve, enc, payloader, rtpCaps, nullptr);
        if (!gst_element_link_many(source, sourceConvert, resample, rawCaps, trackVolume, muteVolume, txLevel, valve,
                                   enc, payloader, rtpCaps, nullptr))
            throw MediaError("The send path could not be linked");

        GstPad* sinkPad = gst_element_request_pad_simple(webrtc, "sink_%u");
        GstPad* srcPad = gst_element_get_static_pad(rtpCaps, "src");
        if (gst_pad_link(srcPad, sinkPad) != GST_PAD_LINK_OK)
            throw MediaError("The send path could not reach webrtcbin");
        // RFC 4733 events replace audio packets right before webrtcbin.
        gst_pad_add_probe(srcPad, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onOutgoingRtp, this, nullptr);
        GstWebRTCRTPTransceiver* trans = nullptr;
        g_object_get(sinkPad, "transceiver", &trans, nullptr);
        if (trans) {
            g_object_set(trans, "codec-preferences", prefs, nullptr);
            gst_object_unref(trans);
        }
        gst_object_unref(srcPad);
        gst_object_unref(sinkPad);
        applyMute();
        applyValve();
    }

    // ---- state of the send path -------------------------------------------

    void applyMute()
    {
        if (muteVolume)
            g_object_set(muteVolume, "mute", gboolean(muted || Engine::instance().isMicrophoneMuted()), nullptr);
    }
    void applyValve()
    {
        if (valve)
            g_object_set(valve, "drop", gboolean(closed || held || remoteHeld), nullptr);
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
            if (!outputDevice.empty())
                g_object_set(s, "device", outputDevice.c_str(), nullptr);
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
        if (!sink || config.playoutToApp)
            return;
        // pulsesink moves its stream to another device while it plays.
        GstElementFactory* f = gst_element_get_factory(sink);
        if (f && std::string(GST_OBJECT_NAME(f)) == "pulsesink")
            g_object_set(sink, "device", id.empty() ? nullptr : id.c_str(), nullptr);
    }

    // ---- GStreamer callbacks (media threads) --------------------------------

    static void onIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        std::string c = candidate ? candidate : "";
        d->poster.post([d, mline, c] { d->candidates.emplace_back(mline, c); });
    }

    static void onIceState(GstElement* webrtc, GParamSpec*, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        GstWebRTCICEConnectionState s{};
        g_object_get(webrtc, "ice-connection-state", &s, nullptr);
        IceConnectionState mapped = mapIce(s);
        d->poster.post([d, mapped] {
            if (d->ice == mapped)
                return;
            d->ice = mapped;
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
        d->poster.post([d, complete] {
            d->gatheringComplete = complete;
            if (complete)
                d->releaseGatherWaiters();
        });
    }

    void releaseGatherWaiters()
    {
        auto waiters = std::move(gatherWaiters);
        for (auto& w : waiters)
            w.complete(true);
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
            d->linkAudio(pad);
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

    // The receive path: depayloader, decoder, level, volume and the sink.
    // Made before the call starts, so the first packet out of the jitter
    // buffer only needs a pad link, not the creation of eight elements on
    // the streaming thread.
    struct RxChain {
        GstElement* depay = nullptr;
        GstElement* volume = nullptr;
        GstElement* sink = nullptr;
        std::vector<GstElement*> elements; // in stream order
    };
    RxChain makeReceiveChain()
    {
        GstElement* depay = make("rtpopusdepay");
        GstElement* dec = make("opusdec");
        // In-band FEC decoding holds every frame back until the next one
        // arrives (20 ms on each frame, and on the first one); lost packets
        // are concealed instead.
        g_object_set(dec, "plc", TRUE, "use-inband-fec", FALSE, nullptr);
        GstElement* conv = make("audioconvert");
        GstElement* res = make("audioresample");
        GstElement* capsf = make("capsfilter");
        GstCaps* c = gst_caps_from_string("audio/x-raw,format=S16LE,rate=48000,channels=1");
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
        gst_bin_add_many(GST_BIN(pipeline), depay, dec, conv, res, capsf, level, vol, out, nullptr);
        if (!gst_element_link_many(depay, dec, conv, res, capsf, level, vol, out, nullptr))
            throw MediaError("The receive path could not be linked");
        GstPad* levelSrc = gst_element_get_static_pad(level, "src");
        gst_pad_add_probe(levelSrc, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onFirstAudio, this, nullptr);
        gst_object_unref(levelSrc);
        GstPad* decSrc = gst_element_get_static_pad(dec, "src");
        gst_pad_add_probe(decSrc, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onFirstSound, this, nullptr);
        gst_object_unref(decSrc);
        return {depay, vol, out, {depay, dec, conv, res, capsf, level, vol, out}};
    }

    void buildReceivePath()
    {
        RxChain chain = makeReceiveChain();
        rxHead = chain.depay;
        rxVolume = chain.volume;
        sink = chain.sink;
    }

    void linkAudio(GstPad* pad)
    {
        if (GstElement* head = rxHead.exchange(nullptr)) {
            GstPad* sp = gst_element_get_static_pad(head, "sink");
            gst_pad_link(pad, sp);
            gst_object_unref(sp);
            return;
        }
        // A further audio stream (the far side renegotiated with a new one):
        // a chain of its own, made here on the streaming thread.
        RxChain chain;
        try {
            chain = makeReceiveChain();
        } catch (const std::exception&) {
            return;
        }
        // Downstream first, so nothing pushes into an element not yet started.
        for (auto it = chain.elements.rbegin(); it != chain.elements.rend(); ++it)
            gst_element_sync_state_with_parent(*it);
        GstPad* sp = gst_element_get_static_pad(chain.depay, "sink");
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

    static GstBusSyncReply onBusMessage(GstBus*, GstMessage* msg, gpointer ud)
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
        return GST_BUS_DROP;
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
        int op = nextOp++;
        openOps[op] = [pending](std::exception_ptr e) mutable { pending.fail(e); };
        GstPromise* promise = gst_promise_new_with_change_func(&Impl::onPromise, ctx,
                                                               [](gpointer p) { delete static_cast<PromiseCtx*>(p); });
        emit(promise);
        gst_promise_unref(promise);
        struct Done {
            Impl* d;
            LifetimeRef life;
            int op;
            ~Done()
            {
                if (!life.ended())
                    d->openOps.erase(op);
            }
        } done{this, lifetime.ref(), op};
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

    // Applies webrtcbin's own description with telephone-event added: it is
    // what lets the far side send us RFC 4733 events and tells it we send them.
    Task<void> setLocal(GstWebRTCSessionDescription* desc)
    {
        std::string text = sdpText(desc);
        int tePt = kTelephoneEventPt;
        if (desc->type == GST_WEBRTC_SDP_TYPE_ANSWER) {
            GstWebRTCSessionDescription* remote = nullptr;
            g_object_get(webrtc, "remote-description", &remote, nullptr);
            std::optional<int> offered;
            if (remote) {
                offered = sdp::payloadType(sdpText(remote), "telephone-event", 48000);
                gst_webrtc_session_description_free(remote);
            }
            tePt = offered.value_or(-1);
        }
        if (tePt >= 0)
            text = sdp::withTelephoneEvent(text, tePt, 48000);
        co_await setDescription(true, desc->type, text);
    }

    Task<void> waitForCandidates()
    {
        if (gatheringComplete)
            co_return;
        Completer<bool> p;
        gatherWaiters.push_back(p);
        Timer timer;
        timer.startSingleShot(config.iceGatheringTimeout, [p]() mutable { p.complete(false); });
        int op = nextOp++;
        openOps[op] = [p](std::exception_ptr e) mutable { p.fail(e); };
        struct Done {
            Impl* d;
            LifetimeRef life;
            int op;
            ~Done()
            {
                if (!life.ended())
                    d->openOps.erase(op);
            }
        } done{this, lifetime.ref(), op};
        co_await p;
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
        if (auto opus = sdp::payloadType(text, "opus", 48000); opus && payloader && *opus != kOpusPt)
            g_object_set(payloader, "pt", guint(*opus), nullptr);
        auto te = sdp::payloadType(text, "telephone-event", 48000);
        remoteTelephoneEvent = te.has_value();
        if (te)
            dtmfTx.configure(*te, sdp::clockRateOf(text, *te));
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
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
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
    if (d->closed || !d->payloader || !d->remoteTelephoneEvent)
        return false;
    return d->dtmfTx.enqueue(tones, static_cast<int>(duration.count()), static_cast<int>(gap.count()));
}

bool GstMediaSession::canInsertDtmf() const { return !d->closed && d->payloader && d->remoteTelephoneEvent; }

Task<std::vector<StatsReport>> GstMediaSession::getStats()
{
    co_await bindTo(d->lifetime);
    d->ensureOpen();
    auto call = d->promiseCall([this](GstPromise* p) { g_signal_emit_by_name(d->webrtc, "get-stats", nullptr, p); });
    StructurePtr reply = co_await call;
    if (!reply)
        throw MediaError("No statistics");
    StatsExtras extras;
    extras.sending = d->payloader != nullptr;
    extras.localAudioLevel = d->txLevelValue;
    extras.iceConnected = d->ice == IceConnectionState::Connected || d->ice == IceConnectionState::Completed;
    extras.remoteAudioLevel = d->rxLevelSeen ? std::optional<double>(d->rxLevelValue) : std::nullopt;
    extras.jitterBufferLost = d->jitterBufferLosses();
    co_return statsFromStructure(reply.get(), extras);
}

IceConnectionState GstMediaSession::iceConnectionState() const { return d->ice; }

void GstMediaSession::close() { d->close(); }
bool GstMediaSession::isClosed() const { return d->closed; }

} // namespace tvy::webrtc
