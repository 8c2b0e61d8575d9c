#include "app/internet/internet_connection_listener.h"

#include <algorithm>

namespace tvy {

void InternetListenerList::add(Record r)
{
    if (r)
        records_.push_back(std::move(r));
}

void InternetListenerList::remove(const Record& r)
{
    if (!r)
        return;
    auto it = std::find(records_.begin(), records_.end(), r);
    if (it != records_.end())
        records_.erase(it);
}

bool InternetListenerList::contains(const Record& r) const
{
    return std::find(records_.begin(), records_.end(), r) != records_.end();
}

void InternetListenerList::forEach(const std::function<void(InternetConnectionListener&)>& call,
                                   const std::function<void(std::exception_ptr)>& onError) const
{
    const std::vector<Record> snapshot = records_;
    for (const auto& r : snapshot) {
        if (!contains(r))
            continue; // removed by an earlier callback of this walk
        try {
            call(*r);
        } catch (...) {
            onError(std::current_exception());
        }
    }
}

} // namespace tvy
