#include "platform/async/awaitables.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

namespace tvy {

namespace {
UnhandledTaskErrorHandler& unhandledHandler()
{
    static UnhandledTaskErrorHandler h;
    return h;
}
} // namespace

void setUnhandledTaskErrorHandler(UnhandledTaskErrorHandler handler) { unhandledHandler() = std::move(handler); }

namespace detail {

void reportUnhandled(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const Cancelled&) {
        return;
    } catch (...) {
    }
    if (auto& h = unhandledHandler()) {
        h(e);
        return;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        qWarning("unawaited task failed: %s", ex.what());
    } catch (...) {
        qWarning("unawaited task failed with a non-standard exception");
    }
}

QObject* threadContext()
{
    thread_local QObject* ctx = [] {
        auto* o = new QObject();
        // Freed with the thread; the main thread's lives until exit.
        QObject::connect(QThread::currentThread(), &QThread::finished, o, [o] { delete o; }, Qt::DirectConnection);
        return o;
    }();
    return ctx;
}

void postTo(QObject* context, std::function<void()> f)
{
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

void startOnPool(std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); }

} // namespace detail

// ---- DelayAwaiter -----------------------------------------------------------

struct DelayAwaiter::State {
    std::coroutine_handle<> handle;
    Clock::TimerId timer = 0;
    bool resumed = false;
    void resumeOnce()
    {
        if (resumed)
            return;
        resumed = true;
        handle.resume();
    }
};

void DelayAwaiter::await_suspend(std::coroutine_handle<> h)
{
    auto st = std::make_shared<State>();
    state_ = st;
    st->handle = h;
    st->timer = clock().startTimer(interval_, false, [st] {
        st->timer = 0;
        st->resumeOnce();
    });
    std::stop_token token = detail::tlsStopToken;
    if (token.stop_possible()) {
        // Stopping runs inside whoever requested it: resume from the event loop.
        onStop_.emplace(token, std::function<void()>([st] {
            if (st->timer) {
                clock().cancelTimer(st->timer);
                st->timer = 0;
            }
            st->timer = clock().startTimer(Millis{0}, false, [st] {
                st->timer = 0;
                st->resumeOnce();
            });
        }));
    }
}

void DelayAwaiter::await_resume() { onStop_.reset(); }

DelayAwaiter::~DelayAwaiter()
{
    onStop_.reset();
    if (state_ && state_->timer)
        clock().cancelTimer(state_->timer);
}

// ---- detach -----------------------------------------------------------------

namespace {
Task<void> watch(Task<void> task, std::function<void(std::exception_ptr)> done)
{
    std::exception_ptr error;
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    if (done)
        done(error);
    else if (error)
        detail::reportUnhandled(error);
}
} // namespace

void detach(Task<void> task, std::function<void(std::exception_ptr)> done)
{
    // The watcher runs without a stop token of its own so a cancelled task
    // still reaches `done`.
    withStopToken({}, [&] { (void)watch(std::move(task), std::move(done)); });
}

} // namespace tvy
