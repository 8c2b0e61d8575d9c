#pragma once

// The project's staff and departments (role apiV3, JSON-RPC). The auth key
// goes to the apiV3 service only. An entry that cannot be read is skipped and
// logged: one bad record does not cost the agent the whole directory.

#include "api/api_data_provider.h"
#include "models/contact_book/contact_book.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvy {

class EmployeesAPIDataProvider : public APIDataProvider {
public:
    explicit EmployeesAPIDataProvider(RoleAddress apiV3, std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // "getProjectStaffList": the answer's values in its order, the signed-in
    // user (by `staffId`) moved first. The staff id is not sent.
    Task<std::vector<Employee>> getEmployeesList(std::int64_t projectId, std::string sip, std::string authKey,
                                                 std::int64_t staffId);

    // The staff of one "result" (null: none); fails when it is no object.
    static std::vector<Employee> readStaff(const nlohmann::ordered_json& result, std::int64_t staffId);

private:
    RoleAddress base_;
};

class DepartmentsDataProvider : public APIDataProvider {
public:
    explicit DepartmentsDataProvider(RoleAddress apiV3, std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // "getDepartments", in the answer's order.
    Task<std::vector<Department>> getDepartmentsList(std::int64_t projectId, std::string sip, std::string authKey);

private:
    RoleAddress base_;
};

} // namespace tvy
