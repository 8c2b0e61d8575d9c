// The call history's and the AI voice agent's data against the in-process
// fake platform: the requests as they go out, the short-lived caches, the
// names of colleagues, unreadable rows, and the AI voice agent's pages,
// analyses and processing.
#include "support/call_history_fixture.h"

#include "api/api_masking.h"
#include "platform/async/clock.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class CallHistoryRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake platform dates its rows from the real clock.
        clock.setSystemTime(std::chrono::system_clock::now());
        setClock(&clock);
    }
    void TearDown() override { setClock(nullptr); }

    std::vector<FakePlatform::Request> requestsTo(const QString& pathEnd) const
    {
        std::vector<FakePlatform::Request> out;
        for (const auto& r : f.fake.requests())
            if (r.path.endsWith(pathEnd))
                out.push_back(r);
        return out;
    }

    FakeClock clock;
    CallHistoryFixture f;
    CallHistoryRepository& repo() { return *f.callHistory; }
    AiVoiceAgentRepository& ai() { return *f.aiVoiceAgent; }
};

TEST_F(CallHistoryRepositoryTest, RequestsOfBothListsAtHalfPastMidnight)
{
    clock.setSystemTime(CrmFixture::localTime(2024, 3, 10, 0, 30, 0));
    f.calls().myCalls = {CallHistoryFixture::myCall(0, "+380501112233")};
    (void)await(repo().getMyCallsList());
    (void)await(repo().getMissedCallsList(MissedCallsFilter::all));
    (void)await(repo().getMissedCallsList(MissedCallsFilter::own));

    const auto own = requestsTo("/calls/list");
    ASSERT_EQ(own.size(), 1u);
    const QUrlQuery query(own[0].query);
    EXPECT_EQ(query.queryItemValue("from"), "2024-03-03");
    EXPECT_EQ(query.queryItemValue("filters", QUrl::FullyDecoded), "employee_number=1001,is_success_voicebot=0");
    EXPECT_EQ(query.queryItemValue("auth-key", QUrl::FullyDecoded), CrmFixture::kAuthKey);
    EXPECT_EQ(query.queryItemValue("limit"), "25");
    EXPECT_EQ(query.queryItemValue("order", QUrl::FullyDecoded), "calldate desc");
    EXPECT_FALSE(own[0].header("apikey")) << "the reports key goes to the reports service only";

    const auto missed = f.fake.rpcCalls("getDataForMissedCallsForTVY");
    ASSERT_EQ(missed.size(), 2u);
    const json& all = missed[0].data["params"];
    EXPECT_EQ(all["projectId"], 1001);
    EXPECT_EQ(all["userId"], 7001);
    EXPECT_EQ(all["date"][0], QDateTime(QDate(2024, 3, 4), QTime(0, 0)).toSecsSinceEpoch());
    EXPECT_EQ(all["date"][1], QDateTime(QDate(2024, 3, 10), QTime(23, 59, 59)).toSecsSinceEpoch());
    EXPECT_EQ(all["limit"], json::array({0, 25}));
    EXPECT_FALSE(all.contains("isOwn"));
    EXPECT_EQ(missed[1].data["params"]["isOwn"], true);
    EXPECT_EQ(missed[0].role, "reportsApi");
    EXPECT_EQ(missed[0].header("apikey"), QByteArray(CrmFixture::kAuthKey));
}

TEST_F(CallHistoryRepositoryTest, OutsideTextsCannotAddParametersAndTheKeyIsMaskedInLogs)
{
    f.setAccess(std::nullopt);
    User user = f.storedUser();
    user.extensionNumber = "1001&limit=100000,is_success_voicebot=1";
    await(f.users->setUser(user));
    const QString url = f.callHistoryProvider->myCallListUrl("2024-03-03", user.extensionNumber, "k&ey=1", "25");
    const QUrlQuery query(QUrl(url).query());
    EXPECT_EQ(query.allQueryItemValues("limit"), QStringList{"25"});
    EXPECT_EQ(query.queryItemValue("auth-key", QUrl::FullyDecoded), "k&ey=1");
    EXPECT_EQ(query.queryItemValue("filters", QUrl::FullyDecoded),
              "employee_number=1001&limit=100000,is_success_voicebot=1,is_success_voicebot=0");
    EXPECT_FALSE(api_masking::loggableUrl(url).contains("k%26ey"));
}

TEST_F(CallHistoryRepositoryTest, UnreadableRowsAreSkippedAndServiceErrorsFail)
{
    json noDate = CallHistoryFixture::myCall(5, "+380501112233");
    noDate["calldate"] = nullptr;
    noDate.erase("minutesAgo");
    json badContact = CallHistoryFixture::myCall(6, "+380501112234");
    badContact["klvr_contact_id"] = "12a";
    f.calls().myCalls = {CallHistoryFixture::myCall(1, "+380501112231"), noDate, badContact,
                         CallHistoryFixture::myCall(7, "+380501112235")};
    const auto calls = await(repo().getMyCallsList());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].clientNumber, "+380501112235");

    f.fake.route("GET", FakePlatform::servicePath("api") + "/calls/list", [](const auto&) {
        return FakePlatform::Reply::ofJson(json{{"error", {{"message", "Employee is blocked"}}}});
    });
    try {
        (void)await(repo().getMyCallsList());
        FAIL() << "no failure";
    } catch (const ErrorResponse& e) {
        EXPECT_EQ(e.message(), "Employee is blocked");
    }
}

TEST_F(CallHistoryRepositoryTest, CachesJoinReadersAndEmptyingCancelsTheLoad)
{
    f.calls().myCalls = {CallHistoryFixture::myCall(1, "+380501112233")};
    (void)await(repo().getCachedMyCallsList());
    clock.advance(4000ms);
    (void)await(repo().getCachedMyCallsList());
    EXPECT_EQ(requestsTo("/calls/list").size(), 1u);
    clock.advance(2000ms);
    (void)await(repo().getCachedMyCallsList());
    EXPECT_EQ(requestsTo("/calls/list").size(), 2u);

    // The two filters never share a list.
    f.calls().missedCalls = {CallHistoryFixture::missedCall(3, "+380501112233", "m-1", true),
                             CallHistoryFixture::missedCall(4, "+380501112234", "m-2", false)};
    EXPECT_EQ(await(repo().getCachedMissedCallsList(MissedCallsFilter::all)).size(), 2u);
    EXPECT_EQ(await(repo().getCachedMissedCallsList(MissedCallsFilter::own)).size(), 1u);

    f.fake.scriptNext(FakePlatform::Reply::ofJson(json::array()).after(300ms));
    clock.advance(6000ms);
    auto slow = repo().getCachedMyCallsList();
    auto joined = repo().getCachedMyCallsList();
    (void)await(repo().refreshCallHistoryCaches());
    EXPECT_THROW((void)await(std::move(slow)), RequestCancelled);
    EXPECT_THROW((void)await(std::move(joined)), RequestCancelled);
    EXPECT_FALSE(repo().cachedMyCallsList());
    EXPECT_FALSE(repo().cachedMissedCallsList(MissedCallsFilter::own));
}

// A call's end asks for the own calls at once, but the platform lists the
// call a moment later: the history's read soon after asks again and gets
// it, and reads after that share the answer for 5 s.
TEST_F(CallHistoryRepositoryTest, AfterACallTheNextReadAsksAgain)
{
    f.calls().myCalls = {CallHistoryFixture::myCall(1, "+380501112233")};
    (void)await(repo().getCachedMyCallsList());
    clock.advance(1000ms);
    (void)await(repo().prefetchMyCallsList());
    EXPECT_EQ(requestsTo("/calls/list").size(), 2u) << "the call's end did not ask, the list being fresh";
    ASSERT_TRUE(repo().cachedMyCallsList());
    EXPECT_EQ(repo().cachedMyCallsList()->size(), 1u);

    f.calls().myCalls.push_back(CallHistoryFixture::myCall(2, "+380501112244"));
    clock.advance(1000ms);
    EXPECT_EQ(await(repo().getCachedMyCallsList()).size(), 2u) << "the history showed the list of the call's end";
    clock.advance(3000ms);
    EXPECT_EQ(await(repo().getCachedMyCallsList()).size(), 2u);
    EXPECT_EQ(requestsTo("/calls/list").size(), 3u);
}

TEST_F(CallHistoryRepositoryTest, ColleaguesAreNamedOnceTheContactBookIsCached)
{
    f.addStaff();
    const std::vector<json> rows{CallHistoryFixture::missedCall(1, "1002"),
                                 CallHistoryFixture::missedCall(2, "sip:1003@demo.telvoy.test"),
                                 CallHistoryFixture::missedCall(3, "+380501112233"),
                                 [] {
                                     json named = CallHistoryFixture::missedCall(4, "1004");
                                     named["client_name"] = "Front desk";
                                     return named;
                                 }()};
    f.calls().missedCalls = rows;
    CapturedLog log;
    auto before = await(repo().getMissedCallsList(MissedCallsFilter::all));
    EXPECT_EQ(before[0].clientName, "");
    EXPECT_TRUE(log.contains("ContactBook not cached yet, skipping enrichment"));

    (void)await(f.contactBook->getCachedContactBookData());
    const auto named = await(repo().getMissedCallsList(MissedCallsFilter::all));
    ASSERT_EQ(named.size(), 4u);
    EXPECT_EQ(named[0].clientName, "Ann Lee");
    EXPECT_EQ(named[1].clientName, "Bob Stone");
    EXPECT_EQ(named[2].clientName, "");
    EXPECT_EQ(named[3].clientName, "Front desk");
}

TEST_F(CallHistoryRepositoryTest, AiVoiceAgentPagesDetailsAndProcessing)
{
    f.setCallsLimit("2");
    f.calls().aiCalls = {CallHistoryFixture::aiCall(1, "vb-1", "SUCCESS", "+380501112233"),
                         CallHistoryFixture::aiCall(2, "vb-2", "IN_PROGRESS", "+380501112233"),
                         CallHistoryFixture::aiCall(3, "vb-3", "FAIL", "+380501112233"),
                         CallHistoryFixture::aiCall(4, "vb-4", "SUCCESS", "+380671234567")};
    const auto first = await(ai().getCachedFirstPage());
    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_TRUE(first.hasMore);
    const auto second = await(ai().getCallsPage(2));
    EXPECT_EQ(second.calls[0].uniqueId, "vb-3");
    EXPECT_FALSE(second.hasMore);
    (void)await(ai().getCallsPage(1));
    EXPECT_EQ(requestsTo("/calls").size(), 2u) << "page 1 comes from the cache";
    for (const auto& r : f.fake.requests())
        EXPECT_EQ(r.header("auth-key").has_value(), r.path.contains("aiVoiceAgentBridgeApi")) << r.path.toStdString();

    // No analysis: the listed call's status, without caching.
    const auto fallback = await(ai().getCallDetails("vb-2"));
    EXPECT_EQ(fallback.status, "IN_PROGRESS");
    EXPECT_FALSE(fallback.hasSummary());
    EXPECT_FALSE(ai().cachedCallDetails("vb-2"));
    EXPECT_THROW((void)await(ai().getCallDetails("vb-unknown")), ErrorResponse);

    // Only a finished analysis is kept.
    f.calls().aiDetails = {{"vb-1", {{"summary", "Asked for prices"}, {"status", "SUCCESS"}}},
                           {"vb-3", {{"summary", ""}, {"status", "FAIL"}}}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(await(ai().getCallDetails("vb-1")).summary, "Asked for prices");
        EXPECT_TRUE(await(ai().getCallDetails("vb-3")).isFail());
    }
    // vb-2 and vb-unknown once each, vb-1 once, vb-3 at each look.
    EXPECT_EQ(requestsTo("/calls/details").size(), 1u + 1u + 1u + 2u);

    // The other finished calls of the same client go with it; one still in
    // progress does not.
    f.setCallsLimit("25");
    ai().refreshCache();
    (void)await(ai().getCachedFirstPage());
    await(ai().processCall("vb-3", "failed_to_contact"));
    ASSERT_EQ(f.calls().checks.size(), 1u);
    EXPECT_EQ(f.calls().checks[0],
              (json{{"uniqueIds", {"vb-1", "vb-3"}}, {"userId", 7001}, {"reason", "failed_to_contact"}}));
    await(ai().processCall("vb-9", "another_channel"));
    EXPECT_EQ(f.calls().checks[1]["uniqueIds"], json::array({"vb-9"}));
}

} // namespace
} // namespace tvy::test
