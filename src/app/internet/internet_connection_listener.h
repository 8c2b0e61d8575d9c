#pragma once

#include <functional>
#include <memory>
#include <string_view>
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

// The checker's ordered list of records. Dispatch walks a snapshot, so a
// record added or removed from inside a callback neither breaks the walk nor
// makes it skip or repeat a record that stays registered; a removed record is
// not called afterwards.
class InternetListenerList {
public:
    using Record = std::shared_ptr<InternetConnectionListener>;

    void add(Record r);
    void remove(const Record& r);
    bool contains(const Record& r) const;
    std::size_t size() const { return records_.size(); }

    // Calls `call` on every record in registration order, each guarded:
    // `onError` gets the failure of one call and the walk goes on.
    void forEach(const std::function<void(InternetConnectionListener&)>& call,
                 const std::function<void(std::exception_ptr)>& onError) const;

private:
    std::vector<Record> records_;
};

} // namespace tvy
