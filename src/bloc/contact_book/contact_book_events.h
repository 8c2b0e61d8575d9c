#pragma once

// What the contact book's controller is told: loads and pages, the filters,
// the search, a client's removal, the tabs the screen settled on, and the
// staff refresh before a transfer picker opens.

#include "models/contact_book/contact_book.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

struct ContactBookLoadEvent {
    bool showLoading = false;
    std::int64_t page = 1;
    std::optional<SharedList<ClientsData>> currentClientsData;
    std::optional<SharedList<std::vector<Department>>> departmentsFromStore;
    std::optional<SharedList<std::vector<Employee>>> employeesFromStore;
};
struct ContactBookLoadPhonebookClientsEvent {
    std::int64_t page = 0;
};
struct ContactBookOnlineFilterEvent {
    bool onlyOnline = false;
};
// A fresher result of a cached load; sent by the controller itself.
struct _ContactBookDeferredUpdateEvent {
    ContactBookLoadResult result;
};
struct ContactBookAddDepartmentFilterEvent {
    std::string departmentId;
};
struct ContactBookRemoveDepartmentFilterEvent {
    std::string departmentId;
};
struct ContactBookClientsSearchEvent {
    std::string search;
};
struct ContactBookMiniCrmRemoveContactEvent {
    std::optional<std::int64_t> contactId;
};
struct ContactBookMainTabChangedEvent {
    int tabIndex = 0;
};
struct ContactBookClientsSubTabChangedEvent {
    int subTabIndex = 0;
};
struct ContactBookCheckPermissionsEvent {};
struct ContactBookRefreshEmployeesEvent {};

} // namespace tvy
