/*
 * Builds by hand the nested structures that webrtcbin gives as its statistics, runs them through
 * statsFromStructure and checks the JSON values of the reports. The tests cover where the
 * lost-packet count comes from, which RTP streams are kept, and which candidate pair gets a byte
 * count from withPairBytesSent. Each test makes sure GStreamer is initialised before it builds a
 * structure, so each can run alone. The macro must come before the GStreamer WebRTC headers, which
 * otherwise warn that their interface is unstable.
 */
#define GST_USE_UNSTABLE_API
#include "platform/webrtc/gst_stats.h"

#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wr = tvy::webrtc;

namespace {

// A get-stats answer holding one inbound stream from SSRC 7.
GstStructure* answerWithInbound(std::optional<std::int64_t> webrtcLost)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    // The arguments are variadic, so each value must have exactly the width its type tag names: 7u
    // for G_TYPE_UINT, guint64 for G_TYPE_UINT64. A plain int in place of the latter could be
    // misread. The nullptr ends the list.
    GstStructure* in = gst_structure_new("rtp-inbound-stream-stats_7", "type", GST_TYPE_WEBRTC_STATS_TYPE,
                                         GST_WEBRTC_STATS_INBOUND_RTP, "id", G_TYPE_STRING,
                                         "rtp-inbound-stream-stats_7", "ssrc", G_TYPE_UINT, 7u, "packets-received",
                                         G_TYPE_UINT64, guint64(50), nullptr);
    // With no value the field is left out altogether, which is not the same as reporting 0.
    if (webrtcLost)
        gst_structure_set(in, "packets-lost", G_TYPE_INT64, gint64(*webrtcLost), nullptr);
    GstStructure* all = gst_structure_new_empty("application/x-webrtc-stats");
    // Setting a nested structure stores a copy, so the inner one is still ours to free. The caller
    // owns the outer one.
    gst_structure_set(all, "rtp-inbound-stream-stats_7", GST_TYPE_STRUCTURE, in, nullptr);
    gst_structure_free(in);
    return all;
}

// An empty expected means the report must not contain the key at all.
struct LossCase {
    const char* name;
    std::optional<std::int64_t> webrtcLost;     // what webrtcbin reported
    std::map<unsigned, std::uint64_t> ownCount; // our jitter buffers' counts
    std::optional<std::int64_t> expected;
};

} // namespace

TEST(GstStats, InboundPacketsLostComesFromWebrtcbinOrElseFromTheJitterBuffer)
{
    // The stream's SSRC is always 7. In the first case 3 beats our own 9; in the fourth the only
    // count belongs to SSRC 8, so no figure may appear.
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
        // Freed before the assertions, so that a failing one cannot leak it by leaving the test.
        gst_structure_free(answer);
        ASSERT_EQ(reports.size(), 2u) << c.name; // the stream and the media source
        const auto& in = reports.front();
        ASSERT_EQ(in.type, "inbound-rtp") << c.name;
        EXPECT_EQ(in.values.value("packetsReceived", 0), 50) << c.name;
        // The fallback of -1 matters for the case that expects 0: with 0 as the fallback, a
        // missing key would pass.
        if (c.expected)
            EXPECT_EQ(in.values.value("packetsLost", std::int64_t(-1)), *c.expected) << c.name;
        else
            EXPECT_FALSE(in.values.contains("packetsLost")) << c.name << ": " << in.values.dump();
    }
}

// A stream the far side's RTCP named but no packet came on is not the one
// received, and a source our RTP session made up before our first packet
// reached it is not the one sent, once another carries packets: every
// reader takes the stream that does, whatever the order webrtcbin lists
// them in.
TEST(GstStats, AnInboundStreamWithoutPacketsGivesWayToTheOneThatCarriesThem)
{
    struct Case {
        const char* name;
        std::vector<std::pair<unsigned, std::uint64_t>> streams; // SSRC, packets received or sent
        std::vector<unsigned> kept;
    };
    // With packets {5: 0, 7: 50} only 7 is kept, in either order; with {5: 0, 7: 0} nothing is
    // better than the rest, so both stay. The kept lists are written in ascending order to match
    // the sorted result.
    const Case cases[] = {
        {"a silent stream listed first", {{5u, 0u}, {7u, 50u}}, {7u}},
        {"a silent stream listed last", {{7u, 50u}, {5u, 0u}}, {7u}},
        {"none carries packets yet: all stay", {{5u, 0u}, {7u, 0u}}, {5u, 7u}},
        {"two carry packets: both stay", {{5u, 3u}, {7u, 50u}}, {5u, 7u}},
    };
    // The same cases run for both directions; only the type, the name prefix and the packet
    // counter differ.
    const struct {
        const char* type;
        GstWebRTCStatsType gstType;
        const char* prefix;
        const char* counter;
    } directions[] = {
        {"inbound-rtp", GST_WEBRTC_STATS_INBOUND_RTP, "rtp-inbound-stream-stats_", "packets-received"},
        {"outbound-rtp", GST_WEBRTC_STATS_OUTBOUND_RTP, "rtp-outbound-stream-stats_", "packets-sent"},
    };
    for (const auto& d : directions)
        for (const auto& c : cases) {
            if (!gst_is_initialized())
                gst_init(nullptr, nullptr);
            GstStructure* all = gst_structure_new_empty("application/x-webrtc-stats");
            for (const auto& [ssrc, packets] : c.streams) {
                // The SSRC makes each name unique; a repeated field name would overwrite the
                // stream set before it.
                const std::string id = d.prefix + std::to_string(ssrc);
                GstStructure* s = gst_structure_new(id.c_str(), "type", GST_TYPE_WEBRTC_STATS_TYPE, d.gstType, "id",
                                                    G_TYPE_STRING, id.c_str(), "ssrc", G_TYPE_UINT, ssrc, d.counter,
                                                    G_TYPE_UINT64, packets, nullptr);
                gst_structure_set(all, id.c_str(), GST_TYPE_STRUCTURE, s, nullptr);
                gst_structure_free(s);
            }
            auto reports = wr::statsFromStructure(all, wr::StatsExtras{});
            gst_structure_free(all);
            std::vector<unsigned> kept;
            // The result may hold reports of other types, such as the media source in the test
            // above, so only this direction's are gathered.
            for (const auto& r : reports)
                if (r.type == d.type)
                    kept.push_back(r.values.value("ssrc", 0u));
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(kept, c.kept) << d.type << ": " << c.name;
        }
}

// The selected pair's bytes sent are what the transport counted, never the
// RTP stream's: a pair that carried nothing reads 0 while packets go out.
TEST(GstStats, SelectedPairBytesSentComeFromTheTransportCount)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    // Completes s with its type and id, stores a copy of it in all and frees s, so callers hand
    // over a fresh structure and must not use it afterwards.
    auto add = [](GstStructure* all, const char* id, GstWebRTCStatsType type, GstStructure* s) {
        gst_structure_set(s, "type", GST_TYPE_WEBRTC_STATS_TYPE, type, "id", G_TYPE_STRING, id, nullptr);
        gst_structure_set(all, id, GST_TYPE_STRUCTURE, s, nullptr);
        gst_structure_free(s);
    };
    GstStructure* all = gst_structure_new_empty("application/x-webrtc-stats");
    // The stream's 5000 bytes differ from both counts used below, so a figure copied from it would
    // show.
    add(all, "out", GST_WEBRTC_STATS_OUTBOUND_RTP,
        gst_structure_new("out", "bytes-sent", G_TYPE_UINT64, guint64(5000), "packets-sent", G_TYPE_UINT64, guint64(50),
                          nullptr));
    // The transport names pair-a as the selected pair; pair-b is there to show that an unselected
    // pair gets no count.
    add(all, "t", GST_WEBRTC_STATS_TRANSPORT,
        gst_structure_new("t", "selected-candidate-pair-id", G_TYPE_STRING, "pair-a", nullptr));
    add(all, "pair-a", GST_WEBRTC_STATS_CANDIDATE_PAIR, gst_structure_new_empty("pair-a"));
    add(all, "pair-b", GST_WEBRTC_STATS_CANDIDATE_PAIR, gst_structure_new_empty("pair-b"));
    wr::StatsExtras extras;
    // The pairs are built without a state, yet "succeeded" is expected below for the selected one
    // while ICE counts as connected.
    extras.iceConnected = true;
    auto reports = wr::statsFromStructure(all, extras);
    gst_structure_free(all);
    // An unknown id gives a null value, on which contains() is false but value() throws, so a lost
    // pair-a would fail the test in the loop below.
    auto pair = [&](const std::vector<wr::StatsReport>& rs, const std::string& id) {
        for (const auto& r : rs)
            if (r.id == id)
                return r.values;
        return nlohmann::json();
    };
    EXPECT_FALSE(pair(reports, "pair-a").contains("bytesSent")) << "copied from the RTP stream";
    // Zero is tested because it must be written as a figure and not treated as missing; the
    // fallback of 99 matches neither count, so an absent key fails.
    for (std::uint64_t counted : {std::uint64_t(0), std::uint64_t(7321)}) {
        auto withBytes = wr::withPairBytesSent(reports, counted);
        EXPECT_EQ(pair(withBytes, "pair-a").value("bytesSent", std::uint64_t(99)), counted);
        EXPECT_EQ(pair(withBytes, "pair-a").value("state", std::string()), "succeeded");
        EXPECT_FALSE(pair(withBytes, "pair-b").contains("bytesSent"));
    }
}
