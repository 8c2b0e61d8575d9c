// A demo client's page in the running program: renamed from its menu, given a
// number of the call history through "Select contact" and removed, each step
// held by the platform; "Call" on a page rings the client, whose answer shows
// the call screen over the page until it is hung up there.
#include "whole_program.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tvy::test::program {
namespace {

// Marta Levchenko in the demo mini-CRM.
const QString kMartaPath = QStringLiteral("/contacts/17");

QString digitsOf(const QString& text) { return QString(text).remove(QRegularExpression("[^0-9]")); }

// The bodies of the requests `verb` the platform answered on a path ending in
// `pathEnd`, oldest first.
std::vector<QJsonObject> bodiesOf(const char* verb, const QString& pathEnd)
{
    std::vector<QJsonObject> out;
    for (const QString& request : session->stack->requests()) {
        const QString head = request.section(' ', 0, 1);
        if (head.section(' ', 0, 0) == QLatin1String(verb) && head.section(' ', 1).endsWith(pathEnd))
            out.push_back(QJsonDocument::fromJson(request.section(' ', 2).toUtf8()).object());
    }
    return out;
}

// A phone direction of a saved body: the new one (without an "@id") of
// number `digits`.
bool addsPhone(const QJsonObject& body, const QString& digits)
{
    for (const auto& d : body.value("contactDirections").toArray()) {
        const QJsonObject direction = d.toObject();
        if (!direction.contains("@id") && direction.value("type") == "phone" &&
            direction.value("@type") == "ContactDirections" && digitsOf(direction.value("value").toString()) == digits)
            return true;
    }
    return false;
}

// Takes a call off the platform's list of own calls whatever happens, for the
// cases after.
struct OffTheListAtTheEnd {
    QString uniqueId;
    ~OffTheListAtTheEnd() { session->stack->removeOwnCall(kDemoProject, uniqueId); }
};

} // namespace

// Marta, a demo client, found in the contact book: her page's menu edits
// her, and the new name saved is what the platform holds and a new search
// finds. An answered call from a number no client holds heads the call
// history; its "Add to existing" opens "Select contact", where her add button
// opens the form with the number as a new phone: saved, the platform holds
// it and her page lists it. "Remove contact" and "Yes" delete her: the
// platform is asked to and a search finds her no more.
TEST_F(WholeProgram, RenamesAddsAPhoneToAndRemovesADemoClientFromItsPage)
{
    const QString callId = QStringLiteral("client-page-%1").arg(QDateTime::currentMSecsSinceEpoch());
    const QJsonObject call{{"minutesAgo", 0},  {"client_id", ""},   {"caller", "+" + kUnknownPhone},
                           {"dst", "1001"},    {"disposition", "ANSWERED"},
                           {"billsec", 6},     {"call_type", "in"}, {"client_name", ""},
                           {"klvr_contact_id", QJsonValue::Null},   {"uniqueid", callId}};
    ASSERT_TRUE(stack().addOwnCall(kDemoProject, call));
    const OffTheListAtTheEnd listed{callId};
    ASSERT_NO_FATAL_FAILURE(restart());
    focusWindow();

    // The page's menu.
    const auto openMenuEntry = [&](const QString& entry) { chooseFromMenu("clientMenuButton", entry); };

    // Renamed from her page.
    ASSERT_NO_FATAL_FAILURE(openClientPage("Marta"));
    ASSERT_NO_FATAL_FAILURE(openMenuEntry("menuEdit"));
    ASSERT_TRUE(telvoy().waitReady("saveContact", 20s)) << "the form did not open";
    ASSERT_TRUE(spinUntil([&] { return telvoy().textOf("fullNameField") == QString("Marta Levchenko"); }, 10s))
        << "the form does not hold her name";
    ASSERT_NO_FATAL_FAILURE(retype("fullNameField", "Marta Shevchuk"));
    ASSERT_TRUE(clickItem("saveContact"));
    EXPECT_TRUE(spinUntil([&] {
        const auto puts = bodiesOf("PUT", kMartaPath);
        return !puts.empty() && puts.back().value("fullName") == "Marta Shevchuk";
    }, 20s)) << "the form was not saved: the platform was not sent the new name";
    // Back from her page, which the saved form returns to; the platform
    // finds her under the new name.
    ASSERT_TRUE(waitForItemShown("ContactPageClientView"));
    ASSERT_TRUE(clickItem("pageBackButton"));
    ASSERT_TRUE(waitForItemShown("clientsSearch")) << "the contact book did not come back";
    ASSERT_NO_FATAL_FAILURE(findOneClient("Shevchuk"));

    // The history's newest call, from the new number, offers "Add to
    // existing".
    ASSERT_TRUE(clickItem("tabHistory"));
    ASSERT_TRUE(spinUntil([&] { return digitsOf(telvoy().textOf("callRow_index-0/rowName").value_or("")) == kUnknownPhone; }, 20s))
        << "the history does not begin with the new number's call";
    ASSERT_TRUE(clickItem("callRow_index-0/tileHeader"));
    ASSERT_TRUE(clickItem("tileAddToExisting")) << "the row offers no \"Add to existing\"";
    ASSERT_TRUE(waitForItemShown("contactBookSheet")) << "\"Select contact\" did not open";
    ASSERT_NO_FATAL_FAILURE(findOneClient("Shevchuk"));
    const std::size_t putsBefore = bodiesOf("PUT", kMartaPath).size();
    ASSERT_TRUE(clickItem("clientAdd"));
    ASSERT_TRUE(clickItem("saveContact", 20s)) << "the form did not open";
    EXPECT_TRUE(spinUntil([&] {
        const auto puts = bodiesOf("PUT", kMartaPath);
        return puts.size() > putsBefore && addsPhone(puts.back(), kUnknownPhone);
    }, 20s)) << "the form was not saved: the platform was not sent the new phone";
    // The saved form takes the picker with it.
    ASSERT_TRUE(spinUntil([&] { return !telvoy().locate("saveContact") && !telvoy().locate("contactBookSheet"); }, 10s))
        << "the form or the picker stayed";

    // Her page, opened anew from the platform's answer, lists the phone.
    ASSERT_NO_FATAL_FAILURE(openClientPage("Shevchuk"));
    QStringList phones;
    EXPECT_TRUE(clientPageLists(kUnknownPhone, phones)) << "her page shows " << phones.join(", ").toStdString();

    // Removed.
    ASSERT_NO_FATAL_FAILURE(openMenuEntry("menuRemove"));
    ASSERT_TRUE(clickItem("removeYes"));
    EXPECT_TRUE(spinUntil([&] { return !bodiesOf("DELETE", kMartaPath).empty(); }, 20s))
        << "nothing was removed: the platform was not asked to delete her";
    ASSERT_TRUE(waitForItemShown("clientsSearch")) << "the contact book did not come back";
    std::size_t from = 0;
    ASSERT_NO_FATAL_FAILURE(searchClients("Shevchu", from));
    EXPECT_TRUE(spinUntil([&] { return clientsShown(from) == 0; }, 20s)) << "the removed client is still found";
    ASSERT_TRUE(clickItem("tabDialer"));
}

// "Call" on Pavlo's page rings his phone (a JsSIP page registered under the
// number as the program dials it) and pushes the call screen over the page;
// he answers, the screen's hang-up button ends the call and the screen
// leaves his page as it was.
TEST_F(WholeProgram, CallsADemoClientFromItsPageAndHangsUpOnTheCallScreen)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    JsSipPage pavlo(kPavloPhone, kPageTone, "+" + kPavloPhone);
    ASSERT_TRUE(pavlo.waitFor("registered", 30s)) << "the client's phone did not register";
    focusWindow();
    ASSERT_NO_FATAL_FAILURE(openClientPage("Demchenko"));

    ASSERT_TRUE(clickItem("callButton"));
    // The screen's route is pushed as the call starts; the number dialled
    // is his, with its "+": the page registered under it rings.
    ASSERT_TRUE(waitForItemShown("callView")) << "\"Call\" placed no call: the call screen did not open";
    ASSERT_TRUE(pavlo.waitFor("newSession")) << "his phone did not ring";
    pavlo.send("answer");
    ASSERT_TRUE(pavlo.waitFor("confirmed")) << "the call was not set up";

    ASSERT_TRUE(clickItem("hangUpCallButton"));
    ASSERT_TRUE(pavlo.waitFor("ended")) << "the call screen's hang-up did not end the call";
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("callView") && telvoy().locate("ContactPageClientView"); }, 20s))
        << "the call screen did not leave for the client's page";
    ASSERT_TRUE(clickItem("pageBackButton"));
    ASSERT_TRUE(waitForItemShown("corePage")) << "not back on the main page";
    ASSERT_TRUE(clickItem("tabDialer"));
}

} // namespace tvy::test::program
