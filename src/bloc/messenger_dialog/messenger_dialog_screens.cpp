/*
 * Carries a dialog from the list to a running chat controller in two steps, with a ChatSubject
 * passing between them. chatArgs flattens the dialog into Qt strings and flags, and create turns
 * most of these back into standard strings for the controller's arguments. The controllers work on
 * the repositories that deps_ refers to without owning, so those must outlive them.
 */
#include "bloc/messenger_dialog/messenger_dialog_screens.h"

#include "bloc/messenger_dialog/messenger_dialog_chat_bloc.h"
#include "models/messenger/messenger_dialog.h"

#include <QQmlEngine>

namespace tvy {

MessengerDialogScreens::MessengerDialogScreens(Deps deps, QObject* parent) : QObject(parent), deps_(deps) {}

MessengerDialogScreens::~MessengerDialogScreens() = default;

ChatSubject MessengerDialogScreens::chatArgs(const MessengerDialog& dialog, bool canSendMessages)
{
    ChatSubject subject;
    subject.dialogId = QString::fromStdString(dialog.id);
    subject.name = dialog.dialogName();
    subject.isSms = dialog.isSmsMessengerDialog();
    subject.isClosed = dialog.closedAt.has_value();
    subject.canSendMessages = canSendMessages;
    subject.phone = QString::fromStdString(dialog.phone);
    subject.channel = QString::fromStdString(dialog.integrationName);
    subject.googleClientId = QString::fromStdString(dialog.googleClientId);
    subject.userName = QString::fromStdString(dialog.userName);
    subject.fio = QString::fromStdString(dialog.fio);
    // With no manager assigned, both fields keep the defaults of ChatSubject.
    if (dialog.assignedManager) {
        subject.assignedManagerId = QString::fromStdString(dialog.assignedManager->id);
        subject.assignedManagerName = QString::fromStdString(dialog.assignedManager->name);
    }
    return subject;
}

MessengerDialogChatBloc* MessengerDialogScreens::create(QObject* page, const ChatSubject& dialog)
{
    MessengerDialogChatArgs args;
    args.dialogId = dialog.dialogId.toStdString();
    args.phone = dialog.phone.toStdString();
    args.channelName = dialog.channel.toStdString();
    // Reads args.channelName, so it must come after the line that fills it.
    args.channel = messenger_integrations::fromString(args.channelName);
    args.userName = dialog.userName.toStdString();
    args.fio = dialog.fio.toStdString();
    args.canSendMessages = dialog.canSendMessages;
    args.googleClientId = dialog.googleClientId.toStdString();
    args.isClosed = dialog.isClosed;
    auto bloc = makeBloc<MessengerDialogChatBloc>(std::move(args), deps_.users, deps_.messenger, deps_.media,
                                                  deps_.sender, deps_.events, deps_.visitorInsight);
    // Set before the start event is added, so the first client lookup can already use it.
    if (deps_.crm)
        bloc->useCrm(*deps_.crm);
    bloc->add(MessengerDialogStartEvent{});
    MessengerDialogChatBloc* raw = bloc.release();
    // The parent frees the controller if this object goes before the page does.
    raw->setParent(this);
    // Keeps the QML garbage collector from deleting an object that C++ owns.
    QQmlEngine::setObjectOwnership(raw, QQmlEngine::CppOwnership);
    closeWithPage(raw, page);
    return raw;
}

} // namespace tvy

#include "moc_messenger_dialog_screens.cpp"
