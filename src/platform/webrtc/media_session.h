#pragma once

// The media of one call, as the SIP user agent drives it.
//
// A session owns one audio stream in both directions: captured audio, cleaned
// by echo cancellation, noise suppression and gain control as the
// configuration asks, encoded with Opus, PCMU or PCMA (whichever the
// negotiation settles on; telephone-event at 48000 or 8000 Hz beside it) and
// sent over DTLS-SRTP; received audio decoded and played. The SIP side
// exchanges complete SDP texts (no trickled candidates): an offer or answer
// is handed back once the candidates it needs are in (a host candidate and,
// with TURN servers, a relayed one), gathering finished, or the gathering
// time-out passed; in relay-only mode never without a relayed candidate.
//
// Every method is called on the main thread, and every callback below runs on
// it too, never on a media thread.

#include "platform/async/task.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvy::webrtc {

// The failure of a media operation (negotiation, statistics, devices).
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One STUN or TURN server, in the form peer-connection configurations use:
// "stun:host:port", "turn:host:port?transport=udp|tcp", "turns:host:port".
struct IceServer {
    std::string url;
    std::string username;
    std::string credential;
    bool operator==(const IceServer&) const = default;
};

enum class IceTransportPolicy { All, Relay };

// The processing of captured audio; echo cancellation works on what the
// session plays out.
struct AudioProcessing {
    bool echoCancellation = true;
    bool noiseSuppression = true;
    bool autoGainControl = true;
    bool operator==(const AudioProcessing&) const = default;
};

enum class IceConnectionState { New, Checking, Connected, Completed, Failed, Disconnected, Closed };
const char* toString(IceConnectionState s);

struct MediaSessionConfig {
    // Every TURN server is used; of the STUN servers only the first (the
    // ICE agent takes one), unless setStunServer picks another.
    std::vector<IceServer> iceServers;
    IceTransportPolicy iceTransportPolicy = IceTransportPolicy::All;
    // How long an offer or answer waits for candidates before it is handed out.
    std::chrono::milliseconds iceGatheringTimeout{1000};
    // Audio endpoints by id (see DeviceMonitor); empty: the engine's selection.
    std::string inputDeviceId;
    std::string outputDeviceId;
    // A GStreamer launch description that replaces the microphone (tests, tone
    // sources): e.g. "audiotestsrc is-live=true freq=440".
    std::string captureLaunch;
    // Received audio goes to `onPlayout` instead of a device (tests, tools).
    bool playoutToApp = false;
    // Receive only: no capture at all (a listening leg, the microphone test).
    bool receiveOnly = false;
    AudioProcessing audioProcessing;
    // Extra certificate authorities for TURN over TLS ("turns:"), beside the
    // system's (tests); "" for none.
    std::string tlsCaFile;
};

// One statistics report with the names of the W3C statistics
// ("inbound-rtp", "outbound-rtp", "remote-inbound-rtp", "media-source",
// "candidate-pair", "local-candidate", "remote-candidate", "transport").
// `values` is a JSON object keyed like the W3C dictionaries ("packetsLost",
// "roundTripTime", "audioLevel", ...).
struct StatsReport {
    std::string id;
    std::string type;
    nlohmann::json values;
};

// A DTMF digit received as an RFC 4733 telephone-event.
struct ReceivedDtmf {
    char tone = 0;            // '0'-'9', '*', '#', 'A'-'D'
    int durationMs = 0;
};

class MediaSession {
public:
    virtual ~MediaSession() = default;

    // Creates the local offer and applies it; resolves with the SDP to send.
    // Every description made keeps the session as the far side knows it: the
    // m-sections by their mids, our origin (one version up each time) and
    // the DTLS role of the running association.
    virtual Task<std::string> createOffer() = 0;
    // Applies a remote offer and creates, applies and resolves the answer.
    // An offer whose m-sections are not those agreed, or that turns the DTLS
    // roles of the running association round, fails with MediaError before
    // anything is applied.
    virtual Task<std::string> createAnswer(std::string remoteOfferSdp) = 0;
    // Applies the remote answer to the offer made last; one whose m-sections
    // are not those of the offer fails with MediaError.
    virtual Task<void> setRemoteAnswer(std::string remoteAnswerSdp) = 0;
    // The far side refused the offer made last (RFC 3264 8): the session is
    // again as last agreed, so that it can answer the far side's next offer;
    // an answer to the refused offer fails from now on. Nothing happens when
    // no offer is open. An ICE restart's offer cannot be taken back: its
    // transport has replaced the old one.
    virtual Task<void> withdrawOffer() { co_return; }

    // The STUN server of the candidates still to be gathered ("stun:host:port",
    // "" for none), in place of the configuration's first.
    virtual void setStunServer(const std::string& url) { (void)url; }

    // ICE restart: the next createOffer() brings up a new transport (new ICE
    // credentials and candidates, a new DTLS association with a certificate
    // of its own) and offers it; the call's audio, devices, mute and hold
    // carry over. A remote offer with new ICE credentials gets the same in
    // the answer. (webrtcbin 1.22 has no restart of its own ICE agent, so the
    // transport is made anew.)
    virtual void restartIce() {}
    // The codec audio is sent with ("opus", "PCMU", "PCMA"; Opus until a
    // negotiation settled one).
    virtual std::string sendCodec() const { return "opus"; }
    // Whether the send path cancels the echo of what the session plays (the
    // audio-processing options may leave it out).
    virtual bool cancelsEcho() const { return false; }

    // Hold: nothing is sent while held, and the next offer or answer (the
    // re-INVITE's) states "sendonly" ("inactive" when we only received).
    // The far side holding us ("sendonly"/"inactive" in its description)
    // stops our sending as well.
    virtual void setHold(bool held) = 0;
    virtual bool isOnHold() const = 0;
    // Whether the far side's last description holds us.
    virtual bool isRemoteHold() const = 0;

    // Microphone mute of this call: silence goes out, packets keep flowing.
    virtual void setMuted(bool muted) = 0;
    virtual bool isMuted() const = 0;

    // The enabled flag of the sent track: off sends silence. Switching it off
    // and on again restarts the capture.
    virtual void setSendTrackEnabled(bool enabled) = 0;
    virtual bool isSendTrackEnabled() const = 0;
    // The enabled flag of the received track: off plays silence.
    virtual void setReceiveTrackEnabled(bool enabled) = 0;
    virtual bool isReceiveTrackEnabled() const = 0;
    // Reopens the capture device (after a stall, or to follow a new device).
    virtual void restartCapture() = 0;
    virtual void setInputDevice(const std::string& deviceId) = 0;
    virtual void setOutputDevice(const std::string& deviceId) = 0;

    // Queues tones ("0"-"9", "*", "#", "A"-"D", "," for a 2 s pause) as RFC
    // 4733 events on the send path. False when the far side did not accept
    // telephone-event or a tone is not valid; nothing is queued then.
    virtual bool insertDtmf(const std::string& tones, std::chrono::milliseconds duration = std::chrono::milliseconds(100),
                            std::chrono::milliseconds gap = std::chrono::milliseconds(70)) = 0;
    virtual bool canInsertDtmf() const = 0;

    virtual Task<std::vector<StatsReport>> getStats() = 0;
    virtual IceConnectionState iceConnectionState() const = 0;

    // Stops the media and frees the network resources; pending operations fail.
    virtual void close() = 0;
    virtual bool isClosed() const = 0;

    // Callbacks (main thread).
    std::function<void(const ReceivedDtmf&)> onDtmf;
    std::function<void(IceConnectionState)> onIceConnectionState;
    // Remote audio started (the first decoded buffer).
    std::function<void()> onRemoteAudio;
    // The first decoded remote audio that is not silence, with the moment it
    // left the decoder (taken on the media thread; the call comes later, on
    // the main thread). Used to time call set-up.
    std::function<void(std::chrono::steady_clock::time_point)> onRemoteSound;
    // Decoded remote audio, mono 16-bit at 48 kHz, when `playoutToApp` is set.
    std::function<void(const std::vector<std::int16_t>&)> onPlayout;
    // A fatal media error (the session stays open, but media may have stopped).
    std::function<void(const std::string&)> onError;
};

} // namespace tvy::webrtc
