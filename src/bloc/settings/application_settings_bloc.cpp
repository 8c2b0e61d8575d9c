/*
 * Keeps the application settings page in step with the settings repository. Four of the five
 * handlers pass through guarded, which writes the change to the settings document, then copies the
 * current state, alters it and emits it; the theme mode has its own setter in the repository and
 * its own handler. Effects outside the state, the window hooks and langStored, come last and need
 * a completed store, so the window never takes on a value that failed to be written.
 */
#include "bloc/settings/application_settings_bloc.h"

#include "base/app_logs.h"
#include "bloc/settings/settings_section.h"
#include "repositories/settings/settings_repository.h"

#include <QVariantMap>

namespace tvy {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order is the display order.
const std::vector<Language>& languages()
{
    static const std::vector<Language> list = {
        {"en", "English"}, {"uk", "Ukrainian"}, {"bg", "Bulgarian"}, {"ru", "Russian"}, {"pl", "Polish"}};
    return list;
}

// The base class is initialised before settings_, so the first state is read through the
// parameter. The theme mode is passed separately because it is not part of applicationSettings.
// The window hooks are not called here.
ApplicationSettingsBloc::ApplicationSettingsBloc(SettingsRepository& settings, Window window, QObject* parent)
    : Bloc(ApplicationSettingsState::fromSettings(settings.getSettings().applicationSettings, settings.themeMode()),
           parent),
      settings_(settings), window_(std::move(window))
{
    log.d(this, "constructor");
    on<ApplicationSettingsUpdateAlwaysOnTopEvent>(&ApplicationSettingsBloc::_onAlwaysOnTop);
    on<ApplicationSettingsUpdateLangEvent>(&ApplicationSettingsBloc::_onLang);
    on<ApplicationSettingsUpdateAppSizeEvent>(&ApplicationSettingsBloc::_onAppSize);
    on<ApplicationSettingsUpdateExpandCallViewEvent>(&ApplicationSettingsBloc::_onExpandCallView);
    on<ApplicationSettingsUpdateThemeModeEvent>(&ApplicationSettingsBloc::_onThemeMode);
}

// fromLatin1 is enough while codes and names stay plain ASCII; a name in another script would need
// a different conversion.
QVariantList ApplicationSettingsBloc::languageList()
{
    QVariantList list;
    for (const Language& l : languages())
        list << QVariantMap{{"code", QString::fromLatin1(l.code)}, {"name", QString::fromLatin1(l.englishName)}};
    return list;
}

// The two callbacks make the same change in two places: store in the document, show in the bloc's
// state. They must set the same fields, or the page and the document drift apart.
Task<bool> ApplicationSettingsBloc::guarded(const char* name, Emitter<ApplicationSettingsState>& emitter,
                                            std::function<void(ApplicationSettings&)> store,
                                            std::function<void(ApplicationSettingsState&)> show)
{
    log.d(this, name);
    try {
        co_await storeSettingsChange(settings_, [&](Settings& s) { store(s.applicationSettings); });
    } catch (const Cancelled&) {
        // Caught ahead of std::exception so that a cancelled handler stops here instead of being
        // logged as a failed store and carrying on with false.
        throw;
    } catch (const std::exception& e) {
        log.e(this, name, e);
        co_return false;
    }
    // The state is read after the wait, not before it, so a field that another handler changed
    // meanwhile is kept.
    ApplicationSettingsState next = state();
    show(next);
    emitter(std::move(next));
    co_return true;
}

Task<void> ApplicationSettingsBloc::_onAlwaysOnTop(const ApplicationSettingsUpdateAlwaysOnTopEvent& event,
                                                   Emitter<ApplicationSettingsState>& emitter)
{
    const bool v = event.value;
    const bool stored = co_await guarded("_applicationSettingsUpdateAlwaysOnTopEvent", emitter,
                                         [v](ApplicationSettings& a) { a.alwaysOnTop = v; },
                                         [v](ApplicationSettingsState& s) { s.alwaysOnTop = v; });
    // Either hook may be left empty; the setting is then stored and shown without touching a
    // window.
    if (stored && window_.setAlwaysOnTop)
        window_.setAlwaysOnTop(v);
}

Task<void> ApplicationSettingsBloc::_onLang(const ApplicationSettingsUpdateLangEvent& event,
                                            Emitter<ApplicationSettingsState>& emitter)
{
    const std::string lang = event.lang;
    log.d(this, "language chosen: " + lang);
    const bool stored = co_await guarded("_applicationSettingsUpdateLangEvent", emitter,
                                         [lang](ApplicationSettings& a) { a.lang = lang; },
                                         [lang](ApplicationSettingsState& s) { s.lang = lang; });
    // Also for the language already chosen: the main window applies the
    // settings again each time.
    if (stored)
        emit langStored();
}

Task<void> ApplicationSettingsBloc::_onAppSize(const ApplicationSettingsUpdateAppSizeEvent& event,
                                               Emitter<ApplicationSettingsState>& emitter)
{
    const double w = event.width, h = event.height;
    // The result is not needed: the event reports a size the window already has, so nothing
    // follows the store.
    co_await guarded(
        "_applicationSettingsUpdateAppSizeEvent", emitter,
        [w, h](ApplicationSettings& a) {
            a.appWidth = w;
            a.appHeight = h;
        },
        [w, h](ApplicationSettingsState& s) {
            s.appWidth = w;
            s.appHeight = h;
        });
}

Task<void> ApplicationSettingsBloc::_onExpandCallView(const ApplicationSettingsUpdateExpandCallViewEvent& event,
                                                      Emitter<ApplicationSettingsState>& emitter)
{
    const bool v = event.value;
    co_await guarded("_applicationSettingsUpdateExpandCallViewEvent", emitter,
                     [v](ApplicationSettings& a) { a.expandCallView = v; },
                     [v](ApplicationSettingsState& s) { s.expandCallView = v; });
}

// Unlike the handlers built on guarded, this one catches nothing: if setThemeMode throws, the
// failure leaves the handler, and both the state and the window keep the old mode.
Task<void> ApplicationSettingsBloc::_onThemeMode(const ApplicationSettingsUpdateThemeModeEvent& event,
                                                 Emitter<ApplicationSettingsState>& emitter)
{
    log.d(this, "_applicationSettingsUpdateThemeModeEvent: " + std::string(themeModeName(event.mode)));
    co_await settings_.setThemeMode(event.mode);
    ApplicationSettingsState next = state();
    next.themeMode = event.mode;
    emitter(std::move(next));
    if (window_.setThemeMode)
        window_.setThemeMode(event.mode);
}

} // namespace tvy

#include "moc_application_settings_bloc.cpp"
