#include "base/app_debug.h"
#include "base/app_logs.h"
#include "base/error_reporter.h"
#include "bloc/bloc/abstract_event.h"
#include "bloc/bloc/base_bloc.h"
#include "platform/async/awaitables.h"
#include "platform/async/cancelable_operation.h"
#include "support/captured_log.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace std::chrono_literals;
using namespace tvy;

namespace {

struct Work : AbstractEvent {
    int n = 0;
    Millis wait{0};
    bool operator==(const Work&) const = default;
};

struct Value : AbstractState {
    int value = 0;
    bool operator==(const Value&) const = default;
};

// Equality compares the kind first, then the fields.
static_assert(Value{{}, 1} == Value{{}, 1});
static_assert(Value{{}, 1} != Value{{}, 2});
struct OtherWork : AbstractEvent {
    int n = 0;
    bool operator==(const OtherWork&) const = default;
};
static_assert(!std::equality_comparable_with<Work, OtherWork>); // no silent base comparison
static_assert(!std::equality_comparable_with<Work, Value>);

class TestBloc : public BaseBloc<Value, std::string> {
public:
    TestBloc() : BaseBloc(Value{}) { connect(this, &BlocBase::stateChanged, [this] { emitted.push_back(state().value); }); }

    // Each handler emits n*10 at once, waits, then logs its end and emits n.
    void handleWork(EventTransformer t)
    {
        on<Work>(
            [this](const Work& w, Emitter<Value>& emitter) -> Task<void> {
                trace.push_back("s" + std::to_string(w.n));
                emitter(Value{{}, w.n * 10});
                co_await delay(w.wait);
                trace.push_back("e" + std::to_string(w.n));
                emitter(Value{{}, w.n});
            },
            t);
    }

    using BaseBloc::on;
    using BaseBloc::present;

    std::vector<std::string> trace;
    std::vector<int> emitted;
};

class BlocTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override
    {
        clock.runDue();
        test::processEvents();
        setClock(nullptr);
    }
    FakeClock clock;
};

struct TransformerCase {
    const char* name;
    EventTransformer transformer;
    std::vector<std::string> trace;
    std::vector<int> emitted;
};

class TransformerTest : public BlocTest, public ::testing::WithParamInterface<TransformerCase> {};

// Three events added together: the first waits 30 ms, the others 5 ms.
TEST_P(TransformerTest, AppliesItsRule)
{
    const auto& c = GetParam();
    TestBloc bloc;
    bloc.handleWork(c.transformer);
    bloc.add(Work{{}, 1, 30ms});
    bloc.add(Work{{}, 2, 5ms});
    bloc.add(Work{{}, 3, 5ms});
    EXPECT_TRUE(bloc.trace.empty()) << "add() only queues";
    test::processEvents();
    clock.advance(100ms);
    test::processEvents();
    EXPECT_EQ(bloc.trace, c.trace);
    EXPECT_EQ(bloc.emitted, c.emitted);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TransformerTest,
    ::testing::Values(
        // Handlers overlap: the short ones end first.
        TransformerCase{"concurrent", concurrent(), {"s1", "s2", "s3", "e2", "e3", "e1"}, {10, 20, 30, 2, 3, 1}},
        // One at a time in arrival order.
        TransformerCase{"sequential", sequential(), {"s1", "e1", "s2", "e2", "s3", "e3"}, {10, 1, 20, 2, 30, 3}},
        // Each new event cancels the running handler: nothing after its await.
        TransformerCase{"restartable", restartable(), {"s1", "s2", "s3", "e3"}, {10, 20, 30, 3}},
        // Events that arrive while one runs are dropped.
        TransformerCase{"droppable", droppable(), {"s1", "e1"}, {10, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlocTest, DroppableTakesTheNextEventOnceTheRunningOneFinished)
{
    TestBloc bloc;
    bloc.handleWork(droppable());
    bloc.add(Work{{}, 1, 10ms});
    test::processEvents();
    bloc.add(Work{{}, 2, 10ms}); // dropped: 1 still runs
    test::processEvents();
    clock.advance(10ms);
    bloc.add(Work{{}, 3, 10ms});
    test::processEvents();
    clock.advance(10ms);
    EXPECT_EQ(bloc.trace, (std::vector<std::string>{"s1", "e1", "s3", "e3"}));
}

TEST_F(BlocTest, CancelledHandlerCannotEmitEvenWhenItCatchesTheCancellation)
{
    TestBloc bloc;
    int caught = 0;
    bloc.on<Work>(
        [&](const Work& w, Emitter<Value>& emitter) -> Task<void> {
            try {
                co_await delay(w.wait);
            } catch (const Cancelled&) {
                ++caught;
                EXPECT_TRUE(emitter.isDone());
                emitter(Value{{}, -1}); // ignored
                throw;
            }
            emitter(Value{{}, w.n});
        },
        restartable());
    bloc.add(Work{{}, 1, 50ms});
    test::processEvents();
    bloc.add(Work{{}, 2, 50ms});
    test::processEvents();
    clock.advance(50ms);
    EXPECT_EQ(caught, 1);
    EXPECT_EQ(bloc.emitted, std::vector<int>{2});
}

TEST_F(BlocTest, RestartedHandlerLeavesASharedWaitAtOnce)
{
    // Both handlers wait on one shared fetch; the restarted one must not hang
    // on until the fetch ends, and the fetch must not die with it.
    TestBloc bloc;
    auto fetch = CancelableOperation<int>::start([]() -> Task<int> {
        co_await delay(1000ms);
        co_return 5;
    });
    bloc.on<Work>(
        [&](const Work& w, Emitter<Value>& emitter) -> Task<void> {
            bloc.trace.push_back("s" + std::to_string(w.n));
            try {
                auto v = co_await fetch.valueOrCancellation();
                emitter(Value{{}, *v + w.n});
            } catch (const Cancelled&) {
                bloc.trace.push_back("left" + std::to_string(w.n));
                throw;
            }
        },
        restartable());
    bloc.add(Work{{}, 1});
    test::processEvents();
    bloc.add(Work{{}, 2});
    test::processEvents();
    EXPECT_EQ(bloc.trace, (std::vector<std::string>{"s1", "s2", "left1"}));
    clock.advance(1000ms);
    test::processEvents();
    EXPECT_EQ(bloc.emitted, std::vector<int>{7});
}

TEST_F(BlocTest, EqualStateIsNotEmittedAndSynchronousHandlersWork)
{
    TestBloc bloc;
    bloc.on<Work>([](const Work& w, Emitter<Value>& emitter) {
        emitter(Value{{}, w.n});
        emitter(Value{{}, w.n}); // equal: nothing
    });
    bloc.add(Work{{}, 7});
    bloc.add(Work{{}, 7}); // equal to the current state by now
    bloc.add(Work{{}, 8});
    test::processEvents();
    EXPECT_EQ(bloc.emitted, (std::vector<int>{7, 8}));
}

TEST_F(BlocTest, SequentialQueueOfInstantHandlersDoesNotRecurse)
{
    TestBloc bloc;
    int handled = 0;
    bloc.on<Work>(
        [&](const Work& w, Emitter<Value>&) -> Task<void> {
            if (w.wait.count() > 0)
                co_await delay(w.wait);
            ++handled;
        },
        sequential());
    bloc.add(Work{{}, 0, 1ms}); // holds the queue while the rest arrive
    for (int i = 0; i < 100000; ++i)
        bloc.add(Work{{}, i});
    test::processEvents();
    clock.advance(1ms);
    EXPECT_EQ(handled, 100001);
}

TEST_F(BlocTest, FailingHandlerDoesNotStopTheOthers)
{
    TestBloc bloc;
    bloc.on<Work>(
        [](const Work& w, Emitter<Value>& emitter) -> Task<void> {
            co_await delay(1ms);
            if (w.n == 1)
                throw std::runtime_error("boom");
            emitter(Value{{}, w.n});
        },
        sequential());
    bloc.add(Work{{}, 1});
    bloc.add(Work{{}, 2});
    test::processEvents();
    clock.advance(5ms);
    EXPECT_EQ(bloc.emitted, std::vector<int>{2});
}

// A failure that leaves its handler is a fault: it reaches the error
// reporter once, with its type, whatever the log does with it (no logger
// yet, a silent one, or one that writes), and is logged where the log writes.
TEST_F(BlocTest, FailingHandlerReachesTheErrorReporterWhateverTheLog)
{
    struct Reporter : ErrorReporter {
        void captureException(std::string_view error, std::string_view) override
        {
            seen.push_back("untyped:" + std::string(error));
        }
        void captureTyped(std::string_view type, std::string_view error, std::string_view) override
        {
            seen.push_back(std::string(type) + ":" + std::string(error));
        }
        std::vector<std::string> seen;
    } reporter;
    setErrorReporter(&reporter);
    enum class Log { None, Silent, Writing };
    for (const Log mode : {Log::None, Log::Silent, Log::Writing}) {
        const int m = int(mode);
        reporter.seen.clear();
        AppLogs::instance().dispose();
        if (mode == Log::Silent) {
            appDebug().setDebugMode(DebugLevel::none);
            test::await(AppLogs::instance().ensureInitialized());
            ASSERT_TRUE(AppLogs::isSilent()) << m;
        }
        std::optional<test::CapturedLog> log;
        if (mode == Log::Writing)
            log.emplace();
        {
            TestBloc bloc;
            bloc.on<Work>([](const Work&, Emitter<Value>&) -> Task<void> {
                co_await delay(1ms);
                throw std::runtime_error("boom");
            });
            bloc.add(Work{{}, 1});
            test::processEvents();
            clock.advance(5ms);
            test::processEvents();
        }
        EXPECT_EQ(reporter.seen, std::vector<std::string>{"runtime_error:boom"}) << m;
        if (log)
            EXPECT_EQ(log->containing("onError: unhandled failure of a handler  ERROR: boom").size(), 1u);
        log.reset();
        AppLogs::instance().dispose();
    }
    setErrorReporter(nullptr);
}

TEST_F(BlocTest, CloseStopsHandlersTimersSubscriptionsAndLaterEvents)
{
    TestBloc bloc;
    bloc.handleWork(sequential());
    int timerFired = 0, signalled = 0, closeActions = 0, presented = 0;
    bloc.addTimer().startPeriodic(10ms, [&] { ++timerFired; });
    QObject source;
    bloc.track(QObject::connect(&source, &QObject::objectNameChanged, &bloc, [&] { ++signalled; }));
    bloc.onClose([&] { ++closeActions; });
    bloc.onPresentation(&bloc, [&](const std::string&) { ++presented; });
    const CallbackGuard guard = bloc.guard();

    bloc.add(Work{{}, 1, 20ms});
    bloc.add(Work{{}, 2, 20ms}); // queued behind 1
    test::processEvents();
    ASSERT_EQ(bloc.trace, std::vector<std::string>{"s1"});
    EXPECT_TRUE(guard.isOpen());

    auto closing = bloc.close();
    EXPECT_TRUE(closing.isDone());
    bloc.add(Work{{}, 3, 0ms});
    bloc.present("late");
    source.setObjectName("changed");
    clock.advance(100ms);
    test::processEvents();

    EXPECT_EQ(bloc.trace, std::vector<std::string>{"s1"}); // 1 stopped at its await, 2 and 3 never ran
    EXPECT_EQ(bloc.emitted, std::vector<int>{10});
    EXPECT_EQ(timerFired, 0);
    EXPECT_EQ(signalled, 0);
    EXPECT_EQ(closeActions, 1);
    EXPECT_EQ(presented, 0);
    EXPECT_FALSE(guard.isOpen());
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(BlocTest, HandlerOutlivingItsDestroyedControllerTouchesNothing)
{
    auto ended = std::make_shared<int>(0);
    auto unwound = std::make_shared<int>(0);
    CallbackGuard guard;
    {
        TestBloc bloc;
        guard = bloc.guard();
        bloc.on<Work>([ended, unwound](const Work& w, Emitter<Value>& emitter) -> Task<void> {
            struct Unwind {
                std::shared_ptr<int> n;
                ~Unwind() { ++*n; }
            } u{unwound};
            co_await delay(w.wait);
            ++*ended;
            emitter(Value{{}, w.n});
        });
        bloc.add(Work{{}, 1, 10ms});
        test::processEvents();
    }
    EXPECT_FALSE(guard.isOpen());
    clock.advance(10ms);
    test::processEvents();
    EXPECT_EQ(*ended, 0);
    EXPECT_EQ(*unwound, 1);
}

TEST_F(BlocTest, PresentationEventsAreOneShotAndSeparateFromState)
{
    TestBloc bloc;
    std::vector<std::string> seen;
    bloc.present("before anyone listens"); // lost: nobody listens yet
    bloc.onPresentation(&bloc, [&](const std::string& e) { seen.push_back(e); });
    bloc.present("snack");
    bloc.present("snack"); // not deduplicated like states
    EXPECT_EQ(seen, (std::vector<std::string>{"snack", "snack"}));
    EXPECT_TRUE(bloc.emitted.empty());
}

// A handler's presentation event comes after the state it goes with (C++
// receivers, then the views), also when that state is not new, and never
// from a handler that was cancelled meanwhile.
TEST_F(BlocTest, PresentedEventFollowsItsStateAndStopsWithItsHandler)
{
    struct FacedBloc : TestBloc {
        std::vector<std::string> seen;
        void presentToViews(const std::string& e) override { seen.push_back("view:" + e); }
    } bloc;
    QObject::connect(&bloc, &BlocBase::stateChanged, [&] { bloc.seen.push_back("state:" + std::to_string(bloc.state().value)); });
    bloc.onPresentation(&bloc, [&](const std::string& e) { bloc.seen.push_back("cpp:" + e); });
    bloc.on<Work>(
        [&](const Work& w, Emitter<Value>& emitter) -> Task<void> {
            co_await delay(w.wait);
            bloc.present(emitter, Value{{}, w.n}, "told " + std::to_string(w.n));
        },
        restartable());

    for (int n : {1, 1}) { // the second leaves the state as it is
        bloc.add(Work{{}, n, 1ms});
        test::processEvents();
        clock.advance(1ms);
        test::processEvents();
    }
    bloc.add(Work{{}, 2, 5ms});
    test::processEvents();
    bloc.add(Work{{}, 3, 5ms}); // cancels 2 at its wait
    test::processEvents();
    clock.advance(5ms);
    test::processEvents();

    EXPECT_EQ(bloc.seen, (std::vector<std::string>{"state:1", "cpp:told 1", "view:told 1", "cpp:told 1", "view:told 1",
                                                   "state:3", "cpp:told 3", "view:told 3"}));
}

// ---- onIf -------------------------------------------------------------------

struct Idle {
    bool operator==(const Idle&) const = default;
};
struct Busy {
    int job = 0;
    bool operator==(const Busy&) const = default;
};
struct UrgentBusy : Busy {
    bool operator==(const UrgentBusy&) const = default;
};
using JobState = std::variant<Idle, Busy, UrgentBusy>;

struct SetState : AbstractEvent {
    JobState next;
    bool operator==(const SetState&) const = default;
};
struct Finish : AbstractEvent {
    bool operator==(const Finish&) const = default;
};
struct Bump : AbstractEvent {
    bool operator==(const Bump&) const = default;
};

class JobBloc : public BaseBloc<JobState> {
public:
    JobBloc() : BaseBloc(Idle{})
    {
        on<SetState>([](const SetState& e, Emitter<JobState>& emitter) { emitter(e.next); });
        onIf<Finish, Busy>(&JobBloc::onFinish);
        on<Bump>([this](const Bump&, Emitter<JobState>& emitter) {
            bumped.push_back(emitChanged<Busy>(emitter, [](Busy& b) { ++b.job; }));
        });
    }
    int finished = 0;
    std::vector<bool> bumped;

private:
    Task<void> onFinish(const Finish&, Emitter<JobState>& emitter)
    {
        ++finished;
        emitter(Idle{});
        co_return;
    }
};

TEST_F(BlocTest, OnIfRunsOnlyForTheExactStateKind)
{
    struct Case {
        JobState state;
        int finished;
    };
    const Case cases[] = {{Idle{}, 0}, {Busy{1}, 1}, {UrgentBusy{}, 0}};
    for (const auto& c : cases) {
        JobBloc bloc;
        bloc.add(SetState{{}, c.state});
        bloc.add(Finish{});
        test::processEvents();
        EXPECT_EQ(bloc.finished, c.finished) << "state index " << c.state.index();
        EXPECT_EQ(bloc.state().index(), c.finished ? 0u : c.state.index());
    }
    EXPECT_EQ(stateTypeName(JobState{UrgentBusy{}}), "UrgentBusy");
    EXPECT_EQ(typeName<Busy>(), "Busy");
}

TEST_F(BlocTest, AChangedCopyOfTheStateIsEmittedOnlyInItsKind)
{
    JobBloc bloc;
    bloc.add(Bump{});
    bloc.add(SetState{{}, Busy{1}});
    bloc.add(Bump{});
    bloc.add(Bump{});
    test::processEvents();
    EXPECT_EQ(bloc.state(), JobState(Busy{3}));
    bloc.add(SetState{{}, UrgentBusy{}});
    bloc.add(Bump{});
    test::processEvents();
    EXPECT_EQ(bloc.state(), JobState(UrgentBusy{}));
    EXPECT_EQ(bloc.bumped, (std::vector<bool>{false, true, true, false}));
}

TEST_F(BlocTest, OnIfLogsItsRegistrationAndEverySkipWithBothKinds)
{
    test::CapturedLog log;
    JobBloc bloc;
    bloc.add(Finish{});
    bloc.add(SetState{{}, UrgentBusy{}});
    bloc.add(Finish{});
    test::processEvents();
    EXPECT_EQ(log.containing("JobBloc:onIf").size(), 3u);
    const auto skips = log.containing("onIf: skip");
    ASSERT_EQ(skips.size(), 2u);
    EXPECT_NE(skips[0].find("JobBloc:onIf: skip due to state need:Busy exist:Idle"), std::string::npos) << skips[0];
    EXPECT_NE(skips[1].find("JobBloc:onIf: skip due to state need:Busy exist:UrgentBusy"), std::string::npos)
        << skips[1];
}

} // namespace
