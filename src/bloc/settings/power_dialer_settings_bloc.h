#pragma once

// The power dialer's pause between campaign calls, how long an unanswered
// campaign call may ring, and whether incoming calls are declined while it
// runs. Each choice goes to the local settings document at once; its readers
// take it the next time they ask (the pause at the next call end, the ring
// time at the next campaign call, the decline at the next incoming call).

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

struct PowerDialerSettingsState {
    std::string timeoutBetweenCalls = "60";
    std::string dialingDuration = "30";
    bool isPriority = false;

    static PowerDialerSettingsState fromSettings(const PowerDialerSettings& s)
    {
        return {s.timeoutBetweenCalls, s.dialingDuration, s.isPriority};
    }
    bool operator==(const PowerDialerSettingsState&) const = default;
};

struct PowerDialerSettingsUpdateTimeoutBetweenCallsEvent {
    std::string value;
};
struct PowerDialerSettingsUpdateDialingDurationEvent {
    std::string value;
};
struct PowerDialerSettingsUpdateIsPriorityEvent {
    bool value = false;
};

class PowerDialerSettingsBloc : public Bloc<PowerDialerSettingsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the power-dialer settings page")
    Q_PROPERTY(QString timeoutBetweenCalls READ timeoutBetweenCalls NOTIFY stateChanged)
    Q_PROPERTY(QString dialingDuration READ dialingDuration NOTIFY stateChanged)
    Q_PROPERTY(bool isPriority READ isPriority NOTIFY stateChanged)
    Q_PROPERTY(QStringList timeoutChoices READ timeoutChoices CONSTANT)
    Q_PROPERTY(QStringList durationChoices READ durationChoices CONSTANT)

public:
    explicit PowerDialerSettingsBloc(SettingsRepository& settings, QObject* parent = nullptr);

    QString timeoutBetweenCalls() const { return QString::fromStdString(state().timeoutBetweenCalls); }
    QString dialingDuration() const { return QString::fromStdString(state().dialingDuration); }
    bool isPriority() const { return state().isPriority; }
    static QStringList timeoutChoices() { return {"1", "10", "30", "60", "120", "180", "300"}; }
    static QStringList durationChoices() { return {"20", "30", "45"}; }

    Q_INVOKABLE void chooseTimeoutBetweenCalls(const QString& seconds)
    {
        if (seconds.isEmpty())
            return; // no choice made
        add(PowerDialerSettingsUpdateTimeoutBetweenCallsEvent{seconds.toStdString()});
    }
    Q_INVOKABLE void chooseDialingDuration(const QString& seconds)
    {
        if (seconds.isEmpty())
            return; // no choice made
        add(PowerDialerSettingsUpdateDialingDurationEvent{seconds.toStdString()});
    }
    Q_INVOKABLE void setPriority(bool value) { add(PowerDialerSettingsUpdateIsPriorityEvent{value}); }

private:
    Task<void> _onIsPriority(const PowerDialerSettingsUpdateIsPriorityEvent&, Emitter<PowerDialerSettingsState>&);
    Task<void> _onDialingDuration(const PowerDialerSettingsUpdateDialingDurationEvent&,
                                  Emitter<PowerDialerSettingsState>&);
    Task<void> _onTimeoutBetweenCalls(const PowerDialerSettingsUpdateTimeoutBetweenCallsEvent&,
                                      Emitter<PowerDialerSettingsState>&);
    Task<void> store(const std::function<void(PowerDialerSettings&)>& change);

    SettingsRepository& settings_;
};

} // namespace tvy
