// The power-dialer service's client (data provider and repository) against
// the fake platform's REST routes.
#include "../auth/sign_in_fixture.h"

#include "data_providers/power_dialer/power_dialer_api_data_provider.h"
#include "repositories/power_dialer/power_dialer_repository.h"
#include "support/fake_platform/fake_power_dialer.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;
using test::FakePlatform;
using test::FakePowerDialer;

// The id field doubles as the project id: agent(101, "key-a", 77) is expected on the wire as
// x-project-id 101 and auth-key key-a, while the staff id 77 ends up in the path of the row
// request.
User agent(std::int64_t project, const std::string& key, std::int64_t staff)
{
    User u;
    u.id = project;
    u.kongAuthKey = key;
    u.staffId = staff;
    u.tvySip = "ada_" + std::to_string(project);
    return u;
}

// Each test starts with its own fake platform and user store in f. The clients are made inside the
// tests, so a test can sign a user in before or after creating one and still drive the same fake.
class PowerDialerServiceTest : public ::testing::Test {
protected:
    // A client of its own: a failed request makes the next one of the same
    // client wait out the back-off.
    struct Client {
        Client(PowerDialerServiceTest& t)
            : provider([&t] { return t.f.fake.restUrl("/powerDialer/"); }), repository(*t.f.user, provider)
        {
        }
        // Must stay above repository: members are initialised in order of declaration, and the
        // repository's constructor is handed this provider.
        PowerDialerAPIDataProvider provider;
        PowerDialerRepository repository;
    };

    // Runs the task to its end and turns the outcome into a type that EXPECT_EQ can compare.
    // Catching by reference keeps the dynamic type, so a ServiceUnavailable is told apart from
    // other ApiExceptions. An exception outside that family gives typeid(int), and a task that
    // succeeds gives typeid(void). The task is taken by value, so a named one has to be moved in.
    template <class T>
    std::type_index failureOf(Task<T> task)
    {
        try {
            test::await(task);
        } catch (const ApiException& e) {
            return typeid(e);
        } catch (...) {
            return typeid(int);
        }
        return typeid(void);
    }
    // Picks this service's requests out of everything the fake platform recorded, in order of
    // arrival, so traffic on other paths can't upset the counts and indexes checked by the tests.
    std::vector<FakePlatform::Request> serviceRequests() const
    {
        std::vector<FakePlatform::Request> out;
        for (const auto& r : f.fake.requests())
            if (r.path.startsWith("/powerDialer/"))
                out.push_back(r);
        return out;
    }

    test::SignInFixture f;
};

// Each request names the service's paths and carries the project id and
// auth key of the user stored at that moment; the key goes to this service
// only.
TEST_F(PowerDialerServiceTest, RowsAndAcknowledgementsAsTheUserOfTheMoment)
{
    // Two fakes share one base path and differ in the staff they serve, 77 and 88. Which row comes
    // back therefore depends on the staff id the client put in the path.
    FakePowerDialer service(f.fake, "/powerDialer", 77);
    service.addRow(41, "+7 (900) 111-22-33", "Ivan Petrov");
    service.addRow(42, "79004445566", nullptr);
    FakePowerDialer other(f.fake, "/powerDialer", 88);
    other.addRow(43, "79007778899", "Olga");
    Client c(*this);

    test::await(f.user->setUser(agent(101, "key-a", 77)));
    // The stored number "+7 (900) 111-22-33" comes back as "+79001112233": spaces, brackets and
    // dashes go, the leading plus stays. The last-number flag is false because row 42 is still
    // waiting.
    EXPECT_EQ(test::await(c.repository.getPowerDialerData()), (PowerDialer{41, "+79001112233", false, "Ivan Petrov"}));
    EXPECT_TRUE(test::await(c.repository.updateCallCompletionStatus(41, PowerDialerCallCompletionStatus::ok)));
    // Acknowledging row 41 moved the queue on to row 42. It is the last one, so the flag turns
    // true, and its null name is read as an empty string.
    EXPECT_EQ(test::await(c.repository.getPowerDialerData()), (PowerDialer{42, "79004445566", true, ""}));
    EXPECT_TRUE(test::await(c.repository.updateCallCompletionStatus(42, PowerDialerCallCompletionStatus::fail)));

    // The user changes while the client stays the same. Had the client kept the project, key or
    // staff id from its first request, the fifth request would still carry 101, key-a and 77.
    test::await(f.user->setUser(agent(202, "key-b", 88)));
    EXPECT_EQ(test::await(c.repository.getPowerDialerData()).id, 43);

    const auto requests = serviceRequests();
    // An ASSERT rather than an EXPECT: the loop below runs to requests.size() and indexes expected
    // with it, so a sixth request would read past the table.
    ASSERT_EQ(requests.size(), 5u);
    const struct {
        const char* verb;
        const char* path;
        const char* project;
        const char* key;
    } expected[] = {
        {"GET", "/powerDialer/campaign-rows/staffs/77", "101", "key-a"},
        {"POST", "/powerDialer/campaign-rows/41/ack/ok", "101", "key-a"},
        {"GET", "/powerDialer/campaign-rows/staffs/77", "101", "key-a"},
        {"POST", "/powerDialer/campaign-rows/42/ack/fail", "101", "key-a"},
        {"GET", "/powerDialer/campaign-rows/staffs/88", "202", "key-b"},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(requests[i].verb, expected[i].verb);
        EXPECT_EQ(requests[i].path, expected[i].path);
        EXPECT_EQ(requests[i].header("x-project-id"), QByteArray(expected[i].project));
        EXPECT_EQ(requests[i].header("auth-key"), QByteArray(expected[i].key));
        if (requests[i].verb == "POST")
            EXPECT_EQ(requests[i].data, json::object());
    }
    // Checks the other end as well: the service itself took both acknowledgements, in the order
    // they were sent.
    EXPECT_EQ(service.acks(), (std::vector<FakePowerDialer::Ack>{{41, "ok", {}, {}}, {42, "fail", {}, {}}}));
    // The service's headers stay on its own base address.
    EXPECT_TRUE(c.provider.apiClient().headersFor(f.fake.rpcUrl("tvyBackendApi")).size() <
                c.provider.apiClient().headersFor(f.fake.restUrl("/powerDialer/x")).size());
}

// A null or absent phone number or name becomes an empty string. The id and isLastNumber must be
// there with the right JSON type, and nothing is converted: the text "7" is no id, and 7900 is no
// phone number. Such answers fail with UnableToProcess, whereas a 500 keeps its own type,
// InternalServerError.
TEST_F(PowerDialerServiceTest, RowAnswersAreReadStrictlyWhereTheyMustBe)
{
    test::await(f.user->setUser(agent(101, "key-a", 77)));
    struct Row {
        const char* name;
        FakePlatform::Reply reply;
        std::optional<PowerDialer> row; // none: fails with `failure`
        std::type_index failure = typeid(void);
    } rows[] = {
        {"null number and name",
         FakePlatform::Reply::ofJson(
             {{"campaignRow", {{"id", 5}, {"phone_number", nullptr}, {"fio", nullptr}}}, {"isLastNumber", false}}),
         PowerDialer{5, "", false, ""}},
        {"absent number and name", FakePlatform::Reply::ofJson({{"campaignRow", {{"id", 6}}}, {"isLastNumber", true}}),
         PowerDialer{6, "", true, ""}},
        {"no isLastNumber", FakePlatform::Reply::ofJson({{"campaignRow", {{"id", 7}, {"phone_number", "1"}}}}),
         std::nullopt, typeid(UnableToProcess)},
        {"null isLastNumber",
         FakePlatform::Reply::ofJson({{"campaignRow", {{"id", 7}}}, {"isLastNumber", nullptr}}), std::nullopt,
         typeid(UnableToProcess)},
        {"no campaignRow", FakePlatform::Reply::ofJson({{"isLastNumber", false}}), std::nullopt,
         typeid(UnableToProcess)},
        {"id as text", FakePlatform::Reply::ofJson({{"campaignRow", {{"id", "7"}}}, {"isLastNumber", false}}),
         std::nullopt, typeid(UnableToProcess)},
        {"number as a number",
         FakePlatform::Reply::ofJson({{"campaignRow", {{"id", 7}, {"phone_number", 7900}}}, {"isLastNumber", false}}),
         std::nullopt, typeid(UnableToProcess)},
        {"server error", FakePlatform::Reply::withStatus(500), std::nullopt, typeid(InternalServerError)},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Routing the same path again gives each row its own answer. The handler holds r by
        // reference, which is sound because rows outlives the loop and the requests are awaited
        // inside it.
        f.fake.route("GET", "/powerDialer/campaign-rows/staffs/77", [&r](const auto&) { return r.reply; });
        Client c(*this);
        if (r.row)
            EXPECT_EQ(test::await(c.repository.getPowerDialerData()), *r.row);
        else
            EXPECT_EQ(failureOf(c.repository.getPowerDialerData()), r.failure);
    }
}

// A JSON true alone counts as taken. The text "true", a false and a missing member each give a
// plain false without an exception, while a 503 is thrown, so a caller can tell a refusal from an
// outage.
TEST_F(PowerDialerServiceTest, AcknowledgementIsTakenOnlyForATrueSuccess)
{
    test::await(f.user->setUser(agent(101, "key-a", 77)));
    struct Row {
        const char* name;
        FakePlatform::Reply reply;
        bool taken;
        std::type_index failure = typeid(void);
    } rows[] = {
        {"true", FakePlatform::Reply::ofJson({{"success", true}}), true},
        {"text true", FakePlatform::Reply::ofJson({{"success", "true"}}), false},
        {"false", FakePlatform::Reply::ofJson({{"success", false}}), false},
        {"no member", FakePlatform::Reply::ofJson(json::object()), false},
        {"unavailable", FakePlatform::Reply::withStatus(503), false, typeid(ServiceUnavailable)},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        f.fake.route("POST", "/powerDialer/campaign-rows/9/ack/ok", [&r](const auto&) { return r.reply; });
        Client c(*this);
        // The call is made once for each row, before the branch. Either the value is awaited here
        // or the task is moved into failureOf, which takes it by value.
        auto ack = c.repository.updateCallCompletionStatus(9, PowerDialerCallCompletionStatus::ok);
        if (r.failure == typeid(void))
            EXPECT_EQ(test::await(ack), r.taken);
        else
            EXPECT_EQ(failureOf(std::move(ack)), r.failure);
    }
}

TEST_F(PowerDialerServiceTest, NothingIsSentWithoutASignedInUser)
{
    // A row is waiting for staff 77, so the failures below come from the missing user and not from
    // an empty queue.
    FakePowerDialer service(f.fake, "/powerDialer", 77);
    service.addRow(41, "79001112233", "Ivan");
    Client c(*this);
    EXPECT_FALSE(test::await(c.repository.updateCallCompletionStatus(41, PowerDialerCallCompletionStatus::ok)));
    // The two calls differ without a user: an acknowledgement can answer false, but a row request
    // has no value to give and throws. The exception is not an ApiException, hence typeid(int).
    EXPECT_EQ(failureOf(c.repository.getPowerDialerData()), std::type_index(typeid(int)));
    EXPECT_EQ(service.requests(), 0);
}

} // namespace
} // namespace tvy
