/*
 * Checks the call statistics records: reading them from a JSON report, copying them with some
 * values replaced, and writing them back in a fixed key order. It also checks that a connection's
 * IP version is told from its local address.
 */
#include "services/audio/audio_stats.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace tvy;

TEST(AudioStats, ReadsTheInboundReportLeniently)
{
    auto s = AudioStats::fromMap({{"bytesReceived", 1200},
                                  {"packetsReceived", 50},
                                  {"packetsLost", 2.0},
                                  {"audioLevel", 0.25},
                                  {"concealedSamples", 480},
                                  {"echoReturnLoss", "loud"}});
    EXPECT_EQ(s.bytesReceived, 1200);
    EXPECT_EQ(s.packetsLost, 2);
    // Basic counters such as jitter fall back to zero and are still written by toMap, while
    // optional fields stay empty and are left out of the map.
    EXPECT_EQ(s.jitter, 0.0); // absent
    EXPECT_EQ(s.audioLevel, 0.25);
    EXPECT_EQ(s.concealedSamples, 480);
    EXPECT_FALSE(s.echoReturnLoss); // wrong type reads as absent
    EXPECT_FALSE(s.localAudioLevel);

    auto m = s.toMap();
    EXPECT_TRUE(m.contains("jitter"));
    EXPECT_FALSE(m.contains("echoReturnLoss"));
    EXPECT_EQ(m.dump(), R"({"bytesReceived":1200,"packetsReceived":50,"packetsLost":2,"jitter":0.0,)"
                        R"("audioLevel":0.25,"concealedSamples":480})");
}

TEST(AudioStats, CopyWithReplacesOnlyWhatIsGivenAndMapKeepsItsOrder)
{
    auto s = AudioStats::fromMap({{"jitter", 0.004}});
    EXPECT_EQ(s.copyWith(), s);
    // Designated initialisers must follow the order in which the fields are declared, so a new one
    // has to be put in its place.
    auto t = s.copyWith({.localAudioLevel = 0.5, .roundTripTime = 0.02, .soundQuality = CallSoundQuality::good});
    EXPECT_EQ(t.localAudioLevel, 0.5);
    EXPECT_EQ(t.jitter, 0.004);
    // Nothing given: the value stays (a field cannot be cleared).
    EXPECT_EQ(t.copyWith({.nackCount = 3}).roundTripTime, 0.02);
    // This starts from t, which has no nackCount: the copy with 3 above was a temporary and left t
    // unchanged.
    auto u = t.copyWith({.echoReturnLoss = 10.0, .outboundPacketsSent = 7, .remoteFractionLost = 0.01,
                         .remoteJitter = 0.002, .nackCount = 1});
    std::vector<std::string> keys;
    auto map = u.toMap();
    for (auto& [k, v] : map.items())
        keys.push_back(k);
    // Four basic counters, present though three were never given, and the eight optional fields
    // set above. The order is toMap's own, not the order of setting: soundQuality was set early
    // and comes last.
    EXPECT_EQ(keys, (std::vector<std::string>{"bytesReceived", "packetsReceived", "packetsLost", "jitter",
                                              "echoReturnLoss", "localAudioLevel", "outboundPacketsSent",
                                              "remoteFractionLost", "remoteJitter", "roundTripTime", "nackCount",
                                              "soundQuality"}));
    // The map holds the short name, while toString puts the type's name in front.
    EXPECT_EQ(u.toMap()["soundQuality"], "good");
    EXPECT_EQ(toString(CallSoundQuality::poorInboundQuality), "CallSoundQuality.poorInboundQuality");
}

TEST(IcePairStats, IpVersionFollowsTheLocalAddress)
{
    IcePairStats p;
    EXPECT_FALSE(p.ipVersion());
    p.localIp = "192.168.1.20";
    EXPECT_EQ(p.ipVersion(), "IPv4");
    p.localIp = "fe80::1";
    EXPECT_EQ(p.ipVersion(), "IPv6");
}
