/*
 * Keeps callback records in registration order and calls them when reachability or the network
 * changes. Both notify functions give walk an action to run per record, and walk works on a copy
 * of the list, so callbacks may add or remove records meanwhile. Each action catches what a
 * callback throws and logs it, which lets the walk go on.
 */
#include "app/internet/internet_connection_listener.h"

#include "app/app_logs.h"

#include <algorithm>

namespace tvy {

void InternetConnectionListeners::addListener(std::shared_ptr<InternetConnectionListener> listener)
{
    log.d(this, "addListener");
    // Null is dropped here, which lets walk dereference every record unchecked. The same pointer
    // added twice is stored twice.
    if (listener)
        records_.push_back(std::move(listener));
}

void InternetConnectionListeners::removeListener(const std::shared_ptr<InternetConnectionListener>& listener)
{
    log.d(this, "removeListener");
    if (!listener)
        return;
    // Matches by pointer and erases the first match only, so a record added twice needs two
    // removals.
    auto it = std::find(records_.begin(), records_.end(), listener);
    if (it != records_.end())
        records_.erase(it);
}

template <class F>
void InternetConnectionListeners::walk(F&& call)
{
    // The copied shared pointers also keep a record alive while its own callback removes it.
    const auto snapshot = records_;
    for (const auto& r : snapshot) {
        if (std::find(records_.begin(), records_.end(), r) == records_.end())
            continue; // removed by an earlier callback of this walk
        call(*r);
    }
}

void InternetConnectionListeners::notifyReachability(bool online)
{
    const char* name = online ? "onOnline" : "onOffline";
    walk([&](InternetConnectionListener& r) {
        try {
            if (const auto& f = online ? r.onOnline : r.onOffline)
                f();
        } catch (...) {
            log.e(this, name, std::current_exception());
        }
    });
}

void InternetConnectionListeners::notifyNetworkChanged(bool addressChanged)
{
    walk([&](InternetConnectionListener& r) {
        if (addressChanged && r.onIPAddressChanged) {
            try {
                r.onIPAddressChanged();
            } catch (...) {
                log.e(this, "onIPAddressChanged", std::current_exception());
            }
        }
        if (r.onNetworkChanged) {
            try {
                r.onNetworkChanged();
            } catch (...) {
                log.e(this, "onNetworkChanged", std::current_exception());
            }
        }
    });
}

InternetConnectionListeners& internetConnectionListeners()
{
    static InternetConnectionListeners registry;
    return registry;
}

} // namespace tvy
