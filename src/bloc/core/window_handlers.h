#pragma once

// The main window's own events: the tab the agent navigates to, the close
// flow (asked, cancelled, confirmed), the page and the call view the
// navigator shows, the window's size and the application settings' language.
// It owns the window tracker and shows what it answers in the controller's
// state.

#include "bloc/core/core_control.h"
#include "bloc/core/core_ports.h"
#include "bloc/core/window_tracker.h"

#include <QStringList>

#include <variant>

namespace tvy {

class WindowHandlers {
public:
    // The controller's events it adds.
    using Event = std::variant<CloseAppEvent, CoreSaveSettingsToCloudEvent, CoreChangeCurrentPageEvent,
                               CoreSetCurrentCallViewRouteEvent, CoreScreenSizeChangedEvent>;
    struct Ports {
        CoreSettings& settings;
        CoreDesktop& desktop;
        CoreControl<Event> control;
    };

    explicit WindowHandlers(Ports ports);
    WindowHandlers(const WindowHandlers&) = delete;
    WindowHandlers& operator=(const WindowHandlers&) = delete;

    void handle(const NavigatePageCoreEvent& event, Emitter<CoreState>& emitter);
    void handle(const CloseAppEvent& event, Emitter<CoreState>& emitter);
    void handle(const CancelCloseAppEvent& event, Emitter<CoreState>& emitter);
    void handle(const ConfirmCloseAppEvent& event, Emitter<CoreState>& emitter);
    void handle(const ApplyAppSettingsEvent& event, Emitter<CoreState>& emitter);
    void handle(const CoreChangeCurrentPageEvent& event, Emitter<CoreState>& emitter);
    void handle(const CoreSetCurrentCallViewRouteEvent& event, Emitter<CoreState>& emitter);
    void handle(const CoreScreenSizeChangedEvent& event, Emitter<CoreState>& emitter);

    // The shell's news: the window was resized, the agent or the system asks
    // to close it, the navigator's history (route names, root first) changed.
    void resized();
    void closeAsked() { control_.add(CloseAppEvent{}); }
    void routesChanged(const QStringList& routes);
    void close() { window_.close(); }

private:
    // A step of the close flow: `field` becomes `value`.
    void closeFlow(Emitter<CoreState>& emitter, const char* name, bool CoreState::* field, bool value);

    CoreControl<Event> control_;
    WindowTracker window_;
};

} // namespace tvy
