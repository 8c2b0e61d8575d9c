/*
 * Builds the GStreamer elements that turn received RTP into sound, and rewires them while the
 * pipeline runs. build() makes one chain ahead of time and parks its head in waitingHead_;
 * routePad() then links a new pad to that head, makes a further chain for it, or sends it to the
 * reader of telephone events. Probes and the appsink callback work where the data flows and hand
 * their results on through poster_. waitingHead_ decides who owns the parked head: linkAudio() and
 * useCodec() both take it with an atomic exchange. build() has to run first, as useCodec() and
 * rearm() do nothing without a head.
 */
#include "platform/webrtc/receive_path.h"

#include "platform/webrtc/engine.h"
#include "platform/webrtc/gst_element.h"
#include "platform/webrtc/main_thread.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>

#include <cstdlib>
#include <cstring>

namespace tvy::webrtc {

namespace {

// The output a sound-server sink of the receive path was made for.
constexpr const char* kPlayoutDeviceKey = "telvoy-playout-device";

// Ignores case, so "opus" and "OPUS" are the same. An unknown or empty name gives nullopt, which
// linkAudio() turns into Opus.
std::optional<sdp::Codec> codecOfEncoding(const std::string& encoding)
{
    if (g_ascii_strcasecmp(encoding.c_str(), "OPUS") == 0)
        return sdp::Codec::Opus;
    if (g_ascii_strcasecmp(encoding.c_str(), "PCMU") == 0)
        return sdp::Codec::Pcmu;
    if (g_ascii_strcasecmp(encoding.c_str(), "PCMA") == 0)
        return sdp::Codec::Pcma;
    return std::nullopt;
}

} // namespace

// GStreamer takes plain function pointers, so these are static and get the ReceivePath as user
// data; friendship opens its private state to them. The probes hold a bare pointer and no
// reference, so the ReceivePath must outlive the elements they sit on.
struct ReceivePathProbes {
    // Sits behind the level element of each chain. The exchange lets a single buffer report, even
    // when two chains start together, and the probe then removes itself so later buffers cost
    // nothing.
    static GstPadProbeReturn onFirstAudio(GstPad*, GstPadProbeInfo*, gpointer ud)
    {
        auto* d = static_cast<ReceivePath*>(ud);
        if (!d->firstAudio_.exchange(true))
            d->poster_.post([d] {
                if (d->onRemoteAudio)
                    d->onRemoteAudio();
            });
        return GST_PAD_PROBE_REMOVE;
    }

    // The decoder gives 16-bit samples; the first buffer with any sample
    // above the noise floor is the first sound.
    static GstPadProbeReturn onFirstSound(GstPad*, GstPadProbeInfo* info, gpointer ud)
    {
        // Taken before the scan and the post, so the reported time is that of the buffer and not
        // of the main thread getting round to it.
        auto at = std::chrono::steady_clock::now();
        auto* d = static_cast<ReceivePath*>(ud);
        GstBuffer* buf = GST_PAD_PROBE_INFO_BUFFER(info);
        GstMapInfo map;
        bool loud = false;
        if (buf && gst_buffer_map(buf, &map, GST_MAP_READ)) {
            const auto* pcm = reinterpret_cast<const std::int16_t*>(map.data);
            // The size is in bytes, two to a sample: 1920 bytes are 960 samples. Widening to int
            // before abs() matters because -32768 has no positive 16-bit counterpart. A sample of
            // 32 is still noise, 33 or -33 is sound and ends the loop.
            for (gsize i = 0; i < map.size / 2 && !loud; ++i)
                loud = std::abs(int(pcm[i])) > 32;
            gst_buffer_unmap(buf, &map);
        }
        // A quiet, empty or unmappable buffer leaves the probe in place for the next one.
        if (!loud)
            return GST_PAD_PROBE_OK;
        // Every head has its own probe but the flag is shared, so a head made later drops its
        // probe at its first sound without reporting again.
        if (!d->firstSound_.exchange(true))
            d->poster_.post([d, at] {
                if (d->onRemoteSound)
                    d->onRemoteSound(at);
            });
        return GST_PAD_PROBE_REMOVE;
    }

    // Reads digits off the packets at the pad of the event stream's fakesink. The probe is never
    // removed, since a digit can come at any time, and a buffer that does not map as RTP is passed
    // over.
    static GstPadProbeReturn onIncomingEvent(GstPad*, GstPadProbeInfo* info, gpointer ud)
    {
        auto* d = static_cast<ReceivePath*>(ud);
        GstBuffer* buf = GST_PAD_PROBE_INFO_BUFFER(info);
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        if (!gst_rtp_buffer_map(buf, GST_MAP_READ, &rtp))
            return GST_PAD_PROBE_OK;
        auto digit = d->dtmf_.onPacket(gst_rtp_buffer_get_timestamp(&rtp),
                                       static_cast<const std::uint8_t*>(gst_rtp_buffer_get_payload(&rtp)),
                                       gst_rtp_buffer_get_payload_len(&rtp), d->eventRate_.load());
        // The payload pointer holds only while the buffer is mapped, so this has to follow
        // onPacket().
        gst_rtp_buffer_unmap(&rtp);
        if (digit)
            d->poster_.post([d, dd = *digit] {
                if (d->onDtmf)
                    d->onDtmf(dd);
            });
        return GST_PAD_PROBE_OK;
    }

    // Copies the samples into a vector that moves into the post, because the mapped memory is
    // given back here, before the main thread looks at it. The result is OK even without a sample,
    // so the stream keeps flowing.
    static GstFlowReturn onPlayoutSample(GstAppSink* appsink, gpointer ud)
    {
        auto* d = static_cast<ReceivePath*>(ud);
        GstSample* sample = gst_app_sink_pull_sample(appsink);
        if (!sample)
            return GST_FLOW_OK;
        GstBuffer* buf = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buf && gst_buffer_map(buf, &map, GST_MAP_READ)) {
            // Whole samples only: 321 bytes give 160 samples, and 320 bytes are copied.
            std::vector<std::int16_t> pcm(map.size / 2);
            std::memcpy(pcm.data(), map.data, pcm.size() * 2);
            gst_buffer_unmap(buf, &map);
            d->poster_.post([d, pcm = std::move(pcm)] {
                if (d->onPlayout)
                    d->onPlayout(pcm);
            });
        }
        // The pull handed us this reference; the buffer was only borrowed from the sample, so this
        // comes last.
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    // Runs while the pad before the sink is blocked. The old sink is unlinked, stopped and
    // removed, a new one from makeSink() takes its place, and removing the probe lets the held
    // data go on into it.
    static GstPadProbeReturn onSinkSwap(GstPad* pad, GstPadProbeInfo*, gpointer ud)
    {
        auto* d = static_cast<ReceivePath*>(ud);
        GstPad* oldIn = gst_pad_get_peer(pad);
        GstElement* old = oldIn ? gst_pad_get_parent_element(oldIn) : nullptr;
        // The old sink is no longer linked or has no parent. The flag is cleared so that a later
        // switchOutput() can try again.
        if (!old) {
            if (oldIn)
                gst_object_unref(oldIn);
            d->sinkSwapPending_ = false;
            return GST_PAD_PROBE_REMOVE;
        }
        gst_pad_unlink(pad, oldIn);
        gst_object_unref(oldIn);
        // An element must be in NULL before its last reference goes. The bin drops its own on
        // removal, the unref drops the one gst_pad_get_parent_element() gave.
        gst_element_set_state(old, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(d->pipeline_), old);
        gst_object_unref(old);
        GstElement* fresh = d->makeSink();
        // Otherwise the new sink would wait for a first buffer and draw the running pipeline into
        // an asynchronous state change.
        g_object_set(fresh, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(d->pipeline_), fresh);
        GstPad* freshIn = gst_element_get_static_pad(fresh, "sink");
        gst_pad_link(pad, freshIn);
        gst_object_unref(freshIn);
        gst_element_sync_state_with_parent(fresh);
        // sink_ changes on the main thread, and the flag falls only after it, so no further swap
        // can start against the removed sink.
        d->poster_.post([d, fresh] {
            d->sink_ = fresh;
            d->sinkSwapPending_ = false;
            // The output may have changed again while this swap waited.
            d->switchOutput(d->outputDevice_);
        });
        return GST_PAD_PROBE_REMOVE;
    }
};

// Makes no elements. The poster is kept by reference and the pipeline without taking one, so both
// must outlive this object.
ReceivePath::ReceivePath(GstElement* pipeline, const MainThreadPoster& poster, bool playoutToApp)
    : pipeline_(pipeline), poster_(poster), playoutToApp_(playoutToApp)
{
}

// The device and the probe name have to be stored before makeChain(), which reads both. An empty
// probe name leaves the echo probe out.
void ReceivePath::build(const std::string& outputDevice, const std::string& echoProbeName)
{
    outputDevice_ = outputDevice;
    {
        std::lock_guard lock(playoutMutex_);
        playoutDevice_ = outputDevice;
    }
    echoProbeName_ = echoProbeName;
    Chain chain = makeChain(sdp::Codec::Opus, !echoProbeName_.empty());
    headBin_ = chain.head;
    // The audioconvert right behind the head, kept so that useCodec() can link another head to the
    // same tail.
    tail_ = chain.elements[1];
    waitingHead_ = chain.head;
    volume_ = chain.volume;
    sink_ = chain.sink;
}

// A head: the depayloader and decoder of one codec, as a bin.
GstElement* ReceivePath::makeHead(sdp::Codec codec)
{
    GstElement* depay = nullptr;
    GstElement* dec = nullptr;
    switch (codec) {
    case sdp::Codec::Opus:
        depay = makeElement("rtpopusdepay");
        dec = makeElement("opusdec");
        // In-band FEC decoding holds every frame back until the next one
        // arrives (20 ms on each frame, and on the first one); lost
        // packets are concealed instead.
        g_object_set(dec, "plc", TRUE, "use-inband-fec", FALSE, nullptr);
        break;
    case sdp::Codec::Pcmu:
        depay = makeElement("rtppcmudepay");
        dec = makeElement("mulawdec");
        break;
    case sdp::Codec::Pcma:
        depay = makeElement("rtppcmadepay");
        dec = makeElement("alawdec");
        break;
    }
    // The bin lets the rest of the code treat any codec as one element with a "sink" and a "src"
    // pad, which is what makes a head replaceable.
    GstElement* bin = gst_bin_new(nullptr);
    gst_bin_add_many(GST_BIN(bin), depay, dec, nullptr);
    gst_element_link(depay, dec);
    GstPad* in = gst_element_get_static_pad(depay, "sink");
    GstPad* out = gst_element_get_static_pad(dec, "src");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", in));
    GstPad* ghostOut = gst_ghost_pad_new("src", out);
    gst_element_add_pad(bin, ghostOut);
    // On the head's output, before conversion and resampling, so the probe sees the decoder's own
    // samples.
    gst_pad_add_probe(ghostOut, GST_PAD_PROBE_TYPE_BUFFER, &ReceivePathProbes::onFirstSound, this, nullptr);
    gst_object_unref(in);
    gst_object_unref(out);
    return bin;
}

// Head, conversion, level, echo probe, volume and the sink.
ReceivePath::Chain ReceivePath::makeChain(sdp::Codec codec, bool withEchoProbe)
{
    GstElement* head = makeHead(codec);
    GstElement* conv = makeElement("audioconvert");
    GstElement* res = makeElement("audioresample");
    GstElement* capsf = makeElement("capsfilter");
    // Whatever rate and layout the decoder gives, the elements behind this filter see
    // kRawAudioCaps; the converter and resampler before it make up the difference.
    GstCaps* c = gst_caps_from_string(kRawAudioCaps);
    g_object_set(capsf, "caps", c, nullptr);
    gst_caps_unref(c);
    GstElement* level = makeElement("level");
    // Nanoseconds: 50 * GST_MSECOND is 50,000,000, about 20 messages a second. The cast is needed
    // as the value goes through a variable argument list, where its width must match the property.
    g_object_set(level, "interval", guint64(50 * GST_MSECOND), "post-messages", TRUE, nullptr);
    GstElement* vol = makeElement("volume");
    // A chain made while receiving is disabled starts out muted.
    g_object_set(vol, "mute", gboolean(!enabled_), nullptr);
    GstElement* out = makeSink();
    // The sink waits for no first buffer: the pipeline (and its live
    // capture) must reach PLAYING before any audio comes in.
    g_object_set(out, "async", FALSE, nullptr);
    // Link order. build() counts on the converter at index 1, and linkAudio() walks the list
    // backwards to start it.
    std::vector<GstElement*> all{head, conv, res, capsf, level, vol};
    if (withEchoProbe)
        all.push_back(makeElement("webrtcechoprobe", echoProbeName_.c_str()));
    all.push_back(out);
    // Elements need a common parent before they can be linked. The pipeline owns them from here
    // on, so the pointers in Chain are borrowed.
    for (GstElement* e : all)
        gst_bin_add(GST_BIN(pipeline_), e);
    for (std::size_t i = 1; i < all.size(); ++i)
        if (!gst_element_link(all[i - 1], all[i]))
            throw MediaError("The receive path could not be linked");
    GstPad* levelSrc = gst_element_get_static_pad(level, "src");
    gst_pad_add_probe(levelSrc, GST_PAD_PROBE_TYPE_BUFFER, &ReceivePathProbes::onFirstAudio, this, nullptr);
    gst_object_unref(levelSrc);
    return {head, vol, out, all};
}

// Tries in turn an appsink if the application wants the samples, a pulsesink that can open its
// device, and a fakesink, so a machine without sound still gets a complete chain.
GstElement* ReceivePath::makeSink()
{
    if (playoutToApp_) {
        GstElement* s = makeElement("appsink");
        // With sync on, samples come out at playing time and not at decoding speed. At most 50
        // buffers wait; then the oldest is dropped rather than the streaming thread held up.
        g_object_set(s, "sync", TRUE, "max-buffers", 50u, "drop", TRUE, nullptr);
        GstAppSinkCallbacks cbs{};
        cbs.new_sample = &ReceivePathProbes::onPlayoutSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(s), &cbs, this, nullptr);
        return s;
    }
    if (Engine::hasElement("pulsesink")) {
        GstElement* s = makeElement("pulsesink");
        std::string device;
        {
            std::lock_guard lock(playoutMutex_);
            device = playoutDevice_;
        }
        if (!device.empty())
            g_object_set(s, "device", device.c_str(), nullptr);
        // Lets switchOutput() see which device the sink was made for, "" being the default one.
        // The copy is freed with the element.
        g_object_set_data_full(G_OBJECT(s), kPlayoutDeviceKey, g_strdup(device.c_str()), g_free);
        // Microseconds: a 60 ms buffer, served in 10 ms steps. As the sink offers no clock,
        // replacing it cannot take the pipeline's clock away.
        g_object_set(s, "buffer-time", gint64(60000), "latency-time", gint64(10000), "provide-clock", FALSE, nullptr);
        // Going to READY opens the device, so an unreachable sound server shows here, while the
        // fakesink can still be chosen.
        if (gst_element_set_state(s, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE)
            return s;
        gst_element_set_state(s, GST_STATE_NULL);
        // No bin has taken the element: ref_sink turns its floating reference into a real one,
        // which the unref drops.
        gst_object_unref(gst_object_ref_sink(s));
    }
    GstElement* s = makeElement("fakesink");
    g_object_set(s, "sync", TRUE, nullptr);
    return s;
}

// Pads that already have caps tell their encoding; others are asked what they could carry. When
// neither helps, the encoding stays empty and the rate 48000, and the pad is treated as Opus
// audio.
void ReceivePath::routePad(GstPad* pad)
{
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
        linkTelephoneEvents(pad, clockRate);
    else
        linkAudio(pad, encoding);
}

// The fakesink only drains the stream; the probe on its pad does the reading. The rate and the
// probe are in place before the link, so the first packet already meets both.
void ReceivePath::linkTelephoneEvents(GstPad* pad, int clockRate)
{
    // Never to the decoder: the events are read off their packets.
    eventRate_ = clockRate;
    GstElement* sinkEl = gst_element_factory_make("fakesink", nullptr);
    g_object_set(sinkEl, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline_), sinkEl);
    GstPad* sp = gst_element_get_static_pad(sinkEl, "sink");
    gst_pad_add_probe(sp, GST_PAD_PROBE_TYPE_BUFFER, &ReceivePathProbes::onIncomingEvent, this, nullptr);
    gst_pad_link(pad, sp);
    gst_object_unref(sp);
    gst_element_sync_state_with_parent(sinkEl);
}

// Uses the parked head if its codec fits and builds a whole chain otherwise. With an Opus head
// waiting, a PCMA pad puts the head back and gets its own chain with alawdec.
void ReceivePath::linkAudio(GstPad* pad, const std::string& encoding)
{
    sdp::Codec codec = codecOfEncoding(encoding).value_or(sdp::Codec::Opus);
    if (GstElement* head = waitingHead_.exchange(nullptr)) {
        if (waitingCodec_.load() == int(codec)) {
            GstPad* sp = gst_element_get_static_pad(head, "sink");
            gst_pad_link(pad, sp);
            gst_object_unref(sp);
            return;
        }
        waitingHead_ = head;
    }
    // A further audio stream (the far side renegotiated with a new one),
    // or one of another codec: a chain of its own, made here on the
    // streaming thread.
    Chain chain;
    // makeChain() can throw, and an exception must not unwind into the C code of GStreamer that
    // led here.
    try {
        chain = makeChain(codec, false);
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
    poster_.post([this, chain] {
        // From now on muting and output changes act on this newest chain. Both settings are
        // applied again, as they may have changed while it was being made.
        volume_ = chain.volume;
        sink_ = chain.sink;
        setEnabled(enabled_);
        if (!outputDevice_.empty())
            switchOutput(outputDevice_);
    });
}

// Taking the head out of waitingHead_ first keeps a pad from being linked to it during the swap.
// When Opus waits and PCMU was agreed, only the depayloader and decoder are replaced; the tail
// stays.
void ReceivePath::useCodec(sdp::Codec codec)
{
    if (codec == headCodec_ || !headBin_)
        return;
    GstElement* old = waitingHead_.exchange(nullptr);
    if (old != headBin_) {
        waitingHead_ = old; // already carries a stream (or never waited)
        return;
    }
    gst_element_set_state(old, GST_STATE_NULL);
    // Removal also unlinks the old head, which frees the pad of tail_ for the new one.
    gst_bin_remove(GST_BIN(pipeline_), old);
    GstElement* head = makeHead(codec);
    gst_bin_add(GST_BIN(pipeline_), head);
    gst_element_link(head, tail_);
    gst_element_sync_state_with_parent(head);
    headBin_ = head;
    headCodec_ = codec;
    // Must precede waitingHead_: linkAudio() takes the head first and reads the codec after, so it
    // cannot judge the new head by the old codec.
    waitingCodec_ = int(codec);
    waitingHead_ = head;
}

// Offers the same head, codec and tail again. Without this the next pad would find nothing waiting
// and get a chain of its own.
void ReceivePath::rearm()
{
    if (headBin_)
        waitingHead_ = headBin_;
}

// Mutes and does not stop: the level element sits before the volume, so levels and first-audio
// news still come. With no volume element yet the wish is kept for makeChain().
void ReceivePath::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (volume_)
        g_object_set(volume_, "mute", gboolean(!enabled_), nullptr);
}

// Stores the device first, so that the next makeSink() uses it even when nothing is replaced now.
// Only a pulsesink made for another device is swapped; the appsink and the fakesink have none to
// change.
void ReceivePath::switchOutput(const std::string& id)
{
    outputDevice_ = id;
    {
        std::lock_guard lock(playoutMutex_);
        playoutDevice_ = id;
    }
    if (!sink_ || playoutToApp_)
        return;
    GstElementFactory* f = gst_element_get_factory(sink_);
    if (!f || std::string(GST_OBJECT_NAME(f)) != "pulsesink")
        return;
    const auto* madeFor = static_cast<const char*>(g_object_get_data(G_OBJECT(sink_), kPlayoutDeviceKey));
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
void ReceivePath::replaceSink()
{
    // One swap at a time. A request that comes meanwhile ends here, and the finished swap calls
    // switchOutput() with the latest device.
    if (sinkSwapPending_.exchange(true))
        return;
    GstPad* in = gst_element_get_static_pad(sink_, "sink");
    GstPad* upstream = in ? gst_pad_get_peer(in) : nullptr;
    if (in)
        gst_object_unref(in);
    if (!upstream) {
        sinkSwapPending_ = false;
        return;
    }
    // The probe fires when data next reaches this pad, so the swap waits for as long as nothing
    // flows.
    gst_pad_add_probe(upstream, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM, &ReceivePathProbes::onSinkSwap, this, nullptr);
    gst_object_unref(upstream);
}

// levelSeen_ tells a measured 0.0 from no measurement yet.
void ReceivePath::setLevel(double level)
{
    level_ = level;
    levelSeen_ = true;
}

std::optional<double> ReceivePath::level() const
{
    return levelSeen_ ? std::optional<double>(level_) : std::nullopt;
}

} // namespace tvy::webrtc
