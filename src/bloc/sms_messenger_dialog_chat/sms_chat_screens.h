#pragma once

// The SMS chats of the main window: opens the SMS chat of a phone number
// (the manager's only open SMS dialog with it, a choice among several, or an
// empty chat whose first message starts a dialog) and makes and closes the
// controller of each SMS chat page. The views take what to show from its
// signals; SmsChatHost pushes the pages.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "bloc/sms_messenger_dialog_chat/sms_chat_opener.h"

#ifndef Q_MOC_RUN
#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_bloc.h"
#include "platform/async/task.h"

#include <memory>
#include <vector>
#endif

namespace tvy {

class EventsListenerRegistrar;
class MessengerAPIRepository;
class UserRepository;
struct MessengerDialog;

class SmsChatScreens : public SmsChatOpener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")

public:
    struct Deps {
        UserRepository& users;
        MessengerAPIRepository& messenger;
        EventsListenerRegistrar& events;
        SmsChatClients& clients;
        SmsChatCalls calls;
    };
    explicit SmsChatScreens(Deps deps, QObject* parent = nullptr);
    ~SmsChatScreens() override;

    // Looks up the manager's open SMS dialogs with the phone; the answer
    // comes as chatReady, choiceReady or lookupFailed with the request's
    // number, which lookupStarted announced at once.
    int openSmsMessengerDialog(const QString& googleClientId, const QString& phone) override;

    // A chat page's controller for its dialog (the phone, the dialog if
    // any, the client's analytics id, the holder, whether the manager writes
    // and whether it is closed); it starts loading at once and lives until
    // release().
    tvy::SMSMessengerDialogChatBloc* create(const tvy::ChatSubject& dialog) override;
    // Closes a page's controller (its draft is saved) and lets it go.
    void release(tvy::SMSMessengerDialogChatBloc* bloc) override;
    // The dialog of the chat page of a picker row.
    tvy::ChatSubject argsForRow(const QVariantMap& row, const QString& googleClientId,
                           const QString& phone) const override;

    // The picker's rows, newest first (dialogs without a time last): {dialogId,
    // name, phone, integration, showFlag, time, preview, prefix,
    // assignedManagerId, assignedManagerName}.
    static QVariantList pickerRows(std::vector<MessengerDialog> dialogs);
    // The chat page's dialog for a dialog found (none: an empty chat).
    static ChatSubject chatArgs(const QString& googleClientId, const QString& phone, const MessengerDialog* dialog);

    // Closes every controller still open (the main window leaves).
    Task<void> close();

private:
    Task<void> lookUp(int request, QString googleClientId, QString phone);

    Deps deps_;
    int nextRequest_ = 1;
    std::vector<std::unique_ptr<SMSMessengerDialogChatBloc>> chats_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tvy
