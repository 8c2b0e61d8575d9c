#pragma once

// The visitors on the site over the in-process fake platform: a signed-in
// agent of project 1001, the provider, the repository with its cache, and
// the user repository the controller reads the agent from.

#include "bloc/clients_on_site/clients_on_site_bloc.h"
#include "data_providers/backend/clients_on_site_data_provider.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "repositories/clients_on_site/clients_on_site_repository.h"
#include "repositories/user/user_repository.h"
#include "services/caches/callback_cache.h"
#include "support/crm_fixture.h"
#include "support/fake_platform/fake_visitors.h"

namespace tvy::test {

struct ClientsOnSiteFixture {
    using json = nlohmann::ordered_json;

    ClientsOnSiteFixture()
        : provider([this] { return crm.fake.serviceUrl("platformIntegration"); }),
          repository(*crm.users, provider),
          users(*crm.users, nullptr, std::make_unique<CustomStatusDataProvider>([] { return QString(); }),
                std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5)))
    {
        visitors.install(crm.fake);
    }

    // A visitor as the service sends it; `calldate` as given (null: none).
    static json visitor(const std::string& name, const std::string& number, const std::string& clientId,
                        json calldate = "1700000000")
    {
        json v{{"fio", name},           {"userfield", number},     {"pages", "3"},
               {"current_page", "https://shop.test/" + clientId}, {"client_id", clientId},
               {"session_duration", 125}};
        if (!calldate.is_null())
            v["calldate"] = calldate;
        return v;
    }
    void setOnSite(json onSite) { visitors.setOnSite(CrmFixture::kProjectId, std::move(onSite)); }
    int requests() const { return int(crm.fake.rpcCalls("getRealtimeUsers").size()); }

    CrmFixture crm;
    FakeVisitors visitors;
    ClientsOnSiteDataProvider provider;
    ClientsOnSiteRepository repository;
    UserRepository users;
};

} // namespace tvy::test
