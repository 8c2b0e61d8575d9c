#pragma once

// The project's directory as one agent sees it: the staff with their
// directions and presence, the departments, and the mini-CRM clients loaded
// so far. Reading is strict per record (a missing or mistyped required member
// makes the record unreadable); the lists that hold records decide what an
// unreadable record costs.

#include "models/crm/client.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tvy {

// Wire names are the value names.
enum class EmployeeContactType { sip, outerSip, phone, unknown };
std::optional<EmployeeContactType> employeeContactTypeFromName(const std::string& name);
// "SIP", "EXTERNAL SIP", "PHONE", "UNKNOWN", translated.
std::string employeeContactTypeText(EmployeeContactType type);

struct EmployeeContact {
    EmployeeContactType type = EmployeeContactType::unknown;
    std::string direction;

    static EmployeeContact fromJson(const nlohmann::ordered_json& json);
    // A phone in display form; any other direction as it is.
    std::string formattedDirection() const;
    bool operator==(const EmployeeContact&) const = default;
};

struct EmployeeContacts {
    std::vector<EmployeeContact> main;
    std::vector<EmployeeContact> additional;

    static EmployeeContacts fromJson(const nlohmann::ordered_json& json);
    bool operator==(const EmployeeContacts&) const = default;
};

enum class StatusDataType { online, offline, speaking, doNotDisturb, uncertain };

struct StatusData {
    StatusDataType type = StatusDataType::uncertain;
    std::optional<std::string> customStatusId;
    std::optional<std::string> customStatusTitle;
    std::optional<std::string> updatedAt;

    // A type name outside the five (or none) reads as uncertain.
    static StatusData fromJson(const nlohmann::ordered_json& json);
    // "Online", "Offline", "Speaking", the custom title for do-not-disturb
    // (none without one), "Probably online"; translated.
    std::optional<std::string> title() const;
    bool operator==(const StatusData&) const = default;
};

enum class EmployeeStatus { online, offline };

struct Employee {
    std::string staffId;
    EmployeeStatus status = EmployeeStatus::offline;
    std::string fio;
    std::string email;
    std::optional<std::string> ketuId;
    std::string extensionNumber;
    EmployeeContacts directions;
    std::vector<std::string> departments;
    bool isCurrentUser = false;
    std::optional<StatusData> statusData;
    std::optional<std::string> photoUrl;

    // `currentStaffId`: the signed-in user's staff id. Fails with
    // UnableToProcess on a missing or mistyped required member.
    static Employee fromJson(const nlohmann::ordered_json& json, std::int64_t currentStaffId);
    std::string initials() const;
    bool hasMainContacts() const { return !directions.main.empty(); }
    bool hasAdditionalContacts() const { return !directions.additional.empty(); }
    // Offline presence (an employee without presence data is not offline).
    bool isOffline() const { return statusData && statusData->type == StatusDataType::offline; }

    bool operator==(const Employee&) const = default;
};

struct Department {
    std::string id;
    std::string name;
    std::string projectId;
    std::string extensionNumber;

    static Department fromJson(const nlohmann::ordered_json& json);
    std::string initials() const;
    bool operator==(const Department&) const = default;
};

// The department filter's id of the employees without any department.
inline constexpr const char* kNoDepartmentId = "none";

struct EmployeeFilter {
    std::set<std::string> onlyDepartments;
    bool onlyOnline = false;
    std::string search;
    bool isActive() const { return !onlyDepartments.empty() || onlyOnline || !search.empty(); }
    bool operator==(const EmployeeFilter&) const = default;
};

// A list that is never changed once made, handed on without copying it: a
// value moved in, or a book's own list. Compared by its rows.
template <class T>
class SharedList {
public:
    SharedList(T value) : list_(std::make_shared<const T>(std::move(value))) {} // NOLINT: a value converts
    explicit SharedList(std::shared_ptr<const T> list) : list_(std::move(list)) {}

    const T& operator*() const { return *list_; }
    const T* operator->() const { return list_.get(); }
    // The very same list (no rows compared).
    bool isSameAs(const SharedList& other) const { return list_ == other.list_; }
    bool operator==(const SharedList& other) const { return isSameAs(other) || *list_ == *other.list_; }

private:
    std::shared_ptr<const T> list_;
};

// A value: copies share the lists, so the controller's states, copied at
// every event, and a page load handed the staff at hand copy no rows.
class ContactBook {
public:
    ContactBook();
    ContactBook(std::vector<Employee> employees, std::vector<Department> departments, ClientsData clientsData);
    ContactBook(SharedList<std::vector<Employee>> employees, SharedList<std::vector<Department>> departments,
                SharedList<ClientsData> clientsData);

    const std::vector<Employee>& employees() const { return *employees_; }
    const std::vector<Department>& departments() const { return *departments_; }
    const ClientsData& clientsData() const { return *clientsData_; }
    // The lists themselves, to hand on.
    const SharedList<std::vector<Employee>>& sharedEmployees() const { return employees_; }
    const SharedList<std::vector<Department>>& sharedDepartments() const { return departments_; }
    const SharedList<ClientsData>& sharedClientsData() const { return clientsData_; }

    // In staff order: the search (name, extension, e-mail, any letter case),
    // then online only (offline dropped, no presence kept), then departments
    // ("none" keeps those without any).
    std::vector<Employee> getEmployees(const EmployeeFilter& filter = {}) const;
    // The departments whose name or extension contains the search.
    std::vector<Department> getDepartment(const std::string& search = {}) const;
    // The first employee with a SIP or external SIP direction (main, then
    // additional) equal to the name; phone directions never match.
    const Employee* getEmployeeBySipName(const std::string& sipName) const;
    const Employee* getEmployeeByExtensionNumber(const std::string& extension) const;

    ContactBook copyWith(std::vector<Employee> employees) const;
    // The clients without the one of that id; paging unchanged.
    ContactBook removeClientContact(std::int64_t clientId) const;

    bool operator==(const ContactBook&) const = default;

    // Whether one employee passes the filter (the steps of getEmployees).
    static bool matches(const Employee& employee, const EmployeeFilter& filter);
    static bool matches(const Department& department, const std::string& search);

private:
    SharedList<std::vector<Employee>> employees_;
    SharedList<std::vector<Department>> departments_;
    SharedList<ClientsData> clientsData_;
};

// What a load of the contact book gives: the book, and the user message of
// each part that failed (none when it loaded or was taken from the caller).
struct ContactBookLoadResult {
    std::optional<std::string> clientsError;
    ContactBook contactBook;
    std::optional<std::string> departmentsError;
    std::optional<std::string> employeesError;
    bool operator==(const ContactBookLoadResult&) const = default;
};

} // namespace tvy
