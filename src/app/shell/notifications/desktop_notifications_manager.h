#pragma once

// Desktop notifications: plain ones, and incoming-call ones with "Accept"
// and "Decline" buttons whose body can be replaced once the caller is known
// and which are withdrawn when the call is answered, declined or ended.
// Without a notification service every operation is a logged no-op.

#include "app/shell/notifications/notification_backend.h"
#include "platform/async/lifetime.h"
#include "platform/async/task.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tvy {

struct NotificationPayload {
    bool isIncomingCall = false;
    std::function<void()> acceptCallback;
    std::function<void()> declineCallback;
    std::function<void()> notificationBodyTapCallback;
};

class DesktopNotificationsManager {
public:
    // `showWindow` brings the main window to the front (a body click).
    explicit DesktopNotificationsManager(std::unique_ptr<NotificationBackend> backend,
                                         std::function<void()> showWindow = {});
    ~DesktopNotificationsManager();

    // Always -1. Fails when the service refuses the notification.
    Task<int> send(std::string title, std::optional<std::string> body = {}, std::optional<std::string> id = {},
                   std::optional<NotificationPayload> payload = {}, bool playSound = true);
    Task<void> updateBody(std::string id, std::string body);
    Task<void> clearByStringId(std::string id);

    bool isShown(const std::string& id) const { return shown_.count(id) != 0; }

private:
    struct Shown {
        std::string title;
        std::string body;
        std::uint32_t serviceId = 0;
    };
    struct Record {
        std::optional<std::string> id;
        NotificationPayload payload;
    };
    void onAction(std::uint32_t serviceId, const std::string& key);
    void onClosed(std::uint32_t serviceId);
    void forget(const std::string& id);

    std::unique_ptr<NotificationBackend> backend_;
    std::function<void()> showWindow_;
    std::map<std::string, Shown> shown_;
    std::map<std::string, NotificationPayload> payloads_;
    // Every notification on screen by the service's id, for its clicks.
    std::map<std::uint32_t, Record> byServiceId_;
    Lifetime lifetime_; // the last member
};

} // namespace tvy
