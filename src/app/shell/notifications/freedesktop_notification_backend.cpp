/*
 * Talks to the freedesktop notification service over D-Bus. The constructor watches who owns the
 * service's name, asks the bus about it and subscribes to the service's signals, which pass
 * through the receiver to the handlers set on the backend. notify() checks isAvailable(), learns
 * from bodyMarkup() whether to escape the text, sends the call and waits for the id; close() sends
 * without waiting. The bus answers asynchronously, so availability is provisional at first and
 * settles later.
 */
#include "app/shell/notifications/dbus_notification_receiver.h"
#include "app/shell/notifications/notification_backend.h"
#include "base/app_logs.h"
#include "platform/async/awaitables.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace tvy {

namespace {

constexpr const char* kFreedesktopNotificationBackendTag = "FreedesktopNotifications";
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

class FreedesktopBackend final : public NotificationBackend {
public:
    explicit FreedesktopBackend(const QDBusConnection& bus)
        : bus_(bus), owner_(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange)
    {
        if (!bus_.isConnected()) {
            log.w(kFreedesktopNotificationBackendTag, "no session bus: notifications are not shown");
            return;
        }
        // A desktop may have no notification daemon, and a daemon may go
        // away (crash) or come later: whether a notification can show
        // follows the owner of the service's name. A daemon that the bus
        // starts on demand counts as there. Until the bus has answered, a
        // notification is tried.
        QObject::connect(&owner_, &QDBusServiceWatcher::serviceOwnerChanged, &receiver_,
                         [this](const QString&, const QString&, const QString& owner) {
                             owned_ = !owner.isEmpty();
                             bodyMarkup_.reset(); // another daemon may read bodies otherwise
                             log.i(kFreedesktopNotificationBackendTag,
                                   owner.isEmpty() ? "the notification service went away"
                                                   : "a notification service is there");
                         });
        ask(QStringLiteral("NameHasOwner"), [this](const QDBusMessage& reply) {
            // If an owner change was reported first, owned_ already has a value and this reply
            // does not overwrite it.
            if (!owned_ && !reply.arguments().isEmpty())
                owned_ = reply.arguments().constFirst().toBool();
        }, kService);
        ask(QStringLiteral("ListActivatableNames"), [this](const QDBusMessage& reply) {
            activatable_ = !reply.arguments().isEmpty() &&
                           reply.arguments().constFirst().toStringList().contains(kService);
        });
        // Tested on each signal, as the handler is set after construction and may be cleared again
        // later.
        receiver_.onAction = [this](std::uint32_t id, const QString& key) {
            if (actionInvoked)
                actionInvoked(id, key.toStdString());
        };
        receiver_.onClosed = [this](std::uint32_t id) {
            if (closed)
                closed(id);
        };
        bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &receiver_,
                     SLOT(actionInvoked(uint, QString)));
        bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), &receiver_,
                     SLOT(notificationClosed(uint, uint)));
    }

    // An owner not yet known counts as present. Once owned_ is false, a daemon that the bus can
    // start still makes this true; with neither it is false.
    bool isAvailable() const override { return bus_.isConnected() && (owned_.value_or(true) || activatable_); }

    Task<std::uint32_t> notify(DesktopNotification n) override
    {
        if (!isAvailable())
            throw std::runtime_error("no notification service");
        // The protocol wants one flat list with key and label alternating, such as "default", "",
        // "accept", "Accept".
        QStringList actions;
        for (const auto& [key, label] : n.actions)
            actions << QString::fromStdString(key) << QString::fromStdString(label);
        QVariantMap hints;
        // The specification makes urgency a single byte, 2 for critical and 1 for normal; a plain
        // int would go out as another D-Bus type.
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(n.urgent ? 2 : 1));
        if (n.silent)
            hints.insert(QStringLiteral("suppress-sound"), true);
        else
            hints.insert(QStringLiteral("sound-name"), QStringLiteral("phone-incoming-call"));
        hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("telvoy"));
        // A server that reads markup in bodies would take a caller's or a
        // client's name for markup: bodies are plain text here.
        QString body = QString::fromStdString(n.body);
        // Escaping turns ampersands and angle brackets into entities, which a server without
        // markup support would show literally, so the server is asked first.
        if (co_await bodyMarkup())
            body = body.toHtmlEscaped();
        auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        // Order and types have to match the Notify signature: name, replaced id, icon, title,
        // body, actions, hints, timeout. A replaced id of 0 makes a new notification. A timeout of
        // 0 keeps an urgent one from expiring, and -1 leaves the time to the server.
        message << QStringLiteral("Telvoy") << uint(n.replacesId) << QString() << QString::fromStdString(n.title)
                << body << actions << hints << int(n.urgent ? 0 : -1);
        QDBusPendingCallWatcher watcher(bus_.asyncCall(message));
        // The watcher lives in the coroutine's frame and so lasts through the wait; a call that
        // has already finished skips it.
        if (!watcher.isFinished())
            co_await signal(&watcher, &QDBusPendingCallWatcher::finished);
        QDBusPendingReply<uint> reply = watcher;
        // Also true when the reply does not hold a uint, so value() is reached only with an id
        // from the service.
        if (reply.isError())
            throw std::runtime_error("Notify: " + reply.error().message().toStdString());
        co_return reply.value();
    }

    void close(std::uint32_t serviceId) override
    {
        if (!isAvailable())
            return;
        auto message =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        message << uint(serviceId);
        // The reply is not looked at, so closing a notification that is already gone raises
        // nothing here.
        bus_.asyncCall(message);
    }

private:
    // Asks the bus itself; `answered` gets the reply unless it is an error.
    template <class Answered>
    void ask(const QString& method, Answered answered, const QString& argument = {})
    {
        auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), method);
        // ListActivatableNames takes no argument, and an extra empty string would not match its
        // signature.
        if (!argument.isEmpty())
            message << argument;
        // Parented to receiver_, so a watcher still unanswered goes away with the backend.
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), &receiver_);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver_,
                         [answered, watcher] {
                             // Deletion is put off because this runs inside the watcher's own
                             // signal.
                             watcher->deleteLater();
                             if (!watcher->isError())
                                 answered(watcher->reply());
                         });
    }

    // Whether the server reads markup in bodies; asked once per daemon.
    Task<bool> bodyMarkup()
    {
        // The first notify() after start-up or a change of owner makes this round trip; later ones
        // use the stored answer.
        if (!bodyMarkup_) {
            auto message =
                QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
            QDBusPendingCallWatcher watcher(bus_.asyncCall(message));
            if (!watcher.isFinished())
                co_await signal(&watcher, &QDBusPendingCallWatcher::finished);
            QDBusPendingReply<QStringList> reply = watcher;
            // Unknown: escaped all the same, as markup would show it.
            bodyMarkup_ = reply.isError() || reply.value().contains(QStringLiteral("body-markup"));
        }
        co_return *bodyMarkup_;
    }

    // Declared before owner_, which is initialised from it; members are set up in declaration
    // order.
    QDBusConnection bus_;
    std::optional<bool> bodyMarkup_;
    std::optional<bool> owned_; // none until the bus has answered
    bool activatable_ = false;
    DBusNotificationReceiver receiver_; // after bus_: the context of the bus's answers
    QDBusServiceWatcher owner_;
};

} // namespace

std::unique_ptr<NotificationBackend> makeFreedesktopNotificationBackend()
{
    return makeFreedesktopNotificationBackend(QDBusConnection::sessionBus());
}

// The backend keeps its own copy of the connection handle, so the reference need not outlive this
// call.
std::unique_ptr<NotificationBackend> makeFreedesktopNotificationBackend(const QDBusConnection& bus)
{
    return std::make_unique<FreedesktopBackend>(bus);
}

} // namespace tvy
