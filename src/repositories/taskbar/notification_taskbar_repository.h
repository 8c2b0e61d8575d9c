#pragma once

#include "data_providers/taskbar/notification_taskbar.h"

#include <memory>

namespace tvy {

// The controllers' entry to the taskbar badge.
class NotificationTaskbarRepository {
public:
    explicit NotificationTaskbarRepository(std::unique_ptr<NotificationTaskbar> taskbar);
    void setNotificationNumber(int number);
    void clearNotification();

private:
    std::unique_ptr<NotificationTaskbar> taskbar_;
};

} // namespace tvy
