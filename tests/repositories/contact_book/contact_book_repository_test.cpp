// The contact book's loads against the in-process fake platform: the two
// directory requests, the three parts failing alone, paging, and the
// short-lived cache with its deferred answer.
#include "support/contact_book_fixture.h"

#include "platform/async/clock.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class ContactBookRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override { setClock(nullptr); }

    FakeClock clock;
    ContactBookFixture f;
    ContactBookRepository& repo() { return *f.contactBook; }
    ContactBookLoadResult load(ContactBookRepository::LoadArgs args = {})
    {
        return await(repo().getContactBookData(std::move(args)));
    }
};

TEST_F(ContactBookRepositoryTest, DirectoryRequestsCarryTheProjectAndTheAuthKeyOnlyToApiV3)
{
    f.addStaff();
    f.addClients(3);
    const auto result = load();
    EXPECT_FALSE(result.employeesError || result.departmentsError || result.clientsError);
    for (const char* method : {"getProjectStaffList", "getDepartments"}) {
        SCOPED_TRACE(method);
        const auto calls = f.fake.rpcCalls(method);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].role, "apiV3");
        EXPECT_EQ(calls[0].data["params"], (json{{"projectId", 1001}, {"sip", "1001"}}));
        EXPECT_EQ(calls[0].header("auth-key"), QByteArray(CrmFixture::kAuthKey));
    }
    for (const auto& r : f.fake.requests())
        if (r.role != "apiV3")
            EXPECT_FALSE(r.header("auth-key")) << r.path.toStdString();
    EXPECT_EQ(result.contactBook.clientsData().clients.size(), 3u);
    EXPECT_EQ(result.contactBook.departments().size(), 2u);
}

TEST_F(ContactBookRepositoryTest, AnswersWithoutResultAreEmptyLists)
{
    f.fake.rpc("apiV3", "getProjectStaffList", [](const json&) { return json(); });
    f.fake.rpc("apiV3", "getDepartments", [](const json&) { return json(); });
    const auto result = load();
    EXPECT_FALSE(result.employeesError);
    EXPECT_FALSE(result.departmentsError);
    EXPECT_TRUE(result.contactBook.employees().empty());
    EXPECT_TRUE(result.contactBook.departments().empty());
}

TEST_F(ContactBookRepositoryTest, TheUserComesFirstAndEveryoneElseInTheAnswersOrder)
{
    auto staff = FakeDirectory::generateEmployees(40, 7000);
    staff[24]["staffId"] = "5001"; // the signed-in user, 25th
    // Keys that sort otherwise than the answer: the order is the answer's.
    f.project().employees = staff;
    std::reverse(f.project().employees.begin(), f.project().employees.end());
    const auto employees = await(repo().getEmployeesList());
    ASSERT_EQ(employees.size(), 40u);
    EXPECT_TRUE(employees[0].isCurrentUser);
    EXPECT_EQ(employees[0].staffId, "5001");
    std::vector<std::string> expected;
    for (auto it = f.project().employees.begin(); it != f.project().employees.end(); ++it)
        if ((*it)["staffId"] != "5001")
            expected.push_back((*it)["staffId"].get<std::string>());
    for (std::size_t i = 1; i < employees.size(); ++i)
        EXPECT_EQ(employees[i].staffId, expected[i - 1]);
}

TEST_F(ContactBookRepositoryTest, AnUnreadableEntryIsSkippedAndTheRestStands)
{
    f.addStaff();
    f.project().employees[2]["status"] = "yes";
    f.project().departments.push_back({{"id", 3}, {"name", "Bad"}});
    const auto result = load();
    EXPECT_FALSE(result.employeesError);
    EXPECT_FALSE(result.departmentsError);
    EXPECT_EQ(result.contactBook.employees().size(), 4u);
    EXPECT_EQ(result.contactBook.departments().size(), 2u);
    // A staff answer that is no object at all still fails.
    f.fake.rpc("apiV3", "getProjectStaffList", [](const json&) { return json::array(); });
    EXPECT_EQ(load().employeesError, "Unable to process the data");
}

TEST_F(ContactBookRepositoryTest, OneFailingPartGivesItsErrorBesideTheOtherParts)
{
    f.addStaff();
    f.addClients(2);
    struct Case {
        const char* name;
        std::function<void()> fail;
        bool employees, departments, clients;
    } cases[] = {
        {"staff", [&] { f.directory.failNextWith("getProjectStaffList", "Staff are away"); }, true, false, false},
        {"departments", [&] { f.directory.failNextWith("getDepartments", "No departments today"); }, false, true, false},
        {"clients", [&] { f.miniCrm.failNextWith("Contacts are away"); }, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail();
        const auto r = load();
        EXPECT_EQ(r.employeesError.has_value(), c.employees);
        EXPECT_EQ(r.departmentsError.has_value(), c.departments);
        EXPECT_EQ(r.clientsError.has_value(), c.clients);
        EXPECT_EQ(r.contactBook.employees().size(), c.employees ? 0u : 5u);
        EXPECT_EQ(r.contactBook.departments().size(), c.departments ? 0u : 2u);
        EXPECT_EQ(r.contactBook.clientsData().clients.size(), c.clients ? 0u : 2u);
    }
    EXPECT_EQ(load(), load()) << "nothing failing any more";
}

TEST_F(ContactBookRepositoryTest, NextPagesAppendWithoutAskingForStaffAgainAndAFailedPageDropsTheClients)
{
    f.addStaff();
    f.addClients(120);
    const auto first = load();
    ASSERT_EQ(first.contactBook.clientsData().clients.size(), 50u);
    ASSERT_EQ(first.contactBook.clientsData().nextPage, 2);
    f.fake.clearRequests();
    const auto second = load({"", 2, first.contactBook.clientsData(), first.contactBook.departments(),
                              first.contactBook.employees()});
    EXPECT_TRUE(f.fake.rpcCalls("getProjectStaffList").empty());
    EXPECT_TRUE(f.fake.rpcCalls("getDepartments").empty());
    const auto& clients = second.contactBook.clientsData().clients;
    ASSERT_EQ(clients.size(), 100u);
    EXPECT_EQ(clients[0].id, first.contactBook.clientsData().clients[0].id);
    EXPECT_EQ(clients[50].id, 51);
    EXPECT_EQ(second.contactBook.clientsData().currentPage, 2);
    EXPECT_EQ(second.contactBook.employees(), first.contactBook.employees());

    f.miniCrm.failNextWith("Contacts are away");
    const auto failed = load({"", 3, second.contactBook.clientsData(), second.contactBook.departments(),
                              second.contactBook.employees()});
    EXPECT_TRUE(failed.clientsError);
    EXPECT_EQ(failed.contactBook.clientsData(), ClientsData::empty());
    EXPECT_EQ(failed.contactBook.employees().size(), 5u);
}

TEST_F(ContactBookRepositoryTest, WithoutAStoredUserALoadFailsAsAWhole)
{
    await(f.users->clear());
    EXPECT_THROW(load(), UnauthorizedRequest);
    EXPECT_TRUE(f.fake.requests().empty());
}

TEST_F(ContactBookRepositoryTest, ACachedLoadAnswersAtOnceWithinFiveSecondsAndDefersTheFreshOne)
{
    f.addStaff();
    f.addClients(3);
    EXPECT_FALSE(repo().cachedContactBook());
    const auto first = await(repo().getCachedContactBookData());
    ASSERT_TRUE(repo().cachedContactBook());
    EXPECT_EQ(first.contactBook.clientsData().clients.size(), 3u);

    // A search for one client within 5 s: the held result now, the search's later.
    clock.advance(4s);
    std::optional<ContactBookLoadResult> deferred;
    const auto atOnce = await(repo().getCachedContactBookData("Client 2", 1, std::nullopt,
                                                              [&](const ContactBookLoadResult& r) { deferred = r; }));
    EXPECT_EQ(atOnce, first);
    ASSERT_TRUE(spinUntil([&] { return deferred.has_value(); }));
    ASSERT_EQ(deferred->contactBook.clientsData().clients.size(), 1u);
    EXPECT_EQ(repo().cachedContactBook(), deferred->contactBook);

    // Older than 5 s: the caller waits for a fresh load, nothing deferred.
    clock.advance(6s);
    deferred.reset();
    const auto fresh = await(repo().getCachedContactBookData("", 1, std::nullopt,
                                                             [&](const ContactBookLoadResult& r) { deferred = r; }));
    EXPECT_EQ(fresh.contactBook.clientsData().clients.size(), 3u);
    EXPECT_FALSE(deferred);

    await(repo().dispose());
    EXPECT_FALSE(repo().cachedContactBook());
}

TEST_F(ContactBookRepositoryTest, NamesNumbersAfterEmployeesOfTheHeldBook)
{
    f.addStaff();
    EXPECT_EQ(repo().employeeNameByExtension("1003"), std::nullopt) << "nothing loaded yet";
    await(repo().getCachedContactBookData());
    EXPECT_EQ(repo().employeeNameByExtension("1003"), "Bob Stone");
    EXPECT_EQ(repo().employeeNameBySipName("1005"), "Dina Ray");
    EXPECT_EQ(repo().employeeNameBySipName("+380445551005"), std::nullopt) << "a phone direction";
}

TEST_F(ContactBookRepositoryTest, RemovingAClientDeletesItAndPassesTheFailureOn)
{
    f.addClients(3);
    EXPECT_TRUE(await(repo().removeClientContact(2)));
    EXPECT_EQ(f.miniCrm.countCalls("DELETE /contacts/2"), 1);
    EXPECT_EQ(load().contactBook.clientsData().clients.size(), 2u);
    f.fake.scriptNext(FakePlatform::Reply::ofJson({{"message", "Not allowed"}}, 403));
    EXPECT_THROW(await(repo().removeClientContact(3)), ApiException);
}

} // namespace
} // namespace tvy::test
