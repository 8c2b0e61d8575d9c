#pragma once

// The debug log section of user-level debug accounts: show the folder of
// the log file in the file manager, or erase the log.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/bloc.h"
#endif

#include <functional>
#include <optional>
#include <string>

namespace tvy {

struct SettingsDebugState {
    enum class Kind { Loaded, Loading, Error };
    Kind kind = Kind::Loaded;
    std::optional<std::string> message; // shown once
    bool operator==(const SettingsDebugState&) const = default;
};

struct SettingsDebugShowLogsEvent {};
struct SettingsDebugEraseLogsEvent {};

class SettingsDebugBloc : public Bloc<SettingsDebugState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the debug log page")
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)

public:
    // The log folder (none when the log writes no file), opening a folder in
    // the file manager (false when it cannot be started) and the erase.
    struct Logs {
        std::function<std::optional<QString>()> folder;
        std::function<bool(const QString&)> openFolder;
        std::function<Task<void>()> erase;
    };

    explicit SettingsDebugBloc(Logs logs, QObject* parent = nullptr);

    bool busy() const { return state().kind == SettingsDebugState::Kind::Loading; }
    Q_INVOKABLE void showLogs() { add(SettingsDebugShowLogsEvent{}); }
    Q_INVOKABLE void eraseLogs() { add(SettingsDebugEraseLogsEvent{}); }

    // "<folder>/appLogs-latest.log", with "Not set" for a missing folder.
    static QString logFilePath(const std::optional<QString>& folder);

signals:
    // A message of a new state, to show once: an error in red.
    void message(const QString& text, bool error);

private:
    Task<void> _onShow(const SettingsDebugShowLogsEvent&, Emitter<SettingsDebugState>&);
    Task<void> _onErase(const SettingsDebugEraseLogsEvent&, Emitter<SettingsDebugState>&);
    void finish(Emitter<SettingsDebugState>& emitter, SettingsDebugState::Kind kind, const std::string& text);

    Logs logs_;
};

} // namespace tvy
