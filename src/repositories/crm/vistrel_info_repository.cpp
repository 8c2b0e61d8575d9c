#include "repositories/crm/vistrel_info_repository.h"

#include "base/app_logs.h"
#include "data_providers/store/settings_data_provider.h"

namespace tvy {

namespace {
bool isEmpty(const std::optional<std::string>& v) { return !v || v->empty(); }
} // namespace

VistrelInfoRepository::VistrelInfoRepository(UserDataProvider& users, VistrelInfoAPIDataProvider& vistrelInfo,
                                             MiniCrmAPIDataProvider& miniCrm, SettingsDataProvider* settings)
    : MiniCrmRepository(users, miniCrm), vistrelInfo_(vistrelInfo), settings_(settings)
{
}

Task<CRMCallData> VistrelInfoRepository::getCallerDataFromCRM(std::string number, CallerIds ids)
{
    log.d(this, "getCallerDataFromCRM: number:" + number + " id:" + textOrNull(ids.id) + " leadId:" + textOrNull(ids.leadId) +
                    " externalId:" + textOrNull(ids.externalId));
    const std::uint64_t generation = generation_;
    if (ids.id && !MiniCrmAPIDataProvider::contactIdOf(*ids.id)) {
        log.d(this, "getCallerDataFromCRM: the contact id is no whole number; the number is looked up");
        ids.id.reset();
    }
    const User stored = storedUser();
    CRMCallData answer;
    if (stored.crmIntegrationExists) {
        // The integration needs no mini-CRM token: a failing mini-CRM login
        // must not keep the integration's project from naming its callers.
        answer = co_await vistrelInfo_.getCallerDataFromCRM(std::to_string(stored.id), number,
                                                            ids.leadId.value_or(""), ids.externalId.value_or(""));
    } else {
        User user = co_await refreshUser();
        answer = co_await miniCrmDataProvider().getCallerDataFromMiniCRM(std::move(user), number, ids.id);
    }
    if (isEmpty(ids.id) && isEmpty(ids.leadId) && isEmpty(ids.externalId) && generation == generation_)
        cache_[number] = answer;
    co_return answer;
}

std::optional<CRMCallData> VistrelInfoRepository::cachedCallerData(const std::string& number) const
{
    const auto it = cache_.find(number);
    if (it == cache_.end())
        return std::nullopt;
    return it->second;
}

void VistrelInfoRepository::clearCallerDataCache()
{
    log.d(this, "clearCallerDataCache");
    ++generation_;
    cache_.clear();
}

Task<std::optional<VistrelInfoRepository::CRMEntities>> VistrelInfoRepository::getCRMEntity(std::string number)
{
    log.d(this, "getCRMEntity: number:" + number);
    const User user = storedUser();
    if (!user.crmIntegrationExists)
        co_return std::nullopt;
    const CRMCallData answer = co_await vistrelInfo_.getCallerDataFromCRM(std::to_string(user.id), number, "", "");
    co_return CRMEntities{CRMEntity::listFromCRMCallData(answer), answer.getClientName()};
}

Task<VistrelInfo> VistrelInfoRepository::getTVYVistrelInfo(std::string clientId)
{
    log.d(this, "getTVYVistrelInfo: clientId:" + clientId);
    const User user = storedUser();
    const std::optional<Settings> settings = settings_ ? settings_->getSettings() : std::nullopt;
    if (!settings)
        throw UnableToProcess();
    const VistrelSettings& vistrel = settings->vistrelSettings;
    co_return co_await vistrelInfo_.getTVYVistrelInfoData(std::to_string(user.id), std::move(clientId),
                                                          vistrel.periodInDays, vistrel.sessionsLimit,
                                                          user.kongAuthKey);
}

} // namespace tvy
