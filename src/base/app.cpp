#include "base/app.h"

#include "base/app_logs.h"

#include "platform/async/completer.h"

#include <QString>
#include <QSysInfo>

namespace tvy {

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
    if (pending_) {
        // Waiters share the outcome: a failed initialisation fails them too.
        Completer<void> running = *pending_;
        co_await running;
        co_return;
    }
    Completer<void> done;
    pending_ = done;
    std::exception_ptr error;
    try {
        isInitialized_ = co_await initialization();
    } catch (...) {
        error = std::current_exception();
        isInitialized_ = false;
    }
    if (pending_ && *pending_ == done)
        pending_.reset();
    if (error) {
        done.fail(error);
        std::rethrow_exception(error);
    }
    done.complete();
}

void App::dispose()
{
    isInitialized_ = false;
    pending_.reset();
}

} // namespace tvy
