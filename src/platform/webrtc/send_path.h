#pragma once

// The send path of a media session: capture (or a launch description, or
// silence), audio processing, the call's and the track's volume, the level,
// the hold valve and the encoder of the negotiated format, whose RTP goes to
// the transport's pad. RFC 4733 events replace audio packets right after the
// encoder.
//
// Nothing here waits for a streaming thread. Packets reach the transport
// only once the transport's DTLS is connected (webrtcbin holds each packet
// that comes earlier, and with it the capture's thread, for as long as the
// handshake takes: for ever when ICE never connects), and a capture that is
// replaced is cut off and stopped by GStreamer's own worker, so whatever
// holds its thread never holds the caller.
//
// Main thread only, but for the packet probe (its DTMF sender is
// thread-safe). Built into the session's pipeline; the pipeline owns its
// elements.

#include "platform/async/task.h"
#include "platform/webrtc/dtmf.h"
#include "platform/webrtc/gst_element.h"
#include "platform/webrtc/media_session.h"
#include "platform/webrtc/sdp_text.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

typedef struct _GstElement GstElement;
typedef struct _GstObject GstObject;
typedef struct _GstPad GstPad;

namespace tvy::webrtc {

class MainThreadPoster;
class OpenWaits;

class SendPath {
public:
    struct Options {
        // Replaces the microphone when set (see MediaSessionConfig).
        std::string captureLaunch;
        std::string inputDevice; // "" for the sound server's default
        AudioProcessing processing;
        // The receive path's echo probe the canceller reads; "" for none.
        std::string echoProbeName;
    };

    SendPath(GstElement* pipeline, const MainThreadPoster& poster, OpenWaits& waits);

    // Adds and links the elements (throws MediaError). Before it the path
    // sends nothing and every setter only records its state.
    void build(Options options);
    bool isBuilt() const { return encoder_ != nullptr; }

    // The negotiation settled the format we send: the matching encoder goes
    // in (the old one out, while nothing flows through it) and reaches
    // `transportPad`. A pad of webrtcbin takes audio once its DTLS transport
    // is connected; another pad at once.
    Task<void> useFormat(sdp::AudioFormat format, GstPad* transportPad);
    // Takes the encoder off `transportPad` once nothing flows into it (the
    // transport is being replaced); resume() opens the valve again.
    Task<void> detach(GstPad* transportPad);
    void resume();
    sdp::AudioFormat format() const { return format_; }
    // The sender's SSRC, chosen before any packet went out.
    unsigned ssrc() const { return ssrc_; }

    void setHeld(bool held);
    bool isHeld() const { return held_; }
    void setRemoteHeld(bool held);
    bool isRemoteHeld() const { return remoteHeld_; }
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }
    // Whether the transport the encoder reaches takes packets now (its DTLS
    // is connected); followed by itself for a pad of webrtcbin. Packets made
    // meanwhile are dropped after the encoder.
    void setTransportConnected(bool connected);
    bool isTransportConnected() const { return transportConnected_; }
    // Follows the microphone mute of the whole program.
    void applyMute();
    // The track's enabled flag; switched on again, the capture restarts.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void restartCapture();
    // A device chosen for this call (a launch description no longer applies).
    void chooseInputDevice(const std::string& device);
    // The default device changed under a call that follows it.
    void followInputDevice(const std::string& device);
    // A failed capture gives way to silence; the call goes on.
    void replaceFailedSource();
    bool isFromSource(GstObject* object) const;

    bool isLevel(GstObject* object) const;
    void setLevel(double level) { level_ = level; }
    double level() const { return level_; }
    bool cancelsEcho() const;

    void configureDtmf(int payloadType, int eventClockRate, int streamClockRate);
    bool insertDtmf(const std::string& tones, int durationMs, int gapMs);

    // Nothing is sent any more.
    void close();

    // A capture device that could not be opened again (silence goes out).
    std::function<void(const std::string&)> onError;

private:
    GstElement* makeSource();
    GstElement* makeEncoder(sdp::AudioFormat format);
    void removeSource();
    void addSource(GstElement* fresh);
    void watchTransport(GstPad* transportPad);
    void stopWatchingTransport();
    void applyValve();
    void closeValve(bool closed);
    Task<void> valveIdle();

    GstElement* pipeline_;
    const MainThreadPoster& poster_;
    OpenWaits& waits_;
    Options options_;

    GstElement* source_ = nullptr;
    GstElement* sourceConvert_ = nullptr;
    GstElement* dsp_ = nullptr;
    GstElement* trackVolume_ = nullptr;
    GstElement* muteVolume_ = nullptr;
    GstElement* levelMeter_ = nullptr;
    GstElement* valve_ = nullptr;
    // Encoder and payloader of the negotiated codec (a bin); it reaches
    // webrtcbin only once a negotiation settled the codec, so that webrtcbin
    // offers and answers from the codec preferences, not from what flows.
    GstElement* encoder_ = nullptr;
    sdp::AudioFormat format_{sdp::Codec::Opus, kOpusPt};
    bool encoderLinked_ = false;
    unsigned ssrc_ = 0;
    // The DTLS transport behind the encoder's pad, while one is followed.
    struct TransportWatch;
    std::shared_ptr<TransportWatch> transportWatch_;
    DtmfSender dtmf_;

    bool closed_ = false;
    bool held_ = false;
    bool remoteHeld_ = false;
    bool valveClosed_ = false; // while the encoder or the transport is replaced
    bool muted_ = false;
    // Read by the encoder's packet probe (a streaming thread).
    std::atomic<bool> transportConnected_{true};
    bool enabled_ = true;
    double level_ = 0.0;
};

} // namespace tvy::webrtc
