#include "repositories/contact_book/contact_book_repository.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "services/caches/callback_cache.h"

namespace tvy {

namespace {

// One part of a load: its value, or the user message of its failure.
template <class T>
struct Part {
    Part(std::optional<T> value, std::optional<std::string> error) : value(std::move(value)), error(std::move(error)) {}
    std::optional<T> value;
    std::optional<std::string> error;
};

template <class T>
Task<Part<T>> partOf(const char* name, Task<T> task)
{
    try {
        T value = co_await std::move(task);
        co_return Part<T>(std::move(value), std::nullopt);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(name, "failed", std::current_exception());
        co_return Part<T>(std::nullopt, ApiException::getUserMessage(std::current_exception()));
    }
}

template <class T>
Task<T> ready(T value)
{
    co_return value;
}

template <class T>
Task<SharedList<T>> shared(Task<T> task)
{
    co_return SharedList<T>(co_await std::move(task));
}

} // namespace

ContactBookRepository::ContactBookRepository(UserDataProvider& users, EmployeesAPIDataProvider& employees,
                                             DepartmentsDataProvider& departments, MiniCrmAPIDataProvider& miniCrm)
    : MiniCrmRepository(users, miniCrm), employees_(employees), departments_(departments),
      cache_(std::make_unique<CallbackCache<ContactBookLoadResult>>(kCacheLifetime))
{
}

ContactBookRepository::~ContactBookRepository() = default;

Task<std::vector<Employee>> ContactBookRepository::getEmployeesList()
{
    log.d(this, "getEmployeesList");
    const User user = storedUser();
    co_return co_await employees_.getEmployeesList(user.id, user.tvySip, user.kongAuthKey, user.staffId);
}

Task<std::vector<Department>> ContactBookRepository::_getDepartmentsList()
{
    log.d(this, "_getDepartmentsList");
    const User user = storedUser();
    co_return co_await departments_.getDepartmentsList(user.id, user.tvySip, user.kongAuthKey);
}

Task<ClientsData> ContactBookRepository::_getClientsList(std::int64_t page, std::string search)
{
    log.d(this, "_getClientsList: page:" + std::to_string(page));
    User user = co_await refreshUser();
    co_return co_await miniCrmDataProvider().getClientsList(page, std::move(search), std::move(user));
}

Task<ContactBookLoadResult> ContactBookRepository::getContactBookData(LoadArgs args)
{
    log.d(this, "getContactBookData: page:" + std::to_string(args.page) + " search:" + args.search);
    // Staff and departments cannot be asked for without a user: the load as
    // a whole fails, not its parts.
    if (!args.departmentsFromStore || !args.employeesFromStore)
        (void)storedUser();
    using Departments = SharedList<std::vector<Department>>;
    using Employees = SharedList<std::vector<Employee>>;
    Task<Departments> departmentsTask =
        args.departmentsFromStore ? ready(std::move(*args.departmentsFromStore)) : shared(_getDepartmentsList());
    Task<Employees> employeesTask =
        args.employeesFromStore ? ready(std::move(*args.employeesFromStore)) : shared(getEmployeesList());
    Task<ClientsData> clientsTask = _getClientsList(args.page, args.search);
    auto departments = partOf("_getDepartmentsList", std::move(departmentsTask));
    auto employees = partOf("_getEmployeesList", std::move(employeesTask));
    auto clients = partOf("_getClientsList", std::move(clientsTask));
    Part<Departments> d = co_await std::move(departments);
    Part<Employees> e = co_await std::move(employees);
    Part<ClientsData> c = co_await std::move(clients);

    ClientsData clientsData = ClientsData::empty();
    if (c.value) {
        clientsData = std::move(*c.value);
        if (args.currentClientsData) {
            // The shown clients (a list others hold too: copied), then the
            // page's, in room made once.
            const std::vector<Client>& shown = (*args.currentClientsData)->clients;
            std::vector<Client> all;
            all.reserve(shown.size() + clientsData.clients.size());
            all.insert(all.end(), shown.begin(), shown.end());
            all.insert(all.end(), std::make_move_iterator(clientsData.clients.begin()),
                       std::make_move_iterator(clientsData.clients.end()));
            clientsData = clientsData.copyWith(std::move(all));
        }
    }
    ContactBookLoadResult result;
    result.clientsError = std::move(c.error);
    result.departmentsError = std::move(d.error);
    result.employeesError = std::move(e.error);
    result.contactBook = ContactBook(e.value ? std::move(*e.value) : Employees(std::vector<Employee>{}),
                                     d.value ? std::move(*d.value) : Departments(std::vector<Department>{}),
                                     std::move(clientsData));
    co_return result;
}

Task<ContactBookLoadResult> ContactBookRepository::getCachedContactBookData(std::string search, std::int64_t page,
                                                                            std::optional<ClientsData> currentClientsData,
                                                                            OnDeferredDone onDeferredDone)
{
    log.d(this, "getCachedContactBookData: page:" + std::to_string(page) + " search:" + search);
    auto fetch = [this, search, page, currentClientsData] {
        return getContactBookData(LoadArgs{search, page, currentClientsData, std::nullopt, std::nullopt});
    };
    auto onUpdate = [done = std::move(onDeferredDone)](const ContactBookLoadResult& result) {
        if (done)
            done(result);
    };
    co_return co_await cache_->get(std::move(fetch), std::move(onUpdate));
}

std::optional<ContactBook> ContactBookRepository::cachedContactBook() const
{
    const auto& held = cache_->peek();
    if (!held)
        return std::nullopt;
    return held->contactBook;
}

Task<bool> ContactBookRepository::removeClientContact(std::int64_t clientId)
{
    log.d(this, "removeClientContact: clientId:" + std::to_string(clientId));
    User user = co_await refreshUser();
    co_await miniCrmDataProvider().removeClientContact(std::move(user), clientId);
    co_return true;
}

Task<void> ContactBookRepository::dispose()
{
    log.d(this, "dispose");
    co_await cache_->dispose();
}

std::optional<QString> ContactBookRepository::employeeNameBySipName(const QString& sipName)
{
    const auto& held = cache_->peek();
    if (!held)
        return std::nullopt;
    const Employee* e = held->contactBook.getEmployeeBySipName(sipName.toStdString());
    return e ? std::optional<QString>(QString::fromStdString(e->fio)) : std::nullopt;
}

std::optional<QString> ContactBookRepository::employeeNameByExtension(const QString& extension)
{
    const auto& held = cache_->peek();
    if (!held)
        return std::nullopt;
    const Employee* e = held->contactBook.getEmployeeByExtensionNumber(extension.toStdString());
    return e ? std::optional<QString>(QString::fromStdString(e->fio)) : std::nullopt;
}

} // namespace tvy
