/*
 * Checks the two clocks that timers run on: the fake one, whose advance() fires due callbacks
 * before it returns, and the real one, whose callbacks arrive while the event loop spins.
 */
#include "platform/async/clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

TEST(FakeClockTest, FiresInDueOrderAndMovesBothClocks)
{
    tvy::FakeClock c;
    std::vector<int> order;
    const auto wall0 = c.systemNow();
    c.startTimer(30ms, false, [&] { order.push_back(30); });
    c.startTimer(10ms, false, [&] { order.push_back(10); });
    auto periodic = c.startTimer(20ms, true, [&] { order.push_back(20); });
    // The due times reached are 10, 20, 30 and 40 ms. The periodic timer fires at 20 and 40 and
    // pushes 20 both times, hence the last element; its next turn, at 60, lies beyond 45.
    c.advance(45ms);
    EXPECT_EQ(order, (std::vector<int>{10, 20, 30, 40 - 20}));
    EXPECT_EQ(c.systemNow() - wall0, 45ms);
    c.cancelTimer(periodic);
    c.advance(100ms);
    EXPECT_EQ(order.size(), 4u);
}

TEST(FakeClockTest, TimersStartedByCallbacksFireWithinTheStep)
{
    tvy::FakeClock c;
    tvy::setClock(&c);
    int fired = 0;
    tvy::Timer outer;
    tvy::Timer inner;
    outer.startSingleShot(5ms, [&] {
        ++fired;
        inner.startSingleShot(5ms, [&] { ++fired; });
    });
    // The inner timer is due at 5 + 5 = 10 ms only if the clock reads 5 inside the outer callback.
    // Had it already jumped to 10, inner would be due at 15 and fired would stay 1.
    c.advance(10ms);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(outer.isActive());
    tvy::setClock(nullptr);
}

TEST(RealClockTest, SingleShotAndCancel)
{
    tvy::RealClock c;
    int fired = 0;
    c.startTimer(1ms, false, [&] { ++fired; });
    auto cancelled = c.startTimer(1ms, false, [&] { fired += 100; });
    c.cancelTimer(cancelled);
    EXPECT_TRUE(tvy::test::spinUntil([&] { return fired > 0; }));
    // Spins on for the full 20 ms, so that a cancelled timer that still fired would show up as an
    // extra 100.
    tvy::test::spinUntil([] { return false; }, 20ms);
    EXPECT_EQ(fired, 1);
}

TEST(RealClockTest, IntervalsBeyondWhatAQtTimerCountsDoNotWrap)
{
    // 25 days and 2**32 - 1 seconds: as int milliseconds both would wrap to
    // a negative interval, that is, fire at once.
    tvy::RealClock c;
    int fired = 0;
    auto days = c.startTimer(std::chrono::hours(24 * 25), false, [&] { ++fired; });
    auto huge = c.startTimer(std::chrono::seconds(4294967295LL), true, [&] { ++fired; });
    tvy::test::spinUntil([] { return false; }, 20ms);
    EXPECT_EQ(fired, 0);
    c.cancelTimer(days);
    c.cancelTimer(huge);
}

} // namespace
