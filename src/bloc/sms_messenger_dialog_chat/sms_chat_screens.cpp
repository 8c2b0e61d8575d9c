/*
 * Finds the open SMS dialogs of a phone number and owns the controllers of the chat pages opened
 * for them. A lookup runs as a coroutine and answers by signal: one dialog or none leads straight
 * to a chat, several lead to picker rows that argsForRow turns back into a chat subject. create()
 * makes and starts a controller, release() closes and deletes one, and close() does so for those
 * still open.
 */
#include "bloc/sms_messenger_dialog_chat/sms_chat_screens.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "base/helpers/date_time_helper.h"
#include "base/helpers/string_extension.h"
#include "models/messenger/messenger_texts.h"
#include "repositories/messenger/messenger_api_repository.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <algorithm>

namespace tvy {

namespace {

constexpr const char* kSmsChatScreensTag = "SmsChatScreens";

// An empty string stands for "not set" in a ChatSubject; the controller's arguments say the same
// with an empty optional.
std::optional<std::string> textOf(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

// Deleted once closed, outside the view's own signal handling.
Task<void> closeAndDelete(std::unique_ptr<SMSMessengerDialogChatBloc> bloc)
{
    // The coroutine owns the controller while close() runs, so it stays alive across the wait.
    co_await bloc->close();
    bloc.release()->deleteLater();
}

} // namespace

SmsChatScreens::SmsChatScreens(Deps deps, QObject* parent) : SmsChatOpener(parent), deps_(std::move(deps)) {}

// A lookup may still be waiting when this object goes. It holds its own share of the flag, so it
// can read the false set here without touching the destroyed object.
SmsChatScreens::~SmsChatScreens()
{
    *alive_ = false;
}

int SmsChatScreens::openSmsMessengerDialog(const QString& googleClientId, const QString& phone)
{
    // Numbers count up from 1. lookupStarted goes out before lookUp runs, so a listener knows the
    // number even if the answer comes without a wait.
    const int request = nextRequest_++;
    log.d(kSmsChatScreensTag, "openSmsMessengerDialog: request " + std::to_string(request));
    Q_EMIT lookupStarted(request);
    (void)lookUp(request, googleClientId, phone);
    return request;
}

// The strings are taken by value because the coroutine can outlive the caller's references.
Task<void> SmsChatScreens::lookUp(int request, QString googleClientId, QString phone)
{
    const std::shared_ptr<bool> alive = alive_;
    std::vector<MessengerDialog> dialogs;
    try {
        dialogs = co_await deps_.messenger.findOpenSmsDialogsByPhone(phone.toStdString());
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // Not "no dialog": that would start a second dialog with the client.
        const std::exception_ptr error = std::current_exception();
        log.e(kSmsChatScreensTag, "_findOpenSmsDialogs", error);
        if (*alive)
            Q_EMIT lookupFailed(request, q(ApiException::getUserMessage(error)), googleClientId, phone);
        co_return;
    }
    if (!*alive)
        co_return;
    // Two or more dialogs need a choice. One passes its address to chatArgs, and none passes null,
    // which leaves dialogId empty.
    if (dialogs.size() > 1)
        Q_EMIT choiceReady(request, pickerRows(std::move(dialogs)), googleClientId, phone);
    else
        Q_EMIT chatReady(request, chatArgs(googleClientId, phone, dialogs.empty() ? nullptr : &dialogs.front()));
}

ChatSubject SmsChatScreens::chatArgs(const QString& googleClientId, const QString& phone,
                                     const MessengerDialog* dialog)
{
    ChatSubject subject;
    subject.phone = phone;
    subject.googleClientId = googleClientId;
    subject.canSendMessages = true;
    subject.isSms = true;
    if (dialog) {
        subject.dialogId = q(dialog->id);
        if (dialog->assignedManager) {
            subject.assignedManagerId = q(dialog->assignedManager->id);
            subject.assignedManagerName = q(dialog->assignedManager->name);
        }
    }
    return subject;
}

ChatSubject SmsChatScreens::argsForRow(const QVariantMap& row, const QString& googleClientId,
                                       const QString& phone) const
{
    // Starts as an empty chat and takes the dialog from the row. pickerRows writes empty strings
    // for a dialog without a manager, so the holder is set only when its id is not empty.
    ChatSubject subject = chatArgs(googleClientId, phone, nullptr);
    subject.dialogId = row.value(QStringLiteral("dialogId")).toString();
    if (!row.value(QStringLiteral("assignedManagerId")).toString().isEmpty()) {
        subject.assignedManagerId = row.value(QStringLiteral("assignedManagerId")).toString();
        subject.assignedManagerName = row.value(QStringLiteral("assignedManagerName")).toString();
    }
    return subject;
}

QVariantList SmsChatScreens::pickerRows(std::vector<MessengerDialog> dialogs)
{
    // Times of 10:00, none and 12:00 come out as 12:00, 10:00, none. Two dialogs without a time
    // compare as equal, and the stable sort keeps them in the order received.
    std::stable_sort(dialogs.begin(), dialogs.end(), [](const MessengerDialog& a, const MessengerDialog& b) {
        if (a.lastMessageTime && b.lastMessageTime)
            return *a.lastMessageTime > *b.lastMessageTime;
        return a.lastMessageTime.has_value() && !b.lastMessageTime.has_value();
    });
    QVariantList rows;
    for (const MessengerDialog& d : dialogs) {
        QString prefix;
        // An incoming last message gets no prefix; an outgoing one gets the transferredByFio name
        // if there is one, otherwise "You:".
        if (d.direction == MessengerDialogChatMessageDirection::fromManager)
            prefix = d.transferredByFio ? q(*d.transferredByFio) + QStringLiteral(": ")
                                        : QCoreApplication::translate("SmsDialogPicker", "You:") + QLatin1Char(' ');
        rows.push_back(QVariantMap{
            {QStringLiteral("dialogId"), q(d.id)},
            {QStringLiteral("name"), d.dialogName()},
            {QStringLiteral("phone"), q(d.phone)},
            {QStringLiteral("integration"), q(d.integrationName)},
            {QStringLiteral("showFlag"), d.integrationName != "turbosms"},
            {QStringLiteral("time"), DateTimeHelper::formatLastMessageTime(d.lastMessageTime)},
            {QStringLiteral("prefix"), prefix},
            {QStringLiteral("preview"), d.lastMessageMediaType ? messenger_texts::mediaTypeText(*d.lastMessageMediaType)
                                                               : q(d.lastMessage)},
            {QStringLiteral("assignedManagerId"), d.assignedManager ? q(d.assignedManager->id) : QString()},
            {QStringLiteral("assignedManagerName"), d.assignedManager ? q(d.assignedManager->name) : QString()},
        });
    }
    return rows;
}

SMSMessengerDialogChatBloc* SmsChatScreens::create(const ChatSubject& dialog)
{
    SMSMessengerDialogChatArgs args;
    args.phone = dialog.phone.toStdString();
    args.dialogId = textOf(dialog.dialogId);
    args.googleClientId = dialog.googleClientId.toStdString();
    if (auto id = textOf(dialog.assignedManagerId))
        args.assignedManager = MessengerDialogAssignedManager{*id, dialog.assignedManagerName.toStdString()};
    args.canSendMessages = dialog.canSendMessages;
    args.isClosed = dialog.isClosed;
    auto bloc = makeBloc<SMSMessengerDialogChatBloc>(args, deps_.users, deps_.messenger, deps_.events, deps_.clients,
                                                     deps_.calls);
    // The controller has no parent and is handed to QML by an invokable. Without this the QML
    // engine could take ownership and collect an object that chats_ also owns.
    QQmlEngine::setObjectOwnership(bloc.get(), QQmlEngine::CppOwnership);
    // With no dialog id the controller looks the dialog up by phone itself.
    bloc->add(SMSMessengerDialogChatLoadEvent{{}, args.phone, args.dialogId});
    chats_.push_back(std::move(bloc));
    return chats_.back().get();
}

void SmsChatScreens::release(SMSMessengerDialogChatBloc* bloc)
{
    // The pointer is only compared, so null, an unknown one or a second release does nothing.
    auto it = std::find_if(chats_.begin(), chats_.end(), [bloc](const auto& c) { return c.get() == bloc; });
    if (it == chats_.end())
        return;
    std::unique_ptr<SMSMessengerDialogChatBloc> closing = std::move(*it);
    chats_.erase(it);
    (void)closeAndDelete(std::move(closing));
}

Task<void> SmsChatScreens::close()
{
    *alive_ = false;
    // Moved out before the first wait: a release() arriving meanwhile finds an empty list and
    // cannot close the same controller again.
    auto chats = std::move(chats_);
    chats_.clear();
    for (auto& c : chats)
        co_await c->close();
}

} // namespace tvy

#include "moc_sms_chat_screens.cpp"
