#include "platform/webrtc/bus_messages.h"

namespace tvy::webrtc {

namespace {

struct Handling {
    BusMessageHandler handle;
    gpointer data;
};

GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer ud)
{
    auto* h = static_cast<Handling*>(ud);
    h->handle(message, h->data);
    gst_message_unref(message);
    return GST_BUS_DROP;
}

} // namespace

void handleBusMessages(GstBus* bus, BusMessageHandler handle, gpointer data)
{
    gst_bus_set_sync_handler(bus, &onMessage, new Handling{handle, data},
                             [](gpointer ud) { delete static_cast<Handling*>(ud); });
}

void stopHandlingBusMessages(GstBus* bus) { gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr); }

} // namespace tvy::webrtc
