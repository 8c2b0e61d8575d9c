#pragma once

// webrtcbin's "get-stats" answer in the names of the W3C statistics, so the
// call-quality code reads the same keys any WebRTC stack would give it.

#include "platform/webrtc/media_session.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

typedef struct _GstStructure GstStructure;

namespace tvy::webrtc {

struct StatsExtras {
    bool sending = true;
    double localAudioLevel = 0.0;                 // of the sent audio, 0..1
    std::optional<double> remoteAudioLevel;       // of the received audio, once there is some
    bool iceConnected = false;
    // Packets lost per received SSRC as its jitter buffer counts them; fills
    // in "packetsLost" where webrtcbin could not tie the stream to its buffer.
    std::map<unsigned, std::uint64_t> jitterBufferLost;
};

// "packets-received" -> "packetsReceived".
std::string camelCase(const char* gstName);

std::vector<StatsReport> statsFromStructure(const GstStructure* stats, const StatsExtras& extras);

// Sets the selected candidate pair's "bytesSent" (the pair the transport
// report names) to the media that really left over it.
std::vector<StatsReport> withPairBytesSent(std::vector<StatsReport> reports, std::uint64_t bytesSent);

} // namespace tvy::webrtc
