#pragma once

// The power dialer: dials the agent's campaign rows one after another. It
// fetches a row, has the call engine dial it as a power-dialer call, hears
// from the engine how each campaign call ended, acknowledges the row to the
// service, counts down the pause between calls and takes the next row, until
// the agent pauses it or the service reports the last number.
//
// The engine reads `isPowerDialerStarted()` and `loadedState()` and calls
// `setPause`, `dialNext`, `callEnded` and `sendCallStatus`; the panel binds
// to the properties and calls `dialNext()` and `pause()`; the main window calls
// `reload()` once the event channel has reconnected.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/power_dialer/campaign_acks.h"
#include "bloc/power_dialer/power_dialer_events.h"
#include "bloc/power_dialer/power_dialer_ports.h"
#include "bloc/power_dialer/power_dialer_state.h"

#include <memory>
#include <optional>
#endif

namespace tvy {

class PowerDialerRepository;
class SettingsRepository;
class TelephonyDataStoreRepository;
class UserRepository;
struct User;

class PowerDialerBloc : public AbstractEventsBloc<PowerDialerState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CoreScope, one for the main window")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY stateChanged)
    Q_PROPERTY(bool isTimer READ isTimer NOTIFY stateChanged)
    Q_PROPERTY(int timeToCall READ timeToCall NOTIFY stateChanged)
    Q_PROPERTY(bool isStarted READ isStarted NOTIFY stateChanged)
    Q_PROPERTY(bool campaignsHasNumbers READ campaignsHasNumbers NOTIFY stateChanged)
    Q_PROPERTY(bool hasAccess READ hasAccess NOTIFY stateChanged)
    // The countdown as minutes and seconds, "01:00".
    Q_PROPERTY(QString timeToCallText READ timeToCallText NOTIFY stateChanged)
    // The number of the row being worked ("" without one).
    Q_PROPERTY(QString phoneNumber READ phoneNumber NOTIFY stateChanged)
    Q_PROPERTY(bool isPowerDialerStarted READ isPowerDialerStarted NOTIFY stateChanged)

public:
    enum class Status { Loading, Loaded, Error };
    Q_ENUM(Status)

    PowerDialerBloc(PowerDialerRepository& repository, UserRepository& users, TelephonyDataStoreRepository& telephony,
                    SettingsRepository& settings, EventsListenerRegistrar& events, PowerDialerCalls& calls,
                    QObject* parent = nullptr);
    ~PowerDialerBloc() override;

    Task<void> close() override;

    Status status() const;
    bool isPaused() const;
    bool isTimer() const;
    int timeToCall() const;
    bool isStarted() const;
    bool campaignsHasNumbers() const;
    bool hasAccess() const;
    QString timeToCallText() const;
    QString phoneNumber() const;
    // True while a row is fetched; in the loaded state while started, not
    // paused, with access and numbers; false in the error state.
    bool isPowerDialerStarted() const;
    // The loaded state, none in the other two.
    std::optional<PowerDialerLoadedState> loadedState() const;

    // Play and next: the next row is fetched and dialled.
    Q_INVOKABLE void dialNext() { add(PowerDialerStartEvent{}); }
    // Pause: the countdown stops; only a new start resumes.
    Q_INVOKABLE void pause() { add(PowerDialerSetPauseEvent{true}); }
    void setPause(bool paused) { add(PowerDialerSetPauseEvent{paused}); }
    void reload() { add(PowerDialerLoadEvent{}); }
    void callEnded() { add(PowerDialerCallEndedEvent{}); }
    // The call of a campaign row ended (none: the call carried no row, which
    // is logged and not acknowledged).
    void sendCallStatus(std::optional<std::int64_t> campaignRowId, PowerDialerCallCompletionStatus status);

    const CampaignAcks& acks() const { return *acks_; }

protected:
    void onResumedLifecycle() override;
    void onInternetOnline() override;
    void onStaffWasAddedToPowerDialer(const Text& sipName) override;
    void onStaffWasRemovedFromPowerDialer(const Text& sipName) override;
    void onPowerDialerHasNewNumbers(const Text& sipName) override;

private:
    Task<void> onLoad(const PowerDialerLoadEvent& event, Emitter<PowerDialerState>& emitter);
    Task<void> onStart(const PowerDialerStartEvent& event, Emitter<PowerDialerState>& emitter);
    Task<void> onHasNewNumbers(const PowerDialerHasNewNumbersEvent& event, Emitter<PowerDialerState>& emitter);
    Task<void> onStaffWasAdded(const PowerDialerStaffWasAddedToPowerDialerEvent& event,
                               Emitter<PowerDialerState>& emitter);
    void onCallEnded(const PowerDialerCallEndedEvent& event, Emitter<PowerDialerState>& emitter);
    void onSetTimeForTimer(const PowerDialerSetTimeForTimerEvent& event, Emitter<PowerDialerState>& emitter);
    void onSetTimerValue(const PowerDialerSetTimerValueEvent& event, Emitter<PowerDialerState>& emitter);
    void onSetPause(const PowerDialerSetPauseEvent& event, Emitter<PowerDialerState>& emitter);
    void onSendCallStatus(const PowerDialerSendCallStatusEvent& event, Emitter<PowerDialerState>& emitter);

    // The signed-in user; fails without one.
    User requireUser() const;
    // A live event of the event channel for `sipName`: nothing unless it
    // names the signed-in agent; else the user stored with `change` applied,
    // then `then`.
    void onOwnLiveEvent(const char* name, const Text& sipName, void (*change)(User&), std::function<void()> then);
    void failed(const char* handler, Emitter<PowerDialerState>& emitter);
    void startCountdown(int seconds);
    void stopCountdown();

    PowerDialerRepository& repository_;
    UserRepository& users_;
    TelephonyDataStoreRepository& telephony_;
    SettingsRepository& settings_;
    PowerDialerCalls& calls_;
    std::unique_ptr<CampaignAcks> acks_;
    Timer& countdownTimer_;
    int countdownTicks_ = 0;
};

} // namespace tvy
