#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#ifndef Q_MOC_RUN
#include "platform/shell/global_hotkeys.h"
#endif

#include <map>

namespace tvy::shell {

// The signals of the GlobalShortcuts portal, as Qt signals a coroutine can
// wait for.
class PortalSignals : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void Response(uint response, const QVariantMap& results) { Q_EMIT answered(response, results); }
    void Activated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                   const QVariantMap& options)
    {
        Q_EMIT activated(session.path(), shortcutId);
    }
Q_SIGNALS:
    void answered(uint response, const QVariantMap& results);
    void activated(const QString& session, const QString& shortcutId);
};

// Under Wayland: the freedesktop GlobalShortcuts portal on the session bus.
// The portal binds a session's shortcuts once, so each change closes the
// session and binds the whole set in a new one; the desktop asks the user
// to approve the combinations.
class PortalGlobalHotkeys final : public QObject, public GlobalHotkeys {
public:
    PortalGlobalHotkeys();
    ~PortalGlobalHotkeys() override;

    // Throws when the portal offers no global shortcuts.
    Task<void> unregisterAll() override;
    Task<void> registerHotKey(const HotKey& key, Handler onPressed) override;
    Task<void> unregisterHotKey(const HotKey& key) override;

private:
    struct Bound {
        HotKey key;
        Handler onPressed;
    };
    Task<void> rebind();
    void closeSession();
    // Calls a portal method whose answer comes as a Response signal of a
    // request object; gives the results, throws on a refusal.
    Task<QVariantMap> request(const QString& method, const QList<QVariant>& leading, QVariantMap options);
    void onActivated(const QString& session, const QString& shortcutId);

    PortalSignals signals_;
    QString session_;
    std::map<std::string, Bound> bound_;
    int tokens_ = 0;
};

} // namespace tvy::shell
