#pragma once

// Messages of a pipeline, handled on the thread that posts them.
//
// A bus sync handler that answers "drop" owns the message and must release
// it. One that forgets keeps every message it saw, and with each a reference
// to the element that sent it: a call's level reports alone then pile up by
// megabytes a minute, and no element of the call's pipeline is ever freed.
// Every bus of the media stack goes through here so that rule lives in one
// place.

#include <gst/gst.h>

namespace tvy::webrtc {

// `handle` sees each message posted on `bus` (it must not keep it without a
// reference of its own); the message is released afterwards and never
// queued. Replaces nothing: the bus must have no sync handler yet.
using BusMessageHandler = void (*)(GstMessage* message, gpointer data);
void handleBusMessages(GstBus* bus, BusMessageHandler handle, gpointer data);

// Stops the handling; messages posted after this wait on the bus (and go
// with it) until a new handler is set.
void stopHandlingBusMessages(GstBus* bus);

} // namespace tvy::webrtc
