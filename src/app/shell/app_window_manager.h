#pragma once

#ifndef Q_MOC_RUN
#include "base/app.h"
#endif

#include <QObject>
#include <QPointer>
#include <QSize>

#include <optional>

#include <QWindow>

namespace tvy {

// The one window of the program: size and limits, frame brightness, always on
// top, the close guard, showing and focusing. Every operation does nothing
// until the manager is initialised and the window is attached.
class AppWindowManager : public QObject, public App {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)

public:
    enum class ThemeMode { system, light, dark };

    static constexpr QSize kMinimumSize{320, 568};
    static constexpr QSize kMaximumSize{600, 800};

    static AppWindowManager& instance();

    // The window the view tree runs in; options set before it came apply now.
    void attachWindow(QWindow* window);
    QWindow* window() const { return window_; }

    void setThemeMode(ThemeMode mode);
    ThemeMode themeMode() const { return themeMode_; }
    bool isDark() const { return dark_; }

    // Size (held to the limits), always on top, title; then shows and focuses.
    void setupWindowSize(int width, int height, bool alwaysOnTop);
    std::optional<QSize> getSize() const;
    void show();
    void close();
    void setPreventClose(bool flag);
    bool preventClose() const { return preventClose_; }
    void setAlwaysOnTop(bool flag);

    // The operating system's brightness now (true: dark).
    static bool systemIsDark();

signals:
    void darkChanged();
    // The user asked to close the window while the close guard is on.
    void closeRequested();
    void windowResized(QSize size);

protected:
    AppWindowManager() = default;
    Task<bool> initialization() override;
    std::string_view appName() const override { return "AppWindowManager"; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ready() const { return isInitialized() && window_; }
    void applySize();

    QPointer<QWindow> window_;
    ThemeMode themeMode_ = ThemeMode::system;
    bool dark_ = false;
    bool preventClose_ = false;
    std::optional<QSize> pendingSize_;
    bool alwaysOnTop_ = false;
    bool showWhenReady_ = false;
};

inline AppWindowManager& appWindowManager() { return AppWindowManager::instance(); }

} // namespace tvy
