#pragma once

// What a CRM panel stands on, over the fake platform: the caller lookup, the
// telephony data, the stored user, and the real-time event channel's
// dispatcher (fed frames by hand instead of a WebSocket).

#include "bloc/vistrel_info_crm/vistrel_info_crm_bloc.h"
#include "bloc/vistrel_info_crm/vistrel_info_crm_bloc_factory.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "repositories/events/events_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"
#include "support/crm_fixture.h"

#include <memory>

namespace tvy::test {

struct CrmPanelFixture {
    explicit CrmPanelFixture(bool crmIntegration = false)
        : crm(crmIntegration),
          users(*crm.users, nullptr, std::make_unique<CustomStatusDataProvider>([] { return QString(); }),
                std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5))),
          events(*crm.users, std::make_unique<DesktopEventsDataProvider>(DesktopEventsDataProvider::Addresses{})),
          factory(*crm.repository, telephony, users, events)
    {
    }

    // One frame of the notifications channel.
    void frame(const nlohmann::ordered_json& message)
    {
        events.provider().onData(QString::fromStdString(message.dump()), true);
    }
    void pushCrmData(const std::string& caller, nlohmann::ordered_json data)
    {
        data["caller"] = caller;
        frame({{"event", "crmData"}, {"text", std::move(data)}});
    }
    void contactsSynced() { frame({{"event", "contactsSyncedMiniCrm"}}); }

    // The lookups that reached the platform: mini-CRM contact reads and
    // integration requests.
    int lookups() const
    {
        return crm.miniCrm.countCalls("GET /contacts") + int(crm.fake.rpcCalls("getCallerDataFromCRM").size());
    }

    CrmFixture crm;
    TelephonyDataStoreRepository telephony;
    UserRepository users;
    EventsRepository events;
    VistrelInfoCRMBlocFactory factory;
};

} // namespace tvy::test
