/*
 * Turns a lifecycle state into a call of the matching callback on the registered records.
 * dispatch() first picks the callback and its log name from the state, then lets the listener
 * registry walk the records with that choice. Adding and removing go straight to the same
 * registry, which the whole process shares through appLifecycleListeners().
 */
#include "app/app_lifecycle_listeners.h"

namespace tvy {

std::string_view appLifecycleStateName(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::detached:
        return "detached";
    case AppLifecycleState::resumed:
        return "resumed";
    case AppLifecycleState::inactive:
        return "inactive";
    case AppLifecycleState::hidden:
        return "hidden";
    case AppLifecycleState::paused:
        return "paused";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

void AppLifecycleListeners::addListener(std::shared_ptr<AppLifecycleListener> listener)
{
    records_.add(std::move(listener));
}

void AppLifecycleListeners::removeListener(const std::shared_ptr<AppLifecycleListener>& listener)
{
    records_.remove(listener);
}

void AppLifecycleListeners::dispatch(AppLifecycleState state)
{
    using Callback = std::function<void()> AppLifecycleListener::*;
    // A pointer to the member to call, chosen once for all records. A new state needs its own case
    // below, since the walk reads through this pointer without a null test.
    Callback callback = nullptr;
    const char* name = "";
    switch (state) {
    case AppLifecycleState::detached:
        callback = &AppLifecycleListener::onDetached, name = "onDetached";
        break;
    case AppLifecycleState::resumed:
        callback = &AppLifecycleListener::onResumed, name = "onResumed";
        break;
    case AppLifecycleState::inactive:
        callback = &AppLifecycleListener::onInactive, name = "onInactive";
        break;
    case AppLifecycleState::hidden:
        callback = &AppLifecycleListener::onHidden, name = "onHidden";
        break;
    case AppLifecycleState::paused:
        callback = &AppLifecycleListener::onPaused, name = "onPaused";
        break;
    }
    records_.dispatch(LogTag(this), name, [&](AppLifecycleListener& r) {
        // A record may fill in just the callbacks it needs; an empty one is skipped, as calling it
        // would throw.
        if (const auto& f = r.*callback)
            f();
    });
}

AppLifecycleListeners& appLifecycleListeners()
{
    static AppLifecycleListeners registry;
    return registry;
}

} // namespace tvy
