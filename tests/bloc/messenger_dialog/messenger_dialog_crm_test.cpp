// The chat's client in the CRM: after each load the chat looks its number
// up (the mini-CRM without a CRM integration, the integration with one), and
// the event channel's CRM data for the chat's number merges into what is
// known; data for another number, a chat without a number and an agent
// without an integration change nothing.
#include "chat_fixture.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;
using Status = MessengerDialogChatBloc::Status;

constexpr const char* kPhone = "+380501112233";

json phoneDialog()
{
    return json::array({json{{"id", "d-phone"},
                             {"channel", "viber"},
                             {"manager", "k-1001"},
                             {"userName", "olga"},
                             {"phone", kPhone},
                             {"messages", json::array({json{{"from", "client"}, {"text", "Hello"}}})}}});
}

class MessengerDialogCrmTest : public ::testing::Test {
protected:
    // `visitor`: the web visitor's id ("" for none) and where his page is
    // asked (the fixture's, which knows none, when none is given).
    std::unique_ptr<MessengerDialogChatBloc> open(const std::string& dialogId, bool crmIntegration,
                                                  const std::string& visitor = "",
                                                  VisitorInsightLookup* insight = nullptr)
    {
        User user = f.crm.storedUser();
        user.crmIntegrationExists = crmIntegration;
        await(f.crm.users->setUser(user));
        MessengerDialogChatArgs args;
        args.dialogId = dialogId;
        args.channel = MessengerIntegrations::viber;
        args.canSendMessages = true;
        args.googleClientId = visitor;
        auto bloc = makeBloc<MessengerDialogChatBloc>(args, f.users, f.repo, f.media, f.sender, f.events,
                                                      insight ? *insight : f.visitors);
        bloc->useCrm(*f.crm.repository);
        bloc->add(MessengerDialogStartEvent{});
        EXPECT_TRUE(spinUntil([&] { return bloc->status() == Status::Loaded; }));
        return bloc;
    }
    const MessengerDialogLoadedState& st(const MessengerDialogChatBloc& b) { return ChatFixture::state(b); }
    void settle() { spinUntil([] { return false; }, 100ms); }

    ChatFixture f{0, phoneDialog()};
};

struct Lookup {
    const char* name;
    const char* dialogId;
    bool crmIntegration;
    const char* miniCrmId;   // "" for none
    const char* fio;         // the chat's name afterwards
    std::vector<CRMEntity> entities;
    std::size_t crmCalls;
};

TEST_F(MessengerDialogCrmTest, EachLoadLooksTheClientUpWhereTheAgentsCrmIs)
{
    f.crm.miniCrm.addClient(CrmFixture::kProjectId, FakeMiniCrm::client(17, CrmFixture::kProjectId, "Olga Ivanova", kPhone));
    f.crm.addCrmCaller(kPhone, json{{"integrationIsActive", true},
                                    {"crmDataIsPresent", true},
                                    {"firstName", "Olha"},
                                    {"lastName", "Ivanenko"},
                                    {"lead", "https://crm.example/lead/5"},
                                    {"contact", "https://crm.example/contact/9"}});
    const std::vector<Lookup> cases = {
        {"mini-CRM", "d-phone", false, "17", "", {}, 0},
        {"integration", "d-phone", true, "", "Olha Ivanenko",
         {CRMEntityLead("https://crm.example/lead/5"), CRMEntityContact("https://crm.example/contact/9")}, 1},
        {"no number", "d-1", true, "", "Olena K", {}, 0},
    };
    for (const Lookup& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = f.crm.fake.rpcCalls("getCallerDataFromCRM").size();
        auto bloc = open(c.dialogId, c.crmIntegration);
        if (*c.miniCrmId)
            ASSERT_TRUE(spinUntil([&] { return !bloc->crm()->miniCrmClientId().isEmpty(); }));
        else if (!c.entities.empty())
            ASSERT_TRUE(spinUntil([&] { return bloc->clientState().crmEntity.has_value(); }));
        settle();
        EXPECT_EQ(bloc->crm()->miniCrmClientId().toStdString(), c.miniCrmId);
        EXPECT_EQ(bloc->clientState().crmEntity.value_or(std::vector<CRMEntity>{}), c.entities);
        EXPECT_EQ(bloc->header()->hasHeaderPanelContent(), !c.entities.empty());
        EXPECT_EQ(st(*bloc).dialog.fio, c.fio);
        EXPECT_EQ(f.crm.fake.rpcCalls("getCallerDataFromCRM").size() - before, c.crmCalls);
        if (*c.miniCrmId)
            EXPECT_EQ(bloc->crm()->miniCrmClientName(), "Olga Ivanova");
        await(bloc->close());
    }
}

struct Pushed {
    const char* name;
    bool crmIntegration;
    const char* number;
    std::vector<CRMEntity> entities; // afterwards
    const char* fio;
};

TEST_F(MessengerDialogCrmTest, PushedCrmDataForThisNumberMergesIntoTheChat)
{
    f.crm.addCrmCaller(kPhone, json{{"integrationIsActive", true},
                                    {"crmDataIsPresent", true},
                                    {"firstName", "Olha"},
                                    {"lead", "https://crm.example/lead/5"},
                                    {"contact", "https://crm.example/contact/9"}});
    const json pushed{{"firstName", "Olga"}, {"lastName", "Ivanova"}, {"lead", "https://crm.example/lead/6"},
                      {"deal", "https://crm.example/deal/2"}};
    const std::vector<CRMEntity> before = {CRMEntityLead("https://crm.example/lead/5"),
                                           CRMEntityContact("https://crm.example/contact/9")};
    const std::vector<Pushed> cases = {
        {"this number without its plus", true, "380501112233",
         {CRMEntityLead("https://crm.example/lead/6"), CRMEntityDeal("https://crm.example/deal/2"),
          CRMEntityContact("https://crm.example/contact/9")},
         "Olga Ivanova"},
        {"another number", true, "+380509999999", before, "Olha"},
        {"no integration", false, kPhone, {}, ""},
    };
    for (const Pushed& c : cases) {
        SCOPED_TRACE(c.name);
        auto bloc = open("d-phone", c.crmIntegration);
        if (c.crmIntegration)
            ASSERT_TRUE(spinUntil([&] { return bloc->clientState().crmEntity.has_value(); }));
        settle();
        bloc->onCrmData(c.number, pushed);
        settle();
        EXPECT_EQ(bloc->clientState().crmEntity.value_or(std::vector<CRMEntity>{}), c.entities);
        EXPECT_EQ(st(*bloc).dialog.fio, c.fio);
        await(bloc->close());
    }
}

// A failing lookup is shown once and keeps what was known.
TEST_F(MessengerDialogCrmTest, AFailedLookupShowsWhyAndKeepsTheChat)
{
    f.crm.fake.rpcError("getCallerDataFromCRM", -32000, "CRM is down");
    std::vector<QString> alerts;
    auto bloc = open("d-phone", true);
    settle(); // the lookup after the first load
    QObject::connect(bloc.get(), &MessengerDialogChatBloc::presented,
                     [&](const QString& text, ui::SnackBarType) { alerts.push_back(text); });
    bloc->reload();
    ASSERT_TRUE(spinUntil([&] { return !alerts.empty(); }));
    settle();
    // The cached and the fresh history each look the client up.
    for (const QString& alert : alerts)
        EXPECT_EQ(alert, "Failed to load CRM data");
    EXPECT_FALSE(bloc->clientState().crmEntity.has_value());
    EXPECT_EQ(st(*bloc).dialog.phone, kPhone);
    await(bloc->close());
}

// The page a web visitor came from is asked once per chat; a chat that
// loads afresh (under the progress bar, as after a contact saved from it)
// keeps the page.
TEST_F(MessengerDialogCrmTest, AFreshLoadKeepsTheVisitorsPage)
{
    struct OnePage : VisitorInsightLookup {
        int asked = 0;
        Task<std::optional<VisitorWebsite>> visitorWebsite(std::string) override
        {
            ++asked;
            co_return VisitorWebsite{"Prices", "shop.example/prices"};
        }
    } insight;
    auto bloc = open("d-phone", false, "g-1", &insight);
    ASSERT_TRUE(spinUntil([&] { return bloc->header()->visitorWebsite() == "Prices"; }));
    bool reloading = false;
    QObject::connect(bloc.get(), &BlocBase::stateChanged,
                     [&] { reloading = reloading || bloc->status() == Status::Loading; });
    bloc->add(MessengerDialogLoadEvent{{}, true, std::nullopt});
    ASSERT_TRUE(spinUntil([&] { return reloading && bloc->status() == Status::Loaded; }));
    settle();
    EXPECT_EQ(bloc->header()->visitorWebsite(), "Prices");
    EXPECT_EQ(bloc->header()->visitorWebsitePath(), "shop.example/prices");
    EXPECT_TRUE(bloc->header()->hasHeaderPanelContent());
    EXPECT_EQ(insight.asked, 1);
    await(bloc->close());
}

} // namespace
} // namespace tvy::test
