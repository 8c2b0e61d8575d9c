#pragma once

#include "data_providers/store/store_data_provider.h"
#include "models/registry/missed_calls_filter.h"

namespace tvy {

// Key "_app": a small registry map; other members of it are kept on write.
class RegistryDataProvider : public StoreDataProvider {
public:
    using StoreDataProvider::StoreDataProvider;
    MissedCallsFilter getMissedCallsFilter();
    Task<void> setMissedCallsFilter(MissedCallsFilter filter);
};

} // namespace tvy
