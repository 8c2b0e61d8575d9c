// The call cards' data against the in-process fake platform: the requests
// and the key each service gets, lenient reading of cards, the change list
// of a category save, the save confirmations, and the project categories
// with their generation.
#include "support/call_card_fixture.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class CallCardRepositoryTest : public ::testing::Test {
protected:
    static std::optional<std::string> headerOf(const FakePlatform::Request& r, const char* name)
    {
        const auto h = r.header(name);
        return h ? std::optional<std::string>(h->toStdString()) : std::nullopt;
    }

    CallCardFixture f;
    CallCardRepository& repo() { return *f.callCards; }
};

TEST_F(CallCardRepositoryTest, EachRequestCarriesItsParamsAndOnlyItsOwnServicesKey)
{
    f.setCard("u-1", json{{"call", {{"uniqueId", "u-1"}}}, {"category", {{{"name", "Sales"}}}}});
    // The categories first: a client that kept headers would now send the
    // auth key to the reports service.
    (void)await(repo().refreshProjectCategories());
    (void)await(repo().getCallCard("u-1"));
    await(repo().saveComment("  Call back tomorrow \n", "u-1"));
    await(repo().saveCategories({"Sales"}, {"Support"}, "u-1"));
    (void)await(repo().refreshProjectCategories());

    struct Expected {
        const char* method;
        json params;
        bool reports;
    };
    const Expected expected[] = {
        {"getProjectCategories", {{"projectId", 1001}}, false},
        {"getCallCardDataForTVY", {{"projectId", 1001}, {"userId", 7001}, {"uniqueId", "u-1"}}, true},
        {"saveCallCommentForTVY",
         {{"projectId", 1001},
          {"userId", 7001},
          {"uniqueId", "u-1"},
          {"comment", {{"commentBody", "Call back tomorrow"}, {"commentRatingValue", 0}, {"commentEmployeeMark", 0}}}},
         true},
        {"setCategoryToCallForTVY",
         {{"projectId", 1001},
          {"userId", 7001},
          {"uniqueId", "u-1"},
          {"category", {{{"name", "Support"}, {"is_deleted", false}}, {{"name", "Sales"}, {"is_deleted", true}}}}},
         true},
        {"getProjectCategories", {{"projectId", 1001}}, false},
    };
    std::vector<FakePlatform::Request> sent;
    for (const auto& r : f.fake.requests())
        if (!r.rpcMethod.isEmpty())
            sent.push_back(r);
    ASSERT_EQ(sent.size(), std::size(expected));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(expected[i].method);
        EXPECT_EQ(sent[i].rpcMethod.toStdString(), expected[i].method);
        EXPECT_EQ(sent[i].role.toStdString(), expected[i].reports ? "reportsApi" : "apiV3");
        EXPECT_EQ(sent[i].data["params"].dump(), expected[i].params.dump());
        EXPECT_EQ(headerOf(sent[i], "apikey"),
                  expected[i].reports ? std::optional<std::string>(CrmFixture::kAuthKey) : std::nullopt);
        EXPECT_EQ(headerOf(sent[i], "auth-key"),
                  expected[i].reports ? std::nullopt : std::optional<std::string>(CrmFixture::kAuthKey));
    }
}

TEST_F(CallCardRepositoryTest, ReadsCardsLeniently)
{
    f.setCard("full", json::parse(R"({
        "call": {"uniqueId": 1700000000.5, "call_type": "in", "disposition": "ANSWERED", "connected_with": 1002,
                 "duration": 75, "manager": "Iryna", "billsec": "75", "waiting_time": "75.5"},
        "category": [{"name": "Sales"}, {"name": ""}, {"name": null}, {"name": 7}],
        "comments": [{"author": "Iryna", "date": "2024-03-10 10:00:00", "body": "Callback"},
                     {"author": "Oleh", "body": "  \n "}, {"body": "x"}]})"));
    const CallCard card = await(repo().getCallCard("full"));
    EXPECT_EQ(card.call, (CallCardDetails{"1700000000.5", "in", "ANSWERED", "1002", 75, "Iryna", 75, 0}));
    EXPECT_EQ(card.categories, (std::vector<std::string>{"Sales", "7"}));
    EXPECT_EQ(card.comments,
              (std::vector<CallComment>{{"Iryna", "2024-03-10 10:00:00", "Callback"}, {"", "", "x"}}));

    f.setCard("bare", json{{"call", nullptr}});
    EXPECT_EQ(await(repo().getCallCard("bare")), CallCard{});
    f.setCard("nullDuration", json{{"call", {{"duration", nullptr}}}});
    EXPECT_EQ(await(repo().getCallCard("nullDuration")).call.duration, 0);

    for (const char* broken : {R"({"call": "x"})", R"({"category": {"name": "Sales"}})", R"({"comments": ["x"]})"}) {
        SCOPED_TRACE(broken);
        f.setCard("broken", json::parse(broken));
        EXPECT_THROW((void)await(repo().getCallCard("broken")), UnableToProcess);
    }
}

TEST_F(CallCardRepositoryTest, CategoryChangesSendTheSelectionThenTheRemovedNames)
{
    struct Case {
        std::vector<std::string> card, selected;
        std::vector<CallCategoryChange> changes;
    };
    const Case cases[] = {
        {{"A", "B"}, {"B", "C"}, {{false, "B"}, {false, "C"}, {true, "A"}}},
        {{"A", "B"}, {"B", "A"}, {}},
        {{"A", "B"}, {"A", "B", "A"}, {}},
        {{}, {}, {}},
        {{"A"}, {}, {{true, "A"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallCardRepository::categoryChanges(c.card, c.selected), c.changes);

    // Nothing reaches the service for an unchanged set or a blank comment.
    await(repo().saveCategories({"A", "B"}, {"B", "A", "B"}, "u-1"));
    await(repo().saveComment(" \t\n", "u-1"));
    EXPECT_TRUE(f.fake.rpcCalls("setCategoryToCallForTVY").empty());
    EXPECT_TRUE(f.fake.rpcCalls("saveCallCommentForTVY").empty());

    // The fake keeps what was saved: the next read shows it.
    await(repo().saveCategories({}, {"Sales", "Spam"}, "my-1"));
    await(repo().saveComment("Wants a discount", "my-1"));
    const CallCard card = await(repo().getCallCard("my-1"));
    EXPECT_EQ(card.categories, (std::vector<std::string>{"Sales", "Spam"}));
    ASSERT_EQ(card.comments.size(), 1u);
    EXPECT_EQ(card.comments[0].body, "Wants a discount");
    EXPECT_EQ(card.comments[0].author, "Iryna Koval");
}

TEST_F(CallCardRepositoryTest, ASaveIsConfirmedOnlyByTrue)
{
    for (const json& result : {json(false), json(), json("true"), json::object()}) {
        SCOPED_TRACE(result.dump());
        f.fake.rpc("reportsApi", "saveCallCommentForTVY", [result](const json&) { return result; });
        f.fake.rpc("reportsApi", "setCategoryToCallForTVY", [result](const json&) { return result; });
        for (int kind = 0; kind < 2; ++kind) {
            try {
                if (kind == 0)
                    await(repo().saveComment("Hello", "u-1"));
                else
                    await(repo().saveCategories({}, {"Sales"}, "u-1"));
                ADD_FAILURE() << "the save succeeded";
            } catch (const ErrorResponse& e) {
                EXPECT_STREQ(e.what(), "Unable to save the call data");
            }
        }
    }
    f.fake.rpc("reportsApi", "saveCallCommentForTVY", [](const json&) -> json {
        throw FakePlatform::RpcError{-32000, "Call not found"};
    });
    try {
        await(repo().saveComment("Hello", "u-1"));
        ADD_FAILURE() << "the save succeeded";
    } catch (const ErrorResponse& e) {
        EXPECT_STREQ(e.what(), "Call not found");
    }
}

TEST_F(CallCardRepositoryTest, ProjectCategoriesFollowTheRefreshStartedLastAndAClearDropsALateAnswer)
{
    std::vector<std::vector<std::string>> broadcast;
    QObject::connect(&repo(), &CallCardRepository::projectCategoriesUpdates, &repo(),
                     [&](const std::vector<std::string>& names) { broadcast.push_back(names); });

    EXPECT_TRUE(await(repo().projectCategories()).empty()); // before any refresh, at once

    // A reader during a refresh waits for it.
    (void)repo().refreshProjectCategories();
    EXPECT_EQ(await(repo().projectCategories()), (std::vector<std::string>{"Sales", "Support", "Spam"}));
    ASSERT_EQ(broadcast.size(), 1u);

    // A clear while a refresh runs: its late answer is neither stored nor sent.
    f.fake.rpcReply("getProjectCategories",
                    FakePlatform::Reply::ofJson({{"jsonrpc", "2.0"}, {"id", 1}, {"result", {{{"categoryName", "Late"}}}}})
                        .after(50ms));
    Task<void> late = repo().refreshProjectCategories();
    repo().clearProjectCategories();
    EXPECT_TRUE(await(repo().projectCategories()).empty());
    ASSERT_TRUE(spinUntil([&] { return f.fake.rpcCalls("getProjectCategories").size() == 2; }));
    spinUntil([] { return false; }, 150ms);
    EXPECT_TRUE(await(repo().projectCategories()).empty());
    EXPECT_EQ(broadcast.size(), 1u);

    // A failed refresh keeps the list it had.
    f.fake.rpcReply("getProjectCategories", FakePlatform::Reply::withStatus(500));
    await(repo().refreshProjectCategories());
    EXPECT_TRUE(await(repo().projectCategories()).empty());
    EXPECT_EQ(broadcast.size(), 1u);
}

TEST_F(CallCardRepositoryTest, SmsIntegrationIsThereWhenAnEnabledSmsProviderIs)
{
    EXPECT_FALSE(await(repo().hasSmsIntegration()));
    f.setSmsIntegrations(json::parse(R"([{"integrationName": "telnyx", "botName": "Telnyx SMS", "isEnabled": true}])"));
    EXPECT_TRUE(await(repo().hasSmsIntegration()));
    const auto asked = f.fake.rpcCalls("getActiveIntegrations");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].role, "ketu");
    EXPECT_EQ(asked[0].data["params"]["projectId"], 1001);
    f.fake.rpc("ketu", "getActiveIntegrations", [](const json&) -> json { throw FakePlatform::RpcError{-32000, "down"}; });
    EXPECT_ANY_THROW((void)await(repo().hasSmsIntegration()));
}

} // namespace
} // namespace tvy::test
