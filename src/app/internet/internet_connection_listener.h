#pragma once

// Stand-in for the shared listener registry of the controller bases, with the
// same interface, until that lands here: the checker talks only to
// InternetConnectionListeners, so the swap is a change of include.

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace tvy {

// The reachability callbacks of one controller, in the order a controller
// fills them. An empty callback is skipped.
struct InternetConnectionListener {
    std::function<void()> onOnline;
    std::function<void()> onOffline;
    std::function<void()> onIPAddressChanged;
    std::function<void()> onNetworkChanged;
};

// The ordered records. Dispatch walks a snapshot in registration order: a
// record added during a walk is first called by the next one, a record
// removed during a walk is not called any more, a record that stays is called
// exactly once. Every callback is guarded on its own.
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

    std::size_t size() const { return records_.size(); }

private:
    template <class F>
    void walk(F&& call);

    std::vector<std::shared_ptr<InternetConnectionListener>> records_;
};

// The process-wide registry, created on first use.
InternetConnectionListeners& internetConnectionListeners();

} // namespace tvy
