// Flows across screens of the running program: a number of the call history
// added to a demo client through "Select contact", which the platform and the
// client's page then hold, and a call placed from that page.
#include "whole_program.h"

#include <algorithm>

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tvy::test::program {
namespace {

// The number of the history's first own call that no client holds.
constexpr const char* kHistoryNumber = "380501112233";

// A counter of the stack's Kamailio (e.g. "sl:404_replies"), -1 when it
// does not answer.
int kamailioStatistic(const QString& name)
{
    QProcess kamcmd;
    kamcmd.start("kamcmd", {"-s", "unix:" + session->stack->stateDir() + "/stack/kamailio/run/kamailio_ctl",
                            "stats.get_statistics", name.section(':', 0, 0) + ':'}); // its group
    if (!kamcmd.waitForFinished(5000) || kamcmd.exitCode() != 0)
        return -1;
    const auto value = QRegularExpression(QRegularExpression::escape(name) + " *= *(\\d+)").match(QString::fromUtf8(kamcmd.readAll()));
    return value.hasMatch() ? value.captured(1).toInt() : -1;
}

// The call history's own calls hold one from a number no client has; its
// "Add to existing" opens "Select contact", whose add button on a demo
// client opens the form with the number as a new phone. Saved, the platform
// holds the phone: the client found again shows it on its page.
TEST_F(WholeProgram, AddsAHistoryNumberToADemoClientFromSelectContact)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    focusWindow();
    ASSERT_TRUE(clickItem("tabHistory"));
    ASSERT_TRUE(waitForItemShown("historyContent", 20s)) << "the history's button was not reached";

    // The first row (today's, newest first) that offers "Add to existing".
    bool offered = false;
    for (int row = 0; row < 4 && !offered; ++row) {
        ASSERT_TRUE(clickItem(QString("callRow_index-%1/tileHeader").arg(row), 20s)) << "no row " << row;
        offered = waitForItemShown("tileAddToExisting", 2s);
    }
    ASSERT_TRUE(offered) << "no row offers \"Add to existing\"";
    ASSERT_TRUE(clickItem("tileAddToExisting"));
    ASSERT_TRUE(waitForItemShown("contactBookSheet")) << "\"Select contact\" did not open";
    ASSERT_NO_FATAL_FAILURE(findOneClient("Pavlo"));

    // The form, over the picker, with the number as a new phone.
    ASSERT_TRUE(clickItem("clientAdd"));
    const auto changes = [&] {
        const QStringList requests = stack().requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const QString& r) { return r.startsWith("PUT /rest/miniCRM/contacts/"); });
    };
    const auto before = changes();
    ASSERT_TRUE(clickItem("saveContact", 20s)) << "the form did not open";
    ASSERT_TRUE(spinUntil([&] { return changes() > before; }, 20s)) << "the form was not saved";
    // The saved form takes the picker with it.
    ASSERT_TRUE(spinUntil([&] { return !telvoy().locate("saveContact") && !telvoy().locate("contactBookSheet"); }, 10s))
        << "the form or the picker stayed";

    // Found again through the platform, the client's page lists the phone.
    telvoy().skipLog();
    ASSERT_NO_FATAL_FAILURE(openClientPage("Demchenko"));
    QStringList phones;
    ASSERT_TRUE(clientPageLists(kHistoryNumber, phones)) << "the page shows " << phones.join(", ").toStdString();
    desktop().screenshot(TELVOY_BINARY_DIR "/../../../screenshots/program_client_page_added_phone.png");
    ASSERT_TRUE(clickItem("pageBackButton"));
    ASSERT_TRUE(clickItem("tabDialer"));
}

// "Call" on a client's page calls its first phone and pushes the call
// screen over the page; the INVITE goes out through Kamailio, which answers
// it "404" (no one holds that number there): the call ends and the screen
// leaves the client's page as it was.
TEST_F(WholeProgram, CallsADemoClientFromItsPage)
{
    ASSERT_NO_FATAL_FAILURE(openClientPage("Demchenko"));
    const int refused = kamailioStatistic("sl:404_replies");
    ASSERT_GE(refused, 0) << "no statistics from Kamailio";
    const int refusedHere = kamailioRefusalsOf(kPavloPhone);
    ASSERT_GE(refusedHere, 0) << "no log of Kamailio";
    ASSERT_TRUE(clickItem("callButton"));
    ASSERT_TRUE(waitForItemShown("callView")) << "\"Call\" placed no call: the call screen did not open";
    // The INVITE went to the client's first phone, which Kamailio names in
    // its refusal.
    EXPECT_TRUE(spinUntil([&] { return kamailioRefusalsOf(kPavloPhone) > refusedHere; }, 10s))
        << "Kamailio got no call to +" << kPavloPhone.toStdString();
    EXPECT_TRUE(spinUntil([&] { return kamailioStatistic("sl:404_replies") > refused; }, 10s))
        << "Kamailio did not answer the INVITE";
    // The call ends; the screen takes only its own route: the client's page
    // is back.
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("callView") && telvoy().locate("ContactPageClientView"); }, 20s))
        << "the call screen did not leave for the client's page";
    ASSERT_TRUE(clickItem("pageBackButton"));
    ASSERT_TRUE(waitForItemShown("corePage")) << "not back on the main page";
    ASSERT_TRUE(clickItem("tabDialer"));
}

} // namespace
} // namespace tvy::test::program
