// Calls of real SIP peers through Kamailio, named on their way in and kept on
// their cards: a demo client's number rings the agent, whose notification and
// call screen name the client; once the platform lists the call, today's
// history shows it under that name and its card keeps a category and a
// comment; a card whose client cannot be read again says so. A colleague's
// call carries the colleague's name; an unknown caller becomes a client
// through "Create" on its card.
#include "call_peers.h"
#include "whole_program.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace tvy::test::program {
namespace {

const QString kClientName = QStringLiteral("Pavlo Demchenko");

Program& telvoy() { return *session->telvoy; }
Desktop& desktop() { return *session->desktop; }
LocalStack& stack() { return *session->stack; }

// Calls put on the platform's list of the agent's own calls for one case and
// taken off when it ends, so that the cases after it find the demo list.
class OwnCalls {
public:
    OwnCalls() = default;
    OwnCalls(const OwnCalls&) = delete;
    OwnCalls& operator=(const OwnCalls&) = delete;
    ~OwnCalls()
    {
        for (const QString& id : added_)
            stack().removeOwnCall(kDemoProject, id);
    }
    // An answered incoming call from `number` that ended a moment ago, as the
    // platform lists it: no name, and no contact of its own unless one is
    // given. Its unique id, "" when the platform did not take it.
    QString addAnsweredIncoming(const QString& number, std::optional<qint64> contactId = std::nullopt)
    {
        const QString id = QStringLiteral("peer-%1-%2").arg(number).arg(QDateTime::currentMSecsSinceEpoch());
        const QJsonObject row{{"minutesAgo", 0},         {"client_id", ""},   {"caller", "+" + number},
                              {"dst", "1001"},           {"disposition", "ANSWERED"},
                              {"billsec", 6},            {"call_type", "in"}, {"client_name", ""},
                              {"klvr_contact_id", contactId ? QJsonValue(*contactId) : QJsonValue(QJsonValue::Null)},
                              {"uniqueid", id}};
        if (!stack().addOwnCall(kDemoProject, row))
            return {};
        added_ << id;
        return id;
    }

private:
    QStringList added_;
};

bool isClientName(const QString& name) { return name == kClientName; }
// The number, however it is written.
bool isUnknownNumber(const QString& name)
{
    return QString(name).remove(QRegularExpression("[^0-9]")) == kUnknownPhone;
}

QString textOf(const QString& objectName) { return shownText(objectName); }

// The ringing call's notification reads "Incoming call from" and `who`: in
// its title, or in its body once the caller was looked up.
bool noticeNames(const QString& who)
{
    const QString text = "Incoming call from " + who;
    return spinUntil([&] {
        const auto* shown = desktop().notifications().find("Incoming call from");
        return shown && (shown->summary == text || shown->body == text);
    }, 20s);
}

// The history tab with the call the platform lists first shown first,
// under a name `named` accepts, among today's calls: no day title above it,
// so the row starts at the list's top. The tab's view is made anew when it
// is chosen, and loads; the program asks the platform again after a call,
// so a call it listed since shows with that one load.
bool historyShowsFirst(const std::function<bool(const QString&)>& named)
{
    if (!telvoy().click("tabDialer") || !shows("dialerView") || !telvoy().click("tabHistory") ||
        !shows("historyContent"))
        return false;
    return spinUntil([&] {
        const auto list = telvoy().locate("myCallsList");
        const auto row = telvoy().locate("callRow_index-0");
        // A day title's height is well above a row's separator.
        return list && row && row->top() - list->top() < 8 && named(textOf("callRow_index-0/rowName"));
    }, 20s);
}

// "Details" of the history's first row opens the card of call `uniqueId`,
// loaded from the platform.
bool opensFirstCard(const QString& uniqueId)
{
    if (!telvoy().locate("tileDetailsButton") && !telvoy().click("callRow_index-0/tileHeader", 20s))
        return false;
    // The card asks the platform for that call.
    const auto asked = [&] {
        const QStringList requests = session->stack->requests();
        return std::count_if(requests.begin(), requests.end(), [&](const QString& r) { return r.contains(uniqueId); });
    };
    const auto before = asked();
    return telvoy().click("tileDetailsButton") && spinUntil([&] { return asked() > before; }, 20s) &&
           shows("cardName");
}

// Back from the card to the main page's pad.
bool leavesTheCard()
{
    return telvoy().click("pageBackButton") && shows("historyContent") && telvoy().click("tabDialer");
}

} // namespace

TEST_F(WholeProgram, NamesADemoClientsCallAndKeepsItsCategoryAndComment)
{
    // A fresh start: the main page with nothing over it, as an agent waits
    // for calls.
    ASSERT_NO_FATAL_FAILURE(restartWith(ringsOnTheCallScreen));
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    JsSipPage client(kPavloPhone, kPageTone);
    ASSERT_TRUE(client.waitFor("registered", 30s)) << "the client's page did not register";

    // Named from the mini-CRM on the way in.
    ASSERT_TRUE(rings(client)) << "the call did not ring";
    EXPECT_TRUE(noticeNames(kClientName)) << "the notification does not name the client";
    ASSERT_TRUE(showsTheCallScreen()) << "no call screen for the ringing call";
    EXPECT_TRUE(reads("callName", kClientName)) << "the call screen shows " << textOf("callName").toStdString();
    EXPECT_TRUE(spinUntil([] { return textOf("crmText").contains(kClientName); }, 20s))
        << "the CRM panel shows " << textOf("crmText").toStdString();
    ASSERT_TRUE(answers(client)) << "the pick-up button did not answer";
    ASSERT_TRUE(callerHangsUp(client)) << "the call did not end";

    // The platform lists the call: today, first, under the client's name.
    OwnCalls calls;
    const QString uniqueId = calls.addAnsweredIncoming(kPavloPhone);
    ASSERT_FALSE(uniqueId.isEmpty()) << "the platform did not take the call";
    ASSERT_TRUE(historyShowsFirst(isClientName))
        << "the history's first row reads " << textOf("callRow_index-0/rowName").toStdString();
    ASSERT_TRUE(opensFirstCard(uniqueId)) << "Details did not open the call's card";
    EXPECT_TRUE(reads("cardName", kClientName)) << "the card shows " << textOf("cardName").toStdString();
    EXPECT_TRUE(textOf("cardDate").startsWith("Today")) << textOf("cardDate").toStdString();
    EXPECT_FALSE(telvoy().locate("cardCreateButton")) << "the client's card offers to create it";

    // A category from the menu and a comment, each saved on its own.
    ASSERT_TRUE(telvoy().click("cardCategoriesTab"));
    ASSERT_TRUE(shows("saveCategoriesButton"));
    const int categoriesSaved = stack().rpcMethods().count("setCategoryToCallForTVY");
    ASSERT_NO_FATAL_FAILURE(saveCategoryOnTheCard("Complaint"));
    EXPECT_TRUE(spinUntil([&] { return stack().rpcMethods().count("setCategoryToCallForTVY") > categoriesSaved; }, 20s))
        << "the category did not reach the platform";

    const QString comment = QStringLiteral("Asked for the invoice again");
    const int commentsSaved = stack().rpcMethods().count("saveCallCommentForTVY");
    ASSERT_TRUE(telvoy().click("cardCommentField"));
    ASSERT_TRUE(desktop().type(comment));
    ASSERT_TRUE(reads("cardCommentField", comment)) << "the field reads " << textOf("cardCommentField").toStdString();
    ASSERT_TRUE(telvoy().click("saveCommentButton"));
    EXPECT_TRUE(spinUntil([&] { return stack().rpcMethods().count("saveCallCommentForTVY") > commentsSaved; }, 20s))
        << "the comment did not reach the platform";
    EXPECT_TRUE(reads("commentTile_0/commentBody", comment)) << "the saved comment is not listed";

    // Read again from the platform, both are on the card.
    ASSERT_TRUE(telvoy().click("pageBackButton"));
    ASSERT_TRUE(historyShowsFirst(isClientName));
    ASSERT_TRUE(opensFirstCard(uniqueId)) << "the card did not open again";
    ASSERT_TRUE(telvoy().click("cardCategoriesTab"));
    EXPECT_TRUE(shows("categoryChip_Complaint")) << "the saved category did not come back";
    EXPECT_TRUE(reads("commentTile_0/commentBody", comment)) << "the saved comment did not come back";
    ASSERT_TRUE(leavesTheCard());
}

// A card's client is read again from the mini-CRM when the agent taps its
// name, to open the client's page: a read that fails says so on the card,
// which stays, and no page opens.
TEST_F(WholeProgram, CardSaysSoWhenItsClientCannotBeRead)
{
    // A call filed under a demo client the contact book's first page does
    // not hold.
    const QString clientName = QStringLiteral("Yurii Shevchenko");
    OwnCalls calls;
    const QString uniqueId = calls.addAnsweredIncoming(kUnknownPhone, 157);
    ASSERT_FALSE(uniqueId.isEmpty()) << "the platform did not take the call";
    ASSERT_TRUE(historyShowsFirst(isUnknownNumber))
        << "the history's first row reads " << textOf("callRow_index-0/rowName").toStdString();
    ASSERT_TRUE(opensFirstCard(uniqueId)) << "Details did not open the call's card";
    ASSERT_TRUE(reads("cardName", clientName)) << "the card shows " << textOf("cardName").toStdString();

    ASSERT_TRUE(stack().failNextMiniCrmAnswer("Service temporarily unavailable"));
    ASSERT_TRUE(telvoy().click("cardName"));
    EXPECT_TRUE(reads("messageBarText", "The client could not be loaded"))
        << "the message bar reads \"" << textOf("messageBarText").toStdString() << "\"";
    EXPECT_FALSE(telvoy().locate("ContactPageClientView")) << "a client page opened";
    EXPECT_TRUE(shows("CallCardView")) << "the card went";
    // The alert stays until the agent dismisses it.
    ASSERT_TRUE(telvoy().click("messageBarAction"));
    ASSERT_TRUE(spinUntil([&] { return !telvoy().locate("messageBarText"); }, 10s));
    ASSERT_TRUE(leavesTheCard());
}

// A colleague's call is named after the colleague at once. An unknown
// caller's card offers "Create": the form makes the client on the platform
// and the card then shows it.
TEST_F(WholeProgram, NamesAColleagueAndMakesAnUnknownCallerAClientFromItsCard)
{
    ASSERT_NO_FATAL_FAILURE(restartWith(ringsOnTheCallScreen));
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    JsSipPage colleague("1002", kPageTone);
    JsSipPage stranger(kUnknownPhone, kPageTone);
    ASSERT_TRUE(colleague.waitFor("registered", 30s));
    ASSERT_TRUE(stranger.waitFor("registered", 30s));

    ASSERT_TRUE(rings(colleague)) << "the colleague's call did not ring";
    EXPECT_TRUE(noticeNames("Anna Koval")) << "the notification does not name the colleague";
    ASSERT_TRUE(showsTheCallScreen()) << "no call screen for the ringing call";
    EXPECT_TRUE(reads("callName", "Anna Koval")) << "the call screen shows " << textOf("callName").toStdString();
    ASSERT_TRUE(answers(colleague));
    ASSERT_TRUE(callerHangsUp(colleague));

    ASSERT_TRUE(rings(stranger)) << "the unknown caller's call did not ring";
    EXPECT_TRUE(noticeNames(kUnknownPhone)) << "the notification of an unknown caller shows the number";
    ASSERT_TRUE(showsTheCallScreen()) << "no call screen for the ringing call";
    ASSERT_TRUE(answers(stranger));
    ASSERT_TRUE(callerHangsUp(stranger));

    OwnCalls calls;
    const QString uniqueId = calls.addAnsweredIncoming(kUnknownPhone);
    ASSERT_FALSE(uniqueId.isEmpty()) << "the platform did not take the call";
    ASSERT_TRUE(historyShowsFirst(isUnknownNumber));
    ASSERT_TRUE(opensFirstCard(uniqueId)) << "Details did not open the call's card";

    // "Create": the form, a name, "Save".
    const QString name = QStringLiteral("Oksana Hrytsenko");
    const auto created = [&] {
        const QStringList requests = stack().requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const QString& r) { return r.startsWith("POST /rest/miniCRM/contacts "); });
    };
    const int before = created();
    ASSERT_TRUE(telvoy().click("cardCreateButton")) << "the card of an unknown caller offers no \"Create\"";
    ASSERT_TRUE(telvoy().waitReady("fullNameField", 20s)) << "the form did not open";
    ASSERT_NO_FATAL_FAILURE(retype("fullNameField", name));
    ASSERT_TRUE(telvoy().click("saveContact"));
    EXPECT_TRUE(spinUntil([&] { return created() > before; }, 20s)) << "the form was not saved: the platform made no client";

    // Back on the card, which now shows the client.
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("saveContact"); }, 20s)) << "the form stayed";
    EXPECT_TRUE(reads("cardName", name)) << "the card shows " << textOf("cardName").toStdString();
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("cardCreateButton"); }, 20s))
        << "the card still offers \"Create\"";
    ASSERT_TRUE(leavesTheCard());
}

} // namespace tvy::test::program
