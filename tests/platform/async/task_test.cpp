/*
 * Drives coroutines built on Task and checks when they run, what they return and how failures,
 * stop tokens and dropped handles travel through them. The fixture puts a fake clock in place, so
 * a delay ends when the test calls clock.advance() or clock.runDue(), and the state between two
 * steps can be checked. The tests at the end use no fixture: they await on a real event loop,
 * where a Qt signal or a worker thread resumes the coroutine.
 */
#include "platform/async/awaitables.h"
#include "support/event_loop.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using namespace std::chrono_literals;
using tvy::Task;

namespace {

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override { tvy::setClock(&clock); }
    // The installed pointer refers to a member of this fixture, so it is cleared before that
    // member is destroyed.
    void TearDown() override { tvy::setClock(nullptr); }
    tvy::FakeClock clock;
};

// Both arguments are taken by value and so live in the coroutine frame, where they stay valid
// after the caller has moved on.
Task<int> valueAfter(int v, tvy::Millis d)
{
    co_await tvy::delay(d);
    co_return v;
}

Task<int> failAfter(tvy::Millis d)
{
    co_await tvy::delay(d);
    throw std::runtime_error("boom");
}

// The trace is held by reference across both waits, so it has to outlive the coroutine. The second
// delay starts when the first has ended: 10 + 20 = 30 ms until the result 1 + 2 = 3.
Task<int> sum(std::vector<std::string>& trace)
{
    trace.push_back("start");
    int a = co_await valueAfter(1, 10ms);
    trace.push_back("a");
    int b = co_await valueAfter(2, 20ms);
    trace.push_back("b");
    co_return a + b;
}

TEST_F(TaskTest, RunsEagerlyAndAwaitsChildrenInOrder)
{
    std::vector<std::string> trace;
    auto t = sum(trace);
    EXPECT_EQ(trace, std::vector<std::string>{"start"}); // eager up to the first await
    EXPECT_FALSE(t.isDone());
    clock.advance(10ms);
    EXPECT_EQ(trace.size(), 2u);
    // 10 + 19 = 29 ms have passed now, one short of the 30 that both children need in turn.
    clock.advance(19ms);
    EXPECT_FALSE(t.isDone());
    clock.advance(1ms);
    ASSERT_TRUE(t.isDone());
    EXPECT_EQ(t.result(), 3);
}

TEST_F(TaskTest, FailurePropagatesThroughAwait)
{
    // The lambda object is a temporary that dies with this statement while its coroutine still
    // waits. It therefore captures nothing; coroutines that need outside data get it as
    // parameters, which the frame keeps.
    auto outer = []() -> Task<std::string> {
        try {
            co_await failAfter(5ms);
        } catch (const std::runtime_error& e) {
            co_return std::string("caught ") + e.what();
        }
        co_return "not reached";
    }();
    clock.advance(5ms);
    ASSERT_TRUE(outer.isDone());
    EXPECT_EQ(outer.result(), "caught boom");
}

TEST_F(TaskTest, DroppedTaskKeepsRunning)
{
    int hits = 0;
    {
        // The handle goes away at the closing brace, before the 5 ms are over. The counter is
        // declared outside that block, so the reference is still valid when the coroutine resumes.
        auto t = [](int& h) -> Task<void> {
            co_await tvy::delay(5ms);
            ++h;
        }(hits);
    }
    clock.advance(5ms);
    EXPECT_EQ(hits, 1);
}

TEST_F(TaskTest, UnawaitedFailureIsReported)
{
    std::vector<std::string> reported;
    tvy::setUnhandledTaskErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reported.push_back(ex.what());
        }
    });
    { auto dropped = failAfter(1ms); }
    clock.advance(1ms);
    {
        auto kept = failAfter(1ms);
        clock.advance(1ms);
        EXPECT_THROW(kept.result(), std::runtime_error); // looked at: not reported
    }
    // The handler captures a local vector by reference, so it is taken out before that vector goes
    // out of scope.
    tvy::setUnhandledTaskErrorHandler({});
    EXPECT_EQ(reported, std::vector<std::string>{"boom"});
}

TEST_F(TaskTest, StopTokenCancelsAfterTheNextAwaitAndReachesChildren)
{
    std::stop_source stop;
    std::vector<std::string> trace;
    auto t = tvy::withStopToken(stop.get_token(), [&] {
        return [](std::vector<std::string>& tr) -> Task<void> {
            tr.push_back("before");
            co_await valueAfter(1, 1000ms); // the child inherits the token
            tr.push_back("after");
        }(trace);
    });
    EXPECT_FALSE(tvy::currentStopToken().stop_possible()); // restored outside
    stop.request_stop();
    clock.runDue(); // the stopped delay wakes at once, not after 1000 ms
    ASSERT_TRUE(t.isDone());
    EXPECT_THROW(t.result(), tvy::Cancelled);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    // The 1000 ms timer has to go together with the wait, or it would fire later for a coroutine
    // that has already ended.
    EXPECT_EQ(clock.pendingTimers(), 0u);
    EXPECT_FALSE(tvy::currentStopToken().stop_possible()); // nothing stale is left behind
}

// A handler's `catch (const std::exception&)` is for failures: a cancellation
// passes it and ends the handler, it is not taken for an error and carried on.
TEST_F(TaskTest, CancelledPassesThroughACatchOfStandardExceptions)
{
    std::stop_source stop;
    std::vector<std::string> trace;
    auto t = tvy::withStopToken(stop.get_token(), [&] {
        return [](std::vector<std::string>& tr) -> Task<void> {
            try {
                co_await tvy::delay(1000ms);
                tr.push_back("resumed");
            } catch (const std::exception& e) {
                tr.push_back(std::string("caught as a failure: ") + e.what());
            }
            tr.push_back("carried on");
        }(trace);
    });
    stop.request_stop();
    clock.runDue();
    ASSERT_TRUE(t.isDone());
    EXPECT_THROW(t.result(), tvy::Cancelled);
    EXPECT_TRUE(trace.empty());
    // If Cancelled derived from std::exception, the catch above would swallow it and "carried on"
    // would be traced.
    static_assert(!std::is_base_of_v<std::exception, tvy::Cancelled>);
}

// Awaiting a Task that holds no coroutine fails with a clear error instead of
// reading a null frame.
TEST_F(TaskTest, AwaitingAnEmptyTaskFailsLoudly)
{
    auto awaitIt = [](Task<int>& inner) -> Task<int> { co_return co_await inner; };
    Task<int> empty;
    auto viaDefault = awaitIt(empty);
    ASSERT_TRUE(viaDefault.isDone());
    EXPECT_THROW(viaDefault.result(), tvy::EmptyTaskError);

    Task<int> source = valueAfter(1, 1ms);
    Task<int> taken = std::move(source);
    // The moved-from task is used on purpose: the move left it without a coroutine, so awaiting it
    // has to fail just like awaiting a default-made one.
    auto viaMovedFrom = awaitIt(source);
    EXPECT_THROW(viaMovedFrom.result(), tvy::EmptyTaskError);
    EXPECT_THROW(empty.result(), tvy::EmptyTaskError);
    clock.advance(1ms);
    EXPECT_EQ(taken.result(), 1);
}

TEST_F(TaskTest, EverySiblingInheritsTheTokenAcrossSuspensions)
{
    std::stop_source stop;
    auto child = []() -> Task<bool> {
        co_await tvy::delay(1ms);
        // Asked after the delay, so the answer shows what is current once the event loop has
        // resumed the child, not what was current at its creation.
        co_return tvy::currentStopToken().stop_possible();
    };
    auto t = tvy::withStopToken(stop.get_token(), [&] {
        return [](auto make) -> Task<int> {
            auto a = make(); // suspends at once
            auto b = make(); // still created under the parent's token
            co_await tvy::delay(5ms);
            auto c = make(); // and after the parent resumed from the event loop
            co_return int(co_await a) + int(co_await b) + int(co_await c);
        }(child);
    });
    // The parent wakes at 5 ms and its last child ends at 6 ms, so 10 ms cover everything. Each
    // child adds 1 when it saw the token, which gives 3.
    clock.advance(10ms);
    ASSERT_TRUE(t.isDone());
    EXPECT_EQ(t.result(), 3);
}

TEST_F(TaskTest, DetachReportsCompletion)
{
    std::vector<std::string> outcomes;
    // A null exception pointer means that the task completed without a failure.
    auto record = [&](std::exception_ptr e) { outcomes.push_back(e ? "failed" : "ok"); };
    tvy::detach([]() -> Task<void> { co_await tvy::delay(1ms); }(), record);
    tvy::detach([]() -> Task<void> {
        co_await tvy::delay(2ms);
        throw std::runtime_error("x");
    }(), record);
    clock.advance(2ms);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "failed"}));
}

// Real event loop: signals and worker threads resume on the awaiting thread.
TEST(TaskEventLoopTest, SignalAndWorkerResumeOnMainThread)
{
    QTimer timer;
    timer.setSingleShot(true);
    auto viaSignal = [](QTimer* t) -> Task<bool> {
        // The timer can be started before the wait is set up, because its timeout needs the event
        // loop, which does not run before the coroutine suspends.
        t->start(1);
        co_await tvy::signal(t, &QTimer::timeout);
        co_return true;
    }(&timer);
    EXPECT_TRUE(tvy::test::await(viaSignal));

    QThread* main = QThread::currentThread();
    auto viaWorker = [](QThread* mainThread) -> Task<int> {
        QThread* workerThread = nullptr;
        int v = co_await tvy::onWorker([&workerThread] {
            workerThread = QThread::currentThread();
            return 42;
        });
        EXPECT_NE(workerThread, mainThread);
        EXPECT_EQ(QThread::currentThread(), mainThread);
        co_return v;
    }(main);
    EXPECT_EQ(tvy::test::await(viaWorker), 42);

    auto workerFails = []() -> Task<int> {
        // The return type is spelled out because a body that only throws would be deduced as void.
        co_return co_await tvy::onWorker([]() -> int { throw std::runtime_error("worker"); });
    }();
    EXPECT_THROW(tvy::test::await(workerFails), std::runtime_error);
}

TEST(TaskEventLoopTest, DestroyedSenderFailsTheWait)
{
    auto* timer = new QTimer();
    auto t = [](QTimer* tm) -> Task<void> { co_await tvy::signal(tm, &QTimer::timeout); }(timer);
    // The timer was never started, so its destruction is the one thing that can end this wait.
    delete timer;
    EXPECT_THROW(tvy::test::await(t), tvy::SenderDestroyed);
}

} // namespace
