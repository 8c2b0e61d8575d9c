#include "base/app.h"

#include "base/app_logs.h"

#include <QString>
#include <QSysInfo>

#include <coroutine>
#include <vector>

namespace tvy {

// One initialisation in progress: its outcome and the callers waiting on it.
struct App::Pending {
    bool done = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    void finish(std::exception_ptr e)
    {
        done = true;
        error = e;
        auto w = std::move(waiters);
        for (auto h : w)
            h.resume();
    }

    // Holds a plain pointer, not a shared_ptr (the waiter keeps the Pending
    // alive; the compiler note of the README).
    struct Awaiter {
        Pending* p;
        bool await_ready() const noexcept { return p->done; }
        void await_suspend(std::coroutine_handle<> h) { p->waiters.push_back(h); }
        void await_resume() const
        {
            if (p->error)
                std::rethrow_exception(p->error);
        }
    };
};

App::~App() = default;

Task<void> App::ensureInitialized()
{
    if (!isPlatformCompliant()) {
        log.w(appName(), "ensureInitialized: is not current platform (" + QSysInfo::productType().toStdString() +
                             ") compliant");
        co_return;
    }
    if (isInitialized_)
        co_return;
    if (auto pending = pending_) {
        // Waiters share the outcome: a failed initialisation fails them too.
        co_await Pending::Awaiter{pending.get()};
        co_return;
    }
    auto pending = std::make_shared<Pending>();
    pending_ = pending;
    std::exception_ptr error;
    try {
        isInitialized_ = co_await initialization();
    } catch (...) {
        error = std::current_exception();
        isInitialized_ = false;
    }
    if (pending_ == pending)
        pending_.reset();
    pending->finish(error);
    if (error)
        std::rethrow_exception(error);
}

void App::dispose()
{
    isInitialized_ = false;
    pending_.reset();
}

} // namespace tvy
