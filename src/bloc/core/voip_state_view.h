#pragma once

// The call engine's state as the views read it (call bars, main page, call
// screen, dial pad): the call table and the calls being set up as list
// models, the active call, the SIP transport and registration, and the
// signed-in agent's flags. `changed` is signalled only when more than the
// auto-answer countdown changed; the countdown has `autoAnswerChanged`, so
// its ticks redraw the countdown alone.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/voip/voip_state.h"
#endif

namespace tvy {

class CallListModel;

class VoIPStateView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CoreScope")
    // Every call the engine holds, in the order they came.
    Q_PROPERTY(tvy::CallListModel* calls READ calls CONSTANT)
    // The calls being set up (ringing in, dialling out).
    Q_PROPERTY(tvy::CallListModel* callingCalls READ callingCalls CONSTANT)
    Q_PROPERTY(bool hasActiveCall READ hasActiveCall NOTIFY changed)
    // The active call by the role names of CallListModel (empty: none).
    Q_PROPERTY(QVariantMap activeCall READ activeCall NOTIFY changed)
    Q_PROPERTY(QString previousActiveCallId READ previousActiveCallId NOTIFY changed)
    // When the active calls' conversation started (ms since the epoch).
    Q_PROPERTY(qint64 activeCallsSessionTime READ activeCallsSessionTime NOTIFY changed)
    Q_PROPERTY(Transport transport READ transport NOTIFY changed)
    Q_PROPERTY(bool registered READ registered NOTIFY changed)
    // The call screen is due (a call was accepted or dialled) / is to close.
    Q_PROPERTY(bool autoRouteToCallView READ autoRouteToCallView NOTIFY changed)
    Q_PROPERTY(bool closeCallView READ closeCallView NOTIFY changed)
    // Five calls at once: no further one can be dialled.
    Q_PROPERTY(bool outgoingCallDisabled READ outgoingCallDisabled NOTIFY changed)
    // A number that waits for the SIP transport ("" when none).
    Q_PROPERTY(QString awaitedNumber READ awaitedNumber NOTIFY changed)
    // The signed-in agent's flags as the engine holds them.
    Q_PROPERTY(QString sipName READ sipName NOTIFY changed)
    Q_PROPERTY(bool managedAutoAnswer READ managedAutoAnswer NOTIFY changed)
    Q_PROPERTY(bool wrapUpTime READ wrapUpTime NOTIFY changed)
    Q_PROPERTY(bool powerDialerAvailable READ powerDialerAvailable NOTIFY changed)
    Q_PROPERTY(bool messengersEnabled READ messengersEnabled NOTIFY changed)
    Q_PROPERTY(bool crmIntegrationEnabled READ crmIntegrationEnabled NOTIFY changed)
    Q_PROPERTY(bool voiceBotEnabled READ voiceBotEnabled NOTIFY changed)
    // The auto-answer countdown: the call it answers ("" when none) and its
    // progress from 0 to 1.
    Q_PROPERTY(QString autoAnswerCallId READ autoAnswerCallId NOTIFY autoAnswerChanged)
    Q_PROPERTY(double autoAnswerProgress READ autoAnswerProgress NOTIFY autoAnswerChanged)

public:
    enum class Transport { Connecting, Connected, Disconnected };
    Q_ENUM(Transport)

    explicit VoIPStateView(QObject* parent = nullptr);
    ~VoIPStateView() override;

    // Every new state of the call engine.
    void update(const VoIPState& state);
    const VoIPState& state() const { return state_; }

    CallListModel* calls() const { return calls_; }
    CallListModel* callingCalls() const { return callingCalls_; }
    bool hasActiveCall() const { return state_.activeCall.has_value(); }
    QVariantMap activeCall() const;
    QString previousActiveCallId() const { return QString::fromStdString(state_.previousActiveCallId); }
    qint64 activeCallsSessionTime() const { return state_.activeCallsSessionTime; }
    Transport transport() const { return Transport(int(state_.kamailioTransportStatus)); }
    bool registered() const { return state_.kamailioRegistrationStatus == KamailioRegistrationStatus::registered; }
    bool autoRouteToCallView() const { return state_.isAutoRouteToCallView; }
    bool closeCallView() const { return state_.isCloseCallView; }
    bool outgoingCallDisabled() const { return state_.disableOutgoingCall(); }
    QString awaitedNumber() const;
    QString sipName() const { return QString::fromStdString(state_.user.tvySip); }
    bool managedAutoAnswer() const;
    bool wrapUpTime() const;
    bool powerDialerAvailable() const;
    bool messengersEnabled() const { return state_.user.messengersEnabled; }
    bool crmIntegrationEnabled() const { return state_.user.crmIntegrationEnabled; }
    bool voiceBotEnabled() const { return state_.user.voiceBotEnabled; }
    QString autoAnswerCallId() const { return QString::fromStdString(state_.autoAnswerCallId.value_or("")); }
    double autoAnswerProgress() const { return state_.autoAnswerProgress; }

Q_SIGNALS:
    void changed();
    void autoAnswerChanged();

private:
    VoIPState state_;
    CallListModel* calls_;
    CallListModel* callingCalls_;
};

} // namespace tvy
