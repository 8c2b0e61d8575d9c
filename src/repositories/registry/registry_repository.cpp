#include "repositories/registry/registry_repository.h"

#include "base/app_logs.h"

namespace tvy {

MissedCallsFilter RegistryRepository::getMissedCallsFilter()
{
    log.d(this, "getMissedCallsFilter");
    return provider_.getMissedCallsFilter();
}

Task<void> RegistryRepository::setMissedCallsFilter(MissedCallsFilter filter)
{
    log.d(this, "setMissedCallsFilter: value:" + std::string(missedCallsFilterName(filter)));
    return provider_.setMissedCallsFilter(filter);
}

} // namespace tvy
