// The call screen while a call goes on, with real SIP peers through Kamailio:
// a second call rings in its call bars, is answered there and joined with
// the first; an unknown caller is made a client from the screen and the call
// then bears the new name; a known client is edited from the screen; and
// what the agent opened from the call (a sheet of the screen, an SMS chat)
// behaves when the far side hangs up; and a desktop without a notification
// service, or with one that fails, takes calls all the same.
#include "call_peers.h"
#include "whole_program.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace tvy::test::program {
namespace {

// Callers no client holds, whatever the cases before made of the unknown
// number: the unknown caller's account addressed under other numbers.
const QString kNewCaller = QStringLiteral("380939990022");
const QString kOtherNewCaller = QStringLiteral("380939990033");

// The requests of the fake platform that start with `prefix`.
int requestsStarting(LocalStack& stack, const QString& prefix)
{
    const QStringList requests = stack.requests();
    return int(std::count_if(requests.begin(), requests.end(), [&](const QString& r) { return r.startsWith(prefix); }));
}

// The call screen for every call, and room for a second call beside the first.
void takesTwoCallsOnTheCallScreen(Settings& s)
{
    ringsOnTheCallScreen(s);
    s.voIPSettings.declineInbound = false;
}

} // namespace

// While a second call rings, the first is in a row of the call screen's
// bars; back to it, the calling bar answers the second; the first waits on
// hold in a row of the bars, whose Transfer joins the two: the caller in
// conversation is referred to the held one, who takes the replacing call.
TEST_F(WholeProgram, CallScreenAnswersASecondCallFromItsBarsAndJoinsThem)
{
    ASSERT_NO_FATAL_FAILURE(restartWith(takesTwoCallsOnTheCallScreen));
    JsSipPage first(kPavloPhone, kPageTone);
    JsSipPage second(kUnknownPhone, kPageTone);
    ASSERT_TRUE(second.waitFor("registered", 30s));
    ASSERT_TRUE(takesACallFrom(first)) << "the first call was not answered on the call screen";

    // The second rings on the screen; the first stays in reach in a row of
    // the screen's bars, whose tap brings it back with the second one ringing
    // in the calling bar.
    ASSERT_TRUE(rings(second)) << "the second call did not ring";
    ASSERT_TRUE(shows("callScreenBars/callRowSwitch")) << "the call screen's bars show no row of the first call";
    EXPECT_TRUE(shows("callView")) << "the call screen left for the ringing call";
    ASSERT_TRUE(clickItem("callScreenBars/callRowSwitch"));
    ASSERT_TRUE(shows("callScreenBars/callingAnswer")) << "the call screen shows no calling bar for the second call";
    ASSERT_TRUE(clickItem("callScreenBars/callingAnswer"));
    ASSERT_TRUE(second.waitFor("confirmed")) << "the bar's answer button did not answer";

    // The first call, held, in a row of the bars with its Transfer button.
    EXPECT_TRUE(first.waitFor("hold", 20s)) << "the first call was not put on hold";
    ASSERT_TRUE(shows("callScreenBars/transferIconButton")) << "no held call with Transfer in the bars";
    ASSERT_TRUE(clickItem("callScreenBars/transferIconButton"));
    // The caller in conversation is referred to the held one, in its place.
    EXPECT_TRUE(second.waitFor("refer", 20s)) << "the join referred no caller";
    EXPECT_TRUE(first.waitFor("replaces", 20s)) << "the held caller got no replacing call";
    EXPECT_TRUE(spinUntil([] { return !session->telvoy->locate("callView"); }, 30s))
        << "the agent's calls did not end: the call screen stayed";
    first.send("hangup");
    second.send("hangup");
}

// "Create contact", "Create new contact": the form with the caller's number;
// saved, the platform holds the client and the call screen names the call
// after it while the call goes on.
TEST_F(WholeProgram, CallScreenMakesAnUnknownCallerAClientDuringTheCall)
{
    ASSERT_NO_FATAL_FAILURE(restartWith(ringsOnTheCallScreen));
    JsSipPage stranger(kUnknownPhone, kPageTone, kNewCaller);
    ASSERT_TRUE(takesACallFrom(stranger)) << "the call was not answered on the call screen";

    ASSERT_TRUE(clickItem("contactButton"));
    ASSERT_TRUE(shows("createNewContactAction")) << "\"Select action\" did not open";
    ASSERT_TRUE(clickItem("createNewContactAction"));
    ASSERT_TRUE(telvoy().waitReady("fullNameField", 20s)) << "the form did not open";

    const QString name = QStringLiteral("Ivanna Bondar");
    const int before = requestsStarting(stack(), "POST /rest/miniCRM/contacts ");
    ASSERT_NO_FATAL_FAILURE(retype("fullNameField", name));
    ASSERT_TRUE(clickItem("saveContact"));
    EXPECT_TRUE(spinUntil([&] { return requestsStarting(stack(), "POST /rest/miniCRM/contacts ") > before; }, 20s))
        << "the form was not saved: the platform made no client";
    const QStringList requests = stack().requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const QString& r) {
        return r.startsWith("POST /rest/miniCRM/contacts ") && r.contains(kNewCaller);
    })) << "the new client does not hold the caller's number";

    // Back on the call screen, the sheet gone with the save.
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("saveContact"); }, 20s)) << "the form stayed";
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("createNewContactAction"); }, 20s)) << "the sheet stayed";
    EXPECT_TRUE(reads("callName", name)) << "the call screen shows " << shownText("callName").toStdString();
    ASSERT_TRUE(callerHangsUp(stranger));
}

// A known client's call offers "Edit contact": the form of that client opens
// over the call screen and saves to the platform.
TEST_F(WholeProgram, CallScreenEditsAKnownClientDuringTheCall)
{
    ASSERT_NO_FATAL_FAILURE(restartWith(ringsOnTheCallScreen));
    JsSipPage client(kPavloPhone, kPageTone);
    ASSERT_TRUE(takesACallFrom(client)) << "the call was not answered on the call screen";

    ASSERT_TRUE(spinUntil([&] { return shownText("contactCaption").startsWith("Edit"); }, 20s))
        << "the contact button reads " << shownText("contactCaption").toStdString();
    ASSERT_TRUE(clickItem("contactButton"));
    ASSERT_TRUE(telvoy().waitReady("saveContact", 20s)) << "the form did not open";
    EXPECT_TRUE(reads("fullNameField", "Pavlo Demchenko")) << "the form shows " << shownText("fullNameField").toStdString();
    const int before = requestsStarting(stack(), "PUT /rest/miniCRM/contacts/");
    ASSERT_TRUE(clickItem("saveContact"));
    EXPECT_TRUE(spinUntil([&] { return requestsStarting(stack(), "PUT /rest/miniCRM/contacts/") > before; }, 20s))
        << "the form was not saved: the platform got no change of the client";
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("saveContact"); }, 20s)) << "the form stayed";
    EXPECT_TRUE(shows("callView")) << "not back on the call screen";
    ASSERT_TRUE(callerHangsUp(client));
}

// "Select action" open when the caller hangs up: the sheet goes with the call
// screen, and Escape afterwards finds the program on its main page.
TEST_F(WholeProgram, CallScreenTakesItsSheetAlongWhenTheCallerHangsUp)
{
    ASSERT_NO_FATAL_FAILURE(restartWith(ringsOnTheCallScreen));
    JsSipPage stranger(kUnknownPhone, kPageTone, kOtherNewCaller);
    ASSERT_TRUE(takesACallFrom(stranger)) << "the call was not answered on the call screen";
    ASSERT_TRUE(clickItem("contactButton"));
    ASSERT_TRUE(shows("createNewContactAction")) << "\"Select action\" did not open";

    ASSERT_TRUE(callerHangsUp(stranger)) << "the call screen did not close itself";
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("createNewContactAction"); }, 10s))
        << "the sheet stayed without its call screen";
    focusWindow();
    ASSERT_TRUE(desktop().keys({"Escape"}));
    ASSERT_TRUE(desktop().keys({"Escape"}));
    EXPECT_TRUE(shows("corePage")) << "the main page does not show";
    EXPECT_TRUE(telvoy().isRunning()) << "the program ended, exit code " << telvoy().exitCode();
}

// An SMS chat opened from the call stays open after the far side hangs up and
// the call screen closed itself; back from it is the main page.
TEST_F(WholeProgram, SmsChatOpenedFromACallStaysWhenTheCallEnds)
{
    ASSERT_NO_FATAL_FAILURE(restartWith(ringsOnTheCallScreen));
    JsSipPage client(kPavloPhone, kPageTone);
    ASSERT_TRUE(takesACallFrom(client)) << "the call was not answered on the call screen";

    ASSERT_TRUE(clickItem("smsButton"));
    ASSERT_TRUE(shows("SMSMessengerDialogChatView")) << "the SMS chat did not open";
    telvoy().skipLog();
    client.send("hangup");
    ASSERT_TRUE(client.waitFor("ended")) << "the call did not end";
    // A wait, not the check: the call screen closes itself under the chat,
    // out of sight, a few seconds after the call ended; the chat is looked at
    // after that.
    telvoy().waitForLog({"_closeCallViewVoIPEvent:false"}, 20s);
    EXPECT_TRUE(shows("SMSMessengerDialogChatView", 5s)) << "the SMS chat closed with the call screen";
    EXPECT_FALSE(telvoy().locate("callView")) << "the call screen shows";

    // Back from the chat: the main page, with no call left in its bars and
    // no call screen.
    ASSERT_TRUE(clickItem("smsBackButton"));
    EXPECT_TRUE(waitForItemShown("corePage")) << "back from the chat is not the main page";
    EXPECT_TRUE(noCallShows()) << "the call did not end: a call still shows";
    EXPECT_TRUE(waitForItemGone("callView")) << "the closed call screen came back";
}

// A desktop without a notification service (none when the program starts,
// as under a bare window manager, or one that went away): a call rings on
// the call screen all the same, is answered there and ends, and the program
// runs on; a service that starts later shows the next call's notification,
// and one that fails a notification leaves the call ringing.
TEST_F(WholeProgram, CallScreenTakesACallOnADesktopWithoutNotifications)
{
    auto& notifications = desktop().notifications();
    ASSERT_TRUE(notifications.withdraw());
    // The service comes back for the cases after this one, whatever happens.
    const auto offerAgain = [](NotificationServer* n) { n->offer(); };
    std::unique_ptr<NotificationServer, decltype(offerAgain)> comesBack(&notifications, offerAgain);
    ASSERT_NO_FATAL_FAILURE(restartWith(ringsOnTheCallScreen));
    JsSipPage caller(kPavloPhone, kPageTone);
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    ASSERT_TRUE(caller.waitFor("registered", 30s));
    const std::size_t shownBefore = notifications.shown().size();

    caller.send("call 1001");
    ASSERT_TRUE(shows("callView")) << "the call does not ring on the call screen; the program "
                                   << (telvoy().isRunning() ? "runs" : "ended, exit code " + std::to_string(telvoy().exitCode()));
    ASSERT_TRUE(answers(caller)) << "the call screen did not answer";
    ASSERT_TRUE(callerHangsUp(caller)) << "the call did not end on the screen";
    EXPECT_TRUE(noCallShows()) << "the call table did not empty: a call still shows";
    EXPECT_TRUE(telvoy().isRunning()) << "the program ended, exit code " << telvoy().exitCode();
    EXPECT_EQ(notifications.shown().size(), shownBefore);

    // A notification service starts: the next call shows in it.
    ASSERT_TRUE(notifications.offer());
    ASSERT_TRUE(rings(caller)) << "the call shows no notification in the service that came later";
    caller.send("hangup");
    EXPECT_TRUE(noCallShows()) << "the cancelled call still shows";
    EXPECT_TRUE(telvoy().isRunning()) << "the program ended, exit code " << telvoy().exitCode();

    // The service is there but fails the notification: the call rings on
    // the call screen all the same.
    notifications.refuses = true;
    const auto acceptAgain = [](NotificationServer* n) { n->refuses = false; };
    std::unique_ptr<NotificationServer, decltype(acceptAgain)> acceptsAgain(&notifications, acceptAgain);
    caller.send("call 1001");
    ASSERT_TRUE(shows("callView")) << "the call whose notification failed does not ring; the program "
                                   << (telvoy().isRunning() ? "runs" : "ended, exit code " + std::to_string(telvoy().exitCode()));
    EXPECT_TRUE(telvoy().waitForLog({"notification failed"})) << "the service was not asked, or its failure not told";
    caller.send("hangup");
    EXPECT_TRUE(noCallShows()) << "the cancelled call still shows";
    EXPECT_TRUE(telvoy().isRunning()) << "the program ended, exit code " << telvoy().exitCode();
}

} // namespace tvy::test::program
