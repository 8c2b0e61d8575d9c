#pragma once

// Where the call-quality monitor reads a call's statistics: the media session
// of the call (through its SIP session), or scripted reports in tests.

#include "platform/async/task.h"
#include "platform/webrtc/media_session.h"

#include <memory>
#include <optional>
#include <vector>

namespace tvy {

namespace sip {
class Session;
}

class CallStatsSource {
public:
    virtual ~CallStatsSource() = default;
    // One statistics read; fails when the media is gone.
    virtual Task<std::vector<webrtc::StatsReport>> getStats() = 0;
    // None when the media is gone.
    virtual std::optional<webrtc::IceConnectionState> iceConnectionState() const = 0;
};

// Reads `session`; `owner` (optional) is kept alive as long as the source.
std::unique_ptr<CallStatsSource> mediaSessionStatsSource(webrtc::MediaSession& session,
                                                         std::shared_ptr<void> owner = {});

// Reads the media session of a SIP call; none when the call has no WebRTC
// media. The SIP session is not kept alive by the source: once it is gone,
// reads fail.
std::unique_ptr<CallStatsSource> sipSessionStatsSource(const std::shared_ptr<sip::Session>& session);

} // namespace tvy
