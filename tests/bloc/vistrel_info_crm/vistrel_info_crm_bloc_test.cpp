// The CRM panel's controller over the fake platform: what it writes into the
// telephony data, the cached start, which data it shows beside the call's
// own, and pushed data that cannot be read.
#include "crm_panel_fixture.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using Status = VistrelInfoCRMBloc::Status;

class VistrelInfoCRMBlocTest : public ::testing::Test {
protected:
    std::unique_ptr<VistrelInfoCRMBloc> make(const std::string& number, bool useCachedData = false)
    {
        auto bloc = std::unique_ptr<VistrelInfoCRMBloc>(
            f.factory.create(QString::fromStdString(number), useCachedData, nullptr));
        QObject::connect(bloc.get(), &BlocBase::stateChanged, [this, b = bloc.get()] { statuses.push_back(b->status()); });
        return bloc;
    }
    void addOlga()
    {
        auto record = FakeMiniCrm::client(17, CrmFixture::kProjectId, "Olga Ivanova", "+380501112233");
        record["organizations"] = json::array({{{"@type", "Organization"}, {"@id", "/organizations/1"}, {"id", 1},
                                                {"projectId", 1001}, {"name", "Northwind"}, {"deleted", false}}});
        f.crm.miniCrm.addClient(CrmFixture::kProjectId, record);
    }

    CrmPanelFixture f;
    std::vector<Status> statuses;
};

TEST_F(VistrelInfoCRMBlocTest, AnAnswerNamesTheNumberInTheTelephonyData)
{
    addOlga();
    // What the call engine knew of the number stays.
    f.telephony.setTelephonyData("+380501112233", TelephonyData{"GA1.1.17", "+380501112233", "1001", "+380501112233", {}, {}});
    auto bloc = make("+380501112233");
    bloc->request("+380501112233");
    ASSERT_TRUE(spinUntil([&] { return bloc->status() == Status::Loaded; }));
    const TelephonyData stored = f.telephony.getTelephonyData(QStringLiteral("+380501112233"));
    EXPECT_EQ(stored.name, "Olga Ivanova");
    EXPECT_EQ(stored.organizations, "Northwind");
    EXPECT_EQ(stored.contactId, 17);
    EXPECT_EQ(stored.clientId, "GA1.1.17");
    EXPECT_EQ(stored.from, "+380501112233");
    EXPECT_EQ(stored.to, "1001");
    EXPECT_EQ(statuses, (std::vector<Status>{Status::Loading, Status::Loaded}));

    // A newer request drops the running one from the panel, but its answer
    // still names its own number.
    f.crm.miniCrm.addClient(CrmFixture::kProjectId,
                            FakeMiniCrm::client(18, CrmFixture::kProjectId, "Pavlo Demchenko", "+380671234567"));
    bloc->request("+380671234567");
    // Its answer may come within the same turn of the event loop that shows
    // the loading state, so either counts as started.
    ASSERT_TRUE(spinUntil([&] {
        return bloc->status() == Status::Loading || bloc->loadedNumber() == "+380671234567";
    }));
    bloc->request("+380999999999");
    ASSERT_TRUE(spinUntil([&] {
        return bloc->status() == Status::Loaded && bloc->loadedNumber() == "+380999999999";
    }));
    EXPECT_TRUE(spinUntil([&] {
        return f.telephony.getTelephonyData(QStringLiteral("+380671234567")).name == "Pavlo Demchenko";
    }));
}

TEST_F(VistrelInfoCRMBlocTest, ACachedPanelShowsTheEntryAndRefreshesWithoutLoading)
{
    addOlga();
    EXPECT_TRUE(make("+380501112233", true)->status() == Status::Empty); // nothing cached yet
    await(f.crm.repository->getCallerDataFromCRM("+380501112233"));
    auto bloc = make("+380501112233", true);
    EXPECT_EQ(bloc->status(), Status::Loaded);
    EXPECT_EQ(bloc->shownName(), "Olga Ivanova");
    // The contact was renamed meanwhile: the refresh shows the new name
    // without a loading state in between.
    f.crm.miniCrm.project(CrmFixture::kProjectId)->clients.back()["fullName"] = "Olga Petrenko";
    bloc->request("+380501112233");
    ASSERT_TRUE(spinUntil([&] { return bloc->shownName() == "Olga Petrenko"; }));
    EXPECT_EQ(statuses, std::vector<Status>{Status::Loaded});
}

TEST_F(VistrelInfoCRMBlocTest, TheCallsOwnDataStandsInForAnAnswerThatKnowsNothingMore)
{
    CRMCallData ofCall;
    ofCall.firstName = "Named";
    ofCall.lastName = "By The Call";
    ofCall.lead = "https://crm/lead/1";
    struct Case {
        const char* name;
        json answer; // of the integration
        QString shown;
    } cases[] = {
        {"no id, no CRM data", json{{"integrationIsActive", true}}, "Named By The Call"},
        {"CRM data present", json{{"firstName", "Ihor"}, {"crmDataIsPresent", true}}, "Ihor"},
    };
    CrmPanelFixture integration(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        integration.crm.fake.rpcResult("getCallerDataFromCRM", c.answer);
        auto bloc = std::unique_ptr<VistrelInfoCRMBloc>(integration.factory.create("+380931112233", false, nullptr));
        bloc->setCallData(QVariant::fromValue(ofCall));
        bloc->request("+380931112233");
        ASSERT_TRUE(spinUntil([&] { return bloc->status() == Status::Loaded; }));
        EXPECT_EQ(bloc->shownName(), c.shown);
    }
    // A mini-CRM contact (with an id) is shown as it is.
    addOlga();
    auto bloc = make("+380501112233");
    bloc->setCallData(QVariant::fromValue(ofCall));
    bloc->request("+380501112233");
    ASSERT_TRUE(spinUntil([&] { return bloc->status() == Status::Loaded; }));
    EXPECT_EQ(bloc->shownName(), "Olga Ivanova");
    EXPECT_TRUE(bloc->links().isEmpty());
}

TEST_F(VistrelInfoCRMBlocTest, PushedDataThatCannotBeReadFailsLikeALookup)
{
    auto bloc = make("+380931112233");
    QStringList alerts;
    QObject::connect(bloc.get(), &VistrelInfoCRMBloc::presented,
                     [&](VistrelInfoCRMBloc::Prompt, const QString& text) { alerts << text; });
    f.pushCrmData("+380931112233", {{"id", "not a number"}});
    ASSERT_TRUE(spinUntil([&] { return bloc->status() == Status::Error; }));
    EXPECT_EQ(alerts, QStringList{"Unable to process the data"});
    // The message is shown once: the state no longer asks for it.
    ASSERT_TRUE(spinUntil([&] { return std::get<VistrelInfoCRMErrorState>(bloc->state()).showMessage == false; }));
    EXPECT_EQ(alerts.size(), 1);
}

TEST(VistrelInfoCRMBlocSync, AMiniCrmSynchronisationReloadsOnlyALoadedPanelWithoutIntegration)
{
    struct Case {
        const char* name;
        bool integration;
        std::string number;
        bool reloads;
    } cases[] = {
        {"mini-CRM, loaded", false, "+380501112233", true},
        {"CRM integration, loaded", true, "+380501112233", false},
        {"mini-CRM, nothing loaded", false, "12345", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CrmPanelFixture f(c.integration);
        auto bloc = std::unique_ptr<VistrelInfoCRMBloc>(f.factory.create(QString::fromStdString(c.number), false, nullptr));
        bloc->request(QString::fromStdString(c.number));
        if (c.number.size() > 5)
            ASSERT_TRUE(spinUntil([&] { return bloc->status() == Status::Loaded; }));
        else
            processEvents();
        CapturedLog logs;
        f.contactsSynced();
        processEvents();
        EXPECT_EQ(logs.containing("_requestVistrelInfoCRMEvent " + c.number).size(), c.reloads ? 1u : 0u);
        // The reload ends before the platform under it goes.
        if (c.reloads)
            EXPECT_TRUE(spinUntil([&] { return !logs.containing("setTelephonyData: number:" + c.number).empty(); }));
    }
}

} // namespace
} // namespace tvy::test
