#pragma once

// The one way the messenger features reach the messenger service. Adds the
// signed-in user's credentials (read anew at every call) to each call of the
// service client, keeps three short-lived caches (the queue count and the
// first page of the agent's dialogs for a second, one chat per dialog whose
// simultaneous reads share a request), announces drafts and sent messages to
// the dialog list, and remembers the agent's transfer of a dialog to
// himself so that its notice can be kept quiet.

#include "base/broadcast.h"
#include "data_providers/api_data_providers/messenger_api_data_provider.h"
#include "repositories/messenger/messenger_repository_base.h"
#include "services/caches/callback_cache.h"

#include <QDateTime>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tvy {

// A dialog's draft as the dialog list shows it: without a draft text, the
// row shows the restore fields as its last message again.
struct MessengerDraft {
    std::string dialogId;
    std::optional<MessengerDialogChatMessageDirection> restoreDirection;
    std::optional<std::string> restoreLastMessage;
    std::optional<QDateTime> restoreLastMessageTime;
    std::optional<std::string> text;
    bool operator==(const MessengerDraft&) const = default;
};

// No signed-in user, or one without a messenger id, where a call needs it.
class NullValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MessengerAPIRepository : public MessengerRepositoryBase {
public:
    template <class T>
    using OnUpdate = std::function<void(const T&)>;

    static constexpr std::chrono::seconds kSelfTransferEchoWindow{15};

    // `miniCrm` goes to the base after the user store.
    template <class... MiniCrm>
    MessengerAPIRepository(UserDataProvider& user, std::unique_ptr<MessengerAPIDataProvider> client,
                           MiniCrm&&... miniCrm)
        : MessengerRepositoryBase(user, std::forward<MiniCrm>(miniCrm)...), user_(user), client_(std::move(client))
    {
    }
    ~MessengerAPIRepository() override;

    MessengerAPIDataProvider& client() const { return *client_; }

    // `limit` is only logged: a page is always 50 dialogs.
    Task<MessengerProjectDialogsResult> getOpenedDialogsByManager(
        MessengerProjectDialogChannel channel = MessengerProjectDialogChannel::all,
        std::optional<std::int64_t> limit = std::nullopt, std::optional<std::int64_t> offset = std::nullopt);
    Task<std::int64_t> getDialogsWithoutManager();
    Task<std::int64_t> getCachedDialogsWithoutManager(OnUpdate<std::int64_t> onUpdate);
    // The agent's first page of all channels.
    Task<MessengerProjectDialogsResult> getCachedOpenedDialogsByManager(
        OnUpdate<MessengerProjectDialogsResult> onUpdate);
    Task<void> updateCachedOpenedDialogs(MessengerProjectDialogsResult result);
    Task<void> invalidateCachedOpenedDialogs();

    Task<MessengerProjectDialogsResult> getProjectDialogs(MessengerProjectDialogChannel channel, std::int64_t offset);
    Task<MessengerProjectDialogsResult> getClosedDialogs(MessengerProjectDialogChannel channel, std::int64_t offset);

    Task<MessengerDialogChat> getMessages(std::string dialogId, std::optional<std::string> messageId = std::nullopt);
    Task<MessengerDialogChat> getCachedMessages(std::string dialogId, OnUpdate<MessengerDialogChat> onUpdate,
                                                std::optional<std::string> messageId = std::nullopt);
    Task<void> invalidateCachedMessages(std::string dialogId);
    Task<MessengerDialogChat> getClosedDialogMessages(std::string dialogId);

    // On true the dialog's row gets the sent text as its last message.
    Task<bool> sendMessage(std::string dialogId, std::string message, std::string dialogSessionId);
    // On true the dialog's row gets the draft.
    Task<bool> saveDraft(std::string dialogId, std::string text,
                         std::optional<MessengerDialogChatMessageDirection> restoreDirection,
                         std::optional<std::string> restoreLastMessage,
                         std::optional<QDateTime> restoreLastMessageTime);
    // What a dialog's row shows under a saved draft: its newest message that
    // is neither a system line nor a dialog event.
    struct DraftRestore {
        std::optional<MessengerDialogChatMessageDirection> direction;
        std::optional<std::string> lastMessage;
        std::optional<QDateTime> lastMessageTime;
    };
    static DraftRestore draftRestoreOf(const MessengerDialogChat* dialog);
    // Saves a draft (none deletes it) and drops the caches it makes stale.
    // Runs to its end on its own: a chat may close meanwhile (saving is the
    // last step of closing one).
    Task<void> saveDraftAndDropStale(std::string dialogId, std::optional<std::string> draft, DraftRestore restore);
    Task<bool> closeDialog(std::string dialogId);
    // Fails with a plain error carrying the translated message.
    Task<bool> transferDialog(std::string dialogId, std::optional<std::string> message, std::int64_t projectId,
                              std::string toManagerId);
    // Whether a transfer notice naming `fromManagerFio` is the echo of the
    // agent's own transfer to himself within the last 15 s. True once: the
    // mark is used up. A notice naming someone else leaves the mark.
    bool consumeSelfTransferNotificationEcho(const std::string& fromManagerFio);

    Task<std::string> assignFreeDialogToManager();
    // Fails with "Failed to initiate dialog" when the service says no.
    Task<void> initiateNewDialogByManager(std::string externalClientId, std::string text);
    Task<std::string> getExternalClientIdByDialogId(std::string dialogId);
    Task<MessengerDialog> findOpenDialogByExternalClientId(std::string externalClientId);
    Task<bool> requestPhoneNumber(std::string dialogId, std::string message);
    Task<bool> requestContactDetails(std::string dialogId);
    // The dialog's full name wins over `fio` when it has one.
    Task<std::optional<std::string>> fillUpMessengerData(MessengerDialog dialog, std::string phone, std::string fio);
    // Fails with "User not found" without a signed-in user.
    Task<DialogTemplateResponse> getTemplates(std::int64_t projectId);
    Task<std::string> getMediaUploadUrl(std::string dialogId);
    Task<std::vector<SMSMessengerIntegration>> getActiveSMSIntegrations(std::int64_t projectId);
    Task<std::vector<SMSMessengerNumber>> getNumbersForSms(std::int64_t projectId);
    Task<std::string> initiateSmsDialog(std::int64_t projectId, std::string from, std::string to, std::string text,
                                        std::string transport);
    Task<std::vector<MessengerDialog>> findOpenSmsDialogsByPhone(std::string phone);

    // Drops every cached value and fetch; the caches stay usable. The draft
    // stream and the self-transfer mark stay.
    Task<void> clearCache();

    // Draft records, delivered from the event loop after the call that made
    // them. The returned function stops the delivery.
    std::function<void()> listenDrafts(std::function<void(const MessengerDraft&)> listener);

private:
    User user() const;
    std::string ketuId(const User& user) const;
    void emitDraft(MessengerDraft draft);

    UserDataProvider& user_;
    std::unique_ptr<MessengerAPIDataProvider> client_;
    CallbackCache<std::int64_t> withoutManager_{std::chrono::seconds(1)};
    CallbackCache<MessengerProjectDialogsResult> openedDialogs_{std::chrono::seconds(1)};
    std::map<std::string, std::shared_ptr<CallbackCache<MessengerDialogChat>>> chats_;
    std::shared_ptr<Broadcast<MessengerDraft>> drafts_ = std::make_shared<Broadcast<MessengerDraft>>();
    std::optional<SteadyTime> lastSelfTransfer_;
};

} // namespace tvy
