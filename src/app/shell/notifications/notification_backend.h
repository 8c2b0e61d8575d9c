#pragma once

// The desktop's notification service as the notifications manager uses it:
// show (or replace) one notification with action buttons, close it, and hear
// action clicks and closes. On Linux it is the freedesktop service on the
// session bus.

#include "platform/async/task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QDBusConnection;

namespace tvy {

struct DesktopNotification {
    std::string title;
    std::string body;
    // (key, label) pairs; the key "default" is a click on the body.
    std::vector<std::pair<std::string, std::string>> actions;
    bool silent = false;
    bool urgent = false;
    std::uint32_t replacesId = 0; // a shown notification to replace in place
};

class NotificationBackend {
public:
    virtual ~NotificationBackend() = default;
    // False without a notification service (no session bus, or no daemon
    // there or to be started for it): nothing shows.
    virtual bool isAvailable() const = 0;
    // The service's id of the notification; fails when the service refuses.
    virtual Task<std::uint32_t> notify(DesktopNotification notification) = 0;
    virtual void close(std::uint32_t serviceId) = 0;

    std::function<void(std::uint32_t serviceId, const std::string& actionKey)> actionInvoked;
    std::function<void(std::uint32_t serviceId)> closed;
};

// org.freedesktop.Notifications on the session bus (or on `bus`).
std::unique_ptr<NotificationBackend> makeFreedesktopNotificationBackend();
std::unique_ptr<NotificationBackend> makeFreedesktopNotificationBackend(const QDBusConnection& bus);

} // namespace tvy
