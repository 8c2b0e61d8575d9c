#pragma once

// The records of application lifecycle callbacks and their registry. The
// application lifecycle singleton feeds the toolkit's lifecycle changes into
// dispatch(); controllers register through their lifecycle base.

#include "base/listener_registry.h"

#include <functional>
#include <memory>
#include <string_view>

namespace tvy {

enum class AppLifecycleState { detached, resumed, inactive, hidden, paused };

std::string_view appLifecycleStateName(AppLifecycleState state);

struct AppLifecycleListener {
    std::function<void()> onDetached;
    std::function<void()> onResumed;
    std::function<void()> onInactive;
    std::function<void()> onHidden;
    std::function<void()> onPaused;
};

class AppLifecycleListeners {
public:
    void addListener(std::shared_ptr<AppLifecycleListener> listener);
    void removeListener(const std::shared_ptr<AppLifecycleListener>& listener);

    // Calls the callback of `state` on every record in registration order; a
    // failure is logged under the callback's name ("onResumed", ...).
    void dispatch(AppLifecycleState state);

    ListenerRegistry<AppLifecycleListener>& records() { return records_; }

private:
    ListenerRegistry<AppLifecycleListener> records_;
};

// The process-wide registry, created on first use.
AppLifecycleListeners& appLifecycleListeners();

} // namespace tvy
