#pragma once

// An ordered list of listener records (records of callbacks that controllers
// register with a process-wide source: lifecycle, reachability, events).
//
// Dispatch walks a snapshot of the list in registration order. A record
// added during a walk is first called by the next walk; a record removed
// during a walk is not called any more, even by the walk under way (its
// controller may be closing); a record that stays is called exactly once.
// Each call is guarded on its own: a failing callback is logged at level e
// and the next record is still called.

#include "base/app_logs.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace tvy {

template <class Record>
class ListenerRegistry {
public:
    using Ptr = std::shared_ptr<Record>;

    // Appends the record (none is ignored); a record added twice is held twice.
    void add(Ptr record)
    {
        if (!record)
            return;
        records_.push_back(std::move(record));
        ++version_;
    }

    // Removes the first entry that is this very record (none is ignored).
    bool remove(const Ptr& record)
    {
        if (!record)
            return false;
        auto it = std::find(records_.begin(), records_.end(), record);
        if (it == records_.end())
            return false;
        records_.erase(it);
        ++version_;
        return true;
    }

    void clear()
    {
        records_.clear();
        ++version_;
    }

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    bool contains(const Record* record) const
    {
        return std::any_of(records_.begin(), records_.end(), [&](const Ptr& r) { return r.get() == record; });
    }
    // A copy of the list as it is now.
    std::vector<Ptr> snapshot() const { return records_; }

    // Calls `call(record)` for every record, each call guarded: a failure is
    // logged at level e under `tag` with the message `name`.
    template <class F>
    void dispatch(const LogTag& tag, std::string_view name, F&& call)
    {
        walk([&](Record& r) {
            try {
                call(r);
            } catch (...) {
                log.e(tag, name, std::current_exception());
            }
        });
    }

    // The same walk without guards: the first failure ends it and reaches the
    // caller.
    template <class F>
    void dispatchUnguarded(F&& call)
    {
        walk(std::forward<F>(call));
    }

private:
    template <class F>
    void walk(F&& call)
    {
        const auto records = records_;
        const auto version = version_;
        for (const Ptr& r : records) {
            if (version_ != version && !contains(r.get()))
                continue;
            call(*r);
        }
    }

    std::vector<Ptr> records_;
    std::uint64_t version_ = 0;
};

} // namespace tvy
