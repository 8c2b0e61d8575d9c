#pragma once

// The agent's own auto answer: on or off, the delay before the ringing call
// is answered and the least pause after the last conversation. Each choice
// goes to the local settings document at once (the call engine uses it from
// the next incoming call); the cloud copy follows when the agent leaves the
// settings menu.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/bloc.h"
#include "models/settings/settings_parts.h"
#endif

#include <string>

namespace tvy {

class SettingsRepository;

struct AutoAnswerSettingsState {
    bool isEnabled = false;
    std::string delayInSeconds = "2";
    std::string timeoutBetweenCallsInSeconds = "180";

    static AutoAnswerSettingsState fromSettings(const AutoAnswerSettings& s)
    {
        return {s.isEnabled, s.delayInSeconds, s.timeoutBetweenCallsInSeconds};
    }
    bool operator==(const AutoAnswerSettingsState&) const = default;
};

struct AutoAnswerSettingsUpdateIsEnabledEvent {
    bool value = false;
};
struct AutoAnswerSettingsUpdateDelayInSecondsEvent {
    std::string value;
};
struct AutoAnswerSettingsUpdateTimeoutBetweenCallsInSecondsEvent {
    std::string value;
};

class AutoAnswerSettingsBloc : public Bloc<AutoAnswerSettingsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the auto-answer page")
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString delayInSeconds READ delayInSeconds NOTIFY stateChanged)
    Q_PROPERTY(QString timeoutBetweenCallsInSeconds READ timeoutBetweenCallsInSeconds NOTIFY stateChanged)
    Q_PROPERTY(QStringList delayChoices READ delayChoices CONSTANT)
    Q_PROPERTY(QStringList timeoutChoices READ timeoutChoices CONSTANT)

public:
    explicit AutoAnswerSettingsBloc(SettingsRepository& settings, QObject* parent = nullptr);

    bool isEnabled() const { return state().isEnabled; }
    QString delayInSeconds() const { return QString::fromStdString(state().delayInSeconds); }
    QString timeoutBetweenCallsInSeconds() const
    {
        return QString::fromStdString(state().timeoutBetweenCallsInSeconds);
    }
    static QStringList delayChoices() { return {"2", "5", "10", "15", "30"}; }
    static QStringList timeoutChoices() { return {"1", "10", "30", "60", "120", "180", "300"}; }

    Q_INVOKABLE void setEnabled(bool value) { add(AutoAnswerSettingsUpdateIsEnabledEvent{value}); }
    Q_INVOKABLE void chooseDelay(const QString& seconds)
    {
        if (seconds.isEmpty())
            return; // no choice made
        add(AutoAnswerSettingsUpdateDelayInSecondsEvent{seconds.toStdString()});
    }
    Q_INVOKABLE void chooseTimeoutBetweenCalls(const QString& seconds)
    {
        if (seconds.isEmpty())
            return; // no choice made
        add(AutoAnswerSettingsUpdateTimeoutBetweenCallsInSecondsEvent{seconds.toStdString()});
    }

private:
    Task<void> _onIsEnabled(const AutoAnswerSettingsUpdateIsEnabledEvent&, Emitter<AutoAnswerSettingsState>&);
    Task<void> _onDelay(const AutoAnswerSettingsUpdateDelayInSecondsEvent&, Emitter<AutoAnswerSettingsState>&);
    Task<void> _onTimeout(const AutoAnswerSettingsUpdateTimeoutBetweenCallsInSecondsEvent&,
                          Emitter<AutoAnswerSettingsState>&);
    Task<void> store(const std::function<void(AutoAnswerSettings&)>& change);

    SettingsRepository& settings_;
};

} // namespace tvy
