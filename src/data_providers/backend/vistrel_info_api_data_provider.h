#pragma once

// The platform's integration service (role platformIntegration) as far as
// caller identification goes: who is behind a number according to the
// project's connected CRM. Also the website analytics (role analyticsApi):
// what is known of one web visitor.

#include "api/api_data_provider.h"
#include "models/crm/crm_call_data.h"
#include "models/vistrel_info/vistrel_info.h"

#include <string>

namespace tvy {

class VistrelInfoAPIDataProvider : public APIDataProvider {
public:
    explicit VistrelInfoAPIDataProvider(RoleAddress platformIntegration,
                                        std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>(),
                                        RoleAddress analyticsApi = {}, RoleAddress reports = {});

    // JSON-RPC "getCallerDataFromCRM" with {"projectId", "callerId",
    // "leadId", "contactId"}: the number goes as "callerId" (digits with a
    // leading "+" kept, a text with letters as it is), or null when a lead
    // id or a contact id is given. The "result" object read as caller data.
    Task<CRMCallData> getCallerDataFromCRM(std::string projectId, std::string number, std::string leadId,
                                           std::string contactId);

    // The insight of a web visitor: "getTvyVistrelData" posted to the
    // analytics service with the API key in the "apikey" header of this
    // request only. The service's "no data" answer (error 32404) gives the
    // empty insight; any other error fails with the service's message.
    Task<VistrelInfo> getTVYVistrelInfoData(std::string projectId, std::string clientId, std::string periodInDays,
                                            std::string sessionsLimit, std::string apiKey);

private:
    RoleAddress base_;
    RoleAddress analytics_;
    RoleAddress reports_;
};

} // namespace tvy
