#include "platform/async/awaitables.h"
#include "platform/async/completer.h"
#include "platform/async/lifetime.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace std::chrono_literals;
using namespace tvy;

namespace {

// Resumed by hand, whatever any token says: shows the check made on resume.
struct Manual {
    std::coroutine_handle<> handle;
    auto wait()
    {
        struct Awaiter {
            Manual* m;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) noexcept { m->handle = h; }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }
};

Task<void> childDelay(Millis d) { co_await delay(d); }
Task<void> waitFor(Completer<void> c) { co_await c; }

// An owner whose member coroutine touches it after each wait (a freed owner
// would show under the address sanitizer).
class Owner {
public:
    using Wait = std::function<Task<void>(Owner&)>;
    Task<void> work(Wait wait)
    {
        co_await bindTo(lifetime_);
        ++steps_;
        co_await wait(*this);
        ++steps_;
        co_await wait(*this);
        ++steps_;
    }
    int steps() const { return steps_; }
    Manual manual;
    Completer<void> ready;

private:
    int steps_ = 0;
    Lifetime lifetime_;
};

std::string outcome(Task<void>& t)
{
    if (!t.isDone())
        return "waiting";
    try {
        t.result();
        return "done";
    } catch (const Cancelled&) {
        return "cancelled";
    }
}

class LifetimeTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override { setClock(nullptr); }
    FakeClock clock;
};

TEST_F(LifetimeTest, AnOwnerThatGoesEndsItsCoroutinesAsCancelledWithoutTouchingIt)
{
    struct Row {
        const char* name;
        Owner::Wait wait;
        std::function<void(Owner&)> wake; // resumes the first wait while the owner lives
        bool wokenByTheEnd;               // the owner's end wakes the wait at once
    };
    const Row rows[] = {
        // Waits that honour the token wake as the owner goes (a child
        // coroutine made after binding inherits the owner's stop).
        {"delay in a child", [](Owner&) { return childDelay(1h); }, [](Owner&) {}, true},
        {"completer", [](Owner& o) { return waitFor(o.ready); },
         [](Owner& o) { std::exchange(o.ready, Completer<void>()).complete(); }, true},
        // A wait that ignores tokens is checked when it resumes.
        {"resumed by hand",
         [](Owner& o) -> Task<void> { co_await o.manual.wait(); },
         [](Owner& o) { std::exchange(o.manual.handle, {}).resume(); }, false},
    };
    for (const auto& row : rows) {
        auto owner = std::make_unique<Owner>();
        Manual* manual = &owner->manual;
        Task<void> task = owner->work(row.wait);
        EXPECT_EQ(owner->steps(), 1) << row.name;
        // While the owner lives, its coroutine goes on.
        row.wake(*owner);
        clock.advance(1h);
        test::processEvents();
        EXPECT_EQ(owner->steps(), 2) << row.name;
        std::coroutine_handle<> pending = manual->handle;

        owner.reset();
        if (row.wokenByTheEnd) {
            EXPECT_EQ(outcome(task), "waiting") << row.name << ": not resumed inside the owner's destructor";
            clock.runDue();
            test::processEvents();
        } else {
            EXPECT_EQ(outcome(task), "waiting") << row.name;
            pending.resume(); // a late wake-up meets a gone owner
        }
        EXPECT_EQ(outcome(task), "cancelled") << row.name;
        EXPECT_EQ(clock.pendingTimers(), 0u) << row.name;
    }
}

TEST_F(LifetimeTest, TheCallersTokenStillCountsAndGuardsStopWithTheOwner)
{
    auto owner = std::make_unique<Owner>();
    std::stop_source stop;
    Task<void> task = withStopToken(stop.get_token(), [&] { return owner->work([](Owner&) { return childDelay(1h); }); });
    stop.request_stop();
    clock.runDue();
    EXPECT_EQ(outcome(task), "cancelled");
    EXPECT_EQ(owner->steps(), 1);

    auto lifetime = std::make_unique<Lifetime>();
    int calls = 0;
    auto guarded = lifetime->guard([&calls](int n) { calls += n; });
    guarded(2);
    lifetime.reset();
    guarded(3);
    EXPECT_EQ(calls, 2);

    // A coroutine bound to an owner that is already gone does nothing.
    Lifetime ended;
    ended.end();
    int ran = 0;
    Task<void> late = [](const Lifetime& l, int& r) -> Task<void> {
        co_await bindTo(l);
        ++r;
    }(ended, ran);
    EXPECT_EQ(outcome(late), "cancelled");
    EXPECT_EQ(ran, 0);

    // A bound coroutine that ends without ever suspending leaves its caller
    // with the caller's own token, not the owner's.
    Lifetime alive;
    Task<void> quick = [](const Lifetime& l) -> Task<void> {
        co_await bindTo(l);
        co_await []() -> Task<void> { co_return; }();
    }(alive);
    EXPECT_EQ(outcome(quick), "done");
    EXPECT_FALSE(currentStopToken().stop_possible());
}

} // namespace
