// The program as a user runs it: the real telvoy binary in a window on a
// private X server against the local stack, driven by keyboard, answering a
// JsSIP page from its desktop notification, signing in with Google through a
// link handed over by a second start, keeping the agent's own settings over a
// lost internet, registering again after the computer slept, and answering,
// declining and ending calls with the system-wide call keys.
#include "whole_program.h"

#include <QDateTime>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

namespace tvy::test::program {
namespace {

// The SIP statuses the program reported to the platform ("catchZqwSipStatus"
// calls), each as its parameters, oldest first.
std::vector<QJsonObject> sipStatusReports(LocalStack& stack)
{
    std::vector<QJsonObject> out;
    for (const QString& request : stack.requests()) {
        const QJsonObject body = QJsonDocument::fromJson(request.section(' ', 2).toUtf8()).object();
        if (body.value("method") == "catchZqwSipStatus")
            out.push_back(body.value("params").toObject());
    }
    return out;
}

TEST_F(WholeProgram, SignsInByKeyboardAndRegisters)
{
    ASSERT_NO_FATAL_FAILURE(signInByKeyboard());
    // Kamailio holds the Contact as RFC 7118 writes it (no port parameter)
    // and a User-Agent that names the system the program runs on.
    const QString registration = stack().registration("1001");
    EXPECT_TRUE(registration.contains(QRegularExpression("Address: sip:1001@[a-z0-9]+\\.invalid;transport=ws$",
                                                        QRegularExpression::MultilineOption)))
        << registration.toStdString();
    EXPECT_TRUE(registration.contains(QRegularExpression("User-Agent: JsSIP Linux Telvoy \\S")))
        << registration.toStdString();
}


TEST_F(WholeProgram, AnswersACallFromItsNotification)
{
    JsSipPage page("1002", kPageTone);
    ASSERT_TRUE(page.waitFor("registered", 30s)) << "the JsSIP page did not register";
    SinkListener speaker("telvoy_sink_a");
    ASSERT_TRUE(speaker.isListening());
    telvoy().skipLog();
    page.send("call 1001");

    const NotificationServer::Shown* shown = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (shown = desktop().notifications().find("Incoming call from")) != nullptr; }))
        << "no notification";
    // The demo directory names extension 1002, so the notice names its owner.
    EXPECT_TRUE(shown->summary.contains("Anna Koval")) << shown->summary.toStdString();
    EXPECT_EQ(shown->label("accept"), "Accept");
    EXPECT_EQ(shown->label("decline"), "Decline");
    // The ringtone's chime ends on its highest note.
    EXPECT_TRUE(speaker.hears(1047)) << "no ringtone while the call rings; the streams:\n"
                                     << SinkListener::streams().toStdString();
    desktop().notifications().invokeAction(shown->id, "accept");
    ASSERT_TRUE(page.waitFor("confirmed")) << "the notification's Accept did not answer";

    EXPECT_TRUE(page.hears(kProgramTone)) << "the page does not hear the program";
    EXPECT_TRUE(speaker.hears(kPageTone)) << "the program does not play the page; the streams:\n" << SinkListener::streams().toStdString();
    // Echo cancellation is on in a fresh settings document.
    EXPECT_EQ(telvoy().countLog("media session: echo canceller on"), 1);

    page.send("hangup");
    EXPECT_TRUE(page.waitFor("ended"));
    EXPECT_TRUE(noCallShows()) << "the call table did not empty: a call still shows";
}

TEST_F(WholeProgram, MainWindowSyncsTheSettingsFollowsTheStatusAndAsksBeforeClosing)
{
    // Opening the main window took the cloud copy once and sent the result
    // back once, in that order, after the sign-in.
    EXPECT_EQ(telvoy().countLog("_syncSettingsWithCloud"), 1);
    QStringList sync;
    ASSERT_TRUE(spinUntil([&] {
        const QStringList methods = stack().rpcMethods();
        sync.clear();
        for (qsizetype i = methods.lastIndexOf("tvyApplicationAuthSips") + 1; i < methods.size(); ++i)
            if (methods[i] == "tvyApplicationGetSips" || methods[i] == "saveSettings")
                sync << methods[i];
        return sync.contains("saveSettings");
    }, 20s)) << "no saveSettings after the sign-in";
    EXPECT_EQ(sync, (QStringList{"tvyApplicationGetSips", "saveSettings"}));

    // A manager's status change reaches the agent over the event channel.
    telvoy().skipLog();
    const QByteArray frame =
        R"({"eventid":"statusChanged","sipname":"1001","status":"doNotDisturb","changeStatusInitiator":"manager"})";
    ASSERT_TRUE(spinUntil([&] { return stack().pushEvent("wssMessageNotify", frame) > 0; }, 20s))
        << "the event channel is not connected";
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("messageBarText") == QString("You are in Do Not Disturb mode"); }, 20s))
        << "no notice of the status the manager set";
    const NotificationServer::Shown* shown = nullptr;
    EXPECT_TRUE(spinUntil([&] { return (shown = desktop().notifications().find("Status changed")) != nullptr; }));
    if (shown)
        EXPECT_EQ(shown->body, "Your status was changed by administrator");

    // Closing the window asks first; "No" (Escape) keeps it.
    ASSERT_NO_FATAL_FAILURE(requestCloseAndSeeTheQuestion());
    focusWindow();
    ASSERT_TRUE(telvoy().waitForFocus("closeAppYes")) << "the close question did not take the keyboard";
    ASSERT_TRUE(desktop().keys({"Escape"}));
    EXPECT_TRUE(waitForItemGone("closeAppDialog")) << "Escape did not answer the close question";
    EXPECT_EQ(telvoy().countLog("_confirmCloseWindowAppHandler"), 0);
    EXPECT_TRUE(telvoy().isRunning());
    EXPECT_TRUE(desktop().windowNamed("Telvoy", 2s));

    // Logging out (the drawer's last entry, by pointer) closes the main window's
    // controllers and its event channel.
    ASSERT_NO_FATAL_FAILURE(logOut());
    // Waits, not checks: the closed event channel below is what shows from
    // outside. The log line from which nothing of the closed controllers may
    // run is after the scope's last step, which nothing outside tells.
    ASSERT_TRUE(telvoy().waitForLog({"CoreBloc", "close"}));
    ASSERT_TRUE(telvoy().waitForLog({"VistrelInfoRepository", "clearCallerDataCache"})); // the scope's last step
    session->closedCore = "CoreBloc";
    session->closedAt = telvoy().log().size();
    EXPECT_EQ(stack().pushEvent("wssMessageNotify", frame), 0); // the channel is closed
    // Whether a timer of the closed controller fired is seen after the next
    // sign-in, some seconds later.
}

TEST_F(WholeProgram, SignsInWithGoogleThroughALinkOfASecondStart)
{
    // On the login page since the previous test logged out.
    focusWindow();

    // A listen-in link before the sign-in is dropped: the agent is not asked
    // a question whose "Yes" could lead nowhere.
    EXPECT_EQ(telvoy().secondStart({QStringLiteral("kvspy://x?number=2001&spyId=s1")}), 0);
    // A wait, not the check: a dropped link changes nothing one could wait for.
    EXPECT_TRUE(telvoy().waitForLog({"no main window to listen in from"}));
    EXPECT_FALSE(telvoy().locate("listenInDialog")) << "a listen-in link asked the agent on the login page";

    // The Google button opens "the browser".
    ASSERT_TRUE(clickItem("googleButton", 20s)) << "no Google button on the login page";
    QUrl google;
    ASSERT_TRUE(spinUntil([&] {
        for (const QString& url : telvoy().openedUrls())
            if (url.startsWith("https://accounts.google.com/"))
                google = QUrl(url);
        return google.isValid();
    })) << "the browser was not opened";
    const QString state = QUrlQuery(google).queryItemValue("state");
    ASSERT_FALSE(state.isEmpty());

    // The browser hands the return to a second start, which passes it on to
    // the running program and ends. A foreign state is refused: the code
    // does not reach the platform and the login page stays.
    const auto signInsWithTheCode = [&] { return requestsMatching(QRegularExpression::escape(kGoogleCode)); };
    EXPECT_EQ(signInsWithTheCode(), 0);
    EXPECT_EQ(telvoy().secondStart({QString("kelvora-oauth://auth?code=%1&state=%2x").arg(kGoogleCode, state)}), 0);
    // A wait, not the check: a refusal changes nothing one could wait for.
    EXPECT_TRUE(telvoy().waitForLog({"state does not match"}));
    EXPECT_EQ(signInsWithTheCode(), 0) << "the link of a foreign state signed in";
    EXPECT_FALSE(telvoy().locate("sip_1001")) << "the link of a foreign state opened the accounts";
    EXPECT_EQ(telvoy().secondStart({QString("kelvora-oauth://auth?code=%1&state=%2").arg(kGoogleCode, state)}), 0);
    chooseFirstSipName();
    EXPECT_GT(signInsWithTheCode(), 0) << "the link of the sign-in's own state did not reach the platform";
    for (const std::string& line : telvoy().log())
        EXPECT_EQ(line.find(kGoogleCode), std::string::npos) << "the code reached the log: " << line;

    // Signed in, the same link asks the agent first, with the number; the
    // question dismissed, nothing is called.
    EXPECT_EQ(telvoy().secondStart({QStringLiteral("kvspy://x?number=2001&spyId=s1")}), 0);
    ASSERT_TRUE(waitForItemShown("listenInDialog", 20s)) << "a listen-in link did not ask the agent";
    EXPECT_EQ(telvoy().textOf("listenInNumber"), QString("2001"));
    focusWindow();
    ASSERT_TRUE(desktop().keys({"Escape"}));
    EXPECT_TRUE(waitForItemGone("listenInDialog")) << "Escape did not dismiss the listen-in question";
    EXPECT_TRUE(noCallShows()) << "a dismissed listen-in question started a call";

    // Nothing of the main window closed at the logout ran since, up to this
    // sign-in, which makes a new one.
    const auto& log = telvoy().log();
    std::size_t signedIn = log.size();
    while (signedIn > session->closedAt && log[signedIn - 1].find("_onLoginSipSelectionConfirmed") == std::string::npos)
        --signedIn;
    if (!session->closedCore.empty())
        for (std::size_t i = session->closedAt; i < signedIn; ++i)
            EXPECT_EQ(log[i].find(session->closedCore), std::string::npos) << log[i];
}

TEST_F(WholeProgram, KeepsTheAgentsOwnSettingsOverALostInternet)
{
    // The agent turns auto answer on.
    ASSERT_TRUE(telvoy().stop());
    editStoredSettings([](Settings& s) {
        s.autoAnswerSettings.isEnabled = true;
        s.autoAnswerSettings.delayInSeconds = "1";
        s.autoAnswerSettings.timeoutBetweenCallsInSeconds = "0";
    });
    // Started again: the stored sign-in is refreshed at once; then the
    // internet goes away and comes back, which refreshes it again: each
    // refresh asks the platform for the account anew.
    const auto signIns = [&] { return stack().rpcMethods().count("tvyApplicationGetSips"); };
    const qsizetype before = signIns();
    ASSERT_NO_FATAL_FAILURE(startToMainPage());
    ASSERT_TRUE(spinUntil([&] { return signIns() > before; }, 30s)) << "the stored sign-in was not refreshed";
    ASSERT_TRUE(stack().stopPlatform());
    ASSERT_TRUE(waitForItemShown("noInternetDialog", 40s)) << "the program did not notice the lost internet";
    // The platform started again keeps no word of the requests before.
    ASSERT_TRUE(stack().startPlatform());
    ASSERT_TRUE(waitForItemGone("noInternetDialog", 40s)) << "the program did not notice the internet back";
    ASSERT_TRUE(spinUntil([&] { return signIns() > 0; }, 30s)) << "the sign-in was not refreshed with the internet back";
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));

    // Auto answer still on: a call is answered without any click.
    JsSipPage page("1002", kPageTone);
    ASSERT_TRUE(page.waitFor("registered", 30s));
    page.send("call 1001");
    ASSERT_TRUE(page.waitFor("confirmed", 20s)) << "the call was not answered by itself";
    page.send("hangup");
    EXPECT_TRUE(page.waitFor("ended"));
    EXPECT_TRUE(noCallShows()) << "the call table did not empty: a call still shows";
}

TEST_F(WholeProgram, RegistersAgainAfterTheComputerSlept)
{
    const auto callIdOf = [&] {
        const QRegularExpression id(QStringLiteral("Call-ID: *([^\\s]+)"));
        return id.match(stack().registration("1001")).captured(1);
    };
    const QString before = callIdOf();
    ASSERT_FALSE(before.isEmpty()) << "1001 is not registered";
    telvoy().skipLog();
    desktop().system().prepareForSleep(true);
    desktop().system().prepareForSleep(false);
    // Kamailio sees the wake-up: a new registration.
    EXPECT_TRUE(spinUntil([&] {
        const QString now = callIdOf();
        return !now.isEmpty() && now != before;
    }, 30s)) << "no new registration after the wake-up";

    // Low memory: the program reports what it uses. That report is all it
    // does (nothing shows, nothing goes out): its log line is the only
    // sign of it.
    desktop().system().lowMemoryWarning(100);
    EXPECT_TRUE(telvoy().waitForLog({"didHaveMemoryPressure: currentRSS="}));
}

// The contact book from the main page: the demo clients come a page at a
// time as the list scrolls, and one search narrows clients, staff and
// departments alike.
TEST_F(WholeProgram, OpensTheContactBookPagesOnScrollAndSearchesAllTabs)
{
    // A fresh start on the Dialer tab; the Contact book is the last tab.
    ASSERT_NO_FATAL_FAILURE(restart());
    focusWindow();
    ASSERT_TRUE(clickItem("tabContacts"));
    ASSERT_TRUE(waitForItemShown("contactBookView")) << "the Contact book tab was not reached";

    // The rows the tabs show, from the controller's last word on them.
    struct Shown {
        int clients = -1, employees = -1, departments = -1;
    };
    const auto shown = [&] {
        Shown s;
        const auto& log = telvoy().log();
        for (auto line = log.rbegin(); line != log.rend(); ++line)
            if (const auto at = line->find("rows shown: clients "); at != std::string::npos) {
                std::sscanf(line->c_str() + at, "rows shown: clients %d, employees %d, departments %d", &s.clients,
                            &s.employees, &s.departments);
                break;
            }
        return s;
    };
    // The first page of the demo clients (50 of 60), staff and the three
    // departments.
    ASSERT_TRUE(spinUntil([&] { return shown().clients == 50; }, 20s)) << "no first page of clients";
    const Shown first = shown();
    EXPECT_GT(first.employees, 0);
    EXPECT_EQ(first.departments, 3);
    EXPECT_EQ(requestsMatching("^GET \\S*/contacts\\?itemsPerPage=\\d+&page=2 "), 0);

    // The wheel over the list down to its end brings the second page.
    const auto window = desktop().windowNamed("Telvoy");
    ASSERT_TRUE(window);
    QString geometry;
    ASSERT_TRUE(desktop().xdotool({"getwindowgeometry", *window}, &geometry));
    const QRegularExpressionMatch size = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geometry);
    ASSERT_TRUE(size.hasMatch()) << geometry.toStdString();
    ASSERT_TRUE(desktop().xdotool({"mousemove", "--window", *window, QString::number(size.captured(1).toInt() / 2),
                                   QString::number(size.captured(2).toInt() * 2 / 3)}));
    // The platform is asked for the clients' second page.
    const QString secondPage = "^GET \\S*/contacts\\?itemsPerPage=\\d+&page=2 ";
    const int asked = requestsMatching(secondPage);
    bool paged = false;
    for (int i = 0; i < 10 && !paged; ++i) {
        ASSERT_TRUE(desktop().xdotool({"click", "--repeat", "20", "--delay", "20", "5"}));
        paged = spinUntil([&] { return requestsMatching(secondPage) > asked; }, 1s);
    }
    ASSERT_TRUE(paged) << "scrolling to the end asked for no next page";
    EXPECT_TRUE(spinUntil([&] { return shown().clients == 60; }, 20s)) << "the second page was not appended";

    // "ann" in the search field.
    ASSERT_NO_FATAL_FAILURE(retype("clientsSearch", "ann"));
    ASSERT_TRUE(spinUntil([&] { return shown().clients > 0 && shown().clients < 60; }, 20s))
        << "the search did not narrow the clients";
    const Shown narrowed = shown();
    EXPECT_GT(narrowed.employees, 0);
    EXPECT_LT(narrowed.employees, first.employees);
    EXPECT_LT(narrowed.departments, first.departments);
}

// The dial pad and the power dialer of the main page against the local
// stack's campaign rows: a number typed on the pad rings the page (without
// an echo canceller, which the settings turned off); the
// panel's play button dials the first row, whose call, answered and hung up,
// acknowledges that row "ok" and starts the countdown of the stored pause;
// the second row's call, busy, is acknowledged "fail" and the next row is
// dialled at once; the last row, answered and hung up, stops the dialer.
TEST_F(WholeProgram, DialsFromThePadAndRunsThePowerDialer)
{
    // Auto answer off again, and a pause of one second between campaign
    // calls, which the start-up sync with the cloud keeps.
    ASSERT_TRUE(telvoy().stop());
    editStoredSettings([](Settings& s) {
        s.autoAnswerSettings.isEnabled = false;
        s.powerDialerSettings.timeoutBetweenCalls = "1";
        s.voIPSettings.echoCancellation = false;
    });
    ASSERT_NO_FATAL_FAILURE(startToMainPage());
    ASSERT_TRUE(spinUntil([&] { return telvoy().countLog("refreshUser: set user") > 0; }, 30s));
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    JsSipPage page("1002", kPageTone);
    ASSERT_TRUE(page.waitFor("registered", 30s));

    // The pad's field takes the keyboard: the number, then Enter.
    ASSERT_NO_FATAL_FAILURE(focusThePad());
    ASSERT_NO_FATAL_FAILURE(typeInto("dialerField", "002"));
    ASSERT_TRUE(desktop().keys({"Return"}));
    ASSERT_TRUE(page.waitFor("newSession")) << "the number typed on the pad did not ring the page";
    // Echo cancellation turned off: the call's send path has no canceller.
    EXPECT_EQ(telvoy().countLog("media session: echo canceller off"), 1);
    EXPECT_EQ(telvoy().countLog("media session: echo canceller on"), 0);
    page.send("hangup");
    ASSERT_TRUE(noCallShows()) << "the call table did not empty: a call still shows";

    // The panel's play button.
    telvoy().skipLog();
    ASSERT_TRUE(clickItem("powerDialerPlay"));

    // Row 9001: answered, then hung up.
    const auto logged = [&](const std::string& text) {
        return spinUntil([&] { return telvoy().countLog(text) > 0; }, 20s);
    };
    ASSERT_TRUE(page.waitFor("newSession")) << "the play button dialled no row";
    page.send("answer");
    ASSERT_TRUE(page.waitFor("confirmed"));
    page.send("hangup");
    EXPECT_TRUE(logged("_onPowerDialerSendCallStatusEvent: campaign row 9001, ok"));
    EXPECT_TRUE(logged("acknowledgement delivered for campaign row 9001"));
    ASSERT_TRUE(logged("_onPowerDialerSetTimeForTimerEvent")) << "no countdown";

    // Row 9002 after the one-second pause: busy. Its row is acknowledged
    // "fail" and the next row is dialled without a countdown.
    ASSERT_TRUE(page.waitFor("newSession", 20s)) << "the pause between calls did not end";
    const int countdowns = telvoy().countLog("_onPowerDialerSetTimeForTimerEvent");
    page.send("reject 486");
    EXPECT_TRUE(logged("_onPowerDialerSendCallStatusEvent: campaign row 9002, fail"));

    // Row 9003, the last: answered and hung up, acknowledged "ok"; the
    // dialer stops instead of counting down again.
    ASSERT_TRUE(page.waitFor("newSession", 20s)) << "the row after the busy one was not dialled";
    EXPECT_EQ(telvoy().countLog("_onPowerDialerSetTimeForTimerEvent"), countdowns) << "a countdown after a busy row";
    page.send("answer");
    ASSERT_TRUE(page.waitFor("confirmed"));
    page.send("hangup");
    EXPECT_TRUE(logged("_onPowerDialerSendCallStatusEvent: campaign row 9003, ok"));
    EXPECT_TRUE(logged("_onPowerDialerHasNewNumbersEvent")) << "the last row did not stop the dialer";
    EXPECT_EQ(telvoy().countLog("_onPowerDialerSetTimeForTimerEvent"), countdowns) << "a countdown after the last row";
}

// The call settings over the running program: the menu opens from the
// drawer over the main page, the VoIP page takes a STUN server of the agent's
// own, whose "Apply changes now" registers the line again; "Use TURN" saves the
// settings in the cloud and fetches TURN credentials; leaving the pages (by
// keyboard) saves the whole document again.
TEST_F(WholeProgram, ChangesTheCallSettingsFromTheSettingsMenu)
{
    const auto callIdOf = [&] {
        const QRegularExpression id(QStringLiteral("Call-ID: *([^\\s]+)"));
        return id.match(stack().registration("1001")).captured(1);
    };
    ASSERT_TRUE(spinUntil([&] { return !callIdOf().isEmpty(); }, 30s)) << "1001 is not registered";
    const QString before = callIdOf();
    focusWindow();
    ASSERT_NO_FATAL_FAILURE(openSettingsMenu());
    // The VoIP page, which loads the TURN regions.
    ASSERT_TRUE(clickItem("voipSettingsEntry"));
    ASSERT_TRUE(telvoy().waitReady("voipSettingsPage")) << "the VoIP page did not open";

    // Into the STUN field, at the end of its text.
    const auto intoStunField = [&] {
        ASSERT_TRUE(clickItem("stunServerField"));
        ASSERT_TRUE(telvoy().waitForFocus("stunServerField")) << "the STUN field does not take the keyboard";
        ASSERT_TRUE(desktop().keys({"End"}));
    };
    ASSERT_NO_FATAL_FAILURE(intoStunField());
    ASSERT_NO_FATAL_FAILURE(typeInto("stunServerField", "stun:127.0.0.1:3478"));

    // "Use TURN": saved in the cloud, credentials fetched.
    const int saves = int(stack().rpcMethods().count("saveSettings"));
    const int creds = int(stack().rpcMethods().count("getTurnCreds"));
    ASSERT_TRUE(clickItem("useTurnBox"));
    EXPECT_TRUE(spinUntil([&] {
        const QStringList methods = stack().rpcMethods();
        return methods.count("saveSettings") > saves && methods.count("getTurnCreds") > creds;
    }, 20s)) << "no saveSettings and getTurnCreds after TURN was turned on";

    // Back in the field: one more letter and its removal leave a valid
    // text, and the apply button registers the line again.
    ASSERT_NO_FATAL_FAILURE(intoStunField());
    const QString server = telvoy().textOf("stunServerField").value_or("");
    ASSERT_NO_FATAL_FAILURE(typeInto("stunServerField", "s"));
    ASSERT_TRUE(desktop().keys({"BackSpace"}));
    ASSERT_TRUE(spinUntil([&] { return telvoy().textOf("stunServerField") == server; }, 10s));
    ASSERT_TRUE(clickItem("applyStunButton"));
    EXPECT_TRUE(spinUntil([&] {
        const QString now = callIdOf();
        return !now.isEmpty() && now != before;
    }, 30s)) << "Kamailio saw no new REGISTER";

    // Back twice: the page leaves with a save of the whole document, the
    // menu without one.
    const qsizetype documentSaves = stack().rpcMethods().count("saveSettings");
    ASSERT_NO_FATAL_FAILURE(escapeFrom("voipSettingsPage"));
    ASSERT_TRUE(telvoy().waitReady("settingsMenu")) << "not back on the settings menu";
    ASSERT_TRUE(spinUntil([&] { return stack().rpcMethods().count("saveSettings") == documentSaves + 1; }, 20s))
        << "leaving the page did not save once";
    ASSERT_NO_FATAL_FAILURE(escapeFrom("settingsMenu"));
    EXPECT_TRUE(telvoy().waitReady("corePage")) << "the menu did not close to the main page";
    EXPECT_EQ(stack().rpcMethods().count("saveSettings"), documentSaves + 1) << "leaving the menu saved";
}

// The messengers' count from the fake platform's dialogs (the agent's six
// opened dialogs hold 8 unread messages, 2 more wait in the queue) on the
// taskbar button; the internet lost and back closes the event channel,
// connects it again and refreshes what may have changed meanwhile.
TEST_F(WholeProgram, CountsTheMessengersAndReconnectsTheEventChannelAfterALostInternet)
{
    LauncherBadge badge(desktop().sessionBus().connection());
    ASSERT_TRUE(spinUntil([&] { return eventChannelOpen(); }, 20s)) << "the event channel is not open";
    telvoy().skipLog();
    ASSERT_TRUE(stack().stopPlatform());
    ASSERT_TRUE(waitForItemShown("noInternetDialog", 40s)) << "offline never committed: no notice of it";
    // The platform started again: the program's channel is closed (no socket
    // of the platform before is still open) until the program connects it.
    ASSERT_TRUE(stack().startPlatform());
    ASSERT_TRUE(waitForItemGone("noInternetDialog", 40s)) << "the program did not notice the internet back";
    ASSERT_TRUE(spinUntil([&] { return eventChannelOpen(); }, 40s)) << "the event channel was not connected again";
    const QStringList burst{"getDialogsWithOutManager", "getOpenedDialogsByManagerPaginated",
                            "setTelvoyCallStatisticsRedis", "getActualSipStatus"};
    QStringList methods;
    EXPECT_TRUE(spinUntil([&] {
        methods = stack().rpcMethods();
        return std::all_of(burst.begin(), burst.end(), [&](const QString& m) { return methods.contains(m); });
    }, 20s)) << "the restarted platform got: " << methods.join(", ").toStdString();
    // The power dialer reads its state again from the refreshed account. A
    // wait, not a check of what shows: with the campaign done (an earlier
    // case dialled its rows) its panel shows nothing either way.
    EXPECT_TRUE(telvoy().waitForLog({"_onPowerDialerLoadEvent"}, 20s));
    EXPECT_TRUE(spinUntil([&] { return !badge.counts.empty() && badge.counts.back() == 10; }, 20s))
        << "taskbar counts: " << ::testing::PrintToString(badge.counts);
}

// The call keys work whatever window has the keyboard: Ctrl+Shift+A answers
// the ringing call; Ctrl+Shift+D declines a second ringing call before it
// ends the conversation. The agent's settings switch them on, with an answer
// key below the keyboard's letters, which falls back to A, and let a second
// call ring during a conversation.
TEST_F(WholeProgram, AnswersDeclinesAndEndsCallsWithTheCallKeys)
{
    ASSERT_TRUE(telvoy().stop());
    editStoredSettings([](Settings& s) {
        s.hotkeysSettings.isAcceptCallEnabled = true;
        s.hotkeysSettings.isDeclineEndCallEnabled = true;
        s.hotkeysSettings.acceptCallKeyCode = 3;
        s.voIPSettings.declineInbound = false;
    });
    ASSERT_NO_FATAL_FAILURE(startToMainPage());
    // Grabbed when the main window opened.
    ASSERT_TRUE(spinUntil([&] { return telvoy().countLog("registerCallDeclineEndHotkey: success") > 0; }, 30s))
        << "the keys were not grabbed";
    EXPECT_GT(telvoy().countLog("registerCallPickupHotkey: invalid key code 3, using default keyA"), 0);
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    JsSipPage anna("1002", kPageTone);
    JsSipPage second("1003", kPageTone);
    ASSERT_TRUE(anna.waitFor("registered", 30s));
    ASSERT_TRUE(second.waitFor("registered", 30s));
    const auto ringsFrom = [&](JsSipPage& page) { return ringsIn(desktop(), page); };

    ASSERT_TRUE(ringsFrom(anna));
    ASSERT_TRUE(desktop().keys({"ctrl+shift+a"}));
    ASSERT_TRUE(anna.waitFor("confirmed")) << "Ctrl+Shift+A did not answer";

    // A second call rings during the conversation: declined first.
    ASSERT_TRUE(ringsFrom(second));
    ASSERT_TRUE(desktop().keys({"ctrl+shift+d"}));
    const auto declined = second.waitFor("failed", 20s);
    EXPECT_TRUE(declined) << "Ctrl+Shift+D did not decline the ringing call: the second caller did not hear it";
    if (declined)
        EXPECT_EQ(declined->value("code").toInt(), 486) << "the decline is no \"Busy Here\"";
    ASSERT_TRUE(desktop().keys({"ctrl+shift+d"}));
    EXPECT_TRUE(anna.waitFor("ended")) << "Ctrl+Shift+D did not end the conversation";
    EXPECT_TRUE(noCallShows()) << "the call table did not empty: a call still shows";
}

// The main page's drawer sets the presence: "Do not disturb" reaches the
// platform, its notice shows and a call is refused busy; the notice's
// "Disable" brings the agent back Online, and the next call shows its calling
// bar, is answered there and hung up from the conversation's bar. Closing the
// window asks first, and "Yes" ends the program.
TEST_F(WholeProgram, SetsDoNotDisturbFromTheDrawerAndAsksBeforeClosing)
{
    // Calls ring in the bars: the call screen waits to be asked for.
    ASSERT_TRUE(telvoy().stop());
    editStoredSettings([](Settings& s) { s.applicationSettings.expandCallView = false; });
    ASSERT_NO_FATAL_FAILURE(startToMainPage());
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    JsSipPage page("1002", kPageTone);
    ASSERT_TRUE(page.waitFor("registered", 30s));
    focusWindow();
    // The drawer's status entries ("Online" first) act once the reasons for
    // absence are known (the demo project has none, so the entry sets the
    // status at once).
    const auto choose = [&](int entry) {
        ASSERT_NO_FATAL_FAILURE(openDrawer());
        // The entries show once the load of the reasons is over (the demo
        // project's fails: the platform has none).
        ASSERT_TRUE(clickItem("statusEntry" + QString::number(entry), 20s)) << "no status entries in the drawer";
    };
    // Each change reaches the platform as the agent's SIP status: offline
    // for calls while in Do Not Disturb, online again after.
    const auto reported = [&](std::size_t before, bool offline) {
        return spinUntil([&] {
            const auto reports = sipStatusReports(stack());
            return reports.size() > before && reports.back().value("zqwOffline") == offline &&
                   reports.back().value("sip") == "1001" && reports.back().value("changeStatusInitiator") == "app";
        }, 20s);
    };
    std::size_t reports = sipStatusReports(stack()).size();
    telvoy().skipLog();
    ASSERT_NO_FATAL_FAILURE(choose(3)); // "Do not disturb"
    EXPECT_TRUE(reported(reports, true)) << "the platform was not told";
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("messageBarText") == QString("You are in Do Not Disturb mode"); }, 10s))
        << "no notice of the status";

    // Not Online: a call is refused busy.
    telvoy().skipLog();
    page.send("call 1001");
    const auto refused = page.waitFor("failed", 20s);
    ASSERT_TRUE(refused) << "the call was not refused";
    EXPECT_EQ(refused->value("code").toInt(), 486);

    // The notice's "Disable": Online again, the platform told, the notice
    // gone.
    reports = sipStatusReports(stack()).size();
    telvoy().skipLog();
    ASSERT_TRUE(clickItem("messageBarAction")) << "the notice is gone";
    EXPECT_TRUE(reported(reports, false)) << "the platform was not told";
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("messageBarText") != QString("You are in Do Not Disturb mode"); }, 10s))
        << "the notice stayed";

    // The next call rings in the calling bar; its answer button takes it
    // (and opens the call screen, left by its back button); the
    // conversation's bar hangs it up.
    page.send("call 1001");
    ASSERT_TRUE(waitForItemShown("callingCallBar", 20s)) << "the call did not ring in a calling bar";
    ASSERT_TRUE(clickItem("callingAnswer"));
    ASSERT_TRUE(page.waitFor("confirmed")) << "the bar's answer button did not answer";
    ASSERT_TRUE(waitForItemShown("callView")) << "no call screen";
    ASSERT_TRUE(clickItem("callBackButton"));
    ASSERT_TRUE(waitForItemShown("corePage")) << "not back on the main page";
    ASSERT_TRUE(clickItem("activeCallHangUp")) << "no bar of the conversation";
    EXPECT_TRUE(page.waitFor("ended")) << "the bar's hang-up did not end the call";
    ASSERT_TRUE(waitForItemGone("activeCallBar", 20s)) << "the conversation's bar stayed";

    // Closing the window asks; "Yes" ends the program with 0.
    ASSERT_NO_FATAL_FAILURE(requestCloseAndSeeTheQuestion());
    ASSERT_TRUE(clickItem("closeAppYes"));
    ASSERT_TRUE(spinUntil([&] { return !telvoy().isRunning(); }, 20s)) << "\"Yes\" did not end the program";
    EXPECT_EQ(telvoy().exitCode(), 0);
    // The session goes on for the last case.
    ASSERT_NO_FATAL_FAILURE(startToMainPage());
}

// The interface language from "Application settings", in turn Ukrainian,
// Bulgarian, Russian and Polish: the document holds the code before the main
// window applies it, the texts switch at once (the section's and the main
// page's, read on screen), leaving the section saves the document in the
// cloud once, and the next start comes up in that language. Back up to
// English without a restart, the section and then the main page read English
// at once.
TEST_F(WholeProgram, SwitchesTheLanguageLiveAndKeepsItOverARestart)
{
    // The main page's title, the current tab's name, in English and Ukrainian.
    ASSERT_TRUE(spinUntil([&] { return telvoy().textOf("pageTitle").value_or("").size() > 0; }))
        << "no title on the main page";
    const QString englishTitle = *telvoy().textOf("pageTitle");
    const std::map<QString, QString> ukrainianTitles = {{"Messengers", "Месенджери"},
                                                        {"Call History", "Історія дзвінків"},
                                                        {"Dialer", "Набір номера"},
                                                        {"Clients on site", "Клієнти на сайті"},
                                                        {"Contact book", "Контакти"}};
    ASSERT_TRUE(ukrainianTitles.count(englishTitle)) << englishTitle.toStdString();
    const auto titleReads = [&](const std::string& code) {
        const auto title = [&] { return telvoy().textOf("pageTitle").value_or(""); };
        if (code == "en")
            return spinUntil([&] { return title() == englishTitle; });
        if (code == "uk")
            return spinUntil([&] { return title() == ukrainianTitles.at(englishTitle); });
        return spinUntil([&] { return !title().isEmpty() && title() != englishTitle; });
    };
    // The keyboard on the language list of "Application settings", from
    // the drawer's settings menu.
    const auto enterApplicationSettings = [&] {
        ASSERT_TRUE(clickItem("applicationSettingsEntry"));
        ASSERT_TRUE(telvoy().waitReady("applicationSettingsPage")) << "the application settings did not open";
        // The page takes the keyboard once it is in place; past the two boxes
        // to the list.
        ASSERT_TRUE(telvoy().waitReady("languageBox"));
        ASSERT_TRUE(telvoy().waitForFocus("applicationSettingsPage")) << "the page does not take the keyboard";
        ASSERT_TRUE(desktop().keys({"Tab", "Tab", "Tab"}));
        ASSERT_TRUE(telvoy().waitForFocus("languageBox")) << "the keyboard is not on the language list";
    };
    const auto openLanguages = [&] {
        focusWindow();
        ASSERT_NO_FATAL_FAILURE(openSettingsMenu());
        ASSERT_NO_FATAL_FAILURE(enterApplicationSettings());
    };
    const auto leaveAndRestart = [&](const std::string& code) {
        const int saves = int(stack().rpcMethods().count("saveSettings"));
        ASSERT_NO_FATAL_FAILURE(escapeFrom("applicationSettingsPage"));
        EXPECT_TRUE(spinUntil([&] { return stack().rpcMethods().count("saveSettings") == saves + 1; }, 20s))
            << "leaving the section did not save once";
        ASSERT_NO_FATAL_FAILURE(escapeFrom("settingsMenu"));
        ASSERT_TRUE(telvoy().waitReady("corePage")) << "the menu did not close to the main page";
        EXPECT_EQ(int(stack().rpcMethods().count("saveSettings")), saves + 1) << "leaving the menu saved";
        EXPECT_TRUE(titleReads(code)) << "the main page is not in " << code << " before the restart: "
                                      << telvoy().textOf("pageTitle").value_or("").toStdString();
        ASSERT_TRUE(telvoy().stop());
        std::string stored;
        editStoredSettings([&](Settings& s) { stored = s.applicationSettings.lang; });
        EXPECT_EQ(stored, code);
        ASSERT_NO_FATAL_FAILURE(startToMainPage());
        EXPECT_TRUE(titleReads(code)) << "the start is not in " << code << ": "
                                      << telvoy().textOf("pageTitle").value_or("").toStdString();
    };

    for (const std::string code : {"uk", "bg", "ru", "pl"}) {
        openLanguages();
        if (HasFatalFailure())
            return;
        // The list shows the languages in this order: one step down each time.
        const QString english = telvoy().textOf("alwaysOnTopBox").value_or("");
        ASSERT_TRUE(desktop().keys({"Down"}));
        ASSERT_TRUE(spinUntil([&] { return telvoy().textOf("alwaysOnTopBox").value_or(english) != english; }))
            << "the texts did not switch to " << code;
        if (code == "uk")
            EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("alwaysOnTopBox") == QString("Поверх усіх вікон"); }))
                << "the section is not in Ukrainian";
        desktop().screenshot(QString(TELVOY_BINARY_DIR "/program-settings-%1.png").arg(QString::fromStdString(code)));
        leaveAndRestart(code);
        if (HasFatalFailure())
            return;
    }
    // Up to English, a step at a time: each switches the texts at once
    // (the page is entered again after each, as the new texts take the
    // keyboard from the list).
    openLanguages();
    for (const std::string code : {"ru", "bg", "uk", "en"}) {
        if (code != "ru") {
            ASSERT_NO_FATAL_FAILURE(escapeFrom("applicationSettingsPage"));
            ASSERT_NO_FATAL_FAILURE(enterApplicationSettings());
        }
        const QString before = telvoy().textOf("alwaysOnTopBox").value_or("");
        ASSERT_TRUE(desktop().keys({"Up"}));
        ASSERT_TRUE(spinUntil([&] { return telvoy().textOf("alwaysOnTopBox").value_or(before) != before; }))
            << "the keyboard did not choose " << code;
    }
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("alwaysOnTopBox") == QString("Always on top"); }))
        << "the section still reads " << telvoy().textOf("alwaysOnTopBox").value_or("").toStdString();
    leaveAndRestart("en");
}

// The call screen over a real call: 1002 calls, the screen opens by itself;
// its pick-up button answers and the sound goes both ways; digits on the
// dial pad of its controls row go out as tones; pause holds the call and
// play takes it back; its category block opens and closes; the new-call,
// create-contact and transfer sheets open over it; the transfer sheet's pad moves the call to 1003 and the screen
// closes; a second call is ended with its hang-up button. Each step is a
// picture in the screenshots, in the dark theme first (a short call, ended
// by the hang-up button) and then, switched live in "Application settings",
// in the light one, which the later cases keep.
TEST_F(WholeProgram, WorksACallOnTheCallScreen)
{
    ASSERT_TRUE(telvoy().stop());
    editStoredSettings([](Settings& s) {
        s.autoAnswerSettings.isEnabled = false;
        s.hotkeysSettings.isAcceptCallEnabled = false;
        s.hotkeysSettings.isDeclineEndCallEnabled = false;
        s.applicationSettings.expandCallView = true;
    });
    // The dark theme as the agent left it: the restart this case makes
    // anyway starts the program in it.
    {
        LocalStorageOptions where;
        where.folder = telvoy().dataFolder().toStdString();
        auto store = createLocalStorage(true, where);
        test::await(store->init());
        SettingsDataProvider settings(*store);
        test::await(settings.setThemeMode(ThemeMode::dark));
    }
    ASSERT_NO_FATAL_FAILURE(startToMainPage());
    // The canvas of the window that shows `item`: dark or light.
    ASSERT_TRUE(themed("dark", "corePage")) << "the start is not dark: the window is painted "
                                            << telvoy().windowColorOf("corePage").value_or(QColor()).name().toStdString();
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    SinkListener speaker("telvoy_sink_a");

    const QString shots = TELVOY_BINARY_DIR "/../../../screenshots";
    QDir().mkpath(shots);
    // The theme's pictures: "" for the light one, "_dark" for the dark one.
    QString theme = "_dark";
    const auto shoot = [&](const QString& name) {
        desktop().screenshot(shots + "/program_call_" + name + theme + ".png");
    };
    // The theme as the agent chooses it: a card of "Application settings"
    // (off the system's theme first, where the cards do not take a click).
    const auto chooseTheme = [&](const std::string& mode) {
        focusWindow();
        ASSERT_NO_FATAL_FAILURE(openSettingsMenu());
        ASSERT_TRUE(clickItem("applicationSettingsEntry"));
        ASSERT_NO_FATAL_FAILURE(chooseThemeCard(mode));
        ASSERT_NO_FATAL_FAILURE(escapeFrom("applicationSettingsPage"));
        ASSERT_NO_FATAL_FAILURE(escapeFrom("settingsMenu"));
        ASSERT_TRUE(telvoy().waitReady("corePage")) << "the menu did not close to the main page";
    };
    // A sheet over the call screen, closed by Escape once it has the
    // keyboard; its modal shade fades out after it (a click waits for that).
    const auto closeSheet = [&](const QString& sheet) {
        ASSERT_TRUE(telvoy().waitReady(sheet)) << sheet.toStdString() << " is not in place";
        ASSERT_TRUE(telvoy().waitForFocus(sheet)) << sheet.toStdString() << " does not have the keyboard";
        ASSERT_TRUE(desktop().keys({"Escape"}));
        ASSERT_TRUE(waitForItemGone(sheet)) << sheet.toStdString() << " did not close";
    };
    // A sheet (or block) opened by a button of the call screen.
    const auto openSheet = [&](const QString& button, const QString& sheet) {
        ASSERT_TRUE(clickItem(button));
        ASSERT_TRUE(telvoy().waitReady(sheet)) << button.toStdString() << " opened no " << sheet.toStdString();
    };

    // The hang-up button, clicked once the actions row holds still (the row
    // lays itself out again as a call is answered: a click meant for it then
    // may land on its neighbour; a click waits for the button to be still).
    const auto hangUp = [&] { ASSERT_TRUE(clickItem("hangUpCallButton")); };

    // Both pages serve both rounds: their events are taken in order, a
    // round waits only for what comes after the last round's.
    JsSipPage anna("1002", kPageTone);
    JsSipPage third("1003", kPageTone);
    ASSERT_TRUE(anna.waitFor("registered", 30s));
    ASSERT_TRUE(third.waitFor("registered", 30s));

    // `whole`: the transfer is made and a second call follows; else the
    // sheets close and the hang-up button ends the call (the same pictures
    // in a short call).
    const auto workACall = [&](bool whole) {
        telvoy().skipLog();
        // Marked as the PBX marks a call it reports: the screen offers its
        // category block.
        anna.send("call 1001 screen-" + QString::number(QDateTime::currentMSecsSinceEpoch()));
        ASSERT_TRUE(telvoy().waitReady("pickUpButton", 20s)) << "the call screen did not open by itself";
        shoot("ringing");
        ASSERT_TRUE(clickItem("pickUpButton"));
        ASSERT_TRUE(anna.waitFor("confirmed")) << "the pick-up button did not answer";
        EXPECT_TRUE(anna.hears(kProgramTone)) << "the page does not hear the program";
        EXPECT_TRUE(speaker.hears(kPageTone)) << "the program does not play the page; the streams:\n" << SinkListener::streams().toStdString();
        shoot("connected");

        // The category block, opened and closed by its button; its
        // categories come from the platform.
        ASSERT_NO_FATAL_FAILURE(openSheet("categoryButton", "callCategoryBlock"));
        EXPECT_TRUE(waitForItemShown("categoryPicker")) << "the block's categories did not load";
        shoot("category_block");
        ASSERT_TRUE(clickItem("categoryButton"));
        ASSERT_TRUE(waitForItemGone("callCategoryBlock")) << "the category button did not close the block";

        // Pause, then play: the page sees the call held and back.
        ASSERT_TRUE(clickItem("pauseButton"));
        EXPECT_TRUE(anna.waitFor("hold")) << "pause did not hold the call";
        spinUntil([] { return false; }, 1500ms);
        shoot("held");
        ASSERT_TRUE(clickItem("playButton"));
        EXPECT_TRUE(anna.waitFor("unhold")) << "play did not take the call back";
        EXPECT_TRUE(anna.hears(kProgramTone)) << "no sound after play";

        // The controls row's dial pad.
        telvoy().skipLog();
        ASSERT_NO_FATAL_FAILURE(openSheet("dialpadButton", "dialerSheet"));
        ASSERT_TRUE(telvoy().waitForFocus("dialerSheet")) << "the pad does not have the keyboard";
        const QString padBefore = telvoy().textOf("dialerSheet/dialerField").value_or("");
        ASSERT_TRUE(desktop().type("5"));
        EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("dialerSheet/dialerField") == padBefore + "5"; }, 10s))
            << "the pad shows " << telvoy().textOf("dialerSheet/dialerField").value_or("nothing").toStdString();
        // The tone goes out as telephone-events on the call's audio, which
        // the browser peer takes without telling (it reports only tones in
        // SIP INFO): the call's word that it sent one is all there is here
        // (the media tests hear such tones at a peer).
        EXPECT_TRUE(telvoy().waitForLog({"_sendDTMFVoipEvent"})) << "the pad's digit sent no tone";
        shoot("dialer_sheet");
        ASSERT_NO_FATAL_FAILURE(closeSheet("dialerSheet"));

        // The controls row's other two sheets (the caller is no client).
        for (const auto& [button, sheet, name] : {std::tuple{"newCallButton", "newCallSheet", "new_call_sheet"},
                                                  std::tuple{"contactButton", "createContactSheet",
                                                             "create_contact_sheet"}}) {
            ASSERT_NO_FATAL_FAILURE(openSheet(button, sheet));
            shoot(name);
            ASSERT_NO_FATAL_FAILURE(closeSheet(sheet));
        }

        // Transfer: the sheet, its pad, 1003 and the call key.
        telvoy().skipLog();
        ASSERT_NO_FATAL_FAILURE(openSheet("transferButton", "transferSheet"));
        shoot("transfer_sheet");
        ASSERT_NO_FATAL_FAILURE(openSheet("transferDialpadButton", "dialerSheet"));
        ASSERT_TRUE(telvoy().waitForFocus("dialerSheet")) << "the pad does not have the keyboard";
        // The pad still holds the tone's digit: a number of its own.
        ASSERT_TRUE(desktop().keys({"ctrl+a", "BackSpace"}));
        ASSERT_TRUE(desktop().type("1003"));
        shoot("transfer_pad");
        if (!whole) {
            ASSERT_NO_FATAL_FAILURE(closeSheet("dialerSheet"));
            ASSERT_NO_FATAL_FAILURE(closeSheet("transferSheet"));
            ASSERT_NO_FATAL_FAILURE(hangUp());
            EXPECT_TRUE(anna.waitFor("ended")) << "the hang-up button did not end the call";
            EXPECT_TRUE(waitForItemGone("callView", 20s)) << "the call screen did not close";
            return;
        }
        ASSERT_TRUE(desktop().keys({"Return"}));
        EXPECT_TRUE(third.waitFor("newSession", 20s)) << "the pad's call key did not move the call to 1003";
        // The transfer waits until 1003 takes the call.
        third.send("answer");
        EXPECT_TRUE(waitForItemGone("callView", 20s)) << "the call screen did not close";
        third.send("hangup");
        anna.send("hangup");
        EXPECT_TRUE(third.waitFor("ended")) << "the joined call did not end";

        // A second call, answered and ended with the hang-up button.
        telvoy().skipLog();
        third.send("call 1001");
        ASSERT_TRUE(clickItem("pickUpButton", 20s)) << "the call screen did not open by itself";
        ASSERT_TRUE(third.waitFor("confirmed"));
        ASSERT_NO_FATAL_FAILURE(hangUp());
        EXPECT_TRUE(third.waitFor("ended")) << "the hang-up button did not end the call";
        EXPECT_TRUE(waitForItemGone("callView", 20s)) << "the call screen did not close";
    };
    ASSERT_NO_FATAL_FAILURE(workACall(false));
    ASSERT_NO_FATAL_FAILURE(chooseTheme("light"));
    theme = "";
    ASSERT_NO_FATAL_FAILURE(workACall(true));
}
// The call bars on the main page (the call screen does not open by itself
// for calls ringing in): the calling bar's answer button takes the call and
// opens the call screen, whose back button returns to the main page; there
// the conversation's bar counts its duration; a second call answered holds
// the first, which stays as a row; the row's transfer joins the two callers
// (attended transfer) and the bars empty.
TEST_F(WholeProgram, AnswersFromTheCallBarsAndJoinsTwoCallers)
{
    ASSERT_TRUE(telvoy().stop());
    editStoredSettings([](Settings& s) {
        s.autoAnswerSettings.isEnabled = false;
        s.applicationSettings.expandCallView = false;
        s.voIPSettings.declineInbound = false; // a second call may ring beside the first
    });
    ASSERT_NO_FATAL_FAILURE(startToMainPage());
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    JsSipPage anna("1002", kPageTone);
    JsSipPage third("1003", kPageTone);
    ASSERT_TRUE(anna.waitFor("registered", 30s));
    ASSERT_TRUE(third.waitFor("registered", 30s));
    const QString shots = TELVOY_BINARY_DIR "/../../../screenshots";
    QDir().mkpath(shots);

    telvoy().skipLog();
    anna.send("call 1001");
    ASSERT_TRUE(waitForItemShown("callingCallBar", 20s)) << "no calling bar";
    desktop().screenshot(shots + "/program_bars_calling.png");
    const auto answerAndGoBack = [&] {
        ASSERT_TRUE(clickItem("callingAnswer"));
        ASSERT_TRUE(waitForItemShown("callView")) << "no call screen";
        ASSERT_TRUE(clickItem("callBackButton"));
        ASSERT_TRUE(telvoy().waitReady("corePage")) << "not back on the main page";
    };
    ASSERT_NO_FATAL_FAILURE(answerAndGoBack());
    ASSERT_TRUE(anna.waitFor("confirmed")) << "the bar's answer button did not answer";

    // The conversation's bar: its duration runs on.
    ASSERT_TRUE(waitForItemShown("activeCallBar")) << "no bar of the conversation";
    std::optional<QString> first;
    ASSERT_TRUE(spinUntil([&] { return (first = telvoy().textOf("activeCallDuration")) && first->contains("sec"); }, 5s));
    EXPECT_TRUE(spinUntil([&] {
        const auto now = telvoy().textOf("activeCallDuration");
        return now && *now != *first;
    }, 5s)) << "the duration stands at " << first->toStdString();

    // A second call, answered from its bar: the first is held and shown as
    // a row with a transfer button.
    third.send("call 1001");
    ASSERT_TRUE(waitForItemShown("callingAnswer", 20s)) << "the second call did not come in";
    ASSERT_NO_FATAL_FAILURE(answerAndGoBack());
    ASSERT_TRUE(third.waitFor("confirmed")) << "the second call was not answered";
    EXPECT_TRUE(anna.waitFor("hold")) << "the first call was not held";
    ASSERT_TRUE(waitForItemShown("transferIconButton")) << "no row of the held call";
    desktop().screenshot(shots + "/program_bars_held_row.png");

    // Its transfer joins the two callers; the bars empty.
    // One caller is referred to the other, whose dialog the new call
    // replaces.
    ASSERT_TRUE(clickItem("transferIconButton"));
    const bool annaReferred = anna.waitFor("refer", 10s).has_value();
    ASSERT_TRUE(annaReferred || third.waitFor("refer", 10s)) << "neither caller got the transfer";
    ASSERT_TRUE((annaReferred ? third : anna).waitFor("replaces")) << "no INVITE with Replaces reached the other caller";
    EXPECT_TRUE(spinUntil([&] {
        return !telvoy().locate("activeCallBar") && !telvoy().locate("callingCallBar") &&
               !telvoy().locate("transferIconButton");
    }, 20s)) << "our calls were not ended: the bars did not empty";
    EXPECT_TRUE(third.hears(kPageTone)) << "the joined callers do not hear each other";
    anna.send("hangup");
    third.send("hangup");
}

// The messenger page over the demo project: the demo dialogs are listed; a
// client writing moves its dialog to the top with one more unread message
// and raises the taskbar count; "Take a dialog" takes a queued dialog and the
// queue shrinks; a dialog link handed over by a second start opens a dialog
// that no list holds; a link of another project is refused with a message.
TEST_F(WholeProgram, ListsTheDialogsTakesOneAndOpensDialogLinks)
{
    LauncherBadge badge(desktop().sessionBus().connection());
    ASSERT_NO_FATAL_FAILURE(restart());
    // The rows the page shows, from the controller's last word on them.
    const auto shown = [&] { return lastLogged("rows shown: mine "); };
    ASSERT_TRUE(spinUntil([&] { return shown().find("mine 6") != std::string::npos; }, 30s))
        << "the demo dialogs were not listed: " << shown();
    EXPECT_NE(shown().find("queued 2"), std::string::npos) << shown();
    ASSERT_TRUE(clickItem("tabMessengers"));

    // A client writes in the last dialog of the list.
    telvoy().skipLog();
    const qint64 before = badge.counts.empty() ? -1 : badge.counts.back();
    QString out;
    ASSERT_TRUE(stack().command({"client-says", "d-106", "Are you there?"}, &out)) << out.toStdString();
    ASSERT_TRUE(spinUntil([&] { return shown().find("top d-106 unread 2") != std::string::npos; }, 20s))
        << "the row did not move up: " << shown();
    EXPECT_TRUE(spinUntil([&] { return !badge.counts.empty() && badge.counts.back() > before; }, 20s))
        << "taskbar counts: " << ::testing::PrintToString(badge.counts);

    // "Take a dialog".
    const qsizetype takes = stack().rpcMethods().count("assignFreeDialogToManager");
    ASSERT_TRUE(clickItem("takeDialogButton"));
    ASSERT_TRUE(spinUntil([&] { return stack().rpcMethods().count("assignFreeDialogToManager") > takes; }, 20s))
        << "\"Take a dialog\" did not take one: the platform was not asked";
    EXPECT_TRUE(spinUntil([&] { return shown().find("mine 7") != std::string::npos &&
                                       shown().find("queued 1") != std::string::npos; }, 20s))
        << shown();

    // A link to the colleague's dialog, which no list of the agent holds.
    // Its chat shows its history.
    EXPECT_EQ(telvoy().secondStart({"kvdialog://open?projectId=1001&dialogId=d-107"}), 0);
    EXPECT_TRUE(spinUntil([&] { return telvoy().textsOf("messageText").contains("I need help with my account"); }, 20s))
        << "the linked dialog's chat did not open: the chat shows "
        << telvoy().textsOf("messageText").join(" | ").toStdString();
    EXPECT_EQ(telvoy().countLog("_openMessengerDialogChat dialogId:d-107"), 1);
    // Another project's link reaches the page, which refuses it.
    EXPECT_EQ(telvoy().secondStart({"kvdialog://open?projectId=2002&dialogId=d-101"}), 0);
    EXPECT_TRUE(spinUntil([&] {
        return telvoy().textOf("messageBarText").value_or("").startsWith("The link is intended for another project");
    }, 20s)) << "the link of another project was not refused: the bar reads "
             << telvoy().textOf("messageBarText").value_or("nothing").toStdString();
}

// The call history of the demo project: the own calls of today come first
// without a header, then "Yesterday" and older days under their dates; "My
// calls only" lists the agent's own missed calls; the AI voice agent's tab
// pages on when scrolled to its end.
TEST_F(WholeProgram, ShowsTheHistoryByDayFiltersMissedCallsAndPagesTheAiCalls)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(clickItem("tabHistory"));
    ASSERT_TRUE(waitForItemShown("historyContent", 20s)) << "the history's button was not reached";

    // What the lists show, from the controller's last word on them.
    const auto shown = [&](const char* list) {
        const auto& log = telvoy().log();
        for (auto line = log.rbegin(); line != log.rend(); ++line)
            if (const auto at = line->find("entries shown: "); at != std::string::npos) {
                const std::string text = line->substr(at);
                const auto from = text.find(std::string(list) + " ");
                if (from == std::string::npos)
                    return std::string();
                const auto end = text.find(';', from);
                return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
            }
        return std::string();
    };
    ASSERT_TRUE(spinUntil([&] { return shown("my").find("[Yesterday]") != std::string::npos; }, 20s))
        << shown("my");
    const std::string my = shown("my");
    EXPECT_EQ(my.find("rows: row"), my.find("rows:")) << "today's calls come first, without a header: " << my;
    EXPECT_LT(my.find("[Yesterday]"), my.find("day, ")) << "older days follow under their dates: " << my;

    // Clicks the tab; the list under it shows.
    const auto chooseTab = [&](const QString& item, const QString& list) {
        return clickItem(item) && waitForItemShown(list, 20s);
    };

    // The missed tab (the middle of three), then "My calls only" from its
    // drop-down.
    ASSERT_TRUE(chooseTab("callHistoryTab1", "missedCallsFilter"))
        << "the missed tab was not chosen";
    int missedAll = 0;
    EXPECT_TRUE(spinUntil([&] { return (missedAll = std::atoi(shown("missed").c_str() + 7)) > 0; }, 20s))
        << shown("missed");
    // Its list takes the keys once it has opened.
    ASSERT_TRUE(clickItem("missedCallsFilter"));
    ASSERT_TRUE(telvoy().waitReady("missedCallsFilter")) << "the filter's list did not open";
    ASSERT_TRUE(desktop().keys({"Down", "Return"}));
    ASSERT_TRUE(spinUntil([&] {
        const std::string missed = shown("missed");
        const int n = missed.empty() ? 0 : std::atoi(missed.c_str() + 7);
        return n > 0 && n < missedAll;
    }, 20s)) << "the agent's own missed calls were not listed: " << shown("missed");

    // The AI voice agent's tab: its first page, then the next one once the
    // wheel reaches the end of the list.
    ASSERT_TRUE(chooseTab("callHistoryTab2", "aiCallsList")) << "the AI tab was not chosen";
    ASSERT_TRUE(spinUntil([&] { return shown("ai").rfind("ai 25 rows", 0) == 0; }, 20s)) << shown("ai");
    const auto list = waitForItem("aiCallsList");
    ASSERT_TRUE(list) << "no AI list shown";
    ASSERT_TRUE(desktop().xdotool({"mousemove", QString::number(list->center().x()), QString::number(list->center().y())}));
    // The platform is asked for the AI calls' second page.
    const QString secondPage = "^GET \\S*/calls\\?page=2&";
    const int asked = requestsMatching(secondPage);
    bool paged = false;
    for (int i = 0; i < 10 && !paged; ++i) {
        ASSERT_TRUE(desktop().xdotool({"click", "--repeat", "20", "--delay", "20", "5"}));
        paged = spinUntil([&] { return requestsMatching(secondPage) > asked; }, 1s);
    }
    ASSERT_TRUE(paged) << "scrolling to the end asked for no next page";
    EXPECT_TRUE(spinUntil([&] { return shown("ai").rfind("ai 30 rows", 0) == 0; }, 20s)) << shown("ai");
    // The next case starts on the main page, as a new start shows it.
    ASSERT_NO_FATAL_FAILURE(restart());
}

// The last case: installing ends the program.
TEST_F(WholeProgram, DownloadsTheOfferedSignedBuildAndInstallsItByExiting)
{
    // The check that comes with the main window found the offered build.
    ASSERT_TRUE(spinUntil([&] {
        return telvoy().countLog(std::string("_onNewerVersionIsAvailableEvent: version:") + kOfferedVersion) > 0;
    }, 30s)) << "no update offered";
    EXPECT_TRUE(spinUntil([&] { return desktop().notifications().find("Newer version is available") != nullptr; }));

    // The notification strip's new-version banner opens the update sheet,
    // whose action has the keyboard: "Download", then "Install and restart".
    focusWindow();
    // Space on the sheet's action once it has the keyboard.
    const auto press = [&](const QString& action) {
        ASSERT_TRUE(spinUntil([&] { return telvoy().textOf("updateAction") == action; }, 30s))
            << "the sheet's action reads " << telvoy().textOf("updateAction").value_or("nothing").toStdString();
        ASSERT_TRUE(telvoy().waitReady("updateAction"));
        ASSERT_TRUE(telvoy().waitForFocus("updateAction")) << action.toStdString() << " does not have the keyboard";
        ASSERT_TRUE(desktop().keys({"space"}));
    };
    ASSERT_TRUE(clickItem("versionUpdateButton"));
    ASSERT_NO_FATAL_FAILURE(press("Download"));
    // The signed build arrived once the action offers to install it.
    ASSERT_NO_FATAL_FAILURE(press("Install and restart"));
    const QString file = telvoy().home() + "/.cache/Telvoy/Telvoy/tvy_update/tvy_app_update.AppImage";
    EXPECT_TRUE(QFileInfo(file).isExecutable());
    ASSERT_TRUE(spinUntil([&] { return !telvoy().isRunning(); }, 20s)) << "the program did not end";
    EXPECT_EQ(telvoy().exitCode(), 0);
    EXPECT_TRUE(spinUntil([&] { return QFileInfo::exists(file + ".started"); }, 10s)) << "the new build did not start";
}

} // namespace
} // namespace tvy::test::program
