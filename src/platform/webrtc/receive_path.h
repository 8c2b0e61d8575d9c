#pragma once

// The receive path of a media session: for each stream the transport
// exposes, a head (depayloader and decoder of its codec) and a tail
// (conversion, level, echo probe, volume, sink); telephone-event streams go
// to their own sink, where their packets turn into digits, never to a
// decoder.
//
// The first chain is made before the call starts, so the first packet out
// of the jitter buffer only needs a pad link, not the creation of a dozen
// elements on the streaming thread. routePad() runs on the streaming thread
// that exposes the pad; everything else, and every callback, on the main
// thread.

#include "platform/webrtc/dtmf.h"
#include "platform/webrtc/media_session.h"
#include "platform/webrtc/sdp_text.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;

namespace tvy::webrtc {

class MainThreadPoster;

class ReceivePath {
public:
    // `playoutToApp`: decoded audio goes to onPlayout instead of a device.
    ReceivePath(GstElement* pipeline, const MainThreadPoster& poster, bool playoutToApp);

    // Makes the first chain, for Opus, waiting for its stream (throws
    // MediaError). `echoProbeName`: the probe the send path's canceller
    // reads, "" for none.
    void build(const std::string& outputDevice, const std::string& echoProbeName);

    // A stream pad of the transport, on the thread that exposes it: linking
    // must happen right here (an unlinked pad would stop the stream); only
    // the news goes to the main thread.
    void routePad(GstPad* pad);
    // The negotiation settled the codec we receive: the waiting head is
    // replaced by that codec's when it differs (before any packet came).
    void useCodec(sdp::Codec codec);
    // The transport was made anew: the head waits for its stream.
    void rearm();

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Plays on `device` from now on (a new sink when the old one was made for
    // another output).
    void switchOutput(const std::string& device);

    void setLevel(double level);
    // The level of the received audio, once there was some.
    std::optional<double> level() const;

    std::function<void()> onRemoteAudio;
    std::function<void(std::chrono::steady_clock::time_point)> onRemoteSound;
    std::function<void(const ReceivedDtmf&)> onDtmf;
    std::function<void(const std::vector<std::int16_t>&)> onPlayout;

private:
    struct Chain {
        GstElement* head = nullptr;
        GstElement* volume = nullptr;
        GstElement* sink = nullptr;
        std::vector<GstElement*> elements; // in stream order
    };
    Chain makeChain(sdp::Codec codec, bool withEchoProbe);
    GstElement* makeHead(sdp::Codec codec);
    GstElement* makeSink();
    void linkTelephoneEvents(GstPad* pad, int clockRate);
    void linkAudio(GstPad* pad, const std::string& encoding);
    void replaceSink();

    // GStreamer's callbacks (streaming threads).
    friend struct ReceivePathProbes;

    GstElement* pipeline_;
    const MainThreadPoster& poster_;
    const bool playoutToApp_;
    std::string echoProbeName_;

    GstElement* headBin_ = nullptr; // the head made ready, on the main thread's books
    sdp::Codec headCodec_ = sdp::Codec::Opus;
    GstElement* tail_ = nullptr;
    GstElement* volume_ = nullptr;
    GstElement* sink_ = nullptr;
    // The made-ready head, until a pad takes it.
    std::atomic<GstElement*> waitingHead_{nullptr};
    std::atomic<int> waitingCodec_{int(sdp::Codec::Opus)};

    // The output the next sound-server sink is made for: written on the event
    // loop, read wherever a sink is made (the streaming thread included).
    std::mutex playoutMutex_;
    std::string playoutDevice_;
    std::string outputDevice_;
    // A sink being replaced: the replacement takes the latest device.
    std::atomic<bool> sinkSwapPending_{false};

    DtmfReceiver dtmf_; // streaming thread only
    std::atomic<int> eventRate_{48000};
    std::atomic<bool> firstAudio_{false};
    std::atomic<bool> firstSound_{false};
    bool enabled_ = true;
    double level_ = 0.0;
    bool levelSeen_ = false;
};

} // namespace tvy::webrtc
