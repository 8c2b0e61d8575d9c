// The visitors on the site: the request and its reading against the
// in-process fake platform, the avatar of a visitor, and the controller over
// the five-second cache (a reopened tab shows the held list at once, then
// the fresh one; an older list makes it wait).
#include "clients_on_site_fixture.h"

#include "base/helpers/transformer_helper.h"
#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "platform/async/clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>


namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

std::vector<std::string> titlesOf(const std::vector<ClientOnSite>& list)
{
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(c.getClientTitle().toStdString());
    return out;
}

TEST(ClientsOnSiteData, RequestAndReading)
{
    ClientsOnSiteFixture f;
    using V = ClientsOnSiteFixture;
    json unnamed = V::visitor("", "380445551234", "c3");
    unnamed["fio"] = nullptr;
    unnamed["fullName"] = "From full name";
    json numberOnly = V::visitor("", "380445551299", "c4");
    numberOnly.erase("fio");
    const struct {
        const char* name;
        json result;
        std::vector<std::string> titles;
    } cases[] = {
        {"an empty object", json::object(), {}},
        {"an empty array", json::array(), {}},
        {"members in the object's order", json{{"z", V::visitor("Zoe", "1", "c1")}, {"a", V::visitor("Adam", "2", "c2")}},
         {"Zoe", "Adam"}},
        {"fio null: the full name; neither: the number",
         json{{"1", unnamed}, {"2", numberOnly}},
         {"From full name", TransformerHelper::prettyDirectionTransformer("380445551299").toStdString()}},
        {"a calldate that is no whole number in a string drops that visitor only",
         json{{"1", V::visitor("Bad number", "1", "c1", 1700000000)},
              {"2", V::visitor("Bad text", "1", "c1", "12.5")},
              {"3", V::visitor("Kept", "1", "c1")},
              {"4", V::visitor("No date", "1", "c1", nullptr)}},
         {"Kept"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.setOnSite(c.result);
        EXPECT_EQ(titlesOf(await(f.repository.getClientsOnSiteList())), c.titles);
    }
    const auto calls = f.crm.fake.rpcCalls("getRealtimeUsers");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].role, "platformIntegration");
    EXPECT_EQ(calls[0].data["params"], (json{{"projectId", 1001}}));

    // A result that is neither an object nor empty fails the load.
    f.setOnSite(json::array({V::visitor("A", "1", "c1")}));
    EXPECT_THROW((void)await(f.repository.getClientsOnSiteList()), ApiException);
}

TEST(ClientsOnSiteData, AvatarByTheLastDigitOfTheNumber)
{
    const struct {
        const char* userfield;
        const char* avatar;
    } cases[] = {
        {"+380445551237", "assets/images/user/user_7.svg"},
        {"+380 44 555 12 30", "assets/images/user/user_0.svg"},
        {"", "assets/images/user/user_3.svg"},
        {"no digits", "assets/images/user/user_3.svg"},
    };
    for (const auto& c : cases) {
        ClientOnSite visitor;
        visitor.userfield = c.userfield;
        EXPECT_EQ(visitor.avatarPath(), c.avatar) << c.userfield;
    }
}

class ClientsOnSiteBlocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.setSystemTime(std::chrono::system_clock::now());
        setClock(&clock);
    }
    void TearDown() override
    {
        bloc.reset();
        setClock(nullptr);
    }

    // Spins with the fake clock's due work run (the cache hands results on
    // through zero-length timers).
    bool seenAtLeast(std::size_t n)
    {
        return spinUntil([&] {
            clock.runDue();
            return seen.size() >= n;
        });
    }
    // The controller's states from now on: "loading", "error" or the titles.
    void open()
    {
        bloc = makeBloc<ClientsOnSiteBloc>(f.repository, f.users);
        QObject::connect(bloc.get(), &BlocBase::stateChanged, [this] { seen.push_back(describe()); });
        bloc->load();
    }
    std::string describe() const
    {
        if (bloc->status() == ClientsOnSiteBloc::Status::Loading)
            return "loading";
        if (bloc->status() == ClientsOnSiteBloc::Status::Error)
            return "error";
        std::string out;
        auto* model = const_cast<ClientsOnSiteBloc&>(*bloc).visitors();
        for (int i = 0; i < model->rowCount(); ++i)
            out += (out.empty() ? "" : ",") +
                   model->data(model->index(i), ClientOnSiteListModel::TitleRole).toString().toStdString();
        return out.empty() ? "none" : out;
    }
    void onSite(const std::string& name)
    {
        f.setOnSite(json{{"1", ClientsOnSiteFixture::visitor(name, "+380445551237", "c1")}});
    }

    FakeClock clock;
    ClientsOnSiteFixture f;
    std::unique_ptr<ClientsOnSiteBloc> bloc;
    std::vector<std::string> seen;
};

TEST_F(ClientsOnSiteBlocTest, ReopenedWithinFiveSecondsShowsTheHeldListThenTheFreshOne)
{
    // A new controller starts in the loading state: what follows is seen.
    onSite("Ann");
    open();
    ASSERT_TRUE(seenAtLeast(1));
    EXPECT_EQ(seen, (std::vector<std::string>{"Ann"}));

    onSite("Bob");
    clock.advance(3s);
    seen.clear();
    open();
    ASSERT_TRUE(seenAtLeast(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"Ann", "Bob"}));

    // Too old: the screen waits for the service.
    onSite("Cid");
    clock.advance(10s);
    seen.clear();
    open();
    ASSERT_TRUE(seenAtLeast(1));
    EXPECT_EQ(seen, (std::vector<std::string>{"Cid"}));
    EXPECT_EQ(f.requests(), 3);
}

TEST_F(ClientsOnSiteBlocTest, FailureShowsTheErrorWithOneAlertAndReloadRecovers)
{
    f.crm.fake.scriptNext(FakePlatform::Reply::ofJson(json{{"id", 1}, {"jsonrpc", "2.0"},
                                                           {"error", {{"code", -1}, {"message", "Busy"}}}}));
    open();
    int alerts = 0;
    QObject::connect(bloc.get(), &ClientsOnSiteBloc::presented, [&alerts] { ++alerts; });
    ASSERT_TRUE(seenAtLeast(1));
    EXPECT_EQ(seen.back(), "error");
    EXPECT_EQ(bloc->errorMessage(), "Busy");
    EXPECT_EQ(alerts, 1);

    // The connection coming back loads again, through the loading view.
    onSite("Ann");
    seen.clear();
    bloc->onInternetOnline();
    ASSERT_TRUE(seenAtLeast(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"loading", "Ann"}));

    // A contact saved from a row reloads as well.
    seen.clear();
    bloc->opener()->clientSaved();
    ASSERT_TRUE(seenAtLeast(2));
    EXPECT_EQ(seen.front(), "loading");
}

} // namespace
} // namespace tvy::test
