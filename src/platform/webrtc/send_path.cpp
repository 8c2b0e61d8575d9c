#include "platform/webrtc/send_path.h"

#include "platform/webrtc/engine.h"
#include "platform/webrtc/main_thread.h"
#include "platform/webrtc/open_waits.h"

#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gst/webrtc/webrtc.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace tvy::webrtc {

namespace {

unsigned newSsrc()
{
    guint ssrc = 0;
    while (ssrc == 0)
        ssrc = g_random_int();
    return ssrc;
}

GstElement* silentSource()
{
    GstElement* src = makeElement("audiotestsrc");
    g_object_set(src, "is-live", TRUE, "wave", 4 /* silence */, "samplesperbuffer", 480, nullptr);
    return src;
}

// RFC 4733 events replace audio packets right before the transport, in the
// audio's sequence numbers and SSRC, so the stream stays gap-free.
GstPadProbeReturn onOutgoingRtp(GstPad*, GstPadProbeInfo* info, gpointer ud)
{
    auto* dtmf = static_cast<DtmfSender*>(ud);
    GstBuffer* buf = GST_PAD_PROBE_INFO_BUFFER(info);
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    if (!gst_rtp_buffer_map(buf, GST_MAP_READ, &rtp))
        return GST_PAD_PROBE_OK;
    guint32 ts = gst_rtp_buffer_get_timestamp(&rtp);
    guint16 seq = gst_rtp_buffer_get_seq(&rtp);
    guint32 ssrc = gst_rtp_buffer_get_ssrc(&rtp);
    gst_rtp_buffer_unmap(&rtp);
    auto ev = dtmf->onAudioPacket(ts);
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

struct IdleCtx {
    std::shared_ptr<MainThreadPoster> poster;
    Completer<bool> pending;
};

GstPadProbeReturn onIdle(GstPad*, GstPadProbeInfo*, gpointer ud)
{
    auto* ctx = static_cast<IdleCtx*>(ud);
    ctx->poster->post([p = ctx->pending]() mutable {
        if (!p.isCompleted())
            p.complete(true);
    });
    return GST_PAD_PROBE_REMOVE;
}

// Packets go to the transport only once it is connected. The stream's
// events pass before this (a newly linked pad gets them ahead of the first
// packet), so webrtcbin learns our SSRC from the caps at once, as when it
// takes audio from the start.
GstPadProbeReturn onGatedRtp(GstPad*, GstPadProbeInfo*, gpointer ud)
{
    return static_cast<std::atomic<bool>*>(ud)->load() ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

// Whatever a capture that is being replaced still pushes goes nowhere.
GstPadProbeReturn dropAll(GstPad*, GstPadProbeInfo*, gpointer) { return GST_PAD_PROBE_DROP; }

// The DTLS transport that carries what goes into `pad`, when the pad is
// webrtcbin's (a new reference); none for any other pad.
GObject* dtlsTransportOf(GstPad* pad)
{
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(pad), "transceiver"))
        return nullptr;
    GObject* transceiver = nullptr;
    g_object_get(pad, "transceiver", &transceiver, nullptr);
    if (!transceiver)
        return nullptr;
    GObject* sender = nullptr;
    g_object_get(transceiver, "sender", &sender, nullptr);
    g_object_unref(transceiver);
    if (!sender)
        return nullptr;
    GObject* dtls = nullptr;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sender), "transport"))
        g_object_get(sender, "transport", &dtls, nullptr);
    g_object_unref(sender);
    return dtls;
}

bool dtlsConnected(GObject* dtls)
{
    GstWebRTCDTLSTransportState state = GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW;
    g_object_get(dtls, "state", &state, nullptr);
    return state == GST_WEBRTC_DTLS_TRANSPORT_STATE_CONNECTED;
}

} // namespace

// Follows the state of the DTLS transport behind the encoder's pad. Its
// reports come on webrtcbin's threads and reach the path on the main thread,
// as long as this is still the watch the path keeps.
struct SendPath::TransportWatch {
    struct Report {
        std::weak_ptr<TransportWatch> watch;
        std::shared_ptr<MainThreadPoster> poster;
    };

    SendPath* path = nullptr;
    GObject* dtls = nullptr;
    gulong handler = 0;

    ~TransportWatch()
    {
        if (handler)
            g_signal_handler_disconnect(dtls, handler);
        if (dtls)
            g_object_unref(dtls);
    }

    static void onState(GObject* dtls, GParamSpec*, gpointer ud)
    {
        auto* report = static_cast<Report*>(ud);
        const bool connected = dtlsConnected(dtls);
        report->poster->post([watch = report->watch, connected] {
            if (auto w = watch.lock(); w && w->path->transportWatch_ == w)
                w->path->setTransportConnected(connected);
        });
    }
};

SendPath::SendPath(GstElement* pipeline, const MainThreadPoster& poster, OpenWaits& waits)
    : pipeline_(pipeline), poster_(poster), waits_(waits)
{
}

void SendPath::build(Options options)
{
    options_ = std::move(options);
    source_ = makeSource();
    sourceConvert_ = makeElement("audioconvert");
    GstElement* resample = makeElement("audioresample");
    GstElement* rawCaps = makeElement("capsfilter");
    GstCaps* c = gst_caps_from_string(kRawAudioCaps);
    g_object_set(rawCaps, "caps", c, nullptr);
    gst_caps_unref(c);
    const auto& p = options_.processing;
    if ((p.echoCancellation || p.noiseSuppression || p.autoGainControl) && Engine::hasElement("webrtcdsp")) {
        const bool cancelEcho = p.echoCancellation && !options_.echoProbeName.empty();
        dsp_ = makeElement("webrtcdsp");
        g_object_set(dsp_, "echo-cancel", gboolean(cancelEcho), "noise-suppression", gboolean(p.noiseSuppression),
                     "gain-control", gboolean(p.autoGainControl), nullptr);
        if (cancelEcho) {
            // The sound server's delay between playout and capture is not
            // known in advance: let the canceller find it.
            g_object_set(dsp_, "probe", options_.echoProbeName.c_str(), "delay-agnostic", TRUE, "extended-filter", TRUE,
                         nullptr);
            gst_util_set_object_arg(G_OBJECT(dsp_), "echo-suppression-level", "high");
        }
    }
    trackVolume_ = makeElement("volume");
    muteVolume_ = makeElement("volume");
    levelMeter_ = makeElement("level", "txlevel");
    g_object_set(levelMeter_, "interval", guint64(50 * GST_MSECOND), "post-messages", TRUE, nullptr);
    valve_ = makeElement("valve");
    // The sender's SSRC is chosen here, not by the payloader on its first
    // packet: the descriptions name it (a=ssrc) before any packet went
    // out, and a far side that gets no a=ssrc never ties its jitter
    // buffer to our stream, so its inbound statistics lack packetsLost.
    ssrc_ = newSsrc();
    GstElement* encoder = makeEncoder(format_);

    gst_bin_add_many(GST_BIN(pipeline_), source_, sourceConvert_, resample, rawCaps, trackVolume_, muteVolume_,
                     levelMeter_, valve_, encoder, nullptr);
    encoder_ = encoder;
    if (dsp_)
        gst_bin_add(GST_BIN(pipeline_), dsp_);
    bool linked = gst_element_link_many(source_, sourceConvert_, resample, rawCaps, nullptr) &&
                  (dsp_ ? gst_element_link_many(rawCaps, dsp_, trackVolume_, nullptr)
                        : gst_element_link(rawCaps, trackVolume_)) &&
                  gst_element_link_many(trackVolume_, muteVolume_, levelMeter_, valve_, encoder_, nullptr);
    if (!linked)
        throw MediaError("The send path could not be linked");
    applyMute();
    applyValve();
}

GstElement* SendPath::makeSource()
{
    if (!options_.captureLaunch.empty()) {
        GError* err = nullptr;
        GstElement* bin = gst_parse_bin_from_description(options_.captureLaunch.c_str(), TRUE, &err);
        if (!bin) {
            std::string m = err ? err->message : "invalid capture description";
            g_clear_error(&err);
            throw MediaError("capture: " + m);
        }
        return bin;
    }
    if (Engine::hasElement("pulsesrc")) {
        GstElement* src = makeElement("pulsesrc");
        if (!options_.inputDevice.empty())
            g_object_set(src, "device", options_.inputDevice.c_str(), nullptr);
        // The pipeline keeps the system clock: a device's clock would go
        // with the device when the capture is switched or restarted.
        g_object_set(src, "buffer-time", gint64(60000), "latency-time", gint64(20000), "provide-clock", FALSE, nullptr);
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

// Encoder, payloader and the RTP caps with our SSRC, as one bin.
GstElement* SendPath::makeEncoder(sdp::AudioFormat f)
{
    std::vector<GstElement*> chain;
    const char* encodingName = "OPUS";
    if (f.codec == sdp::Codec::Opus) {
        GstElement* enc = makeElement("opusenc");
        g_object_set(enc, "bitrate", 32000, "frame-size", 20, "inband-fec", TRUE, nullptr);
        gst_util_set_object_arg(G_OBJECT(enc), "audio-type", "voice");
        chain = {enc, makeElement("rtpopuspay")};
    } else {
        bool ulaw = f.codec == sdp::Codec::Pcmu;
        encodingName = ulaw ? "PCMU" : "PCMA";
        GstElement* res = makeElement("audioresample");
        GstElement* narrow = makeElement("capsfilter");
        GstCaps* c = gst_caps_from_string("audio/x-raw,rate=8000,channels=1");
        g_object_set(narrow, "caps", c, nullptr);
        gst_caps_unref(c);
        GstElement* pay = makeElement(ulaw ? "rtppcmupay" : "rtppcmapay");
        // 20 ms packets, as telephone networks expect.
        g_object_set(pay, "min-ptime", gint64(20 * GST_MSECOND), "max-ptime", gint64(20 * GST_MSECOND), nullptr);
        chain = {res, narrow, makeElement(ulaw ? "mulawenc" : "alawenc"), pay};
    }
    g_object_set(chain.back(), "pt", guint(f.payloadType), nullptr);
    GstElement* rtpCaps = makeElement("capsfilter");
    GstCaps* rc = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "encoding-name",
                                      G_TYPE_STRING, encodingName, "payload", G_TYPE_INT, f.payloadType, "clock-rate",
                                      G_TYPE_INT, sdp::clockRateOf(f.codec), "ssrc", G_TYPE_UINT, guint(ssrc_), nullptr);
    g_object_set(rtpCaps, "caps", rc, nullptr);
    gst_caps_unref(rc);
    chain.push_back(rtpCaps);
    GstElement* bin = gst_bin_new(nullptr);
    for (GstElement* e : chain)
        gst_bin_add(GST_BIN(bin), e);
    for (std::size_t i = 1; i < chain.size(); ++i)
        if (!gst_element_link(chain[i - 1], chain[i])) {
            gst_object_unref(gst_object_ref_sink(bin));
            throw MediaError("The encoder could not be linked");
        }
    GstPad* in = gst_element_get_static_pad(chain.front(), "sink");
    GstPad* out = gst_element_get_static_pad(rtpCaps, "src");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", in));
    GstPad* ghostOut = gst_ghost_pad_new("src", out);
    gst_element_add_pad(bin, ghostOut);
    gst_pad_add_probe(ghostOut, GST_PAD_PROBE_TYPE_BUFFER, &onGatedRtp, &transportConnected_, nullptr);
    gst_pad_add_probe(ghostOut, GST_PAD_PROBE_TYPE_BUFFER, &onOutgoingRtp, &dtmf_, nullptr);
    gst_object_unref(in);
    gst_object_unref(out);
    return bin;
}

Task<void> SendPath::useFormat(sdp::AudioFormat f, GstPad* transportPad)
{
    if (!encoder_ || closed_)
        co_return;
    if (!(f == format_)) {
        closeValve(true);
        co_await valveIdle();
        if (closed_)
            co_return;
        GstElement* fresh = makeEncoder(f);
        GstElement* old = encoder_;
        gst_element_set_state(old, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(pipeline_), old); // unlinks it
        encoder_ = fresh;
        format_ = f;
        encoderLinked_ = false;
        gst_bin_add(GST_BIN(pipeline_), encoder_);
        gst_element_link(valve_, encoder_);
        gst_element_sync_state_with_parent(encoder_);
        closeValve(false);
    }
    if (!encoderLinked_ && transportPad) {
        GstPad* src = gst_element_get_static_pad(encoder_, "src");
        encoderLinked_ = gst_pad_link(src, transportPad) == GST_PAD_LINK_OK;
        gst_object_unref(src);
        if (!encoderLinked_)
            throw MediaError("The send path could not reach webrtcbin");
        watchTransport(transportPad);
    }
    applyValve();
}

void SendPath::watchTransport(GstPad* transportPad)
{
    stopWatchingTransport();
    GObject* dtls = dtlsTransportOf(transportPad);
    if (!dtls) {
        setTransportConnected(true);
        return;
    }
    auto watch = std::make_shared<TransportWatch>();
    watch->path = this;
    watch->dtls = dtls;
    watch->handler = g_signal_connect_data(
        dtls, "notify::state", G_CALLBACK(&TransportWatch::onState),
        new TransportWatch::Report{watch, poster_.share()},
        [](gpointer p, GClosure*) { delete static_cast<TransportWatch::Report*>(p); }, GConnectFlags(0));
    transportWatch_ = watch;
    // Read after the handler is in: a change in between is reported too.
    setTransportConnected(dtlsConnected(dtls));
}

void SendPath::stopWatchingTransport() { transportWatch_.reset(); }

Task<void> SendPath::detach(GstPad* transportPad)
{
    closeValve(true);
    if (encoder_ && encoderLinked_) {
        co_await valveIdle();
        GstPad* encSrc = gst_element_get_static_pad(encoder_, "src");
        gst_pad_unlink(encSrc, transportPad);
        gst_object_unref(encSrc);
    }
    encoderLinked_ = false;
    stopWatchingTransport();
    applyValve();
}

void SendPath::resume() { closeValve(false); }

// Resumes once no buffer is on its way through the valve (with the valve
// closed, nothing flows into what follows it any more).
Task<void> SendPath::valveIdle()
{
    Completer<bool> idle;
    auto done = waits_.add(idle);
    GstPad* src = gst_element_get_static_pad(valve_, "src");
    auto* ctx = new IdleCtx{poster_.share(), idle};
    gst_pad_add_probe(src, GST_PAD_PROBE_TYPE_IDLE, &onIdle, ctx, [](gpointer p) { delete static_cast<IdleCtx*>(p); });
    gst_object_unref(src);
    co_await idle;
}

void SendPath::applyValve()
{
    if (valve_)
        g_object_set(valve_, "drop", gboolean(closed_ || held_ || remoteHeld_ || valveClosed_ || !encoderLinked_),
                     nullptr);
}

void SendPath::closeValve(bool closed)
{
    valveClosed_ = closed;
    applyValve();
}

void SendPath::setHeld(bool held)
{
    held_ = held;
    applyValve();
}

void SendPath::setRemoteHeld(bool held)
{
    remoteHeld_ = held;
    applyValve();
}

void SendPath::setTransportConnected(bool connected) { transportConnected_ = connected; }

void SendPath::setMuted(bool muted)
{
    muted_ = muted;
    applyMute();
}

void SendPath::applyMute()
{
    if (muteVolume_)
        g_object_set(muteVolume_, "mute", gboolean(muted_ || Engine::instance().isMicrophoneMuted()), nullptr);
}

void SendPath::setEnabled(bool enabled)
{
    const bool restart = enabled && !enabled_;
    enabled_ = enabled;
    if (trackVolume_)
        g_object_set(trackVolume_, "mute", gboolean(!enabled_), nullptr);
    if (restart)
        restartCapture();
}

void SendPath::restartCapture()
{
    if (closed_ || !source_)
        return;
    removeSource();
    GstElement* fresh = nullptr;
    try {
        fresh = makeSource();
    } catch (const std::exception& e) {
        fresh = silentSource();
        if (onError)
            onError(e.what());
    }
    addSource(fresh);
}

// The capture's thread may be held downstream (a packet waiting in a
// transport, a sink that blocks): stopping it here would wait for that. It
// is cut off instead, so that nothing it still pushes arrives or fails, and
// GStreamer's worker stops it whenever its thread lets go.
void SendPath::removeSource()
{
    GstElement* old = source_;
    source_ = nullptr;
    if (GstPad* out = gst_element_get_static_pad(old, "src")) {
        gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM, &dropAll, nullptr, nullptr);
        gst_object_unref(out);
    }
    gst_object_ref(old);
    gst_element_unlink(old, sourceConvert_);
    gst_bin_remove(GST_BIN(pipeline_), old);
    gst_element_call_async(
        old, [](GstElement* e, gpointer) { gst_element_set_state(e, GST_STATE_NULL); }, nullptr, nullptr);
    gst_object_unref(old);
}

void SendPath::addSource(GstElement* fresh)
{
    source_ = fresh;
    gst_bin_add(GST_BIN(pipeline_), fresh);
    gst_element_link(fresh, sourceConvert_);
    gst_element_sync_state_with_parent(fresh);
}

void SendPath::chooseInputDevice(const std::string& device)
{
    options_.captureLaunch.clear();
    options_.inputDevice = device;
    restartCapture();
}

void SendPath::followInputDevice(const std::string& device)
{
    options_.inputDevice = device;
    restartCapture();
}

void SendPath::replaceFailedSource()
{
    if (closed_ || !source_)
        return;
    options_.captureLaunch.clear();
    removeSource();
    addSource(silentSource());
}

bool SendPath::isFromSource(GstObject* object) const
{
    return source_ && (object == GST_OBJECT(source_) || gst_object_has_as_ancestor(object, GST_OBJECT(source_)));
}

bool SendPath::isLevel(GstObject* object) const { return levelMeter_ && object == GST_OBJECT(levelMeter_); }

bool SendPath::cancelsEcho() const
{
    if (!dsp_)
        return false;
    gboolean on = FALSE;
    g_object_get(dsp_, "echo-cancel", &on, nullptr);
    return on;
}

void SendPath::configureDtmf(int payloadType, int eventClockRate, int streamClockRate)
{
    dtmf_.configure(payloadType, eventClockRate, streamClockRate);
}

bool SendPath::insertDtmf(const std::string& tones, int durationMs, int gapMs)
{
    if (closed_ || !encoder_)
        return false;
    return dtmf_.enqueue(tones, durationMs, gapMs);
}

void SendPath::close()
{
    closed_ = true;
    stopWatchingTransport();
    applyValve();
}

} // namespace tvy::webrtc
