#include "data_providers/api_data_providers/messenger_api_data_provider.h"

#include "api/api_masking.h"
#include "base/app_logs.h"
#include "base/helpers/json_input.h"
#include "models/messenger/messenger_json.h"

#include <stdexcept>

namespace tvy {

namespace mj = messenger_json;
using Json = nlohmann::ordered_json;

namespace {

// Request members that carry what clients and managers wrote, phone numbers
// and names: the request log shows their size only.
const std::vector<std::string> kPersonalKeys = {"msg", "text", "message", "phone", "fio", "userName", "from", "to"};

std::string sizeOf(const std::string& personal) { return api_masking::sizeOf(personal); }

bool readBool(const Json& result)
{
    if (!result.is_boolean())
        messengerJson.wrongType("result", "a boolean");
    return result.get<bool>();
}

bool isExactlyTrue(const Json& result) { return result.is_boolean() && result.get<bool>(); }

const Json& readList(const Json& result)
{
    if (!result.is_array())
        messengerJson.wrongType("result", "a list");
    return result;
}

template <class T, class F>
std::vector<T> readEach(const Json& result, F read)
{
    std::vector<T> out;
    for (const Json& item : readList(result))
        out.push_back(read(item));
    return out;
}

} // namespace

MessengerAPIDataProvider::MessengerAPIDataProvider(RoleAddress ketu, RoleAddress tvyBackendApi,
                                                   std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), ketu_(std::move(ketu)), backend_(std::move(tvyBackendApi))
{
    apiClient().setPersonalKeys(kPersonalKeys);
}

template <class T, class Read>
Task<T> MessengerAPIDataProvider::call(const char* operation, Service service, std::optional<std::string> authKey,
                                       const char* method, Json params, Read read)
{
    std::exception_ptr failure;
    try {
        const QString base = service == Service::ketu ? ketu_() : backend_();
        ApiHeaders headers;
        if (authKey)
            headers.emplace_back("auth-key", QByteArray::fromStdString(*authKey));
        const ApiResponse response = co_await apiClient().rpc(method, base, std::move(params), std::move(headers));
        const Json& body = bodyOf(response);
        static const Json none;
        auto result = body.is_object() ? body.find("result") : body.end();
        co_return read(body.is_object() && result != body.end() ? *result : none);
    } catch (const Cancelled&) {
        throw; // the client went with its provider: nothing here is touched
    } catch (...) {
        failure = std::current_exception();
    }
    fail(operation, failure);
}

Task<MessengerProjectDialogsResult> MessengerAPIDataProvider::getOpenedDialogsByManager(
    std::string authKey, std::string managerId, MessengerProjectDialogChannel channel, std::optional<std::int64_t> offset)
{
    logCall("getOpenedDialogsByManager", {{"managerId", managerId},
                                          {"limit", std::to_string(kDialogPageSize)},
                                          {"offset", textOrNull(offset)},
                                          {"channel", std::string(channelName(channel))}});
    Json params = Json::object();
    params["managerId"] = managerId;
    params["limit"] = kDialogPageSize;
    if (offset)
        params["offset"] = *offset;
    if (channel != MessengerProjectDialogChannel::all)
        params["channel"] = channelName(channel);
    return call<MessengerProjectDialogsResult>("getOpenedDialogsByManager", Service::ketu, std::move(authKey),
                                               "getOpenedDialogsByManagerPaginated", std::move(params),
                                               &MessengerProjectDialogsResult::fromOpenedDialogsJson);
}

Task<std::int64_t> MessengerAPIDataProvider::getDialogsWithoutManager(std::string authKey, std::string managerId)
{
    logCall("getDialogsWithoutManager", {{"managerId", managerId}});
    Json params = Json::object();
    params["managerId"] = managerId;
    return call<std::int64_t>("getDialogsWithoutManager", Service::ketu, std::move(authKey), "getDialogsWithOutManager",
                              std::move(params), [](const Json& result) {
                                  if (auto n = json_input::wholeNumber<std::int64_t>(result))
                                      return *n;
                                  messengerJson.wrongType("result", "a whole number in range");
                              });
}

namespace {
Json projectPageParams(std::int64_t projectId, MessengerProjectDialogChannel channel, std::int64_t offset)
{
    Json params = Json::object();
    params["projectId"] = projectId;
    if (channel != MessengerProjectDialogChannel::all)
        params["channel"] = channelName(channel);
    params["limit"] = MessengerAPIDataProvider::kDialogPageSize;
    params["offset"] = offset;
    return params;
}
} // namespace

Task<MessengerProjectDialogsResult> MessengerAPIDataProvider::getProjectDialogs(MessengerProjectDialogChannel channel,
                                                                               std::string authKey, std::int64_t offset,
                                                                               std::int64_t projectId)
{
    logCall("getProjectDialogs", {{"projectId", std::to_string(projectId)},
                                  {"managerId", "null"},
                                  {"channel", std::string(channelName(channel))},
                                  {"limit", std::to_string(kDialogPageSize)},
                                  {"offset", std::to_string(offset)}});
    return call<MessengerProjectDialogsResult>("getProjectDialogs", Service::ketu, std::move(authKey),
                                               "getProjectDialogs", projectPageParams(projectId, channel, offset),
                                               &MessengerProjectDialogsResult::fromJson);
}

Task<MessengerProjectDialogsResult> MessengerAPIDataProvider::getClosedDialogs(MessengerProjectDialogChannel channel,
                                                                              std::string authKey, std::int64_t offset,
                                                                              std::int64_t projectId)
{
    logCall("getClosedDialogs", {{"projectId", std::to_string(projectId)},
                                 {"managerId", "null"},
                                 {"channel", std::string(channelName(channel))},
                                 {"limit", std::to_string(kDialogPageSize)},
                                 {"offset", std::to_string(offset)}});
    return call<MessengerProjectDialogsResult>("getClosedDialogs", Service::ketu, std::move(authKey),
                                               "getClosedDialogs", projectPageParams(projectId, channel, offset),
                                               &MessengerProjectDialogsResult::fromClosedDialogsJson);
}

Task<MessengerDialogChat> MessengerAPIDataProvider::getMessages(std::string authKey, std::string dialogId,
                                                                std::optional<std::string> messageId)
{
    logCall("getMessages", {{"dialogId", dialogId}, {"messageId", textOrNull(messageId)}});
    Json params = Json::object();
    params["dialogId"] = dialogId;
    params["messageId"] = messageId ? Json(*messageId) : Json(nullptr);
    params["limit"] = kMessagePageSize;
    return call<MessengerDialogChat>("getMessages", Service::ketu, std::move(authKey), "getClientHistoryMessages",
                                     std::move(params), [dialogId](const Json& result) {
                                         return MessengerDialogChat::fromJson(result, dialogId);
                                     });
}

Task<MessengerDialogChat> MessengerAPIDataProvider::getClosedDialogMessages(std::string authKey, std::string dialogId)
{
    logCall("getClosedDialogMessages", {{"dialogId", dialogId}});
    Json params = Json::object();
    params["dialogId"] = dialogId;
    return call<MessengerDialogChat>("getClosedDialogMessages", Service::ketu, std::move(authKey), "getDialogMessages",
                                     std::move(params), [dialogId](const Json& result) {
                                         return MessengerDialogChat::fromClosedDialogJson(result, dialogId);
                                     });
}

Task<bool> MessengerAPIDataProvider::sendMessage(std::string authKey, std::string managerId, std::string dialogId,
                                                 std::string message, std::string dialogSessionId)
{
    logCall("sendMessage", {{"managerId", managerId},
                            {"dialogId", dialogId},
                            {"message", sizeOf(message)},
                            {"dialogSessionId", dialogSessionId}});
    Json params = Json::object();
    params["managerId"] = managerId;
    params["dialogId"] = dialogId;
    params["msg"] = message;
    params["dialogSessionId"] = dialogSessionId;
    return call<bool>("sendMessage", Service::ketu, std::move(authKey), "sendMessage", std::move(params), readBool);
}

Task<bool> MessengerAPIDataProvider::saveDraft(std::string authKey, std::string managerId, std::string dialogId,
                                               std::string text)
{
    logCall("saveDraft", {{"managerId", managerId}, {"dialogId", dialogId}, {"text", sizeOf(text)}});
    Json params = Json::object();
    params["managerId"] = managerId;
    params["dialogId"] = dialogId;
    params["text"] = text;
    return call<bool>("saveDraft", Service::ketu, std::move(authKey), "saveDraft", std::move(params), isExactlyTrue);
}

Task<bool> MessengerAPIDataProvider::closeDialog(std::string authKey, std::string managerId, std::string dialogId)
{
    logCall("closeDialog", {{"managerId", managerId}, {"dialogId", dialogId}});
    Json params = Json::object();
    params["managerId"] = managerId;
    params["dialogId"] = dialogId;
    return call<bool>("closeDialog", Service::ketu, std::move(authKey), "closeDialog", std::move(params), readBool);
}

Task<bool> MessengerAPIDataProvider::transferDialog(std::string dialogId, std::string fromManagerId,
                                                    std::string authKey, std::optional<std::string> message,
                                                    std::int64_t projectId, std::string toManagerId)
{
    logCall("transferDialog", {{"fromManagerId", fromManagerId},
                               {"dialogId", dialogId},
                               {"toManagerId", toManagerId},
                               {"message", message ? sizeOf(*message) : "null"},
                               {"projectId", std::to_string(projectId)}});
    Json params = Json::object();
    params["projectId"] = projectId;
    params["dialogId"] = dialogId;
    params["fromManagerId"] = fromManagerId;
    params["toManagerId"] = toManagerId;
    if (message)
        params["message"] = *message;
    std::string failure;
    try {
        co_return co_await call<bool>("transferDialog", Service::ketu, std::move(authKey), "transferDialog",
                                      std::move(params), readBool);
    } catch (const ApiException& e) {
        failure = e.message();
    }
    // The callers show the message of a plain error.
    throw std::runtime_error(failure);
}

Task<std::string> MessengerAPIDataProvider::assignFreeDialogToManager(std::string authKey, std::string managerId)
{
    logCall("assignFreeDialogToManager", {{"managerId", managerId}});
    Json params = Json::object();
    params["managerId"] = managerId;
    return call<std::string>("assignFreeDialogToManager", Service::ketu, std::move(authKey),
                             "assignFreeDialogToManager", std::move(params),
                             [](const Json& result) { return messengerJson.text(result, "dialogId"); });
}

Task<bool> MessengerAPIDataProvider::initiateNewDialogByManager(std::string externalClientId, std::string authKey,
                                                                std::string managerId, std::string text)
{
    logCall("initiateNewDialogByManager",
            {{"managerId", managerId}, {"externalClientId", externalClientId}, {"text", sizeOf(text)}});
    Json params = Json::object();
    params["managerId"] = managerId;
    params["externalClientId"] = externalClientId;
    params["text"] = text;
    return call<bool>("initiateNewDialogByManager", Service::ketu, std::move(authKey), "initiateNewDialogByManager",
                      std::move(params), isExactlyTrue);
}

Task<std::string> MessengerAPIDataProvider::getExternalClientIdByDialogId(std::string authKey, std::string dialogId)
{
    logCall("getExternalClientIdByDialogId", {{"dialogId", dialogId}});
    Json params = Json::object();
    params["dialogId"] = dialogId;
    return call<std::string>("getExternalClientIdByDialogId", Service::ketu, std::move(authKey),
                             "getExternalClientIdByDialogId", std::move(params), [](const Json& result) {
                                 if (result.is_object()) {
                                     auto id = result.find("externalClientId");
                                     if (id != result.end() && !id->is_null())
                                         return mj::textForm(*id);
                                 }
                                 if (!result.is_null())
                                     return mj::textForm(result);
                                 throw std::runtime_error("ExternalClientId not found");
                             });
}

Task<MessengerDialog> MessengerAPIDataProvider::findOpenDialogByExternalClientId(std::string authKey,
                                                                                 std::string managerId,
                                                                                 std::string externalClientId)
{
    logCall("findOpenDialogByExternalClientId", {{"managerId", managerId}, {"externalClientId", externalClientId}});
    Json params = Json::object();
    params["managerId"] = managerId;
    params["externalClientId"] = externalClientId;
    return call<MessengerDialog>("findOpenDialogByExternalClientId", Service::ketu, std::move(authKey),
                                 "findOpenDialogByExternalClientId", std::move(params), &MessengerDialog::fromJson);
}

Task<bool> MessengerAPIDataProvider::requestPhoneNumber(std::string authKey, std::string managerId,
                                                        std::string dialogId, std::string text)
{
    logCall("requestPhoneNumber", {{"managerId", managerId}, {"dialogId", dialogId}, {"message", sizeOf(text)}});
    Json params = Json::object();
    params["managerId"] = managerId;
    params["dialogId"] = dialogId;
    params["text"] = text;
    return call<bool>("requestPhoneNumber", Service::ketu, std::move(authKey), "requestPhoneNumber", std::move(params),
                      readBool);
}

Task<bool> MessengerAPIDataProvider::requestContactDetails(std::string authKey, std::string managerId,
                                                           std::string dialogId)
{
    logCall("requestContactDetails", {{"managerId", managerId}, {"dialogId", dialogId}});
    Json params = Json::object();
    params["managerId"] = managerId;
    params["dialogId"] = dialogId;
    return call<bool>("requestContactDetails", Service::ketu, std::move(authKey), "requestNeedIntroduce",
                      std::move(params), readBool);
}

Task<DialogTemplateResponse> MessengerAPIDataProvider::getTemplates(std::string authKey, std::int64_t projectId,
                                                                   std::int64_t employeeId,
                                                                   std::vector<std::int64_t> departmentIds)
{
    Json departments = Json::array();
    for (std::int64_t id : departmentIds)
        departments.push_back(id);
    logCall("getTemplates", {{"projectId", std::to_string(projectId)},
                             {"employeeId", std::to_string(employeeId)},
                             {"departmentId", departments.dump()}});
    Json params = Json::object();
    params["projectId"] = projectId;
    params["employeeId"] = employeeId;
    params["departmentId"] = std::move(departments);
    params["autoresponse"] = false;
    params["activeOnly"] = true;
    return call<DialogTemplateResponse>("getTemplates", Service::ketu, std::move(authKey), "getProjectTemplates",
                                        std::move(params), [](const Json& result) {
                                            if (result.is_null() || ((result.is_structured() || result.is_string()) && result.empty()))
                                                return DialogTemplateResponse::empty();
                                            return DialogTemplateResponse::fromJson(result);
                                        });
}

Task<std::string> MessengerAPIDataProvider::getMediaUploadUrl(std::string authKey, std::string managerId,
                                                              std::string dialogId)
{
    logCall("getMediaUploadUrl");
    Json params = Json::object();
    params["managerId"] = managerId;
    params["dialogId"] = dialogId;
    return call<std::string>("getMediaUploadUrl", Service::ketu, std::move(authKey), "getMediaUploadUrl",
                             std::move(params), [](const Json& result) { return messengerJson.text(result, "url"); });
}

Task<std::vector<SMSMessengerIntegration>> MessengerAPIDataProvider::getActiveSMSIntegrations(std::string authKey,
                                                                                             std::int64_t projectId)
{
    logCall("getActiveSMSIntegrations", {{"id", std::to_string(projectId)}});
    Json params = Json::object();
    params["projectId"] = projectId;
    return call<std::vector<SMSMessengerIntegration>>(
        "getActiveSMSIntegrations", Service::ketu, std::move(authKey), "getActiveIntegrations", std::move(params),
        [](const Json& result) {
            std::vector<SMSMessengerIntegration> kept;
            for (const Json& entry : readList(result)) {
                // "isEnabled" of another channel is not looked at.
                const std::string name = messengerJson.text(entry, "integrationName");
                if (SMSMessengerIntegration::checkIntegrationIsSMSService(name) &&
                    messengerJson.boolean(entry, "isEnabled"))
                    kept.push_back(SMSMessengerIntegration::fromJson(entry));
            }
            return kept;
        });
}

Task<std::vector<MessengerDialog>> MessengerAPIDataProvider::findOpenSmsDialogsByPhone(std::string authKey,
                                                                                      std::string managerId,
                                                                                      std::string phone)
{
    logCall("findOpenSmsDialogsByPhone", {{"managerId", managerId}, {"phone", sizeOf(phone)}});
    Json params = Json::object();
    params["managerId"] = managerId;
    params["phone"] = phone;
    return call<std::vector<MessengerDialog>>("findOpenSmsDialogsByPhone", Service::ketu, std::move(authKey),
                                              "findOpenSmsDialogsByPhone", std::move(params), [](const Json& result) {
                                                  return readEach<MessengerDialog>(result, &MessengerDialog::fromJson);
                                              });
}

Task<std::string> MessengerAPIDataProvider::initiateSmsDialog(std::string authKey, std::int64_t projectId,
                                                              std::string managerId, std::string from, std::string to,
                                                              std::string text, std::string transport)
{
    logCall("initiateSmsDialog", {{"id", std::to_string(projectId)},
                                  {"ketuId", managerId},
                                  {"from", from},
                                  {"to", sizeOf(to)},
                                  {"text", sizeOf(text)},
                                  {"transport", transport}});
    Json params = Json::object();
    params["projectId"] = projectId;
    params["managerId"] = managerId;
    params["from"] = from;
    params["to"] = to;
    params["text"] = text;
    params["transport"] = transport;
    return call<std::string>("initiateSmsDialog", Service::ketu, std::move(authKey), "initiateNewSmsDialogByManager",
                             std::move(params),
                             [](const Json& result) { return messengerJson.text(result, "dialogId"); });
}

Task<std::optional<std::string>> MessengerAPIDataProvider::fillUpMessengerData(std::string fio, std::string userName,
                                                                               std::string phone,
                                                                               std::string messengerName,
                                                                               std::int64_t projectId,
                                                                               std::int64_t staffId,
                                                                               std::string clientId)
{
    logCall("fillUpMessengerData", {{"fio", sizeOf(fio)},
                                    {"userName", sizeOf(userName)},
                                    {"phone", sizeOf(phone)},
                                    {"messengerName", messengerName},
                                    {"projectId", std::to_string(projectId)},
                                    {"staffId", std::to_string(staffId)},
                                    {"clientId", clientId}});
    Json params = Json::object();
    params["fio"] = fio;
    params["userName"] = userName;
    params["phone"] = phone;
    params["type"] = "messenger";
    params["projectId"] = projectId;
    params["messengerName"] = messengerName;
    params["staffId"] = staffId;
    params["clientId"] = clientId;
    return call<std::optional<std::string>>("fillUpMessengerData", Service::backend, std::nullopt,
                                            "fillUpMessengerData", std::move(params),
                                            [](const Json& result) -> std::optional<std::string> {
                                                if (result.is_null())
                                                    return std::nullopt;
                                                if (!result.is_string())
                                                    messengerJson.wrongType("result", "a text");
                                                return result.get<std::string>();
                                            });
}

Task<std::vector<SMSMessengerNumber>> MessengerAPIDataProvider::getNumbersForSms(std::int64_t projectId,
                                                                                std::string managerId)
{
    logCall("getNumbersForSms", {{"id", std::to_string(projectId)}, {"ketuId", managerId}});
    Json params = Json::object();
    params["projectId"] = projectId;
    params["managerId"] = managerId;
    return call<std::vector<SMSMessengerNumber>>("getNumbersForSms", Service::backend, std::nullopt,
                                                 "getNumbersForSms", std::move(params), [](const Json& result) {
                                                     return readEach<SMSMessengerNumber>(result,
                                                                                         &SMSMessengerNumber::fromJson);
                                                 });
}

} // namespace tvy
