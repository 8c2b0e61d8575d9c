/*
 * Checks that a Completer hands its first result, failure or cancellation to all its waiters, and
 * that they resume from the event loop of the thread they suspended on, not inside the call that
 * settles or stops them. Small coroutines wait on a shared Completer, the test settles it or
 * requests a stop, and then events are processed before the outcome is read. The last test repeats
 * this across threads, with delays and signals as well.
 */
#include "platform/async/awaitables.h"
#include "platform/async/completer.h"
#include "support/event_loop.h"
#include "worker_thread.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using namespace tvy;

namespace {

// Takes the Completer by value, so the coroutine frame holds its own copy while suspended. Copies
// share one state: settling the caller's copy wakes this wait.
template <class T>
Task<T> waitFor(Completer<T> c)
{
    co_return co_await c;
}

// What a Task ended with: its value, or the name of its failure.
std::string outcome(Task<int>& t)
{
    // Tested first because the result is read only from a task that has finished.
    if (!t.isDone())
        return "waiting";
    try {
        return std::to_string(t.result());
    } catch (const Cancelled&) {
        return "cancelled";
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(CompleterTest, WaitersResumeFromTheEventLoopNeverInsideTheSettlingCall)
{
    Completer<int> c;
    auto a = waitFor(c);
    auto b = waitFor(c);
    // The completing code finishes its own bookkeeping before anyone resumes.
    EXPECT_TRUE(c.complete(5));
    EXPECT_FALSE(a.isDone());
    EXPECT_FALSE(b.isDone());
    test::processEvents();
    EXPECT_EQ(outcome(a), "5");
    EXPECT_EQ(outcome(b), "5");

    EXPECT_FALSE(c.complete(6)) << "the first result stays";
    auto late = waitFor(c);
    ASSERT_TRUE(late.isDone()) << "a settled Completer does not suspend";
    EXPECT_EQ(outcome(late), "5");

    Completer<void> done;
    auto v = waitFor(done);
    done.complete();
    EXPECT_FALSE(v.isDone());
    test::processEvents();
    EXPECT_NO_THROW(v.result());
}

TEST(CompleterTest, FailureAndCancellationReachEveryWaiter)
{
    struct Row {
        const char* name;
        std::function<void(const Completer<int>&)> settle;
        std::string expected;
    };
    const Row rows[] = {
        {"fail", [](const auto& c) { c.fail(std::make_exception_ptr(std::runtime_error("boom"))); }, "boom"},
        {"cancel", [](const auto& c) { c.cancel(); }, "cancelled"},
    };
    for (const auto& row : rows) {
        // Each row needs a fresh Completer, since the first settling call is final: complete(1)
        // below returns false after a failure and after a cancellation alike.
        Completer<int> c;
        auto a = waitFor(c);
        auto b = waitFor(c);
        row.settle(c);
        test::processEvents();
        EXPECT_EQ(outcome(a), row.expected) << row.name;
        EXPECT_EQ(outcome(b), row.expected) << row.name;
        EXPECT_FALSE(c.complete(1)) << row.name;
    }
}

TEST(CompleterTest, AStoppedWaiterLeavesAloneFromTheEventLoop)
{
    Completer<int> c;
    std::stop_source stop;
    // Only the wait started inside this call sees the token; the other one shares the Completer
    // but not the stop.
    auto stopped = withStopToken(stop.get_token(), [&] { return waitFor(c); });
    auto other = waitFor(c);
    stop.request_stop();
    EXPECT_FALSE(stopped.isDone()) << "not resumed inside request_stop()";
    test::processEvents();
    EXPECT_EQ(outcome(stopped), "cancelled");
    EXPECT_EQ(outcome(other), "waiting");

    // The stopped waiter left the list: settling now resumes the other only
    // (a stale waiter would resume a finished coroutine).
    stopped = Task<int>();
    c.complete(3);
    test::processEvents();
    EXPECT_EQ(outcome(other), "3");
}

// Whatever thread settles or stops, a waiter resumes on the thread it
// suspended on; so do a delay and a signal stopped from another thread.
TEST(CompleterTest, WaitersResumeOnTheThreadTheySuspendedOn)
{
    using Start = std::function<Task<void>(Completer<int>, QTimer*)>;
    struct Row {
        const char* name;
        Start wait;
        bool stop; // stopped from the main thread, else completed from it
    };
    const Start onCompleter = [](Completer<int> c, QTimer*) -> Task<void> { (void)co_await c; };
    // The minute-long delay, like the timer below that is never started, leaves the stop request
    // as the thing that ends the wait.
    const Start onDelay = [](Completer<int>, QTimer*) -> Task<void> { co_await delay(Millis{60000}); };
    const Start onSignal = [](Completer<int>, QTimer* t) -> Task<void> { co_await signal(t, &QTimer::timeout); };
    const Row rows[] = {
        {"completer completed", onCompleter, false},
        {"completer stopped", onCompleter, true},
        {"delay stopped", onDelay, true},
        {"signal stopped", onSignal, true},
    };
    for (const auto& row : rows) {
        test::WorkerThread worker;
        Completer<int> c;
        std::stop_source stop;
        std::unique_ptr<QTimer> timer;
        Task<void> waiting;
        // Atomic because the worker writes it while the main thread polls it; null means not
        // resumed yet.
        std::atomic<QThread*> resumedOn{nullptr};
        worker.run([&] {
            // A QTimer belongs to the thread that creates it, so it is made on the worker and also
            // destroyed there.
            timer = std::make_unique<QTimer>();
            waiting = withStopToken(stop.get_token(), [&] {
                // Captures nothing on purpose: the closure is a temporary that is gone while the
                // coroutine is still suspended, and captures would go with it, whereas parameters
                // live in the coroutine frame. The two reference parameters refer to row and
                // resumedOn, which outlast the task.
                return [](const Start& wait, Completer<int> c, QTimer* t, std::atomic<QThread*>& on) -> Task<void> {
                    try {
                        co_await wait(c, t);
                    } catch (const Cancelled&) {
                    }
                    // Reached after a normal return and after Cancelled, so completed and stopped
                    // rows both record their thread.
                    on = QThread::currentThread();
                }(row.wait, c, timer.get(), resumedOn);
            });
        });
        if (row.stop)
            stop.request_stop();
        else
            c.complete(1);
        ASSERT_TRUE(test::spinUntil([&] { return resumedOn.load() != nullptr; })) << row.name;
        EXPECT_EQ(resumedOn.load(), worker.thread()) << row.name;
        worker.run([&] {
            // The coroutine goes before the timer, because in the signal row its frame holds a
            // pointer to that timer.
            waiting = Task<void>();
            timer.reset();
        });
    }
}

} // namespace
