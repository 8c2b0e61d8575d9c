#pragma once

// The figures of a transport that webrtcbin's statistics leave out, counted
// by us: the media bytes that really left through the ICE transport (what
// the selected pair carries, from zero for each new pair) and the packets
// each receiving jitter buffer lost (webrtcbin reads a jitter buffer's loss
// count only for a sender the far side named with a=ssrc; not every peer
// does).
//
// Main thread, but for setTransportUp() and addJitterBuffer(), which
// GStreamer's threads call.

#include "platform/webrtc/gst_stats.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;
typedef struct _GstWebRTCRTPTransceiver GstWebRTCRTPTransceiver;

namespace tvy::webrtc {

struct SentMedia;

class TransportMeter {
public:
    TransportMeter();
    ~TransportMeter();
    TransportMeter(const TransportMeter&) = delete;
    TransportMeter& operator=(const TransportMeter&) = delete;

    // Whether the ICE transport is connected (on webrtcbin's thread).
    void setTransportUp(bool up) { transportUp_ = up; }
    bool transportUp() const { return transportUp_; }
    // Whether the bytes sent are counted already.
    bool counting() const { return sentCounted_ || countedPad_; }
    // Counts the media the ICE transport of `transceiver`'s sender really
    // sends, from now on.
    void count(GstWebRTCRTPTransceiver* transceiver);
    // A receiving jitter buffer of webrtcbin (on a streaming thread).
    void addJitterBuffer(unsigned ssrc, GstElement* jitterBuffer);

    // Packets lost per received SSRC, as each jitter buffer counts them.
    std::map<unsigned, std::uint64_t> jitterBufferLosses();
    // `reports` with the selected pair's bytes: the media that really left
    // since it was selected.
    std::vector<StatsReport> withPairBytes(std::vector<StatsReport> reports);

    // The transport goes: nothing more is counted on its account.
    void stop();
    // A transport made anew counts from zero (the old one's sink may still
    // count into the old counter).
    void restart();

private:
    void dropJitterBuffers();

    std::shared_ptr<SentMedia> sent_;
    std::atomic<bool> transportUp_{false};
    bool sentCounted_ = false;
    GstPad* countedPad_ = nullptr;   // only where the sends cannot be followed
    std::string pairId_;             // the selected pair seen last
    std::uint64_t pairBaseline_ = 0; // the count when it was selected

    // The receiving jitter buffers by SSRC.
    std::mutex jitterBufferLock_;
    std::map<unsigned, GstElement*> jitterBuffers_;
};

} // namespace tvy::webrtc
