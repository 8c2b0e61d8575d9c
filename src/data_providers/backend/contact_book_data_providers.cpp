#include "data_providers/backend/contact_book_data_providers.h"

#include "base/app_logs.h"

#include <algorithm>

namespace tvy {

using json = nlohmann::ordered_json;

namespace {

// Sets the key for the service and posts the method with the project's
// params; gives the "result" (null when absent).
Task<json> directoryRpc(ApiClient& client, QString base, const char* method, std::int64_t projectId, std::string sip,
                        std::string authKey)
{
    client.setHeaders({{"auth-key", QByteArray::fromStdString(authKey)}}, base);
    json params = json::object();
    params["projectId"] = projectId;
    params["sip"] = std::move(sip);
    const ApiResponse response = co_await client.rpc(method, base, std::move(params));
    const auto it = response.data.find("result");
    co_return it == response.data.end() ? json() : *it;
}

// Reads each entry; an unreadable one is logged and left out.
template <class T, class Read>
void readEach(const json& entries, std::vector<T>& out, const char* operation, Read read)
{
    for (const auto& [key, entry] : entries.items()) {
        try {
            out.push_back(read(entry));
        } catch (const std::exception& e) {
            log.w(operation, "skipped an unreadable entry " + key + ": " + e.what());
        }
    }
}

} // namespace

EmployeesAPIDataProvider::EmployeesAPIDataProvider(RoleAddress apiV3, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(apiV3))
{
}

std::vector<Employee> EmployeesAPIDataProvider::readStaff(const json& result, std::int64_t staffId)
{
    if (result.is_null())
        return {};
    if (!result.is_object())
        throw UnableToProcess();
    std::vector<Employee> staff;
    staff.reserve(result.size());
    readEach(result, staff, "getEmployeesList", [&](const json& e) { return Employee::fromJson(e, staffId); });
    // The user first; everybody else keeps the answer's order.
    std::stable_partition(staff.begin(), staff.end(), [](const Employee& e) { return e.isCurrentUser; });
    return staff;
}

Task<std::vector<Employee>> EmployeesAPIDataProvider::getEmployeesList(std::int64_t projectId, std::string sip,
                                                                       std::string authKey, std::int64_t staffId)
{
    logCall("getEmployeesList", {{"projectId", std::to_string(projectId)}, {"sip", sip}});
    std::exception_ptr failure;
    try {
        const json result = co_await directoryRpc(apiClient(), base_(), "getProjectStaffList", projectId,
                                                  std::move(sip), std::move(authKey));
        co_return readStaff(result, staffId);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getEmployeesList", failure);
}

DepartmentsDataProvider::DepartmentsDataProvider(RoleAddress apiV3, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(apiV3))
{
}

Task<std::vector<Department>> DepartmentsDataProvider::getDepartmentsList(std::int64_t projectId, std::string sip,
                                                                          std::string authKey)
{
    logCall("getDepartmentsList", {{"projectId", std::to_string(projectId)}, {"sip", sip}});
    std::exception_ptr failure;
    try {
        const json result = co_await directoryRpc(apiClient(), base_(), "getDepartments", projectId, std::move(sip),
                                                  std::move(authKey));
        std::vector<Department> departments;
        if (!result.is_null()) {
            if (!result.is_array())
                throw UnableToProcess();
            departments.reserve(result.size());
            readEach(result, departments, "getDepartmentsList", [](const json& d) { return Department::fromJson(d); });
        }
        co_return departments;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getDepartmentsList", failure);
}

} // namespace tvy
