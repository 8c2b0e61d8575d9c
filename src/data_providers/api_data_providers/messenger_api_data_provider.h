#pragma once

// The client of the messenger service (JSON-RPC on the ketu role), plus the
// two messenger methods the application back end answers. It turns answers
// into the messenger records and every failure into an ApiException; it
// keeps no state besides its HTTP client. The auth key goes with each ketu
// request only, never to the back end.

#include "api/api_data_provider.h"
#include "models/messenger/dialog_template.h"
#include "models/messenger/messenger_dialog_chat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class MessengerAPIDataProvider : public APIDataProvider {
public:
    static constexpr int kDialogPageSize = 50;
    static constexpr int kMessagePageSize = 25;

    MessengerAPIDataProvider(RoleAddress ketu, RoleAddress tvyBackendApi,
                             std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    Task<MessengerProjectDialogsResult> getOpenedDialogsByManager(std::string authKey, std::string managerId,
                                                                  MessengerProjectDialogChannel channel,
                                                                  std::optional<std::int64_t> offset);
    Task<std::int64_t> getDialogsWithoutManager(std::string authKey, std::string managerId);
    Task<MessengerProjectDialogsResult> getProjectDialogs(MessengerProjectDialogChannel channel, std::string authKey,
                                                          std::int64_t offset, std::int64_t projectId);
    Task<MessengerProjectDialogsResult> getClosedDialogs(MessengerProjectDialogChannel channel, std::string authKey,
                                                         std::int64_t offset, std::int64_t projectId);
    // The latest page without a message id, else the page before that message.
    Task<MessengerDialogChat> getMessages(std::string authKey, std::string dialogId,
                                          std::optional<std::string> messageId);
    Task<MessengerDialogChat> getClosedDialogMessages(std::string authKey, std::string dialogId);
    Task<bool> sendMessage(std::string authKey, std::string managerId, std::string dialogId, std::string message,
                           std::string dialogSessionId);
    // True only for an answer of exactly true.
    Task<bool> saveDraft(std::string authKey, std::string managerId, std::string dialogId, std::string text);
    Task<bool> closeDialog(std::string authKey, std::string managerId, std::string dialogId);
    // Fails with a plain std::runtime_error carrying the translated message.
    Task<bool> transferDialog(std::string dialogId, std::string fromManagerId, std::string authKey,
                              std::optional<std::string> message, std::int64_t projectId, std::string toManagerId);
    // The id of the dialog taken from the queue.
    Task<std::string> assignFreeDialogToManager(std::string authKey, std::string managerId);
    Task<bool> initiateNewDialogByManager(std::string externalClientId, std::string authKey, std::string managerId,
                                          std::string text);
    Task<std::string> getExternalClientIdByDialogId(std::string authKey, std::string dialogId);
    Task<MessengerDialog> findOpenDialogByExternalClientId(std::string authKey, std::string managerId,
                                                           std::string externalClientId);
    Task<bool> requestPhoneNumber(std::string authKey, std::string managerId, std::string dialogId, std::string text);
    Task<bool> requestContactDetails(std::string authKey, std::string managerId, std::string dialogId);
    Task<DialogTemplateResponse> getTemplates(std::string authKey, std::int64_t projectId, std::int64_t employeeId,
                                              std::vector<std::int64_t> departmentIds);
    Task<std::string> getMediaUploadUrl(std::string authKey, std::string managerId, std::string dialogId);
    // The enabled SMS providers among the project's integrations.
    Task<std::vector<SMSMessengerIntegration>> getActiveSMSIntegrations(std::string authKey, std::int64_t projectId);
    Task<std::vector<MessengerDialog>> findOpenSmsDialogsByPhone(std::string authKey, std::string managerId,
                                                                 std::string phone);
    // The id of the new SMS dialog.
    Task<std::string> initiateSmsDialog(std::string authKey, std::int64_t projectId, std::string managerId,
                                        std::string from, std::string to, std::string text, std::string transport);
    // On the back end.
    Task<std::optional<std::string>> fillUpMessengerData(std::string fio, std::string userName, std::string phone,
                                                         std::string messengerName, std::int64_t projectId,
                                                         std::int64_t staffId, std::string clientId);
    // On the back end.
    Task<std::vector<SMSMessengerNumber>> getNumbersForSms(std::int64_t projectId, std::string managerId);

private:
    enum class Service { ketu, backend };
    // One remote call: the auth key (ketu only) with this request alone, the
    // answer's "result" read by `read`, every failure logged under
    // `operation` and thrown as an ApiException.
    template <class T, class Read>
    Task<T> call(const char* operation, Service service, std::optional<std::string> authKey, const char* method,
                 nlohmann::ordered_json params, Read read);

    RoleAddress ketu_;
    RoleAddress backend_;
};

} // namespace tvy
