#pragma once

// Receives the freedesktop notification service's signals (Qt's D-Bus
// connects signals to slots only).

#include <QObject>

#include <cstdint>
#include <functional>

namespace tvy {

class DBusNotificationReceiver : public QObject {
    Q_OBJECT
public:
    std::function<void(std::uint32_t, const QString&)> onAction;
    std::function<void(std::uint32_t)> onClosed;

public Q_SLOTS:
    void actionInvoked(uint id, const QString& key)
    {
        if (onAction)
            onAction(id, key);
    }
    void notificationClosed(uint id, uint /*reason*/)
    {
        if (onClosed)
            onClosed(id);
    }
};

} // namespace tvy
