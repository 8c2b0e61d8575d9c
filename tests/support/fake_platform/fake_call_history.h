#pragma once

// The call history as the fake platform serves it: the agent's own calls
// (GET /calls/list on `api`), the project's missed calls
// ("getDataForMissedCallsForTVY" on `reportsApi`) and the AI voice agent
// bridge's calls, details and check. Call times are given relative to the
// moment of the answer, so a scenario stays "today" whenever it runs.
//
// Scenario section "history":
//   {"projects": [{"projectId": 1001, "authKey": "demo-key-1001", "extension": "1001",
//                  "myCalls": [{"minutesAgo": 12, "caller": "...", ...row fields}],
//                  "missedCalls": [{"minutesAgo": 40, "own": true, ...}],
//                  "aiCalls": [{"minutesAgo": 5, "uniqueId": "...", ...}],
//                  "aiDetails": {"<uniqueId>": {"summary": "...", "nextSteps": [...], "status": "SUCCESS"}},
//                  "agentName": "Demo Agent", "categories": ["Sales", ...],
//                  "cards": {"<uniqueId>": {"call": {...}, "category": [{"name": "Sales"}], "comments": [...]}}}]}
// A row's "calldate" is made from "minutesAgo" (local time, "yyyy-MM-dd
// HH:mm:ss") unless the row has one. The own list keeps the rows of the
// extension from "from" on, at most "limit"; the missed list those within
// "date", only the "own" ones with "isOwn", at most limit[1].
//
// The bridge's check (POST .../calls/check with the project's "auth-key")
// answers {"status": "ok"} for a body with "uniqueIds", "userId" and
// "reason", records it, and drops the processed calls from later pages;
// their analyses stay readable.
//
// Call cards ("getCallCardDataForTVY", "saveCallCommentForTVY",
// "setCategoryToCallForTVY" on `reportsApi`) are kept per unique id: a card
// the scenario does not give is made from the call's row in the own or
// missed list; saved comments and categories come back on the next read.
// "getProjectCategories" on `apiV3` answers the project's "categories".

#include "support/fake_platform/fake_platform.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tvy::test {

class FakeCallHistory {
public:
    using json = nlohmann::ordered_json;

    struct Project {
        std::int64_t projectId = 0;
        std::string authKey;
        std::string extension;
        std::vector<json> myCalls;
        std::vector<json> missedCalls;
        std::vector<json> aiCalls;
        json aiDetails = json::object();
        std::vector<json> checks; // bodies of the check requests
        std::string agentName = "Agent"; // the author of saved comments
        std::vector<std::string> categories;
        json cards = json::object();
    };

    void install(FakePlatform& fake);
    void load(const json& section);
    Project& addProject(Project project);
    Project* project(std::int64_t projectId);

    // The row with its "calldate" made from "minutesAgo".
    static json withCalldate(const json& row);
    // The card of a call as the service would answer now (made from the
    // call's row when none is stored).
    json cardOf(const Project& project, const std::string& uniqueId) const;

private:
    void installCards(FakePlatform& fake);
    Project& projectOf(const json& params);

    std::vector<Project> projects_;
    // Per project, the unique ids an agent processed: the bridge lists them
    // no more.
    std::map<std::int64_t, std::set<std::string>> processed_;
};

} // namespace tvy::test
