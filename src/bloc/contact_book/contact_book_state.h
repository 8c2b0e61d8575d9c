#pragma once

// The contact book's states: loading, a failure of the whole load, or the
// book with the agent's filters, search and tabs. Filters, search and tabs
// live only in the loaded state.

#include "bloc/bloc/abstract_event.h"
#include "models/account/user.h"
#include "models/contact_book/contact_book.h"

#include <QMetaType>

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

struct ContactBookLoadingState : AbstractState {
    std::optional<bool> isContactsAllowed;
    bool operator==(const ContactBookLoadingState&) const = default;
};

struct ContactBookErrorState : AbstractState {
    std::optional<bool> isContactsAllowed;
    std::string message; // the user message of the failure
    bool operator==(const ContactBookErrorState&) const = default;
};

struct ContactBookLoadedState : AbstractState {
    std::optional<bool> isContactsAllowed;
    std::string extensionNumber;
    std::string host;
    ContactBook contactBook;
    bool onlyOnline = true;
    std::set<std::string> onlyDepartments;
    std::string search;
    bool crmIntegrationExists = false;
    std::vector<Client> phonebookClients; // no device phone book on the desktop
    User user;
    int currentMainTabIndex = 0;
    int currentClientsSubTabIndex = 0;
    bool hasNextPhonebookClientsPage = true;
    std::optional<std::string> employeesError;
    std::optional<std::string> departmentsError;
    std::optional<std::string> clientsError;

    EmployeeFilter employeeFilter() const { return {onlyDepartments, onlyOnline, search}; }
    // The load result's book and its three errors, set or cleared.
    void takeResult(const ContactBookLoadResult& result)
    {
        contactBook = result.contactBook;
        employeesError = result.employeesError;
        departmentsError = result.departmentsError;
        clientsError = result.clientsError;
    }
    bool operator==(const ContactBookLoadedState&) const = default;
};

using ContactBookState = std::variant<ContactBookLoadingState, ContactBookErrorState, ContactBookLoadedState>;

// An alert to show once.
struct ContactBookAlert {
    std::string message;
    bool operator==(const ContactBookAlert&) const = default;
};

} // namespace tvy

Q_DECLARE_METATYPE(tvy::ContactBookAlert)
