#pragma once

// The records of reachability callbacks and their registry. The internet
// checker owns the verdicts and network changes and tells the records through
// the two notify functions; controllers register through their internet base.

#include "base/listener_registry.h"

#include <functional>
#include <memory>

namespace tvy {

struct InternetConnectionListener {
    std::function<void()> onOnline;
    std::function<void()> onOffline;
    std::function<void()> onIPAddressChanged;
    std::function<void()> onNetworkChanged;
};

class InternetConnectionListeners {
public:
    void addListener(std::shared_ptr<InternetConnectionListener> listener);
    void removeListener(const std::shared_ptr<InternetConnectionListener>& listener);

    // onOnline or onOffline of every record; failures logged as "onOnline" or
    // "onOffline".
    void notifyReachability(bool online);
    // Per record: onIPAddressChanged when `addressChanged`, then
    // onNetworkChanged; each guarded under its own name.
    void notifyNetworkChanged(bool addressChanged);

    ListenerRegistry<InternetConnectionListener>& records() { return records_; }

private:
    ListenerRegistry<InternetConnectionListener> records_;
};

// The process-wide registry, created on first use.
InternetConnectionListeners& internetConnectionListeners();

} // namespace tvy
