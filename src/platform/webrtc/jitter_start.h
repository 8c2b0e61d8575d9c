#pragma once

// Received audio that starts at its first packet.

typedef struct _GstElement GstElement;

namespace tvy::webrtc {

// Makes a jitter buffer (an rtpjitterbuffer that has not had any data yet)
// hand out the first packet of its stream as soon as it arrives, instead of
// after the next packet or its whole latency. Later packets are handled as
// before; lost and late packets still wait for the latency.
void startAtFirstPacket(GstElement* jitterBuffer);

} // namespace tvy::webrtc
