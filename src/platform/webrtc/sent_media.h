#pragma once

// The media bytes that really left an ICE transport's socket. The ICE sink
// hands each packet to the agent and drops the answer, so a packet the
// socket refused (no route, a firewall, an address that went away) looks
// sent to anything counting what enters the sink. Counting here happens
// after the agent said the packet went out.

#include <atomic>
#include <cstdint>
#include <memory>

typedef struct _GstElement GstElement;

namespace tvy::webrtc {

struct SentMedia {
    // SRTP and SRTCP bytes the socket took; the DTLS handshake and the ICE
    // checks are left out, so a path that lets those through but refuses
    // media still counts nothing.
    std::atomic<std::uint64_t> bytes{0};
};

// Makes `iceSink` (the ICE transport's sink) add what its socket really
// sends to `counter` from now on. False when the sink is not one whose
// sends can be followed (the caller then has no true count).
bool countSentMedia(GstElement* iceSink, std::shared_ptr<SentMedia> counter);

// Whether a packet's first byte makes it RTP or RTCP (RFC 7983 demux).
constexpr bool isRtpOrRtcp(unsigned char firstByte) { return firstByte >= 128 && firstByte <= 191; }

} // namespace tvy::webrtc
