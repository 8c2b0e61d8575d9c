#pragma once

// The agent's own calls (GET "/calls/list" on the `api` service) and the
// project's missed calls ("getDataForMissedCallsForTVY" on `reportsApi`).
// The auth key is a query parameter of the calls list, which that service
// reads; the "apikey" header goes to the reports service only. A row that
// cannot be read is logged and skipped: one bad row must not cost the agent
// the whole list.

#include "api/api_data_provider.h"
#include "models/call_history/call_abstract.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvy {

class CallHistoryDataProvider : public APIDataProvider {
public:
    CallHistoryDataProvider(RoleAddress api, RoleAddress reportsApi,
                            std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // `periodInDays` and `callsLimit` are the settings' texts; a text that is
    // no whole number fails the load.
    Task<std::vector<MyCall>> getMyCallList(std::string periodInDays, std::string callsLimit,
                                            std::string extensionNumber, std::string authKey);
    Task<std::vector<MissedCall>> getMissedCallList(std::string periodInDays, std::string callsLimit,
                                                    std::int64_t projectId, std::int64_t userId, std::string apiKey,
                                                    bool isOwn);

    // The own-calls address, every value percent-encoded.
    QString myCallListUrl(const std::string& dateFrom, const std::string& extensionNumber, const std::string& authKey,
                          const std::string& callsLimit) const;

    // Reads each row of an answer; an unreadable one is logged and left out.
    template <class Call>
    static std::vector<Call> readRows(const nlohmann::ordered_json& rows, const char* operation);

private:
    RoleAddress api_;
    RoleAddress reportsApi_;
};

} // namespace tvy
