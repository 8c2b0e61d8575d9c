#include "platform/shell/portal_hotkeys.h"

#include "platform/async/awaitables.h"
#include "platform/async/completer.h"
#include "platform/shell/physical_keys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <stdexcept>

namespace {

constexpr auto kService = "org.freedesktop.portal.Desktop";
constexpr auto kPath = "/org/freedesktop/portal/desktop";
constexpr auto kInterface = "org.freedesktop.portal.GlobalShortcuts";

// One entry of BindShortcuts: a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& s)
{
    arg.beginStructure();
    arg << s.id << s.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& s)
{
    arg.beginStructure();
    arg >> s.id >> s.properties;
    arg.endStructure();
    return arg;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(PortalShortcuts)

namespace tvy::shell {

namespace {

std::runtime_error dbusError(const QDBusMessage& reply)
{
    return std::runtime_error((reply.errorName() + ": " + reply.errorMessage()).toStdString());
}

// Awaits a D-Bus call's reply.
Task<QDBusMessage> call(QDBusMessage message)
{
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(message));
    if (!watcher.isFinished())
        co_await signal(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher.reply();
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw dbusError(reply);
    co_return reply;
}

// The portal's trigger text: "CTRL+SHIFT+a" (the freedesktop shortcut notation).
QString triggerOf(const HotKey& key)
{
    QString trigger;
    if (key.control)
        trigger += QStringLiteral("CTRL+");
    if (key.shift)
        trigger += QStringLiteral("SHIFT+");
    const auto physical = physicalKey(key.usage);
    if (!physical)
        throw std::invalid_argument("no physical key for usage " + std::to_string(key.usage));
    const QString name = QString::fromUtf8(physical->name.data(), qsizetype(physical->name.size()));
    return trigger + (name.size() == 1 ? name.toLower() : name);
}

} // namespace

PortalGlobalHotkeys::PortalGlobalHotkeys()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
    QDBusConnection::sessionBus().connect(kService, kPath, kInterface, QStringLiteral("Activated"), &signals_,
                                          SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    QObject::connect(&signals_, &PortalSignals::activated, this,
                     [this](const QString& session, const QString& id) { onActivated(session, id); });
}

PortalGlobalHotkeys::~PortalGlobalHotkeys()
{
    closeSession();
}

void PortalGlobalHotkeys::closeSession()
{
    if (session_.isEmpty())
        return;
    QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
        kService, session_, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    session_.clear();
}

Task<QVariantMap> PortalGlobalHotkeys::request(const QString& method, const QList<QVariant>& leading,
                                               QVariantMap options)
{
    auto bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("telvoy%1").arg(++tokens_);
    options.insert(QStringLiteral("handle_token"), token);
    // The request's path is known before the call, so its answer cannot
    // come before we listen.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    PortalSignals answer;
    Completer<std::pair<uint, QVariantMap>> answered;
    QObject::connect(&answer, &PortalSignals::answered,
                     [answered](uint response, const QVariantMap& results) { answered.complete({response, results}); });
    bus.connect(kService, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &answer,
                SLOT(Response(uint, QVariantMap)));
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    QList<QVariant> arguments = leading;
    arguments << options;
    message.setArguments(arguments);
    (void)co_await call(message);
    const auto [response, results] = co_await answered;
    bus.disconnect(kService, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                   &answer, SLOT(Response(uint, QVariantMap)));
    if (response != 0)
        throw std::runtime_error(method.toStdString() + (response == 1 ? " was not approved" : " failed"));
    co_return results;
}

Task<void> PortalGlobalHotkeys::unregisterAll()
{
    QDBusMessage version = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
    version.setArguments({QString::fromLatin1(kInterface), QStringLiteral("version")});
    try {
        (void)co_await call(version);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("the desktop portal offers no global shortcuts: ") + e.what());
    }
    bound_.clear();
    closeSession();
}

Task<void> PortalGlobalHotkeys::registerHotKey(const HotKey& key, Handler onPressed)
{
    (void)triggerOf(key); // an unknown key fails before anything changes
    bound_[key.identifier] = Bound{key, std::move(onPressed)};
    try {
        co_await rebind();
    } catch (...) {
        bound_.erase(key.identifier);
        throw;
    }
}

Task<void> PortalGlobalHotkeys::unregisterHotKey(const HotKey& key)
{
    if (bound_.erase(key.identifier) == 0)
        co_return;
    co_await rebind();
}

Task<void> PortalGlobalHotkeys::rebind()
{
    closeSession();
    if (bound_.empty())
        co_return;
    const QVariantMap created = co_await request(
        QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), QStringLiteral("telvoy%1").arg(++tokens_)}});
    const QString session = created.value(QStringLiteral("session_handle")).toString();
    if (session.isEmpty())
        throw std::runtime_error("the portal made no session");
    session_ = session;
    PortalShortcuts shortcuts;
    for (const auto& [id, b] : bound_)
        shortcuts.append(PortalShortcut{QString::fromStdString(id),
                                        {{QStringLiteral("description"), QStringLiteral("Telvoy call key")},
                                         {QStringLiteral("preferred_trigger"), triggerOf(b.key)}}});
    (void)co_await request(QStringLiteral("BindShortcuts"),
                           {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString()},
                           {});
}

void PortalGlobalHotkeys::onActivated(const QString& session, const QString& shortcutId)
{
    if (session != session_)
        return;
    const auto it = bound_.find(shortcutId.toStdString());
    if (it == bound_.end() || !it->second.onPressed)
        return;
    const Handler handler = it->second.onPressed; // it may change the set
    handler();
}

} // namespace tvy::shell

#include "moc_portal_hotkeys.cpp"
