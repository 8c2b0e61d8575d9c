/*
 * Logs each change of the taskbar badge number and passes it on to the owned taskbar object.
 */
#include "repositories/taskbar/notification_taskbar_repository.h"

#include "base/app_logs.h"

namespace tvy {

// Takes ownership; the pointer must not be null, as both methods call through it.
NotificationTaskbarRepository::NotificationTaskbarRepository(std::unique_ptr<NotificationTaskbar> taskbar)
    : taskbar_(std::move(taskbar))
{
}

void NotificationTaskbarRepository::setNotificationNumber(int number)
{
    log.d(this, "setNotificationNumber: number:" + std::to_string(number));
    taskbar_->setNotificationNumber(number);
}

void NotificationTaskbarRepository::clearNotification()
{
    log.d(this, "clearNotification");
    taskbar_->clearNotification();
}

} // namespace tvy
