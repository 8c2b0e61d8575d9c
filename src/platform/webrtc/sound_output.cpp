#include "platform/webrtc/sound_output.h"

#include <gst/audio/gstaudiobasesink.h>
#include <gst/gst.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/thread-mainloop.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <utility>

namespace tvy::webrtc {

namespace {

constexpr const char* kMarkKey = "telvoy.output";
constexpr const char* kMarkData = "telvoy-output-mark";

// One connection of the process to the sound server, for moving streams.
// Requests are carried out in the order given, once the connection is up.
class StreamMover {
public:
    // Never destroyed: sinks may still be moved while statics are torn down.
    static StreamMover& instance()
    {
        static auto* mover = new StreamMover;
        return *mover;
    }

    void move(std::string mark, std::string device)
    {
        if (!loop_)
            return;
        pa_threaded_mainloop_lock(loop_);
        pending_.push_back({std::move(mark), device.empty() ? "@DEFAULT_SINK@" : std::move(device)});
        if (pa_context_get_state(context_) == PA_CONTEXT_READY)
            flush();
        else if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
            reconnect();
        pa_threaded_mainloop_unlock(loop_);
    }

private:
    struct Request {
        std::string mark, device;
    };

    StreamMover()
    {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_)
            return;
        pa_threaded_mainloop_lock(loop_);
        reconnect();
        pa_threaded_mainloop_unlock(loop_);
        if (pa_threaded_mainloop_start(loop_) < 0) {
            pa_context_unref(context_);
            pa_threaded_mainloop_free(loop_);
            loop_ = nullptr;
        }
    }

    // Under the loop's lock.
    void reconnect()
    {
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Telvoy");
        context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Telvoy", props);
        pa_proplist_free(props);
        pa_context_set_state_callback(context_, &StreamMover::onState, this);
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    }

    static void onState(pa_context* c, void* self)
    {
        auto* m = static_cast<StreamMover*>(self);
        if (pa_context_get_state(c) == PA_CONTEXT_READY)
            m->flush();
        else if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(c)))
            m->pending_.clear(); // the next request connects again
    }

    // Under the loop's lock: each request looks its stream up by its mark.
    void flush()
    {
        while (!pending_.empty()) {
            auto* request = new Request(std::move(pending_.front()));
            pending_.pop_front();
            if (pa_operation* op = pa_context_get_sink_input_info_list(context_, &StreamMover::onStream, request))
                pa_operation_unref(op);
            else
                delete request;
        }
    }

    static void onStream(pa_context* c, const pa_sink_input_info* info, int eol, void* data)
    {
        auto* request = static_cast<Request*>(data);
        if (eol) {
            delete request;
            return;
        }
        const char* mark = info ? pa_proplist_gets(info->proplist, kMarkKey) : nullptr;
        if (mark && request->mark == mark)
            if (pa_operation* op = pa_context_move_sink_input_by_name(c, info->index, request->device.c_str(),
                                                                      nullptr, nullptr))
                pa_operation_unref(op);
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    std::deque<Request> pending_;
};

} // namespace

void markSoundSink(GstElement* sink)
{
    if (!sink || !g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "stream-properties"))
        return;
    static std::atomic<unsigned> next{1};
    std::string mark = std::to_string(getpid()) + "-" + std::to_string(next++);
    GstStructure* props = gst_structure_new("props", kMarkKey, G_TYPE_STRING, mark.c_str(), nullptr);
    g_object_set(sink, "stream-properties", props, nullptr);
    gst_structure_free(props);
    g_object_set_data_full(G_OBJECT(sink), kMarkData, g_strdup(mark.c_str()), g_free);
}

void moveSinkToDevice(GstElement* sink, const std::string& device)
{
    if (!sink || !g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "device"))
        return;
    const auto* mark = static_cast<const char*>(g_object_get_data(G_OBJECT(sink), kMarkData));
    GstAudioRingBuffer* ring = nullptr;
    if (mark && GST_IS_AUDIO_BASE_SINK(sink)) {
        // The sink makes and drops its ring buffer with its state changes.
        GST_OBJECT_LOCK(sink);
        if (GST_AUDIO_BASE_SINK(sink)->ringbuffer)
            ring = GST_AUDIO_RING_BUFFER(gst_object_ref(GST_AUDIO_BASE_SINK(sink)->ringbuffer));
        GST_OBJECT_UNLOCK(sink);
    }
    if (!ring) {
        // Not started: the device is read when its stream is made.
        g_object_set(sink, "device", device.empty() ? nullptr : device.c_str(), nullptr);
        return;
    }
    // The ring buffer holds its lock from making the stream until the stream
    // is ready, and while it lets it go: without a stream, the property is
    // what the next one connects to; with one, the server moves it.
    GST_OBJECT_LOCK(ring);
    const bool streaming = ring->acquired;
    if (!streaming)
        g_object_set(sink, "device", device.empty() ? nullptr : device.c_str(), nullptr);
    GST_OBJECT_UNLOCK(ring);
    gst_object_unref(ring);
    if (streaming)
        StreamMover::instance().move(mark, device);
}

} // namespace tvy::webrtc
