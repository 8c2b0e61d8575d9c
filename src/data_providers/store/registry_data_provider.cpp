/*
 * Keeps the missed-calls filter as one member of the JSON map stored under "_app", where a missing
 * map or a failed read counts as the filter that shows all calls.
 */
#include "data_providers/store/registry_data_provider.h"

#include "base/app_logs.h"
#include "models/settings/json_fields.h"

#include <nlohmann/json.hpp>

namespace tvy {

MissedCallsFilter RegistryDataProvider::getMissedCallsFilter()
{
    log.d(this, "getMissedCallsFilter");
    try {
        auto json = storage_.get("_app");
        if (!json)
            return MissedCallsFilter::all;
        auto value = modelJson.optText(*json, "_missed_calls_filter");
        return missedCallsFilterFromName(value.value_or(""));
    } catch (const std::exception& e) {
        log.e(this, "getMissedCallsFilter", e);
        return MissedCallsFilter::all;
    }
}

Task<void> RegistryDataProvider::setMissedCallsFilter(MissedCallsFilter filter)
{
    log.d(this, "setMissedCallsFilter");
    // The whole map is read, changed and written back, because writing only this member would drop
    // the others.
    Json registry = storage_.get("_app").value_or(Json::object());
    registry["_missed_calls_filter"] = missedCallsFilterName(filter);
    return storage_.set("_app", registry);
}

} // namespace tvy
