#pragma once

#include "data_providers/store/local_storage.h"

namespace tvy {

// Base of the providers that own entries of the local store. Their writes
// return the store's Task: callers may leave it running (the next read sees
// the change at once) or await it to know the change is on disk.
class StoreDataProvider {
public:
    explicit StoreDataProvider(LocalStorage& storage) : storage_(storage) {}
    virtual ~StoreDataProvider() = default;
    LocalStorage& storage() const { return storage_; }

protected:
    LocalStorage& storage_;
};

} // namespace tvy
