#pragma once

// One value of type T that answers at once while it is young and refreshes
// itself behind the caller's back; the refreshed value reaches the caller
// through a callback. When the value is old or absent the caller waits for
// the one shared fetch.

#include "base/app_logs.h"
#include "platform/async/cancelable_operation.h"
#include "platform/async/clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tvy {

template <class T>
class CallbackCache {
public:
    using Fetch = std::function<Task<T>()>;
    using OnUpdate = std::function<void(const T&)>;

    explicit CallbackCache(std::chrono::seconds timeToLive) : core_(std::make_shared<Core>())
    {
        core_->ttl = timeToLive;
        core_->self = this;
    }
    ~CallbackCache()
    {
        if (core_->operation)
            core_->operation->cancel();
    }
    CallbackCache(const CallbackCache&) = delete;
    CallbackCache& operator=(const CallbackCache&) = delete;

    // Fails only with a fetch failure.
    Task<T> get(Fetch fetch, OnUpdate onUpdate) { return getImpl(core_, std::move(fetch), std::move(onUpdate)); }

    // Stores `value` as fresh; whoever waits on the running fetch gets it, and
    // that fetch's result is dropped.
    Task<void> set(T value)
    {
        auto c = core_;
        log.d(c->tag(), "set");
        auto taken = std::exchange(c->operation, std::nullopt);
        store(*c, value);
        if (taken)
            taken->cancel();
        co_return;
    }

    // The value held, whatever its age; none before the first fetch and
    // after dispose. Asks nothing.
    const std::optional<T>& peek() const { return core_->value; }

    Task<void> dispose()
    {
        auto c = core_;
        log.d(c->tag(), "dispose");
        auto taken = std::exchange(c->operation, std::nullopt);
        c->value.reset();
        c->cacheTime.reset();
        if (taken)
            taken->cancel();
        co_return;
    }

private:
    struct Core {
        std::chrono::seconds ttl{0};
        std::optional<CancelableOperation<T>> operation;
        std::optional<SteadyTime> cacheTime;
        std::optional<T> value;
        const CallbackCache* self = nullptr; // for the log tag only, never dereferenced
        LogTag tag() const { return LogTag(self); }
    };

    // Age is measured on the steady clock, not the wall clock.
    static bool isExpired(Core& c)
    {
        log.d(c.tag(), "isCacheExpired");
        if (!c.cacheTime)
            return false;
        return clock().steadyNow() > *c.cacheTime + c.ttl;
    }

    static bool hasNoOperationInFlight(Core& c)
    {
        log.d(c.tag(), "_hasNoOperationInFlight");
        return !c.operation || !c.operation->isInFlight();
    }

    static void store(Core& c, const T& value)
    {
        c.value = value;
        c.cacheTime = clock().steadyNow();
    }

    static void markCacheExpired(Core& c)
    {
        log.d(c.tag(), "_markCacheExpired");
        if (c.cacheTime)
            c.cacheTime = clock().steadyNow() - c.ttl - std::chrono::seconds(1);
    }

    static Task<T> getImpl(std::shared_ptr<Core> c, Fetch fetch, OnUpdate onUpdate)
    {
        log.d(c->tag(), "get");
        if (c->value && !isExpired(*c) && hasNoOperationInFlight(*c)) {
            T held = *c->value;
            refreshInBackground(c, fetch, std::move(onUpdate));
            co_return held;
        }
        if (hasNoOperationInFlight(*c))
            c->operation = CancelableOperation<T>::start(fetch);
        const CancelableOperation<T> operation = *c->operation;
        std::optional<T> result = co_await operation.valueOrCancellation();
        if (!result) {
            log.w(c->tag(), "get: operation was canceled");
            if (c->value)
                co_return *c->value;
            // Nothing to answer with: one direct fetch, not stored.
            co_return co_await fetch();
        }
        store(*c, *result);
        co_return std::move(*result);
    }

    static void refreshInBackground(const std::shared_ptr<Core>& c, const Fetch& fetch, OnUpdate onUpdate)
    {
        log.d(c->tag(), "_refreshInBackground");
        auto operation = CancelableOperation<T>::start(fetch);
        c->operation = operation;
        withStopToken({}, [&] { (void)awaitRefresh(c, std::move(operation), std::move(onUpdate)); });
    }

    static Task<void> awaitRefresh(std::shared_ptr<Core> c, CancelableOperation<T> operation, OnUpdate onUpdate)
    {
        std::optional<T> result;
        try {
            result = co_await operation.valueOrCancellation();
        } catch (...) {
            // A fetch whose owner went ended as cancelled: no failure to tell.
            if (!isCancellation(std::current_exception()))
                log.e(c->tag(), "_refreshInBackground", std::current_exception());
            if (c->operation && *c->operation == operation) {
                c->operation.reset();
                markCacheExpired(*c);
            }
            co_return;
        }
        if (!result)
            co_return; // replaced by set() or dropped by dispose()
        store(*c, *result);
        try {
            if (onUpdate)
                onUpdate(*result);
        } catch (...) {
            log.e(c->tag(), "_refreshInBackground: callback", std::current_exception());
        }
    }

    std::shared_ptr<Core> core_;
};

} // namespace tvy
