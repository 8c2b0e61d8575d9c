// What the website analytics knows of a web visitor, against the in-process
// fake platform: the request as it goes out, the service's error codes, the
// strict reading of the answer, the call-card links, and the values the
// panel derives (the page the visitor is on, the age of a visit).
#include "support/crm_fixture.h"
#include "support/fake_platform/fake_visitors.h"

#include "platform/async/clock.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;

json entry(std::int64_t date, const char* type, json extra = json::object())
{
    json e{{"date", date}, {"type", type}};
    for (auto& [k, v] : extra.items())
        e[k] = v;
    return e;
}

json session(json entries, std::int64_t date = 1700000000)
{
    return json{{"sessionData", std::move(entries)},
                {"summarySession",
                 {{"browser", "Chrome"}, {"dateOfSession", date}, {"device", "desktop"}, {"geostation", "g"},
                  {"operatingSystem", "Linux"}, {"city", "Kyiv"}, {"countryIso", "UA"}}},
                {"utmSession",
                 {{"campaign", "spring"}, {"content", ""}, {"medium", "cpc"}, {"referral", "r"}, {"source", "ads"},
                  {"term", "phones"}}}};
}

class VisitorInsightTest : public ::testing::Test {
protected:
    VisitorInsightTest()
    {
        visitors.install(f.fake);
        await(f.settings->setSettings(Settings{}));
    }

    // The failure's user message of asking for `clientId`, "" when it worked.
    std::string failureOf(const std::string& clientId)
    {
        try {
            (void)await(f.repository->getTVYVistrelInfo(clientId));
        } catch (const ApiException& e) {
            return e.message();
        }
        return "";
    }

    CrmFixture f;
    FakeVisitors visitors;
};

TEST_F(VisitorInsightTest, PostsTheBodyWithTheKeyToTheAnalyticsServiceOnly)
{
    (void)await(f.repository->getTVYVistrelInfo("GA1.1.5"));
    Settings changed;
    changed.vistrelSettings.periodInDays = "30";
    changed.vistrelSettings.sessionsLimit = "3";
    await(f.settings->setSettings(changed));
    (void)await(f.repository->getTVYVistrelInfo("GA1.1.5"));

    const auto calls = f.fake.rpcCalls("getTvyVistrelData");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].role, "analyticsApi");
    EXPECT_EQ(calls[0].body.toStdString(),
              R"({"id":"999","jsonrpc":"2.0","method":"getTvyVistrelData","params":{"projectId":"1001",)"
              R"("clientId":"GA1.1.5","periodInDays":"7","allSessionsLimit":"10","allSessionsOffset":0}})");
    EXPECT_EQ(calls[1].data["params"]["periodInDays"], "30");
    EXPECT_EQ(calls[1].data["params"]["allSessionsLimit"], "3");
    for (const auto& call : calls)
        EXPECT_EQ(call.header("apikey"), QByteArray(CrmFixture::kAuthKey));

    // The caller lookups of the same provider never carry the key.
    f.signIn(true);
    (void)await(f.repository->getCallerDataFromCRM("+380441112233"));
    EXPECT_FALSE(f.fake.rpcCalls("getCallerDataFromCRM").at(0).header("apikey"));
}

TEST_F(VisitorInsightTest, ServiceErrors)
{
    struct Case {
        const char* name;
        json error;
        std::string failure; // "" for the empty insight
    } cases[] = {
        {"32404 means no data", {{"code", 32404}, {"message", "not found"}}, ""},
        {"-32404 is a failure", {{"code", -32404}, {"message", "Server busy"}}, "Server busy"},
        {"32404 as text is a failure", {{"code", "32404"}, {"message", "Odd code"}}, "Odd code"},
        {"no code", {{"message", "Broken"}}, "Broken"},
        {"no text message", {{"code", 1}, {"message", 5}}, "Unable to process the data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.fake.scriptNext(FakePlatform::Reply::ofJson(json{{"id", "999"}, {"jsonrpc", "2.0"}, {"error", c.error}}));
        if (c.failure.empty()) {
            const VistrelInfo info = await(f.repository->getTVYVistrelInfo("x"));
            EXPECT_TRUE(info.isEmptyData());
        } else {
            EXPECT_EQ(failureOf("x"), c.failure);
        }
    }
    // The fake's own answer for an id it does not know.
    EXPECT_TRUE(await(f.repository->getTVYVistrelInfo("unknown")).isEmptyData());
}

TEST_F(VisitorInsightTest, FailsWithoutStoredSettingsBeforeAsking)
{
    await(f.settings->clear());
    EXPECT_FALSE(failureOf("GA1.1.5").empty());
    EXPECT_TRUE(f.fake.rpcCalls("getTvyVistrelData").empty());
}

TEST_F(VisitorInsightTest, ReadsTheAnswerAndBuildsEncodedCallCardLinks)
{
    visitors.setInsight("GA1.1.5", json{{"city", "Kyiv"},
                                        {"sessionsForPeriod", 2},
                                        {"forPeriodCalls", 1},
                                        {"allSessions", json::array({session(json::array(
                                                             {entry(100, "call", {{"callId", "1234.5"}}),
                                                              entry(90, "pageview", {{"path", "shop.test/a"}, {"time", 12}})}))})}});
    visitors.setInsight("a&b=1", json{{"allSessions", json::array({session(json::array(
                                                             {entry(100, "call", {{"callId", "9"}})}))})}});
    const VistrelInfo info = await(f.repository->getTVYVistrelInfo("GA1.1.5"));
    EXPECT_EQ(info.city, "Kyiv");
    EXPECT_EQ(info.sessionsForPeriod, 2);
    EXPECT_TRUE(info.topPageviews.empty());
    ASSERT_EQ(info.allSessions.size(), 1u);
    const auto& entries = info.allSessions[0].sessionData;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].duration, -1) << "a call without its duration";
    EXPECT_EQ(entries[1].time, 12);
    const std::string reports = f.fake.serviceUrl("reports").toStdString();
    EXPECT_EQ(entries[0].callCardLink,
              reports + "call_log/1001/client-card?uniqueId=1234.5&linkedId=1234.5&clientId=GA1.1.5");
    EXPECT_EQ(entries[1].callCardLink, "");
    EXPECT_EQ(info.allSessions[0].summarySession.geostation, "g");
    EXPECT_EQ(info.allSessions[0].utmSession.term, "phones");

    const VistrelInfo odd = await(f.repository->getTVYVistrelInfo("a&b=1"));
    EXPECT_EQ(odd.allSessions.at(0).sessionData.at(0).callCardLink,
              reports + "call_log/1001/client-card?uniqueId=9&linkedId=9&clientId=a%26b%3D1");
}

TEST_F(VisitorInsightTest, AMalformedAnswerFailsAsAWhole)
{
    auto without = [](json s, const char* part, const char* key = nullptr) {
        if (key)
            s[part].erase(key);
        else
            s.erase(part);
        return s;
    };
    const json good = session(json::array({entry(1, "pageview")}));
    const json cases[] = {
        {{"allSessions", json::array({without(good, "summarySession")})}},
        {{"allSessions", json::array({without(good, "utmSession")})}},
        {{"allSessions", json::array({without(good, "summarySession", "dateOfSession")})}},
        {{"allSessions", json::array({without(good, "summarySession", "geostation")})}},
        {{"allSessions", json::array({session(json::array({json{{"type", "pageview"}}}))})}}, // no date
        {{"allSessions", json::array({session(json::array({entry(1, "call", {{"callId", 5}})}))})}},
        {{"allSessions", json::array({1})}},
        {{"sessionsForPeriod", "2"}},
        {{"city", 5}},
        {{"topPageviews", json::array({json{{"count", 1}, {"lastIner", 1}, {"path", "p"}, {"time", 1}}})}},
    };
    for (const json& result : cases) {
        SCOPED_TRACE(result.dump());
        visitors.setInsight("bad", result);
        EXPECT_EQ(failureOf("bad"), "Unable to process the data");
    }
}

TEST(VisitorInsight, ThePageTheVisitorIsOn)
{
    auto insight = [](std::vector<json> sessions) {
        json all = json::array();
        for (auto& s : sessions)
            all.push_back(s);
        return VistrelInfo::fromJson(json{{"allSessions", all}}, {});
    };
    const json calls = session(json::array({entry(1, "call")}));
    const json untitled = session(json::array({entry(1, "call"), entry(2, "pageview", {{"path", "shop.test/x"}})}));
    const json titled = session(json::array({entry(2, "pageview", {{"path", "shop.test/y"}, {"title", "Y"}})}));
    const json noPath = session(json::array({entry(2, "pageview", {{"title", "Y"}})}));

    EXPECT_EQ(insight({}).visitorWebsite(), std::nullopt);
    EXPECT_EQ(insight({session(json::array())}).visitorWebsite(), std::nullopt);
    EXPECT_EQ(insight({calls, titled}).visitorWebsite(), std::nullopt) << "only the first session counts";
    EXPECT_EQ(insight({noPath}).visitorWebsite(), std::nullopt);
    EXPECT_EQ(insight({untitled}).visitorWebsite(), (VisitorWebsite{"shop.test/x", "shop.test/x"}));
    EXPECT_EQ(insight({titled, calls}).visitorWebsite(), (VisitorWebsite{"Y", "shop.test/y"}));
    EXPECT_FALSE(insight({calls}).isEmptyData());
    EXPECT_TRUE(VistrelInfo::fromJson(json::object(), {}).isEmptyData());
}

TEST(VisitorInsight, AgeOfAVisitInWords)
{
    FakeClock clock(SystemTime{std::chrono::seconds(1'700'000'000)});
    setClock(&clock);
    const struct {
        std::int64_t ageSeconds;
        const char* words;
    } cases[] = {
        {30, "Less than minute ago"},     {90, "Less than hour ago"},         {2 * 3600, "Less than day ago"},
        {3 * 86400, "Less than week ago"}, {30 * 86400, "More than week ago"}, {7 * 86400, "More than week ago"},
        {-500, "Less than minute ago"},
    };
    for (const auto& c : cases) {
        SessionData d;
        d.date = 1'700'000'000 - c.ageSeconds;
        EXPECT_EQ(d.whenSessionStarted(), c.words) << c.ageSeconds;
    }
    setClock(nullptr);
}

} // namespace
} // namespace tvy::test
