#include "platform/webrtc/bus_messages.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace wr = tvy::webrtc;

namespace {

// A second of tone through a `level` element reporting every 50 ms, as a
// call's send and receive paths do; every message the handler sees is
// watched until it is freed.
class BusMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        pipeline = gst_parse_launch("audiotestsrc num-buffers=50 samplesperbuffer=960 ! "
                                    "audio/x-raw,rate=48000,channels=1 ! "
                                    "level name=level interval=50000000 post-messages=true ! fakesink sync=false",
                                    nullptr);
        ASSERT_NE(pipeline, nullptr);
        level = gst_bin_get_by_name(GST_BIN(pipeline), "level");
        bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    }

    void TearDown() override
    {
        if (bus)
            gst_object_unref(bus);
        if (level)
            gst_object_unref(level);
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
    }

    static void onMessage(GstMessage* msg, gpointer ud)
    {
        auto* t = static_cast<BusMessages*>(ud);
        t->seen++;
        const GstStructure* s = gst_message_get_structure(msg);
        if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ELEMENT && s && gst_structure_has_name(s, "level"))
            t->levelReports++;
        gst_mini_object_weak_ref(GST_MINI_OBJECT(msg), &BusMessages::onFreed, t);
        if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS) {
            std::lock_guard lock(t->mutex);
            t->ended = true;
            t->endedChanged.notify_all();
        }
    }

    static void onFreed(gpointer ud, GstMiniObject*) { static_cast<BusMessages*>(ud)->freed++; }

    void playToTheEnd()
    {
        ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
        std::unique_lock lock(mutex);
        ASSERT_TRUE(endedChanged.wait_for(lock, std::chrono::seconds(20), [&] { return ended; }));
        lock.unlock();
        gst_element_set_state(pipeline, GST_STATE_NULL);
    }

    GstElement* pipeline = nullptr;
    GstElement* level = nullptr;
    GstBus* bus = nullptr;
    std::atomic<int> seen{0};
    std::atomic<int> freed{0};
    std::atomic<int> levelReports{0};
    std::mutex mutex;
    std::condition_variable endedChanged;
    bool ended = false;
};

} // namespace

// A handled message is gone once handled: none waits on the bus, none is kept
// alive, and none keeps the element that sent it.
TEST_F(BusMessages, EveryHandledMessageIsFreedAndLetsGoOfItsSender)
{
    wr::handleBusMessages(bus, &BusMessages::onMessage, this);
    playToTheEnd();

    EXPECT_GE(levelReports.load(), 15); // about one a 50 ms of the second played
    EXPECT_GT(seen.load(), levelReports.load()); // state changes, stream start, EOS as well
    EXPECT_EQ(freed.load(), seen.load());
    EXPECT_FALSE(gst_bus_have_pending(bus));
    // The pipeline's reference and the fixture's: no message holds the level.
    EXPECT_EQ(GST_OBJECT_REFCOUNT_VALUE(level), 2);
}

// Once stopped, the handler is not called again (its owner may be gone).
TEST_F(BusMessages, AStoppedHandlerSeesNothingMore)
{
    wr::handleBusMessages(bus, &BusMessages::onMessage, this);
    ASSERT_EQ(gst_element_set_state(pipeline, GST_STATE_PAUSED), GST_STATE_CHANGE_ASYNC);
    ASSERT_EQ(gst_element_get_state(pipeline, nullptr, nullptr, 20 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
    const int before = seen.load();
    ASSERT_GT(before, 0);

    wr::stopHandlingBusMessages(bus);
    ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    GstMessage* eos = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND, GST_MESSAGE_EOS);
    ASSERT_NE(eos, nullptr);
    gst_message_unref(eos);

    EXPECT_EQ(seen.load(), before);
}
