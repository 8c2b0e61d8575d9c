#include "bloc/messenger_dialog/messenger_dialog_screens.h"

#include "bloc/messenger_dialog/messenger_dialog_chat_bloc.h"
#include "models/messenger/messenger_dialog.h"

#include <QQmlEngine>

namespace tvy {

MessengerDialogScreens::MessengerDialogScreens(Deps deps, QObject* parent) : QObject(parent), deps_(deps) {}

MessengerDialogScreens::~MessengerDialogScreens() = default;

QVariantMap MessengerDialogScreens::chatArgs(const MessengerDialog& dialog, bool canSendMessages)
{
    QVariantMap args{{"dialogId", QString::fromStdString(dialog.id)},
                     {"name", dialog.dialogName()},
                     {"isSms", dialog.isSmsMessengerDialog()},
                     {"isClosed", dialog.closedAt.has_value()},
                     {"canSendMessages", canSendMessages},
                     {"phone", QString::fromStdString(dialog.phone)},
                     {"channel", QString::fromStdString(dialog.integrationName)},
                     {"googleClientId", QString::fromStdString(dialog.googleClientId)},
                     {"userName", QString::fromStdString(dialog.userName)},
                     {"fio", QString::fromStdString(dialog.fio)}};
    if (dialog.assignedManager) {
        args.insert("assignedManagerId", QString::fromStdString(dialog.assignedManager->id));
        args.insert("assignedManagerName", QString::fromStdString(dialog.assignedManager->name));
    }
    return args;
}

MessengerDialogChatBloc* MessengerDialogScreens::create(QObject* page, const QVariantMap& dialog)
{
    MessengerDialogChatArgs args;
    args.dialogId = dialog.value("dialogId").toString().toStdString();
    args.phone = dialog.value("phone").toString().toStdString();
    args.channelName = dialog.value("channel").toString().toStdString();
    args.channel = messenger_integrations::fromString(args.channelName);
    args.userName = dialog.value("userName").toString().toStdString();
    args.fio = dialog.value("fio").toString().toStdString();
    args.canSendMessages = dialog.value("canSendMessages").toBool();
    args.googleClientId = dialog.value("googleClientId").toString().toStdString();
    args.isClosed = dialog.value("isClosed").toBool();
    auto bloc = makeBloc<MessengerDialogChatBloc>(std::move(args), deps_.users, deps_.messenger, deps_.media,
                                                  deps_.sender, deps_.events, deps_.visitorInsight);
    if (deps_.crm)
        bloc->useCrm(*deps_.crm);
    bloc->add(MessengerDialogStartEvent{});
    MessengerDialogChatBloc* raw = bloc.release();
    raw->setParent(this);
    QQmlEngine::setObjectOwnership(raw, QQmlEngine::CppOwnership);
    closeWithPage(raw, page);
    return raw;
}

} // namespace tvy

#include "moc_messenger_dialog_screens.cpp"
