// Who a chat's client is, behind a bare controller on the fake clock and the
// in-process fake platform: the CRM lookup that lands in the chat as it is
// when the answer comes, the CRM data pushed for the client's number, the
// website he came from, asking for his contact details and filing him in
// the CRM, each with what the agent is told.

#include "base/api_exception.h"
#include "bloc/bloc/bloc.h"
#include "bloc/bloc/emit_changed.h"
#include "bloc/messenger_dialog/chat_client_handlers.h"
#include "chat_fixture.h"
#include "repositories/crm/vistrel_info_repository.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tvy::test::chat_client_handlers {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;
using State = MessengerDialogState;
using Loaded = MessengerDialogLoadedState;

constexpr const char* kPhone = "+380501112233";

// A controller of the chat's state that hands the part's events to it and
// puts what each answers into the chat as MessengerDialogChatBloc does (a
// failed request fails the chat), and records what the part adds and tells.
class ClientFixture : public Bloc<State, MessengerDialogSnackBarEvent> {
public:
    explicit ClientFixture(State initial) : Bloc(std::move(initial))
    {
        on<Seed>([](const Seed& s, Emitter<State>& emitter) { emitter(s.state); });
    }
    // A state the controller reached elsewhere (a page, a message).
    struct Seed {
        State state;
    };
    void route(ChatClientHandlers& part)
    {
        QObject::connect(&part, &ChatClientHandlers::presented, this,
                         [this](const MessengerDialogSnackBarEvent& e) { told.push_back(e); });
        on<MessengerDialogCrmDataEvent>(
            [this, &part](const MessengerDialogCrmDataEvent& e, Emitter<State>& emitter) { show(emitter, part.handle(e)); });
        on<MessengerDialogUpdateCrmDataEvent>(
            [this, &part](const MessengerDialogUpdateCrmDataEvent& e, Emitter<State>& emitter) {
                return lookUp(part, e, emitter);
            },
            restartable());
        on<MessengerDialogLoadVisitorWebsiteEvent>(
            [&part](const MessengerDialogLoadVisitorWebsiteEvent& e, Emitter<State>&) { return part.handle(e); });
        ask<MessengerDialogCreateEntityInCRMEvent, MessengerDialogRequestContactDetailsEvent>(part);
    }
    const Loaded& loaded() const { return std::get<Loaded>(state()); }

    std::vector<ChatClientHandlers::Event> added;
    std::vector<MessengerDialogSnackBarEvent> told;

private:
    void show(Emitter<State>& emitter, const ChatClientHandlers::ChatChanges& changes)
    {
        if (changes)
            emitChangedFrom<Loaded>(state(), emitter, [&](Loaded& l) { l.dialog = l.dialog.copyWith(*changes); });
    }
    Task<void> lookUp(ChatClientHandlers& part, const MessengerDialogUpdateCrmDataEvent& e, Emitter<State>& emitter)
    {
        show(emitter, co_await part.handle(e));
    }
    template <class E>
    Task<void> askOne(ChatClientHandlers& part, const E& e, Emitter<State>& emitter)
    {
        if (auto failure = co_await part.handle(e))
            emitter(MessengerDialogErrorState{{}, ApiException::getUserMessage(failure->error)});
    }
    template <class... Es>
    void ask(ChatClientHandlers& part)
    {
        (on<Es>([this, &part](const Es& e, Emitter<State>& emitter) { return askOne(part, e, emitter); }), ...);
    }
};

// The web visitor's page, scripted: found, none, or a failed lookup.
class ScriptedInsight : public VisitorInsightLookup {
public:
    std::optional<VisitorWebsite> website;
    bool fails = false;
    std::vector<std::string> asked;
    Task<std::optional<VisitorWebsite>> visitorWebsite(std::string googleClientId) override
    {
        asked.push_back(googleClientId);
        if (fails)
            throw std::runtime_error("insight is down");
        co_return website;
    }
};

class ChatClientHandlersTest : public ::testing::Test {
protected:
    void TearDown() override { shut(); }
    // A part for a chat of client `phone` ("" for none) and web visitor
    // `googleClientId`, behind a fixture that starts from the loaded chat.
    void make(bool crmIntegration, const std::string& googleClientId = "", const std::string& phone = kPhone)
    {
        shut();
        User agent = f.crm.storedUser();
        agent.ketuId = "k-1001";
        agent.crmIntegrationExists = crmIntegration;
        await(f.crm.users->setUser(agent));
        lookup = std::make_unique<ChatClientLookup>(f.repo, crmIntegration);
        lookup->useCrm(*f.crm.repository);
        Loaded start;
        start.dialog.dialogId = "d-phone";
        start.dialog.client = "olga";
        start.dialog.phone = phone;
        fixture = std::make_unique<ClientFixture>(start);
        part = std::make_unique<ChatClientHandlers>(ChatClientHandlers::Ports{
            .tag = "MessengerDialogChatBloc",
            .loaded = [this] { return std::get_if<Loaded>(&fixture->state()); },
            .add = [this](ChatClientHandlers::Event e) { fixture->added.push_back(std::move(e)); },
            .messenger = f.repo,
            .client = *lookup,
            .visitorInsight = insight,
            .dialogId = "d-phone",
            .phone = "",
            .googleClientId = googleClientId});
        fixture->route(*part);
    }
    void shut()
    {
        if (fixture) {
            auto done = fixture->close();
            processEvents();
        }
        part.reset();
        fixture.reset();
    }
    // Runs `event` to its end.
    template <class E>
    void run(E event)
    {
        fixture->add(std::move(event));
        settle();
    }
    void settle() { spinUntil([] { return false; }, 100ms); }
    MessengerDialogChat chatWith(const std::string& phone) const
    {
        MessengerDialogChat chat = fixture->loaded().dialog;
        chat.phone = phone;
        return chat;
    }

    ChatFixture f{0, json::array({json{{"id", "d-phone"},
                                       {"channel", "viber"},
                                       {"manager", "k-1001"},
                                       {"userName", "olga"},
                                       {"messages", json::array({json{{"from", "client"}, {"text", "Hello"}}})}}})};
    ScriptedInsight insight;
    std::unique_ptr<ChatClientLookup> lookup;
    std::unique_ptr<ClientFixture> fixture;
    std::unique_ptr<ChatClientHandlers> part;
};

TEST_F(ChatClientHandlersTest, ALookupLandsInTheChatAsItIsWhenTheAnswerComes)
{
    f.crm.addCrmCaller(kPhone, json{{"integrationIsActive", true},
                                    {"crmDataIsPresent", true},
                                    {"firstName", "Olha"},
                                    {"lastName", "Ivanenko"},
                                    {"lead", "https://crm.example/lead/5"}});
    make(true);

    // A message comes while the CRM is asked: it stays, and the name, the
    // given number and the records join it.
    fixture->add(MessengerDialogUpdateCrmDataEvent{{}, chatWith(kPhone), std::string("+380509999999")});
    Loaded meanwhile = fixture->loaded();
    MessengerDialogChatMessage message;
    message.id = "m-new";
    meanwhile.dialog.messages.insert(meanwhile.dialog.messages.begin(), message);
    fixture->add(ClientFixture::Seed{meanwhile});
    ASSERT_TRUE(spinUntil([&] { return part->state().crmEntity.has_value(); }));
    EXPECT_EQ(fixture->loaded().dialog.fio, "Olha Ivanenko");
    EXPECT_EQ(fixture->loaded().dialog.phone, "+380509999999");
    ASSERT_FALSE(fixture->loaded().dialog.messages.empty());
    EXPECT_EQ(fixture->loaded().dialog.messages.front().id, "m-new");
    EXPECT_EQ(*part->state().crmEntity, std::vector<CRMEntity>{CRMEntityLead("https://crm.example/lead/5")});
    EXPECT_TRUE(fixture->told.empty());

    // A failed lookup is told and keeps what was known.
    f.crm.fake.rpcError("getCallerDataFromCRM", -32000, "CRM is down");
    run(MessengerDialogUpdateCrmDataEvent{{}, chatWith(kPhone), std::nullopt});
    ASSERT_EQ(fixture->told.size(), 1u);
    EXPECT_EQ(fixture->told[0].text, "Failed to load CRM data");
    EXPECT_EQ(fixture->loaded().dialog.fio, "Olha Ivanenko");
    EXPECT_TRUE(part->state().crmEntity.has_value());

    // Without a loaded chat nothing is asked.
    const std::size_t asked = f.crm.fake.rpcCalls("getCallerDataFromCRM").size();
    fixture->add(ClientFixture::Seed{MessengerDialogLoadingState{}});
    run(MessengerDialogUpdateCrmDataEvent{{}, chatWith(kPhone), std::nullopt});
    EXPECT_EQ(f.crm.fake.rpcCalls("getCallerDataFromCRM").size(), asked);
}

TEST_F(ChatClientHandlersTest, PushedDataCountsOnlyForTheClientsNumberAndMergesIntoHisRecords)
{
    const json data{{"firstName", "Olga"}, {"lastName", "Ivanova"}, {"deal", "https://crm.example/deal/2"}};
    const struct {
        const char* name;
        bool crmIntegration;
        const char* number;
        bool taken;
    } cases[] = {
        {"his number without its plus", true, "380501112233", true},
        {"another number", true, "+380509999999", false},
        {"no integration", false, kPhone, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.crmIntegration);
        part->pushed(c.number, data);
        EXPECT_EQ(fixture->added.size(), c.taken ? 1u : 0u);
    }

    // Merged into what is known; the name follows the CRM's.
    make(true);
    part->show({.crmEntity = std::vector<CRMEntity>{CRMEntityLead("https://crm.example/lead/5")}});
    part->pushed(kPhone, data);
    ASSERT_EQ(fixture->added.size(), 1u);
    run(std::get<MessengerDialogCrmDataEvent>(fixture->added[0]));
    EXPECT_EQ(*part->state().crmEntity, (std::vector<CRMEntity>{CRMEntityLead("https://crm.example/lead/5"),
                                                                 CRMEntityDeal("https://crm.example/deal/2")}));
    EXPECT_EQ(fixture->loaded().dialog.fio, "Olga Ivanova");
    run(MessengerDialogCrmDataEvent{{}, {}, std::nullopt});
    EXPECT_EQ(fixture->loaded().dialog.fio, "Olga Ivanova") << "data without a name keeps the name";
}

TEST_F(ChatClientHandlersTest, TheVisitorsWebsiteIsShownWhenFoundAndAFailureOnlyLogged)
{
    const VisitorWebsite prices{"Prices", "shop.example/prices"};
    const struct {
        const char* name;
        const char* googleClientId;
        std::optional<VisitorWebsite> website;
        bool fails;
        std::optional<VisitorWebsite> shown;
        std::size_t asked;
    } cases[] = {
        {"a web visitor", "g-1", prices, false, prices, 1},
        {"nothing known", "g-1", std::nullopt, false, std::nullopt, 1},
        {"the lookup failed", "g-1", prices, true, std::nullopt, 1},
        {"not a web visitor", "", prices, false, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        insight.asked.clear();
        insight.website = c.website;
        insight.fails = c.fails;
        make(false, c.googleClientId);
        run(MessengerDialogLoadVisitorWebsiteEvent{});
        EXPECT_EQ(part->state().visitorWebsite, c.shown);
        EXPECT_EQ(insight.asked.size(), c.asked);
        EXPECT_TRUE(fixture->told.empty());
    }
}

TEST_F(ChatClientHandlersTest, FilingTheClientAndAskingForHisDetailsTellTheOutcome)
{
    // Filed under the chat's client name.
    make(false);
    MessengerDialog record;
    record.id = "d-phone";
    record.userName = "olga";
    run(MessengerDialogCreateEntityInCRMEvent{{}, record, kPhone});
    EXPECT_TRUE(part->state().isSuccessCreateEntityInCrm);
    ASSERT_EQ(f.messenger.filledUp().size(), 1u);
    EXPECT_EQ(f.messenger.filledUp().back()["fio"], "olga");
    ASSERT_EQ(fixture->told.size(), 1u);
    EXPECT_EQ(fixture->told[0].text, "Data successfully sent");
    EXPECT_EQ(fixture->told[0].type, ui::SnackBarType::Info);

    // A refusal fails the chat with the service's text.
    f.messenger.failWith("fillUpMessengerData", -32000, "CRM is down");
    run(MessengerDialogCreateEntityInCRMEvent{{}, record, kPhone});
    ASSERT_TRUE(std::holds_alternative<MessengerDialogErrorState>(fixture->state()));
    EXPECT_EQ(std::get<MessengerDialogErrorState>(fixture->state()).message, "CRM is down");
    EXPECT_EQ(fixture->told.size(), 1u);
    f.messenger.clearFailures();

    // Asking for his details: told only while nothing of him is known.
    const struct {
        const char* name;
        const char* phone;
        std::size_t told;
    } cases[] = {{"nothing known", "", 1}, {"his number known", kPhone, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make(false, "", c.phone);
        run(MessengerDialogRequestContactDetailsEvent{});
        EXPECT_TRUE(part->state().isSuccessRequestContactDetails);
        ASSERT_EQ(fixture->told.size(), c.told);
        if (c.told)
            EXPECT_EQ(fixture->told[0].type, ui::SnackBarType::Info);
    }
}

} // namespace
} // namespace tvy::test::chat_client_handlers
