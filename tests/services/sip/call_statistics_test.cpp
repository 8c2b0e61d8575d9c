#include "services/sip/call_statistics.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

using namespace tvy;

namespace {
struct FakeRpc : RpcCaller {
    std::string method;
    nlohmann::ordered_json params;
    nlohmann::ordered_json result;
    bool fail = false;
    int calls = 0;
    Task<nlohmann::ordered_json> rpc(std::string m, nlohmann::ordered_json p) override
    {
        ++calls;
        method = m;
        params = p;
        if (fail)
            throw std::runtime_error("server error");
        co_return result;
    }
};
} // namespace

TEST(CallStatistics, StatisticsMarkIsTrueOnlyForOk)
{
    FakeRpc rpc;
    CallStatisticDataProvider provider(rpc);
    std::optional<CallStatisticUser> user = CallStatisticUser{"7001", 42};
    CallStatisticRepository repo(provider, [&] { return user; });
    rpc.result = "OK";
    EXPECT_TRUE(test::await(repo.setTVYCallStatisticRedis()));
    EXPECT_EQ(rpc.method, "setTelvoyCallStatisticsRedis");
    EXPECT_EQ(rpc.params.dump(), R"({"sip":"7001","projectId":"42","isTVYApp":true})");
    for (auto r : {nlohmann::ordered_json(true), nlohmann::ordered_json(false), nlohmann::ordered_json("ok")}) {
        rpc.result = r;
        EXPECT_FALSE(test::await(repo.setTVYCallStatisticRedis())) << r.dump();
    }
    rpc.fail = true;
    EXPECT_THROW(test::await(repo.setTVYCallStatisticRedis()), std::runtime_error);
    user.reset();
    int before = rpc.calls;
    EXPECT_THROW(test::await(repo.setTVYCallStatisticRedis()), std::runtime_error);
    EXPECT_EQ(rpc.calls, before) << "no request without a stored user";
}

TEST(CallStatistics, SipStatusReportAndReadBack)
{
    FakeRpc rpc;
    ZQWAPIDataProvider zqw(rpc);
    rpc.result = true;
    EXPECT_TRUE(test::await(zqw.setZqwSipStatus("42", "7001", true, std::nullopt)));
    EXPECT_EQ(rpc.method, "catchZqwSipStatus");
    EXPECT_EQ(rpc.params.dump(), R"({"projectId":"42","sip":"7001","zqwOffline":false,"customStatusId":null,"isOffline":null,"changeStatusInitiator":"app"})");
    rpc.result = "true";
    EXPECT_FALSE(test::await(zqw.setZqwSipStatus("42", "7001", false, 5, true)));
    EXPECT_EQ(rpc.params["zqwOffline"], true);
    EXPECT_EQ(rpc.params["customStatusId"], 5);
    EXPECT_EQ(rpc.params["isOffline"], true);

    rpc.result = {{"statusType", "online"}, {"customStatusId", nullptr}, {"changeStatusInitiator", "app"}};
    auto got = test::await(zqw.getActualSipStatus(42, "7001"));
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["statusType"], "online");
    EXPECT_EQ(rpc.method, "getActualSipStatus");
    EXPECT_EQ(rpc.params.dump(), R"({"projectId":42,"sip":"7001"})");
    for (auto r : {nlohmann::ordered_json::array({1}), nlohmann::ordered_json("online")}) {
        rpc.result = r;
        EXPECT_EQ(test::await(zqw.getActualSipStatus(42, "7001")), std::nullopt);
    }
    rpc.fail = true;
    EXPECT_THROW(test::await(zqw.getActualSipStatus(42, "7001")), std::runtime_error);
}
