/*
 * Runs the microphone test for one row by starting and stopping a shared service. toggle() picks
 * start() or stop() by running_, and both wait for the service in a detached coroutine. busy_ is
 * set for that time, so presses in between are ignored and the two don't overlap. Levels arrive
 * through a signal that is connected once the start has succeeded.
 */
#include "bloc/settings/mic_level_test.h"

#include "base/app_logs.h"
#include "services/audio/mic_level_test_service.h"

#include <algorithm>

namespace tvy {

MicLevelTest::MicLevelTest(QObject* parent) : QObject(parent) { }

MicLevelTest::~MicLevelTest()
{
    // The row went while the test ran: the test goes with it.
    if (running_ && service_)
        detach(service_->stop());
}

void MicLevelTest::setLevel(double value)
{
    level_ = std::clamp(value, 0.0, 1.0);
    emit changed();
}

void MicLevelTest::toggle()
{
    if (busy_)
        return;
    if (running_)
        stop();
    else
        start();
}

void MicLevelTest::start()
{
    failed_ = false;
    busy_ = true;
    emit changed();
    service_ = &getMicLevelTestService();
    // self and service are parameters, not captures: the lambda object is gone after this
    // statement, whereas parameters live on in the coroutine's frame.
    detach([](MicLevelTest* self, MicLevelTestService* service) -> Task<void> {
        // Ties the coroutine to the row's lifetime, since self is used after the wait.
        co_await bindTo(self->lifetime_);
        bool ok = true;
        try {
            co_await service->start();
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& e) {
            log.e(self, "start", e);
            ok = false;
        }
        self->busy_ = false;
        self->running_ = ok;
        self->failed_ = !ok;
        self->level_ = 0;
        if (ok)
            QObject::connect(service, &MicLevelTestService::level, self, &MicLevelTest::setLevel,
                             Qt::UniqueConnection);
        emit self->changed();
    }(this, service_));
}

void MicLevelTest::stop()
{
    busy_ = true;
    detach([](MicLevelTest* self, MicLevelTestService* service) -> Task<void> {
        co_await bindTo(self->lifetime_);
        // Disconnected before the wait, so a level sent during the stop doesn't reach the row.
        QObject::disconnect(service, &MicLevelTestService::level, self, &MicLevelTest::setLevel);
        co_await service->stop();
        self->busy_ = false;
        self->running_ = false;
        emit self->changed();
    }(this, service_));
}

} // namespace tvy

#include "moc_mic_level_test.cpp"
