/*
 * Builds a live GStreamer pipeline for each test and checks where the receive path sends an
 * incoming RTP stream, and that telephone-event packets come out as digits. The fixture builds the
 * receive path before any stream exists; stream() then adds a source with a caps filter and hands
 * over the filter's pad. The graph that results is read back through the pad's peer and by
 * counting elements. Digits arrive through a callback into a string of the fixture, so the test
 * that needs them spins the event loop until they are there.
 */
#include "platform/webrtc/receive_path.h"

#include "platform/webrtc/engine.h"
#include "platform/webrtc/main_thread.h"
#include "support/event_loop.h"

#include "pipeline_elements.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using tvy::test::spinUntil;
namespace wr = tvy::webrtc;

namespace {

// A receive path in a playing pipeline; app sources stand in for the
// stream pads webrtcbin exposes.
class ReceivePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        // A skip returns from SetUp with the pipeline and the receive path still null. TearDown
        // runs all the same, which is why it checks the pipeline.
        for (const char* f : {"rtpopusdepay", "opusdec", "rtppcmudepay", "mulawdec", "level", "appsrc", "appsink"})
            if (!wr::Engine::hasElement(f))
                GTEST_SKIP() << f << " missing";
        pipeline = gst_pipeline_new(nullptr);
        receive = std::make_unique<wr::ReceivePath>(pipeline, poster, true);
        // Appending, not assigning, lets a digit reported twice show up as "77".
        receive->onDtmf = [this](const wr::ReceivedDtmf& d) { digits += d.tone; };
        receive->build("", "");
        ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    }

    void TearDown() override
    {
        // Going to NULL first stops the streaming threads, so no data runs through the receive
        // path's elements while it is destroyed.
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        poster.invalidate();
        receive.reset();
        if (pipeline)
            gst_object_unref(pipeline);
    }

    struct Stream {
        GstElement* src = nullptr; // where its packets are pushed
        GstElement* pad = nullptr; // whose pad the receive path was given
    };
    // A stream of `caps` handed to the receive path as webrtcbin would (an
    // app source alone answers a caps query with anything).
    Stream stream(const char* caps)
    {
        GstElement* src = gst_element_factory_make("appsrc", nullptr);
        GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
        GstCaps* c = gst_caps_from_string(caps);
        // The buffers pushed later carry no timestamps; the source stamps them with the running
        // time.
        g_object_set(src, "caps", c, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, nullptr);
        g_object_set(filter, "caps", c, nullptr);
        gst_caps_unref(c);
        // The bin takes over the floating references, so the returned pointers are good only as
        // long as the pipeline keeps the elements.
        gst_bin_add_many(GST_BIN(pipeline), src, filter, nullptr);
        EXPECT_TRUE(gst_element_link(src, filter));
        GstPad* pad = gst_element_get_static_pad(filter, "src");
        // The pad is routed before either element starts, and the filter starts before the source,
        // so the source never pushes into a stopped element.
        receive->routePad(pad);
        gst_object_unref(pad);
        gst_element_sync_state_with_parent(filter);
        gst_element_sync_state_with_parent(src);
        return {src, filter};
    }

    // True if `e` itself came from `factory`, or is a bin with such an element at any depth. The
    // recursive search visits only what is inside a bin, so `e` has to be compared by itself
    // first.
    static bool holds(GstElement* e, const char* factory)
    {
        GstElementFactory* f = gst_element_get_factory(e);
        if (f && std::strcmp(GST_OBJECT_NAME(f), factory) == 0)
            return true;
        return GST_IS_BIN(e) && !tvy::test::elementsMadeBy(e, factory).empty();
    }

    // What the stream's pad is linked to, or null.
    static GstElement* linkedTo(GstElement* src)
    {
        // If the stream was linked to a bin's ghost pad, the peer's parent is that bin, not the
        // element inside; hence the tests look into the result with holds().
        GstPad* pad = gst_element_get_static_pad(src, "src");
        GstPad* peer = gst_pad_get_peer(pad);
        gst_object_unref(pad);
        if (!peer)
            return nullptr;
        GstElement* e = gst_pad_get_parent_element(peer);
        gst_object_unref(peer);
        if (e)
            gst_object_unref(e); // the pipeline keeps it
        return e;
    }

    std::size_t levels() const { return tvy::test::elementsMadeBy(pipeline, "level").size(); }

    // One RFC 4733 event packet.
    static void pushEvent(GstElement* src, std::uint16_t seq, int event, bool end, int duration, bool marker)
    {
        // Four payload bytes: event code, end bit with volume 10, then the duration in network
        // byte order, so 640 goes out as 0x02 0x80. The payload type has to match the one in
        // kEvents. The RTP timestamp is the same in every packet because it marks them as one
        // event.
        GstBuffer* buf = gst_rtp_buffer_new_allocate(4, 0, 0);
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        gst_rtp_buffer_map(buf, GST_MAP_WRITE, &rtp);
        gst_rtp_buffer_set_payload_type(&rtp, 101);
        gst_rtp_buffer_set_seq(&rtp, seq);
        gst_rtp_buffer_set_timestamp(&rtp, 16000);
        gst_rtp_buffer_set_ssrc(&rtp, 0x1234);
        gst_rtp_buffer_set_marker(&rtp, marker);
        auto* p = static_cast<std::uint8_t*>(gst_rtp_buffer_get_payload(&rtp));
        p[0] = std::uint8_t(event);
        p[1] = std::uint8_t((end ? 0x80 : 0) | 10);
        p[2] = std::uint8_t(duration >> 8);
        p[3] = std::uint8_t(duration & 0xff);
        gst_rtp_buffer_unmap(&rtp);
        // The push takes ownership of the buffer, so it is not unreferenced here.
        ASSERT_EQ(gst_app_src_push_buffer(GST_APP_SRC(src), buf), GST_FLOW_OK);
    }

    // Declared before the receive path that is constructed with it, so it is destroyed later.
    wr::MainThreadPoster poster;
    GstElement* pipeline = nullptr;
    std::unique_ptr<wr::ReceivePath> receive;
    std::string digits;
};

constexpr const char* kEvents = "application/x-rtp,media=audio,encoding-name=TELEPHONE-EVENT,clock-rate=8000,payload=101";
constexpr const char* kOpus = "application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,payload=111";
constexpr const char* kPcmu = "application/x-rtp,media=audio,encoding-name=PCMU,clock-rate=8000,payload=0";

} // namespace

TEST_F(ReceivePathTest, EachStreamGoesWhereItsEncodingBelongs)
{
    // The rows share one pipeline and run in order, so the level counts add up: one from the chain
    // built in SetUp, a second only once PCMU arrives.
    struct Case {
        const char* caps;
        const char* linkedTo;
        std::size_t levelsAfter; // a new chain brings its own level
    };
    // Telephone-events never reach a decoder; the first Opus stream takes
    // the chain made ready for it; a stream of another codec gets its own.
    for (const Case& c : {Case{kEvents, "fakesink", 1}, Case{kOpus, "rtpopusdepay", 1}, Case{kPcmu, "rtppcmudepay", 2}}) {
        GstElement* peer = linkedTo(stream(c.caps).pad);
        ASSERT_NE(peer, nullptr) << c.caps;
        EXPECT_TRUE(holds(peer, c.linkedTo)) << c.caps;
        EXPECT_FALSE(holds(peer, "opusdec") && std::strcmp(c.linkedTo, "rtpopusdepay") != 0) << c.caps;
        EXPECT_EQ(levels(), c.levelsAfter) << c.caps;
    }
}

// The codec is changed while the pipeline plays but before a stream arrives. The count then stays
// at 1, where the PCMU row of the test above ends at 2.
TEST_F(ReceivePathTest, SettledCodecReplacesTheWaitingHead)
{
    receive->useCodec(wr::sdp::Codec::Pcmu);
    GstElement* peer = linkedTo(stream(kPcmu).pad);
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(holds(peer, "rtppcmudepay"));
    EXPECT_FALSE(holds(peer, "opusdec"));
    EXPECT_EQ(levels(), 1u) << "the stream did not take the chain made ready before the call";
}

TEST_F(ReceivePathTest, TelephoneEventsBecomeOneDigitEach)
{
    GstElement* src = stream(kEvents).src;
    std::uint16_t seq = 100;
    for (int i = 0; i < 3; ++i)
        pushEvent(src, seq++, 7, false, 160 * (i + 1), i == 0);
    // The end is sent three times, as RFC 4733 asks; one digit all the same.
    for (int i = 0; i < 3; ++i)
        pushEvent(src, seq++, 7, true, 640, false);
    ASSERT_TRUE(spinUntil([&] { return !digits.empty(); }, std::chrono::seconds(5)));
    // Runs what is still queued after the first digit, so that a second one would be seen by the
    // comparison.
    tvy::test::processEvents();
    EXPECT_EQ(digits, "7");
}
