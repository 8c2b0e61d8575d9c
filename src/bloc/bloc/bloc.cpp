#include "bloc/bloc/bloc.h"

#include "base/app_logs.h"
#include "bloc/bloc/type_name.h"

#include <QMetaObject>
#include <QPointer>

namespace tvy {

namespace detail {

bool Invocation::isActive() const
{
    return !finished && !stop.stop_requested() && !engine->closed && engine->owner;
}

void BlocEngine::registerHandler(std::unique_ptr<Registration> registration)
{
    byType_[registration->type].push_back(registration.get());
    registrations_.push_back(std::move(registration));
}

void BlocEngine::enqueue(std::type_index type, std::shared_ptr<const void> event)
{
    if (closed || !owner) {
        log.w(owner ? LogTag(owner) : LogTag("Bloc"), "add: the controller is closed, event dropped: " + typeName(type));
        return;
    }
    pending_.emplace_back(type, std::move(event));
    if (drainPosted_)
        return;
    drainPosted_ = true;
    // One queued call handles every event added until it runs.
    QMetaObject::invokeMethod(
        owner, [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->drain();
        },
        Qt::QueuedConnection);
}

void BlocEngine::drain()
{
    drainPosted_ = false;
    // Events added by the handlers started here wait for the next turn.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& [type, event] : batch) {
        if (closed || !owner)
            return;
        auto it = byType_.find(type);
        if (it == byType_.end()) {
            log.w(LogTag(owner), "add: no handler registered for " + typeName(type));
            continue;
        }
        // A copy: a handler started below may not register more, but be safe.
        const auto regs = it->second;
        for (Registration* r : regs)
            dispatch(*r, event);
    }
}

void BlocEngine::dispatch(Registration& r, std::shared_ptr<const void> event)
{
    switch (r.transformer) {
    case EventTransformer::Concurrent:
        start(r, std::move(event));
        break;
    case EventTransformer::Sequential:
        r.queue.push_back(std::move(event));
        pump(r);
        break;
    case EventTransformer::Restartable:
        if (r.current)
            r.current->stop.request_stop();
        start(r, std::move(event));
        break;
    case EventTransformer::Droppable:
        if (!r.current)
            start(r, std::move(event));
        break;
    }
}

void BlocEngine::pump(Registration& r)
{
    // A loop, not recursion: a queue of handlers that finish without waiting
    // must not deepen the stack.
    if (r.pumping)
        return;
    r.pumping = true;
    while (!closed && owner && !r.current && !r.queue.empty()) {
        auto event = std::move(r.queue.front());
        r.queue.pop_front();
        start(r, std::move(event));
    }
    r.pumping = false;
}

void BlocEngine::start(Registration& r, std::shared_ptr<const void> event)
{
    auto inv = r.create(event);
    inv->engine = shared_from_this();
    inv->registration = &r;
    running_.push_front(inv);
    inv->position = running_.begin();
    if (r.transformer != EventTransformer::Concurrent)
        r.current = inv.get();

    Task<void> task;
    std::exception_ptr error;
    try {
        task = withStopToken(inv->stop.get_token(), [&] { return inv->run(); });
    } catch (const Cancelled&) {
    } catch (...) {
        error = std::current_exception();
    }
    if (!task.isValid() || task.isDone()) {
        if (task.hasFailed()) {
            try {
                task.result();
            } catch (const Cancelled&) {
            } catch (...) {
                error = std::current_exception();
            }
        }
        finish(*inv, error);
        return;
    }
    withStopToken({}, [&] { (void)watch(std::move(task), std::move(inv)); });
}

Task<void> BlocEngine::watch(Task<void> task, std::shared_ptr<Invocation> inv)
{
    std::exception_ptr error;
    try {
        co_await task;
    } catch (const Cancelled&) {
        // Stopped by its transformer or by close(): not a failure.
    } catch (...) {
        error = std::current_exception();
    }
    inv->engine->finish(*inv, error);
}

void BlocEngine::finish(Invocation& inv, std::exception_ptr error)
{
    auto keep = *inv.position; // the running list may hold the last reference
    inv.finished = true;
    running_.erase(inv.position);

    // `error` is a failure, never the Cancelled of a stopped handler.
    if (error) {
        if (owner)
            owner->onHandlerError(error);
        else
            log.unhandled("Bloc", "handler failed after its controller was destroyed", error);
    }

    Registration& r = *inv.registration;
    if (r.current == &inv) {
        r.current = nullptr;
        if (r.transformer == EventTransformer::Sequential)
            pump(r);
    }
}

void BlocEngine::shutdown()
{
    closed = true;
    pending_.clear();
    for (auto& r : registrations_)
        r->queue.clear();
    // Stopping wakes each handler from its await; it unwinds with Cancelled
    // from the event loop and then leaves the running list.
    const auto running = running_;
    for (auto& inv : running)
        inv->stop.request_stop();
}

} // namespace detail

BlocBase::BlocBase(QObject* parent) : QObject(parent), engine_(std::make_shared<detail::BlocEngine>(this)) {}

BlocBase::~BlocBase()
{
    engine_->shutdown();
    engine_->owner = nullptr;
    for (auto& t : timers_)
        t.stop();
    for (auto& c : connections_)
        QObject::disconnect(c);
}

void BlocBase::start() { started_ = true; }

Task<void> BlocBase::close()
{
    if (engine_->closed)
        co_return;
    engine_->shutdown();
    for (auto& t : timers_)
        t.stop();
    for (auto& c : connections_)
        QObject::disconnect(c);
    connections_.clear();
    auto actions = std::move(closeActions_);
    closeActions_.clear();
    for (auto& action : actions) {
        try {
            action();
        } catch (...) {
            log.e(this, "close: close action failed", std::current_exception());
        }
    }
    co_return;
}

void BlocBase::onClose(std::function<void()> action)
{
    if (engine_->closed) {
        action();
        return;
    }
    closeActions_.push_back(std::move(action));
}

void BlocBase::track(QMetaObject::Connection connection)
{
    if (engine_->closed) {
        QObject::disconnect(connection);
        return;
    }
    connections_.push_back(std::move(connection));
}

Timer& BlocBase::addTimer() { return timers_.emplace_back(); }

// A failure that left its handler is a fault of the program: it reaches the
// error reporter as well as the log.
void BlocBase::onHandlerError(std::exception_ptr error)
{
    log.unhandled(this, "onError: unhandled failure of a handler", error);
}

void closeWithPage(BlocBase* bloc, QObject* page)
{
    if (!page)
        return;
    QPointer<BlocBase> guard(bloc);
    QObject::connect(page, &QObject::destroyed, bloc, [guard] {
        if (!guard)
            return;
        detach(guard->close(), [guard](std::exception_ptr) {
            if (guard)
                guard->deleteLater();
        });
    });
}

} // namespace tvy

#include "moc_bloc.cpp"
