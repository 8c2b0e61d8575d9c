#include "platform/webrtc/dtmf.h"

#include <gtest/gtest.h>

using namespace tvy::webrtc;

namespace {
// Drives a sender with 20 ms packets at 48 kHz and feeds what it emits to a
// receiver, as the far side would see it.
struct Line {
    DtmfSender tx;
    DtmfReceiver rx;
    std::string heard;
    std::vector<int> durations;
    int eventPackets = 0, markers = 0, audioPackets = 0;
    std::uint32_t ts = 123456;

    void run(int packets, int rate = 48000)
    {
        for (int i = 0; i < packets; ++i, ts += 960) {
            auto ev = tx.onAudioPacket(ts);
            if (!ev) {
                ++audioPackets;
                continue;
            }
            ++eventPackets;
            markers += ev->marker;
            if (auto d = rx.onPacket(ev->timestamp, ev->payload.data(), 4, rate)) {
                heard += d->tone;
                durations.push_back(d->durationMs);
            }
        }
    }
};
} // namespace

TEST(Dtmf, EventCodesFollowRfc4733)
{
    EXPECT_EQ(dtmfEventCode('0'), 0);
    EXPECT_EQ(dtmfEventCode('9'), 9);
    EXPECT_EQ(dtmfEventCode('*'), 10);
    EXPECT_EQ(dtmfEventCode('#'), 11);
    EXPECT_EQ(dtmfEventCode('d'), 15);
    EXPECT_EQ(dtmfEventCode('x'), -1);
    EXPECT_EQ(dtmfTone(11), '#');
    EXPECT_EQ(dtmfTone(16), '\0');
}

TEST(Dtmf, TonesBecomeEventsWithDurationGapAndThreeEndPackets)
{
    Line line;
    line.tx.configure(101, 48000);
    ASSERT_TRUE(line.tx.enqueue("1#", 100, 70));
    line.run(40);
    EXPECT_EQ(line.heard, "1#");
    EXPECT_EQ(line.markers, 2); // one marker per event
    ASSERT_EQ(line.durations.size(), 2u);
    EXPECT_EQ(line.durations[0], 100);
    // 5 packets of 20 ms (the last one closing the event) + 2 repeated ends, per tone.
    EXPECT_EQ(line.eventPackets, 14);
    EXPECT_TRUE(line.tx.isIdle());
}

TEST(Dtmf, InvalidTonesQueueNothingAndUnconfiguredSenderPassesAudio)
{
    Line line;
    EXPECT_FALSE(line.tx.enqueue("12x", 100, 70));
    EXPECT_FALSE(line.tx.enqueue("", 100, 70));
    ASSERT_TRUE(line.tx.enqueue("5", 100, 70));
    line.run(10); // no payload type negotiated: audio goes through untouched
    EXPECT_EQ(line.eventPackets, 0);
    line.tx.configure(101, 8000);
    line.run(20, 8000);
    EXPECT_EQ(line.heard, "5");
    EXPECT_EQ(line.durations.at(0), 100); // durations count in the event clock
}

TEST(Dtmf, ReceiverReportsAnEventWhoseEndWasLostWhenTheNextBegins)
{
    DtmfReceiver rx;
    std::uint8_t start7[4] = {7, 10, 0x03, 0xc0};  // 960 ticks
    std::uint8_t start8[4] = {8, 10, 0x03, 0xc0};
    std::uint8_t end8[4] = {8, 0x80 | 10, 0x12, 0xc0};
    EXPECT_FALSE(rx.onPacket(1000, start7, 4, 48000));
    auto lost = rx.onPacket(9000, start8, 4, 48000);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->tone, '7');
    auto eight = rx.onPacket(9000, end8, 4, 48000);
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->tone, '8');
    EXPECT_EQ(eight->durationMs, 100);
    EXPECT_FALSE(rx.onPacket(9000, end8, 4, 48000)); // repeated end packets report nothing
}
