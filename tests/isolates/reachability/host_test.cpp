// The host with real worker threads: its own timers (handshake, respawn,
// back-off reset, refresh time-out) run on a fake clock, the worker's on real
// time against loopback listeners only.

#include "isolates/reachability/internet_checker_isolate_host.h"
#include "isolates/reachability/internet_checker_isolate_worker.h"

#include "support/event_loop.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace tvy {
namespace {

using namespace std::chrono_literals;
using test::spinUntil;

// Port 0 lets the system pick a free port. The number is read while the server still listens,
// because serverPort() gives 0 for a server that does not.
quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort(); // free again once `s` is gone
}

std::string loopback(quint16 port) { return "http://127.0.0.1:" + std::to_string(port); }

// A worker that answers the handshake (or not) and only records commands.
struct SilentWorker {
    // Guards `received`, which the worker's thread fills and the test's thread reads.
    std::mutex mutex;
    std::vector<InternetCheckerCommand> received;
    std::atomic<bool> handshake{true};
    std::atomic<bool> crash{false};
    // Counted before the crash check, so starts that fail are counted too.
    std::atomic<int> spawns{0};
    std::atomic<QThread*> thread{nullptr};

    InternetCheckerIsolateHost::EntryPoint entry()
    {
        // The closure keeps a raw `this`, so the SilentWorker has to outlive the thread that runs
        // the entry point. In the fixture, TearDown destroys the host while `silent` still exists.
        return [this](InternetCheckerSpawnPayload p) {
            ++spawns;
            if (crash)
                throw std::runtime_error("boom");
            thread = QThread::currentThread();
            QEventLoop loop;
            // The port is a local of the worker's thread and has to exist before the handshake,
            // which carries its send port to the host. It closes when the event loop ends and the
            // entry point returns.
            ReceivePort<InternetCheckerCommand> commands([this](InternetCheckerCommand c) {
                std::lock_guard lock(mutex);
                received.push_back(c);
            });
            // Without a handshake the worker keeps running its loop, so the host sees a live but
            // silent thread rather than an exit.
            if (handshake)
                p.messages.send(HandshakeMessage{commands.sendPort()});
            loop.exec();
            // A null pointer means no worker is in its loop; kill() checks for that.
            thread = nullptr;
        };
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return received.size();
    }
    // Ends the running worker's thread as a crash would.
    void kill()
    {
        // QThread::quit() makes loop.exec() in entry() return, so the entry point ends normally
        // and the host logs "isolate exited", not "isolate error". The ASSERT below leaves kill()
        // alone, not the calling test, but that is enough to keep quit() from running on null.
        QThread* t = thread.load();
        ASSERT_NE(t, nullptr);
        t->quit();
    }
};

class Host : public testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override
    {
        // The host goes first, while the fake clock its timers run on is still installed and
        // alive.
        host.reset();
        setClock(nullptr);
    }

    void make(InternetCheckerConfig config, InternetCheckerIsolateHost::EntryPoint entry = {})
    {
        host = std::make_unique<InternetCheckerIsolateHost>(std::move(config), std::move(entry));
        // Both signals are connected before a test can call start(), so the first round and the
        // first log line are captured as well.
        QObject::connect(host.get(), &InternetCheckerIsolateHost::roundCompleted,
                         [this](const RoundCompletedMessage& m) { rounds.push_back(m); });
        QObject::connect(host.get(), &InternetCheckerIsolateHost::logged,
                         [this](const WorkerLogMessage& m) { logs.push_back(m.message); });
    }
    void makeSilent() { make(InternetCheckerConfig{}, silent.entry()); }
    bool logged(const std::string& text) const { return std::find(logs.begin(), logs.end(), text) != logs.end(); }

    FakeClock clock;
    SilentWorker silent;
    std::unique_ptr<InternetCheckerIsolateHost> host;
    std::vector<RoundCompletedMessage> rounds;
    std::vector<std::string> logs;
};

TEST_F(Host, TheRealWorkerProbesLoopbackListenersAndFollowsTheLink)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    InternetCheckerConfig config;
    // One primary listens and the other refuses, so `via` must name the listening one whichever
    // answers first.
    config.primaryUrls = {loopback(server.serverPort()), loopback(closedPort())};
    config.fallbackUrl = loopback(closedPort()) + "/";
    make(config);

    test::await(host->start());
    ASSERT_TRUE(host->isRunning());
    // The worker runs on real time, so the test spins until a round arrives instead of advancing
    // the clock.
    ASSERT_TRUE(spinUntil([&] { return !rounds.empty(); }));
    EXPECT_TRUE(rounds[0].reachable);
    EXPECT_EQ(rounds[0].via, "127.0.0.1:" + std::to_string(server.serverPort()));
    EXPECT_EQ(rounds[0].verdict, true);
    // Shows that the probe really opened a TCP connection to the listener.
    EXPECT_TRUE(spinUntil([&] { return server.hasPendingConnections(); }));

    host->notifyConnectivity(false);
    // Spins on the newest round, since rounds from before the link change may still arrive. The
    // empty timings then show that the offline round probed nothing.
    ASSERT_TRUE(spinUntil([&] { return rounds.back().verdict == false; }));
    EXPECT_TRUE(rounds.back().timingsMs.empty());
    EXPECT_EQ(test::await(host->refreshReachability()), false);

    host->notifyConnectivity(true);
    ASSERT_TRUE(spinUntil([&] { return rounds.back().verdict == true; }));
    EXPECT_EQ(test::await(host->refreshReachability()), true);
    // The newest round is now the one the refresh ran, and refresh rounds are marked as not to be
    // notified.
    EXPECT_FALSE(rounds.back().shouldNotifyListeners);
}

TEST_F(Host, TheRealWorkerFallsBackToThePingEndpoint)
{
    QTcpServer ping;
    ASSERT_TRUE(ping.listen(QHostAddress::LocalHost, 0));
    InternetCheckerConfig config;
    config.primaryUrls = {loopback(closedPort()), loopback(closedPort())};
    config.fallbackUrl = loopback(ping.serverPort()) + "/";
    make(config);
    test::await(host->start());
    ASSERT_TRUE(spinUntil([&] { return !rounds.empty(); }));
    EXPECT_TRUE(rounds[0].reachable);
    EXPECT_EQ(rounds[0].via, "127.0.0.1:" + std::to_string(ping.serverPort()));
    // Two failed primaries plus the ping endpoint make three timings: failed probes are timed too.
    EXPECT_EQ(rounds[0].timingsMs.size(), 3u);
}

TEST_F(Host, CommandsGivenBeforeTheHandshakeAreDeliveredRightAfterIt)
{
    makeSilent();
    host->beginWakeGrace();
    host->beginWakeGrace(); // one held grace at most
    host->notifyConnectivity(false);
    host->notifyConnectivity(true); // only the last link state counts
    EXPECT_EQ(test::await(host->refreshReachability()), std::nullopt); // no worker yet: at once
    test::await(host->start());
    // The wait accepts more than two commands, so that the exact count below can catch a
    // duplicate.
    ASSERT_TRUE(spinUntil([&] { return silent.count() >= 2; }));
    test::processEvents();
    std::lock_guard lock(silent.mutex);
    ASSERT_EQ(silent.received.size(), 2u);
    // The link state is delivered ahead of the wake grace, although the grace was asked for first.
    // The two link calls have collapsed into the later one, true.
    EXPECT_EQ(std::get<ConnectivityChangedCommand>(silent.received[0]).hasNetworkInterface, true);
    EXPECT_TRUE(std::holds_alternative<BeginWakeGraceCommand>(silent.received[1]));
}

TEST_F(Host, ARefreshGivesNoneOnTimeOutAndWhenTheWorkerDies)
{
    makeSilent();
    test::await(host->start());

    auto timedOut = host->refreshReachability();
    // The refresh time-out is 14 s on the fake clock: still pending at 13,999 ms, ended by the
    // next millisecond.
    clock.advance(13999ms);
    EXPECT_FALSE(timedOut.isDone());
    clock.advance(1ms);
    test::processEvents(); // the waiter resumes from the event loop
    ASSERT_TRUE(timedOut.isDone());
    EXPECT_EQ(timedOut.result(), std::nullopt);

    // The clock does not move from here on, so it is the loss of the worker and not the time-out
    // that ends this refresh.
    auto orphan = host->refreshReachability();
    silent.kill();
    EXPECT_EQ(test::await(orphan), std::nullopt);
    EXPECT_TRUE(logged("worker lost: isolate exited"));
    EXPECT_FALSE(host->isRunning());
}

TEST_F(Host, RespawnsAfterEachLossWithDoublingDelaysUpToThirtySeconds)
{
    silent.crash = true;
    makeSilent();
    // The result of start() is not awaited, since this worker never gets as far as a handshake;
    // the scheduled respawn shows that the loss was handled.
    detach(host->start());
    ASSERT_TRUE(spinUntil([&] { return host->isRespawnScheduled(); }));
    EXPECT_TRUE(logged("worker lost: isolate error: boom"));

    // The delay doubles from 1 s to 16 s; the next doubling would give 32 s and is capped at 30 s,
    // where it stays.
    for (Millis delay : {1s, 2s, 4s, 8s, 16s, 30s, 30s}) {
        SCOPED_TRACE(delay.count());
        clock.advance(delay - 1ms);
        test::processEvents();
        EXPECT_TRUE(host->isRespawnScheduled());
        const int spawns = silent.spawns;
        clock.advance(1ms);
        // Both conditions are needed: the spawn count rises before the new crash has reached the
        // host, and the next delay can be tested only once that loss has scheduled its own
        // respawn.
        ASSERT_TRUE(spinUntil([&] { return silent.spawns > spawns && host->isRespawnScheduled(); }));
    }
    // One loss, one log line: the exit that follows an error is not a second
    // loss.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "worker lost: isolate error: boom"), 8);
    EXPECT_FALSE(logged("worker lost: isolate exited"));
}

TEST_F(Host, AWorkerUpForSixtySecondsResetsTheBackOff)
{
    silent.crash = true;
    makeSilent();
    detach(host->start());
    ASSERT_TRUE(spinUntil([&] { return host->isRespawnScheduled(); }));
    clock.advance(1s); // second start fails too
    ASSERT_TRUE(spinUntil([&] { return silent.spawns == 2 && host->isRespawnScheduled(); }));

    silent.crash = false;
    clock.advance(2s);
    ASSERT_TRUE(spinUntil([&] { return host->isRunning(); }));
    // The worker was up for 30 s, so the back-off goes on from the two earlier losses: after 1 s
    // and 2 s the third delay is 4 s, checked at 3,999 ms and one millisecond later.
    clock.advance(30s); // not long enough
    silent.kill();
    ASSERT_TRUE(spinUntil([&] { return host->isRespawnScheduled(); }));
    clock.advance(3999ms);
    EXPECT_TRUE(host->isRespawnScheduled());
    clock.advance(1ms);
    ASSERT_TRUE(spinUntil([&] { return host->isRunning(); }));

    // After 60 s of uptime the attempt count is back to 0, so the next loss waits 1 s again
    // instead of 8 s.
    clock.advance(60s);
    EXPECT_EQ(host->respawnAttempts(), 0);
    silent.kill();
    ASSERT_TRUE(spinUntil([&] { return host->isRespawnScheduled(); }));
    clock.advance(1s);
    ASSERT_TRUE(spinUntil([&] { return host->isRunning(); }));
}

TEST_F(Host, AWorkerWithoutHandshakeIsReplaced)
{
    silent.handshake = false;
    makeSilent();
    auto started = host->start();
    ASSERT_TRUE(spinUntil([&] { return silent.spawns == 1; }));
    EXPECT_FALSE(started.isDone());
    // The handshake time-out of 3 s also completes the pending start(). Its completion therefore
    // does not prove that a worker is running; isRunning() tells that.
    clock.advance(3s);
    test::processEvents(); // the waiter resumes from the event loop
    EXPECT_TRUE(started.isDone());
    EXPECT_TRUE(logged("worker lost: handshake timed out"));
    EXPECT_TRUE(host->isRespawnScheduled());

    silent.handshake = true;
    // This was the first loss, so the replacement starts after 1 s.
    clock.advance(1s);
    ASSERT_TRUE(spinUntil([&] { return host->isRunning(); }));
}

} // namespace
} // namespace tvy
