#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <vector>

#ifndef Q_MOC_RUN
#include "models/auth/authentication_status.h"
#endif

namespace tvy {

class Clock;

// Moves the navigator between the splash, login and main routes as the
// authentication status changes: "/core" at once when signed in, "/login"
// one second after signing out. A switch to "/login" still waiting when the
// status becomes authenticated is dropped, so a quick sign-in never lands on
// the login screen. The root page takes the switches from `presented`.
class RootListener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_PROPERTY(Route route READ route NOTIFY stateChanged)
    // The route a waiting switch goes to; the current route when none waits
    // (for a view made after the switch was announced).
    Q_PROPERTY(Route pendingRoute READ pendingRoute NOTIFY stateChanged)
public:
    enum class Route { Splash, Login, Core };
    Q_ENUM(Route)
    // The one-shot events of `presented`, each after the state it goes with:
    //   PrepareRoute       a switch to the route waits out its delay (its page
    //                      may be made meanwhile);
    //   ReplaceStack       replace the whole stack with the route;
    //   SignedInElsewhere  right after the switch to the login route: the SIP
    //                      account is used on another device (an alert that
    //                      stays until closed).
    enum class Prompt { PrepareRoute, ReplaceStack, SignedInElsewhere };
    Q_ENUM(Prompt)

    // `waits`: the clock of the wait before "/login" (the process's when
    // null); tests hold that wait on a clock of their own.
    explicit RootListener(QObject* parent = nullptr, Clock* waits = nullptr);
    ~RootListener() override;

    void onStatus(AuthenticationStatus status);
    Route route() const { return route_; }
    Route pendingRoute() const { return timers_.empty() ? route_ : Route::Login; }

    // The route's name in the route history: "/", "/login", "/core".
    static QString nameOf(Route route);
    Q_INVOKABLE QString routeName(tvy::RootListener::Route route) const { return nameOf(route); }

Q_SIGNALS:
    void stateChanged();
    void presented(tvy::RootListener::Prompt prompt, tvy::RootListener::Route route);

private:
    // Switches to `route`; `pendingBefore`: the pending route before the
    // caller changed the waiting switches.
    void go(Route route, bool signedInElsewhere, Route pendingBefore);
    Clock& clock_;
    Route route_ = Route::Splash;
    std::vector<std::uint64_t> timers_; // pending switches to "/login"
};

} // namespace tvy
