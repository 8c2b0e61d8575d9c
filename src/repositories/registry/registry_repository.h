#pragma once

#include "data_providers/store/registry_data_provider.h"

namespace tvy {

class RegistryRepository {
public:
    explicit RegistryRepository(RegistryDataProvider& provider) : provider_(provider) {}
    MissedCallsFilter getMissedCallsFilter();
    Task<void> setMissedCallsFilter(MissedCallsFilter filter);

private:
    RegistryDataProvider& provider_;
};

} // namespace tvy
