/*
 * Carries the window's size into the settings and the stored settings back to the desktop. Each
 * resize restarts one delayed cloud save, until close() stops that for good.
 */
#include "bloc/core/window_tracker.h"

#include "base/app_logs.h"

namespace tvy {

std::optional<QSize> WindowTracker::resized()
{
    const auto size = ports_.desktop.windowSize();
    if (size)
        detach(ports_.settings.updateAppSize(size->width(), size->height()));
    if (!closed_)
        saveTimer_.startSingleShot(kSaveDelay, [this] {
            // Asked again when the wait runs out, since close() may have come after it began.
            if (!closed_)
                ports_.saveDue();
        });
    return size;
}

std::optional<std::string> WindowTracker::applySettings()
{
    try {
        const ApplicationSettings app = ports_.settings.getSettings().applicationSettings;
        // A throw here answers none too, so the language is not taken over.
        ports_.desktop.setupWindowSize(app);
        return app.lang;
    } catch (const std::exception& e) {
        log.e("CoreBloc", "_applyAppSettingsHandler", e);
        return std::nullopt;
    }
}

std::optional<std::string> WindowTracker::pageOf(const QStringList& routes)
{
    if (routes.isEmpty() || routes.last().isEmpty())
        return std::nullopt;
    return routes.last().toStdString();
}

void WindowTracker::close()
{
    closed_ = true;
    saveTimer_.stop();
}

} // namespace tvy
