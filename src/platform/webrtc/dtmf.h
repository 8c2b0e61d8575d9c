#pragma once

// RFC 4733 telephone-events without a dedicated element: the sender swaps
// outgoing audio packets for event packets while a tone plays (keeping their
// sequence numbers, so the stream stays gap-free), and the receiver turns
// event packets back into digits.

#include "platform/webrtc/media_session.h"

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace tvy::webrtc {

// The event code of a tone, or -1.
int dtmfEventCode(char tone);
char dtmfTone(int eventCode);

class DtmfSender {
public:
    // `streamClockRate`: the RTP clock of the audio packets that carry the
    // events' timestamps; `eventClockRate`: the negotiated telephone-event rate.
    void configure(int payloadType, int eventClockRate, int streamClockRate = 48000);
    bool isConfigured() const;

    // Validates and queues; false (nothing queued) on an unknown tone.
    bool enqueue(const std::string& tones, int durationMs, int gapMs);
    bool isIdle() const;
    void clear();

    struct EventPacket {
        int payloadType = 0;
        bool marker = false;
        std::uint32_t timestamp = 0;
        std::array<std::uint8_t, 4> payload{};
    };
    // Called for each outgoing audio packet in order (any thread); gives the
    // event packet that replaces it, or nothing to let the audio through.
    std::optional<EventPacket> onAudioPacket(std::uint32_t timestamp);

private:
    struct Tone {
        char tone;
        int durationMs;
        int gapMs;
    };
    enum class Phase { Idle, Event, Ending, Gap };

    mutable std::mutex mutex_;
    std::deque<Tone> queue_;
    int pt_ = -1;
    int eventRate_ = 48000;
    int streamRate_ = 48000;
    Phase phase_ = Phase::Idle;
    Tone current_{};
    std::uint32_t startTs_ = 0;
    std::uint32_t lastTs_ = 0;
    bool haveLast_ = false;
    std::uint32_t step_ = 960;
    std::uint32_t gapEndOffset_ = 0; // stream-clock offset from startTs_
    std::uint16_t endDuration_ = 0;
    int endRepeats_ = 0;
};

class DtmfReceiver {
public:
    // One RTP telephone-event payload; gives a digit once per event, when its
    // end is seen (or when a new event starts before the old one ended).
    std::optional<ReceivedDtmf> onPacket(std::uint32_t timestamp, const std::uint8_t* payload, std::size_t size,
                                         int clockRate);

private:
    bool active_ = false;
    bool reported_ = false;
    std::uint32_t ts_ = 0;
    int event_ = -1;
    int duration_ = 0;
};

} // namespace tvy::webrtc
