#include "platform/webrtc/jitter_start.h"

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tvy::webrtc {

namespace {

// Lets a new jitter buffer hand out its first packet at once.
//
// A jitter buffer made for a new sender gets the stream's opening events
// (stream-start, caps, segment) and its first packet back to back on one
// thread. It queues the events in front of the packet, and its fast start
// only looks at the head of that queue: it sees an event, not a packet, so
// the first packet waits for the second one (a whole packet interval, 20 ms
// for audio) or for the full latency. Holding the first packet until the
// jitter buffer's own thread has passed the events on (well under a
// millisecond) puts the packet at the head, and fast start lets it through.
class FirstPacketGate {
public:
    static void install(GstElement* jitterBuffer)
    {
        auto gate = std::make_shared<FirstPacketGate>();
        GstPad* src = gst_element_get_static_pad(jitterBuffer, "src");
        GstPad* sink = gst_element_get_static_pad(jitterBuffer, "sink");
        if (src && sink) {
            gst_pad_add_probe(src, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &FirstPacketGate::onEventOut,
                              new std::shared_ptr<FirstPacketGate>(gate), &FirstPacketGate::release);
            gst_pad_add_probe(sink, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                              &FirstPacketGate::onFirstPacketIn, new std::shared_ptr<FirstPacketGate>(gate),
                              &FirstPacketGate::release);
        }
        if (src)
            gst_object_unref(src);
        if (sink)
            gst_object_unref(sink);
    }

private:
    // Bounded: should the jitter buffer's thread not run, the packet goes on
    // after this and the jitter buffer behaves as it would have anyway.
    static constexpr std::chrono::milliseconds kMaxHold{5};

    std::mutex lock;
    std::condition_variable changed;
    bool eventsOut = false;

    static void release(gpointer p) { delete static_cast<std::shared_ptr<FirstPacketGate>*>(p); }
    static FirstPacketGate& of(gpointer p) { return **static_cast<std::shared_ptr<FirstPacketGate>*>(p); }

    // The segment is the last of the opening events.
    static GstPadProbeReturn onEventOut(GstPad*, GstPadProbeInfo* info, gpointer ud)
    {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (!event || GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
            return GST_PAD_PROBE_OK;
        FirstPacketGate& gate = of(ud);
        {
            std::lock_guard guard(gate.lock);
            gate.eventsOut = true;
        }
        gate.changed.notify_all();
        return GST_PAD_PROBE_REMOVE;
    }

    static GstPadProbeReturn onFirstPacketIn(GstPad*, GstPadProbeInfo*, gpointer ud)
    {
        FirstPacketGate& gate = of(ud);
        std::unique_lock guard(gate.lock);
        gate.changed.wait_for(guard, kMaxHold, [&] { return gate.eventsOut; });
        return GST_PAD_PROBE_REMOVE;
    }
};

} // namespace

void startAtFirstPacket(GstElement* jitterBuffer)
{
    // Fast start with one packet: the first packet in sequence goes out
    // without waiting for the latency.
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(jitterBuffer), "faststart-min-packets"))
        return;
    g_object_set(jitterBuffer, "faststart-min-packets", 1u, nullptr);
    FirstPacketGate::install(jitterBuffer);
}

} // namespace tvy::webrtc
