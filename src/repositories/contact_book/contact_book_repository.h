#pragma once

// The contact book's data: the staff, the departments and one page of the
// mini-CRM clients, loaded side by side, each part failing alone. The last
// load is held for a short while so that a reopened screen answers at once;
// the telephony store names numbers after employees from it.

#include "repositories/crm/mini_crm_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"

#include "data_providers/backend/contact_book_data_providers.h"
#include "models/contact_book/contact_book.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

template <class T>
class CallbackCache;

class ContactBookRepository : public MiniCrmRepository, public EmployeeDirectory {
public:
    static constexpr std::chrono::seconds kCacheLifetime{5};

    ContactBookRepository(UserDataProvider& users, EmployeesAPIDataProvider& employees,
                          DepartmentsDataProvider& departments, MiniCrmAPIDataProvider& miniCrm);
    ~ContactBookRepository() override;

    // The stored user's staff; fails without a stored user before asking.
    Task<std::vector<Employee>> getEmployeesList();

    struct LoadArgs {
        std::string search;
        std::int64_t page = 1;
        // The clients shown so far: the page is appended to them.
        std::optional<SharedList<ClientsData>> currentClientsData;
        // What the caller already has: not asked for again (the book holds
        // these very lists).
        std::optional<SharedList<std::vector<Department>>> departmentsFromStore;
        std::optional<SharedList<std::vector<Employee>>> employeesFromStore;
    };
    // The three parts at once; a failed part gives its error text and an
    // empty list. Fails as a whole only when staff or departments must be
    // asked for and no user is stored.
    Task<ContactBookLoadResult> getContactBookData(LoadArgs args);

    using OnDeferredDone = std::function<void(const ContactBookLoadResult&)>;
    // The held result at once while it is young (the fresh one for these
    // arguments then comes through `onDeferredDone`), else a fresh load.
    Task<ContactBookLoadResult> getCachedContactBookData(std::string search = {}, std::int64_t page = 1,
                                                         std::optional<ClientsData> currentClientsData = std::nullopt,
                                                         OnDeferredDone onDeferredDone = {});
    // The book of the held result, or none; asks nothing.
    std::optional<ContactBook> cachedContactBook() const;

    // Deletes the client; the mini-CRM's failure reaches the caller.
    Task<bool> removeClientContact(std::int64_t clientId);

    Task<void> dispose();

    // EmployeeDirectory: the names the held book knows.
    std::optional<QString> employeeNameBySipName(const QString& sipName) override;
    std::optional<QString> employeeNameByExtension(const QString& extension) override;

private:
    Task<std::vector<Department>> _getDepartmentsList();
    Task<ClientsData> _getClientsList(std::int64_t page, std::string search);

    EmployeesAPIDataProvider& employees_;
    DepartmentsDataProvider& departments_;
    std::unique_ptr<CallbackCache<ContactBookLoadResult>> cache_;
};

} // namespace tvy
