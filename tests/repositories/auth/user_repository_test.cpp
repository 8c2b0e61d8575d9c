#include "sign_in_fixture.h"

#include "repositories/user/user_repository.h"

#include <gtest/gtest.h>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;

class UserRepositoryTest : public ::testing::Test {
protected:
    UserRepositoryTest()
        : zqw([this] { return f.fake.rpcUrl("tvyBackendApi"); }),
          repo(*f.user, &zqw, std::make_unique<CustomStatusDataProvider>([this] { return f.fake.rpcUrl("apiV3"); }),
               std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5)))
    {
    }
    test::SignInFixture f;
    ZQWAPIDataProvider zqw;
    UserRepository repo;
};

TEST_F(UserRepositoryTest, ZqwStatusWithoutAndWithUser)
{
    EXPECT_FALSE(test::await(repo.sendZqwSipStatus(std::nullopt)));
    EXPECT_FALSE(test::await(repo.getActualSipStatus()));
    EXPECT_TRUE(f.fake.requests().empty());

    f.signInAs(101, "ada_101");
    f.fake.rpcResult("catchZqwSipStatus", true);
    EXPECT_TRUE(test::await(repo.sendZqwSipStatus(12)));
    EXPECT_EQ(f.fake.rpcCalls("catchZqwSipStatus").at(0).data["params"],
              (json{{"projectId", "101"}, {"sip", "ada_101"}, {"zqwOffline", false}, {"customStatusId", 12},
                    {"isOffline", nullptr}, {"changeStatusInitiator", "app"}}));

    struct Row {
        const char* result;
        std::optional<ActualSipStatus> expected;
    };
    const Row rows[] = {
        {R"({"statusType":"dnd","customStatusId":"12","changeStatusInitiator":"auto"})",
         ActualSipStatus{ChangeStatusInitiator::automatic, 12, "dnd"}},
        {R"({"statusType":"online","customStatusId":"x12","changeStatusInitiator":"boss"})",
         ActualSipStatus{std::nullopt, std::nullopt, "online"}},
        {R"({"statusType":"online","customStatusId":7})", ActualSipStatus{std::nullopt, 7, "online"}},
        {R"({"customStatusId":7})", std::nullopt},
        {R"({"statusType":3})", std::nullopt},
        {R"([1,2])", std::nullopt},
    };
    for (const auto& r : rows) {
        f.fake.rpcResult("getActualSipStatus", json::parse(r.result));
        EXPECT_EQ(test::await(repo.getActualSipStatus()), r.expected) << r.result;
    }
}

TEST_F(UserRepositoryTest, ClearTurnCredentialsKeepsTheRest)
{
    repo.clearTurnCredentials(); // nobody stored: nothing happens
    EXPECT_FALSE(repo.getUser());
    const User u = f.signInAs(202, "ada_202");
    ASSERT_TRUE(u.turnPassword);
    repo.clearTurnCredentials();
    User expected = u;
    expected.turnPassword.reset();
    expected.turnServers.reset();
    expected.turnTtl.reset();
    EXPECT_EQ(repo.getUser(), expected);
}

TEST_F(UserRepositoryTest, CustomStatusesAreCachedForFiveSeconds)
{
    test::ClockGuard guard;
    EXPECT_THROW(test::await(repo.getCustomStatuses()), ApiException); // nobody signed in
    f.signInAs(101, "ada_101");
    f.fake.rpc("apiV3", "getCustomStatuses", [](const json& params) -> json {
        EXPECT_EQ(params, (json{{"projectId", 101}}));
        return json::array({json{{"id", 4}, {"title", "Lunch"}, {"dndTimerValue", "oneHour"}}});
    });
    std::vector<UserRepository::CustomStatuses> late;
    const auto first = test::await(repo.getCustomStatusesCached());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].name, "Lunch");
    EXPECT_EQ(first[0].id, 4);
    const auto second =
        test::await(repo.getCustomStatusesCached([&](const UserRepository::CustomStatuses& l) { late.push_back(l); }));
    EXPECT_EQ(second, first); // at once, from the cache
    ASSERT_TRUE(test::spinUntil([&] { return !late.empty(); })); // the background refresh reports
    EXPECT_EQ(f.fake.rpcCalls("getCustomStatuses").size(), 2u);
    EXPECT_EQ(f.fake.rpcCalls("getCustomStatuses").at(0).header("auth-key"), QByteArray("kong-101"));
}

} // namespace
} // namespace tvy
