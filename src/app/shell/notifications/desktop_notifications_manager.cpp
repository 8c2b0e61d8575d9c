/*
 * Shows notifications through a backend and routes clicks on them to callbacks. send() files a
 * shown notification under the id the service returned, and an incoming call with a string id also
 * in shown_ and payloads_, where updateBody() and clearByStringId() look. Clicks arrive by service
 * id in onAction(), which runs the matching callback and, after a button, drops the records. The
 * service id may change when a body is replaced, so updateBody() files the entry anew.
 */
#include "app/shell/notifications/desktop_notifications_manager.h"

#include "base/app_logs.h"

#include <QCoreApplication>

namespace tvy {

namespace {
constexpr const char* kDesktopNotificationsManagerTag = "DesktopNotificationsManager";
}

DesktopNotificationsManager::DesktopNotificationsManager(std::unique_ptr<NotificationBackend> backend,
                                                         std::function<void()> showWindow)
    : backend_(std::move(backend)), showWindow_(std::move(showWindow))
{
    // The backend must not be null: it is used at once, and its handlers point at this object.
    backend_->actionInvoked =
        lifetime_.guard([this](std::uint32_t serviceId, const std::string& key) { onAction(serviceId, key); });
    backend_->closed = lifetime_.guard([this](std::uint32_t serviceId) { onClosed(serviceId); });
}

DesktopNotificationsManager::~DesktopNotificationsManager()
{
    // backend_ is declared first and so outlives the maps during destruction; its handlers, which
    // use those maps, are detached before that.
    backend_->actionInvoked = nullptr;
    backend_->closed = nullptr;
}

namespace {
// The body click and the two buttons of an incoming call, in the language of
// the program.
std::vector<std::pair<std::string, std::string>> callActions()
{
    // Pairs of key and label. onAction() compares the keys, so they stay untranslated; only the
    // labels follow the language.
    return {{"default", ""},
            {"accept", QCoreApplication::translate("DesktopNotificationsManager", "Accept").toStdString()},
            {"decline", QCoreApplication::translate("DesktopNotificationsManager", "Decline").toStdString()}};
}
} // namespace

Task<int> DesktopNotificationsManager::send(std::string title, std::optional<std::string> body,
                                            std::optional<std::string> id, std::optional<NotificationPayload> payload,
                                            bool playSound)
{
    co_await bindTo(lifetime_);
    log.d(kDesktopNotificationsManagerTag, "send");
    if (!backend_->isAvailable()) {
        log.w(kDesktopNotificationsManagerTag, "send: no notification service, not shown");
        co_return -1;
    }
    const bool incoming = payload && payload->isIncomingCall;
    DesktopNotification n;
    n.title = title;
    n.body = body.value_or("");
    n.silent = !playSound;
    n.urgent = incoming;
    n.actions = incoming ? callActions() : std::vector<std::pair<std::string, std::string>>{{"default", ""}};
    // If this throws, nothing has been recorded yet and the exception goes to the caller.
    const std::uint32_t serviceId = co_await backend_->notify(n);
    byServiceId_[serviceId] = Record{id, payload.value_or(NotificationPayload{})};
    // Without this entry, as for plain notifications, isShown(), updateBody() and
    // clearByStringId() do not find the id.
    if (incoming && id) {
        shown_[*id] = Shown{title, n.body, serviceId};
        payloads_[*id] = *payload;
    }
    co_return -1;
}

void DesktopNotificationsManager::onAction(std::uint32_t serviceId, const std::string& key)
{
    auto it = byServiceId_.find(serviceId);
    if (it == byServiceId_.end())
        return;
    // A copy, because a callback may lead to clearByStringId(), which erases this entry while its
    // payload is still in use.
    const Record record = it->second;
    // A body click leaves the records in place, so the call's buttons and updateBody() still find
    // them.
    if (key == "default") {
        if (showWindow_)
            showWindow_();
        if (record.payload.notificationBodyTapCallback)
            record.payload.notificationBodyTapCallback();
        return;
    }
    // An unknown key gives -1: no callback runs, but the records are dropped all the same.
    const int index = key == "accept" ? 0 : key == "decline" ? 1 : -1;
    log.d(kDesktopNotificationsManagerTag, "onClickAction index:" + std::to_string(index));
    if (index == 0 && record.payload.acceptCallback) {
        record.payload.acceptCallback();
        backend_->close(serviceId);
    } else if (index == 1 && record.payload.declineCallback) {
        record.payload.declineCallback();
        backend_->close(serviceId);
    }
    byServiceId_.erase(serviceId);
    if (record.id)
        forget(*record.id);
}

void DesktopNotificationsManager::onClosed(std::uint32_t serviceId)
{
    // Closed by the user or by expiry: its clicks can no longer come. The
    // incoming-call record stays, so that a later update shows it again.
    byServiceId_.erase(serviceId);
}

void DesktopNotificationsManager::forget(const std::string& id)
{
    shown_.erase(id);
    payloads_.erase(id);
}

Task<void> DesktopNotificationsManager::updateBody(std::string id, std::string body)
{
    co_await bindTo(lifetime_);
    log.d(kDesktopNotificationsManagerTag, "updateBody id:" + id);
    auto it = shown_.find(id);
    if (it == shown_.end()) {
        log.d(kDesktopNotificationsManagerTag, "updateBody: notification not found for id:" + id + ", skipping");
        co_return;
    }
    try {
        // Copied, since the map entry may be changed or erased while notify() is awaited.
        Shown shown = it->second;
        NotificationPayload payload = payloads_[id];
        DesktopNotification n;
        n.title = shown.title;
        n.body = body;
        n.silent = true;
        n.urgent = true;
        n.replacesId = shown.serviceId; // replaced in place: no flicker, no second sound
        n.actions = callActions();
        const std::uint32_t serviceId = co_await backend_->notify(n);
        // The old id goes out before the new one comes in: if the service kept the id, say 7 and
        // again 7, the reverse order would erase the new record.
        byServiceId_.erase(shown.serviceId);
        byServiceId_[serviceId] = Record{id, payload};
        shown_[id] = Shown{shown.title, body, serviceId};
    } catch (const Cancelled&) {
        // Cancellation has to reach the awaiting caller and is not logged as a failed update.
        throw;
    } catch (const std::exception& e) {
        log.e(kDesktopNotificationsManagerTag, "updateBody: failed for id:" + id, e);
    }
}

Task<void> DesktopNotificationsManager::clearByStringId(std::string id)
{
    log.d(kDesktopNotificationsManagerTag, "clearByStringId id:" + id);
    auto it = shown_.find(id);
    if (it == shown_.end()) {
        log.d(kDesktopNotificationsManagerTag, "clearByStringId: notification not found for id:" + id);
        co_return;
    }
    try {
        // Read before forget(), which erases the entry that `it` points to.
        const auto serviceId = it->second.serviceId;
        forget(id);
        byServiceId_.erase(serviceId);
        backend_->close(serviceId);
    } catch (const std::exception& e) {
        log.e(kDesktopNotificationsManagerTag, "clearByStringId: failed to close notification", e);
    }
}

} // namespace tvy
