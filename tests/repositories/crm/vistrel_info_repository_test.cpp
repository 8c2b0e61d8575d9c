// The caller lookup against the fake platform: the CRM integration's request,
// the mini-CRM search, the per-number cache and the CRM entities of a number.
#include "support/crm_fixture.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using Ids = VistrelInfoRepository::CallerIds;

json crmAnswer(const std::string& first, const std::string& last, const std::string& lead = "")
{
    return json{{"firstName", first}, {"lastName", last}, {"lead", lead}, {"crmDataIsPresent", true},
                {"integrationIsActive", true}};
}

TEST(CallerLookup, IntegrationRequestsByNumberOrByIds)
{
    CrmFixture f(true);
    struct Case {
        const char* name;
        std::string number;
        Ids ids;
        json callerId;
        std::string leadId, contactId;
    } cases[] = {
        {"a number is reduced to its digits", "+38 (044) 111-22-33", {}, "+380441112233", "", ""},
        {"a text with letters goes as it is", "olga.sip", {}, "olga.sip", "", ""},
        {"a lead id replaces the number", "+380441112233", {std::nullopt, "310", std::nullopt}, nullptr, "310", ""},
        {"a CRM contact id replaces the number", "+380441112233", {std::nullopt, "", "C-9"}, nullptr, "", "C-9"},
        {"the mini-CRM id goes nowhere", "0441112233", {"17", std::nullopt, std::nullopt}, "0441112233", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        await(f.repository->getCallerDataFromCRM(c.number, c.ids));
        const auto calls = f.fake.rpcCalls("getCallerDataFromCRM");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().role, "platformIntegration");
        EXPECT_EQ(calls.back().data["params"], (json{{"projectId", "1001"}, {"callerId", c.callerId},
                                                     {"leadId", c.leadId}, {"contactId", c.contactId}}));
    }
    // Nothing went to the mini-CRM, not even a login.
    EXPECT_TRUE(f.miniCrm.calls().empty());
}

TEST(CallerLookup, IntegrationNamesCallersWhileTheMiniCrmLoginFails)
{
    CrmFixture f(true);
    f.signIn(true, "a-token-the-mini-crm-refuses");
    f.addCrmCaller("+380931112233", crmAnswer("Ihor", "Sydorenko", "https://crm/lead/1"));
    EXPECT_EQ(await(f.repository->getCallerDataFromCRM("+380931112233")).getClientName(), "Ihor Sydorenko");
    EXPECT_EQ(f.miniCrm.logins(), 0);

    // Its CRM entities; without links only the name.
    const auto entities = await(f.repository->getCRMEntity("+380931112233"));
    ASSERT_TRUE(entities);
    EXPECT_EQ(entities->first, (std::vector<CRMEntity>{CRMEntityLead("https://crm/lead/1")}));
    f.addCrmCaller("+380931112244", crmAnswer("Ira", ""));
    const auto nameOnly = await(f.repository->getCRMEntity("+380931112244"));
    EXPECT_EQ(*nameOnly, (VistrelInfoRepository::CRMEntities{std::nullopt, "Ira"}));
    EXPECT_FALSE(f.repository->cachedCallerData("+380931112244")); // entities leave the cache alone

    // Without the integration: nothing is asked.
    f.signIn(false);
    const auto asked = f.fake.requests().size();
    EXPECT_EQ(await(f.repository->getCRMEntity("+380931112233")), std::nullopt);
    EXPECT_EQ(f.fake.requests().size(), asked);
}

TEST(CallerLookup, MiniCrmSearchesTheNumberOrReadsTheContactById)
{
    CrmFixture f;
    auto record = FakeMiniCrm::client(17, CrmFixture::kProjectId, "Olga Ivanova", "+38 (050) 111-22-33");
    record["leadLink"] = "https://crm/lead/17";
    f.miniCrm.addClient(CrmFixture::kProjectId, record);
    f.miniCrm.addClient(CrmFixture::kProjectId, FakeMiniCrm::client(18, CrmFixture::kProjectId, "Pavlo", "+1"));

    const CRMCallData byNumber = await(f.repository->getCallerDataFromCRM("+38 050 111 22 33"));
    EXPECT_EQ(byNumber.getClientName(), "Olga Ivanova");
    EXPECT_EQ(byNumber.id, 17);
    EXPECT_EQ(byNumber.lead, "https://crm/lead/17");
    EXPECT_EQ(f.miniCrm.calls().back(), "GET /contacts?search=%2B380501112233&itemsPerPage=1&page=1");

    EXPECT_EQ(await(f.repository->getCallerDataFromCRM("+380501112233", {"18", {}, {}})).getClientName(), "Pavlo");
    EXPECT_EQ(f.miniCrm.calls().back(), "GET /contacts/18");

    // An empty or partly numeric id counts as absent: the number is searched.
    for (const char* id : {"", "12a"}) {
        EXPECT_EQ(await(f.repository->getCallerDataFromCRM("+380501112233", {id, {}, {}})).id, 17) << id;
        EXPECT_EQ(f.miniCrm.calls().back().rfind("GET /contacts?search=", 0), 0u) << id;
    }
    for (const auto& r : f.fake.requests())
        EXPECT_NE(r.path, "/rest/miniCRM/contacts/");

    // Nobody: the empty data.
    const CRMCallData nobody = await(f.repository->getCallerDataFromCRM("+449999999999"));
    EXPECT_EQ(nobody, CRMCallData{});
}

TEST(CallerLookup, PlainAnswersAreCachedByTheNumberAsWritten)
{
    CrmFixture f;
    f.miniCrm.addClient(CrmFixture::kProjectId,
                        FakeMiniCrm::client(17, CrmFixture::kProjectId, "Olga Ivanova", "+380501112233"));
    VistrelInfoRepository& repo = *f.repository;

    await(repo.getCallerDataFromCRM("+380501112233"));
    EXPECT_EQ(repo.cachedCallerData("+380501112233")->id, 17);
    for (const char* other : {"380501112233", "+380 50 111 22 33"})
        EXPECT_FALSE(repo.cachedCallerData(other)) << other;

    // Lookups with an id are not cached.
    for (const Ids& ids : {Ids{"17", {}, {}}, Ids{{}, "310", {}}, Ids{{}, {}, "C-9"}}) {
        await(repo.getCallerDataFromCRM("0501112233", ids));
        EXPECT_FALSE(repo.cachedCallerData("0501112233"));
    }
    // No match is an answer like any other.
    await(repo.getCallerDataFromCRM("+449999999999"));
    EXPECT_EQ(repo.cachedCallerData("+449999999999"), CRMCallData{});

    // A failure keeps the earlier entry.
    f.miniCrm.failNextWith("Service is down");
    EXPECT_THROW(await(repo.getCallerDataFromCRM("+380501112233")), ErrorResponse);
    EXPECT_EQ(repo.cachedCallerData("+380501112233")->id, 17);

    // A lookup under way when the cache is cleared answers, but stays out.
    auto inFlight = repo.getCallerDataFromCRM("+380501112233");
    ASSERT_FALSE(inFlight.isDone());
    repo.clearCallerDataCache();
    EXPECT_EQ(await(inFlight).id, 17);
    EXPECT_FALSE(repo.cachedCallerData("+380501112233"));
    EXPECT_EQ(repo.callerDataGeneration(), 1u);
}

} // namespace
} // namespace tvy::test
