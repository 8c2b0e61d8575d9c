#pragma once

// The ICE servers of a media session as webrtcbin takes them: the STUN
// server (which the session may change between transports), the TURN
// servers, those over TLS each through a loopback bridge kept across
// transports, and the tuning of webrtcbin's ICE agent.
//
// Main thread only.

#include "platform/webrtc/media_session.h"

#include <map>
#include <memory>
#include <string>

typedef struct _GstElement GstElement;

namespace tvy::webrtc {

class TurnTlsBridge;

class IceServers {
public:
    explicit IceServers(const MediaSessionConfig& config);
    ~IceServers();
    IceServers(const IceServers&) = delete;
    IceServers& operator=(const IceServers&) = delete;

    // Gives a new webrtcbin the transport policy and the servers.
    void configure(GstElement* webrtc);
    // Tunes the ICE agent of a webrtcbin in its pipeline.
    void tuneAgent(GstElement* webrtc) const;
    // A new STUN server ("" for none), for `webrtc` (may be null) and the
    // transports made after it.
    void setStunServer(GstElement* webrtc, const std::string& url);
    bool hasTurnServers() const;

private:
    const MediaSessionConfig& config_;
    std::string stunServer_; // "stun://host:port" or ""
    // One loopback bridge per TURN server over TLS (see TurnTlsBridge).
    std::map<std::string, std::unique_ptr<TurnTlsBridge>> tlsBridges_;
};

} // namespace tvy::webrtc
