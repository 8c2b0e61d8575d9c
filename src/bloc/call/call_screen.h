#pragma once

// What the call screen shows of the engine's active call, and the engine
// events its buttons add. It keeps no call data: every property is read
// from the engine's latest state. The composition root binds the actions to
// the engine; tests bind them to a recorder.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/voip/voip_events.h"
#endif

#include <functional>
#include <optional>
#include <variant>

namespace tvy {

class VoIPStateView;

// The engine events the call screen adds.
using CallScreenEvent =
    std::variant<AcceptCallControlVoIPEvent, DeclineCallControlVoIPEvent, EndCallControlVoIPEvent,
                 MuteCallControlVoipEvent, UnmuteCallControlVoipEvent, HoldCallControlVoipEvent,
                 UnholdCallControlVoipEvent, BlindTransferVoipEvent, SendDTMFVoipEvent, CloseCallViewVoIPEvent>;

// The id the in-call category block keys its card by: none without a call,
// for a listen-in call and for a call not in conversation, and until the
// engine knows the call's reports id.
std::optional<std::string> categoryCallIdOf(const std::optional<ExtendedCall>& call);

// The web visitor's client id an SMS or a new client is filed under: none
// for a short (internal) number.
QString clientIdForNumber(const QString& number, const QString& clientId);

class CallScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the scope that holds the call engine")
    Q_PROPERTY(bool hasActiveCall READ hasActiveCall NOTIFY changed)
    Q_PROPERTY(QString callId READ callId NOTIFY changed)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(bool listenIn READ listenIn NOTIFY changed)
    // Who is on the line: the client's name, the CRM's name, else the number.
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString number READ number NOTIFY changed)
    Q_PROPERTY(QString organizations READ organizations NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    // "To" when the call has a to party, else "From" (translated by the view).
    Q_PROPERTY(bool hasTo READ hasTo NOTIFY changed)
    // The from and to parties in display form; "" for 5 characters or fewer.
    Q_PROPERTY(QString fromShown READ fromShown NOTIFY changed)
    Q_PROPERTY(QString toShown READ toShown NOTIFY changed)
    Q_PROPERTY(QString host READ host NOTIFY changed)
    Q_PROPERTY(QString forwardingScheme READ forwardingScheme NOTIFY changed)
    Q_PROPERTY(bool held READ held NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool autocallback READ autocallback NOTIFY changed)
    // The CRM data the call carries (a CRMCallData), undefined when none: the
    // CRM panel starts from it.
    Q_PROPERTY(QVariant crmCallData READ crmCallData NOTIFY changed)
    Q_PROPERTY(bool hasContact READ hasContact NOTIFY changed)
    // The caller's mini-CRM contact id ("" when none).
    Q_PROPERTY(QString contactId READ contactId NOTIFY changed)
    Q_PROPERTY(QString clientId READ clientId NOTIFY changed)
    // The client id an SMS opens its chat with (none for short numbers).
    Q_PROPERTY(QString smsClientId READ smsClientId NOTIFY changed)
    // "" while the call has no category call id.
    Q_PROPERTY(QString categoryCallId READ categoryCallId NOTIFY changed)
    Q_PROPERTY(bool powerDialerHeader READ powerDialerHeader NOTIFY changed)
    Q_PROPERTY(bool crmIntegration READ crmIntegration NOTIFY changed)
    Q_PROPERTY(QString projectId READ projectId NOTIFY changed)
    // The engine asks the screen to close.
    Q_PROPERTY(bool closeRequested READ closeRequested NOTIFY changed)
    // The auto-answer wait of this call from 0 to 1; undefined when none.
    Q_PROPERTY(QVariant autoAnswerProgress READ autoAnswerProgress NOTIFY autoAnswerChanged)
public:
    enum class Status { None, Init, Connecting, Progress, Busy, Declined, Ended };
    Q_ENUM(Status)
    enum class Kind { Incoming, Outgoing, PowerDialer, ListenIn };
    Q_ENUM(Kind)

    using Port = std::function<void(const CallScreenEvent&)>;
    CallScreen(VoIPStateView& voip, Port port, QObject* parent = nullptr);

    bool hasActiveCall() const;
    QString callId() const;
    Status status() const;
    Kind kind() const;
    bool listenIn() const { return kind() == Kind::ListenIn; }
    QString name() const;
    QString number() const;
    QString organizations() const;
    QString statusText() const;
    QString durationText() const;
    bool hasTo() const;
    QString fromShown() const;
    QString toShown() const;
    QString host() const;
    QString forwardingScheme() const;
    bool held() const;
    bool muted() const;
    bool autocallback() const;
    QVariant crmCallData() const;
    bool hasContact() const;
    QString contactId() const;
    QString clientId() const;
    QString smsClientId() const;
    QString categoryCallId() const;
    bool powerDialerHeader() const;
    bool crmIntegration() const;
    QString projectId() const;
    bool closeRequested() const;
    QVariant autoAnswerProgress() const;

    // The actions of the screen's buttons, on the active call.
    Q_INVOKABLE void pickUp();
    // Declines a ringing call or one being set up, ends one in conversation.
    Q_INVOKABLE void hangUp();
    // Takes the call off hold first: never held and muted at once.
    Q_INVOKABLE void mute();
    Q_INVOKABLE void unmute();
    // Unmutes the call first.
    Q_INVOKABLE void pause();
    Q_INVOKABLE void play();
    Q_INVOKABLE void transfer(const QString& number);
    Q_INVOKABLE void sendTones(const QString& tones);
    // Clears the engine's close request and cancels its pending close.
    Q_INVOKABLE void cancelClose();
    // Puts the call's number, cleared ("+" and digits), on the clipboard;
    // answers what was copied.
    Q_INVOKABLE QString copyNumber();
    // Opens the SMS chat of the caller's number (cleared), under the client
    // id of smsClientId.
    Q_INVOKABLE void openSms();

    // Client id and number; the messenger's SMS chat opener.
    using SmsOpener = std::function<void(const std::string&, const std::string&)>;
    void setSmsOpener(SmsOpener opener) { smsOpener_ = std::move(opener); }

Q_SIGNALS:
    void changed();
    void autoAnswerChanged();

private:
    const ExtendedCall* call() const;
    void add(const CallScreenEvent& event);

    VoIPStateView& voip_;
    Port port_;
    SmsOpener smsOpener_;
};

} // namespace tvy
