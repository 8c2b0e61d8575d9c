// The main window without dead ends: the Contact book tab's "Create new
// contact" makes a client from nothing, the pad's call button is reachable at
// the window's first size, the call bars name each caller and leave no band
// when the calls are gone, a transfer the far side refuses keeps the call and
// says so, and after a logout the window's close button closes the window.
// The logout case runs last: it signs in again for whatever comes after.
#include "whole_program.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace tvy::test::program {
namespace {

Program& telvoy() { return *session->telvoy; }
LocalStack& stack() { return *session->stack; }

bool shows(const QString& objectName, std::chrono::milliseconds timeout = 20s)
{
    return spinUntil([&] { return telvoy().locate(objectName).has_value(); }, timeout);
}

QString textOf(const QString& objectName) { return telvoy().textOf(objectName).value_or(QString()); }

// The bodies of the clients the platform was asked to make, oldest first.
QStringList createdClients()
{
    QStringList out;
    for (const QString& r : stack().requests())
        if (r.startsWith("POST /rest/miniCRM/contacts "))
            out << r.section(' ', 2);
    return out;
}

// Turns the mouse wheel down over `over` (or drags its content up, with
// `drag`) until the whole item `objectName` lies inside it: a pad taller than
// its room scrolls there.
bool wheelWhollyIntoView(const QString& objectName, const QString& over, bool drag = false)
{
    const auto whole = [&] {
        const auto item = telvoy().locate(objectName);
        const auto area = telvoy().locate(over);
        // A pixel of slack: the items lie on fractional positions.
        return item && area && area->adjusted(-1, -1, 1, 1).contains(*item);
    };
    for (int i = 0; i < 12; ++i) {
        if (spinUntil(whole, 1s))
            return true;
        const auto area = telvoy().locate(over);
        if (!area)
            continue;
        const QString x = QString::number(area->center().x());
        if (drag)
            session->desktop->xdotool({"mousemove", x, QString::number(area->center().y()), "mousedown", "1",
                                       "mousemove", x, QString::number(area->center().y() - 40), "mousemove", x,
                                       QString::number(area->center().y() - 80), "mouseup", "1"});
        else
            session->desktop->xdotool({"mousemove", x, QString::number(area->center().y()), "click", "5"});
    }
    return whole();
}

// A demo project's client for one case, taken out of the mini-CRM again
// when the case ends.
struct CaseClient {
    CaseClient(qint64 id, const QString& fullName, const QString& phone)
        : id(id), added(stack().addClient(kDemoProject, id, fullName, phone))
    {
    }
    ~CaseClient()
    {
        if (added)
            stack().removeClient(kDemoProject, id);
    }
    CaseClient(const CaseClient&) = delete;
    CaseClient& operator=(const CaseClient&) = delete;
    qint64 id;
    bool added;
};

// Calls ring on the call screen and are answered by hand, the window at
// its first size.
void callsOnTheCallScreenAtTheFirstSize(Settings& s)
{
    s.applicationSettings.expandCallView = true;
    s.applicationSettings.appWidth = 400;
    s.applicationSettings.appHeight = 710;
    s.autoAnswerSettings.isEnabled = false;
}

} // namespace

// The Contact book tab's app bar offers "Create new contact" (no other tab's
// does); the form it opens makes the client on the platform and goes, and the
// book is shown again.
TEST_F(WholeProgram, CreatesANewClientFromTheContactBookTabsAppBar)
{
    ASSERT_TRUE(clickItem("tabDialer"));
    EXPECT_FALSE(telvoy().locate("createNewContactButton")) << "the pad's app bar offers a new contact";
    ASSERT_TRUE(clickItem("tabContacts"));
    ASSERT_TRUE(shows("contactBookView")) << "the Contact book tab was not reached";
    ASSERT_TRUE(shows("createNewContactButton")) << "the Contact book tab offers no \"Create new contact\"";

    const QString name = QStringLiteral("Iryna Bondarenko");
    const int before = int(createdClients().size());
    ASSERT_TRUE(clickItem("createNewContactButton"));
    ASSERT_TRUE(telvoy().waitReady("fullNameField", 20s)) << "\"Create new contact\" opened no form";
    // The form's empty phone takes the keyboard as it comes; one click on
    // the name field then takes it there.
    ASSERT_TRUE(telvoy().waitForFocus("ContactPageClientActionView")) << "the form does not take the keyboard";
    ASSERT_NO_FATAL_FAILURE(retype("fullNameField", name));
    // Its phone, the form's first direction, next in the keyboard's order.
    ASSERT_TRUE(desktop().keys({"Tab"}));
    ASSERT_TRUE(desktop().type(QStringLiteral("+380445556677")));
    telvoy().skipLog();
    ASSERT_TRUE(clickItem("saveContact"));

    QStringList made;
    EXPECT_TRUE(spinUntil([&] { return (made = createdClients()).size() > before; }, 20s))
        << "the form was not saved: the platform made no client";
    if (made.size() > before) {
        EXPECT_EQ(QJsonDocument::fromJson(made.back().toUtf8()).object().value("fullName").toString(), name)
            << made.back().toStdString();
        EXPECT_TRUE(made.back().contains("380445556677")) << made.back().toStdString();
    }
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("saveContact"); }, 20s)) << "the form stayed";
    EXPECT_TRUE(shows("contactsContent")) << "not back on the contact book";
    // The book loads again from its first page, its spinner showing.
    EXPECT_TRUE(telvoy().waitForLog({"_onContactBookLoadEvent page:1 showLoading:true"}))
        << "the book reloaded without its spinner";
    ASSERT_TRUE(clickItem("tabDialer"));
}

// At the window's first size the pad runs past the tab's room: it scrolls
// within it, its call button comes fully into view above the bottom bar, and
// a press there places the call.
TEST_F(WholeProgram, PlacesACallFromThePadsCallButtonAtTheFirstWindowSize)
{
    ASSERT_NO_FATAL_FAILURE(restartWith(callsOnTheCallScreenAtTheFirstSize));
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    JsSipPage page("1002", kPageTone);
    ASSERT_TRUE(page.waitFor("registered", 30s));

    ASSERT_NO_FATAL_FAILURE(focusThePad());
    ASSERT_NO_FATAL_FAILURE(typeInto("dialerField", "002"));
    ASSERT_TRUE(wheelWhollyIntoView("dialerCallButton", "tabContent"))
        << "the call button is cut off: it lies at "
        << telvoy().locate("dialerCallButton").value_or(QRect()).bottom() << ", the tab ends at "
        << telvoy().locate("tabContent").value_or(QRect()).bottom();
    ASSERT_TRUE(clickItem("dialerCallButton"));
    ASSERT_TRUE(page.waitFor("newSession")) << "the pad's call button placed no call";
    page.send("hangup");
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("callView"); }, 20s)) << "the call screen stayed";
}

// Each caller rings in the main page's calling bar under the name the call
// screen gives it: a colleague, a demo client, and a client whose name is
// only the number written another way (the number, formatted). Once a call has ended on the
// call screen, the tab's content starts right under the banner again, on the
// pad's tab and on the history's: no band is left where the bars were.
TEST_F(WholeProgram, NamesEachCallerInTheCallBarsAndLeavesNoBandBehind)
{
    // The start of the case before (the window at its first size, calls on
    // the call screen), or one of its own.
    QString geometry;
    const auto window = desktop().windowNamed("Telvoy");
    ASSERT_TRUE(window);
    ASSERT_TRUE(desktop().xdotool({"getwindowgeometry", *window}, &geometry));
    if (!geometry.contains("400x710"))
        ASSERT_NO_FATAL_FAILURE(restartWith(callsOnTheCallScreenAtTheFirstSize));
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));

    // A client filed under its number, as a phone's import files one; gone
    // again after the case.
    const QString filedNumber = QStringLiteral("380939990044");
    const CaseClient filed(19, "tel: +380 93 999 00 44", "+" + filedNumber);
    ASSERT_TRUE(filed.added);

    // A call answered on the call screen, which closes itself when the
    // caller hangs up: the main page under it shows no band where its bars
    // were while the call went on, on the pad's tab nor on the history's.
    JsSipPage colleague("1002", kPageTone);
    ASSERT_TRUE(colleague.waitFor("registered", 30s));
    ASSERT_TRUE(ringsIn(desktop(), colleague)) << "the call did not ring";
    ASSERT_TRUE(clickItem("pickUpButton", 20s)) << "no call screen";
    ASSERT_TRUE(colleague.waitFor("confirmed")) << "the pick-up button did not answer";
    colleague.send("hangup");
    ASSERT_TRUE(colleague.waitFor("ended"));
    ASSERT_TRUE(waitForItemGone("callView", 20s)) << "the call screen stayed";
    ASSERT_TRUE(waitForItemShown("tabContent"));
    const auto gapUnderTheStrip = [&] {
        const auto strip = telvoy().locate("notificationStrip");
        const auto tab = telvoy().locate("tabContent");
        return strip && tab ? tab->top() - (strip->y() + strip->height()) : -1000;
    };
    for (const char* tab : {"tabDialer", "tabHistory"}) {
        ASSERT_TRUE(clickItem(tab));
        EXPECT_TRUE(spinUntil([&] { return std::abs(gapUnderTheStrip()) <= 1; }, 5s))
            << "on " << tab << " a band of " << gapUnderTheStrip() << " px lies over the tab's content";
    }

    // Each caller rings; from the call screen back to the main page, where
    // the call rings in the calling bar, declined there.
    struct Caller {
        QString user, addressedAs;
        // What the notification's body says once the caller was looked up
        // ("" when the lookup names nobody).
        QString looked;
        QString shown;
    };
    const Caller callers[] = {
        {"1002", "", "", "Anna Koval"},
        {kPavloPhone, "", "Incoming call from Pavlo Demchenko", "Pavlo Demchenko"},
        {kUnknownPhone, filedNumber, "Incoming call from tel: +380 93 999 00 44", "+380 93 999 0044"},
    };
    for (const Caller& c : callers) {
        const std::string who = (c.addressedAs.isEmpty() ? c.user : c.addressedAs).toStdString();
        // The colleague's page is the one registered already.
        std::optional<JsSipPage> own;
        if (c.user != "1002") {
            own.emplace(c.user, kPageTone, c.addressedAs);
            ASSERT_TRUE(own->waitFor("registered", 30s)) << who;
        }
        JsSipPage& page = own ? *own : colleague;
        ASSERT_TRUE(ringsIn(desktop(), page)) << who << "'s call did not ring";
        if (!c.looked.isEmpty())
            EXPECT_TRUE(spinUntil([&] {
                const auto* n = desktop().notifications().find("Incoming call from");
                return n && (n->summary == c.looked || n->body == c.looked);
            }, 20s)) << who << " was not looked up";
        ASSERT_TRUE(clickItem("callBackButton", 20s)) << who << ": no call screen";
        ASSERT_TRUE(shows("callingCallBar")) << who << ": no calling bar on the main page";
        EXPECT_TRUE(spinUntil([&] { return textOf("callingCallName") == c.shown; }, 10s))
            << who << ": the calling bar reads \"" << textOf("callingCallName").toStdString() << "\"";
        ASSERT_TRUE(clickItem("callingDecline"));
        ASSERT_TRUE(page.waitFor("failed")) << who << ": the call was not declined";
        ASSERT_TRUE(noCallShows()) << who << ": a call still shows";
    }
    ASSERT_TRUE(clickItem("tabDialer"));
}

// A blind transfer from the call screen to a number, which the far side
// refuses: the call goes on and a message bar says the transfer failed.
TEST_F(WholeProgram, KeepsTheCallAndSaysSoWhenTheFarSideRefusesATransfer)
{
    ASSERT_NO_FATAL_FAILURE(restartWith(callsOnTheCallScreenAtTheFirstSize));
    ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("Contact"); }, 30s));
    JsSipPage caller("1002", kPageTone);
    ASSERT_TRUE(caller.waitFor("registered", 30s));
    caller.send("rejectRefers on");

    caller.send("call 1001");
    ASSERT_TRUE(shows("callView")) << "no call screen for the ringing call";
    ASSERT_TRUE(clickItem("pickUpButton", 20s));
    ASSERT_TRUE(caller.waitFor("confirmed")) << "the pick-up button did not answer";

    // "Transfer call", its pad, a number and the pad's call key.
    ASSERT_TRUE(clickItem("transferButton"));
    ASSERT_TRUE(shows("transferSheet")) << "no transfer sheet";
    ASSERT_TRUE(clickItem("transferDialpadButton"));
    ASSERT_TRUE(shows("dialerSheet")) << "the transfer sheet's pad did not open";
    ASSERT_NO_FATAL_FAILURE(retype("dialerField", "1003"));
    ASSERT_TRUE(wheelWhollyIntoView("dialerCallButton", "dialerSheet", true)) << "the sheet's call key is out of reach";
    ASSERT_TRUE(clickItem("dialerCallButton"));
    const auto refer = caller.waitFor("refer");
    ASSERT_TRUE(refer) << "no REFER reached the far side";
    EXPECT_TRUE(refer->value("referTo").toString().contains("1003")) << refer->value("referTo").toString().toStdString();

    EXPECT_TRUE(spinUntil([&] { return textOf("messageBarText") == "The call could not be transferred, it stays with you"; }, 20s))
        << "the message bar reads \"" << textOf("messageBarText").toStdString() << "\"";
    // Still talking: the far side keeps its session and the screen stays.
    caller.send("sessions");
    const auto live = caller.waitFor("sessions");
    ASSERT_TRUE(live);
    EXPECT_EQ(live->value("live").toInt(), 1) << "the far side lost the call";
    EXPECT_TRUE(telvoy().locate("callView")) << "the call screen went";
    EXPECT_EQ(telvoy().countLog("_endCallVoIPEvent: no calls left"), 0) << "the call ended";

    caller.send("hangup");
    ASSERT_TRUE(caller.waitFor("ended"));
    EXPECT_TRUE(spinUntil([&] { return !telvoy().locate("callView"); }, 20s)) << "the call screen stayed";
}

// Logged out, the window's close button closes the window (and with it the
// program), with no main window left to ask. Signed in again after.
TEST_F(WholeProgram, ClosesTheWindowFromItsCloseButtonAfterALogout)
{
    const std::size_t from = telvoy().log().size();
    ASSERT_NO_FATAL_FAILURE(logOut());

    const int asked = telvoy().countLog("_closeAppHandler");
    const auto window = desktop().windowNamed("Telvoy");
    ASSERT_TRUE(window);
    ASSERT_TRUE(desktop().requestClose(*window));
    const bool closed = spinUntil([&] { return !telvoy().isRunning(); }, 20s);
    std::string since;
    for (std::size_t i = from; !closed && i < telvoy().log().size(); ++i)
        if (QString::fromStdString(telvoy().log()[i]).contains(QRegularExpression("[Cc]lose|[Ll]ogout|route:|CoreBloc:")))
            since += telvoy().log()[i] + '\n';
    EXPECT_TRUE(closed) << "the close button did not close the window; the program's log since the logout:\n" << since;
    if (!telvoy().isRunning())
        EXPECT_EQ(telvoy().exitCode(), 0);
    EXPECT_EQ(telvoy().countLog("_closeAppHandler"), asked) << "a closed main window was asked";

    // Signed in again, for the cases after this one.
    if (telvoy().isRunning())
        ASSERT_TRUE(telvoy().stop());
    ASSERT_NO_FATAL_FAILURE(startUntilReady("usernameField"));
    ASSERT_NO_FATAL_FAILURE(signInByKeyboard());
    ASSERT_TRUE(telvoy().waitReady("corePage", 30s)) << "no main page after signing in again";
}

} // namespace tvy::test::program
