#pragma once

// The number typed in every dial pad of the main window: the Dialer tab, the
// call screen's dial-pad sheet and the pads that pick a transfer or new-call
// target all show and edit this one number. Besides the number it holds the
// pad's rules: how typed text is cleaned, which typed characters are key
// tones, and when a call or an SMS chat may start.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/bloc.h"
#include "bloc/dialer/dialer_ports.h"
#endif

#include <string>

namespace tvy {

struct DialerState {
    std::string phoneNumber;
    bool operator==(const DialerState&) const = default;
};

struct PhoneNumberChangedDialerEvent {
    std::string phoneNumber;
};

class DialerBloc : public Bloc<DialerState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CoreScope, one for the main window")
    Q_PROPERTY(QString phoneNumber READ phoneNumber NOTIFY stateChanged)

public:
    // What became of a press of the call key (or Enter). The answer goes to
    // the one pad that asked, so it is returned rather than presented to
    // every pad that shows the number.
    enum class CallOutcome {
        NoNumber,     // nothing typed: "Please fill phone number"
        TooManyCalls, // five calls already: "You have reached maximum active calls"
        Placed,       // the call is placed and the number cleared
    };
    Q_ENUM(CallOutcome)
    enum class SmsOutcome {
        NoNumber,         // "Enter recipient's number"
        IncompleteNumber, // not a full international number: "Enter full recipient's number"
        Opened,
    };
    Q_ENUM(SmsOutcome)

    static constexpr int kMaxCalls = 5;
    static constexpr int kMaxLength = 120;

    DialerBloc(DialerCalls& calls, SmsChats& sms, QObject* parent = nullptr);

    QString phoneNumber() const { return QString::fromStdString(state().phoneNumber); }

    // The shared number becomes `text`.
    Q_INVOKABLE void changeNumber(const QString& text);
    // A pad's field went from `before` to `after` (typed, pasted, deleted or
    // pressed on a key). With `sendsTones` the DTMF characters the edit put
    // in are sent as key tones, in order; the shared number becomes `after`.
    Q_INVOKABLE void edit(const QString& before, const QString& after, bool sendsTones);
    // The typed text cleaned for the field: { text, caret } (see formatInput).
    Q_INVOKABLE QVariantMap format(const QString& before, const QString& after, int caret) const;
    // The call key: `text` is called as typed and the shared number cleared,
    // unless it is empty or the engine already holds five calls.
    Q_INVOKABLE tvy::DialerBloc::CallOutcome placeCall(const QString& text);
    // The SMS key: the SMS chat of a full international number.
    Q_INVOKABLE tvy::DialerBloc::SmsOutcome openSms(const QString& text);

    // The field's cleaning of typed text (keys write past it, so "#" comes
    // only from the pad): blanks and parentheses go; a text that starts with
    // "+" keeps "+" and digits; one with "*" keeps digits and "*+?$"; any
    // other keeps Latin letters, digits and "_". The caret keeps its distance
    // from the end.
    struct Formatted {
        QString text;
        int caret = 0;
        bool operator==(const Formatted&) const = default;
    };
    static Formatted formatInput(const QString& before, const QString& after, int caret);
    // The characters an edit put in (the text between what both share at the
    // front and at the end); none when it only removed.
    static QString insertedText(const QString& before, const QString& after);
    // "0"-"9", "*" and "#": the characters of the pad's tone keys.
    static bool isDtmfSymbol(QChar c);

private:
    void onPhoneNumberChanged(const PhoneNumberChangedDialerEvent& event, Emitter<DialerState>& emitter);

    DialerCalls& calls_;
    SmsChats& sms_;
};

} // namespace tvy
