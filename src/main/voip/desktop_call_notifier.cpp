#include "main/voip/desktop_call_notifier.h"

#include "app/shell/notifications/desktop_notifications_manager.h"

namespace tvy {

Task<void> DesktopCallNotifier::showIncomingCall(IncomingCallNotification n)
{
    NotificationPayload payload;
    payload.isIncomingCall = true;
    payload.acceptCallback = std::move(n.onAccept);
    payload.declineCallback = std::move(n.onDecline);
    payload.notificationBodyTapCallback = std::move(n.onBodyTapped);
    co_await manager_.send(n.title, std::nullopt, n.id, std::move(payload), true);
}

Task<void> DesktopCallNotifier::clear(std::string id)
{
    co_await manager_.clearByStringId(std::move(id));
}

} // namespace tvy
