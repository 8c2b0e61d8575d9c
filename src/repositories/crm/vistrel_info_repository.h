#pragma once

// Who is behind a number: the project's CRM integration when it has one, the
// mini-CRM otherwise. Plain lookups (no ids) leave their answer in a cache by
// the number as given, which views use to show something at once. It also
// fetches what the website analytics knows of a web visitor.

#include "repositories/crm/mini_crm_repository.h"

#include "data_providers/backend/vistrel_info_api_data_provider.h"
#include "models/crm/crm_entity.h"
#include "models/vistrel_info/vistrel_info.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvy {

class SettingsDataProvider;

class VistrelInfoRepository : public MiniCrmRepository {
public:
    VistrelInfoRepository(UserDataProvider& users, VistrelInfoAPIDataProvider& vistrelInfo,
                          MiniCrmAPIDataProvider& miniCrm, SettingsDataProvider* settings = nullptr);

    // The mini-CRM contact id (`id`, a whole number: anything else counts as
    // absent), the CRM lead id and the CRM contact id of a lookup.
    struct CallerIds {
        std::optional<std::string> id;
        std::optional<std::string> leadId;
        std::optional<std::string> externalId;
    };

    // The caller's data; the empty data when nobody matches. Fails with the
    // request's ApiException. The mini-CRM token is renewed only when the
    // answer comes from the mini-CRM.
    Task<CRMCallData> getCallerDataFromCRM(std::string number, CallerIds ids = {});
    // The last plain answer for exactly this text, or none.
    std::optional<CRMCallData> cachedCallerData(const std::string& number) const;
    // Empties the cache; lookups already on their way do not fill it again.
    void clearCallerDataCache();
    std::uint64_t callerDataGeneration() const { return generation_; }

    // The CRM entities and the display name of a number; none without a CRM
    // integration (and then nothing is asked).
    using CRMEntities = std::pair<std::optional<std::vector<CRMEntity>>, std::optional<std::string>>;
    Task<std::optional<CRMEntities>> getCRMEntity(std::string number);

    // The insight of a web visitor for the period and sessions limit of the
    // stored visitor-insight settings. Fails at once without a stored user or
    // a stored settings document (no defaults here).
    Task<VistrelInfo> getTVYVistrelInfo(std::string clientId);

private:
    VistrelInfoAPIDataProvider& vistrelInfo_;
    SettingsDataProvider* settings_;
    std::map<std::string, CRMCallData> cache_;
    std::uint64_t generation_ = 0;
};

} // namespace tvy
