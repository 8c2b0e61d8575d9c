// Calls of real SIP peers to the agent, as the cases of several screens
// take them: a JsSIP page rings the agent, the call screen comes up, its
// pick-up button answers and the caller hangs up.
#pragma once

#include "whole_program.h"

namespace tvy::test::program {

inline Program& peerProgram() { return *session->telvoy; }

// What the first shown item of that name reads, "" while none shows.
inline QString shownText(const QString& objectName) { return peerProgram().textOf(objectName).value_or(QString()); }

inline bool shows(const QString& objectName, std::chrono::milliseconds timeout = 20s)
{
    return spinUntil([&] { return peerProgram().locate(objectName).has_value(); }, timeout);
}

inline bool reads(const QString& objectName, const QString& text, std::chrono::milliseconds timeout = 20s)
{
    return spinUntil([&] { return shownText(objectName) == text; }, timeout);
}

// `page` calls the agent; true once the call rings.
inline bool rings(JsSipPage& page) { return ringsIn(*session->desktop, page); }

// What the agent's settings are for these calls, whatever an earlier case of
// the suite left: a call ringing in brings up the call screen (with that
// off, the call only rings in the bars, and neither the screen nor a click on
// the notification's body opens it), and the agent answers by hand.
inline void ringsOnTheCallScreen(Settings& s)
{
    s.applicationSettings.expandCallView = true;
    s.autoAnswerSettings.isEnabled = false;
}

// The call screen of the ringing call: it opens by itself; a click on the
// notification's body asks for it again.
inline bool showsTheCallScreen()
{
    if (spinUntil([] { return peerProgram().locate("callView").has_value(); }, 10s))
        return true;
    auto& notifications = session->desktop->notifications();
    const auto* shown = notifications.find("Incoming call from");
    if (!shown)
        return false;
    notifications.invokeAction(shown->id, "default");
    return shows("callView");
}

// The call screen's pick-up button answers.
inline bool answers(JsSipPage& page)
{
    return peerProgram().click("pickUpButton", 20s) && page.waitFor("confirmed").has_value();
}

// Once the agent's line is registered, `page` calls the agent, whose call
// screen comes up and answers.
inline bool takesACallFrom(JsSipPage& page)
{
    return spinUntil([] { return session->stack->registration("1001").contains("Contact"); }, 30s) &&
           page.waitFor("registered", 30s) && rings(page) && showsTheCallScreen() && answers(page);
}

// The caller hangs up: the call screen goes.
inline bool callerHangsUp(JsSipPage& page)
{
    page.send("hangup");
    return page.waitFor("ended") && spinUntil([] { return !peerProgram().locate("callView"); }, 20s);
}

} // namespace tvy::test::program
