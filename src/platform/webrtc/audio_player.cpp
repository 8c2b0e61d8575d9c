#define GLIB_DISABLE_DEPRECATION_WARNINGS
#include "platform/webrtc/audio_player.h"

#include "platform/async/completer.h"
#include "platform/webrtc/bus_messages.h"
#include "platform/webrtc/engine.h"
#include "platform/webrtc/main_thread.h"
#include "platform/webrtc/sound_output.h"

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace tvy::webrtc {

namespace {

GstElement* makeOutput(const std::string& device)
{
    if (GstElement* s = gst_element_factory_make("pulsesink", nullptr)) {
        markSoundSink(s);
        if (!device.empty())
            g_object_set(s, "device", device.c_str(), nullptr);
        if (gst_element_set_state(s, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(s, GST_STATE_NULL);
            return s;
        }
        gst_element_set_state(s, GST_STATE_NULL);
        gst_object_unref(gst_object_ref_sink(s));
    }
    GstElement* s = gst_element_factory_make("fakesink", nullptr);
    g_object_set(s, "sync", TRUE, nullptr);
    return s;
}

// Runs the players' state changes away from the caller, one after the other
// in the order given. Opening or closing a sound server stream takes tens of
// milliseconds, and a sound is often started or stopped right where a call
// is answered: on the event loop, that time would hold back applying the
// answer and so the call's first audio.
class StateWorker {
public:
    // Never destroyed: a player kept by a static object may still hand it
    // work, or wait on it, while the program's statics are torn down.
    static StateWorker& instance()
    {
        static auto* worker = new StateWorker;
        return *worker;
    }
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        changed_.notify_one();
    }
    // Returns once everything posted before has run.
    void drain()
    {
        std::promise<void> done;
        auto ran = done.get_future();
        post([&done] { done.set_value(); });
        ran.wait();
    }

private:
    StateWorker() : thread_([this] { run(); }) {}
    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    std::thread thread_; // last: starts once the rest is in place
};

double levelOf(const GstStructure* s)
{
    const GValue* v = gst_structure_get_value(s, "rms");
    double best = -200.0;
    if (v && G_VALUE_HOLDS(v, G_TYPE_VALUE_ARRAY)) {
        auto* arr = static_cast<GValueArray*>(g_value_get_boxed(v));
        for (guint i = 0; arr && i < arr->n_values; ++i)
            best = std::max(best, g_value_get_double(g_value_array_get_nth(arr, i)));
    } else if (v && GST_VALUE_HOLDS_ARRAY(v)) {
        for (guint i = 0; i < gst_value_array_get_size(v); ++i)
            best = std::max(best, g_value_get_double(gst_value_array_get_value(v, i)));
    }
    return std::isfinite(best) ? std::clamp(std::pow(10.0, best / 20.0), 0.0, 1.0) : 0.0;
}

} // namespace

struct AudioPlayer::Impl {
    AudioPlayer* q;
    MainThreadPoster poster;
    GstElement* playbin = nullptr;
    std::string path;
    std::string device;
    bool loop = false;
    bool playing = false;
    double volume = 1.0;
    int followerId = 0;
    std::vector<Completer<bool>> waiters;
    // Set when the current sound is let go: one stopped before the state
    // worker started it never starts.
    std::shared_ptr<std::atomic<bool>> letGo;

    std::string outputDevice() const { return device.empty() ? Engine::instance().outputDevice() : device; }

    // Makes the player for `path` and starts it on the current output. The
    // output is chosen and the state changed on the state worker; a failure
    // there ends the sound and is reported through onError.
    void open()
    {
        GError* err = nullptr;
        gchar* uri = gst_filename_to_uri(path.c_str(), &err);
        if (!uri) {
            std::string m = err ? err->message : "bad path";
            g_clear_error(&err);
            throw MediaError("Cannot play " + path + ": " + m);
        }
        playbin = gst_element_factory_make("playbin", nullptr);
        if (!playbin) {
            g_free(uri);
            throw MediaError("GStreamer playbin is missing");
        }
        gst_object_ref_sink(playbin);
        g_object_set(playbin, "uri", uri, "volume", volume, nullptr);
        // Audio only: no video or subtitle branches.
        g_object_set(playbin, "flags", 0x2 /* audio */, nullptr);
        g_free(uri);
        GstBus* bus = gst_element_get_bus(playbin);
        handleBusMessages(bus, &Impl::onBus, this);
        gst_object_unref(bus);
        GstElement* pb = GST_ELEMENT(gst_object_ref(playbin));
        letGo = std::make_shared<std::atomic<bool>>(false);
        StateWorker::instance().post([pb, device = outputDevice(), poster = poster.share(), d = this, what = path,
                                      gone = letGo] {
            if (*gone) {
                gst_object_unref(pb);
                return;
            }
            g_object_set(pb, "audio-sink", makeOutput(device), nullptr);
            const bool failed = gst_element_set_state(pb, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE;
            if (failed)
                poster->post([d, pb, what] {
                    if (d->playbin != pb)
                        return;
                    d->release();
                    d->finish();
                    if (d->q->onError)
                        d->q->onError("Cannot play " + what);
                });
            gst_object_unref(pb);
        });
    }

    // A sound that plays goes on, from where it was, on the new output: the
    // sound server moves its stream.
    void moveTo()
    {
        if (!playbin)
            return;
        // After the start on the state worker, which puts the sink in.
        StateWorker::instance().post([pb = GST_ELEMENT(gst_object_ref(playbin)), id = outputDevice()] {
            GstElement* sink = nullptr;
            g_object_get(pb, "audio-sink", &sink, nullptr);
            if (sink) {
                moveSinkToDevice(sink, id);
                gst_object_unref(sink);
            }
            gst_object_unref(pb);
        });
    }

    void finish()
    {
        playing = false;
        auto w = std::move(waiters);
        for (auto& p : w)
            p.complete(true);
    }

    // Lets the sound go: it stops on the state worker, and nothing it still
    // reports reaches this player.
    void release()
    {
        if (!playbin)
            return;
        GstBus* bus = gst_element_get_bus(playbin);
        stopHandlingBusMessages(bus);
        gst_object_unref(bus);
        if (letGo)
            *letGo = true;
        StateWorker::instance().post([pb = playbin] {
            gst_element_set_state(pb, GST_STATE_NULL);
            gst_object_unref(pb);
        });
        playbin = nullptr;
    }

    static void onBus(GstMessage* msg, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        GstElement* pb = d->playbin;
        if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS) {
            d->poster.post([d, pb] {
                if (d->playbin != pb)
                    return;
                if (d->loop)
                    gst_element_seek_simple(pb, GST_FORMAT_TIME,
                                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
                else
                    d->finish();
            });
        } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
            GError* err = nullptr;
            gst_message_parse_error(msg, &err, nullptr);
            std::string text = err && err->message ? err->message : "playback failed";
            g_clear_error(&err);
            d->poster.post([d, pb, text] {
                if (d->playbin != pb)
                    return;
                d->release();
                d->finish();
                if (d->q->onError)
                    d->q->onError(text);
            });
        }
    }
};

AudioPlayer::AudioPlayer() : d(std::make_unique<Impl>())
{
    d->q = this;
    Engine::instance().start();
    // Without an output of its own, the player follows the application's.
    d->followerId = Engine::instance().addFollower({nullptr, nullptr, [this](const std::string&) {
                                                        if (d->device.empty())
                                                            d->moveTo();
                                                    }});
}

AudioPlayer::~AudioPlayer()
{
    Engine::instance().removeFollower(d->followerId);
    d->poster.invalidate();
    d->release();
    d->finish();
    // Its sounds are stopped before it goes (their streaming threads end).
    StateWorker::instance().drain();
}

void AudioPlayer::play(const std::string& path, bool loop, double volume)
{
    d->release();
    d->finish();
    d->path = path;
    d->loop = loop;
    d->volume = std::clamp(volume, 0.0, 1.0);
    d->open();
    d->playing = true;
}

void AudioPlayer::stop()
{
    d->release();
    d->finish();
}

bool AudioPlayer::isPlaying() const { return d->playing; }

Task<void> AudioPlayer::finished()
{
    if (!d->playing)
        co_return;
    Completer<bool> p;
    d->waiters.push_back(p);
    co_await p;
}

void AudioPlayer::setOutputDevice(const std::string& id)
{
    if (id == d->device)
        return;
    std::string before = d->outputDevice();
    d->device = id;
    if (d->outputDevice() != before)
        d->moveTo();
}

const std::string& AudioPlayer::currentPath() const { return d->path; }
bool AudioPlayer::isLooping() const { return d->loop; }
double AudioPlayer::volume() const { return d->volume; }

// ---- LevelMeter ---------------------------------------------------------------

struct LevelMeter::Impl {
    MainThreadPoster poster;
    GstElement* pipeline = nullptr;
    GstElement* levelEl = nullptr;
    double value = 0.0;

    static void onBus(GstMessage* msg, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ELEMENT) {
            const GstStructure* s = gst_message_get_structure(msg);
            if (s && gst_structure_has_name(s, "level")) {
                double v = levelOf(s);
                d->poster.post([d, v] { d->value = v; });
            }
        }
    }
};

LevelMeter::LevelMeter(const std::string& inputId, int intervalMs) : d(std::make_unique<Impl>())
{
    Engine::instance().start();
    GstElement* src = gst_element_factory_make("pulsesrc", nullptr);
    if (!src)
        return;
    if (!inputId.empty())
        g_object_set(src, "device", inputId.c_str(), nullptr);
    d->pipeline = gst_pipeline_new(nullptr);
    d->levelEl = gst_element_factory_make("level", nullptr);
    g_object_set(d->levelEl, "interval", guint64(intervalMs) * GST_MSECOND, "post-messages", TRUE, nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(d->pipeline), src, d->levelEl, sink, nullptr);
    gst_element_link_many(src, d->levelEl, sink, nullptr);
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(d->pipeline));
    handleBusMessages(bus, &Impl::onBus, d.get());
    gst_object_unref(bus);
    if (gst_element_set_state(d->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(d->pipeline, GST_STATE_NULL);
        gst_object_unref(d->pipeline);
        d->pipeline = nullptr;
    }
}

LevelMeter::~LevelMeter()
{
    d->poster.invalidate();
    if (d->pipeline) {
        gst_element_set_state(d->pipeline, GST_STATE_NULL);
        gst_object_unref(d->pipeline);
    }
}

double LevelMeter::level() const { return d->value; }
bool LevelMeter::isRunning() const { return d->pipeline != nullptr; }

} // namespace tvy::webrtc
