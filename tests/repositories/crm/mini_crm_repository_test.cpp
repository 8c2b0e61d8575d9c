// The mini-CRM client against the fake platform's mini-CRM: the token and
// its renewal, the contact list, one contact, save, and what the log never
// shows.
#include "support/captured_log.h"
#include "support/crm_fixture.h"

#include "platform/async/clock.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class MiniCrmTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override { setClock(nullptr); }

    FakeClock clock;
    CrmFixture f;
    MiniCrmRepository& repo() { return *f.repository; }
};

TEST_F(MiniCrmTest, LoginStoresTheTokenAndItsExpiryAnHourLaterInLocalTime)
{
    struct Case {
        SystemTime at;
        const char* expired;
    } cases[] = {
        {CrmFixture::localTime(2026, 12, 13, 19, 5, 7), "2026-12-13 20:05:07"},
        {CrmFixture::localTime(2026, 12, 14, 23, 30, 0), "2026-12-15 00:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expired);
        clock.setSystemTime(c.at);
        const MiniCrmAccess access = await(repo().getAccess());
        EXPECT_EQ(access.expired, c.expired);
        EXPECT_EQ(f.storedUser().miniCrmAccess, access);
    }
    const auto& login = f.fake.requests().back();
    EXPECT_EQ(login.path, "/rest/miniCRM/login");
    EXPECT_EQ(login.data, (json{{"id", "7001"}, {"apitoken", CrmFixture::kApiToken}}));
}

TEST_F(MiniCrmTest, RenewsOnlyWithLessThanAMinuteLeftOrAnUnreadableExpiry)
{
    clock.setSystemTime(CrmFixture::localTime(2026, 12, 13, 12, 0, 0));
    auto expiring = [&](std::chrono::seconds left) {
        return MiniCrmAccess{"old-token", MiniCrmAPIDataProvider::expiryText(clock.systemNow() + left -
                                                                            MiniCrmAPIDataProvider::kTokenLifetime)};
    };
    struct Case {
        const char* name;
        std::optional<MiniCrmAccess> access;
        bool renewed;
    } cases[] = {
        {"59 s left", expiring(59s), true},
        {"61 s left", expiring(61s), false},
        {"passed", expiring(-3600s), true},
        {"no access", std::nullopt, true},
        {"unreadable expiry", MiniCrmAccess{"old-token", "tomorrow"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.setAccess(c.access);
        const int before = f.miniCrm.logins();
        const User user = await(repo().refreshUser());
        EXPECT_EQ(f.miniCrm.logins() - before, c.renewed ? 1 : 0);
        ASSERT_TRUE(user.miniCrmAccess);
        EXPECT_EQ(user.miniCrmAccess->token == "old-token", !c.renewed);
        EXPECT_EQ(f.storedUser(), user);
    }
}

TEST_F(MiniCrmTest, LookupsThatMeetAStaleTokenShareOneLogin)
{
    f.setAccess(MiniCrmAccess{"old-token", "2000-01-01 00:00:00"});
    f.miniCrm.addClient(CrmFixture::kProjectId, FakeMiniCrm::client(17, CrmFixture::kProjectId, "Olga Ivanova",
                                                                    "+380501112233"));
    auto first = f.repository->getCallerDataFromCRM("+380501112233");
    auto second = f.repository->getCallerDataFromCRM("0501112233");
    EXPECT_EQ(await(first).getClientName(), "Olga Ivanova");
    EXPECT_EQ(await(second).getClientName(), "Olga Ivanova");
    EXPECT_EQ(f.miniCrm.countCalls("POST /login"), 1);
    EXPECT_EQ(f.miniCrm.countCalls("GET /contacts?"), 2);
}

TEST_F(MiniCrmTest, LoginFailures)
{
    // The service's "message" is the failure's text.
    f.miniCrm.failNextWith("Token service is down");
    try {
        await(repo().refreshUser());
        ADD_FAILURE() << "no failure";
    } catch (const ErrorResponse& e) {
        EXPECT_EQ(e.message(), "Token service is down");
    }
    // An unknown token is refused by the service; no API token or no stored
    // user fail before any request.
    f.signIn(false, "not-the-token");
    EXPECT_THROW(await(repo().refreshUser()), UnauthorizedRequest);
    const auto requests = f.fake.requests().size();
    f.signIn(false, std::nullopt);
    EXPECT_THROW(await(repo().refreshUser()), UnauthorizedRequest);
    await(f.users->clear());
    EXPECT_THROW(await(repo().getClientsList("")), UnauthorizedRequest);
    EXPECT_EQ(f.fake.requests().size(), requests);
    EXPECT_FALSE(f.users->getUser());
}

TEST_F(MiniCrmTest, ListPagesFollowTheCollectionView)
{
    const User user = await(repo().refreshUser());
    auto page = [](int rows, std::optional<std::string> id, std::optional<std::string> next, bool total) {
        json answer = {{"hydra:member", json::array()}};
        for (int i = 0; i < rows; ++i)
            answer["hydra:member"].push_back(FakeMiniCrm::client(i + 1, CrmFixture::kProjectId, "C", "1"));
        if (total)
            answer["hydra:totalItems"] = 120;
        json view = json::object();
        if (id)
            view["@id"] = *id;
        if (next)
            view["hydra:next"] = *next;
        answer["hydra:view"] = view;
        return answer;
    };
    struct Case {
        const char* name;
        json answer;
        std::int64_t current, next, total;
    } cases[] = {
        {"full page", page(50, "/contacts?itemsPerPage=50&page=2", "/contacts?itemsPerPage=50&page=3", true), 2, 3, 120},
        {"short page", page(49, "/contacts?itemsPerPage=50&page=2", "/contacts?itemsPerPage=50&page=3", true), 7, 7, 120},
        {"no next link", page(50, "/contacts?itemsPerPage=50&page=2", std::nullopt, true), 2, 2, 120},
        {"no total", page(3, std::nullopt, std::nullopt, false), 7, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.fake.scriptNext(FakePlatform::Reply::ofJson(c.answer));
        const ClientsData data = await(f.miniCrmProvider->getClientsList(7, "", user));
        EXPECT_EQ(data.currentPage, c.current);
        EXPECT_EQ(data.nextPage, c.next);
        EXPECT_EQ(data.totalItems, c.total);
        EXPECT_EQ(data.clients.size(), c.answer["hydra:member"].size());
    }

    // The fake's own 60 contacts: two pages.
    for (const json& c : FakeMiniCrm::generateClients(60, CrmFixture::kProjectId, 100))
        f.miniCrm.addClient(CrmFixture::kProjectId, c);
    const ClientsData first = await(repo().getClientsList(""));
    EXPECT_EQ(first.clients.size(), 50u);
    EXPECT_EQ(std::make_tuple(first.currentPage, first.nextPage, first.totalItems), std::make_tuple(1, 2, 60));
    const ClientsData second = await(f.miniCrmProvider->getClientsList(2, "", user));
    EXPECT_EQ(second.clients.size(), 10u);
    EXPECT_EQ(std::make_tuple(second.currentPage, second.nextPage), std::make_tuple(2, 2));
}

TEST_F(MiniCrmTest, SearchGoesAsOneEncodedParameterAndAMessageFails)
{
    f.miniCrm.addClient(CrmFixture::kProjectId, FakeMiniCrm::client(17, CrmFixture::kProjectId, "a b&c", "+1"));
    EXPECT_EQ(await(repo().getClientsList("a b&c")).clients.size(), 1u);
    EXPECT_EQ(f.fake.requests().back().query, "itemsPerPage=50&page=1&search=a%20b%26c");
    await(repo().getClientsList(""));
    EXPECT_EQ(f.fake.requests().back().query, "itemsPerPage=50&page=1");

    f.miniCrm.failNextWith("Search is unavailable");
    try {
        await(repo().getClientsList("x"));
        ADD_FAILURE() << "no failure";
    } catch (const ErrorResponse& e) {
        EXPECT_EQ(e.message(), "Search is unavailable");
    }
}

TEST_F(MiniCrmTest, SaveCreatesWithPostAndUpdatesWithPutAsJsonLd)
{
    const json newPhone = {{"value", "+380501112233"}, {"name", "work"}, {"@type", "ContactDirections"},
                           {"type", "phone"}};
    const Client created = await(repo().saveClient({newPhone}, std::nullopt, "Olga Ivanova"));
    const auto& post = f.fake.requests().back();
    EXPECT_EQ(post.verb, "POST");
    EXPECT_EQ(post.path, "/rest/miniCRM/contacts");
    EXPECT_EQ(post.header("Content-Type"), "application/ld+json");
    EXPECT_EQ(post.data, (json{{"fullName", "Olga Ivanova"}, {"contactDirections", {newPhone}}, {"projectId", 1001}}));
    ASSERT_TRUE(created.id);
    EXPECT_EQ(created.getMainPhone()->value, "+380501112233");

    f.miniCrm.addClient(CrmFixture::kProjectId, FakeMiniCrm::client(17, CrmFixture::kProjectId, "Old", "+1"));
    const Client updated = await(repo().saveClient({json{{"@id", "/contact_directions/171"}}}, 17, "New Name"));
    const auto& put = f.fake.requests().back();
    EXPECT_EQ(put.verb, "PUT");
    EXPECT_EQ(put.path, "/rest/miniCRM/contacts/17");
    EXPECT_EQ(put.header("Content-Type"), "application/ld+json");
    EXPECT_EQ(updated.fullName, "New Name");
    EXPECT_EQ(updated.getMainPhone()->value, "+1");
    // The token and the project go along, per request.
    EXPECT_EQ(put.header("x-project-id"), "1001");
    EXPECT_EQ(put.header("Authorization"), "Bearer " + QByteArray::fromStdString(f.storedUser().miniCrmAccess->token));
}

TEST_F(MiniCrmTest, ContactIdsArePathSegmentsOnlyAsWholeNumbers)
{
    f.miniCrm.addClient(CrmFixture::kProjectId, FakeMiniCrm::client(17, CrmFixture::kProjectId, "Olga", "+1"));
    EXPECT_EQ(await(repo().getClientById("17")).fullName, "Olga");
    try {
        await(repo().getClientById("18"));
        ADD_FAILURE() << "no failure";
    } catch (const ErrorResponse& e) {
        EXPECT_EQ(e.message(), "Contact not found");
    }
    const auto before = f.fake.requests().size();
    for (const char* id : {"", "12a", "-1", "../login", "17 "})
        EXPECT_THROW(await(repo().getClientById(id)), NotFound) << id;
    EXPECT_EQ(f.fake.requests().size(), before);
}

TEST_F(MiniCrmTest, NoTokenOrKeyReachesTheLog)
{
    CapturedLog logs;
    f.setAccess(std::nullopt);
    f.miniCrm.addClient(CrmFixture::kProjectId, FakeMiniCrm::client(17, CrmFixture::kProjectId, "Olga", "+380501112233"));
    await(f.repository->getCallerDataFromCRM("+380501112233"));
    await(repo().getClientById("17"));
    const std::string token = f.storedUser().miniCrmAccess->token;
    ASSERT_FALSE(logs.lines.empty());
    EXPECT_FALSE(logs.containing("getCallerDataFromCRM").empty());
    for (const std::string& secret : {std::string(CrmFixture::kApiToken), token, std::string(CrmFixture::kAuthKey)})
        EXPECT_TRUE(logs.containing(secret).empty()) << secret;
}

} // namespace
} // namespace tvy::test
