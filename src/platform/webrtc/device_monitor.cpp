#include "platform/webrtc/device_monitor.h"

#include "platform/async/completer.h"
#include "platform/webrtc/main_thread.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace tvy::webrtc {

namespace {

// How long the first listing may take before the lists answer empty, and
// how long a probe of the microphone may wait for the server.
constexpr pa_usec_t kFirstListingWait = 3 * PA_USEC_PER_SEC;
constexpr pa_usec_t kProbeWait = 5 * PA_USEC_PER_SEC;
// After the server went away, the next attempts to reach it: 2 s, then
// twice as long each time, up to 30 s.
constexpr pa_usec_t kReconnectDelay = 2 * PA_USEC_PER_SEC;
constexpr pa_usec_t kLongestReconnectDelay = 30 * PA_USEC_PER_SEC;

// A one-shot timer on the loop, `after` from now.
pa_time_event* startTimer(pa_mainloop_api* api, pa_usec_t after, pa_time_event_cb_t fire, void* data)
{
    timeval at{};
    pa_gettimeofday(&at);
    pa_timeval_add(&at, after);
    return api->time_new(api, &at, fire, data);
}

struct Snapshot {
    std::vector<AudioEndpoint> inputs, outputs;
    std::string defaultInput, defaultOutput;
    bool operator==(const Snapshot&) const = default;
};

} // namespace

// The endpoints straight from the sound server's own client library: the
// calls capture and play through the same server (pulsesrc and pulsesink
// take its names), and listing them this way needs no media framework, which
// then loads only with the first call, sound or microphone test. One
// connection on a thread of its own; the lists are read again whenever the
// server reports a sink, a source or its defaults changed.
struct DeviceMonitor::Impl {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    MainThreadPoster poster;
    bool started = false;

    // Guarded by `mutex`: read on the main thread, written on the loop's.
    std::mutex mutex;
    Snapshot current;
    bool listed = false; // a first listing ended (or the server is not there)

    // The loop thread's own, under the loop's lock.
    Snapshot reading;
    int pendingReads = 0;
    bool readAgain = false;
    pa_usec_t reconnectDelay = kReconnectDelay;

    // The main thread's own.
    std::map<int, std::function<void()>> listeners;
    int nextId = 1;

    void ensureStarted()
    {
        if (started)
            return;
        started = true;
        loop = pa_threaded_mainloop_new();
        if (!loop) {
            listed = true;
            return;
        }
        pa_threaded_mainloop_lock(loop);
        connect();
        if (pa_threaded_mainloop_start(loop) < 0) {
            pa_threaded_mainloop_unlock(loop);
            pa_threaded_mainloop_free(loop);
            loop = nullptr;
            listed = true;
            return;
        }
        // The first lists are read before anyone is answered, as a caller
        // asks for them right after start; a server that does not answer in
        // time leaves them empty until it does.
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        pa_time_event* giveUp = startTimer(api, kFirstListingWait, &Impl::onFirstListingTimeout, this);
        while (!isListed())
            pa_threaded_mainloop_wait(loop);
        api->time_free(giveUp);
        pa_threaded_mainloop_unlock(loop);
    }

    bool isListed()
    {
        std::lock_guard lock(mutex);
        return listed;
    }

    // Under the loop's lock.
    void connect()
    {
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Telvoy");
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Telvoy", props);
        pa_proplist_free(props);
        pa_context_set_state_callback(context, &Impl::onState, this);
        pa_context_set_subscribe_callback(context, &Impl::onServerEvent, this);
        // A connection that fails at once may have said so through the state
        // callback already; `lost()` acts once either way.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            lost();
    }

    // Under the loop's lock: no server (now): empty lists, and another try
    // a little later.
    void lost()
    {
        if (!context)
            return;
        publish(Snapshot{});
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
        pendingReads = 0;
        readAgain = false;
        startTimer(pa_threaded_mainloop_get_api(loop), reconnectDelay, &Impl::onReconnect, this);
        reconnectDelay = std::min(reconnectDelay * 2, kLongestReconnectDelay);
    }

    static void onReconnect(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self)
    {
        api->time_free(event);
        auto* d = static_cast<Impl*>(self);
        if (!d->context)
            d->connect();
    }

    static void onFirstListingTimeout(pa_mainloop_api*, pa_time_event*, const timeval*, void* self)
    {
        auto* d = static_cast<Impl*>(self);
        {
            std::lock_guard lock(d->mutex);
            d->listed = true;
        }
        pa_threaded_mainloop_signal(d->loop, 0);
    }

    static void onState(pa_context* c, void* self)
    {
        auto* d = static_cast<Impl*>(self);
        const pa_context_state_t state = pa_context_get_state(c);
        if (state == PA_CONTEXT_READY) {
            d->reconnectDelay = kReconnectDelay;
            const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                     PA_SUBSCRIPTION_MASK_SERVER);
            if (pa_operation* op = pa_context_subscribe(c, mask, nullptr, nullptr))
                pa_operation_unref(op);
            d->read();
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            d->lost();
        }
    }

    static void onServerEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* self)
    {
        static_cast<Impl*>(self)->read();
    }

    // Under the loop's lock: reads the defaults and both lists; a change
    // reported meanwhile reads them once more when this reading ends.
    void read()
    {
        if (pendingReads > 0) {
            readAgain = true;
            return;
        }
        reading = Snapshot{};
        pendingReads = 3;
        auto issue = [this](pa_operation* op) {
            if (op)
                pa_operation_unref(op);
            else
                --pendingReads;
        };
        issue(pa_context_get_server_info(context, &Impl::onServer, this));
        issue(pa_context_get_sink_info_list(context, &Impl::onEndpoint<pa_sink_info, false>, this));
        issue(pa_context_get_source_info_list(context, &Impl::onEndpoint<pa_source_info, true>, this));
        if (pendingReads == 0)
            lost();
    }

    static void onServer(pa_context* c, const pa_server_info* info, void* self)
    {
        auto* d = static_cast<Impl*>(self);
        if (c != d->context)
            return; // an answer on a connection since lost
        if (info) {
            d->reading.defaultOutput = info->default_sink_name ? info->default_sink_name : "";
            d->reading.defaultInput = info->default_source_name ? info->default_source_name : "";
        }
        d->readDone();
    }

    // One sink (an output) or source (an input) of the lists being read.
    // Monitors of outputs count as inputs, as every capture of the server can
    // take them.
    template <class Info, bool kInput>
    static void onEndpoint(pa_context* c, const Info* info, int eol, void* self)
    {
        auto* d = static_cast<Impl*>(self);
        if (c != d->context)
            return; // an answer on a connection since lost
        if (eol)
            return d->readDone();
        if (info && info->name)
            (kInput ? d->reading.inputs : d->reading.outputs)
                .push_back({info->name, info->description ? info->description : info->name, kInput});
    }

    void readDone()
    {
        if (--pendingReads > 0)
            return;
        for (auto& e : reading.outputs)
            e.isDefault = e.id == reading.defaultOutput;
        for (auto& e : reading.inputs)
            e.isDefault = e.id == reading.defaultInput;
        publish(std::move(reading));
        if (std::exchange(readAgain, false))
            read();
    }

    // Under the loop's lock: the new lists, a notice when they changed, and
    // whoever waits for the first lists let go.
    void publish(Snapshot next)
    {
        bool changed = false;
        {
            std::lock_guard lock(mutex);
            changed = !(next == current);
            current = std::move(next);
            listed = true;
        }
        pa_threaded_mainloop_signal(loop, 0);
        if (changed)
            poster.post([this] {
                auto snapshot = listeners;
                for (auto& [id, l] : snapshot)
                    if (listeners.count(id) && l)
                        l();
            });
    }

    std::vector<AudioEndpoint> list(bool inputs)
    {
        ensureStarted();
        std::lock_guard lock(mutex);
        return inputs ? current.inputs : current.outputs;
    }
};

// A capture stream opened on the server and closed again, on the loop's
// thread; the answer reaches the main thread.
struct InputProbe {
    pa_stream* stream = nullptr;
    pa_time_event* timeout = nullptr;
    pa_mainloop_api* api = nullptr;
    std::shared_ptr<MainThreadPoster> poster;
    Completer<bool> result;

    void finish(bool ok)
    {
        if (timeout)
            api->time_free(timeout);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        poster->post([result = result, poster = poster, ok]() mutable {
            result.complete(ok);
            poster->invalidate();
        });
        delete this;
    }

    static void onState(pa_stream* s, void* self)
    {
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_READY)
            static_cast<InputProbe*>(self)->finish(true);
        else if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            static_cast<InputProbe*>(self)->finish(false);
    }

    static void onTimeout(pa_mainloop_api*, pa_time_event*, const timeval*, void* self)
    {
        static_cast<InputProbe*>(self)->finish(false); // frees the timer too
    }
};

DeviceMonitor& DeviceMonitor::instance()
{
    static DeviceMonitor* m = new DeviceMonitor(); // lives for the run
    return *m;
}

DeviceMonitor::DeviceMonitor() : d(std::make_unique<Impl>()) {}

DeviceMonitor::~DeviceMonitor()
{
    d->poster.invalidate();
    if (d->loop) {
        pa_threaded_mainloop_stop(d->loop);
        if (d->context) {
            pa_context_disconnect(d->context);
            pa_context_unref(d->context);
        }
        pa_threaded_mainloop_free(d->loop);
    }
}

std::vector<AudioEndpoint> DeviceMonitor::endpoints(bool inputs) { return d->list(inputs); }

std::optional<AudioEndpoint> DeviceMonitor::defaultEndpoint(bool inputs)
{
    auto all = d->list(inputs);
    auto it = std::find_if(all.begin(), all.end(), [](const AudioEndpoint& e) { return e.isDefault; });
    if (it != all.end())
        return *it;
    return std::nullopt;
}

bool DeviceMonitor::hasEndpoints() { return !d->list(true).empty() && !d->list(false).empty(); }

int DeviceMonitor::addChangeListener(std::function<void()> listener)
{
    d->ensureStarted();
    int id = d->nextId++;
    d->listeners[id] = std::move(listener);
    return id;
}

void DeviceMonitor::removeChangeListener(int id) { d->listeners.erase(id); }

Task<bool> DeviceMonitor::canOpenInput(std::string id)
{
    d->ensureStarted();
    Completer<bool> result;
    bool started = false;
    if (d->loop) {
        pa_threaded_mainloop_lock(d->loop);
        if (d->context && pa_context_get_state(d->context) == PA_CONTEXT_READY) {
            // The smallest stream the server takes: the open is the test,
            // not what it would carry.
            const pa_sample_spec spec{PA_SAMPLE_S16LE, 8000, 1};
            if (pa_stream* stream = pa_stream_new(d->context, "Telvoy microphone check", &spec, nullptr)) {
                auto* probe = new InputProbe{stream, nullptr, pa_threaded_mainloop_get_api(d->loop),
                                             std::make_shared<MainThreadPoster>(), result};
                pa_stream_set_state_callback(stream, &InputProbe::onState, probe);
                if (pa_stream_connect_record(stream, id.empty() ? nullptr : id.c_str(), nullptr,
                                             PA_STREAM_DONT_MOVE) < 0) {
                    probe->finish(false);
                } else {
                    probe->timeout = startTimer(probe->api, kProbeWait, &InputProbe::onTimeout, probe);
                }
                started = true;
            }
        }
        pa_threaded_mainloop_unlock(d->loop);
    }
    if (!started)
        co_return false;
    co_return co_await result;
}

} // namespace tvy::webrtc
