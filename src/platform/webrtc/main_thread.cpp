#include "platform/webrtc/main_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace tvy::webrtc {

struct MainThreadPoster::State {
    std::mutex mutex;
    QPointer<QObject> context;
    bool valid = true;
    ~State() { delete context.data(); }
};

MainThreadPoster::MainThreadPoster() : state_(std::make_shared<State>())
{
    // The context lives on the main thread so queued calls run there.
    auto* ctx = new QObject();
    if (auto* app = QCoreApplication::instance())
        ctx->moveToThread(app->thread());
    state_->context = ctx;
}

MainThreadPoster::~MainThreadPoster() = default;

void MainThreadPoster::post(std::function<void()> f) const
{
    std::lock_guard lock(state_->mutex);
    if (!state_->valid || !state_->context)
        return;
    QMetaObject::invokeMethod(state_->context.data(), std::move(f), Qt::QueuedConnection);
}

void MainThreadPoster::invalidate()
{
    std::lock_guard lock(state_->mutex);
    state_->valid = false;
    // Queued calls addressed to the context are dropped with it.
    delete state_->context.data();
}

std::shared_ptr<MainThreadPoster> MainThreadPoster::share() const
{
    return std::shared_ptr<MainThreadPoster>(new MainThreadPoster(state_));
}

} // namespace tvy::webrtc
