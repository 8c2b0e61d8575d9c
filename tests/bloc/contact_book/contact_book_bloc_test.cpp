// The contact book's controller on the fake clock over the fake platform:
// the first load and its defaults, filters, the throttled staff refresh,
// removal with its failure, deferred answers and stale answers.
#include "support/contact_book_bloc_fixture.h"

#include "base/helpers/str_helper.h"
#include "base/helpers/transformer_helper.h"
#include "platform/async/clock.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using Status = ContactBookBloc::Status;

class ContactBookBlocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setClock(&clock);
        f.addStaff();
        f.addClients(120);
        ContactBookBloc& b = f.makeBloc();
        QObject::connect(&b, &BlocBase::stateChanged, [this, &b] { statuses.push_back(b.status()); });
        QObject::connect(&b, &ContactBookBloc::presented,
                         [this](ContactBookBloc::Prompt, const QString& text) { alerts.push_back(text); });
    }
    void TearDown() override
    {
        f.closeBloc();
        setClock(nullptr);
    }
    ContactBookBloc& bloc() { return *f.bloc; }
    const ContactBookLoadedState& loaded() { return *bloc().loaded(); }
    void loadAndWait(bool showLoading = false)
    {
        statuses.clear();
        bloc().load(showLoading);
        ASSERT_TRUE(spinUntil([&] { return !statuses.empty() && statuses.back() == Status::Loaded; }));
    }
    // Waits until the state holds, then lets what is queued run.
    void waitFor(const std::function<bool()>& done)
    {
        ASSERT_TRUE(spinUntil(done));
        processEvents();
    }
    int staffRequests() const { return int(f.fake.rpcCalls("getProjectStaffList").size()); }

    FakeClock clock;
    ContactBookBlocFixture f;
    std::vector<Status> statuses;
    std::vector<QString> alerts;
};

TEST_F(ContactBookBlocTest, TheFirstLoadShowsEveryoneOnlineOnlyOnTheFirstTab)
{
    loadAndWait();
    EXPECT_EQ(statuses, (std::vector<Status>{Status::Loaded}));
    EXPECT_TRUE(loaded().onlyOnline);
    EXPECT_TRUE(loaded().onlyDepartments.empty());
    EXPECT_EQ(loaded().currentMainTabIndex, 0);
    EXPECT_EQ(loaded().currentClientsSubTabIndex, 0);
    EXPECT_EQ(loaded().extensionNumber, "1001");
    EXPECT_EQ(bloc().employees()->rowCount(), 4) << "the offline colleague is filtered out";
    EXPECT_EQ(bloc().employees()->valueAt(0, "name").toString(), "Demo Agent") << "the user comes first";
    EXPECT_EQ(bloc().departments()->rowCount(), 2);
    EXPECT_EQ(bloc().clients()->rowCount(), 50);
    EXPECT_TRUE(bloc().hasNextPage());
}

// The main window's "Create new contact" follows the loaded book: only on
// its first tab, and never with a CRM integration.
TEST_F(ContactBookBlocTest, OffersANewClientOnTheFirstTabWithoutACrmIntegration)
{
    EXPECT_FALSE(bloc().offersNewClient()) << "before the first load";
    loadAndWait();
    EXPECT_TRUE(bloc().offersNewClient());
    bloc().mainTabChanged(2);
    waitFor([&] { return loaded().currentMainTabIndex == 2; });
    EXPECT_FALSE(bloc().offersNewClient()) << "on another tab";
    bloc().mainTabChanged(0);
    waitFor([&] { return loaded().currentMainTabIndex == 0; });
    EXPECT_TRUE(bloc().offersNewClient());

    User user = f.storedUser();
    user.crmIntegrationExists = true;
    await(f.users->setUser(user));
    loadAndWait(true);
    EXPECT_TRUE(loaded().crmIntegrationExists);
    EXPECT_FALSE(bloc().offersNewClient()) << "with a CRM integration";
}

TEST_F(ContactBookBlocTest, AShowLoadingReloadStartsAgainFromTheDefaultFilters)
{
    loadAndWait();
    bloc().setOnlyOnline(false);
    bloc().addDepartmentFilter("1");
    bloc().addDepartmentFilter("none");
    waitFor([&] { return loaded().onlyDepartments.size() == 2 && !loaded().onlyOnline; });
    EXPECT_EQ(bloc().employees()->rowCount(), 3) << "Sales and those without a department, offline ones too";
    loadAndWait(true);
    EXPECT_EQ(statuses, (std::vector<Status>{Status::Loading, Status::Loaded}));
    EXPECT_TRUE(loaded().onlyOnline);
    EXPECT_TRUE(loaded().onlyDepartments.empty());
}

TEST_F(ContactBookBlocTest, TheStaffRefreshIsThrottledForThirtySecondsAfterAStaffLoad)
{
    loadAndWait();
    const int afterLoad = staffRequests();
    bloc().refreshEmployees(); // the cached first load does not count as a staff fetch
    waitFor([&] { return staffRequests() == afterLoad + 1; });
    clock.advance(29s);
    bloc().refreshEmployees();
    processEvents();
    EXPECT_EQ(staffRequests(), afterLoad + 1) << "29 s after the fetch";
    clock.advance(2s);
    bloc().refreshEmployees();
    waitFor([&] { return staffRequests() == afterLoad + 2; });
    EXPECT_EQ(staffRequests(), afterLoad + 2) << "31 s after the fetch";
}

TEST_F(ContactBookBlocTest, AStaffRefreshClearsTheSearchButKeepsTheTabTheScreenReported)
{
    loadAndWait();
    bloc().mainTabChanged(1);
    bloc().searchClients("Ann");
    waitFor([&] { return loaded().search == "Ann"; });
    bloc().refreshEmployees();
    waitFor([&] { return loaded().search.empty(); });
    EXPECT_EQ(loaded().currentMainTabIndex, 1);
}

TEST_F(ContactBookBlocTest, RemovalHidesTheClientDeletesAndReloadsAndAFailedDeleteBringsItBack)
{
    loadAndWait();
    // The hidden row is watched through the model's signal: the delete and
    // the reload may both be answered within one turn of the event loop.
    int removedRows = 0;
    QObject::connect(bloc().clients(), &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int last) { removedRows += last - first + 1; });
    bloc().removeClient(2);
    waitFor([&] { return removedRows >= 1; });
    EXPECT_NE(bloc().clients()->valueAt(1, "clientId"), 2);
    waitFor([&] { return f.miniCrm.countCalls("DELETE /contacts/2") == 1 && bloc().clients()->rowCount() == 50; });
    EXPECT_EQ(bloc().clients()->valueAt(1, "clientId"), 3) << "reloaded without the client";

    f.fake.scriptNext(FakePlatform::Reply::ofJson({{"message", "You may not delete this contact"}}, 403));
    statuses.clear();
    bloc().removeClient(3);
    waitFor([&] { return alerts.size() == 1; });
    EXPECT_FALSE(alerts[0].isEmpty());
    EXPECT_EQ(bloc().status(), Status::Loaded);
    EXPECT_EQ(bloc().clients()->valueAt(1, "clientId"), 3) << "back in its place";
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), Status::Error), 0);
}

TEST_F(ContactBookBlocTest, WithoutAStoredUserTheFirstLoadEndsInTheErrorState)
{
    await(f.users->clear());
    bloc().load();
    waitFor([&] { return bloc().status() == Status::Error; });
    EXPECT_FALSE(bloc().errorMessage().isEmpty());
}

TEST_F(ContactBookBlocTest, ADeferredResultIsAppliedWhileLoadedAndIgnoredOtherwise)
{
    loadAndWait();
    // A second cached load within 5 s answers at once; the fresh result
    // comes later as a deferred update that changes the staff.
    f.project().employees.push_back(FakeDirectory::employee("5009", "New Colleague", "1009"));
    clock.advance(1s);
    bloc().load();
    waitFor([&] { return loaded().contactBook.employees().size() == 6; });

    // Now the same while the state went to error before the deferred answer.
    f.project().employees.pop_back();
    clock.advance(1s);
    f.miniCrm.delayNextList(300ms);
    bloc().load();
    processEvents();
    await(f.users->clear());
    bloc().searchClients("abc"); // fails at once without a user
    waitFor([&] { return bloc().status() == Status::Error; });
    ASSERT_TRUE(spinUntil([&] { return f.miniCrm.countCalls("GET /contacts") >= 3; }));
    spinUntil([] { return false; }, 500ms); // the deferred answer lands meanwhile
    EXPECT_EQ(bloc().status(), Status::Error);
}

TEST_F(ContactBookBlocTest, ASlowPageAnswerAfterASearchDoesNotOverwriteIt)
{
    loadAndWait();
    f.miniCrm.delayNextList(300ms);
    bloc().loadNextPage();
    processEvents();
    bloc().searchClients("Client 7");
    waitFor([&] { return loaded().search == "Client 7"; });
    const int searched = bloc().clients()->rowCount();
    EXPECT_EQ(searched, 11) << "Client 7 and Client 70 to 79";
    spinUntil([] { return false; }, 600ms); // the page answer lands meanwhile
    EXPECT_EQ(loaded().search, "Client 7");
    EXPECT_EQ(bloc().clients()->rowCount(), searched);
    for (int i = 0; i < bloc().clients()->rowCount(); ++i)
        EXPECT_TRUE(bloc().clients()->valueAt(i, "name").toString().startsWith("Client 7"));
}

// What each list model told its views, as "+first-last", "-first-last",
// "~first-last" (data) and "reset".
struct ModelEdits {
    explicit ModelEdits(QAbstractItemModel& model)
    {
        auto range = [this](char kind) {
            return [this, kind](const QModelIndex&, int first, int last) {
                edits.push_back(kind + std::to_string(first) + "-" + std::to_string(last));
            };
        };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, range('+'));
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, range('-'));
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& a, const QModelIndex& b) {
                             edits.push_back("~" + std::to_string(a.row()) + "-" + std::to_string(b.row()));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { edits.push_back("reset"); });
    }
    std::vector<std::string> edits;
};

TEST_F(ContactBookBlocTest, APageEditsOnlyTheClientsAndAFilterOnlyTheStaff)
{
    loadAndWait();
    const int online = bloc().employees()->rowCount();
    ModelEdits staff(*bloc().employees()), departments(*bloc().departments()), clients(*bloc().clients());

    // The next page: its rows appended; the rows shown and the other lists untouched.
    bloc().loadNextPage();
    waitFor([&] { return bloc().clients()->rowCount() == 100; });
    EXPECT_EQ(clients.edits, (std::vector<std::string>{"+50-99"}));
    EXPECT_TRUE(staff.edits.empty());
    EXPECT_TRUE(departments.edits.empty());
    EXPECT_EQ(bloc().clients()->valueAt(99, "name").toString(), "Client 100");

    // The online filter off: the offline colleague comes back in his place;
    // the reload that follows a filter shows the first page again.
    clients.edits.clear();
    bloc().setOnlyOnline(false);
    waitFor([&] { return bloc().employees()->rowCount() == online + 1 && bloc().clients()->rowCount() == 50; });
    EXPECT_EQ(staff.edits, (std::vector<std::string>{"+2-2"})) << "Bob Stone, third in the staff";
    EXPECT_EQ(clients.edits, (std::vector<std::string>{"-50-99"}));
    EXPECT_TRUE(departments.edits.empty());
}

TEST_F(ContactBookBlocTest, FilterEventsOutsideTheLoadedStateDoNothing)
{
    bloc().setOnlyOnline(false);
    bloc().mainTabChanged(2);
    bloc().refreshEmployees();
    bloc().removeClient(1);
    processEvents();
    EXPECT_EQ(bloc().status(), Status::Loading);
    EXPECT_TRUE(f.fake.requests().empty());
}

} // namespace
} // namespace tvy::test

namespace tvy::test {
namespace {

// A list model over plain keys, to watch the row edits of a sync.
class KeysModel : public SyncedListModel {
public:
    KeysModel() : SyncedListModel({"key"}) {}
    void show(const std::string& keys)
    {
        std::vector<Row> rows;
        for (char k : keys)
            rows.push_back({QString(QChar(k)), {QString(QChar(k))}});
        sync(std::move(rows));
    }
    std::string shown() const
    {
        std::string out;
        for (const Row& r : rows())
            out += r.key.toStdString();
        return out;
    }
};

TEST(SyncedListModel, NewListsArriveAsRowEditsNeverAsAReset)
{
    struct Case {
        const char* from;
        const char* to;
        int inserts, removes;
    } cases[] = {
        {"", "abc", 1, 0},
        {"abc", "abcdef", 1, 0},   // a page appended: one insert at the end
        {"abcdef", "bdf", 0, 3},   // a filter narrows: removals only
        {"bdf", "abcdef", 3, 0},   // and widens again
        {"abcdef", "xabcdefy", 2, 0},
        {"abc", "cba", 1, 1},      // reordered (rare): still edits
        {"abc", "", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        KeysModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.show(c.from);
        int inserts = 0, removes = 0, resets = 0;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++removes; });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
        model.show(c.to);
        EXPECT_EQ(model.shown(), c.to);
        EXPECT_EQ(model.rowCount(), int(std::string(c.to).size()));
        EXPECT_EQ(inserts, c.inserts);
        EXPECT_EQ(removes, c.removes);
        EXPECT_EQ(resets, 0);
    }
}

// A client's name and main contact reach the view in their display form,
// formatted when the view asks for them; the row keeps them as they came.
TEST(ClientListModel, ShowsNumbersFormattedAndKeepsTheRowAsItCame)
{
    struct Case {
        const char* name;
        std::optional<ClientContact> main;
        bool nameFormatted, mainFormatted;
    } cases[] = {
        {"380441234567", ClientContact{.type = ClientContactType::phone, .value = "+380 44 765 4321"}, true, true},
        {"Ann Lee", ClientContact{.type = ClientContactType::email, .value = "ann@telvoy.test"}, false, false},
        {"Bob", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Client client;
        client.id = 7;
        client.fullName = c.name;
        if (c.main)
            (c.main->type == ClientContactType::phone ? client.contactDirections.phones
                                                      : client.contactDirections.emails)
                .push_back(*c.main);
        ClientListModel model;
        model.sync({ClientListModel::rowOf(client)});
        const QString name = QString::fromStdString(c.name);
        const QString main = c.main ? QString::fromStdString(c.main->value) : QString();
        const QString shownName = model.valueAt(0, "name").toString();
        const QString shownMain = model.valueAt(0, "mainContact").toString();
        EXPECT_EQ(shownName, TransformerHelper::prettyDirectionTransformer(name));
        EXPECT_EQ(shownName != name, c.nameFormatted) << shownName.toStdString();
        EXPECT_EQ(shownMain, TransformerHelper::prettyDirectionTransformer(main));
        EXPECT_EQ(shownMain != main, c.mainFormatted) << shownMain.toStdString();
        const auto roles = model.roleNames().keys(QByteArray("name"));
        ASSERT_EQ(roles.size(), 1);
        EXPECT_EQ(model.data(model.index(0), roles.front()).toString(), shownName);
        EXPECT_EQ(model.rows().front().values[1].toString(), name) << "kept as it came";
        EXPECT_EQ(model.valueAt(0, "initials"), StrHelper::getInitials(name));
    }
}

} // namespace
} // namespace tvy::test
