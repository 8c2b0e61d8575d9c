#include "base/app_config.h"
#include "base/env/prod_stage.h"
#include "services/sip/ice_config.h"
#include "services/sip/turn_probe.h"

#include "support/event_loop.h"

#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace tvy;
using namespace tvy::sipconfig;

TEST(StunList, UserServerFirstNormalisedAndWithoutRepeats)
{
    auto def = stunUrls("");
    ASSERT_EQ(def.size(), 6u);
    EXPECT_EQ(def[0], "stun:" + defaultStunServers()[0]);
    // Written without the prefix and equal to a default: one entry, first.
    auto list = stunUrls(defaultStunServers()[3]);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0], "stun:" + defaultStunServers()[3]);
    EXPECT_EQ(std::count(list.begin(), list.end(), list[0]), 1);
    EXPECT_EQ(stunUrls("stun:my.example:3478")[0], "stun:my.example:3478");
    EXPECT_EQ(stunUrls("my.example:3478").size(), 7u);
    EXPECT_EQ(agentIceServers("")[0].dump(), R"({"url":"stun:)" + defaultStunServers()[0] + R"("})");
}

// The defaults come from the configuration's "stunServers" role; an empty
// role is an empty list, and a call then carries TURN servers only.
TEST(StunList, DefaultsComeFromTheConfigurationAndMayBeEmpty)
{
    EXPECT_EQ(parseStunList(" a.example:3478, ,b.example:19302 ,"),
              (std::vector<std::string>{"a.example:3478", "b.example:19302"}));
    struct Restore {
        ~Restore() { appConfig().ensureInitialized(std::make_shared<ProdStage>(ProdStage::defaults())); }
    } restore;
    auto stage = std::make_shared<ProdStage>(ProdStage::defaults());
    stage->applyOverrides({{"stunServers", "own.example:3478,pub.example:19302"}});
    appConfig().ensureInitialized(stage);
    EXPECT_EQ(stunUrls(""), (std::vector<std::string>{"stun:own.example:3478", "stun:pub.example:19302"}));

    stage = std::make_shared<ProdStage>(ProdStage::defaults());
    stage->applyOverrides({{"stunServers", ""}});
    appConfig().ensureInitialized(stage);
    EXPECT_TRUE(stunUrls("").empty());
    EXPECT_EQ(stunUrls("mine.example:3478"), (std::vector<std::string>{"stun:mine.example:3478"}));
    TurnCredentialsView cred{1700000000, "agent@x", "pw"};
    auto cfg = turnConfig({"turn:r.example:3478?transport=udp"}, cred, "", TurnMode::all);
    ASSERT_EQ(cfg["pcConfig"]["iceServers"].size(), 1u);
    EXPECT_EQ(cfg["pcConfig"]["iceServers"][0]["urls"], "turn:r.example:3478?transport=udp");
}

TEST(TurnUrls, HostAndProbeTarget)
{
    EXPECT_EQ(hostOf("turn:relay.example:3478?transport=udp"), "relay.example");
    EXPECT_EQ(hostOf("turns:[2001:db8::1]:5349"), "[2001:db8::1]");
    auto t = probeTarget("turn:relay.example:3478?transport=tcp");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->host, "relay.example");
    EXPECT_EQ(t->port, 3478);
    EXPECT_TRUE(t->tcp);
    // A bracketed IPv6 host: the split gives no numeric port, so 3478.
    auto v6 = probeTarget("turn:[2001:db8::1]:5349");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "[2001:db8::1]");
    EXPECT_EQ(v6->port, 3478);
    EXPECT_FALSE(probeTarget("turn:relay.example?transport=udp")) << "no port part";
}

TEST(TurnConfig, EightIceServersAtMost)
{
    TurnCredentialsView cred{1700000000, "agent@x", "pw"};
    std::vector<std::string> nine;
    for (int i = 0; i < 7; ++i)
        nine.push_back("turn:r" + std::to_string(i) + ".example:443?transport=udp");
    nine.push_back("turn:a.example:3478?transport=tcp");
    nine.push_back("turn:b.example:3478?transport=tcp");
    std::string warning;
    auto kept = applyIceLimit(nine, &warning);
    EXPECT_EQ(kept.size(), 7u);
    EXPECT_EQ(warning, "getTurnConfig: Windows ICE limit applied, 9 → 7 TURN servers");
    auto cfg = turnConfig(kept, cred, "", TurnMode::relay);
    const auto& servers = cfg["pcConfig"]["iceServers"];
    ASSERT_EQ(servers.size(), 8u);
    EXPECT_EQ(servers[0]["urls"], "stun:" + defaultStunServers()[0]);
    EXPECT_EQ(servers[1]["username"], "1700000000:agent@x");
    EXPECT_EQ(servers[1]["credential"], "pw");
    EXPECT_EQ(cfg["pcConfig"]["iceTransportPolicy"], "relay");

    std::vector<std::string> five(nine.begin(), nine.begin() + 5);
    std::string none;
    EXPECT_EQ(applyIceLimit(five, &none).size(), 5u);
    EXPECT_TRUE(none.empty());
    auto cfg5 = turnConfig(five, cred, "stun:mine.example:3478", TurnMode::all);
    ASSERT_EQ(cfg5["pcConfig"]["iceServers"].size(), 7u);
    EXPECT_EQ(cfg5["pcConfig"]["iceServers"][0]["urls"], "stun:mine.example:3478");
    EXPECT_FALSE(cfg5["pcConfig"]["iceServers"][1].contains("username"));
    EXPECT_EQ(cfg5.dump().find("\"pcConfig\":{\"iceServers\""), 1u);

    // Ten UDP relays: cut to seven, one STUN entry.
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back("turn:u" + std::to_string(i) + ".example:443");
    EXPECT_EQ(turnConfig(applyIceLimit(ten), cred, "", TurnMode::all)["pcConfig"]["iceServers"].size(), 8u);
}

TEST(MediaConstraints, KeysInOrderAndTheChosenInput)
{
    EXPECT_EQ(mediaConstraints(true, false, true, std::nullopt).dump(),
              R"({"audio":{"autoGainControl":true,"noiseSuppression":true,"echoCancellation":false},"video":false})");
    EXPECT_EQ(mediaConstraints(false, true, false, "mic-2")["audio"]["optional"].dump(), R"([{"sourceId":"mic-2"}])");
    nlohmann::ordered_json cfg = {{"pcConfig", {{"iceServers", {{{"urls", "turn:a:1"}}, {{"url", "stun:b:2"}}}}}}};
    EXPECT_EQ(callToLogText("100", &cfg), "callTo: number:100, iceServers:[turn:a:1, stun:b:2]");
    EXPECT_EQ(callToLogText("100", nullptr), "callTo: number:100, iceServers:disabled");
}

TEST(TurnProbe, BindingRequestAndReachabilityOnLoopback)
{
    auto req = stunBindingRequest();
    EXPECT_EQ(req[0], 0x00);
    EXPECT_EQ(req[1], 0x01);
    EXPECT_EQ(req[2] | req[3], 0);
    EXPECT_EQ(req[4], 0x21);
    EXPECT_EQ(req[7], 0x42);

    // A UDP responder (any datagram back counts) and a TCP listener.
    QUdpSocket stun;
    ASSERT_TRUE(stun.bind(QHostAddress::LocalHost, 0));
    QObject::connect(&stun, &QUdpSocket::readyRead, [&] {
        while (stun.hasPendingDatagrams()) {
            QHostAddress from;
            quint16 port = 0;
            QByteArray d(int(stun.pendingDatagramSize()), 0);
            stun.readDatagram(d.data(), d.size(), &from, &port);
            stun.writeDatagram("x", from, port);
        }
    });
    QTcpServer tcp;
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost, 0));
    QUdpSocket closed;
    ASSERT_TRUE(closed.bind(QHostAddress::LocalHost, 0));
    quint16 deadPort = closed.localPort();
    closed.close();

    std::string udpUrl = "turn:127.0.0.1:" + std::to_string(stun.localPort()) + "?transport=udp";
    std::string tcpUrl = "turn:127.0.0.1:" + std::to_string(tcp.serverPort()) + "?transport=tcp";
    std::string deadTcp = "turn:127.0.0.1:" + std::to_string(deadPort) + "?transport=tcp";
    std::string noPort = "turn:127.0.0.1?transport=udp";
    auto kept = test::await(filterReachableTurnServers({deadTcp, udpUrl, noPort, tcpUrl}), std::chrono::seconds(8));
    EXPECT_EQ(kept, (std::vector<std::string>{udpUrl, tcpUrl}));
}
