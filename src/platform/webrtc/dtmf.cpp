/*
 * Turns queued digits into telephone-event payloads, and such payloads back into digits. The
 * sender has no timer: onAudioPacket() moves it through Idle, Event, Ending and Gap with the RTP
 * timestamps of the outgoing audio as its clock, so a tone stands still while no audio packets
 * come. The sender's other methods touch just the settings and the queue, under the same mutex.
 * The receiver tracks one event at a time and takes no lock, so calls to it must not overlap.
 */
#include "platform/webrtc/dtmf.h"

#include <algorithm>

namespace tvy::webrtc {

int dtmfEventCode(char tone)
{
    if (tone >= '0' && tone <= '9')
        return tone - '0';
    switch (tone) {
    case '*': return 10;
    case '#': return 11;
    case 'A': case 'a': return 12;
    case 'B': case 'b': return 13;
    case 'C': case 'c': return 14;
    case 'D': case 'd': return 15;
    default: return -1;
    }
}

// Gives '\0' for a code outside 0..15, which the receiver tests to drop events that are no digits.
// A tone sent as 'a' reads back as 'A'.
char dtmfTone(int code)
{
    static constexpr char tones[] = "0123456789*#ABCD";
    return code >= 0 && code < 16 ? tones[code] : '\0';
}

void DtmfSender::configure(int payloadType, int eventClockRate, int streamClockRate)
{
    std::lock_guard lock(mutex_);
    pt_ = payloadType;
    eventRate_ = eventClockRate > 0 ? eventClockRate : 8000;
    streamRate_ = streamClockRate > 0 ? streamClockRate : 48000;
}

bool DtmfSender::isConfigured() const
{
    std::lock_guard lock(mutex_);
    return pt_ >= 0;
}

bool DtmfSender::enqueue(const std::string& tones, int durationMs, int gapMs)
{
    if (tones.empty())
        return false;
    // The whole string is checked before the first push, so a bad character leaves the queue
    // untouched. A ',' has no event code and is let through as a pause.
    for (char c : tones)
        if (c != ',' && dtmfEventCode(c) < 0)
            return false;
    // The usual bounds of a DTMF sender: 40..6000 ms tones, gaps of 30 ms or more.
    durationMs = std::clamp(durationMs, 40, 6000);
    gapMs = std::max(gapMs, 30);
    std::lock_guard lock(mutex_);
    for (char c : tones)
        queue_.push_back({c, durationMs, gapMs});
    return true;
}

bool DtmfSender::isIdle() const
{
    std::lock_guard lock(mutex_);
    return phase_ == Phase::Idle && queue_.empty();
}

// Drops just the tones still waiting: the current one plays out with its end packets and gap, and
// isIdle() stays false until a later audio packet has ended that gap.
void DtmfSender::clear()
{
    std::lock_guard lock(mutex_);
    queue_.clear();
}

std::optional<DtmfSender::EventPacket> DtmfSender::onAudioPacket(std::uint32_t ts)
{
    std::lock_guard lock(mutex_);
    if (haveLast_) {
        // The unsigned difference stays right when the timestamp wraps round. A step backwards
        // gives a huge value and, like a jump of more than 200 ms, leaves the last good step_ in
        // place.
        std::uint32_t d = ts - lastTs_;
        if (d > 0 && d <= static_cast<std::uint32_t>(streamRate_ / 5)) // at most 200 ms per packet
            step_ = d;
    }
    lastTs_ = ts;
    haveLast_ = true;
    if (pt_ < 0)
        return std::nullopt;

    // Multiplies in 64 bits before dividing, so nothing is lost or overflows: 960 ticks at 48000
    // Hz become 160 at 8000 Hz.
    auto toEventClock = [&](std::uint64_t streamTicks) {
        return static_cast<std::uint32_t>(streamTicks * static_cast<std::uint64_t>(eventRate_) / streamRate_);
    };
    auto packet = [&](bool marker, bool end, std::uint16_t duration) {
        EventPacket p;
        p.payloadType = pt_;
        p.marker = marker;
        p.timestamp = startTs_;
        p.payload[0] = static_cast<std::uint8_t>(dtmfEventCode(current_.tone));
        p.payload[1] = static_cast<std::uint8_t>((end ? 0x80 : 0x00) | 10); // volume: -10 dBm0
        p.payload[2] = static_cast<std::uint8_t>(duration >> 8);
        p.payload[3] = static_cast<std::uint8_t>(duration & 0xff);
        return p;
    };

    for (;;) {
        switch (phase_) {
        case Phase::Idle: {
            if (queue_.empty())
                return std::nullopt;
            current_ = queue_.front();
            queue_.pop_front();
            startTs_ = ts;
            if (current_.tone == ',') {
                // A pause: audio goes on for two seconds.
                gapEndOffset_ = static_cast<std::uint32_t>(2ull * streamRate_);
                phase_ = Phase::Gap;
                continue;
            }
            phase_ = Phase::Event;
            std::uint32_t target = toEventClock(static_cast<std::uint64_t>(current_.durationMs) * streamRate_ / 1000);
            std::uint32_t dur = toEventClock(step_);
            // One packet can cover the whole tone: 40 ms is 1920 ticks at 48000 Hz, a 60 ms packet
            // 2880. The first packet then carries both the marker and the end bit.
            if (dur >= target) {
                endDuration_ = static_cast<std::uint16_t>(std::min<std::uint32_t>(dur, 0xffff));
                endRepeats_ = 2;
                phase_ = Phase::Ending;
                return packet(true, true, endDuration_);
            }
            return packet(true, false, static_cast<std::uint16_t>(dur));
        }
        case Phase::Event: {
            std::uint32_t target = toEventClock(static_cast<std::uint64_t>(current_.durationMs) * streamRate_ / 1000);
            // Adding step_ counts up to the end of this packet. A 100 ms tone at 8000 Hz in 20 ms
            // packets states 160, 320, 480, 640 and, as its end, 800. The duration field has 16
            // bits, so a full field ends the event too, at 48000 Hz after about 1.37 s.
            std::uint32_t dur = toEventClock(static_cast<std::uint64_t>(ts - startTs_) + step_);
            if (dur >= target || dur >= 0xffff) {
                endDuration_ = static_cast<std::uint16_t>(std::min<std::uint32_t>(dur, 0xffff));
                endRepeats_ = 2; // the end packet goes out three times
                phase_ = Phase::Ending;
                return packet(false, true, endDuration_);
            }
            return packet(false, false, static_cast<std::uint16_t>(dur));
        }
        case Phase::Ending:
            if (endRepeats_ > 0) {
                --endRepeats_;
                return packet(false, true, endDuration_);
            }
            // The gap counts from the end of the tone.
            startTs_ = ts;
            // With a 70 ms gap (3360 ticks at 48000 Hz) and 20 ms packets, the packets at offsets
            // 0, 960, 1920 and 2880 stay audio; the one at 3840 can already start the next tone.
            gapEndOffset_ = static_cast<std::uint32_t>(static_cast<std::uint64_t>(current_.gapMs) * streamRate_ / 1000);
            phase_ = Phase::Gap;
            continue;
        case Phase::Gap:
            if (ts - startTs_ < gapEndOffset_)
                return std::nullopt;
            phase_ = Phase::Idle;
            continue;
        }
    }
}

std::optional<ReceivedDtmf> DtmfReceiver::onPacket(std::uint32_t ts, const std::uint8_t* p, std::size_t size,
                                                   int clockRate)
{
    if (size < 4 || clockRate <= 0)
        return std::nullopt;
    int event = p[0];
    bool end = (p[1] & 0x80) != 0;
    int duration = (p[2] << 8) | p[3];
    std::optional<ReceivedDtmf> out;
    auto make = [&](int ev, int dur) {
        ReceivedDtmf d;
        d.tone = dtmfTone(ev);
        d.durationMs = static_cast<int>(static_cast<long long>(dur) * 1000 / clockRate);
        return d;
    };
    // Packets of one event share its timestamp, so a new timestamp means a new event, and repeated
    // end packets find reported_ set and give nothing more.
    if (!active_ || ts != ts_) {
        // A new event; one that never showed its end is reported now.
        if (active_ && !reported_ && dtmfTone(event_))
            out = make(event_, duration_);
        active_ = true;
        reported_ = false;
        ts_ = ts;
        event_ = event;
        duration_ = 0;
    }
    // The longest duration seen counts, so a late packet with a smaller one cannot shorten the
    // tone. 800 ticks at 8000 Hz are reported as 100 ms.
    duration_ = std::max(duration_, duration);
    if (end && !reported_) {
        reported_ = true;
        if (dtmfTone(event_))
            out = make(event_, duration_);
    }
    return out;
}

} // namespace tvy::webrtc
