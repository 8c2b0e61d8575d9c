#pragma once

// The contact book's controller: turns the loads of ContactBookRepository
// into states for the contact book screen and its pickers, keeps the agent's
// filters, search and tabs, pages the mini-CRM clients, removes a client,
// refreshes the staff on demand (at most every 30 s) and reloads when the
// internet comes back. One per main window, shared by every picker.
//
// Page loads and searches are numbered: an answer older than the latest one
// started is dropped, so the clients shown always belong to `search`.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_internet_bloc.h"
#include "bloc/contact_book/contact_book_events.h"
#include "bloc/contact_book/contact_book_state.h"
#endif

#include "bloc/contact_book/contact_book_list_models.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tvy {

class ContactBookRepository;
class UserRepository;

class ContactBookBloc : public AbstractInternetBloc<ContactBookState, ContactBookAlert> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    // The staff filtered by search, online and departments; the departments
    // filtered by search; the clients loaded so far.
    Q_PROPERTY(tvy::EmployeeListModel* employees READ employees CONSTANT)
    Q_PROPERTY(tvy::DepartmentListModel* departments READ departments CONSTANT)
    Q_PROPERTY(tvy::ClientListModel* clients READ clients CONSTANT)
    Q_PROPERTY(int employeesTotal READ employeesTotal NOTIFY stateChanged)
    Q_PROPERTY(int departmentsTotal READ departmentsTotal NOTIFY stateChanged)
    Q_PROPERTY(int clientsTotalItems READ clientsTotalItems NOTIFY stateChanged)
    Q_PROPERTY(bool hasNextPage READ hasNextPage NOTIFY stateChanged)
    Q_PROPERTY(bool onlyOnline READ onlyOnline NOTIFY stateChanged)
    Q_PROPERTY(QStringList onlyDepartments READ onlyDepartments NOTIFY stateChanged)
    // Every department of the book, for the filter menu: {"id", "name"}.
    Q_PROPERTY(QVariantList departmentFilterItems READ departmentFilterItems NOTIFY stateChanged)
    Q_PROPERTY(QString search READ search NOTIFY stateChanged)
    Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists NOTIFY stateChanged)
    Q_PROPERTY(QString extensionNumber READ extensionNumber NOTIFY stateChanged)
    Q_PROPERTY(QString host READ host NOTIFY stateChanged)
    Q_PROPERTY(QString userKetuId READ userKetuId NOTIFY stateChanged)
    Q_PROPERTY(int currentMainTabIndex READ currentMainTabIndex NOTIFY stateChanged)
    // The main window's app bar offers "Create new contact": a loaded book
    // on its first tab and first clients sub-tab, without a CRM integration
    // (whose clients are made in the CRM).
    Q_PROPERTY(bool offersNewClient READ offersNewClient NOTIFY stateChanged)
    Q_PROPERTY(QString employeesError READ employeesError NOTIFY stateChanged)
    Q_PROPERTY(QString departmentsError READ departmentsError NOTIFY stateChanged)
    Q_PROPERTY(QString clientsError READ clientsError NOTIFY stateChanged)

public:
    enum class Status { Loading, Error, Loaded };
    Q_ENUM(Status)
    enum class Prompt { Alert };
    Q_ENUM(Prompt)
    // The values of StatusDataType, in its order.
    enum class Presence { Online, Offline, Speaking, DoNotDisturb, Uncertain };
    Q_ENUM(Presence)

    static constexpr std::chrono::seconds kEmployeesRefreshThrottle{30};

    ContactBookBloc(UserRepository& users, ContactBookRepository& contactBook, QObject* parent = nullptr);
    ~ContactBookBloc() override;

    Status status() const;
    QString errorMessage() const;
    EmployeeListModel* employees() { return &employees_; }
    DepartmentListModel* departments() { return &departments_; }
    ClientListModel* clients() { return &clients_; }
    int employeesTotal() const;
    int departmentsTotal() const;
    int clientsTotalItems() const;
    bool hasNextPage() const;
    bool onlyOnline() const;
    QStringList onlyDepartments() const;
    QVariantList departmentFilterItems() const;
    QString search() const;
    bool crmIntegrationExists() const;
    QString extensionNumber() const;
    QString host() const;
    QString userKetuId() const;
    int currentMainTabIndex() const;
    bool offersNewClient() const;
    QString employeesError() const;
    QString departmentsError() const;
    QString clientsError() const;
    const ContactBookLoadedState* loaded() const;

    // The view's verbs.
    Q_INVOKABLE void load(bool showLoading = false) { add(ContactBookLoadEvent{showLoading, 1, {}, {}, {}}); }
    // The next clients page after the shown ones, with the staff and
    // departments at hand; nothing on the last page.
    Q_INVOKABLE void loadNextPage();
    Q_INVOKABLE void searchClients(const QString& text) { add(ContactBookClientsSearchEvent{text.toStdString()}); }
    Q_INVOKABLE void setOnlyOnline(bool value) { add(ContactBookOnlineFilterEvent{value}); }
    Q_INVOKABLE void addDepartmentFilter(const QString& id) { add(ContactBookAddDepartmentFilterEvent{id.toStdString()}); }
    Q_INVOKABLE void removeDepartmentFilter(const QString& id)
    {
        add(ContactBookRemoveDepartmentFilterEvent{id.toStdString()});
    }
    Q_INVOKABLE void mainTabChanged(int index) { add(ContactBookMainTabChangedEvent{index}); }
    Q_INVOKABLE void refreshEmployees() { add(ContactBookRefreshEmployeesEvent{}); }
    Q_INVOKABLE void removeClient(qint64 id) { add(ContactBookMiniCrmRemoveContactEvent{id}); }

    void onInternetOnline() override;

Q_SIGNALS:
    void presented(tvy::ContactBookBloc::Prompt prompt, const QString& text);

protected:
    void presentToViews(const ContactBookAlert& alert) override;

private:
    struct DeferredUpdate {
        ContactBookLoadResult result;
        std::uint64_t sequence = 0;
    };

    Task<void> _onContactBookLoadEvent(const ContactBookLoadEvent& event, Emitter<ContactBookState>& emitter);
    void _onContactBookLoadPhonebookClientsEvent(const ContactBookLoadPhonebookClientsEvent& event,
                                                 Emitter<ContactBookState>& emitter);
    void _onContactBookOnlineFilterEvent(const ContactBookOnlineFilterEvent& event, Emitter<ContactBookState>& emitter);
    void _onContactBookDeferredUpdateEvent(const DeferredUpdate& event, Emitter<ContactBookState>& emitter);
    void _onContactBookAddDepartmentFilterEvent(const ContactBookAddDepartmentFilterEvent& event,
                                                Emitter<ContactBookState>& emitter);
    void _onContactBookRemoveDepartmentFilterEvent(const ContactBookRemoveDepartmentFilterEvent& event,
                                                   Emitter<ContactBookState>& emitter);
    // Adds the department to the filter or takes it out, then reloads.
    void _setDepartmentFilter(const std::string& departmentId, bool shown, Emitter<ContactBookState>& emitter);
    Task<void> _onContactBookClientsSearchEvent(const ContactBookClientsSearchEvent& event,
                                                Emitter<ContactBookState>& emitter);
    Task<void> _onContactBookMiniCrmRemoveContactEvent(const ContactBookMiniCrmRemoveContactEvent& event,
                                                       Emitter<ContactBookState>& emitter);
    void _onContactBookMainTabChangedEvent(const ContactBookMainTabChangedEvent& event,
                                           Emitter<ContactBookState>& emitter);
    void _onContactBookClientsSubTabChangedEvent(const ContactBookClientsSubTabChangedEvent& event,
                                                 Emitter<ContactBookState>& emitter);
    Task<void> _onContactBookCheckPermissionsEvent(const ContactBookCheckPermissionsEvent& event,
                                                   Emitter<ContactBookState>& emitter);
    Task<void> _onContactBookRefreshEmployeesEvent(const ContactBookRefreshEmployeesEvent& event,
                                                   Emitter<ContactBookState>& emitter);

    void _markEmployeesListFetched();
    bool _shouldSkipEmployeesRefresh() const;
    bool _isLoadedState() const { return loaded() != nullptr; }
    std::optional<bool> isContactsAllowed() const;
    // A loaded state from the stored user: the current state's filters and
    // tabs when it is loaded, else the defaults.
    ContactBookLoadedState freshLoaded(const User& user, const ContactBookLoadResult& result, bool searchDefaults) const;
    void failed(std::exception_ptr error, Emitter<ContactBookState>& emitter);
    void syncModels();

    UserRepository& users_;
    ContactBookRepository& contactBook_;
    std::optional<SteadyTime> lastEmployeesFetch_;
    std::uint64_t clientsSequence_ = 0;       // of the latest page load or search started
    std::optional<std::string> searchInFlight_; // the text of a running search
    EmployeeListModel employees_;
    DepartmentListModel departments_;
    ClientListModel clients_;
    // What the lists were last made from, and their rows by record.
    struct Synced {
        ContactBook book;
        EmployeeFilter filter;
    };
    std::optional<Synced> synced_;
    RowMemo<Employee> employeeRows_;
    RowMemo<Department> departmentRows_;
    RowMemo<Client> clientRows_;
};

} // namespace tvy
