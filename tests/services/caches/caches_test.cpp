#include "base/api_exception.h"
#include "platform/async/awaitables.h"
#include "services/caches/async_ttl_cache.h"
#include "services/caches/callback_cache.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;
using namespace tvy;

namespace {

// A backend whose fetches take 100 ms and answer 1, 2, 3, ... in call order.
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override
    {
        clock.advance(1s);
        test::processEvents();
        setClock(nullptr);
    }

    std::function<Task<int>()> fetch()
    {
        return [this]() -> Task<int> {
            const int answer = ++calls;
            const bool failing = failNext;
            failNext = false;
            co_await delay(100ms);
            if (failing)
                throw ServiceUnavailable{};
            co_return answer;
        };
    }

    // Lets the running fetches finish and their waiters resume.
    void settle()
    {
        clock.advance(100ms);
        test::processEvents();
    }

    FakeClock clock;
    int calls = 0;
    bool failNext = false;
};

// ---- AsyncTtlCache ----------------------------------------------------------

TEST_F(CacheTest, TtlConcurrentGetsShareOneFetch)
{
    AsyncTtlCache<int> cache(5s);
    int otherCalls = 0;
    auto a = cache.get(fetch());
    auto b = cache.get([&]() -> Task<int> {
        ++otherCalls; // joins the running fetch instead
        co_return 99;
    });
    settle();
    EXPECT_EQ(test::await(a), 1);
    EXPECT_EQ(test::await(b), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(CacheTest, TtlValueExactlyAsOldAsTheTtlIsStillFresh)
{
    AsyncTtlCache<int> cache(5s);
    auto first = cache.get(fetch());
    settle();
    ASSERT_EQ(test::await(first), 1);

    clock.advance(5s);
    EXPECT_FALSE(cache.isCacheExpired());
    auto atTtl = cache.get(fetch());
    ASSERT_TRUE(atTtl.isDone()); // answered from the cache, no wait
    EXPECT_EQ(atTtl.result(), 1);

    clock.advance(1ms);
    EXPECT_TRUE(cache.isCacheExpired());
    auto after = cache.get(fetch());
    EXPECT_FALSE(after.isDone());
    settle();
    EXPECT_EQ(test::await(after), 2);
}

TEST_F(CacheTest, TtlAgeIsMeasuredOnTheSteadyClock)
{
    AsyncTtlCache<int> cache(5s);
    auto first = cache.get(fetch());
    settle();
    ASSERT_EQ(test::await(first), 1);
    // The wall clock set back an hour must not make the value look fresh.
    clock.setSystemTime(clock.systemNow() - 1h);
    clock.advance(6s);
    EXPECT_TRUE(cache.isCacheExpired());
}

TEST_F(CacheTest, TtlFailureReachesEveryWaiterAndKeepsTheHeldValue)
{
    AsyncTtlCache<int> cache(5s);
    failNext = true;
    auto a = cache.get(fetch());
    auto b = cache.get(fetch());
    settle();
    EXPECT_THROW(test::await(a), ServiceUnavailable);
    EXPECT_THROW(test::await(b), ServiceUnavailable);
    auto retry = cache.get(fetch()); // a failed operation allows a new one
    settle();
    EXPECT_EQ(test::await(retry), 2);
}

TEST_F(CacheTest, TtlInvalidateGivesWaitersRequestCancelledAndTheNextGetFetches)
{
    AsyncTtlCache<int> cache(5s);
    auto waiting = cache.get(fetch());
    cache.invalidate();
    test::processEvents();
    try {
        test::await(waiting);
        FAIL() << "expected RequestCancelled";
    } catch (const RequestCancelled& e) {
        EXPECT_STREQ(e.what(), "Request Cancelled");
    }
    auto next = cache.get(fetch());
    settle();
    EXPECT_EQ(test::await(next), 2); // the cancelled fetch's 1 was dropped
    EXPECT_EQ(calls, 2);

    // A held value counts as expired after invalidate.
    cache.invalidate();
    EXPECT_TRUE(cache.isCacheExpired());
}

TEST_F(CacheTest, TtlClearAndDisposeEmptyTheCache)
{
    AsyncTtlCache<int> cache(5s);
    auto first = cache.get(fetch());
    settle();
    ASSERT_EQ(test::await(first), 1);
    test::await(cache.clear());
    auto afterClear = cache.get(fetch());
    settle();
    EXPECT_EQ(test::await(afterClear), 2);

    auto waiting = cache.get(fetch()); // fresh: answered at once
    EXPECT_TRUE(waiting.isDone());
    test::await(cache.dispose());
    auto afterDispose = cache.get(fetch());
    settle();
    EXPECT_EQ(test::await(afterDispose), 3);
}

// A prefetch asks whatever the held value's age and holds its answer as an
// expired one; a get() after it asks once more, never joining a fetch begun
// before it, and an older answer never replaces a newer one.
TEST_F(CacheTest, TtlPrefetchHoldsItsAnswerExpiredAndTheNextGetAsksAgain)
{
    AsyncTtlCache<int> cache(5s);
    auto first = cache.get(fetch());
    settle();
    ASSERT_EQ(test::await(first), 1);

    // Fresh, yet asked; held, yet expired: the next get asks.
    auto early = cache.prefetch(fetch());
    settle();
    test::await(early);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(cache.value(), std::optional<int>(2));
    EXPECT_TRUE(cache.isCacheExpired());
    auto next = cache.get(fetch());
    EXPECT_FALSE(next.isDone());
    settle();
    EXPECT_EQ(test::await(next), 3);
    EXPECT_FALSE(cache.isCacheExpired()) << "a get's answer is fresh again";

    // A get while a prefetch runs, and one while an older get runs, ask on
    // their own; each answer is held in the order they were asked.
    clock.advance(6s);
    auto before = cache.get(fetch());   // 4
    auto during = cache.prefetch(fetch()); // 5
    auto after = cache.get(fetch());    // 6
    auto joined = cache.get(fetch());   // joins 6
    settle();
    EXPECT_EQ(test::await(before), 4);
    test::await(during);
    EXPECT_EQ(test::await(after), 6);
    EXPECT_EQ(test::await(joined), 6);
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(cache.value(), std::optional<int>(6));
    EXPECT_FALSE(cache.isCacheExpired());

    // An answer that comes after a newer one is not held.
    auto slow = cache.prefetch([]() -> Task<int> {
        co_await delay(300ms);
        co_return 70;
    });
    auto quick = cache.get(fetch()); // 7
    settle();
    EXPECT_EQ(test::await(quick), 7);
    clock.advance(300ms);
    test::processEvents();
    test::await(slow);
    EXPECT_EQ(cache.value(), std::optional<int>(7));

    // A prefetch failing keeps the held value; clear ends one quietly.
    failNext = true;
    auto failing = cache.prefetch(fetch());
    settle();
    EXPECT_THROW(test::await(failing), ServiceUnavailable);
    EXPECT_EQ(cache.value(), std::optional<int>(7));
    auto cleared = cache.prefetch(fetch());
    test::await(cache.clear());
    settle();
    test::await(cleared);
    EXPECT_FALSE(cache.value());
}

// ---- CallbackCache ----------------------------------------------------------

TEST_F(CacheTest, CallbackFreshValueAnswersAtOnceAndRefreshesBehind)
{
    CallbackCache<int> cache(5s);
    std::vector<int> updates;
    auto onUpdate = [&](const int& v) { updates.push_back(v); };

    auto first = cache.get(fetch(), onUpdate);
    settle();
    ASSERT_EQ(test::await(first), 1);
    EXPECT_TRUE(updates.empty()); // a waited fetch answers, it does not call back

    clock.advance(1s);
    auto young = cache.get(fetch(), onUpdate);
    ASSERT_TRUE(young.isDone());
    EXPECT_EQ(young.result(), 1);
    EXPECT_EQ(calls, 2); // refresh started behind

    // While that refresh runs, a caller waits for it instead of answering.
    auto joining = cache.get(fetch(), onUpdate);
    EXPECT_FALSE(joining.isDone());
    settle();
    EXPECT_EQ(test::await(joining), 2);
    EXPECT_EQ(updates, std::vector<int>{2});
    EXPECT_EQ(calls, 2);

    auto held = cache.get(fetch(), onUpdate); // the refreshed value is held
    ASSERT_TRUE(held.isDone());
    EXPECT_EQ(held.result(), 2);
}

TEST_F(CacheTest, CallbackZeroTtlAlwaysWaits)
{
    CallbackCache<int> cache(0s);
    auto first = cache.get(fetch(), {});
    settle();
    ASSERT_EQ(test::await(first), 1);
    clock.advance(1ms);
    auto a = cache.get(fetch(), {});
    auto b = cache.get(fetch(), {});
    EXPECT_FALSE(a.isDone());
    settle();
    EXPECT_EQ(test::await(a), 2);
    EXPECT_EQ(test::await(b), 2);
    EXPECT_EQ(calls, 2);
}

TEST_F(CacheTest, CallbackFailedRefreshMarksTheValueExpired)
{
    CallbackCache<int> cache(5s);
    int updates = 0;
    auto onUpdate = [&](const int&) { ++updates; };
    auto first = cache.get(fetch(), onUpdate);
    settle();
    ASSERT_EQ(test::await(first), 1);

    failNext = true;
    auto young = cache.get(fetch(), onUpdate); // answers 1, refresh fails behind
    ASSERT_TRUE(young.isDone());
    settle();
    EXPECT_EQ(updates, 0);

    auto next = cache.get(fetch(), onUpdate); // young by the clock, but marked expired
    EXPECT_FALSE(next.isDone());
    settle();
    EXPECT_EQ(test::await(next), 3);
}

TEST_F(CacheTest, CallbackWaitingFetchFailureReachesTheCaller)
{
    CallbackCache<int> cache(5s);
    failNext = true;
    auto a = cache.get(fetch(), {});
    settle();
    EXPECT_THROW(test::await(a), ServiceUnavailable);
}

TEST_F(CacheTest, CallbackSetWhileWaitingAnswersWithTheSetValue)
{
    CallbackCache<int> cache(5s);
    int updates = 0;
    auto waiting = cache.get(fetch(), [&](const int&) { ++updates; });
    test::await(cache.set(42));
    settle();
    EXPECT_EQ(test::await(waiting), 42);

    // A background refresh replaced by set() neither stores nor calls back.
    auto young = cache.get(fetch(), [&](const int&) { ++updates; });
    ASSERT_EQ(young.result(), 42);
    test::await(cache.set(43));
    settle();
    EXPECT_EQ(updates, 0);
    auto held = cache.get(fetch(), {});
    ASSERT_TRUE(held.isDone());
    EXPECT_EQ(held.result(), 43);
}

TEST_F(CacheTest, CallbackThrowingOnUpdateStillKeepsTheRefreshedValue)
{
    CallbackCache<int> cache(5s);
    auto first = cache.get(fetch(), {});
    settle();
    ASSERT_EQ(test::await(first), 1);
    auto young = cache.get(fetch(), [](const int&) { throw std::runtime_error("view gone"); });
    settle();
    auto held = cache.get(fetch(), {});
    ASSERT_TRUE(held.isDone());
    EXPECT_EQ(held.result(), 2);
}

TEST_F(CacheTest, CallbackDisposeEmptiesAndWaitersFetchDirectly)
{
    CallbackCache<int> cache(5s);
    auto first = cache.get(fetch(), {});
    settle();
    ASSERT_EQ(test::await(first), 1);
    test::await(cache.dispose());
    auto afterDispose = cache.get(fetch(), {}); // as on an empty cache: waits
    EXPECT_FALSE(afterDispose.isDone());

    // Disposed while it waited, with nothing held: one direct, unstored fetch.
    test::await(cache.dispose());
    test::processEvents();
    settle();
    EXPECT_EQ(test::await(afterDispose), 3);
    auto again = cache.get(fetch(), {});
    EXPECT_FALSE(again.isDone()); // the direct fetch's answer was not stored
    settle();
    EXPECT_EQ(test::await(again), 4);
}

} // namespace
