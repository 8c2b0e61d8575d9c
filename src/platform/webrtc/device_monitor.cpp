#include "platform/webrtc/device_monitor.h"

#include "platform/async/awaitables.h"
#include "platform/async/completer.h"
#include "platform/webrtc/bus_messages.h"
#include "platform/webrtc/engine.h"
#include "platform/webrtc/main_thread.h"

#include <gst/gst.h>

#include <algorithm>
#include <map>

namespace tvy::webrtc {

struct DeviceMonitor::Impl {
    GstDeviceProvider* provider = nullptr;
    bool started = false;
    MainThreadPoster poster;
    std::map<int, std::function<void()>> listeners;
    int nextId = 1;

    void ensureStarted()
    {
        if (started)
            return;
        started = true;
        Engine::instance().start();
        // The sound server's own provider, not a device monitor: the calls
        // capture and play through the sound server (pulsesrc, pulsesink,
        // which take its device names), and a monitor would load every
        // provider that offers audio (capture cards, ALSA, ...) and list
        // devices no call can open.
        provider = gst_device_provider_factory_get_by_name("pulsedeviceprovider");
        if (!provider)
            return;
        GstBus* bus = gst_device_provider_get_bus(provider);
        handleBusMessages(bus, &Impl::onBus, this);
        gst_object_unref(bus);
        if (!gst_device_provider_start(provider)) {
            // No sound server: empty lists, no notices.
            gst_object_unref(provider);
            provider = nullptr;
        }
    }

    static void onBus(GstMessage* msg, gpointer ud)
    {
        auto* d = static_cast<Impl*>(ud);
        switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_DEVICE_ADDED:
        case GST_MESSAGE_DEVICE_REMOVED:
        case GST_MESSAGE_DEVICE_CHANGED:
            d->poster.post([d] {
                auto snapshot = d->listeners;
                for (auto& [id, l] : snapshot)
                    if (d->listeners.count(id) && l)
                        l();
            });
            break;
        default:
            break;
        }
    }

    static std::string idOf(GstDevice* dev)
    {
        std::string id;
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(dev), "internal-name")) {
            gchar* name = nullptr;
            g_object_get(dev, "internal-name", &name, nullptr);
            if (name)
                id = name;
            g_free(name);
        }
        if (id.empty()) {
            if (GstElement* e = gst_device_create_element(dev, nullptr)) {
                if (g_object_class_find_property(G_OBJECT_GET_CLASS(e), "device")) {
                    gchar* name = nullptr;
                    g_object_get(e, "device", &name, nullptr);
                    if (name)
                        id = name;
                    g_free(name);
                }
                gst_object_unref(gst_object_ref_sink(e));
            }
        }
        return id;
    }

    std::vector<AudioEndpoint> list(bool inputs)
    {
        ensureStarted();
        std::vector<AudioEndpoint> out;
        if (!provider)
            return out;
        GList* devices = gst_device_provider_get_devices(provider);
        for (GList* l = devices; l; l = l->next) {
            auto* dev = GST_DEVICE(l->data);
            bool isInput = gst_device_has_classes(dev, "Audio/Source");
            if (isInput != inputs || !(isInput || gst_device_has_classes(dev, "Audio/Sink")))
                continue;
            AudioEndpoint e;
            e.isInput = isInput;
            gchar* name = gst_device_get_display_name(dev);
            e.label = name ? name : "";
            g_free(name);
            e.id = idOf(dev);
            if (GstStructure* props = gst_device_get_properties(dev)) {
                gboolean def = FALSE;
                if (gst_structure_get_boolean(props, "is-default", &def))
                    e.isDefault = def;
                gst_structure_free(props);
            }
            if (!e.id.empty())
                out.push_back(std::move(e));
        }
        g_list_free_full(devices, gst_object_unref);
        return out;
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
    if (d->provider) {
        gst_device_provider_stop(d->provider);
        gst_object_unref(d->provider);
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
    Engine::instance().start();
    // Opening a capture stream blocks on the sound server: off the main thread.
    Completer<bool> result;
    auto poster = std::make_shared<MainThreadPoster>();
    auto* deviceId = new std::string(std::move(id));
    detail::startOnPool([result, poster, deviceId]() mutable {
        bool ok = false;
        if (GstElement* src = gst_element_factory_make("pulsesrc", nullptr)) {
            if (!deviceId->empty())
                g_object_set(src, "device", deviceId->c_str(), nullptr);
            GstElement* pipe = gst_pipeline_new(nullptr);
            GstElement* sink = gst_element_factory_make("fakesink", nullptr);
            gst_bin_add_many(GST_BIN(pipe), src, sink, nullptr);
            gst_element_link(src, sink);
            ok = gst_element_set_state(pipe, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
            if (ok) {
                // Only a stream that reached PLAYING is open: a wait that ran out
                // (ASYNC) is no proof, and a missing source on a busy sound
                // server can take that long to fail.
                GstState state = GST_STATE_NULL;
                const GstStateChangeReturn ret = gst_element_get_state(pipe, &state, nullptr, 5 * GST_SECOND);
                ok = (ret == GST_STATE_CHANGE_SUCCESS || ret == GST_STATE_CHANGE_NO_PREROLL) &&
                     state == GST_STATE_PLAYING;
                // A live source reaches PLAYING before the sound server has
                // answered its stream; a missing source fails a moment later.
                if (ok) {
                    GstBus* bus = gst_element_get_bus(pipe);
                    if (GstMessage* error = gst_bus_timed_pop_filtered(bus, 300 * GST_MSECOND, GST_MESSAGE_ERROR)) {
                        ok = false;
                        gst_message_unref(error);
                    }
                    gst_object_unref(bus);
                }
            }
            gst_element_set_state(pipe, GST_STATE_NULL);
            gst_object_unref(pipe);
        }
        delete deviceId;
        poster->post([result, poster, ok]() mutable {
            result.complete(ok);
            poster->invalidate();
        });
    });
    co_return co_await result;
}

} // namespace tvy::webrtc
