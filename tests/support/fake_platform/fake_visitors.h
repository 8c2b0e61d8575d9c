#pragma once

// Web visitors as the fake platform serves them: the analytics service's
// insight of a client id ("getTvyVistrelData" on `analyticsApi`, error 32404
// for an unknown id) and the visitors on a project's website
// ("getRealtimeUsers" on `platformIntegration`). Times are given relative to
// the moment of the answer, so a scenario stays current whenever it runs.
//
// Scenario section "visitors":
//   {"insights": {"<clientId>": {...the "result" object; a session's summary
//                   and an entry may give "minutesAgo" instead of
//                   "dateOfSession"/"date", a top page "minutesAgo" instead
//                   of "lastIner"}},
//    "projects": [{"projectId": 1001,
//                  "onSite": {"<key>": {...a visitor; "minutesAgo" instead
//                                       of "calldate"}}}]}

#include "support/fake_platform/fake_platform.h"

#include <cstdint>
#include <map>
#include <string>

namespace tvy::test {

class FakeVisitors {
public:
    using json = nlohmann::ordered_json;

    void install(FakePlatform& fake);
    void load(const json& section);

    // The insight answered for `clientId` (its relative times resolved when
    // asked).
    void setInsight(const std::string& clientId, json result) { insights_[clientId] = std::move(result); }
    // The visitors of the project: an object (or any JSON the service might
    // send), answered as the "result".
    void setOnSite(std::int64_t projectId, json onSite) { onSite_[projectId] = std::move(onSite); }

    // The "result" answered now for the client id; RpcError 32404 when
    // there is no insight for it.
    json insightResult(const std::string& clientId) const;

    // The value with every "minutesAgo" turned into Unix seconds under `key`.
    static json resolved(const json& value, const char* key, bool asText = false);

private:
    std::map<std::string, json> insights_;
    std::map<std::int64_t, json> onSite_;
};

} // namespace tvy::test
