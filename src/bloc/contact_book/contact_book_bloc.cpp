#include "bloc/contact_book/contact_book_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "base/helpers/string_extension.h"
#include "repositories/contact_book/contact_book_repository.h"
#include "repositories/user/user_repository.h"

#include <QVariantMap>

namespace tvy {

namespace {

using State = ContactBookState;


User requireUser(UserRepository& users)
{
    auto user = users.getUser();
    if (!user)
        throw UnauthorizedRequest();
    return std::move(*user);
}

} // namespace

ContactBookBloc::ContactBookBloc(UserRepository& users, ContactBookRepository& contactBook, QObject* parent)
    : AbstractInternetBloc(ContactBookLoadingState{}, parent), users_(users), contactBook_(contactBook),
      employees_(this), departments_(this), clients_(this), employeeRows_(&EmployeeListModel::rowOf),
      departmentRows_(&DepartmentListModel::rowOf), clientRows_(&ClientListModel::rowOf)
{
    on<ContactBookLoadEvent>(&ContactBookBloc::_onContactBookLoadEvent, restartable());
    on<ContactBookLoadPhonebookClientsEvent>(&ContactBookBloc::_onContactBookLoadPhonebookClientsEvent, restartable());
    on<ContactBookOnlineFilterEvent>(&ContactBookBloc::_onContactBookOnlineFilterEvent);
    on<DeferredUpdate>(&ContactBookBloc::_onContactBookDeferredUpdateEvent);
    on<ContactBookAddDepartmentFilterEvent>(&ContactBookBloc::_onContactBookAddDepartmentFilterEvent);
    on<ContactBookRemoveDepartmentFilterEvent>(&ContactBookBloc::_onContactBookRemoveDepartmentFilterEvent);
    on<ContactBookClientsSearchEvent>(&ContactBookBloc::_onContactBookClientsSearchEvent, restartable());
    on<ContactBookMiniCrmRemoveContactEvent>(&ContactBookBloc::_onContactBookMiniCrmRemoveContactEvent);
    on<ContactBookMainTabChangedEvent>(&ContactBookBloc::_onContactBookMainTabChangedEvent);
    on<ContactBookClientsSubTabChangedEvent>(&ContactBookBloc::_onContactBookClientsSubTabChangedEvent);
    on<ContactBookCheckPermissionsEvent>(&ContactBookBloc::_onContactBookCheckPermissionsEvent);
    on<ContactBookRefreshEmployeesEvent>(&ContactBookBloc::_onContactBookRefreshEmployeesEvent);
    connect(this, &BlocBase::stateChanged, this, &ContactBookBloc::syncModels);
}

ContactBookBloc::~ContactBookBloc() = default;

// ---- QML face ----------------------------------------------------------------

const ContactBookLoadedState* ContactBookBloc::loaded() const { return std::get_if<ContactBookLoadedState>(&state()); }

ContactBookBloc::Status ContactBookBloc::status() const
{
    if (loaded())
        return Status::Loaded;
    return std::holds_alternative<ContactBookErrorState>(state()) ? Status::Error : Status::Loading;
}

QString ContactBookBloc::errorMessage() const
{
    const auto* e = std::get_if<ContactBookErrorState>(&state());
    return e ? q(e->message) : QString();
}

int ContactBookBloc::employeesTotal() const { return loaded() ? int(loaded()->contactBook.employees().size()) : 0; }
int ContactBookBloc::departmentsTotal() const { return loaded() ? int(loaded()->contactBook.departments().size()) : 0; }
int ContactBookBloc::clientsTotalItems() const
{
    return loaded() ? int(loaded()->contactBook.clientsData().totalItems) : 0;
}
bool ContactBookBloc::hasNextPage() const
{
    const auto* l = loaded();
    return l && l->contactBook.clientsData().currentPage < l->contactBook.clientsData().nextPage;
}
bool ContactBookBloc::onlyOnline() const { return loaded() && loaded()->onlyOnline; }
QStringList ContactBookBloc::onlyDepartments() const
{
    QStringList ids;
    if (const auto* l = loaded())
        for (const auto& id : l->onlyDepartments)
            ids << q(id);
    return ids;
}
QVariantList ContactBookBloc::departmentFilterItems() const
{
    QVariantList items;
    if (const auto* l = loaded())
        for (const Department& d : l->contactBook.getDepartment())
            items << QVariantMap{{"id", q(d.id)}, {"name", q(d.name)}};
    return items;
}
QString ContactBookBloc::search() const { return loaded() ? q(loaded()->search) : QString(); }
bool ContactBookBloc::crmIntegrationExists() const { return loaded() && loaded()->crmIntegrationExists; }
QString ContactBookBloc::extensionNumber() const { return loaded() ? q(loaded()->extensionNumber) : QString(); }
QString ContactBookBloc::host() const { return loaded() ? q(loaded()->host) : QString(); }
QString ContactBookBloc::userKetuId() const { return loaded() ? q(loaded()->user.ketuId) : QString(); }
int ContactBookBloc::currentMainTabIndex() const { return loaded() ? loaded()->currentMainTabIndex : 0; }
bool ContactBookBloc::offersNewClient() const
{
    const auto* l = loaded();
    return l && l->currentMainTabIndex == 0 && l->currentClientsSubTabIndex == 0 && !l->crmIntegrationExists;
}
QString ContactBookBloc::employeesError() const { return loaded() ? q(loaded()->employeesError) : QString(); }
QString ContactBookBloc::departmentsError() const { return loaded() ? q(loaded()->departmentsError) : QString(); }
QString ContactBookBloc::clientsError() const { return loaded() ? q(loaded()->clientsError) : QString(); }

void ContactBookBloc::loadNextPage()
{
    const auto* l = loaded();
    if (!l || !hasNextPage())
        return;
    const ContactBook& book = l->contactBook;
    // The book's own lists, unfiltered: the staff and departments at hand.
    add(ContactBookLoadEvent{false, book.clientsData().nextPage, book.sharedClientsData(), book.sharedDepartments(),
                             book.sharedEmployees()});
}

void ContactBookBloc::presentToViews(const ContactBookAlert& alert) { Q_EMIT presented(Prompt::Alert, q(alert.message)); }

void ContactBookBloc::syncModels()
{
    // Outside the loaded state the lists show nothing (the screen shows its
    // loading or error page); a load that comes back edits rows again.
    const auto* l = loaded();
    const ContactBook book = l ? l->contactBook : ContactBook();
    const EmployeeFilter filter = l ? l->employeeFilter() : EmployeeFilter{};
    const int before[] = {clients_.rowCount(), employees_.rowCount(), departments_.rowCount()};
    // A list is gone through only when its records or its filter changed:
    // a page of clients leaves 10,000 employees alone.
    if (!synced_ || !book.sharedEmployees().isSameAs(synced_->book.sharedEmployees()) || !(filter == synced_->filter)) {
        std::vector<SyncedListModel::Row> rows;
        for (const Employee& e : book.employees())
            if (ContactBook::matches(e, filter))
                rows.push_back(employeeRows_.rowOf(EmployeeListModel::keyOf(e), e));
        employeeRows_.endPass();
        employees_.sync(std::move(rows));
    }
    if (!synced_ || !book.sharedDepartments().isSameAs(synced_->book.sharedDepartments()) || filter.search != synced_->filter.search) {
        std::vector<SyncedListModel::Row> rows;
        for (const Department& d : book.departments())
            if (ContactBook::matches(d, filter.search))
                rows.push_back(departmentRows_.rowOf(DepartmentListModel::keyOf(d), d));
        departmentRows_.endPass();
        departments_.sync(std::move(rows));
    }
    if (!synced_ || !book.sharedClientsData().isSameAs(synced_->book.sharedClientsData())) {
        std::vector<SyncedListModel::Row> rows;
        for (const Client& c : book.clientsData().clients)
            rows.push_back(clientRows_.rowOf(ClientListModel::keyOf(c), c));
        clientRows_.endPass();
        clients_.sync(std::move(rows));
    }
    synced_ = Synced{book, filter};
    // What the tabs show, told when it changes (a debug line).
    if (before[0] != clients_.rowCount() || before[1] != employees_.rowCount() ||
        before[2] != departments_.rowCount())
        log.d(this, "rows shown: clients " + std::to_string(clients_.rowCount()) + ", employees " +
                        std::to_string(employees_.rowCount()) + ", departments " +
                        std::to_string(departments_.rowCount()));
}

// ---- Helpers -----------------------------------------------------------------

void ContactBookBloc::_markEmployeesListFetched() { lastEmployeesFetch_ = clock().steadyNow(); }

bool ContactBookBloc::_shouldSkipEmployeesRefresh() const
{
    return lastEmployeesFetch_ && clock().steadyNow() - *lastEmployeesFetch_ < kEmployeesRefreshThrottle;
}

std::optional<bool> ContactBookBloc::isContactsAllowed() const
{
    return std::visit([](const auto& s) { return s.isContactsAllowed; }, state());
}

ContactBookLoadedState ContactBookBloc::freshLoaded(const User& user, const ContactBookLoadResult& result,
                                                    bool searchDefaults) const
{
    ContactBookLoadedState next;
    if (const auto* l = loaded()) {
        next = *l;
    } else {
        next.hasNextPhonebookClientsPage = !searchDefaults;
    }
    next.isContactsAllowed = isContactsAllowed();
    next.extensionNumber = user.extensionNumber;
    next.host = user.host;
    next.crmIntegrationExists = user.crmIntegrationExists;
    next.user = user;
    next.takeResult(result);
    return next;
}

void ContactBookBloc::failed(std::exception_ptr error, Emitter<State>& emitter)
{
    log.e(this, "failed", error);
    const std::string message = ApiException::getUserMessage(error);
    present(emitter, ContactBookErrorState{{}, isContactsAllowed(), message}, ContactBookAlert{message});
}

void ContactBookBloc::onInternetOnline()
{
    AbstractInternetBloc::onInternetOnline();
    load();
}

// ---- Handlers ----------------------------------------------------------------

Task<void> ContactBookBloc::_onContactBookLoadEvent(const ContactBookLoadEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onContactBookLoadEvent page:" + std::to_string(event.page) +
                    " showLoading:" + yesNo(event.showLoading));
    try {
        if (!_isLoadedState() || event.showLoading)
            emitter(ContactBookLoadingState{{}, isContactsAllowed()});
        // A search still on its way is what the agent asked for last: the
        // load takes its text and stands in for it.
        std::string search;
        if (_isLoadedState())
            search = searchInFlight_ ? *searchInFlight_ : loaded()->search;
        searchInFlight_.reset();
        const std::uint64_t sequence = ++clientsSequence_;
        ContactBookLoadResult result;
        if (!event.currentClientsData && search.empty()) {
            auto onDeferredDone = [this, g = guard(), sequence](const ContactBookLoadResult& later) {
                if (g.isOpen())
                    add(DeferredUpdate{later, sequence});
            };
            result = co_await contactBook_.getCachedContactBookData(search, event.page, std::nullopt, onDeferredDone);
        } else {
            result = co_await contactBook_.getContactBookData(
                {search, event.page, event.currentClientsData, event.departmentsFromStore, event.employeesFromStore});
            if (!result.employeesError)
                _markEmployeesListFetched();
        }
        if (sequence != clientsSequence_) {
            log.d(this, "_onContactBookLoadEvent: a newer load or search started; this answer is dropped");
            co_return;
        }
        const auto user = users_.getUser();
        if (!user)
            co_return;
        ContactBookLoadedState next = freshLoaded(*user, result, false);
        next.search = search;
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed(std::current_exception(), emitter);
    }
}

void ContactBookBloc::_onContactBookLoadPhonebookClientsEvent(const ContactBookLoadPhonebookClientsEvent& event,
                                                              Emitter<State>&)
{
    // No device phone book on the desktop.
    log.d(this, "_onContactBookLoadPhonebookClientsEvent page:" + std::to_string(event.page));
}

void ContactBookBloc::_onContactBookOnlineFilterEvent(const ContactBookOnlineFilterEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onContactBookOnlineFilterEvent");
    const auto* l = loaded();
    if (!l)
        return;
    ContactBookLoadedState next = *l;
    next.onlyOnline = event.onlyOnline;
    emitter(std::move(next));
    load();
}

void ContactBookBloc::_onContactBookDeferredUpdateEvent(const DeferredUpdate& event, Emitter<State>& emitter)
{
    log.d(this, "_onContactBookDeferredUpdateEvent");
    const auto* l = loaded();
    if (!l)
        return;
    // Loaded for an empty search: it must not replace what a later load or
    // search brought.
    if (event.sequence != clientsSequence_ || !l->search.empty()) {
        log.d(this, "_onContactBookDeferredUpdateEvent: outdated, dropped");
        return;
    }
    if (!event.result.employeesError)
        _markEmployeesListFetched();
    ContactBookLoadedState next = *l;
    next.takeResult(event.result);
    emitter(std::move(next));
}

void ContactBookBloc::_onContactBookAddDepartmentFilterEvent(const ContactBookAddDepartmentFilterEvent& event,
                                                             Emitter<State>& emitter)
{
    log.d(this, "_onContactBookAddDepartmentFilterEvent");
    _setDepartmentFilter(event.departmentId, true, emitter);
}

void ContactBookBloc::_onContactBookRemoveDepartmentFilterEvent(const ContactBookRemoveDepartmentFilterEvent& event,
                                                                Emitter<State>& emitter)
{
    log.d(this, "_onContactBookRemoveDepartmentFilterEvent");
    _setDepartmentFilter(event.departmentId, false, emitter);
}

void ContactBookBloc::_setDepartmentFilter(const std::string& departmentId, bool shown, Emitter<State>& emitter)
{
    const auto* l = loaded();
    if (!l)
        return;
    ContactBookLoadedState next = *l;
    if (shown)
        next.onlyDepartments.insert(departmentId);
    else
        next.onlyDepartments.erase(departmentId);
    emitter(std::move(next));
    load();
}

Task<void> ContactBookBloc::_onContactBookClientsSearchEvent(const ContactBookClientsSearchEvent& event,
                                                             Emitter<State>& emitter)
{
    log.d(this, ">>> _onContactBookClientsSearchEvent. Search: " + event.search);
    try {
        const std::uint64_t sequence = ++clientsSequence_;
        searchInFlight_ = event.search;
        const bool wasLoaded = _isLoadedState();
        std::optional<User> user;
        if (!wasLoaded)
            user = requireUser(users_);
        const ContactBookLoadResult result = co_await contactBook_.getContactBookData({event.search, 1, {}, {}, {}});
        if (sequence != clientsSequence_) {
            log.d(this, "_onContactBookClientsSearchEvent: a newer load or search started; this answer is dropped");
            co_return;
        }
        searchInFlight_.reset();
        if (!result.employeesError)
            _markEmployeesListFetched();
        if (const auto* l = loaded()) {
            ContactBookLoadedState next = *l;
            next.takeResult(result);
            next.search = event.search;
            emitter(std::move(next));
        } else if (!wasLoaded) {
            ContactBookLoadedState next = freshLoaded(*user, result, true);
            next.search = event.search;
            next.currentMainTabIndex = 0;
            next.currentClientsSubTabIndex = 0;
            emitter(std::move(next));
        }
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed(std::current_exception(), emitter);
    }
}

Task<void> ContactBookBloc::_onContactBookMiniCrmRemoveContactEvent(const ContactBookMiniCrmRemoveContactEvent& event,
                                                                    Emitter<State>& emitter)
{
    log.d(this, "_onContactBookMiniCrmRemoveContactEvent");
    const auto* l = loaded();
    if (!l || !event.contactId)
        co_return;
    const std::int64_t id = *event.contactId;
    // Where the client stood, to put it back if the delete fails.
    const auto& shown = l->contactBook.clientsData().clients;
    const auto at = std::find_if(shown.begin(), shown.end(), [&](const Client& c) { return c.id == id; });
    const std::optional<Client> removed = at == shown.end() ? std::nullopt : std::optional<Client>(*at);
    const std::size_t position = std::size_t(at - shown.begin());
    ContactBookLoadedState without = *l;
    without.contactBook = l->contactBook.removeClientContact(id);
    emitter(std::move(without));
    try {
        co_await contactBook_.removeClientContact(id);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // The client is still there: show it again and say why.
        log.e(this, "_onContactBookMiniCrmRemoveContactEvent", std::current_exception());
        const std::string message = ApiException::getUserMessage(std::current_exception());
        if (const auto* now = loaded()) {
            ContactBookLoadedState back = *now;
            if (removed) {
                ClientsData clients = back.contactBook.clientsData();
                const bool absent = std::none_of(clients.clients.begin(), clients.clients.end(),
                                                 [&](const Client& c) { return c.id == id; });
                if (absent) {
                    clients.clients.insert(clients.clients.begin() +
                                               std::ptrdiff_t(std::min(position, clients.clients.size())),
                                           *removed);
                    back.contactBook = ContactBook(back.contactBook.employees(), back.contactBook.departments(),
                                                   std::move(clients));
                }
            }
            present(emitter, std::move(back), ContactBookAlert{message});
        }
        co_return;
    }
    try {
        const User user = requireUser(users_);
        const ContactBookLoadResult result = co_await contactBook_.getContactBookData({});
        if (const auto* now = loaded()) {
            ContactBookLoadedState next = *now;
            next.user = user;
            next.extensionNumber = user.extensionNumber;
            next.host = user.host;
            next.crmIntegrationExists = user.crmIntegrationExists;
            next.takeResult(result);
            emitter(std::move(next));
        } else {
            emitter(freshLoaded(user, result, false));
        }
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed(std::current_exception(), emitter);
    }
}

void ContactBookBloc::_onContactBookMainTabChangedEvent(const ContactBookMainTabChangedEvent& event,
                                                        Emitter<State>& emitter)
{
    log.d(this, "_onContactBookMainTabChangedEvent tabIndex=" + std::to_string(event.tabIndex));
    const auto* l = loaded();
    if (!l)
        return;
    ContactBookLoadedState next = *l;
    next.currentMainTabIndex = event.tabIndex;
    emitter(std::move(next));
}

void ContactBookBloc::_onContactBookClientsSubTabChangedEvent(const ContactBookClientsSubTabChangedEvent& event,
                                                              Emitter<State>& emitter)
{
    log.d(this, "_onContactBookClientsSubTabChangedEvent subTabIndex=" + std::to_string(event.subTabIndex));
    const auto* l = loaded();
    if (!l)
        return;
    ContactBookLoadedState next = *l;
    next.currentClientsSubTabIndex = event.subTabIndex;
    emitter(std::move(next));
}

Task<void> ContactBookBloc::_onContactBookCheckPermissionsEvent(const ContactBookCheckPermissionsEvent&,
                                                                Emitter<State>& emitter)
{
    log.d(this, "_onContactBookCheckPermissionsEvent");
    // The desktop has no contacts permission to ask for.
    constexpr bool allowed = false;
    State next = state();
    std::visit([&](auto& s) { s.isContactsAllowed = allowed; }, next);
    emitter(std::move(next));
    co_return;
}

Task<void> ContactBookBloc::_onContactBookRefreshEmployeesEvent(const ContactBookRefreshEmployeesEvent&,
                                                                Emitter<State>& emitter)
{
    log.d(this, "_onContactBookRefreshEmployeesEvent");
    const auto* l = loaded();
    if (!l)
        co_return;
    // Only the search is cleared: the tab stays as the screen reported it.
    if (!l->search.empty()) {
        ContactBookLoadedState next = *l;
        next.search.clear();
        emitter(std::move(next));
    }
    if (_shouldSkipEmployeesRefresh()) {
        log.d(this, "_onContactBookRefreshEmployeesEvent skipped, throttled");
        co_return;
    }
    try {
        std::vector<Employee> staff = co_await contactBook_.getEmployeesList();
        const auto* now = loaded();
        if (!now)
            co_return;
        _markEmployeesListFetched();
        ContactBookLoadedState next = *now;
        next.contactBook = now->contactBook.copyWith(std::move(staff));
        next.employeesError.reset();
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "_onContactBookRefreshEmployeesEvent", std::current_exception());
        if (const auto* now = loaded()) {
            ContactBookLoadedState next = *now;
            next.employeesError = ApiException::getUserMessage(std::current_exception());
            emitter(std::move(next));
        }
    }
}

} // namespace tvy

#include "moc_contact_book_bloc.cpp"
