#pragma once

// One value of type T with a time-to-live; callers that ask while no fresh
// value is held share one fetch. A prefetch reads the source early for a
// value to show at once without standing in for the next reader's request.

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "platform/async/cancelable_operation.h"
#include "platform/async/clock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tvy {

template <class T>
class AsyncTtlCache {
public:
    using Fetch = std::function<Task<T>()>;

    explicit AsyncTtlCache(std::chrono::seconds timeToLive) : core_(std::make_shared<Core>())
    {
        core_->ttl = timeToLive;
        core_->self = this;
    }
    ~AsyncTtlCache()
    {
        // Waiters still suspended hold the shared core and learn of the end.
        if (core_->operation)
            core_->operation->cancel();
        if (core_->prefetching)
            core_->prefetching->cancel();
    }
    AsyncTtlCache(const AsyncTtlCache&) = delete;
    AsyncTtlCache& operator=(const AsyncTtlCache&) = delete;

    // The held value while it is fresh; otherwise the outcome of the one
    // shared fetch (started with this caller's `fetch` when none runs).
    // Fails with the fetch's failure, or RequestCancelled when the shared
    // fetch was cancelled while this caller waited.
    Task<T> get(Fetch fetch) { return getImpl(core_, std::move(fetch)); }

    // Asks the source anew whatever the held value's age, and holds the
    // answer (value()) as an expired one: every get() from now on asks once
    // more itself, and does not join a fetch that started before. For a
    // source that lists a change only a moment after it happened: read
    // early, the answer can be shown at once, but the next reader still
    // gets a list asked for after it came. Completes once the answer is
    // held, or at once when cleared meanwhile; fails with the fetch's
    // failure (the held value stays).
    Task<void> prefetch(Fetch fetch) { return prefetchImpl(core_, std::move(fetch)); }

    bool isCacheExpired() { return isExpired(*core_); }

    // The held value whatever its age; none before the first load and after
    // clear or dispose. Asks nothing.
    const std::optional<T>& value() const { return core_->value; }

    // Cancels the running fetch (its waiters fail with RequestCancelled) and
    // lets the held value count as expired.
    void invalidate()
    {
        log.d(core_->tag(), "invalidate");
        if (core_->operation)
            core_->operation->cancel();
        core_->operation.reset();
        core_->cacheTime.reset();
    }

    Task<void> clear() { return forget(core_, "clear"); }
    Task<void> dispose() { return forget(core_, "dispose"); }

private:
    struct Core {
        std::chrono::seconds ttl{0};
        std::optional<CancelableOperation<T>> operation;
        std::optional<CancelableOperation<T>> prefetching;
        std::optional<SteadyTime> cacheTime;
        std::optional<T> value;
        // Every fetch is numbered as it starts: an answer older than the one
        // held is not held, and a get() joins only a fetch begun after the
        // last prefetch.
        std::uint64_t started = 0;
        std::uint64_t operationNumber = 0;
        std::uint64_t prefetchNumber = 0;
        std::uint64_t heldNumber = 0;
        const AsyncTtlCache* self = nullptr; // for the log tag only, never dereferenced
        LogTag tag() const { return LogTag(self); }
    };

    // Age is measured on the steady clock: a wall clock set back must not make
    // an old value look fresh.
    static bool isExpired(Core& c)
    {
        log.d(c.tag(), "isCacheExpired");
        if (!c.value || !c.cacheTime)
            return true;
        return clock().steadyNow() > *c.cacheTime + c.ttl;
    }

    static bool isNewOperationAllowed(Core& c)
    {
        log.d(c.tag(), "_isNewOperationAllowed");
        return !c.operation || c.operation->isCompleted() || c.operation->isCanceled() ||
               c.operationNumber < c.prefetchNumber;
    }

    static void updateCache(Core& c, const T& value, std::uint64_t number)
    {
        log.d(c.tag(), "_updateCache");
        if (number < c.heldNumber)
            return;
        c.value = value;
        c.heldNumber = number;
        c.cacheTime = clock().steadyNow();
    }

    static Task<T> getImpl(std::shared_ptr<Core> c, Fetch fetch)
    {
        log.d(c->tag(), "get");
        if (c->value && !isExpired(*c))
            co_return *c->value;
        if (isNewOperationAllowed(*c)) {
            c->operation = CancelableOperation<T>::start(fetch);
            c->operationNumber = ++c->started;
        }
        const CancelableOperation<T> operation = *c->operation;
        const std::uint64_t number = c->operationNumber;
        std::optional<T> result = co_await operation.valueOrCancellation();
        if (!result)
            throw RequestCancelled{};
        updateCache(*c, *result, number);
        co_return std::move(*result);
    }

    static Task<void> prefetchImpl(std::shared_ptr<Core> c, Fetch fetch)
    {
        log.d(c->tag(), "prefetch");
        c->cacheTime.reset();
        // A newer prefetch makes an older one's answer useless.
        if (c->prefetching)
            c->prefetching->cancel();
        c->prefetching = CancelableOperation<T>::start(fetch);
        const std::uint64_t number = c->prefetchNumber = ++c->started;
        const CancelableOperation<T> operation = *c->prefetching;
        std::optional<T> result = co_await operation.valueOrCancellation();
        if (!result || number < c->heldNumber)
            co_return;
        c->value = std::move(*result);
        c->heldNumber = number;
    }

    static Task<void> forget(std::shared_ptr<Core> c, const char* name)
    {
        log.d(c->tag(), name);
        if (c->operation)
            c->operation->cancel();
        c->operation.reset();
        if (c->prefetching)
            c->prefetching->cancel();
        c->prefetching.reset();
        // No answer of a fetch begun before is held.
        c->heldNumber = c->started;
        c->value.reset();
        c->cacheTime.reset();
        co_return;
    }

    std::shared_ptr<Core> core_;
};

} // namespace tvy
