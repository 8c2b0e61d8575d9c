#include "platform/async/awaitables.h"
#include "platform/async/completer.h"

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

bool isCancellation(const std::exception_ptr& error) noexcept
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

namespace detail {

void reportUnhandled(std::exception_ptr e)
{
    if (isCancellation(e))
        return;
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

void resumeLater(const std::shared_ptr<CompleterWaiter>& waiter)
{
    postTo(waiter->context, [waiter] {
        if (waiter->resumed)
            return;
        waiter->resumed = true;
        waiter->handle.resume();
    });
}

} // namespace detail

// ---- DelayAwaiter -----------------------------------------------------------

// Touched only on the thread that suspended (its timers live there).
struct DelayAwaiter::State {
    std::coroutine_handle<> handle;
    Clock::TimerId timer = 0;
    bool resumed = false;
    QThread* thread = nullptr;
    QObject* context = nullptr;
    void resumeOnce()
    {
        if (resumed)
            return;
        resumed = true;
        handle.resume();
    }
    // Replaces the timer by one that is due at once: the wait ends from the
    // event loop (or the fake clock's next step), not inside the stop request.
    void wakeSoon(const std::shared_ptr<State>& self)
    {
        if (resumed)
            return;
        if (timer)
            clock().cancelTimer(timer);
        timer = clock().startTimer(Millis{0}, false, [self] {
            self->timer = 0;
            self->resumeOnce();
        });
    }
};

void DelayAwaiter::await_suspend(std::coroutine_handle<> h)
{
    auto st = std::make_shared<State>();
    state_ = st;
    st->handle = h;
    st->thread = QThread::currentThread();
    st->context = detail::threadContext();
    st->timer = clock().startTimer(interval_, false, [st] {
        st->timer = 0;
        st->resumeOnce();
    });
    std::stop_token token = detail::tlsStopToken;
    if (token.stop_possible()) {
        // Stopping runs inside whoever requested it, on any thread: the wait
        // ends on the thread that suspended.
        onStop_.emplace(token, std::function<void()>([st] {
            if (QThread::currentThread() == st->thread)
                st->wakeSoon(st);
            else
                detail::postTo(st->context, [st] { st->wakeSoon(st); });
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
