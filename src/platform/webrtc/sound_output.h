#pragma once

// Sound-server sinks that can move to another output while they play.

#include <string>

typedef struct _GstElement GstElement;

namespace tvy::webrtc {

// Gives a pulsesink, before it starts, the mark by which its stream is found
// on the sound server and moved later.
void markSoundSink(GstElement* sink);

// Points a sink at another device; a stream it already plays moves there at
// once. An empty id means the server's default.
//
// A playing pulsesink is not moved through its own "device" property: set
// while the stream still connects, it returns with the sound server's shared
// lock taken (every sound of the process then stops for good); set while the
// server reports a change of the stream, it races the sink's own bookkeeping
// of the device (the stream can end up where it was, or the name be read
// after it is freed). The stream is moved by the sound server itself
// instead, as any mixer application moves it, and the sink follows.
void moveSinkToDevice(GstElement* sink, const std::string& device);

} // namespace tvy::webrtc
