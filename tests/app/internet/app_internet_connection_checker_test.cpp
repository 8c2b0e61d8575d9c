/*
 * Drives AppInternetConnectionChecker with its surroundings replaced: a worker that records
 * commands, a connectivity source moved by hand, scripted client addresses and a fake clock. Link
 * reports enter through source->report() and reachability verdicts through round(); what comes out
 * is collected in published, reports and calls. init() has to run before either input is used,
 * because the host does not exist until then. The closing tests cover the rule for what counts as
 * a link and the real platform source.
 */
#include "app/internet/app_internet_connection_checker.h"

#include "isolates/reachability/internet_checker_isolate_host.h"
#include "support/event_loop.h"

#include <QEventLoop>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <stdexcept>

namespace tvy {
namespace {

using namespace std::chrono_literals;
using R = ConnectivityResult;

// A worker that answers the handshake and records the commands it gets.
struct RecordingWorker {
    // Guards received, which the worker's callback fills while the test reads it through
    // linkStates().
    std::mutex mutex;
    std::vector<InternetCheckerCommand> received;

    // The returned function keeps a pointer to this object, so the RecordingWorker must outlive
    // the checker that runs it.
    std::function<void(InternetCheckerSpawnPayload)> entry()
    {
        return [this](InternetCheckerSpawnPayload p) {
            QEventLoop loop;
            ReceivePort<InternetCheckerCommand> commands([this](InternetCheckerCommand c) {
                std::lock_guard lock(mutex);
                received.push_back(c);
            });
            // The port is built before its sending end is handed over, so a command sent right
            // after the handshake already has a receiver.
            p.messages.send(HandshakeMessage{commands.sendPort()});
            // Keeps the local port alive and delivering until the loop is told to quit.
            loop.exec();
        };
    }
    // Picks the link commands out of the others and returns a copy made under the lock, in order
    // of arrival.
    std::vector<bool> linkStates()
    {
        std::lock_guard lock(mutex);
        std::vector<bool> out;
        for (auto& c : received)
            if (auto* l = std::get_if<ConnectivityChangedCommand>(&c))
                out.push_back(l->hasNetworkInterface);
        return out;
    }
};

class Checker : public testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the checker is built, so that time in these tests moves through
        // clock.advance().
        setClock(&clock);
        AppInternetConnectionChecker::Dependencies deps;
        deps.workerEntry = worker.entry();
        deps.listeners = &registry;
        deps.makeConnectivitySource = [this] {
            auto s = std::make_unique<ManualConnectivitySource>(ConnectivityResults{R::wifi});
            // The checker's side gets the ownership; this raw pointer is for report() and is valid
            // while that source lives.
            source = s.get();
            return s;
        };
        // Takes one scripted answer per fetch, and "throw" makes the fetch fail. front() on an
        // empty deque is undefined, so a test must fill ips with at least as many answers as it
        // causes fetches.
        deps.getClientIp = [this]() -> Task<std::optional<std::string>> {
            ++ipFetches;
            auto next = ips.front();
            ips.pop_front();
            if (next == "throw")
                throw std::runtime_error("backend down");
            co_return next;
        };
        checker = std::make_unique<AppInternetConnectionChecker>(std::move(deps));
        // Connected before init(), so the initial link report is collected as well.
        QObject::connect(checker.get(), &AppInternetConnectionChecker::networkLinkChanged,
                         [this](bool v) { published.push_back(v); });
        QObject::connect(checker.get(), &AppInternetConnectionChecker::connectivityChanged,
                         [this](const ConnectivityResults& r) { reports.push_back(r); });
    }
    void TearDown() override
    {
        // The checker goes first, while the fake clock it was built under is still installed.
        checker.reset();
        setClock(nullptr);
    }

    void init() { test::await(checker->ensureInitialized()); }

    // A listener that writes "<name>.<callback>" into `calls`.
    std::shared_ptr<InternetConnectionListener> listener(const std::string& name)
    {
        // The callbacks copy name because they run long after this helper has returned. Tests may
        // drop the returned pointer, since the list keeps the listener; hold on to it to remove
        // the listener later.
        auto l = std::make_shared<InternetConnectionListener>();
        l->onOnline = [this, name] { calls.push_back(name + ".online"); };
        l->onOffline = [this, name] { calls.push_back(name + ".offline"); };
        l->onIPAddressChanged = [this, name] { calls.push_back(name + ".ip"); };
        l->onNetworkChanged = [this, name] { calls.push_back(name + ".network"); };
        checker->addListener(l);
        return l;
    }

    // Plays a finished round by emitting the host's signal directly, without the worker. A verdict
    // of std::nullopt is a round that reached no conclusion. host() is null before init() and
    // after dispose(), so call this in between.
    void round(std::optional<bool> verdict, bool notify = true)
    {
        emit checker->host()->roundCompleted(RoundCompletedMessage{verdict.value_or(false), {}, {}, verdict, notify});
    }
    // Empties the list as it reads it, so a check sees just the calls made since the previous one.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    // The clock, registry and worker are declared before the checker that uses them, so they are
    // destroyed after it.
    FakeClock clock;
    InternetConnectionListeners registry;
    RecordingWorker worker;
    ManualConnectivitySource* source = nullptr;
    std::deque<std::optional<std::string>> ips;
    int ipFetches = 0;
    std::unique_ptr<AppInternetConnectionChecker> checker;
    std::vector<bool> published;
    std::vector<ConnectivityResults> reports;
    std::vector<std::string> calls;
};

TEST_F(Checker, TheFirstVerdictIsPublishedWithoutDispatch)
{
    init();
    listener("a");
    listener("b");

    round(false);
    EXPECT_EQ(published, (std::vector<bool>{false}));
    EXPECT_TRUE(takeCalls().empty());

    // The move from false to true is the first change of a known verdict, so this one reaches the
    // listeners, in the order they were added.
    round(true);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"a.online", "b.online"}));
    round(true); // a repeat changes nothing
    round(std::nullopt);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(published, (std::vector<bool>{false, true}));

    round(false, /*notify*/ false); // a refresh round publishes only
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(published, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(checker->lastVerdict(), false);

    // The quiet round did store false, so this true is a change and is dispatched; otherwise it
    // would be a repeat of the earlier true.
    round(true);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"a.online", "b.online"}));
}

TEST_F(Checker, DispatchSurvivesThrowingListenersAndChangesOfTheList)
{
    init();
    auto a = std::make_shared<InternetConnectionListener>();
    // This listener sets no onOnline, so the online rounds below must pass over the empty
    // callback.
    a->onOffline = [this] {
        calls.push_back("a.offline");
        throw std::runtime_error("listener failed");
    };
    checker->addListener(a);
    std::shared_ptr<InternetConnectionListener> late;
    auto b = std::make_shared<InternetConnectionListener>();
    // Captures b by reference: a copy of the shared_ptr inside its own callback would form a cycle
    // and never be freed.
    b->onOffline = [&, this] {
        calls.push_back("b.offline");
        checker->removeListener(b);
        late = listener("late");
    };
    checker->addListener(b);
    auto c = listener("c");
    checker->addListener(nullptr); // ignored

    // Sets the starting verdict without a dispatch, so that the next round is a change to offline.
    round(true);
    round(false);
    // One dispatch works on the list as it stood at its start: c is still called after b removed
    // itself, and late, added meanwhile, is not.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"a.offline", "b.offline", "c.offline"}));
    // The list is now a, c, late, and a has nothing to call for online.
    round(true);
    round(false);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"c.online", "late.online", "a.offline", "c.offline",
                                                     "late.offline"}));

    checker->removeListener(c);
    round(true);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"late.online"}));
}

TEST_F(Checker, TheAddressChangeIsToldFromTheSecondLinkChangeOn)
{
    init();
    listener("a");
    listener("b");

    // One answer per report that has a link and is not a repeat: five fetches for the six changes
    // below, as the one without a link asks for none.
    ips = {"1.1.1.1", "2.2.2.2", "2.2.2.2", "throw", "3.3.3.3"};
    // Equal to the value the source started with, yet it counts as a change; the repeat after it
    // does not.
    source->report({R::wifi});
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"a.network", "b.network"})); // nothing to compare yet
    source->report({R::wifi}); // the same report again: dropped
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(ipFetches, 1);

    source->report({R::ethernet});
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"a.ip", "a.network", "b.ip", "b.network"}));

    source->report({R::none}); // no link: no fetch, the address is kept
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"a.network", "b.network"}));
    EXPECT_EQ(ipFetches, 2);

    source->report({R::wifi}); // same address as before the outage
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"a.network", "b.network"}));

    source->report({R::ethernet}); // a failed fetch keeps the last address
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"a.network", "b.network"}));
    source->report({R::wifi, R::vpn});
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"a.ip", "a.network", "b.ip", "b.network"}));

    // Every report went out on the stream and to the worker.
    EXPECT_EQ(reports.size(), 7u); // the initial one and six changes
    EXPECT_EQ(checker->currentConnectivityResults(), (ConnectivityResults{R::wifi, R::vpn}));
    // Commands reach the worker asynchronously, so wait until the seven have arrived before
    // comparing them.
    ASSERT_TRUE(test::spinUntil([&] { return worker.linkStates().size() == 7; }));
    // In order: the initial wifi, then wifi, ethernet, none, wifi, ethernet and wifi with vpn;
    // none gives the single false.
    EXPECT_EQ(worker.linkStates(), (std::vector<bool>{true, true, true, false, true, true, true}));
}

TEST_F(Checker, BeforeInitialisationItKnowsNothingAndRefreshGivesFalse)
{
    EXPECT_EQ(checker->currentConnectivityResults(), (ConnectivityResults{R::none}));
    EXPECT_EQ(test::await(checker->refreshReachability()), false);
    checker->beginWakeGrace(); // only logs
    // Neither the refresh nor the grace call may start a host on its own.
    EXPECT_EQ(checker->host(), nullptr);
}

TEST_F(Checker, ARefreshWithoutAnswerGivesTheLastKnownVerdict)
{
    init();
    // The recording worker never answers, so this wait can end only by running out of time on the
    // fake clock.
    auto first = checker->refreshReachability();
    clock.advance(14s);
    test::processEvents(); // the waiter resumes from the event loop
    ASSERT_TRUE(first.isDone());
    EXPECT_EQ(first.result(), false); // none yet

    // Gives the second refresh a known verdict to fall back on.
    round(true);
    auto second = checker->refreshReachability();
    clock.advance(14s);
    test::processEvents();
    ASSERT_TRUE(second.isDone());
    EXPECT_EQ(second.result(), true);
}

TEST_F(Checker, DisposeStopsTheWorkerAndALaterInitialisationStartsAnother)
{
    init();
    ASSERT_NE(checker->host(), nullptr);
    checker->dispose();
    EXPECT_EQ(checker->host(), nullptr);
    // After dispose() a refresh behaves as before initialisation and returns at once with false,
    // without waiting for a worker.
    EXPECT_EQ(test::await(checker->refreshReachability()), false);
    init();
    EXPECT_TRUE(checker->host()->isRunning());
}

TEST(HasAnyNetworkInterface, EmptyCountsAsALinkAndOnlyNoneAsNoLink)
{
    using C = AppInternetConnectionChecker;
    // An empty report means the state is unknown, which is treated as a link rather than an
    // outage.
    EXPECT_TRUE(C::hasAnyNetworkInterface({}));
    EXPECT_FALSE(C::hasAnyNetworkInterface({R::none}));
    EXPECT_FALSE(C::hasAnyNetworkInterface({R::none, R::none}));
    // A single entry other than none is enough, wherever it stands in the list.
    EXPECT_TRUE(C::hasAnyNetworkInterface({R::none, R::vpn}));
    EXPECT_TRUE(C::hasAnyNetworkInterface({R::other}));
}

} // namespace
} // namespace tvy

namespace tvy {
namespace {

// Whatever the machine offers (a connectivity backend or none), there is a
// source, and its report reads: unknown (a link) at first, the platform's
// once the backend has loaded a moment later, off the start-up path.
TEST(PlatformConnectivity, AlwaysGivesASourceThatReportsTheBackendAMomentLater)
{
    FakeClock clock;
    // Installed before the source is made, so its delayed start is timed by this clock.
    setClock(&clock);
    auto source = makePlatformConnectivitySource();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->current().empty());
    EXPECT_TRUE(AppInternetConnectionChecker::hasAnyNetworkInterface(source->current()));
    std::vector<ConnectivityResults> reports;
    QObject::connect(source.get(), &ConnectivitySource::changed,
                     [&](const ConnectivityResults& r) { reports.push_back(r); });
    // One millisecond short of the 300 ms delay nothing may be reported yet.
    clock.advance(std::chrono::milliseconds(299));
    EXPECT_TRUE(reports.empty());
    clock.advance(std::chrono::milliseconds(1));
    // With a backend its first report follows; the source then reads as it.
    if (!reports.empty())
        EXPECT_EQ(reports.front(), source->current());
    // Holds without a backend too, so an empty report must also give some text.
    EXPECT_FALSE(connectivityResultsText(source->current()).empty());
    // Destroyed by hand while the clock is installed and reports, which the connected lambda
    // writes to, still exists.
    source.reset();
    setClock(nullptr);
}

} // namespace
} // namespace tvy
