/*
 * Turns a messenger counter into a badge on the application's launcher entry. Each setter builds a
 * full property map, through propertiesFor or clearedProperties, and hands it to send, which
 * passes it to the emitter. The default emitter broadcasts the map as a D-Bus signal; one given to
 * the constructor replaces the bus entirely. A refused update is logged and not retried.
 */
#include "data_providers/taskbar/notification_taskbar.h"

#include "base/app_logs.h"
#include "data_providers/taskbar/badge_picture.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace tvy {

QString BadgePicture::assetPath() const
{
    return QStringLiteral("assets/images/counter/") + (kind == Kind::dot ? QStringLiteral("dot") : label) +
           QStringLiteral(".ico");
}

BadgePicture badgePictureFor(int number)
{
    if (number <= 0)
        return {BadgePicture::Kind::dot, QString()};
    if (number >= 10)
        return {BadgePicture::Kind::ninePlus, QStringLiteral("9+")};
    return {BadgePicture::Kind::digit, QString::number(number)};
}

LinuxNotificationTaskbar::LinuxNotificationTaskbar(QString desktopId, Emitter emitter)
    : desktopId_(std::move(desktopId)), emitter_(std::move(emitter))
{
    if (!emitter_) {
        emitter_ = [appUri = QStringLiteral("application://") + desktopId_](const QVariantMap& properties) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            if (!bus.isConnected())
                return false;
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/kelvora/telvoy/launcherentry"),
                                                             QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                             QStringLiteral("Update"));
            signal << appUri << properties;
            // True means the message was queued on the bus, not that a dock received or showed it.
            return bus.send(signal);
        };
    }
}

QVariantMap LinuxNotificationTaskbar::propertiesFor(int number)
{
    const BadgePicture picture = badgePictureFor(number);
    if (picture.kind == BadgePicture::Kind::dot) {
        // The launcher has no dot: the entry is marked without a number.
        return {{QStringLiteral("count"), qint64(0)},
                {QStringLiteral("count-visible"), false},
                {QStringLiteral("urgent"), true}};
    }
    // The picture only decides between dot and number; its label is not sent. A count of 12 has
    // the label "9+", but the launcher gets 12. The protocol expects a 64-bit count, hence qint64.
    return {{QStringLiteral("count"), qint64(number)},
            {QStringLiteral("count-visible"), true},
            {QStringLiteral("urgent"), false}};
}

// Differs from the dot only in "urgent"; all three properties are sent so that earlier values are
// overwritten.
QVariantMap LinuxNotificationTaskbar::clearedProperties()
{
    return {{QStringLiteral("count"), qint64(0)},
            {QStringLiteral("count-visible"), false},
            {QStringLiteral("urgent"), false}};
}

void LinuxNotificationTaskbar::send(const QVariantMap& properties)
{
    if (!emitter_(properties))
        log.d(this, "no session bus: the taskbar badge is not shown");
}

void LinuxNotificationTaskbar::setNotificationNumber(int number)
{
    log.d(this, "setNotificationNumber: number:" + std::to_string(number));
    if (number > 0)
        send(propertiesFor(number));
    else
        setNotification();
}

void LinuxNotificationTaskbar::setNotification()
{
    log.d(this, "setNotification");
    send(propertiesFor(0));
}

void LinuxNotificationTaskbar::clearNotification()
{
    log.d(this, "clearNotification");
    send(clearedProperties());
}

} // namespace tvy
