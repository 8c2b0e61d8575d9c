#pragma once

// The diagnostic screen of admin-level debug accounts: the build, the debug
// flags, the signed-in user, the settings document, the audio devices and
// the permission flags as lines of their JSON forms (secrets as "***"), and
// the registration-server override that the SIP user agent uses while the
// account is a debug account.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/bloc.h"
#include "models/settings/audio_device.h"
#endif

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class SettingsRepository;

struct DebugDevices {
    std::optional<AudioDevice> defaultInput;
    std::optional<AudioDevice> defaultOutput;
    std::optional<std::vector<AudioDevice>> inputs;
    std::optional<std::vector<AudioDevice>> outputs;
    bool operator==(const DebugDevices&) const = default;
};

struct DebugState {
    nlohmann::ordered_json appInfo;
    nlohmann::ordered_json debugFlags;
    nlohmann::ordered_json settings;
    nlohmann::ordered_json user; // null: signed out
    std::string registrationServer;
    enum class FormStatus { initial, success, canceled };
    FormStatus formStatus = FormStatus::initial;
    std::string registrationServerError;
    DebugDevices devices;
    bool operator==(const DebugState&) const = default;
};

struct ReloadStateDebugEvent {};
struct LoadDevicesDebugEvent {};
struct UpdateRegistrationServerDebugEvent {
    std::string text;
};
struct ExportFileLogDebugEvent {
    QString target;
};
struct EraseFileLogDebugEvent {};
// Fails on purpose, to prove that a failure reaches the error reporter.
struct ThrowTestExceptionDebugEvent {};

class DebugBloc : public Bloc<DebugState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the debug screen")
    Q_PROPERTY(QStringList infoLines READ infoLines NOTIFY stateChanged)
    Q_PROPERTY(QStringList accountLines READ accountLines NOTIFY stateChanged)
    Q_PROPERTY(QStringList storageLines READ storageLines NOTIFY stateChanged)
    Q_PROPERTY(QStringList headsetLines READ headsetLines NOTIFY stateChanged)
    Q_PROPERTY(QStringList shieldLines READ shieldLines CONSTANT)
    Q_PROPERTY(QString registrationServer READ registrationServer NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(QString registrationServerError READ registrationServerError NOTIFY stateChanged)
    Q_PROPERTY(QString accountRegistrationServer READ accountRegistrationServer NOTIFY stateChanged)
    Q_PROPERTY(QString logFolder READ logFolder NOTIFY stateChanged)

public:
    struct Sources {
        SettingsRepository& settings;
        std::function<nlohmann::ordered_json()> appInfo;
        std::function<nlohmann::ordered_json()> debugFlags;
        std::function<nlohmann::ordered_json()> user; // null when signed out
        std::function<Task<DebugDevices>()> devices;
        std::function<std::optional<QString>()> logFolder;
        std::function<Task<void>()> eraseLogs;
    };

    explicit DebugBloc(Sources sources, QObject* parent = nullptr);

    // One line per member of an object's JSON form, in its order: the key,
    // ": " and the value's text, secrets at any depth as "***". None (a
    // signed-out user) gives no lines.
    static QStringList lines(const nlohmann::ordered_json& object);

    QStringList infoLines() const;
    QStringList accountLines() const { return lines(state().user); }
    QStringList storageLines() const { return lines(state().settings); }
    QStringList headsetLines() const;
    static QStringList shieldLines();
    QString registrationServer() const { return QString::fromStdString(state().registrationServer); }
    bool canSave() const { return state().formStatus == DebugState::FormStatus::success; }
    QString registrationServerError() const { return QString::fromStdString(state().registrationServerError); }
    QString accountRegistrationServer() const;
    QString logFolder() const;

    Q_INVOKABLE void reload() { add(ReloadStateDebugEvent{}); }
    Q_INVOKABLE void editRegistrationServer(const QString& text)
    {
        add(UpdateRegistrationServerDebugEvent{text.toStdString()});
    }
    // A local file's URL or path.
    Q_INVOKABLE void exportLog(const QString& target);
    Q_INVOKABLE void eraseLog() { add(EraseFileLogDebugEvent{}); }
    // The failure is left uncaught by its handler, so it takes the way of
    // any other handler's failure: the log at level e and the error reporter.
    Q_INVOKABLE void throwTestException() { add(ThrowTestExceptionDebugEvent{}); }
    // "<epoch ms>.logs.txt".
    Q_INVOKABLE static QString suggestedLogName();

private:
    DebugState init() const;
    Task<void> _onReload(const ReloadStateDebugEvent&, Emitter<DebugState>&);
    Task<void> _onDevices(const LoadDevicesDebugEvent&, Emitter<DebugState>&);
    Task<void> _onRegistrationServer(const UpdateRegistrationServerDebugEvent&, Emitter<DebugState>&);
    Task<void> _onExport(const ExportFileLogDebugEvent&, Emitter<DebugState>&);
    Task<void> _onErase(const EraseFileLogDebugEvent&, Emitter<DebugState>&);
    Task<void> _onThrowTestException(const ThrowTestExceptionDebugEvent&, Emitter<DebugState>&);

    Sources sources_;
};

} // namespace tvy
