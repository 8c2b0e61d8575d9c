#include "main/root_listener.h"

#include "app/app_logs.h"
#include "platform/async/clock.h"

#include <memory>
#include <utility>

namespace tvy {

RootListener::RootListener(QObject* parent) : QObject(parent) {}

RootListener::~RootListener()
{
    for (auto t : timers_)
        clock().cancelTimer(t);
}

void RootListener::onStatus(int status)
{
    log.d(this, "status: " + std::to_string(status));
    switch (status) {
    case Authenticated:
        for (auto t : std::exchange(timers_, {}))
            clock().cancelTimer(t);
        go(QStringLiteral("/core"), false);
        break;
    case Unauthenticated:
    case ConflictUnauthenticated: {
        const bool alert = status == ConflictUnauthenticated;
        auto id = std::make_shared<std::uint64_t>(0);
        *id = clock().startTimer(Millis(1000), false, [this, alert, id] {
            std::erase(timers_, *id);
            go(QStringLiteral("/login"), alert);
        });
        timers_.push_back(*id);
        emit routePending(QStringLiteral("/login"));
        break;
    }
    default:
        break;
    }
}

void RootListener::go(const QString& route, bool alert)
{
    log.d(this, "route: " + route.toStdString());
    route_ = route;
    emit replaceStack(route, alert);
    emit routeChanged();
}

} // namespace tvy
