#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace tvy {

// Moves the navigator between the splash, login and main routes as the
// authentication status changes: "/core" at once when signed in, "/login"
// one second after signing out. A switch to "/login" still waiting when the
// status becomes authenticated is dropped, so a quick sign-in never lands on
// the login screen.
class RootListener : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString route READ route NOTIFY routeChanged)
    // The route a waiting switch goes to; empty when none waits (for a view
    // made after the switch was announced).
    Q_PROPERTY(QString pendingRoute READ pendingRoute)
public:
    // The authentication controller's status values.
    enum Status { Unknown, Progress, Authenticated, Unauthenticated, ConflictUnauthenticated };
    Q_ENUM(Status)

    explicit RootListener(QObject* parent = nullptr);
    ~RootListener() override;

    Q_INVOKABLE void onStatus(int status);
    QString route() const { return route_; }
    QString pendingRoute() const { return timers_.empty() ? QString() : QStringLiteral("/login"); }

signals:
    // Replace the whole stack with `route`; `conflictAlert`: show the
    // "signed in from another device" alert over it.
    void replaceStack(const QString& route, bool conflictAlert);
    void routeChanged();
    // A switch to `route` waits out its delay (the page may be made meanwhile).
    void routePending(const QString& route);

private:
    void go(const QString& route, bool alert);
    QString route_ = QStringLiteral("/");
    std::vector<std::uint64_t> timers_; // pending switches to "/login"
};

} // namespace tvy
