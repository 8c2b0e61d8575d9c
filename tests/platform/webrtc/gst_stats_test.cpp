#define GST_USE_UNSTABLE_API
#include "platform/webrtc/gst_stats.h"

#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>
#include <gtest/gtest.h>

#include <optional>

namespace wr = tvy::webrtc;

namespace {

// A get-stats answer holding one inbound stream from SSRC 7.
GstStructure* answerWithInbound(std::optional<std::int64_t> webrtcLost)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    GstStructure* in = gst_structure_new("rtp-inbound-stream-stats_7", "type", GST_TYPE_WEBRTC_STATS_TYPE,
                                         GST_WEBRTC_STATS_INBOUND_RTP, "id", G_TYPE_STRING,
                                         "rtp-inbound-stream-stats_7", "ssrc", G_TYPE_UINT, 7u, "packets-received",
                                         G_TYPE_UINT64, guint64(50), nullptr);
    if (webrtcLost)
        gst_structure_set(in, "packets-lost", G_TYPE_INT64, gint64(*webrtcLost), nullptr);
    GstStructure* all = gst_structure_new_empty("application/x-webrtc-stats");
    gst_structure_set(all, "rtp-inbound-stream-stats_7", GST_TYPE_STRUCTURE, in, nullptr);
    gst_structure_free(in);
    return all;
}

struct LossCase {
    const char* name;
    std::optional<std::int64_t> webrtcLost;     // what webrtcbin reported
    std::map<unsigned, std::uint64_t> ownCount; // our jitter buffers' counts
    std::optional<std::int64_t> expected;
};

} // namespace

TEST(GstStats, InboundPacketsLostComesFromWebrtcbinOrElseFromTheJitterBuffer)
{
    const LossCase cases[] = {
        {"webrtcbin's figure is kept", 3, {{7u, 9u}}, 3},
        {"missing: the jitter buffer's count", std::nullopt, {{7u, 4u}}, 4},
        {"missing: zero lost is still a figure", std::nullopt, {{7u, 0u}}, 0},
        {"missing: another SSRC's count is not used", std::nullopt, {{8u, 4u}}, std::nullopt},
        {"missing and no jitter buffer", std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        GstStructure* answer = answerWithInbound(c.webrtcLost);
        wr::StatsExtras extras;
        extras.jitterBufferLost = c.ownCount;
        auto reports = wr::statsFromStructure(answer, extras);
        gst_structure_free(answer);
        ASSERT_EQ(reports.size(), 2u) << c.name; // the stream and the media source
        const auto& in = reports.front();
        ASSERT_EQ(in.type, "inbound-rtp") << c.name;
        EXPECT_EQ(in.values.value("packetsReceived", 0), 50) << c.name;
        if (c.expected)
            EXPECT_EQ(in.values.value("packetsLost", std::int64_t(-1)), *c.expected) << c.name;
        else
            EXPECT_FALSE(in.values.contains("packetsLost")) << c.name << ": " << in.values.dump();
    }
}
