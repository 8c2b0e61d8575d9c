#pragma once

// The main window as the controller follows it: its size, written into the
// settings document at each resize and saved to the cloud some minutes
// after the last one; the window's size and language from the application
// settings; and the page the navigator shows. It keeps no view state.

#include "bloc/core/core_ports.h"
#include "platform/async/clock.h"

#include <QSize>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace tvy {

class WindowTracker {
public:
    struct Ports {
        CoreSettings& settings;
        CoreDesktop& desktop;
        // The wait after the last resize ran out: the settings go to the cloud.
        std::function<void()> saveDue;
    };
    static constexpr std::chrono::seconds kSaveDelay{300};

    explicit WindowTracker(Ports ports) : ports_(std::move(ports)) {}
    WindowTracker(const WindowTracker&) = delete;
    WindowTracker& operator=(const WindowTracker&) = delete;

    // The window was resized: answers its size, none while the window
    // manager is not ready; the save waits again in both cases.
    std::optional<QSize> resized();
    // The application settings' window size applied; answers their
    // language, none when they could not be read (logged).
    std::optional<std::string> applySettings();
    // The page that the navigator's history shows: the name of its last
    // route; none for an empty history or an unnamed page.
    static std::optional<std::string> pageOf(const QStringList& routes);
    static bool isCallView(const std::string& page) { return page == "CallView"; }

    void close();

private:
    Ports ports_;
    Timer saveTimer_;
    bool closed_ = false;
};

} // namespace tvy
