/*
 * Gathers diagnostic data from optional source functions into one state and turns it into text
 * lines for the debug screen. Construction queues a reload, which emits a fresh snapshot and then
 * queues the device query, so the device lines fill in later than the rest. Editing the
 * registration server validates the text and stores it only when valid. Exporting and erasing the
 * log emit no state, and their failures are logged.
 */
#include "bloc/settings/debug_bloc.h"

#include "base/app_logs.h"
#include "base/log_masking.h"
#include "bloc/settings/settings_debug_bloc.h"
#include "bloc/settings/settings_section.h"
#include "repositories/settings/settings_repository.h"
#include "services/turn/turn_types.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

namespace tvy {

namespace {

// Strings are returned without JSON quotes, everything else as compact JSON: "abc" gives abc, 5
// gives 5, a null gives null.
std::string textOf(const nlohmann::ordered_json& v)
{
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// Serves both a single device and a list of devices. No value gives "null", which stays distinct
// from an empty list, shown as "[]".
template <class T> std::string textOf(const std::optional<T>& v)
{
    if (!v)
        return "null";
    // The choice must be made at compile time: a single device cannot be looped over and a vector
    // has no toJson, so a plain if would not compile.
    if constexpr (std::is_same_v<T, AudioDevice>) {
        return v->toJson().dump();
    } else {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const AudioDevice& d : *v)
            list.push_back(d.toJson());
        return list.dump();
    }
}

} // namespace

// The reload is queued last, once its handler is registered. Until it runs, the state is an empty
// DebugState.
DebugBloc::DebugBloc(Sources sources, QObject* parent) : Bloc(DebugState{}, parent), sources_(std::move(sources))
{
    log.d(this, "constructor");
    on<ReloadStateDebugEvent>(&DebugBloc::_onReload);
    on<LoadDevicesDebugEvent>(&DebugBloc::_onDevices);
    on<UpdateRegistrationServerDebugEvent>(&DebugBloc::_onRegistrationServer);
    on<ExportFileLogDebugEvent>(&DebugBloc::_onExport);
    on<EraseFileLogDebugEvent>(&DebugBloc::_onErase);
    on<ThrowTestExceptionDebugEvent>(&DebugBloc::_onThrowTestException);
    add(ReloadStateDebugEvent{});
}

// Builds a whole new state, so a reload also clears the devices, the form status and the error
// text. A source that is not set leaves a JSON null, for which lines returns nothing.
DebugState DebugBloc::init() const
{
    DebugState s;
    s.appInfo = sources_.appInfo ? sources_.appInfo() : nlohmann::ordered_json();
    s.debugFlags = sources_.debugFlags ? sources_.debugFlags() : nlohmann::ordered_json();
    s.settings = sources_.settings.getSettings().toJson();
    s.user = sources_.user ? sources_.user() : nlohmann::ordered_json();
    s.registrationServer = sources_.settings.getSettings().debugSettings.registrationServer;
    return s;
}

QStringList DebugBloc::lines(const nlohmann::ordered_json& object)
{
    QStringList out;
    if (!object.is_object())
        return out;
    // Masking happens on a copy here, not when the state is filled, so new output made from the
    // state's JSON should also pass through this method. It runs on the whole object before the
    // members are split into lines.
    const nlohmann::ordered_json masked = maskSecrets(object);
    for (auto it = masked.begin(); it != masked.end(); ++it)
        out << QString::fromStdString(it.key() + ": " + textOf(it.value()));
    return out;
}

QStringList DebugBloc::infoLines() const
{
    // "" stands for a divider.
    QStringList out = lines(state().appInfo);
    out << "" << "" << "push token: null" << "" << "";
    out << lines(state().debugFlags);
    return out;
}

// The empty string in the middle separates input from output devices, like the dividers in
// infoLines.
QStringList DebugBloc::headsetLines() const
{
    const DebugDevices& d = state().devices;
    return {QString::fromStdString("defaultInputDevice: " + textOf(d.defaultInput)),
            QString::fromStdString("inputDevices: " + textOf(d.inputs)), QString(),
            QString::fromStdString("defaultOutputDevice: " + textOf(d.defaultOutput)),
            QString::fromStdString("outputDevices: " + textOf(d.outputs))};
}

QStringList DebugBloc::shieldLines()
{
    // No permission check exists on the desktop.
    QStringList out;
    for (const char* name :
         {"isIgnoringBatteryOptimizations", "isScheduleExactAlarmsAllowed", "isFullScreenIntentsAllowed",
          "isNotificationsAllowed", "isDrawOverlaysAllowed", "isRecordAudioAllowed", "isLockScreenShowNotifyAllowed",
          "isLockScreenPrivateNotifyAllowed", "soundEventsVisibility", "mutedEventsVisibility", "callsEventsVisibility"})
        out << QString::fromLatin1(name) + QStringLiteral(": null");
    return out;
}

QString DebugBloc::accountRegistrationServer() const
{
    const auto& u = state().user;
    // The contains check must come first: the object is const, and operator[] on a const JSON
    // object requires the key to exist. A signed-out user or a missing key gives an empty string.
    return u.is_object() && u.contains("registrationServer") ? QString::fromStdString(textOf(u["registrationServer"]))
                                                              : QString();
}

// Falls back to "Not set" both when there is no source function and when the function returns no
// folder.
QString DebugBloc::logFolder() const
{
    const auto folder = sources_.logFolder ? sources_.logFolder() : std::nullopt;
    return folder.value_or(QStringLiteral("Not set"));
}

QString DebugBloc::suggestedLogName()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".logs.txt");
}

void DebugBloc::exportLog(const QString& target)
{
    const QUrl url(target);
    add(ExportFileLogDebugEvent{url.isLocalFile() ? url.toLocalFile() : target});
}

Task<void> DebugBloc::_onReload(const ReloadStateDebugEvent&, Emitter<DebugState>& emitter)
{
    log.d(this, "_reloadStateDebugEvent");
    emitter(init());
    // Queued after the emit because init leaves the devices empty; the query then adds them to the
    // new snapshot.
    add(LoadDevicesDebugEvent{});
    co_return;
}

Task<void> DebugBloc::_onDevices(const LoadDevicesDebugEvent&, Emitter<DebugState>& emitter)
{
    log.d(this, "_loadDevicesDebugEvent");
    if (!sources_.devices)
        co_return;
    DebugDevices devices = co_await sources_.devices();
    // Copied only once the devices have arrived, so an edit of the registration server made during
    // the query is not undone.
    DebugState next = state();
    next.devices = std::move(devices);
    emitter(std::move(next));
}

// Handles valid and invalid text alike up to the store. Invalid text still goes into the state,
// with its error and status canceled, so the field shows what was typed while the document keeps
// its last stored value. canSave is true only after a valid edit.
Task<void> DebugBloc::_onRegistrationServer(const UpdateRegistrationServerDebugEvent& event,
                                            Emitter<DebugState>& emitter)
{
    log.d(this, "_updateRegistrationServerDebugEvent");
    const RegistrationServer input = RegistrationServer::dirty(event.text);
    const auto error = input.error();
    if (!error) {
        const std::string text = event.text;
        co_await storeSettingsChange(sources_.settings, [&](Settings& s) { s.debugSettings.registrationServer = text; });
    }
    DebugState next = state();
    next.registrationServer = event.text;
    next.formStatus = error ? DebugState::FormStatus::canceled : DebugState::FormStatus::success;
    next.registrationServerError = error ? text(*error) : std::string();
    // Read again after the store so that storageLines shows the document as it now stands.
    next.settings = sources_.settings.getSettings().toJson();
    emitter(std::move(next));
}

Task<void> DebugBloc::_onExport(const ExportFileLogDebugEvent& event, Emitter<DebugState>&)
{
    log.d(this, "_exportFileLogDebugEvent");
    try {
        const QString source =
            SettingsDebugBloc::logFilePath(sources_.logFolder ? sources_.logFolder() : std::nullopt);
        // Checked before the target is removed, so that with nothing to export an existing target
        // file is left alone.
        if (!QFileInfo(source).isFile()) {
            log.d(this, "_exportFileLogDebugEvent: there is no log file to export");
            co_return;
        }
        // QFile::copy does not overwrite, so an earlier file of that name has to go first. A
        // failed copy is thrown to the catch below, which logs it.
        QFile::remove(event.target);
        if (!QFile::copy(source, event.target))
            throw std::runtime_error("the log file could not be copied");
    } catch (const std::exception& e) {
        log.e(this, "_exportFileLogDebugEvent", e);
    }
    co_return;
}

Task<void> DebugBloc::_onErase(const EraseFileLogDebugEvent&, Emitter<DebugState>&)
{
    log.d(this, "_eraseFileLogDebugEvent");
    try {
        if (sources_.eraseLogs)
            co_await sources_.eraseLogs();
    } catch (const Cancelled&) {
        // Cancellation is passed on rather than logged as a failed erase.
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_eraseFileLogDebugEvent", e);
    }
}

Task<void> DebugBloc::_onThrowTestException(const ThrowTestExceptionDebugEvent&, Emitter<DebugState>&)
{
    log.d(this, "_throwTestExceptionDebugEvent");
    throw std::runtime_error("Test exception from debug");
    // Never reached, but it makes this function a coroutine, so the exception travels through the
    // returned task instead of being thrown straight out of the call.
    co_return;
}

} // namespace tvy

#include "moc_debug_bloc.cpp"
