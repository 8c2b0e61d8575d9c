#pragma once

// Incoming-call notifications of the call engine through the desktop
// notifications manager.

#include "bloc/voip/voip_ports.h"

namespace tvy {

class DesktopNotificationsManager;

class DesktopCallNotifier final : public CallNotifier {
public:
    explicit DesktopCallNotifier(DesktopNotificationsManager& manager) : manager_(manager) {}
    Task<void> showIncomingCall(IncomingCallNotification notification) override;
    Task<void> clear(std::string id) override;

private:
    DesktopNotificationsManager& manager_;
};

} // namespace tvy
