// The worker's rounds and timing on a fake clock, with probes answered by
// hand.

#include "isolates/reachability/internet_checker_worker_core.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvy {
namespace {

using namespace std::chrono_literals;

// Records the attempts and leaves them open until a test answers them. An attempt counts as open
// while its callback is still set and its handle has not been destroyed.
class FakeProber final : public ReachabilityProber {
public:
    struct Pending {
        std::function<void(bool)> done;
        // Set when the core destroys the handle it got from connect(), which is how a probe is
        // given up.
        bool aborted = false;
    };
    std::vector<std::pair<std::string, std::shared_ptr<Pending>>> attempts;
    bool throwOnConnect = false;

    std::unique_ptr<Attempt> connect(const ProbeDestination& d, std::function<void(bool)> done) override
    {
        if (throwOnConnect)
            throw std::runtime_error("no sockets left");
        auto p = std::make_shared<Pending>(Pending{std::move(done)});
        attempts.emplace_back(d.authority, p);
        // The handle shares the Pending record with `attempts`, so the record can still be
        // inspected after the core has dropped the handle.
        struct A : Attempt {
            std::shared_ptr<Pending> p;
            ~A() override { p->aborted = true; }
        };
        auto a = std::make_unique<A>();
        a->p = p;
        return a;
    }

    // Authorities of the attempts still waiting for an answer.
    std::vector<std::string> open() const
    {
        std::vector<std::string> out;
        for (auto& [a, p] : attempts)
            if (p->done && !p->aborted)
                out.push_back(a);
        return out;
    }

    // Answers the oldest open attempt to `authority`.
    void answer(const std::string& authority, bool ok)
    {
        for (auto& [a, p] : attempts) {
            if (a == authority && p->done && !p->aborted) {
                // The callback is taken out before it is called, so the attempt no longer counts
                // as open while it runs. The call may start further probes, and their connect()
                // appends to `attempts` and can invalidate `a` and `p`; hence the local copy and
                // the return right after.
                auto done = std::exchange(p->done, nullptr);
                done(ok);
                return;
            }
        }
        ADD_FAILURE() << "no open probe to " << authority;
    }
};

class WorkerCore : public testing::Test {
protected:
    // The authorities must match the URLs in SetUp. B carries its port because its URL names one.
    static constexpr const char* A = "a.test";
    static constexpr const char* B = "b.test:8443";
    static constexpr const char* Ping = "ping.test";

    void SetUp() override
    {
        config.primaryUrls = {"https://a.test", "https://b.test:8443"};
        config.fallbackUrl = "https://ping.test/";
        core = std::make_unique<InternetCheckerWorkerCore>(config, clock, prober,
                                                           [this](InternetCheckerMessage m) { out.push_back(m); });
        // Counts calls instead of failing at once, so a test can assert that an error stayed
        // inside its round.
        core->setFatalHandler([this](std::exception_ptr) { ++fatal; });
    }

    // Picks the messages of one type out of the recorded variants, keeping the order in which they
    // were sent.
    template <class M>
    std::vector<M> sent() const
    {
        std::vector<M> r;
        for (auto& m : out)
            if (auto* x = std::get_if<M>(&m))
                r.push_back(*x);
        return r;
    }
    RoundCompletedMessage lastRound() const
    {
        auto r = sent<RoundCompletedMessage>();
        // An ASSERT cannot be used in a function that returns a value, so an empty list is
        // reported here and a default message returned instead of reading back().
        EXPECT_FALSE(r.empty());
        return r.empty() ? RoundCompletedMessage{} : r.back();
    }
    std::size_t rounds() const { return sent<RoundCompletedMessage>().size(); }

    // One round whose primary tier answers `ok` (both fail, or A succeeds).
    void primaryRound(bool ok)
    {
        // Exactly one round's primaries must be open, so this also fails if two rounds overlap or
        // the fallback is already running.
        ASSERT_EQ(prober.open(), (std::vector<std::string>{A, B}));
        if (ok) {
            prober.answer(A, true);
            prober.answer(B, true); // late: only logged
        } else {
            // The order matters: the ping probe exists only once both primaries have failed, and
            // answering it earlier would be reported as a test failure.
            prober.answer(A, false);
            prober.answer(B, false);
            prober.answer(Ping, false);
        }
    }
    // How long until the next round's probes start.
    Millis nextRoundAfter()
    {
        for (Millis waited{0}; waited < 60s; waited += 100ms) {
            if (!prober.open().empty())
                return waited;
            clock.advance(100ms);
        }
        return Millis{-1};
    }

    InternetCheckerConfig config;
    FakeClock clock;
    FakeProber prober;
    std::vector<InternetCheckerMessage> out;
    // Declared after the clock, the prober and `out`, so it is destroyed before the objects it was
    // built on.
    std::unique_ptr<InternetCheckerWorkerCore> core;
    int fatal = 0;
};

TEST_F(WorkerCore, ProbesBothPrimariesAtOnceAndReportsTheFirstSuccess)
{
    core->start();
    EXPECT_EQ(prober.open(), (std::vector<std::string>{A, B}));
    clock.advance(40ms);
    prober.answer(B, true);
    auto r = lastRound();
    EXPECT_TRUE(r.reachable);
    EXPECT_EQ(r.via, B);
    EXPECT_EQ(r.verdict, true);
    EXPECT_TRUE(r.shouldNotifyListeners);
    // A has not answered yet, so the report holds no timing for it.
    EXPECT_EQ(r.timingsMs, (std::map<std::string, std::int64_t>{{B, 40}}));

    // The slower primary is only logged; it changes neither the reported
    // round nor the next one.
    clock.advance(10ms);
    prober.answer(A, true);
    auto logs = sent<WorkerLogMessage>();
    ASSERT_EQ(logs.size(), 1u);
    // 40 ms and 10 ms add up to 50 ms, measured from the start of A's probe and not from the end
    // of the round.
    EXPECT_EQ(logs[0].message, "late timing round:1 a.test:50ms reachable:true");
    EXPECT_TRUE(logs[0].isDebug);
    EXPECT_EQ(rounds(), 1u);
}

TEST_F(WorkerCore, FallsBackToThePingEndpointWhenBothPrimariesFail)
{
    core->start();
    prober.answer(A, false);
    EXPECT_EQ(prober.open(), (std::vector<std::string>{B})); // the fallback waits for the whole tier
    prober.answer(B, false);
    EXPECT_EQ(prober.open(), (std::vector<std::string>{Ping}));
    clock.advance(25ms);
    prober.answer(Ping, true);
    auto r = lastRound();
    EXPECT_TRUE(r.reachable);
    EXPECT_EQ(r.via, Ping);
    EXPECT_EQ(r.timingsMs.size(), 3u);
    EXPECT_EQ(r.timingsMs.at(Ping), 25);
}

TEST_F(WorkerCore, AProbeWithoutAnswerFailsAtItsTimeout)
{
    core->start();
    clock.advance(2999ms);
    EXPECT_EQ(prober.open().size(), 2u);
    // The time-out is 3 s: both primaries are open at 2,999 ms and given up one millisecond later,
    // which starts the fallback in the same step.
    clock.advance(1ms);
    EXPECT_EQ(prober.open(), (std::vector<std::string>{Ping})); // the silent ones were aborted
    clock.advance(3s);
    auto r = lastRound();
    EXPECT_FALSE(r.reachable);
    EXPECT_EQ(r.via, std::nullopt);
    // The round took 6 s in all, yet the ping endpoint shows 3000: a timing runs from the start of
    // its own probe.
    EXPECT_EQ(r.timingsMs, (std::map<std::string, std::int64_t>{{A, 3000}, {B, 3000}, {Ping, 3000}}));
}

TEST_F(WorkerCore, RoundsEveryFiveSecondsWhileHealthyAndEverySecondOtherwise)
{
    core->start();
    primaryRound(true);
    EXPECT_EQ(nextRoundAfter(), 5s);

    primaryRound(false); // one failure: verdict unchanged, next round sooner
    // `verdict` carries a change and is empty otherwise. The interval follows the failed round,
    // not the verdict, so it drops to 1 s while the verdict is still online.
    EXPECT_EQ(lastRound().verdict, std::nullopt);
    EXPECT_EQ(nextRoundAfter(), 1s);
    primaryRound(false);
    EXPECT_EQ(nextRoundAfter(), 1s);
    primaryRound(false); // the third in a row
    EXPECT_EQ(lastRound().verdict, false);
    EXPECT_EQ(nextRoundAfter(), 1s);
    primaryRound(false);
    EXPECT_EQ(lastRound().verdict, std::nullopt);
    EXPECT_EQ(nextRoundAfter(), 1s);

    primaryRound(true);
    EXPECT_EQ(lastRound().verdict, true);
    EXPECT_EQ(nextRoundAfter(), 5s);
}

TEST_F(WorkerCore, ALostLinkGivesOfflineAtOnceWithoutProbing)
{
    core->start();
    primaryRound(true);
    const auto attempts = prober.attempts.size();
    core->handle(ConnectivityChangedCommand{false});
    auto r = lastRound();
    EXPECT_FALSE(r.reachable);
    EXPECT_EQ(r.verdict, false);
    EXPECT_TRUE(r.timingsMs.empty());
    EXPECT_EQ(r.via, std::nullopt);
    EXPECT_EQ(prober.attempts.size(), attempts);

    // Without a link the rounds go on every second, still without probes.
    clock.advance(1s);
    // The healthy round, the one the lost link caused at once, and the timed one a second later.
    EXPECT_EQ(rounds(), 3u);
    EXPECT_EQ(prober.attempts.size(), attempts);

    // A link again: a round at once, with probes.
    core->handle(ConnectivityChangedCommand{true});
    primaryRound(true);
    EXPECT_EQ(lastRound().verdict, true);
}

TEST_F(WorkerCore, WakeGraceHoldsBackOfflineForTenSeconds)
{
    core->start();
    primaryRound(true);
    core->handle(BeginWakeGraceCommand{});
    SteadyTime graceStart = clock.steadyNow();
    // Failing rounds every second; none turns the verdict before the end.
    while (clock.steadyNow() - graceStart < 10s) {
        EXPECT_GE(nextRoundAfter(), 0ms);
        // nextRoundAfter() moves the clock, so the end can be reached inside the loop body.
        // Breaking here leaves the probes of the 10 s round open for the check after the loop,
        // which must be the first to report offline.
        if (clock.steadyNow() - graceStart >= 10s)
            break;
        primaryRound(false);
        EXPECT_EQ(lastRound().verdict, std::nullopt);
    }
    primaryRound(false);
    EXPECT_EQ(lastRound().verdict, false);
}

TEST_F(WorkerCore, ARefreshRunsOneRoundThatDoesNotNotifyNorMoveTheTimer)
{
    core->start();
    primaryRound(true);
    clock.advance(2s);
    core->handle(RefreshReachabilityCommand{7});
    primaryRound(false);
    ASSERT_EQ(sent<RefreshResultMessage>().size(), 1u);
    EXPECT_EQ(sent<RefreshResultMessage>()[0].id, 7);
    // The result is the standing verdict, not the outcome of the refresh's own round.
    EXPECT_EQ(sent<RefreshResultMessage>()[0].result, true); // one failure is not offline yet
    EXPECT_FALSE(lastRound().shouldNotifyListeners);
    // The timed round still comes 5 s after the first one.
    EXPECT_EQ(nextRoundAfter(), 3s);
}

TEST_F(WorkerCore, RoundsRunOneAfterAnotherInArrivalOrder)
{
    core->start();
    core->handle(RefreshReachabilityCommand{1}); // queued behind the first round
    // The late answer to B goes to the first round, because answer() picks the oldest open
    // attempt; the refresh round keeps both of its probes.
    primaryRound(true);
    EXPECT_EQ(prober.open(), (std::vector<std::string>{A, B})); // the refresh round probes
    // The link state counts from its arrival, also for the round already
    // running; the link's own round waits for it.
    core->handle(ConnectivityChangedCommand{false});
    auto r = sent<RoundCompletedMessage>();
    ASSERT_EQ(r.size(), 1u);
    // This one answer completes two rounds. The refresh round reports offline although its probe
    // succeeded, because the link is already gone. The link's own round then runs without probes
    // and finds the verdict unchanged.
    prober.answer(A, true);
    r = sent<RoundCompletedMessage>();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].shouldNotifyListeners);
    EXPECT_FALSE(r[1].shouldNotifyListeners);
    EXPECT_EQ(r[1].verdict, false);
    EXPECT_TRUE(r[2].shouldNotifyListeners);
    EXPECT_EQ(r[2].verdict, std::nullopt);
    EXPECT_TRUE(r[2].timingsMs.empty());
    EXPECT_EQ(sent<RefreshResultMessage>()[0].result, false);
}

TEST_F(WorkerCore, ARefreshThatChangesTheVerdictReportsItWithoutNotifying)
{
    core->start();
    primaryRound(true);
    // Two timed failures leave the count one short of the three that give offline, so the refresh
    // round brings the third.
    for (int i = 0; i < 2; ++i) {
        nextRoundAfter();
        primaryRound(false);
    }
    core->handle(RefreshReachabilityCommand{3}); // runs before the 1 s timer
    primaryRound(false);
    auto r = lastRound();
    EXPECT_EQ(r.verdict, false);
    EXPECT_FALSE(r.shouldNotifyListeners);
    EXPECT_EQ(sent<RefreshResultMessage>().back().result, false);
}

TEST_F(WorkerCore, AProbeThatThrowsCountsAsFailed)
{
    prober.throwOnConnect = true;
    core->start();
    EXPECT_EQ(rounds(), 0u); // never answered from inside the round's start
    // Runs what is due without moving the clock. The fallback's connect() throws as well, so the
    // round ends as unreachable.
    clock.runDue();
    auto r = lastRound();
    EXPECT_FALSE(r.reachable);
    // The exception was turned into a failed probe and did not reach the fatal handler.
    EXPECT_EQ(fatal, 0);
}

TEST_F(WorkerCore, ADisposedWorkerSendsNothingMore)
{
    core->start();
    core->dispose();
    clock.advance(30s);
    core->handle(RefreshReachabilityCommand{1});
    EXPECT_TRUE(out.empty());
    // Disposing must also cancel the probe time-outs of the running round, and the refresh handled
    // afterwards must not start new ones.
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(ProbeDestination, AuthorityNamesThePortOnlyWhenTheUrlDoes)
{
    auto a = ProbeDestination::fromUrl("https://dns.google");
    EXPECT_EQ(a.host, "dns.google");
    // The port comes from the scheme's default, while the authority keeps the form the URL was
    // written in.
    EXPECT_EQ(a.port, 443);
    EXPECT_EQ(a.authority, "dns.google");
    auto b = ProbeDestination::fromUrl("http://127.0.0.1:8080/");
    EXPECT_EQ(b.port, 8080);
    EXPECT_EQ(b.authority, "127.0.0.1:8080");
    EXPECT_THROW(ProbeDestination::fromUrl("not a url"), std::invalid_argument);
}

} // namespace
} // namespace tvy
