/*
 * Compares each reported stack of routes with the last one and tells listeners whether it grew by
 * one, shrank by one or changed otherwise.
 */
#include "ui/navigation/route_history.h"

namespace tvy::ui {

RouteHistory& RouteHistory::instance()
{
    static RouteHistory* history = new RouteHistory; // lives for the process
    return *history;
}

void RouteHistory::setRoutes(const QStringList& routes)
{
    if (routes == routes_)
        return;
    // Stored before the signals, so a slot reading current() already sees the new stack.
    const QStringList before = std::exchange(routes_, routes);
    if (routes.size() == before.size() + 1 && routes.mid(0, before.size()) == before)
        emit pushed(routes.last());
    else if (routes.size() + 1 == before.size() && before.mid(0, routes.size()) == routes)
        emit popped(before.last());
    else
        emit replaced(routes);
    emit changed();
}

} // namespace tvy::ui

#include "moc_route_history.cpp"
