/*
 * Controls one attached window: size, title, brightness, stay-on-top flag and closing.
 * setupWindowSize() parks its request in pendingSize_, and applySize() carries it out and shows
 * the window, at once or when attachWindow() supplies one. Event filters on the window and the
 * application feed eventFilter(), which reports resizes, holds back guarded closes and
 * re-evaluates the theme. Sizing, showing and closing go through ready(), which needs both
 * initialisation and a window.
 */
#include "app/shell/app_window_manager.h"

#include "base/app_logs.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QResizeEvent>
#include <QWindow>

namespace tvy {

namespace {
const char* modeName(AppWindowManager::ThemeMode m)
{
    switch (m) {
    case AppWindowManager::ThemeMode::light: return "ThemeMode.light";
    case AppWindowManager::ThemeMode::dark: return "ThemeMode.dark";
    default: return "ThemeMode.system";
    }
}
} // namespace

AppWindowManager& AppWindowManager::instance()
{
    static AppWindowManager* manager = new AppWindowManager(); // lives for the process
    return *manager;
}

Task<bool> AppWindowManager::initialization()
{
    log.d(this, "initialization");
    // A change of the system palette is the platform's brightness change.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->installEventFilter(this);
    co_return true;
}

bool AppWindowManager::systemIsDark()
{
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255, so a window colour of grey 32 counts as dark and grey 240 as
    // light.
    return window.lightness() < 128;
}

void AppWindowManager::attachWindow(QWindow* window)
{
    // window_ is a QPointer and turns null when its window is deleted, so this touches a previous
    // window only if it still exists.
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (!window_)
        return;
    window_->installEventFilter(this);
    window_->setTitle(QStringLiteral("Telvoy"));
    window_->setMinimumSize(kMinimumSize);
    window_->setMaximumSize(kMaximumSize);
    if (pendingSize_)
        applySize();
}

void AppWindowManager::setThemeMode(ThemeMode mode)
{
    log.d(this, std::string("setThemeMode: themeMode:") + modeName(mode));
    themeMode_ = mode;
    const bool dark = mode == ThemeMode::dark || (mode == ThemeMode::system && systemIsDark());
    // Palette events call this again with the same mode, so the signal is kept for real changes.
    if (dark != dark_) {
        dark_ = dark;
        emit darkChanged();
    }
}

void AppWindowManager::setupWindowSize(int width, int height, bool alwaysOnTop)
{
    log.d(this, "setupWindowSize");
    pendingSize_ = QSize(width, height);
    alwaysOnTop_ = alwaysOnTop;
    showWhenReady_ = true;
    if (ready())
        applySize();
}

void AppWindowManager::applySize()
{
    if (!ready() || !pendingSize_)
        return;
    // Raised to the minimum first, then cut to the maximum: 1000x500 becomes 1000x568, then
    // 600x568.
    window_->resize(pendingSize_->expandedTo(kMinimumSize).boundedTo(kMaximumSize));
    window_->setFlag(Qt::WindowStaysOnTopHint, alwaysOnTop_);
    window_->setTitle(QStringLiteral("Telvoy"));
    pendingSize_.reset();
    if (showWhenReady_) {
        showWhenReady_ = false;
        show();
    }
}

std::optional<QSize> AppWindowManager::getSize() const
{
    if (!ready())
        return std::nullopt;
    return window_->size();
}

void AppWindowManager::show()
{
    log.d(this, "show");
    if (!ready())
        return;
    // Only the minimised bit is cleared, so a maximised state survives the restore.
    if (window_->windowStates() & Qt::WindowMinimized)
        window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void AppWindowManager::close()
{
    log.d(this, "close");
    if (!ready())
        return;
    // window_->close() sends a Close event through eventFilter(), which would turn it into
    // closeRequested() with the guard on; so the guard is down for the length of the call.
    const bool guard = preventClose_;
    preventClose_ = false;
    window_->close();
    preventClose_ = guard;
}

void AppWindowManager::setPreventClose(bool flag)
{
    log.d(this, std::string("setPreventClose: isPreventClose:") + (flag ? "true" : "false"));
    if (!isInitialized())
        return;
    preventClose_ = flag;
}

void AppWindowManager::setAlwaysOnTop(bool flag)
{
    log.d(this, std::string("setAlwaysOnTop: isAlwaysOnTop:") + (flag ? "true" : "false"));
    alwaysOnTop_ = flag;
    if (!ready())
        return;
    const bool visible = window_->isVisible();
    window_->setFlag(Qt::WindowStaysOnTopHint, flag);
    if (visible)
        window_->show(); // changing the flags hides the window on X11
}

bool AppWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::Close)
            log.d(this, preventClose_ ? "close request: asked first" : "close request: closing");
        if (event->type() == QEvent::Close && preventClose_) {
            // Ignoring the event tells Qt that the window stays open; returning true keeps the
            // event from the window itself.
            event->ignore();
            emit closeRequested();
            return true;
        }
        if (event->type() == QEvent::Resize)
            emit windowResized(static_cast<QResizeEvent*>(event)->size());
    } else if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        // With ThemeMode.system this reads the palette anew; a fixed light or dark comes out
        // unchanged.
        setThemeMode(themeMode_);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tvy

#include "moc_app_window_manager.cpp"
