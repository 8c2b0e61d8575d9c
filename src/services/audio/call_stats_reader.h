#pragma once

// Reads one statistics poll of a call into the records of the call screen
// and the call-quality checks. Where a kind of report occurs more than once,
// the last one counts.

#include "platform/webrtc/media_session.h"
#include "services/audio/audio_stats.h"

#include <optional>
#include <string>
#include <vector>

namespace tvy {

struct CallStatsSnapshot {
    // The inbound audio with the local, outbound and remote values folded in;
    // none without an "inbound-rtp" audio report.
    std::optional<AudioStats> audio;
    // The selected candidate pair; none when there is no pair at all.
    std::optional<IcePairStats> pair;
    std::optional<std::string> pairId;
    // The TURN server of the local candidate when it is a relay.
    std::optional<std::string> relayUrl;
};

// `previousPairId` / `previousPacketsSent`: what the previous poll saw (for
// the switch and dead-socket flags); `networkSummary` is passed through.
CallStatsSnapshot readCallStats(const std::vector<webrtc::StatsReport>& reports,
                                const std::optional<std::string>& previousPairId = std::nullopt,
                                std::int64_t previousPacketsSent = 0, const std::string& networkSummary = {});

} // namespace tvy
