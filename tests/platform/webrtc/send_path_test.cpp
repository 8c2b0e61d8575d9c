/*
 * Runs a real GStreamer pipeline in which wr::SendPath turns a test tone into RTP, and checks
 * which packets come out and when. SetUp builds the path and an appsink, each test links the two
 * through useFormat(), and onSample() then copies every RTP packet it can map into a shared list.
 * That callback runs on a streaming thread while the tests run on the main one, so the list is
 * read through packets(), under the mutex. Tests prove flow by waiting for the list to grow and
 * prove silence by comparing its size.
 */
#include "platform/webrtc/send_path.h"

#include "platform/webrtc/engine.h"
#include "platform/webrtc/main_thread.h"
#include "platform/webrtc/open_waits.h"
#include "support/event_loop.h"
#include "support/main_loop_watch.h"

#include "pipeline_elements.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using tvy::test::await;
using tvy::test::spinUntil;
namespace wr = tvy::webrtc;

namespace {

// Plain values copied out of an RTP buffer, so an entry stays valid after its sample is unmapped
// and released.
struct Packet {
    int payloadType = 0;
    bool marker = false;
    std::uint16_t seq = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0;
    // The first four payload bytes, which is the whole of a telephone event; they stay zero when
    // the payload is shorter.
    std::array<std::uint8_t, 4> payload{};
};

// A send path with a tone for its capture, whose RTP goes to an app sink in
// place of webrtcbin; every packet that arrives there is kept.
class SendPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        // A skip leaves SetUp here, yet gtest still runs TearDown, which is why TearDown tests
        // each pointer before using it.
        for (const char* f : {"opusenc", "rtpopuspay", "mulawenc", "rtppcmupay", "valve", "level", "appsink"})
            if (!wr::Engine::hasElement(f))
                GTEST_SKIP() << f << " missing";
        pipeline = gst_pipeline_new(nullptr);
        send = std::make_unique<wr::SendPath>(pipeline, poster, waits);
        wr::SendPath::Options options;
        // A live source is paced by the clock, so packets come at the rate of real audio rather
        // than as fast as the machine can make them.
        options.captureLaunch = "audiotestsrc is-live=true wave=sine freq=440 samplesperbuffer=480";
        options.processing = {false, false, false};
        send->build(options);

        GstElement* sink = gst_element_factory_make("appsink", nullptr);
        // Without sync the sink hands over each packet as it arrives instead of holding it until
        // its timestamp is due.
        g_object_set(sink, "sync", FALSE, nullptr);
        GstAppSinkCallbacks cbs{};
        cbs.new_sample = &SendPathTest::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &cbs, this, nullptr);
        // The bin takes over the sink's floating reference. The pad fetched next is a reference of
        // the fixture's own, given back in TearDown.
        gst_bin_add(GST_BIN(pipeline), sink);
        transportPad = gst_element_get_static_pad(sink, "sink");
        ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    }

    void TearDown() override
    {
        // The order matters: the path closes first, then the NULL state stops the streaming
        // threads, so onSample() can no longer run. Only then are the poster invalidated and the
        // path destroyed, while the pipeline it was built on still exists.
        if (send)
            send->close();
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        poster.invalidate();
        send.reset();
        if (transportPad)
            gst_object_unref(transportPad);
        if (pipeline)
            gst_object_unref(pipeline);
    }

    static GstFlowReturn onSample(GstAppSink* sink, gpointer ud)
    {
        auto* self = static_cast<SendPathTest*>(ud);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        // There is no sample at the end of the stream or once the sink has stopped; that is not
        // reported as a flow error.
        if (!sample)
            return GST_FLOW_OK;
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        if (gst_rtp_buffer_map(gst_sample_get_buffer(sample), GST_MAP_READ, &rtp)) {
            Packet p;
            p.payloadType = gst_rtp_buffer_get_payload_type(&rtp);
            p.marker = gst_rtp_buffer_get_marker(&rtp);
            p.seq = gst_rtp_buffer_get_seq(&rtp);
            p.timestamp = gst_rtp_buffer_get_timestamp(&rtp);
            p.ssrc = gst_rtp_buffer_get_ssrc(&rtp);
            if (gst_rtp_buffer_get_payload_len(&rtp) >= 4)
                std::memcpy(p.payload.data(), gst_rtp_buffer_get_payload(&rtp), 4);
            gst_rtp_buffer_unmap(&rtp);
            std::lock_guard lock(self->mutex);
            self->received.push_back(p);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    std::vector<Packet> packets()
    {
        // Returns a copy, so callers can iterate while the streaming thread goes on appending.
        std::lock_guard lock(mutex);
        return received;
    }

    bool moreArrive()
    {
        // Counts from the moment of the call: with 10 packets kept it waits for 13. Asking for
        // three means that a single packet already on its way is not taken for a running stream.
        const auto before = packets().size();
        return spinUntil([&] { return packets().size() >= before + 3; }, std::chrono::seconds(5));
    }

    bool valveDrops()
    {
        auto valves = tvy::test::elementsMadeBy(pipeline, "valve");
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. With no valve found, drop stays FALSE.
        EXPECT_EQ(valves.size(), 1u);
        gboolean drop = FALSE;
        if (!valves.empty())
            g_object_get(valves.front(), "drop", &drop, nullptr);
        return drop;
    }

    wr::MainThreadPoster poster;
    wr::OpenWaits waits;
    GstElement* pipeline = nullptr;
    GstPad* transportPad = nullptr;
    std::unique_ptr<wr::SendPath> send;
    std::mutex mutex;
    std::vector<Packet> received;
};

} // namespace

TEST_F(SendPathTest, DtmfEventsTakeTheAudioPacketsPlacesInTheirSequenceAndSsrc)
{
    await(send->useFormat({wr::sdp::Codec::Pcmu, 0}, transportPad));
    ASSERT_TRUE(moreArrive());
    // Payload type 101 is what tells events from audio below, as PCMU goes out with type 0.
    send->configureDtmf(101, 8000, 8000);
    ASSERT_TRUE(send->insertDtmf("7", 100, 50));
    // Until the event ended and audio came back after it.
    ASSERT_TRUE(spinUntil(
        [&] {
            // Each poll takes a new snapshot, and both searches use iterators into that one copy.
            // The top bit of the second payload byte marks the end of an event.
            auto p = packets();
            auto end = std::find_if(p.begin(), p.end(),
                                    [](const Packet& x) { return x.payloadType == 101 && (x.payload[1] & 0x80); });
            return end != p.end() && std::any_of(end, p.end(), [](const Packet& x) { return x.payloadType == 0; });
        },
        std::chrono::seconds(5)));

    auto p = packets();
    std::vector<Packet> events;
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].ssrc, send->ssrc()) << "packet " << i;
        // The cast keeps the sum in 16 bits: after 65535 the next number is 0, where plain int
        // arithmetic would expect 65536.
        if (i > 0)
            EXPECT_EQ(p[i].seq, std::uint16_t(p[i - 1].seq + 1)) << "a gap before packet " << i;
        EXPECT_TRUE(p[i].payloadType == 0 || p[i].payloadType == 101) << p[i].payloadType;
        if (p[i].payloadType == 101)
            events.push_back(p[i]);
    }
    ASSERT_FALSE(events.empty());
    // The marker bit is set on the packet that begins an event.
    EXPECT_TRUE(events.front().marker);
    for (const auto& e : events) {
        // Digits use their own value as event code, so "7" is 7. Every packet of one event repeats
        // the timestamp at which it began.
        EXPECT_EQ(e.payload[0], 7);
        EXPECT_EQ(e.timestamp, events.front().timestamp);
    }
    EXPECT_TRUE(events.back().payload[1] & 0x80);
}

TEST_F(SendPathTest, ValveLetsAudioThroughOnlyWhenNothingHoldsIt)
{
    EXPECT_TRUE(valveDrops()) << "audio before the negotiation linked the encoder";
    await(send->useFormat({wr::sdp::Codec::Opus, 111}, transportPad));
    EXPECT_FALSE(valveDrops());
    ASSERT_TRUE(moreArrive());

    struct Case {
        const char* name;
        bool held;
        bool remoteHeld;
    };
    // Either hold is enough to shut the valve, so each is tried alone and then both together. It
    // has to open again once both are released.
    for (const Case& c : {Case{"held", true, false}, Case{"held by the far side", false, true},
                          Case{"held by both", true, true}}) {
        send->setHeld(c.held);
        send->setRemoteHeld(c.remoteHeld);
        EXPECT_TRUE(valveDrops()) << c.name;
        send->setHeld(false);
        send->setRemoteHeld(false);
        EXPECT_FALSE(valveDrops()) << c.name;
        EXPECT_TRUE(moreArrive()) << "no audio after " << c.name;
    }
    // Mute sends silence: packets keep flowing.
    send->setMuted(true);
    EXPECT_FALSE(valveDrops());
    EXPECT_TRUE(moreArrive());

    send->close();
    EXPECT_TRUE(valveDrops()) << "audio after close";
    // Releasing a hold must not reopen the valve once the path is closed. TearDown calls close()
    // again after this, so a second close has to be harmless.
    send->setHeld(false);
    EXPECT_TRUE(valveDrops()) << "a released hold reopened a closed path";
}

// A transport not connected yet (or no longer) takes no packet: webrtcbin
// would hold each one until its DTLS is up, and with it the capture's thread.
// The stream goes on up to the encoder, and its packets flow again once the
// transport is connected.
TEST_F(SendPathTest, PacketsReachTheTransportOnlyWhileItIsConnected)
{
    await(send->useFormat({wr::sdp::Codec::Opus, 111}, transportPad));
    ASSERT_TRUE(moreArrive());
    GstElement* valve = tvy::test::elementsMadeBy(pipeline, "valve").front();
    GstPad* valveOut = gst_element_get_static_pad(valve, "src");
    std::atomic<int> encoded{0};
    // Counts the buffers that get past the valve, which shows the stream running even while the
    // sink receives nothing. The count is atomic because the probe runs on a streaming thread.
    const gulong counting = gst_pad_add_probe(
        valveOut, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer ud) {
            ++*static_cast<std::atomic<int>*>(ud);
            return GST_PAD_PROBE_OK;
        },
        &encoded, nullptr);

    send->setTransportConnected(false);
    // A packet may have been on its way: the count settles first.
    const int from = encoded.load() + 2;
    ASSERT_TRUE(spinUntil([&] { return encoded.load() >= from; }, std::chrono::seconds(5)));
    const auto before = packets().size();
    // With 40 buffers counted at first, the packet total is read at 42 and has to be the same at
    // 52.
    ASSERT_TRUE(spinUntil([&] { return encoded.load() >= from + 10; }, std::chrono::seconds(5)));
    EXPECT_EQ(packets().size(), before) << "packets reached a transport that is not connected";
    EXPECT_FALSE(valveDrops()) << "the stream stopped before the encoder";

    send->setTransportConnected(true);
    EXPECT_TRUE(moreArrive()) << "no audio once the transport is connected";
    // They go on in the SSRC the descriptions name.
    EXPECT_EQ(packets().back().ssrc, send->ssrc());
    // The probe writes through the address of a local variable, so it has to go before that
    // variable does.
    gst_pad_remove_probe(valveOut, counting);
    gst_object_unref(valveOut);
}

// A transport that holds what reaches it (webrtcbin does, until its DTLS is
// up) holds the capture's thread with it. Replacing the capture then must
// not wait for that thread: the main thread would wait for ever.
TEST_F(SendPathTest, ReplacingACaptureWhoseThreadIsHeldDownstreamWaitsForNothing)
{
    await(send->useFormat({wr::sdp::Codec::Opus, 111}, transportPad));
    ASSERT_TRUE(moreArrive());
    std::atomic<bool> holding{false};
    // With a blocking probe, returning OK keeps the pad blocked: the pushing thread stays inside
    // the push until the probe is removed.
    const gulong hold = gst_pad_add_probe(
        transportPad, GstPadProbeType(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
        [](GstPad*, GstPadProbeInfo*, gpointer ud) {
            static_cast<std::atomic<bool>*>(ud)->store(true);
            return GST_PAD_PROBE_OK;
        },
        &holding, nullptr);
    std::atomic<bool> held{true};
    auto release = [&] {
        // Both the watch and the test may call this; the exchange lets only the first caller
        // remove the probe.
        if (held.exchange(false))
            gst_pad_remove_probe(transportPad, hold);
    };
    // The steps prove something only when the capture's thread is really stuck, so wait until the
    // probe has been entered.
    ASSERT_TRUE(spinUntil([&] { return holding.load(); }, std::chrono::seconds(5)));

    {
        // Should the main thread wait, the watch lets the held packet go.
        tvy::test::MainLoopWatch watch(std::chrono::seconds(5), release);
        const std::pair<const char*, std::function<void()>> steps[] = {
            {"a capture restart", [&] { send->restartCapture(); }},
            {"a failed capture replaced by silence", [&] { send->replaceFailedSource(); }},
        };
        for (const auto& [name, replace] : steps) {
            watch.step(name);
            replace();
            // Work that the step queued for the main loop runs here, so a wait inside it counts
            // against the same step.
            tvy::test::processEvents();
            ASSERT_FALSE(watch.stalled()) << watch.stalledStep();
        }
    }
    release();
    // The newest capture's audio goes out once the transport takes it again.
    EXPECT_TRUE(moreArrive()) << "no audio after the capture was replaced";
    EXPECT_EQ(tvy::test::elementsMadeBy(pipeline, "audiotestsrc").size(), 1u) << "a replaced capture is still there";
}
