// The TURN reachability probe against a real coturn on loopback, beside a
// dead port: reachable relays are kept in order, dead ones dropped within the
// probe's time bound.

#include "services/sip/turn_probe.h"
#include "support/event_loop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tvy;
using namespace std::chrono_literals;

TEST(TurnProbePeer, CoturnIsReachableADeadPortIsNot)
{
    if (QStandardPaths::findExecutable("turnserver").isEmpty())
        GTEST_SKIP() << "coturn not installed";
    QProcess coturn;
    coturn.setProcessChannelMode(QProcess::MergedChannels);
    coturn.start("turnserver", {"-n", "--listening-ip=127.0.0.1", "--listening-port=3479", "--no-tls", "--no-dtls",
                                "--no-cli", "--lt-cred-mech", "--user=test:test", "--realm=telvoy.test",
                                "--log-file=stdout", "--pidfile=/tmp/telvoy-turnserver.pid"});
    ASSERT_TRUE(coturn.waitForStarted(3000));
    // Ready once it answers a Binding Request over UDP (its TCP listener
    // may open first).
    bool ready = false;
    for (int i = 0; i < 20 && !ready; ++i)
        ready = tvy::test::await(sipconfig::isTurnServerReachable("turn:127.0.0.1:3479?transport=udp"), 5s);
    ASSERT_TRUE(ready) << coturn.readAll().toStdString();

    const std::vector<std::string> urls{
        "turn:127.0.0.1:3999?transport=udp",  // nothing listens
        "turn:127.0.0.1:3479?transport=udp",
        "turn:127.0.0.1?transport=udp",       // no port part
        "turn:127.0.0.1:3479?transport=tcp",
        "turn:127.0.0.1:3998?transport=tcp",  // refused
        "turn:localhost:3479",
    };
    QElapsedTimer t;
    t.start();
    auto kept = tvy::test::await(sipconfig::filterReachableTurnServers(urls), 10s);
    EXPECT_EQ(kept, (std::vector<std::string>{urls[1], urls[3], urls[5]}));
    EXPECT_LT(t.elapsed(), 4500) << "probes run at once, each step bounded by 2 s";
    coturn.terminate();
    coturn.waitForFinished(3000);
}
