#pragma once

// The application section: always on top, the call screen opening by itself
// for a ringing call, the interface language and the theme. The main
// window's scope keeps one more instance for the window size, which the
// main window's controller stores after every resize.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/bloc.h"
#include "models/settings/settings_parts.h"
#include "models/settings/theme_mode.h"
#endif

#include <functional>
#include <string>

namespace tvy {

class SettingsRepository;

// The interface languages, in the order the language list shows them.
struct Language {
    const char* code;
    const char* englishName; // the translation key of the shown name
};
const std::vector<Language>& languages();

struct ApplicationSettingsState {
    bool alwaysOnTop = true;
    std::string lang = "en";
    double appWidth = 400;
    double appHeight = 710;
    bool expandCallView = true;
    ThemeMode themeMode = ThemeMode::system;

    static ApplicationSettingsState fromSettings(const ApplicationSettings& s, ThemeMode mode)
    {
        return {s.alwaysOnTop, s.lang, s.appWidth, s.appHeight, s.expandCallView, mode};
    }
    bool operator==(const ApplicationSettingsState&) const = default;
};

struct ApplicationSettingsUpdateAlwaysOnTopEvent {
    bool value = false;
};
struct ApplicationSettingsUpdateLangEvent {
    std::string lang;
};
struct ApplicationSettingsUpdateAppSizeEvent {
    double width = 0;
    double height = 0;
};
struct ApplicationSettingsUpdateExpandCallViewEvent {
    bool value = false;
};
struct ApplicationSettingsUpdateThemeModeEvent {
    ThemeMode mode = ThemeMode::system;
};

class ApplicationSettingsBloc : public Bloc<ApplicationSettingsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the application page")
    Q_PROPERTY(bool alwaysOnTop READ alwaysOnTop NOTIFY stateChanged)
    Q_PROPERTY(bool expandCallView READ expandCallView NOTIFY stateChanged)
    Q_PROPERTY(QString lang READ lang NOTIFY stateChanged)
    Q_PROPERTY(Mode themeMode READ themeMode NOTIFY stateChanged)
    // [{code, name}] with the English name as the translation key.
    Q_PROPERTY(QVariantList languages READ languageList CONSTANT)

public:
    enum class Mode { System = int(ThemeMode::system), Light = int(ThemeMode::light), Dark = int(ThemeMode::dark) };
    Q_ENUM(Mode)

    // What the window does at once: stay on top, and the brightness of its
    // frame for a theme mode.
    struct Window {
        std::function<void(bool)> setAlwaysOnTop;
        std::function<void(ThemeMode)> setThemeMode;
    };

    ApplicationSettingsBloc(SettingsRepository& settings, Window window, QObject* parent = nullptr);

    bool alwaysOnTop() const { return state().alwaysOnTop; }
    bool expandCallView() const { return state().expandCallView; }
    QString lang() const { return QString::fromStdString(state().lang); }
    Mode themeMode() const { return Mode(int(state().themeMode)); }
    static QVariantList languageList();

    Q_INVOKABLE void setAlwaysOnTop(bool value) { add(ApplicationSettingsUpdateAlwaysOnTopEvent{value}); }
    Q_INVOKABLE void setExpandCallView(bool value) { add(ApplicationSettingsUpdateExpandCallViewEvent{value}); }
    // The page asks the main window to apply the settings once `langStored`
    // says the code is in the document.
    Q_INVOKABLE void chooseLang(const QString& code) { add(ApplicationSettingsUpdateLangEvent{code.toStdString()}); }
    Q_INVOKABLE void chooseThemeMode(tvy::ApplicationSettingsBloc::Mode mode)
    {
        add(ApplicationSettingsUpdateThemeModeEvent{ThemeMode(int(mode))});
    }
    // Unticking "Use system settings": the brightness the desktop has now.
    Q_INVOKABLE void leaveSystemTheme(bool systemIsDark)
    {
        chooseThemeMode(systemIsDark ? Mode::Dark : Mode::Light);
    }
    void resized(double width, double height) { add(ApplicationSettingsUpdateAppSizeEvent{width, height}); }

signals:
    void langStored();

private:
    // Stores and shows one change; false when the store failed (logged).
    Task<bool> guarded(const char* name, Emitter<ApplicationSettingsState>& emitter,
                       std::function<void(ApplicationSettings&)> store,
                       std::function<void(ApplicationSettingsState&)> show);
    Task<void> _onAlwaysOnTop(const ApplicationSettingsUpdateAlwaysOnTopEvent&, Emitter<ApplicationSettingsState>&);
    Task<void> _onLang(const ApplicationSettingsUpdateLangEvent&, Emitter<ApplicationSettingsState>&);
    Task<void> _onAppSize(const ApplicationSettingsUpdateAppSizeEvent&, Emitter<ApplicationSettingsState>&);
    Task<void> _onExpandCallView(const ApplicationSettingsUpdateExpandCallViewEvent&,
                                 Emitter<ApplicationSettingsState>&);
    Task<void> _onThemeMode(const ApplicationSettingsUpdateThemeModeEvent&, Emitter<ApplicationSettingsState>&);

    SettingsRepository& settings_;
    Window window_;
};

} // namespace tvy
