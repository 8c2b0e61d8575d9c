#pragma once

// The project's staff and departments as the fake platform serves them:
// "getProjectStaffList" and "getDepartments" on apiV3, answering the project
// named by "projectId" (an unknown project gets an error; tests read the
// auth key from the recorded requests).
//
//   FakeDirectory dir; dir.install(fake);
//   dir.addProject(1001, "key", {FakeDirectory::employee("5001", "Ann Lee", "1001")}, {...});
//
// Scenario section "directory":
//   {"projects": [{"projectId": 1001, "authKey": "demo-key-1001",
//                  "employees": [records...], "departments": [records...],
//                  "generate": {"count": 200, "firstStaffId": 9000}}]}
// Generated employees follow the listed ones.

#include "support/fake_platform/fake_platform.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tvy::test {

class FakeDirectory {
public:
    using json = nlohmann::ordered_json;

    struct Project {
        std::int64_t projectId = 0;
        std::string authKey;
        std::vector<json> employees; // staff records, answered as an object in this order
        json departments = json::array();
    };

    void install(FakePlatform& fake);
    void load(const json& section);
    Project& addProject(Project project);
    Project* project(std::int64_t projectId);

    // A staff record with a SIP direction equal to the extension; `presence`
    // is a status type name, or "" for no presence data.
    static json employee(const std::string& staffId, const std::string& fio, const std::string& extension,
                         const std::string& presence = "online", std::vector<std::string> departments = {});
    static json department(const std::string& id, const std::string& name, const std::string& extension,
                           std::int64_t projectId = 1001);
    // `count` varied employees with staff ids from `firstStaffId`: presence
    // cycling through the types (every seventh without any), departments
    // "1"-"3" or none.
    static std::vector<json> generateEmployees(int count, std::int64_t firstStaffId);

    // The next answer of either method is a JSON-RPC error with this message.
    void failNextWith(std::string method, std::string message);

private:
    json answer(const std::string& method, const json& params);

    std::vector<Project> projects_;
    std::map<std::string, std::string> failNext_;
};

} // namespace tvy::test
