#pragma once

// The messenger counter on the application's taskbar entry. On Linux it goes
// out as the Unity LauncherEntry D-Bus signal (understood by the Ubuntu dock,
// KDE Plasma and others); without a session bus it is a logged no-op.

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace tvy {

class NotificationTaskbar {
public:
    virtual ~NotificationTaskbar() = default;
    virtual void setNotificationNumber(int number) = 0;
    virtual void setNotification() = 0;
    virtual void clearNotification() = 0;
};

class LinuxNotificationTaskbar : public NotificationTaskbar {
public:
    // Sends one LauncherEntry update (its properties); false when not sent.
    using Emitter = std::function<bool(const QVariantMap& properties)>;

    // `desktopId` names the .desktop file ("telvoy.desktop"). Without an
    // emitter the session bus is used when there is one.
    explicit LinuxNotificationTaskbar(QString desktopId = QStringLiteral("telvoy.desktop"), Emitter emitter = {});

    void setNotificationNumber(int number) override;
    void setNotification() override;
    void clearNotification() override;

    // The LauncherEntry properties for a counter value (for 0 or less: the
    // entry marked without a number).
    static QVariantMap propertiesFor(int number);
    static QVariantMap clearedProperties();

private:
    void send(const QVariantMap& properties);
    QString desktopId_;
    Emitter emitter_;
};

} // namespace tvy
