#include "repositories/messenger/messenger_api_repository.h"

#include "base/app_logs.h"
#include "base/helpers/date_time_helper.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tvy {

namespace {

// Personal texts are logged by their length in characters only.
std::string sizeOf(const std::string& personal)
{
    std::size_t n = 0;
    for (unsigned char c : personal)
        n += (c & 0xC0) != 0x80; // UTF-8 continuation bytes are not counted
    return "<" + std::to_string(n) + " chars>";
}
std::string channelText(MessengerProjectDialogChannel c) { return std::string(channelName(c)); }

} // namespace

MessengerAPIRepository::~MessengerAPIRepository() { drafts_->close(); }

User MessengerAPIRepository::user() const
{
    auto user = user_.getUser();
    if (!user)
        throw NullValueError("no signed-in user");
    return std::move(*user);
}

std::string MessengerAPIRepository::ketuId(const User& user) const
{
    log.d(this, "_getKetuId");
    if (!user.ketuId)
        throw NullValueError("the signed-in user has no messenger id");
    return *user.ketuId;
}

Task<MessengerProjectDialogsResult> MessengerAPIRepository::getOpenedDialogsByManager(
    MessengerProjectDialogChannel channel, std::optional<std::int64_t> limit, std::optional<std::int64_t> offset)
{
    log.d(this, "getOpenedDialogsByManager: limit:" + textOrNull(limit) + " offset:" + textOrNull(offset) +
                    " channel:" + channelText(channel));
    const User u = user();
    co_return co_await client_->getOpenedDialogsByManager(u.kongAuthKey, ketuId(u), channel, offset);
}

Task<std::int64_t> MessengerAPIRepository::getDialogsWithoutManager()
{
    log.d(this, "getDialogsWithoutManager");
    const User u = user();
    co_return co_await client_->getDialogsWithoutManager(u.kongAuthKey, ketuId(u));
}

Task<std::int64_t> MessengerAPIRepository::getCachedDialogsWithoutManager(OnUpdate<std::int64_t> onUpdate)
{
    log.d(this, "getCachedDialogsWithoutManager");
    return withoutManager_.get([this] { return getDialogsWithoutManager(); }, std::move(onUpdate));
}

Task<MessengerProjectDialogsResult> MessengerAPIRepository::getCachedOpenedDialogsByManager(
    OnUpdate<MessengerProjectDialogsResult> onUpdate)
{
    log.d(this, "getCachedOpenedDialogsByManager");
    return openedDialogs_.get([this] { return getOpenedDialogsByManager(); }, std::move(onUpdate));
}

Task<void> MessengerAPIRepository::updateCachedOpenedDialogs(MessengerProjectDialogsResult result)
{
    // The dialogs carry names and messages: the log gets their number.
    log.d(this, "updateCachedOpenedDialogs: openedDialogs: dialogs:" + std::to_string(result.dialogs.size()) +
                    " total:" + std::to_string(result.total));
    return openedDialogs_.set(std::move(result));
}

Task<void> MessengerAPIRepository::invalidateCachedOpenedDialogs()
{
    log.d(this, "invalidateCachedOpenedDialogs");
    return openedDialogs_.dispose();
}

Task<MessengerProjectDialogsResult> MessengerAPIRepository::getProjectDialogs(MessengerProjectDialogChannel channel,
                                                                             std::int64_t offset)
{
    const User u = user();
    log.d(this, "getProjectDialogs: projectId:" + std::to_string(u.id) + " channel:" + channelText(channel));
    co_return co_await client_->getProjectDialogs(channel, u.kongAuthKey, offset, u.id);
}

Task<MessengerProjectDialogsResult> MessengerAPIRepository::getClosedDialogs(MessengerProjectDialogChannel channel,
                                                                            std::int64_t offset)
{
    const User u = user();
    log.d(this, "getClosedDialogs: projectId:" + std::to_string(u.id) + " channel:" + channelText(channel));
    co_return co_await client_->getClosedDialogs(channel, u.kongAuthKey, offset, u.id);
}

Task<MessengerDialogChat> MessengerAPIRepository::getMessages(std::string dialogId,
                                                              std::optional<std::string> messageId)
{
    log.d(this, "getMessages: dialogId: " + dialogId + ", messageId: " + textOrNull(messageId));
    const User u = user();
    co_return co_await client_->getMessages(u.kongAuthKey, std::move(dialogId), std::move(messageId));
}

Task<MessengerDialogChat> MessengerAPIRepository::getCachedMessages(std::string dialogId,
                                                                    OnUpdate<MessengerDialogChat> onUpdate,
                                                                    std::optional<std::string> messageId)
{
    log.d(this, "getCachedMessages: dialogId:" + dialogId + " messageId:" + textOrNull(messageId));
    auto& cache = chats_[dialogId];
    if (!cache)
        cache = std::make_shared<CallbackCache<MessengerDialogChat>>(std::chrono::seconds(0));
    auto held = cache; // the cache may leave the map while this read waits
    co_return co_await held->get([this, dialogId, messageId] { return getMessages(dialogId, messageId); },
                                 std::move(onUpdate));
}

Task<void> MessengerAPIRepository::invalidateCachedMessages(std::string dialogId)
{
    log.d(this, "invalidateCachedMessages: dialogId:" + dialogId);
    auto it = chats_.find(dialogId);
    if (it == chats_.end())
        co_return;
    auto cache = std::move(it->second);
    chats_.erase(it);
    co_await cache->dispose();
}

Task<MessengerDialogChat> MessengerAPIRepository::getClosedDialogMessages(std::string dialogId)
{
    log.d(this, "getClosedDialogMessages: dialogId:" + dialogId);
    const User u = user();
    co_return co_await client_->getClosedDialogMessages(u.kongAuthKey, std::move(dialogId));
}

Task<bool> MessengerAPIRepository::sendMessage(std::string dialogId, std::string message, std::string dialogSessionId)
{
    log.d(this, "sendMessage: dialogId:" + dialogId + " message:" + sizeOf(message));
    const User u = user();
    const bool sent = co_await client_->sendMessage(u.kongAuthKey, ketuId(u), dialogId, message, dialogSessionId);
    if (sent) {
        const auto now = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count());
        emitDraft({dialogId, MessengerDialogChatMessageDirection::fromManager, message, now, std::nullopt});
    }
    co_return sent;
}

Task<bool> MessengerAPIRepository::saveDraft(std::string dialogId, std::string text,
                                             std::optional<MessengerDialogChatMessageDirection> restoreDirection,
                                             std::optional<std::string> restoreLastMessage,
                                             std::optional<QDateTime> restoreLastMessageTime)
{
    log.d(this, "saveDraft: dialogId:" + dialogId + " text:" + sizeOf(text));
    const User u = user();
    const bool saved = co_await client_->saveDraft(u.kongAuthKey, ketuId(u), dialogId, text);
    if (saved)
        emitDraft({dialogId, restoreDirection, std::move(restoreLastMessage), restoreLastMessageTime, text});
    co_return saved;
}

Task<bool> MessengerAPIRepository::closeDialog(std::string dialogId)
{
    log.d(this, "closeDialog: dialogId:" + dialogId);
    const User u = user();
    co_return co_await client_->closeDialog(u.kongAuthKey, ketuId(u), std::move(dialogId));
}

Task<bool> MessengerAPIRepository::transferDialog(std::string dialogId, std::optional<std::string> message,
                                                  std::int64_t projectId, std::string toManagerId)
{
    log.d(this, "transferDialog: dialogId:" + dialogId + " toManagerId:" + toManagerId +
                    " message:" + (message ? sizeOf(*message) : "null") + " projectId:" + std::to_string(projectId));
    const User u = user();
    const std::string self = ketuId(u);
    const bool done =
        co_await client_->transferDialog(std::move(dialogId), self, u.kongAuthKey, std::move(message), projectId,
                                         toManagerId);
    if (done && toManagerId == self)
        lastSelfTransfer_ = clock().steadyNow();
    co_return done;
}

bool MessengerAPIRepository::consumeSelfTransferNotificationEcho(const std::string& fromManagerFio)
{
    if (!lastSelfTransfer_)
        return false;
    if (clock().steadyNow() - *lastSelfTransfer_ > kSelfTransferEchoWindow)
        return false;
    // Only the notice of the agent's own transfer is its echo: a colleague's
    // transfer in the same seconds is news.
    const auto stored = user_.getUser();
    const QString own = stored ? QString::fromStdString(stored->employeeFio).trimmed() : QString();
    if (own.isEmpty() || own != QString::fromStdString(fromManagerFio).trimmed())
        return false;
    lastSelfTransfer_.reset();
    return true;
}

Task<std::string> MessengerAPIRepository::assignFreeDialogToManager()
{
    log.d(this, "assignFreeDialogToManager");
    const User u = user();
    co_return co_await client_->assignFreeDialogToManager(u.kongAuthKey, ketuId(u));
}

Task<void> MessengerAPIRepository::initiateNewDialogByManager(std::string externalClientId, std::string text)
{
    log.d(this, "initiateNewDialogByManager: externalClientId:" + externalClientId);
    const User u = user();
    const bool started =
        co_await client_->initiateNewDialogByManager(std::move(externalClientId), u.kongAuthKey, ketuId(u), text);
    if (!started)
        throw std::runtime_error("Failed to initiate dialog");
}

Task<std::string> MessengerAPIRepository::getExternalClientIdByDialogId(std::string dialogId)
{
    log.d(this, "getExternalClientIdByDialogId: dialogId:" + dialogId);
    const User u = user();
    co_return co_await client_->getExternalClientIdByDialogId(u.kongAuthKey, std::move(dialogId));
}

Task<MessengerDialog> MessengerAPIRepository::findOpenDialogByExternalClientId(std::string externalClientId)
{
    log.d(this, "findOpenDialogByExternalClientId: externalClientId:" + externalClientId);
    const User u = user();
    co_return co_await client_->findOpenDialogByExternalClientId(u.kongAuthKey, ketuId(u),
                                                                 std::move(externalClientId));
}

Task<bool> MessengerAPIRepository::requestPhoneNumber(std::string dialogId, std::string message)
{
    log.d(this, "requestPhoneNumber: dialogId:" + dialogId + " message:" + sizeOf(message));
    const User u = user();
    co_return co_await client_->requestPhoneNumber(u.kongAuthKey, ketuId(u), std::move(dialogId), std::move(message));
}

Task<bool> MessengerAPIRepository::requestContactDetails(std::string dialogId)
{
    log.d(this, "requestContactDetails: dialogId:" + dialogId);
    const User u = user();
    co_return co_await client_->requestContactDetails(u.kongAuthKey, ketuId(u), std::move(dialogId));
}

Task<std::optional<std::string>> MessengerAPIRepository::fillUpMessengerData(MessengerDialog dialog,
                                                                             std::string phone, std::string fio)
{
    log.d(this, "fillUpMessengerData: dialog:" + dialog.id + " phone:" + sizeOf(phone) + " fio:" + sizeOf(fio));
    const User u = user();
    co_return co_await client_->fillUpMessengerData(dialog.fio.empty() ? std::move(fio) : dialog.fio, dialog.userName,
                                                    std::move(phone), dialog.integrationName, u.id, u.staffId,
                                                    dialog.googleClientId);
}

Task<DialogTemplateResponse> MessengerAPIRepository::getTemplates(std::int64_t projectId)
{
    log.d(this, "getTemplates: projectId:" + std::to_string(projectId));
    const auto u = user_.getUser();
    if (!u)
        throw std::runtime_error("User not found");
    std::vector<std::int64_t> departments;
    for (const auto& d : u->departments)
        departments.push_back(d.id);
    co_return co_await client_->getTemplates(u->kongAuthKey, projectId, u->userId, std::move(departments));
}

Task<std::string> MessengerAPIRepository::getMediaUploadUrl(std::string dialogId)
{
    log.d(this, "getMediaUploadUrl");
    const User u = user();
    co_return co_await client_->getMediaUploadUrl(u.kongAuthKey, ketuId(u), std::move(dialogId));
}

Task<std::vector<SMSMessengerIntegration>> MessengerAPIRepository::getActiveSMSIntegrations(std::int64_t projectId)
{
    log.d(this, "getActiveSMSIntegrations: id:" + std::to_string(projectId));
    const User u = user();
    co_return co_await client_->getActiveSMSIntegrations(u.kongAuthKey, projectId);
}

Task<std::vector<SMSMessengerNumber>> MessengerAPIRepository::getNumbersForSms(std::int64_t projectId)
{
    log.d(this, "getNumbersForSms: id:" + std::to_string(projectId));
    const User u = user();
    co_return co_await client_->getNumbersForSms(projectId, ketuId(u));
}

Task<std::string> MessengerAPIRepository::initiateSmsDialog(std::int64_t projectId, std::string from, std::string to,
                                                            std::string text, std::string transport)
{
    log.d(this, "initiateSmsDialog: id:" + std::to_string(projectId) + " from:" + from + " to:" + sizeOf(to) +
                    " text:" + sizeOf(text) + " transport:" + transport);
    const User u = user();
    co_return co_await client_->initiateSmsDialog(u.kongAuthKey, projectId, ketuId(u), std::move(from), std::move(to),
                                                  std::move(text), std::move(transport));
}

Task<std::vector<MessengerDialog>> MessengerAPIRepository::findOpenSmsDialogsByPhone(std::string phone)
{
    log.d(this, "findOpenSmsDialogsByPhone: phone:" + sizeOf(phone));
    const User u = user();
    co_return co_await client_->findOpenSmsDialogsByPhone(u.kongAuthKey, ketuId(u), std::move(phone));
}

Task<void> MessengerAPIRepository::clearCache()
{
    log.d(this, "clearCache");
    co_await withoutManager_.dispose();
    co_await openedDialogs_.dispose();
    auto chats = std::exchange(chats_, {});
    for (auto& [id, cache] : chats)
        co_await cache->dispose();
}

std::function<void()> MessengerAPIRepository::listenDrafts(std::function<void(const MessengerDraft&)> listener)
{
    return drafts_->subscribe(std::move(listener));
}

void MessengerAPIRepository::emitDraft(MessengerDraft draft)
{
    // Listeners hear of the draft after the call that made it, never inside it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::weak_ptr(drafts_), draft = std::move(draft)] {
            auto drafts = weak.lock();
            if (!drafts || drafts->isClosed()) {
                log.w("MessengerAPIRepository", "_emitDraftPersisted: draft stream is closed, dialogId:" + draft.dialogId);
                return;
            }
            drafts->add(draft);
        },
        Qt::QueuedConnection);
}

MessengerAPIRepository::DraftRestore MessengerAPIRepository::draftRestoreOf(const MessengerDialogChat* dialog)
{
    if (!dialog)
        return {};
    for (const MessengerDialogChatMessage& m : dialog->messages) {
        if (m.system || m.dialogEvent)
            continue;
        return {m.direction, m.text, DateTimeHelper::parseUtcStringToLocal(QString::fromStdString(m.timestamp.date))};
    }
    return {};
}

Task<void> MessengerAPIRepository::saveDraftAndDropStale(std::string dialogId, std::optional<std::string> draft,
                                                         DraftRestore restore)
{
    co_await saveDraft(dialogId, draft.value_or(std::string()), restore.direction, restore.lastMessage,
                       restore.lastMessageTime);
    co_await invalidateCachedMessages(dialogId);
    if (!draft)
        co_await invalidateCachedOpenedDialogs();
}

} // namespace tvy
