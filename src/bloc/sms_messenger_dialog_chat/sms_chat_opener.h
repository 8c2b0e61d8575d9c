#pragma once

// What the opener of the SMS chat pages (SmsChatHost) asks of the main
// window's SMS chats: a lookup of the manager's open SMS dialogs with a
// phone, answered by the signals under the request's number; the controller
// of a chat page, made from its dialog and let go when the page goes; the
// dialog of a picker row's page. SmsChatScreens is the one the program
// runs; the opener's tests script their own.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "bloc/messenger_dialog/chat_subject.h"

#ifndef Q_MOC_RUN
#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_bloc.h"
#endif

namespace tvy {

class SmsChatOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an SmsChatScreens, made by the main window's scope")

public:
    using QObject::QObject;

    // Starts a lookup; lookupStarted announces its number at once.
    Q_INVOKABLE virtual int openSmsMessengerDialog(const QString& googleClientId, const QString& phone) = 0;
    // A started controller for a chat page, until release().
    Q_INVOKABLE virtual tvy::SMSMessengerDialogChatBloc* create(const tvy::ChatSubject& dialog) = 0;
    Q_INVOKABLE virtual void release(tvy::SMSMessengerDialogChatBloc* bloc) = 0;
    Q_INVOKABLE virtual tvy::ChatSubject argsForRow(const QVariantMap& row, const QString& googleClientId,
                                               const QString& phone) const = 0;

Q_SIGNALS:
    void lookupStarted(int request);
    // Exactly one open dialog, or none (an empty dialogId): the chat page's
    // dialog.
    void chatReady(int request, const tvy::ChatSubject& dialog);
    // Several: the picker's rows; the choice opens argsForRow(row, ...).
    void choiceReady(int request, const QVariantList& rows, const QString& googleClientId, const QString& phone);
    // The lookup failed: the translated error; retrying opens anew.
    void lookupFailed(int request, const QString& message, const QString& googleClientId, const QString& phone);
};

} // namespace tvy
