/*
 * Passes reachability and network changes on to the registered callback records. ListenerRegistry
 * stores the records and walks them; the functions here choose which callbacks of a record run,
 * and under which name a failure is logged.
 */
#include "app/internet_connection_listeners.h"

namespace tvy {

void InternetConnectionListeners::addListener(std::shared_ptr<InternetConnectionListener> listener)
{
    log.d(this, "addListener");
    records_.add(std::move(listener));
}

void InternetConnectionListeners::removeListener(const std::shared_ptr<InternetConnectionListener>& listener)
{
    log.d(this, "removeListener");
    records_.remove(listener);
}

void InternetConnectionListeners::notifyReachability(bool online)
{
    // The name and the callback are chosen by the same flag, so a failure is logged under the
    // callback that ran.
    records_.dispatch(LogTag(this), online ? "onOnline" : "onOffline", [&](InternetConnectionListener& r) {
        // Calling an empty std::function would throw, so an unset callback is skipped.
        if (const auto& f = online ? r.onOnline : r.onOffline)
            f();
    });
}

void InternetConnectionListeners::notifyNetworkChanged(bool addressChanged)
{
    // Guards of their own per callback: a failing address callback does not
    // keep the same record from hearing of the network change.
    records_.dispatchUnguarded([&](InternetConnectionListener& r) {
        // The address callback comes first, so a record has heard of the new address before its
        // onNetworkChanged runs.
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
