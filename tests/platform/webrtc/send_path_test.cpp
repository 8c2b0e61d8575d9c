#include "platform/webrtc/send_path.h"

#include "platform/webrtc/engine.h"
#include "platform/webrtc/main_thread.h"
#include "platform/webrtc/open_waits.h"
#include "support/event_loop.h"

#include "pipeline_elements.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

using tvy::test::await;
using tvy::test::spinUntil;
namespace wr = tvy::webrtc;

namespace {

struct Packet {
    int payloadType = 0;
    bool marker = false;
    std::uint16_t seq = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0;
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
        for (const char* f : {"opusenc", "rtpopuspay", "mulawenc", "rtppcmupay", "valve", "level", "appsink"})
            if (!wr::Engine::hasElement(f))
                GTEST_SKIP() << f << " missing";
        pipeline = gst_pipeline_new(nullptr);
        send = std::make_unique<wr::SendPath>(pipeline, poster, waits);
        wr::SendPath::Options options;
        options.captureLaunch = "audiotestsrc is-live=true wave=sine freq=440 samplesperbuffer=480";
        options.processing = {false, false, false};
        send->build(options);

        GstElement* sink = gst_element_factory_make("appsink", nullptr);
        g_object_set(sink, "sync", FALSE, nullptr);
        GstAppSinkCallbacks cbs{};
        cbs.new_sample = &SendPathTest::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &cbs, this, nullptr);
        gst_bin_add(GST_BIN(pipeline), sink);
        transportPad = gst_element_get_static_pad(sink, "sink");
        ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    }

    void TearDown() override
    {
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
        std::lock_guard lock(mutex);
        return received;
    }

    bool moreArrive()
    {
        const auto before = packets().size();
        return spinUntil([&] { return packets().size() >= before + 3; }, std::chrono::seconds(5));
    }

    bool valveDrops()
    {
        auto valves = tvy::test::elementsMadeBy(pipeline, "valve");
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
    send->configureDtmf(101, 8000, 8000);
    ASSERT_TRUE(send->insertDtmf("7", 100, 50));
    // Until the event ended and audio came back after it.
    ASSERT_TRUE(spinUntil(
        [&] {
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
        if (i > 0)
            EXPECT_EQ(p[i].seq, std::uint16_t(p[i - 1].seq + 1)) << "a gap before packet " << i;
        EXPECT_TRUE(p[i].payloadType == 0 || p[i].payloadType == 101) << p[i].payloadType;
        if (p[i].payloadType == 101)
            events.push_back(p[i]);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.front().marker);
    for (const auto& e : events) {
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
    send->setHeld(false);
    EXPECT_TRUE(valveDrops()) << "a released hold reopened a closed path";
}
