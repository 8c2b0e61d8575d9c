/*
 * Checks how one run of asynchronous work is shared by several waiters, and what cancelling,
 * failing or stopping a single waiter does to that run. The fixture installs a fake clock, so the
 * 100 ms work finishes when a test advances time. Advancing settles the operation at once, but
 * suspended waiters resume only when the test then processes events.
 */
#include "platform/async/awaitables.h"
#include "platform/async/cancelable_operation.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;
using namespace tvy;

namespace {

class CancelableOperationTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override
    {
        // Runs out delays that a test left pending while the fake clock is still installed; 1 s is
        // well past the 100 ms that work() takes.
        clock.advance(1s);
        test::processEvents();
        setClock(nullptr);
    }

    // Work that takes 100 ms and counts how often it finished.
    Task<int> work(int value, bool fail = false)
    {
        co_await delay(100ms);
        // Counted before the throw, so a failing run counts as finished too.
        ++finished;
        if (fail)
            throw std::runtime_error("fetch failed");
        co_return value;
    }

    FakeClock clock;
    int finished = 0;
};

TEST_F(CancelableOperationTest, WaitersShareOneRunAndLateWaitersGetTheValueAtOnce)
{
    auto op = CancelableOperation<int>::start([&] { return work(7); });
    auto a = op.valueOrCancellation();
    auto b = op.valueOrCancellation();
    EXPECT_TRUE(op.isInFlight());
    clock.advance(100ms);
    EXPECT_TRUE(op.isCompleted());
    EXPECT_FALSE(a.isDone()) << "waiters resume from the event loop";
    test::processEvents();
    EXPECT_EQ(test::await(a), 7);
    EXPECT_EQ(test::await(b), 7);
    auto late = op.valueOrCancellation();
    ASSERT_TRUE(late.isDone());
    EXPECT_EQ(late.result(), 7);
    EXPECT_EQ(finished, 1);
}

TEST_F(CancelableOperationTest, CancelWakesWaitersButTheWorkRunsOnAndIsDropped)
{
    auto op = CancelableOperation<int>::start([&] { return work(7); });
    auto a = op.valueOrCancellation();
    op.cancel();
    EXPECT_TRUE(op.isCanceled());
    EXPECT_FALSE(a.isDone()) << "not resumed inside cancel()";
    test::processEvents();
    // Cancelling the operation gives its waiters an empty optional; it does not throw.
    EXPECT_EQ(test::await(a), std::nullopt);
    clock.advance(100ms);
    test::processEvents();
    EXPECT_EQ(finished, 1); // the work itself went on
    // The run finished, yet its 7 is not kept: cancellation is final, and a waiter that comes
    // afterwards also gets nullopt.
    EXPECT_FALSE(op.isCompleted());
    EXPECT_EQ(test::await(op.valueOrCancellation()), std::nullopt);

    auto done = CancelableOperation<int>::start([&] { return work(8); });
    clock.advance(100ms);
    done.cancel(); // too late: nothing changes
    EXPECT_FALSE(done.isCanceled());
    EXPECT_EQ(test::await(done.valueOrCancellation()), 8);
}

TEST_F(CancelableOperationTest, FailureReachesEveryWaiter)
{
    auto op = CancelableOperation<int>::start([&] { return work(0, true); });
    auto a = op.valueOrCancellation();
    auto b = op.valueOrCancellation();
    clock.advance(100ms);
    test::processEvents();
    EXPECT_THROW(test::await(a), std::runtime_error);
    EXPECT_THROW(test::await(b), std::runtime_error);
}

TEST_F(CancelableOperationTest, WorkIsIndependentOfTheStarterAndAWaiterLeavesOnItsOwnCancellation)
{
    std::stop_source starter;
    // The work starts while the starter's token is current. That b still gets 5 at the end shows
    // the run does not inherit that token.
    auto op = withStopToken(starter.get_token(), [&] {
        return CancelableOperation<int>::start([&] { return work(5); });
    });
    starter.request_stop(); // the caller that started it went away

    std::stop_source leaving;
    // The token covers only the wait created inside this call, so stopping it ends a and leaves b
    // waiting.
    auto a = withStopToken(leaving.get_token(), [&] { return op.valueOrCancellation(); });
    auto b = op.valueOrCancellation();
    leaving.request_stop();
    test::processEvents();
    ASSERT_TRUE(a.isDone());
    EXPECT_THROW(a.result(), Cancelled);
    EXPECT_FALSE(b.isDone());

    clock.advance(100ms);
    test::processEvents();
    EXPECT_EQ(test::await(b), 5);
}

} // namespace
