#include "platform/webrtc/jitter_start.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace wr = tvy::webrtc;

namespace {

// RTP packets of one new sender go through a jitter buffer whose latency is
// far longer than the test waits; what comes out, and when, is recorded.
class JitterStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        pipeline = gst_parse_launch("appsrc name=in is-live=true format=time do-timestamp=true "
                                    "caps=\"application/x-rtp,media=audio,encoding-name=OPUS,payload=111,"
                                    "clock-rate=48000\" ! rtpjitterbuffer name=jb latency=5000 ! "
                                    "appsink name=out sync=false emit-signals=false",
                                    nullptr);
        ASSERT_TRUE(pipeline);
        src = gst_bin_get_by_name(GST_BIN(pipeline), "in");
        jitterBuffer = gst_bin_get_by_name(GST_BIN(pipeline), "jb");
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
        GstAppSinkCallbacks cbs{};
        cbs.new_sample = [](GstAppSink* s, gpointer ud) {
            auto* self = static_cast<JitterStart*>(ud);
            GstSample* sample = gst_app_sink_pull_sample(s);
            GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
            if (sample && gst_rtp_buffer_map(gst_sample_get_buffer(sample), GST_MAP_READ, &rtp)) {
                std::lock_guard lock(self->lock);
                self->out.push_back(gst_rtp_buffer_get_seq(&rtp));
                gst_rtp_buffer_unmap(&rtp);
            }
            if (sample)
                gst_sample_unref(sample);
            self->changed.notify_all();
            return GST_FLOW_OK;
        };
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &cbs, this, nullptr);
        gst_object_unref(sink);
    }

    void TearDown() override
    {
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        if (src)
            gst_object_unref(src);
        if (jitterBuffer)
            gst_object_unref(jitterBuffer);
        if (pipeline)
            gst_object_unref(pipeline);
    }

    void play() { ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE); }

    void push(guint16 seq)
    {
        GstBuffer* buf = gst_rtp_buffer_new_allocate(20, 0, 0);
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        gst_rtp_buffer_map(buf, GST_MAP_WRITE, &rtp);
        gst_rtp_buffer_set_payload_type(&rtp, 111);
        gst_rtp_buffer_set_ssrc(&rtp, 0x1234);
        gst_rtp_buffer_set_seq(&rtp, seq);
        gst_rtp_buffer_set_timestamp(&rtp, 960u * seq);
        gst_rtp_buffer_unmap(&rtp);
        ASSERT_EQ(gst_app_src_push_buffer(GST_APP_SRC(src), buf), GST_FLOW_OK);
    }

    // The sequence numbers out so far, once `count` came or the wait ended.
    std::vector<guint16> awaitOut(std::size_t count, std::chrono::milliseconds limit)
    {
        std::unique_lock guard(lock);
        changed.wait_for(guard, limit, [&] { return out.size() >= count; });
        return out;
    }

    GstElement* pipeline = nullptr;
    GstElement* src = nullptr;
    GstElement* jitterBuffer = nullptr;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<guint16> out;
};

} // namespace

// The stream's opening events reach the jitter buffer right before its first
// packet; left alone, it holds that packet until a second one comes or its
// latency (5 s here) passes.
TEST_F(JitterStart, FirstPacketOfANewSenderComesOutAloneAndAtOnce)
{
    wr::startAtFirstPacket(jitterBuffer);
    play();
    push(100);
    EXPECT_EQ(awaitOut(1, std::chrono::seconds(2)), std::vector<guint16>{100});
    // The stream goes on in order behind it.
    push(101);
    push(102);
    EXPECT_EQ(awaitOut(3, std::chrono::seconds(2)), (std::vector<guint16>{100, 101, 102}));
}

// A missing packet is still waited for (not skipped at once): what follows
// the gap stays in the buffer while the latency lasts.
TEST_F(JitterStart, APacketAfterAGapStillWaitsForTheMissingOne)
{
    wr::startAtFirstPacket(jitterBuffer);
    play();
    push(100);
    ASSERT_EQ(awaitOut(1, std::chrono::seconds(2)).size(), 1u);
    push(102);
    EXPECT_EQ(awaitOut(2, std::chrono::milliseconds(300)), std::vector<guint16>{100});
    push(101);
    EXPECT_EQ(awaitOut(3, std::chrono::seconds(2)), (std::vector<guint16>{100, 101, 102}));
}
