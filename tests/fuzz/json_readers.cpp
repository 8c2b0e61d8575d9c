#include "json_readers.h"

#include "api/api_client.h"
#include "base/helpers/json_input.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "data_providers/backend/mini_crm_api_data_provider.h"
#include "data_providers/events/desktop_events_data_provider.h"
#include "models/account/app_status.h"
#include "models/account/managed_settings.h"
#include "models/account/user.h"
#include "models/auth/turn_country.h"
#include "models/call_card/call_card.h"
#include "models/call_history/ai_voice_agent_call.h"
#include "models/call_history/call_abstract.h"
#include "models/contact_book/contact_book.h"
#include "models/crm/client.h"
#include "models/crm/crm_call_data.h"
#include "models/messenger/dialog_template.h"
#include "models/messenger/messenger_dialog.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "models/messenger/messenger_integrations.h"
#include "models/settings/settings.h"
#include "models/vistrel_info/client_on_site.h"
#include "models/vistrel_info/vistrel_info.h"
#include "repositories/turn/turn_credentials_dispatcher.h"

#include <QString>

#include <utility>

namespace tvy::fuzz {

namespace {

Json timestamp() { return {{"date", "2024-05-01 10:00:00.000000"}, {"timezone_type", 3}, {"timezone", "UTC"}}; }

Json media()
{
    return {{"id", "m-1"},          {"file_name", "photo%201.png"}, {"file_type", "image"},
            {"mime_type", "image/png"}, {"size", 2048},             {"status", 1},
            {"thumbnail", true}};
}

Json message()
{
    return {{"message_id", 15},         {"text", "Hello"}, {"system", false}, {"auto_closed", false},
            {"timestamp", timestamp()}, {"direction", "0"}, {"dialog_session_id", "s-1"},
            {"media", Json::array({media()})}, {"error", "Media timed out"}};
}

Json dialogEvent()
{
    return {{"type", "dialog_event"},     {"event_type", "transfer"},       {"manager_id", "7"},
            {"manager_name", "Bo"},       {"target_manager_id", "8"},       {"target_manager_name", "Al"},
            {"timestamp", timestamp()}};
}

Json dialog()
{
    return {{"id", "d-1"},
            {"external_chat_id", "ext-1"},
            {"userName", "anna_k"},
            {"integrationName", "telegram"},
            {"googleClientId", "g-1"},
            {"fio", "Anna"},
            {"phone", "+380441112233"},
            {"crmName", " ACME "},
            {"lastMessage", "Hi"},
            {"direction", 0},
            {"lastMessageMediaType", "image"},
            {"transferredByFio", "Bo"},
            {"lastMessageTime", 1714557600},
            {"closedAt", "2024-05-01T10:00:00Z"},
            {"unreadCount", 3},
            {"draft_text", "draft"},
            {"assignedManager", {{"id", 7}, {"name", "Bo"}}}};
}

Json dialogsPage()
{
    return {{"dialogs", Json::array({dialog(), dialog()})},
            {"total", 2},
            {"hasMore", false},
            {"smsTotal", 1},
            {"chatTotal", 1},
            {"totalUnreadCount", 6}};
}

Json chat()
{
    return {{"messages", Json::array({message(), dialogEvent()})},
            {"client", "anna_k"},
            {"fio", "Anna"},
            {"phone", "+380441112233"},
            {"smsNumber", "+100"},
            {"needIntroduce", false},
            {"isLastMessages", true},
            {"draft_message", {{"text", "draft"}}}};
}

Json account()
{
    return {{"id", 42},
            {"kongAuthKey", "k"},
            {"employeeFio", "Agent"},
            {"ketuId", "ketu-1"},
            {"extensionNumber", "1001"},
            {"staffId", 5},
            {"userId", 6},
            {"server", "sip.example"},
            {"registrationServer", "reg.example"},
            {"host", "host.example"},
            {"departments", Json::array({{{"id", 1}, {"name", "Sales"}}})},
            {"sipForTvy", Json::array({"1001"})},
            {"debugLevel", 0},
            {"turnTtl", 1714557600},
            {"turnPassword", "p"},
            {"turnServers", Json::array({"turn:relay.example:3478"})},
            {"wrapup_time", {{"enabled", true}, {"duration", 30}, {"custom_status_id", 9}}},
            {"auto_answer", {{"enabled", true}, {"delay", 3}, {"timeout_between_calls", 5}}}};
}

Json user()
{
    Json u = account();
    u["appStatus"] = {{"id", 12}, {"name", "Lunch"}};
    u["username"] = "agent";
    u["password"] = "secret";
    u["tvyPassword"] = "p";
    u["tvySip"] = "1001";
    u["loginType"] = "credentials";
    u["miniCrmAccess"] = {{"token", "t"}, {"expired", "2024-05-01T10:00:00Z"}};
    return u;
}

Json organization()
{
    return {{"@id", "/o/1"}, {"@type", "Organization"}, {"id", 4}, {"projectId", 42}, {"name", "ACME"}, {"deleted", false}};
}

Json crmClient()
{
    return {{"@id", "/contacts/1"},
            {"@type", "Contact"},
            {"id", 1},
            {"projectId", 42},
            {"fullName", "Anna"},
            {"contactLink", "https://crm.example/1"},
            {"contactDirections",
             Json::array({{{"@id", "/d/1"}, {"id", 3}, {"type", "phone"}, {"name", "work"}, {"value", "+100"}}})},
            {"organizations", Json::array({organization()})},
            {"isImportedFromPhone", false}};
}

Json employee()
{
    return {{"staffId", "5"},
            {"status", true},
            {"fio", "Bo"},
            {"email", "bo@example.com"},
            {"ketuId", "k-5"},
            {"extensionNumber", "1002"},
            {"directions",
             {{"main", Json::array({{{"type", "sip"}, {"direction", "1002"}}})},
              {"additional", Json::array({{{"type", "phone"}, {"direction", "+100"}}})}}},
            {"departments", Json::array({"1"})},
            {"statusData", {{"type", "online"}, {"customStatusId", "9"}, {"updatedAt", "now"}}}};
}

Json visitor()
{
    Json pageview = {{"type", "pageview"}, {"date", 1714557600}, {"path", "/a"}, {"title", "A"}, {"time", 5}};
    Json call = {{"type", "call"}, {"date", 1714557600}, {"duration", 30}, {"callId", "c-1"}};
    return {{"device", "pc"},
            {"countOfPagesViews", 3},
            {"totalCalls", 1},
            {"topPageviews",
             Json::array({{{"count", 2}, {"lastIner", 1714557600}, {"path", "/a"}, {"time", 5}, {"title", "A"}}})},
            {"allSessions",
             Json::array({{{"sessionData", Json::array({pageview, call})},
                           {"summarySession", {{"dateOfSession", 1714557600}, {"geostation", "UA"}}},
                           {"utmSession",
                            {{"campaign", "c"}, {"content", "c"}, {"medium", "m"}, {"referral", "r"},
                             {"source", "s"}, {"term", "t"}}}}})}};
}

std::vector<AnswerReader> makeAnswerReaders()
{
    const auto dialogsRead = [](MessengerProjectDialogsResult (*read)(const Json&)) {
        return [read](const Json& j) { (void)read(j); };
    };
    Json strictPage = dialogsPage();
    for (auto& d : strictPage["dialogs"])
        d.erase("closedAt");
    return {
        {"MessengerDialog strict", dialog(), [](const Json& j) { (void)MessengerDialog::fromJson(j); }},
        {"MessengerDialog project", dialog(), [](const Json& j) { (void)MessengerDialog::fromProjectDialogJson(j); }},
        {"MessengerDialog archive", dialog(), [](const Json& j) { (void)MessengerDialog::fromClosedDialogJson(j); }},
        {"dialogs page strict", strictPage, dialogsRead(&MessengerProjectDialogsResult::fromOpenedDialogsJson)},
        {"dialogs page project", dialogsPage(), dialogsRead(&MessengerProjectDialogsResult::fromJson)},
        {"dialogs page archive", dialogsPage(), dialogsRead(&MessengerProjectDialogsResult::fromClosedDialogsJson)},
        {"MessengerDialogChat", chat(), [](const Json& j) { (void)MessengerDialogChat::fromJson(j, "d-1"); }},
        {"MessengerDialogChat archive", chat(),
         [](const Json& j) { (void)MessengerDialogChat::fromClosedDialogJson(j, "d-1"); }},
        {"chat messages", Json::array({message(), dialogEvent()}),
         [](const Json& j) { (void)MessengerDialogChatMessage::listFromJson(&j); }},
        {"MessengerDialogMedia", media(), [](const Json& j) { (void)MessengerDialogMedia::fromMap(j); }},
        {"DialogTemplateResponse",
         {{"templates",
           Json::array({{{"id", "t-1"},
                         {"name", "Hello"},
                         {"texts", Json::array({{{"language", "en"}, {"text", "Hi"}, {"default", true}}})}}})},
          {"languagesList", {{"en", "English"}}}},
         [](const Json& j) { (void)DialogTemplateResponse::fromJson(j); }},
        {"SMSMessengerIntegration", {{"integrationName", "telnyx"}, {"botName", "b"}},
         [](const Json& j) { (void)SMSMessengerIntegration::fromJson(j); }},
        {"SMSMessengerNumber",
         {{"n_alias", "+100"}, {"integration", "telnyx"}, {"is_own_number", true}, {"is_free_number", false}},
         [](const Json& j) { (void)SMSMessengerNumber::fromJson(j); }},
        {"Account", account(), [](const Json& j) { (void)Account::fromJson(j); }},
        {"User", user(), [](const Json& j) { (void)User::fromJson(j); }},
        {"AppStatus", {{"id", 12}, {"name", "Lunch"}, {"dndTimerValue", "oneHour"}},
         [](const Json& j) { (void)AppStatus::fromJson(j); }},
        {"WrapUpTimeSettings", {{"enabled", true}, {"duration", 30}, {"custom_status_id", 9}},
         [](const Json& j) { (void)WrapUpTimeSettings::fromJson(j); }},
        {"AutoAnswerManagedSettings", {{"enabled", true}, {"delay", 3}, {"timeout_between_calls", 5}},
         [](const Json& j) { (void)AutoAnswerManagedSettings::fromJson(j); }},
        {"TurnCountry", {{"id", 3}, {"name", "Europe"}}, [](const Json& j) { (void)TurnCountry::fromJson(j); }},
        {"TURN credentials",
         {{"turnTtl", "1714557600"}, {"turnPassword", "p"}, {"turnServers", Json::array({"turn:a"})}},
         [](const Json& j) { (void)readTurnFields(j); }},
        {"CustomStatusData", {{"id", 12}, {"title", "Lunch"}, {"dndTimerValue", "oneDay"}},
         [](const Json& j) { (void)CustomStatusData::fromJson(j); }},
        {"CRM client", crmClient(), [](const Json& j) { (void)Client::fromJson(j); }},
        {"mini-CRM page", {{"hydra:member", Json::array({crmClient()})}, {"hydra:totalItems", 1}},
         [](const Json& j) { (void)MiniCrmAPIDataProvider::readClientsPage(j, 1); }},
        {"CRMCallData",
         {{"id", 1}, {"firstName", "Anna"}, {"organizations", Json::array({organization()})},
          {"integrationIsActive", true}},
         [](const Json& j) { (void)CRMCallData::fromJson(j); }},
        {"Employee", employee(), [](const Json& j) { (void)Employee::fromJson(j, 5); }},
        {"Department", {{"id", "1"}, {"name", "Sales"}, {"project_id", "42"}, {"extension_number", "100"}},
         [](const Json& j) { (void)Department::fromJson(j); }},
        {"MyCall",
         {{"client_id", "c"}, {"calldate", "2024-05-01 10:00:00"}, {"caller", "+100"}, {"dst", "1001"},
          {"disposition", "ANSWERED"}, {"billsec", 30}, {"call_type", "in"}, {"klvr_contact_id", 7}},
         [](const Json& j) { (void)MyCall::fromJson(j); }},
        {"MissedCall",
         {{"client_id", "c"}, {"calldate", "2024-05-01 10:00:00"}, {"client", "+100"}, {"klvr_contact_id", "7"}},
         [](const Json& j) { (void)MissedCall::fromJson(j); }},
        {"AI voice agent page", {{"page", 1}, {"perPage", 25}, {"total", 40}},
         [](const Json& j) { (void)AiVoiceAgentCallsPageResult::fromBridgeJson(j, {}, 1, 25); }},
        {"AI voice agent call", {{"contactId", 7}, {"clientNumber", "+100"}, {"uniqueId", "u-1"}},
         [](const Json& j) { (void)AiVoiceAgentCall::fromBridgeJson(j); }},
        {"AI voice agent details", {{"summary", "s"}, {"status", "SUCCESS"}, {"nextSteps", Json::array({"a"})}},
         [](const Json& j) { (void)AiVoiceAgentCallDetails::fromJson(j); }},
        {"CallCard",
         {{"call", {{"uniqueId", "u-1"}, {"duration", "30"}, {"billsec", 25}}},
          {"category", Json::array({{{"name", "Sale"}}})},
          {"comments", Json::array({{{"author", "Bo"}, {"date", "d"}, {"body", "ok"}}})}},
         [](const Json& j) { (void)CallCard::fromJson(j); }},
        {"ClientOnSite",
         {{"fio", "Anna"}, {"userfield", "+100"}, {"pages", "3"}, {"current_page", "/a"}, {"calldate", "1714557600"},
          {"client_id", "c"}, {"session_duration", 60}, {"klvrContactId", 7}},
         [](const Json& j) { (void)ClientOnSite::fromJson(j); }},
        {"VistrelInfo", visitor(), [](const Json& j) { (void)VistrelInfo::fromJson(j, {"42", "c", "https://r/"}); }},
        {"Settings cloud form", Json(Settings::defaultState().toBase64()),
         [](const Json& j) { (void)Settings::fromBase64(j.is_string() ? std::optional(j.get<std::string>()) : std::nullopt); }},
    };
}

std::vector<Json> makeEventFrames()
{
    // Each event with the members its reading takes, in "text" or in the
    // frame itself.
    const auto inText = [](const char* name, Json text) { return Json{{"event", name}, {"text", std::move(text)}}; };
    return {
        inText("new_dialog_ketu", Json::object()),
        inText("dialog_taken_ketu", Json::object()),
        inText("dialog_closed_ketu", {{"dialog_id", "d-1"}, {"isAutoClosedByTimeout", true}}),
        inText("outboundCall", {{"to", "100"}, {"from", "200"}}),
        inText("live", {{"data", {{"clientId", "c1"}}}}),
        inText("crmData", {{"caller", "+100"}, {"id", 1}, {"firstName", "Anna"}, {"organizations", Json::array({organization()})}}),
        inText("transferCall", {{"originClid", "o"}, {"caller", "+100"}, {"to", "200"}, {"clientId", "c1"}}),
        inText("contactsSyncedMiniCrm", Json::object()),
        inText("autoDndNotification", Json::object()),
        {{"event", "statusChanged"}, {"sipname", "s1"}, {"status", "dnd"}, {"changeStatusInitiator", "app"},
         {"customStatusId", 12}},
        inText("message_from_ketu", {{"dialog_id", "d-1"}, {"client", "Anna"}, {"unread_count", 3},
                                     {"lastMessage", Json::array({message(), dialogEvent()})}}),
        {{"eventid", "message_media_download_fail"}, {"id", "m"}, {"dialog_id", "d"}, {"type", "image"},
         {"file_name", "a.png"}},
        {{"event", "message_delivery_error"}, {"dialog_id", "d-1"}, {"error_code", 131047}},
        {{"eventid", "message_media_uploaded"}, {"id", "m"}, {"dialog_id", "d"}, {"type", "file"},
         {"meta", {{"file_name", "a%20b.pdf"}, {"size", 2048}, {"mime_type", "application/pdf"}, {"thumbnail", false}}}},
        inText("receivedPhoneNumber", {{"dialog_id", "d-1"}, {"phone", "+100"}}),
        inText("receivedClientData", {{"dialogId", "d-1"}, {"clientPhoneNumber", "+100"}}),
        inText("dialog_transfer_ketu", {{"from_manager_fio", "Bo"}}),
        inText("dialog_counter_cleared_ketu", {{"dialog_id", "d-1"}}),
        {{"event", "frozen_dialog_returned_ketu"}, {"data", {{"dialog_id", 77}}}},
        inText("projectDialogsAccessChanged", {{"isHasAccessToProjectDialogs", true}}),
        {{"event", "staffWasRemovedFromPowerDialer"}, {"sipname", "s1"}},
        {{"event", "staffWasAddedToPowerDialer"}, {"sipname", "s1"}},
        {{"event", "powerDialerHasNewNumbers"}, {"sipname", "s1"}},
        inText("voiceBotCheckedCall", Json::object()),
        inText("voiceBotProcessedCall", Json::object()),
        {{"event", "wrapup_time_settings_updated"}, {"enabled", true}, {"duration", 30}, {"custom_status_id", 9}},
        {{"event", "auto_answer_settings_updated"}, {"enabled", true}, {"delay", 3}, {"timeout_between_calls", 5}},
        inText("app_settings_updated", Json::object()),
    };
}

// A record whose every callback takes its arguments apart, as the program's
// controllers do.
std::shared_ptr<EventsListener> everyCallback(int& calls)
{
    auto l = std::make_shared<EventsListener>();
    auto count = [&calls] { ++calls; };
    auto text = [count](const std::string&) { count(); };
    l->onNewDialogEvent = count;
    l->onDialogTakenEvent = count;
    l->onDialogClosedEvent = [count](const std::string&, bool) { count(); };
    l->onOutBoundCallEvent = [count](const std::string&, const std::string&) { count(); };
    l->onLiveEvent = text;
    l->onCrmData = [count](const std::string&, const Json& data) {
        Json copy = data;
        (void)copy.dump();
        (void)CRMCallData::fromJson(copy);
        count();
    };
    l->onTransferCall = [count](const std::string&, const std::string&, const std::string&,
                                const std::optional<std::string>&) { count(); };
    l->onContactsSyncedMiniCrm = count;
    l->onAutoDndNotification = count;
    l->onStatusChanged = [count](const std::string&, const std::string&, ChangeStatusInitiator,
                                 std::optional<std::int64_t>) { count(); };
    l->onChatMessage = [count](const MessengerWSSDialogChat& chat) {
        MessengerWSSDialogChat copy = chat;
        (void)(copy == chat);
        count();
    };
    l->onChatMediaMessageError = [count](const MessengerWSSMediaError&) { count(); };
    l->onChatMessageDeliveryError = [count](const std::string&, std::optional<std::int64_t>) { count(); };
    l->onChatMediaUploaded = [count](const MessengerWSSMediaUploaded& u) {
        (void)MessengerDialogMedia::fromMediaEvent(u);
        count();
    };
    l->onReceivedPhoneNumber = [count](const std::string&, const std::string&) { count(); };
    l->onReceivedClientData = [count](const std::string&, const std::optional<std::string>&) { count(); };
    l->onDialogTransferKetu = text;
    l->onDialogCounterCleared = text;
    l->onFrozenDialogReturned = text;
    l->onProjectDialogsAccessChanged = [count](bool) { count(); };
    l->onStaffWasRemovedFromPowerDialer = text;
    l->onStaffWasAddedToPowerDialer = text;
    l->onPowerDialerHasNewNumbers = text;
    l->onAiVoiceAgentCheckedCall = count;
    l->onAiVoiceAgentProcessedCall = count;
    l->onWrapUpTimeSettingsUpdated = [count](const Json& frame) {
        (void)WrapUpTimeSettings::fromJson(frame);
        count();
    };
    l->onAutoAnswerSettingsUpdated = [count](const Json& frame) {
        (void)AutoAnswerManagedSettings::fromJson(frame);
        count();
    };
    l->onAppSettingsUpdated = count;
    return l;
}

} // namespace

const std::vector<AnswerReader>& answerReaders()
{
    static const std::vector<AnswerReader> readers = makeAnswerReaders();
    return readers;
}

const std::vector<Json>& eventFrames()
{
    static const std::vector<Json> frames = makeEventFrames();
    return frames;
}

int dispatchFrame(std::string_view frame)
{
    static int calls = 0;
    static DesktopEventsDataProvider* provider = [] {
        auto* p = new DesktopEventsDataProvider(DesktopEventsDataProvider::Addresses{});
        p->addListener(everyCallback(calls));
        return p;
    }();
    const int before = calls;
    provider->onData(QString::fromUtf8(frame.data(), qsizetype(frame.size())), true);
    return calls - before;
}

void readAsEverything(std::string_view bytes)
{
    Json answer;
    try {
        answer = json_input::parseOrDiscard(bytes, std::size_t(ApiClient::kMaxAnswerBytes));
    } catch (const json_input::JsonLimitError&) {
    }
    if (!answer.is_discarded()) {
        const Json* result = answer.is_object() && answer.contains("result") ? &std::as_const(answer)["result"] : nullptr;
        for (const auto& reader : answerReaders()) {
            for (const Json* value : {static_cast<const Json*>(&answer), result}) {
                if (!value)
                    continue;
                try {
                    reader.read(*value);
                } catch (const std::exception&) {
                    // Refused: what every reader may do with such a body.
                }
            }
        }
    }
    dispatchFrame(bytes);
}

} // namespace tvy::fuzz
