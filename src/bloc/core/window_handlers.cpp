/*
 * Turns the shell's news and the controller's events into changes of CoreState. A resize or a new
 * route only adds events; the matching handle() overload then writes the event's value into the
 * state through control_.change. Settings and desktop work is left to the window tracker, whose
 * delayed cloud save comes back as an event too.
 */
#include "bloc/core/window_handlers.h"

namespace tvy {

// control_ is declared before window_, so it is already filled when saveDue copies its add
// function.
WindowHandlers::WindowHandlers(Ports ports)
    : control_(std::move(ports.control)),
      window_({.settings = ports.settings,
               .desktop = ports.desktop,
               .saveDue = [add = control_.add] { add(CoreSaveSettingsToCloudEvent{false}); }})
{
}

void WindowHandlers::handle(const NavigatePageCoreEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreNavigatePage");
    control_.change(emitter, [&](CoreState& s) {
        s.navigationIndex = event.navigationIndex;
        s.pageTitle = coreNavigationTitle(event.navigationIndex);
    });
}

void WindowHandlers::handle(const CloseAppEvent&, Emitter<CoreState>& emitter)
{
    closeFlow(emitter, "_closeAppHandler", &CoreState::closeWindows, true);
}

void WindowHandlers::handle(const CancelCloseAppEvent&, Emitter<CoreState>& emitter)
{
    closeFlow(emitter, "_cancelCloseAppHandler", &CoreState::closeWindows, false);
}

void WindowHandlers::handle(const ConfirmCloseAppEvent&, Emitter<CoreState>& emitter)
{
    closeFlow(emitter, "_confirmCloseWindowAppHandler", &CoreState::confirmedCloseWindows, true);
}

// The member pointer picks the flag: asking and cancelling write closeWindows, while confirming
// sets confirmedCloseWindows and leaves closeWindows as it was.
void WindowHandlers::closeFlow(Emitter<CoreState>& emitter, const char* name, bool CoreState::* field, bool value)
{
    log.d(control_.tag, name);
    control_.change(emitter, [&](CoreState& s) { s.*field = value; });
}

void WindowHandlers::handle(const ApplyAppSettingsEvent&, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_applyAppSettingsHandler");
    // Without an answer the state keeps its old language.
    if (auto lang = window_.applySettings())
        control_.change(emitter, [&](CoreState& s) { s.lang = *lang; });
}

void WindowHandlers::handle(const CoreChangeCurrentPageEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreChangeCurrentPage: " + event.pageName);
    control_.change(emitter, [&](CoreState& s) { s.currentPageName = event.pageName; });
}

void WindowHandlers::handle(const CoreSetCurrentCallViewRouteEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreSetCurrentCallViewRouteEvent: " + event.route);
    control_.change(emitter, [&](CoreState& s) { s.callViewRoute = event.route; });
}

void WindowHandlers::handle(const CoreScreenSizeChangedEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreScreenSizeChangedEventEvent");
    control_.change(emitter, [&](CoreState& s) { s.screenSize = event.size; });
}

void WindowHandlers::resized()
{
    // With no size there is no event, though the tracker has restarted its save wait all the same.
    if (const auto size = window_.resized())
        control_.add(CoreScreenSizeChangedEvent{*size});
}

void WindowHandlers::routesChanged(const QStringList& routes)
{
    // An unnamed page leaves the current page name as it was.
    const auto page = WindowTracker::pageOf(routes);
    if (!page)
        return;
    // A history ending in "CallView" adds both events, page name first; another page leaves
    // callViewRoute untouched.
    control_.add(CoreChangeCurrentPageEvent{*page});
    if (WindowTracker::isCallView(*page))
        control_.add(CoreSetCurrentCallViewRouteEvent{*page});
}

} // namespace tvy
