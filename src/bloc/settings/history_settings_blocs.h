/*
 * Exposes two settings sections to QML as read-only properties plus methods that request a change.
 * A choose or set method only adds an event; the handler registered in the constructor writes the
 * value and emits a new state, and the properties follow through stateChanged. The getters read
 * state() directly and keep no copy of their own. Events carry the wanted value rather than a
 * difference, so sending the same one twice ends in the same settings.
 */
#pragma once

// Two small sections of fixed choices, read by other parts when they next
// load: how far back and how many calls the call history loads, and what
// the visitor panel asks the analytics service for and shows. Values are
// stored as they arrive (texts compared as texts), also one none of the
// choices offers.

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

// Both defaults are among the choices offered, but the bloc's constructor fills in both texts from
// the stored settings instead.
struct CallHistorySettingsState {
    std::string periodInDays = "7";
    std::string callsLimit = "25";
    // Compares the texts exactly: "7" and "07" make two different states.
    bool operator==(const CallHistorySettingsState&) const = default;
};
struct CallHistorySettingsUpdatePeriodInDaysEvent {
    std::string value;
};
struct CallHistorySettingsUpdateCallsLimitEvent {
    std::string value;
};

class CallHistorySettingsBloc : public Bloc<CallHistorySettingsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the call history page")
    Q_PROPERTY(QString periodInDays READ periodInDays NOTIFY stateChanged)
    Q_PROPERTY(QString callsLimit READ callsLimit NOTIFY stateChanged)
    Q_PROPERTY(QStringList periodChoices READ periodChoices CONSTANT)
    Q_PROPERTY(QStringList limitChoices READ limitChoices CONSTANT)
public:
    explicit CallHistorySettingsBloc(SettingsRepository& settings, QObject* parent = nullptr);

    QString periodInDays() const { return QString::fromStdString(state().periodInDays); }
    QString callsLimit() const { return QString::fromStdString(state().callsLimit); }
    // A fixed list that doesn't adapt to the stored value: with "5" stored, periodInDays gives "5"
    // and no entry here matches it.
    static QStringList periodChoices() { return {"1", "3", "7", "14", "28", "60"}; }
    static QStringList limitChoices() { return {"25", "50", "100"}; }

    // periodInDays() gives the new text only after the handler's write has finished and its state
    // is emitted.
    Q_INVOKABLE void choosePeriod(const QString& v) { add(CallHistorySettingsUpdatePeriodInDaysEvent{v.toStdString()}); }
    Q_INVOKABLE void chooseLimit(const QString& v) { add(CallHistorySettingsUpdateCallsLimitEvent{v.toStdString()}); }

private:
    Task<void> store(const char* name, Emitter<CallHistorySettingsState>& emitter,
                     std::function<void(CallHistorySettings&)> change);

    // Held by reference, so the repository has to outlive this bloc.
    SettingsRepository& settings_;
};

struct VistrelSettingsState {
    std::string periodInDays = "7";
    std::string sessionsLimit = "10";
    bool enabledGeneralInfo = true;
    bool enabledTopPagesForPeriod = true;
    bool enabledAllSessionsForPeriod = true;

    // Serves both the first state and the one emitted after a change. It fills the state by
    // position, so this order must match the members above: swapping the two texts, or two of the
    // flags, would still compile and show one setting under another's name.
    static VistrelSettingsState fromSettings(const VistrelSettings& v)
    {
        return {v.periodInDays, v.sessionsLimit, v.enabledGeneralInfo, v.enabledTopPagesForPeriod,
                v.enabledAllSessionsForPeriod};
    }
    bool operator==(const VistrelSettingsState&) const = default;
};
struct VistrelSettingsUpdatePeriodInDaysEvent {
    std::string value;
};
struct VistrelSettingsUpdateSessionsLimitEvent {
    std::string value;
};
// Despite "Limit" in the name this carries a switch; it ends up in enabledGeneralInfo.
struct VistrelSettingsUpdateGeneralInfoLimitEvent {
    bool value = false;
};
struct VistrelSettingsUpdateTopPagesForPeriodEvent {
    bool value = false;
};
struct VistrelSettingsUpdateAllSessionsForPeriodEvent {
    bool value = false;
};

class VistrelSettingsBloc : public Bloc<VistrelSettingsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the visitor panel's page")
    Q_PROPERTY(QString periodInDays READ periodInDays NOTIFY stateChanged)
    Q_PROPERTY(QString sessionsLimit READ sessionsLimit NOTIFY stateChanged)
    Q_PROPERTY(bool enabledGeneralInfo READ enabledGeneralInfo NOTIFY stateChanged)
    Q_PROPERTY(bool enabledTopPagesForPeriod READ enabledTopPagesForPeriod NOTIFY stateChanged)
    Q_PROPERTY(bool enabledAllSessionsForPeriod READ enabledAllSessionsForPeriod NOTIFY stateChanged)
    Q_PROPERTY(QStringList periodChoices READ periodChoices CONSTANT)
    Q_PROPERTY(QStringList sessionsChoices READ sessionsChoices CONSTANT)
public:
    explicit VistrelSettingsBloc(SettingsRepository& settings, QObject* parent = nullptr);

    QString periodInDays() const { return QString::fromStdString(state().periodInDays); }
    QString sessionsLimit() const { return QString::fromStdString(state().sessionsLimit); }
    bool enabledGeneralInfo() const { return state().enabledGeneralInfo; }
    bool enabledTopPagesForPeriod() const { return state().enabledTopPagesForPeriod; }
    bool enabledAllSessionsForPeriod() const { return state().enabledAllSessionsForPeriod; }
    static QStringList periodChoices() { return {"1", "3", "7", "14", "28", "60"}; }
    static QStringList sessionsChoices() { return {"5", "10", "20", "25"}; }

    Q_INVOKABLE void choosePeriod(const QString& v) { add(VistrelSettingsUpdatePeriodInDaysEvent{v.toStdString()}); }
    Q_INVOKABLE void chooseSessions(const QString& v) { add(VistrelSettingsUpdateSessionsLimitEvent{v.toStdString()}); }
    Q_INVOKABLE void setGeneralInfo(bool v) { add(VistrelSettingsUpdateGeneralInfoLimitEvent{v}); }
    Q_INVOKABLE void setTopPages(bool v) { add(VistrelSettingsUpdateTopPagesForPeriodEvent{v}); }
    Q_INVOKABLE void setAllSessions(bool v) { add(VistrelSettingsUpdateAllSessionsForPeriodEvent{v}); }

private:
    // change is taken by value so that it lives on across the wait; emitter is a reference and has
    // to stay valid until the task ends.
    Task<void> store(const char* name, Emitter<VistrelSettingsState>& emitter,
                     std::function<void(VistrelSettings&)> change);

    SettingsRepository& settings_;
};

} // namespace tvy
