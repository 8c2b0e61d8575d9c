#pragma once

// The platform's integration service (role platformIntegration) as far as
// caller identification goes: who is behind a number according to the
// project's connected CRM.

#include "api/api_data_provider.h"
#include "models/crm/crm_call_data.h"

#include <string>

namespace tvy {

class VistrelInfoAPIDataProvider : public APIDataProvider {
public:
    explicit VistrelInfoAPIDataProvider(RoleAddress platformIntegration,
                                        std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // JSON-RPC "getCallerDataFromCRM" with {"projectId", "callerId",
    // "leadId", "contactId"}: the number goes as "callerId" (digits with a
    // leading "+" kept, a text with letters as it is), or null when a lead
    // id or a contact id is given. The "result" object read as caller data.
    Task<CRMCallData> getCallerDataFromCRM(std::string projectId, std::string number, std::string leadId,
                                           std::string contactId);

private:
    RoleAddress base_;
};

} // namespace tvy
