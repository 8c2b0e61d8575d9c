#include "main/root_listener.h"

#include "base/app_logs.h"
#include "platform/async/clock.h"

#include <memory>
#include <utility>

namespace tvy {

RootListener::RootListener(QObject* parent, Clock* waits) : QObject(parent), clock_(waits ? *waits : clock()) {}

RootListener::~RootListener()
{
    for (auto t : timers_)
        clock_.cancelTimer(t);
}

QString RootListener::nameOf(Route route)
{
    switch (route) {
    case Route::Splash: return QStringLiteral("/");
    case Route::Login: return QStringLiteral("/login");
    case Route::Core: return QStringLiteral("/core");
    }
    return QStringLiteral("/");
}

void RootListener::onStatus(AuthenticationStatus status)
{
    log.d(this, "status: " + std::string(authenticationStatusName(status)));
    switch (status) {
    case AuthenticationStatus::authenticated: {
        const Route pending = pendingRoute();
        for (auto t : std::exchange(timers_, {}))
            clock_.cancelTimer(t);
        go(Route::Core, false, pending);
        break;
    }
    case AuthenticationStatus::unauthenticated:
    case AuthenticationStatus::conflictUnauthenticated: {
        const bool elsewhere = status == AuthenticationStatus::conflictUnauthenticated;
        auto id = std::make_shared<std::uint64_t>(0);
        *id = clock_.startTimer(Millis(1000), false, [this, elsewhere, id] {
            const Route pending = pendingRoute();
            std::erase(timers_, *id);
            go(Route::Login, elsewhere, pending);
        });
        const Route pending = pendingRoute();
        timers_.push_back(*id);
        if (pendingRoute() != pending)
            emit stateChanged();
        emit presented(Prompt::PrepareRoute, Route::Login);
        break;
    }
    case AuthenticationStatus::unknown:
    case AuthenticationStatus::progress:
        break;
    }
}

void RootListener::go(Route route, bool signedInElsewhere, Route pendingBefore)
{
    log.d(this, "route: " + nameOf(route).toStdString());
    const Route before = route_;
    route_ = route;
    if (route_ != before || pendingRoute() != pendingBefore)
        emit stateChanged();
    emit presented(Prompt::ReplaceStack, route);
    if (signedInElsewhere)
        emit presented(Prompt::SignedInElsewhere, route);
}

} // namespace tvy

#include "moc_root_listener.cpp"
