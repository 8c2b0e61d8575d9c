#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tvy::ui {

// The routes of the root navigator that are pushed and not yet popped, oldest
// first, with a notice on every change. A page pushed over a route counts
// with the `routeName` it carries ("CallView"), or an empty name without one
// (the account selection over the login screen).
// Whoever needs the page in front (the main window's controller) follows it.
class RouteHistory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the one route history, given by the shell")
    Q_PROPERTY(QStringList routes READ routes NOTIFY changed)
    Q_PROPERTY(QString current READ current NOTIFY changed)
public:
    static RouteHistory& instance();

    QStringList routes() const { return routes_; }
    // The route in front; empty when none is open.
    QString current() const { return routes_.isEmpty() ? QString() : routes_.last(); }

    // The navigator reports its stack after each push, pop or replacement.
    Q_INVOKABLE void setRoutes(const QStringList& routes);

signals:
    void changed();
    // One notice per change, told as what happened.
    void pushed(const QString& route);
    void popped(const QString& route);
    void replaced(const QStringList& routes);

private:
    QStringList routes_;
};

inline RouteHistory& routeHistory() { return RouteHistory::instance(); }

} // namespace tvy::ui
