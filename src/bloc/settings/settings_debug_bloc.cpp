#include "bloc/settings/settings_debug_bloc.h"

#include "base/app_logs.h"

#include <QFileInfo>

namespace tvy {

SettingsDebugBloc::SettingsDebugBloc(Logs logs, QObject* parent) : Bloc(SettingsDebugState{}, parent), logs_(std::move(logs))
{
    on<SettingsDebugShowLogsEvent>(&SettingsDebugBloc::_onShow);
    on<SettingsDebugEraseLogsEvent>(&SettingsDebugBloc::_onErase);
}

QString SettingsDebugBloc::logFilePath(const std::optional<QString>& folder)
{
    return folder.value_or(QStringLiteral("Not set")) + QStringLiteral("/appLogs-latest.log");
}

void SettingsDebugBloc::finish(Emitter<SettingsDebugState>& emitter, SettingsDebugState::Kind kind,
                               const std::string& text)
{
    emitter(SettingsDebugState{kind, text});
    emit message(QString::fromStdString(text), kind == SettingsDebugState::Kind::Error);
}

Task<void> SettingsDebugBloc::_onShow(const SettingsDebugShowLogsEvent&, Emitter<SettingsDebugState>& emitter)
{
    log.d(this, "_settingsDebugShowLogsEvent");
    emitter(SettingsDebugState{SettingsDebugState::Kind::Loading});
    try {
        const QFileInfo file(logFilePath(logs_.folder ? logs_.folder() : std::nullopt));
        if (!file.isFile()) {
            finish(emitter, SettingsDebugState::Kind::Error,
                   QT_TRANSLATE_NOOP("SettingsDebugView", "No log file found"));
            co_return;
        }
        const QString folder = file.absolutePath();
        // The folder goes to the desktop's file manager as a location, never
        // through a shell.
        if (logs_.openFolder && logs_.openFolder(folder)) {
            finish(emitter, SettingsDebugState::Kind::Loaded,
                   QT_TRANSLATE_NOOP("SettingsDebugView", "Opened folder containing log file"));
        } else {
            log.e(this, "_settingsDebugShowLogsEvent open folder", std::runtime_error("no file manager started"));
            finish(emitter, SettingsDebugState::Kind::Loaded, "Log file location: " + folder.toStdString());
        }
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_settingsDebugShowLogsEvent", e);
        finish(emitter, SettingsDebugState::Kind::Error,
               QT_TRANSLATE_NOOP("SettingsDebugView", "Failed to open log file location"));
    }
}

Task<void> SettingsDebugBloc::_onErase(const SettingsDebugEraseLogsEvent&, Emitter<SettingsDebugState>& emitter)
{
    log.d(this, "_settingsDebugEraseLogsEvent");
    emitter(SettingsDebugState{SettingsDebugState::Kind::Loading});
    try {
        co_await logs_.erase();
        finish(emitter, SettingsDebugState::Kind::Loaded,
               QT_TRANSLATE_NOOP("SettingsDebugView", "Log file erased successfully"));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_settingsDebugEraseLogsEvent", e);
        finish(emitter, SettingsDebugState::Kind::Error,
               QT_TRANSLATE_NOOP("SettingsDebugView", "Failed to erase log file"));
    }
}

} // namespace tvy

#include "moc_settings_debug_bloc.cpp"
