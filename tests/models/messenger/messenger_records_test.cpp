/*
 * Checks how JSON from the messenger service is read into dialogs, messages, media items, chats
 * and templates, and which inputs are refused. Most tests are tables: a row holds an input and the
 * expected record, or a check to run on it. The strict readers throw json::type_error when a
 * needed key is absent or has the wrong type, while the lenient ones fill in defaults. Later steps
 * reuse parsed records to check equality, media replacement and copying. The media test also
 * redirects the shared AppLogs instance and has to restore it before it ends.
 */
#include "models/events/messenger_wss_payloads.h"
#include "models/messenger/dialog_template.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "base/helpers/transformer_helper.h"

#include "base/app_logs.h"
#include "base/log_options.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QTemporaryDir>
#include <QUuid>

#include <functional>

using namespace tvy;
using json = nlohmann::ordered_json;
using Direction = MessengerDialogChatMessageDirection;

namespace {

// A dialog as the strict form needs it, with `changes` merged in (a null
// value removes the key).
json dialogJson(const json& changes = json::object())
{
    json d = {{"id", "d-1"},          {"external_chat_id", "ext-1"}, {"userName", "anna_k"},
              {"integrationName", "telegram"}, {"googleClientId", ""},  {"fio", "Anna Kovalenko"},
              {"phone", "+380441112233"}};
    // Each change replaces the whole value under its key; nested objects are not merged. A row
    // that passes assignedManager must therefore give the complete object.
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null())
            d.erase(key);
        else
            d[key] = value;
    }
    return d;
}

// The date text goes unchanged into the ids of dialog events, so the fixed default makes those ids
// predictable in HistoryItems.
json ts(const char* date = "2024-05-01 10:00:00.000000")
{
    return {{"date", date}, {"timezone_type", 3}, {"timezone", "UTC"}};
}

TEST(MessengerRecords, DialogForms)
{
    using Form = MessengerDialog (*)(const json&);
    // The three readers share one signature, so a row can name its reader as plain data and the
    // loop below can call it without knowing which form it is.
    const Form strict = &MessengerDialog::fromJson;
    const Form project = &MessengerDialog::fromProjectDialogJson;
    const Form archive = &MessengerDialog::fromClosedDialogJson;
    struct Row {
        const char* name;
        Form form;
        json input;
        std::function<void(const MessengerDialog&)> check; // none: the form refuses the input
    };
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0);
    // For the direction, the integer 0 and the text "0" mean the manager, but the floating-point
    // 0.0 counts as the client. For the name, "Unknown User" gives way to the chat title only on
    // the "chat" integration; on telegram it is shown as it is.
    const Row rows[] = {
        {"strict refuses a dialog without fio", strict, dialogJson({{"fio", nullptr}}), nullptr},
        {"strict refuses a numeric phone", strict, dialogJson({{"phone", 380441112233}}), nullptr},
        {"project reads absent texts as empty and the other spellings", project,
         json{{"id", "d-2"}, {"externalChatId", "ext-2"}, {"lastMessageDirection", "0"}, {"direction", 1},
              {"lastMessageAt", "2024-05-01T10:00:00Z"}, {"lastMessage", 42}, {"crmName", "  ACME Ltd "}},
         [](const MessengerDialog& d) {
             EXPECT_EQ(d.fio, "");
             EXPECT_EQ(d.phone, "");
             EXPECT_EQ(d.userName, "");
             EXPECT_EQ(d.externalChatId, "ext-2");
             // The input holds both lastMessageDirection "0" and direction 1. The result is
             // fromManager, so the first spelling wins over the second.
             EXPECT_EQ(d.direction, Direction::fromManager);
             // QDateTime compares instants, so this holds whatever time zone the reader stores the
             // value in.
             EXPECT_EQ(d.lastMessageTime, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
             EXPECT_EQ(d.lastMessage, "42");
             // The spaces around the CRM name in the input are trimmed, while those inside it
             // stay.
             EXPECT_EQ(d.crmName, "ACME Ltd");
             EXPECT_FALSE(d.closedAt);
         }},
        {"archive adds closedAt", archive, json{{"id", "d-3"}, {"closedAt", 1714557600}},
         [](const MessengerDialog& d) { EXPECT_EQ(d.closedAt, QDateTime::fromSecsSinceEpoch(1714557600)); }},
        {"direction 0", strict, dialogJson({{"direction", 0}}),
         [](const MessengerDialog& d) { EXPECT_EQ(d.direction, Direction::fromManager); }},
        {"direction \"0\"", strict, dialogJson({{"direction", "0"}}),
         [](const MessengerDialog& d) { EXPECT_EQ(d.direction, Direction::fromManager); }},
        {"direction 0.0", strict, dialogJson({{"direction", 0.0}}),
         [](const MessengerDialog& d) { EXPECT_EQ(d.direction, Direction::fromClient); }},
        {"time 0 is the epoch, no last message is not text", strict, dialogJson({{"lastMessageTime", 0}}),
         [epoch](const MessengerDialog& d) {
             EXPECT_EQ(d.lastMessageTime, epoch);
             // Equality with epoch says nothing about the zone, since it compares instants only,
             // so the local time spec needs its own check.
             EXPECT_EQ(d.lastMessageTime->timeSpec(), Qt::LocalTime);
             EXPECT_EQ(d.lastMessage, "This is not text message");
         }},
        {"time \"\" is none", strict, dialogJson({{"lastMessageTime", ""}, {"lastMessage", ""}}),
         [](const MessengerDialog& d) {
             // An empty time text means no time at all, unlike the number 0 in the row before,
             // which is a real moment.
             EXPECT_FALSE(d.lastMessageTime);
             EXPECT_EQ(d.lastMessage, "This is not text message");
         }},
        {"manager id 7", strict, dialogJson({{"assignedManager", {{"id", 7}, {"name", "Olena"}}}}),
         [](const MessengerDialog& d) {
             // The numeric id 7 is stored as the text "7", and isAssignedTo compares against that
             // text.
             EXPECT_EQ(d.assignedManager, (MessengerDialogAssignedManager{"7", "Olena"}));
             EXPECT_TRUE(d.isAssignedTo("7"));
             // Asking with no manager id gives false even though the dialog has a manager.
             EXPECT_FALSE(d.isAssignedTo(std::nullopt));
         }},
        {"manager with an empty id", strict, dialogJson({{"assignedManager", {{"id", ""}, {"name", "Olena"}}}}),
         [](const MessengerDialog& d) { EXPECT_FALSE(d.assignedManager); }},
        {"unknown web-chat user", strict,
         dialogJson({{"integrationName", "chat"}, {"fio", ""}, {"userName", "Unknown User"}}),
         [](const MessengerDialog& d) { EXPECT_EQ(d.dialogName(), "Kelvora Chat"); }},
        {"unknown user on telegram", strict, dialogJson({{"fio", ""}, {"userName", "Unknown User"}}),
         [](const MessengerDialog& d) { EXPECT_EQ(d.dialogName(), "Unknown User"); }},
        {"SMS dialog shows the phone", strict, dialogJson({{"integrationName", "telnyx"}}),
         [](const MessengerDialog& d) {
             // The integration name alone makes this an SMS dialog. Its title is then the
             // formatted phone number, although fio is filled in.
             EXPECT_TRUE(d.isSmsMessengerDialog());
             EXPECT_EQ(d.dialogName(), TransformerHelper::prettyDirectionTransformer("+380441112233"));
             // Guards the line above: if the transformer returned its input unchanged, that
             // comparison would pass without proving that any formatting took place.
             EXPECT_NE(d.dialogName(), "+380441112233");
         }},
        {"a CRM name wins", strict, dialogJson({{"integrationName", "telnyx"}, {"crmName", "ACME"}}),
         [](const MessengerDialog& d) { EXPECT_EQ(d.dialogName(), "ACME"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty std::function converts to false, which marks the rows whose input has to be
        // refused.
        if (!row.check) {
            EXPECT_THROW(row.form(row.input), json::type_error);
            continue;
        }
        row.check(row.form(row.input));
    }

    // One reader for all three page forms.
    const json pageJson = {{"dialogs", json::array({dialogJson()})}, {"total", 1}, {"hasMore", true}, {"smsTotal", 0}};
    const auto opened = MessengerProjectDialogsResult::fromOpenedDialogsJson(pageJson);
    EXPECT_EQ(opened.dialogs.at(0).fio, "Anna Kovalenko");
    EXPECT_TRUE(opened.hasMore);
    // A total of 0 that was sent stays 0, while the absent chatTotal stays empty. Callers can thus
    // tell "none" from "not told".
    EXPECT_EQ(opened.smsTotal, 0);
    EXPECT_FALSE(opened.chatTotal);
    EXPECT_EQ(MessengerProjectDialogsResult::fromJson(json::object()), MessengerProjectDialogsResult{});
    // Opened pages read each dialog with the strict form, so one dialog without fio makes the
    // whole page throw. The next check passes the same page to fromJson, which reads it leniently
    // and leaves fio empty.
    EXPECT_THROW(MessengerProjectDialogsResult::fromOpenedDialogsJson(
                     {{"dialogs", json::array({dialogJson({{"fio", nullptr}})})}}),
                 json::type_error);
    EXPECT_EQ(MessengerProjectDialogsResult::fromJson({{"dialogs", json::array({dialogJson({{"fio", nullptr}})})}})
                  .dialogs.at(0)
                  .fio,
              "");
}

TEST(MessengerRecords, ChannelsLimitsAndExtensions)
{
    namespace mi = messenger_integrations;
    using C = MessengerIntegrations;
    struct Row {
        const char* name;
        C channel;
    };
    // The names must match exactly. The channel C::messenger is spelled "facebookMessenger" in the
    // data, so its own enumerator name is unknown, as is "Telegram" with a capital.
    const Row names[] = {{"facebookMessenger", C::messenger}, {"telegram", C::telegram}, {"whatsapp", C::whatsapp},
                         {"Telegram", C::unknown},            {"messenger", C::unknown}, {"", C::unknown}};
    for (const Row& r : names)
        EXPECT_EQ(mi::fromString(r.name), r.channel) << r.name;

    struct Limit {
        C channel;
        MediaKind kind;
        std::int64_t bytes;
        const char* readable;
    };
    // One MB is 1024 * 1024 bytes here: 49 MB is 49 * 1048576 = 51380224. A limit of zero has two
    // readable forms, "0 B" for text on telegram and "0 MB" for sms and unknown channels, so the
    // text cannot be worked out from the byte count alone.
    const Limit limits[] = {
        {C::viber, MediaKind::image, 1048576, "1 MB"},        {C::viber, MediaKind::audio, 51380224, "49 MB"},
        {C::whatsapp, MediaKind::audio, 16777216, "16 MB"},   {C::whatsapp, MediaKind::file, 104857600, "100 MB"},
        {C::telegram, MediaKind::audio, 20971520, "20 MB"},   {C::messenger, MediaKind::image, 8388608, "8 MB"},
        {C::telegram, MediaKind::text, 0, "0 B"},             {C::sms, MediaKind::video, 0, "0 MB"},
        {C::unknown, MediaKind::file, 0, "0 MB"},
    };
    for (const Limit& l : limits) {
        EXPECT_EQ(mi::getSizeLimit(l.channel, l.kind), l.bytes) << int(l.channel) << "/" << int(l.kind);
        EXPECT_EQ(mi::getReadableSizeLimit(l.channel, l.kind), l.readable) << int(l.channel) << "/" << int(l.kind);
    }

    const auto& whatsApp = mi::allowedExtensions(C::whatsapp);
    // ASSERT stops the test here if the size is wrong, since the indexing below would otherwise
    // run past the end of the vector.
    ASSERT_EQ(whatsApp.size(), 4u);
    EXPECT_EQ(whatsApp[0], (std::pair<MediaKind, std::vector<std::string>>{MediaKind::image,
                                                                           {"jpg", "jpeg", "png", "webp"}}));
    EXPECT_EQ(whatsApp[1].first, MediaKind::audio);
    const auto all = mi::allAllowedExtensions(C::messenger);
    // The list is the groups of the channel joined in their order, 36 entries for messenger. The
    // checks on its first and last entry pin that order, from "jpg" to "csv".
    EXPECT_EQ(all.size(), 7u + 8u + 8u + 13u);
    EXPECT_EQ(all.front(), "jpg");
    EXPECT_EQ(all.back(), "csv");
    EXPECT_EQ(mi::allAllowedExtensions(C::chat).size(), 10u + 10u + 8u + 21u);
    EXPECT_TRUE(mi::allowedExtensions(C::sms).empty());
    EXPECT_TRUE(mi::allowedExtensions(C::unknown).empty());
    EXPECT_TRUE(mi::pickerTitle(C::viber).contains("26 MB"));
    // A brace left in the title would mean that a placeholder was not filled in.
    EXPECT_FALSE(mi::pickerTitle(C::telegram).contains("{"));

    EXPECT_TRUE(SMSMessengerIntegration::checkIntegrationIsSMSService("playpl"));
    // The lookup is case-sensitive: "telnyx" in lower case is what marks an SMS dialog in
    // DialogForms.
    EXPECT_FALSE(SMSMessengerIntegration::checkIntegrationIsSMSService("Telnyx"));
    EXPECT_EQ(SMSMessengerNumber::fromJson(
                  {{"n_alias", "+4420"}, {"integration", "telnyx"}, {"is_own_number", true}, {"is_free_number", false}}),
              (SMSMessengerNumber{"+4420", "telnyx", true, false}));
    // The two ownership flags are required; leaving them out throws instead of defaulting to
    // false.
    EXPECT_THROW(SMSMessengerNumber::fromJson({{"n_alias", "+4420"}, {"integration", "telnyx"}}), json::type_error);
}

TEST(MessengerRecords, HistoryItems)
{
    // Eight items go in and six come out: the system message 16 and the pause event are dropped,
    // and the others keep their order. The indexes below therefore refer to the filtered list, so
    // messages[1] is the fourth item here.
    const json history = json::array({
        {{"message_id", 15}, {"text", "Hi"}, {"system", false}, {"timestamp", ts()}, {"direction", 1},
         {"dialog_session_id", "s-1"}},
        {{"message_id", 16}, {"text", "internal"}, {"system", true}, {"timestamp", ts()}},
        {{"type", "dialog_event"}, {"event_type", "pause"}, {"timestamp", ts()}},
        {{"type", "dialog_event"}, {"event_type", "reopen"}, {"manager_id", "k-7"}, {"manager_name", "Olena"},
         {"timestamp", ts()}},
        {{"type", "dialog_event"}, {"event_type", "reopen"}, {"timestamp", ts("2024-05-01 10:05:00.000000")}},
        {{"message_id", "m-17"}, {"system", false}, {"timestamp", ts()}, {"direction", "0"},
         {"media", json::array({{{"id", "a"}}})}},
        {{"system", false}, {"timestamp", ts()}},
        {{"system", false}, {"timestamp", ts()}},
    });
    const auto messages = MessengerDialogChatMessage::listFromJson(&history);
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[0].id, "15");
    EXPECT_EQ(messages[0].dialogSessionId, "s-1");
    EXPECT_EQ(messages[0].direction, Direction::fromClient);
    // Events carry no message id, so one is built from the type, the event type, the date text and
    // the manager id, with "system" standing in when no manager is named. Reading the same event
    // twice gives the same id.
    EXPECT_EQ(messages[1].id, "dialog_event_reopen_2024-05-01 10:00:00.000000_k-7");
    EXPECT_EQ(messages[1].dialogEvent->localizedText(), "Olena reopened the dialog");
    // This event has no direction field and still counts as coming from the manager.
    EXPECT_EQ(messages[1].direction, Direction::fromManager);
    EXPECT_EQ(messages[2].id, "dialog_event_reopen_2024-05-01 10:05:00.000000_system");
    EXPECT_EQ(messages[2].dialogEvent->localizedText(), "System reopened the dialog");
    EXPECT_EQ(messages[3].text, ""); // media without text
    EXPECT_EQ(messages[3].direction, Direction::fromManager);
    // The placeholder appears only when both text and media are absent; the item before this one
    // had media and kept an empty text.
    EXPECT_EQ(messages[4].text, "This is not text message");
    // Messages without an id get distinct local ids, never "null".
    EXPECT_TRUE(messages[4].hasLocalId());
    EXPECT_TRUE(messages[5].hasLocalId());
    // Both items have the same content, so only the generated part can keep their ids apart.
    EXPECT_NE(messages[4].id, messages[5].id);
    EXPECT_FALSE(messages[0].hasLocalId());
    // A system message is read on its own, only lists drop it.
    EXPECT_TRUE(MessengerDialogChatMessage::fromJson(history[1]).system);
    // The system flag is missing here, and it is required even when a single message is read.
    EXPECT_THROW(MessengerDialogChatMessage::fromJson({{"message_id", 1}, {"timestamp", ts()}}), json::type_error);
    EXPECT_TRUE(MessengerDialogChatMessage::listFromJson(nullptr).empty());

    // Equality leaves the session out and counts absent media as empty.
    auto same = messages[0];
    same.dialogSessionId = "other";
    same.media = std::vector<MessengerDialogMedia>{};
    EXPECT_EQ(same, messages[0]);

    const auto skeleton = MessengerDialogChatMessage::template_();
    // The template needs an id of its own, so it gets a random (version 4) UUID and not a fixed
    // text.
    EXPECT_EQ(QUuid::fromString(QString::fromStdString(skeleton.id)).version(), QUuid::Random);
    // The trailing Z marks the time as UTC, in contrast to the service dates built by ts(), which
    // have no suffix.
    EXPECT_TRUE(QString::fromStdString(skeleton.timestamp.date).endsWith(u'Z'));
    EXPECT_EQ(skeleton.direction, Direction::fromManager);

    // The real-time message carries its last messages through the same reader.
    MessengerWSSDialogChat chat;
    chat.lastMessages = messages;
    EXPECT_NE(chat, MessengerWSSDialogChat{});
}

TEST(MessengerRecords, MediaItems)
{
    // Declared before the logger is set up so that the folder outlives the logging into it; its
    // destructor deletes the folder.
    QTemporaryDir folder;
    std::vector<std::string> lines;
    LogOptions options;
    options.folderRoot = folder.path();
    // The callback gets a string_view, so each line is copied into a std::string that stays valid.
    // It also refers to the local vector, which is why the options must be replaced before this
    // test returns.
    options.console = [&](std::string_view line) { lines.emplace_back(line); };
    AppLogs::instance().setOptions(options);
    AppLogs::instance().enableDebugLogging();

    struct Row {
        json input;
        MessengerDialogMedia expected;
    };
    // A missing file_type is derived from the extension whatever its case, but a given one wins:
    // ANIM.GIF with "video" stays a video. A size of 1024.9 is cut to 1024, "%20" is decoded, and
    // the incomplete escape in "broken%2" leaves the name as it was. Only the first two parts of a
    // MIME type count, and an absent one gives the pair file and "null".
    const Row rows[] = {
        {{{"id", "m1"}, {"file_name", "ANIM.GIF"}, {"size", 1024.9}},
         {"m1", "ANIM.GIF", "image", {MediaKind::file, "null"}, 1024, 0, false}},
        {{{"id", "m2"}, {"file_name", "ANIM.GIF"}, {"file_type", "video"}, {"mime_type", "video/mp4"}, {"status", 1}},
         {"m2", "ANIM.GIF", "video", {MediaKind::video, "mp4"}, 0, 1, false}},
        {{{"file_name", "my%20report.pdf"}, {"mime_type", "application/pdf"}, {"thumbnail", true}},
         {"", "my report.pdf", "file", {MediaKind::file, "pdf"}, 0, 0, true}},
        {{{"id", 9}, {"file_name", "broken%2"}, {"mime_type", "image/png/extra"}, {"status", -3}},
         {"9", "broken%2", "file", {MediaKind::image, "png"}, 0, -3, false}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MessengerDialogMedia::fromMap(row.input), row.expected) << row.input.dump();

    // The rows above may already have logged lines of this kind, so only the difference between
    // the two counts is checked.
    const auto errorsBefore = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("MessengerDialogChatMedia") != std::string::npos && l.find("_parseMimeType") != std::string::npos;
    });
    // A MIME type without a slash does not throw. It yields the same fallback pair as an absent
    // one and writes one error line.
    EXPECT_EQ(MessengerDialogMedia::fromMap({{"mime_type", "jpeg"}}).mimeType,
              (std::pair<MediaKind, std::string>{MediaKind::file, "null"}));
    const auto errorsAfter = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("MessengerDialogChatMedia") != std::string::npos && l.find("_parseMimeType") != std::string::npos;
    });
    AppLogs::instance().dispose();
    // The logger is shared by the whole process, so fresh options take the place of the callback
    // that points at the local vector and of the temporary folder.
    AppLogs::instance().setOptions(LogOptions{});
    EXPECT_EQ(errorsAfter - errorsBefore, 1);

    // A finished upload replaces the processing item once.
    MessengerDialogChat chat;
    MessengerDialogChatMessage withMedia;
    withMedia.id = "1";
    withMedia.media = std::vector{MessengerDialogMedia{"m1", "a.png", "image", {MediaKind::image, "png"}, 5, 0, false}};
    // The first message has no media, so the search has to pass over it and find m1 in the second
    // one.
    chat.messages = {MessengerDialogChatMessage{}, withMedia};
    MessengerWSSMediaUploaded uploaded{"m1", "d", "e", "image", "a.png", 7, "image/png", true};
    // The upload event has no status field to copy; the finished item gets status 1, where the
    // waiting one has 0.
    const auto done = MessengerDialogMedia::fromMediaEvent(uploaded);
    EXPECT_EQ(done.status, 1);
    const auto first = chat.updateMessageMediaIfNeeded(done);
    ASSERT_TRUE(first.updatedMessage);
    EXPECT_EQ(first.updatedMessage->media->at(0), done);
    // Called on the returned chat, where m1 is already finished. A repeated event therefore
    // reports no updated message and leaves the chat equal.
    const auto second = first.chat.updateMessageMediaIfNeeded(done);
    EXPECT_FALSE(second.updatedMessage);
    EXPECT_EQ(second.chat, first.chat);
}

TEST(MessengerRecords, ChatsAndTemplates)
{
    const json messages = json::array({
        {{"message_id", 1}, {"text", "a"}, {"system", false}, {"timestamp", ts()}},
        {{"message_id", 2}, {"text", "b"}, {"system", false}, {"timestamp", ts()}},
        {{"message_id", 3}, {"text", "c"}, {"system", false}, {"timestamp", ts()}},
    });
    const auto archived = MessengerDialogChat::fromClosedDialogJson({{"messages", messages}}, "d-1");
    ASSERT_EQ(archived.messages.size(), 3u);
    // The closed form reverses the messages: 1, 2, 3 becomes 3, 2, 1. The open form below keeps
    // the order it receives.
    EXPECT_EQ(archived.messages[0].id, "3");
    EXPECT_EQ(archived.messages[2].id, "1");
    // The archived input holds nothing but messages, so this flag is set by the reader and the
    // missing client becomes an empty text.
    EXPECT_TRUE(archived.isLastMessages);
    EXPECT_EQ(archived.client, "");

    const json open = {{"messages", messages}, {"client", "anna_k"}, {"fio", ""}, {"phone", ""},
                       {"needIntroduce", true}, {"isLastMessages", false}, {"draft_message", {{"text", "later"}}}};
    const auto chat = MessengerDialogChat::fromJson(open, "d-1");
    EXPECT_EQ(chat.messages[0].id, "1");
    EXPECT_EQ(chat.draftMessage, "later");
    // With fio and phone both empty, the name falls back to the client field.
    EXPECT_EQ(chat.clientName(), "anna_k");
    EXPECT_EQ(chat.dialogId, "d-1");
    // The field is passed as a function returning an optional, which lets a copy clear the draft:
    // no function keeps the old value, while a function returning an empty optional removes it.
    EXPECT_FALSE(chat.copyWith({.draftMessage = [] { return std::optional<std::string>(); }}).draftMessage);
    json noFlag = open;
    noFlag.erase("isLastMessages");
    // An open chat must state whether these are its last messages; only the closed form can do
    // without the flag.
    EXPECT_THROW(MessengerDialogChat::fromJson(noFlag, "d-1"), json::type_error);

    // languagesList may be an object or an array. From the object only the values are kept, in
    // document order, which relies on ordered_json: a sorting json type would put "en" before "uk"
    // and swap the result. Array entries are turned into text, so 5 becomes "5".
    const json templates = {
        {"templates", json::array({{{"id", "t1"},
                                    {"name", "Greeting"},
                                    {"texts", json::array({{{"language", "en"}, {"text", "Hello"}, {"default", true}}})}}})},
        {"languagesList", {{"uk", "Ukrainian"}, {"en", "English"}}},
    };
    const auto response = DialogTemplateResponse::fromJson(templates);
    EXPECT_EQ(response.languagesList, (std::vector<std::string>{"Ukrainian", "English"}));
    EXPECT_EQ(response.templates.at(0).texts.at(0), (DialogTemplateText{"en", "Hello", true}));
    EXPECT_EQ(DialogTemplateResponse::fromJson(json::object()), DialogTemplateResponse::empty());
    EXPECT_EQ(DialogTemplateResponse::fromJson({{"templates", json::array()}, {"languagesList", {"en", 5}}})
                  .languagesList,
              (std::vector<std::string>{"en", "5"}));

    EXPECT_EQ(RequestPhoneNumberOptions::getMessage("Bulgarian"), RequestPhoneNumberOptions::getMessage("English"));
    try {
        RequestPhoneNumberOptions::getMessage("German");
        // Reached only if getMessage did not throw; without this line the test would pass silently
        // in that case.
        ADD_FAILURE() << "German has no text";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown option: German");
    }
    EXPECT_EQ(whatsapp_delivery_error::fromCode(131047), WhatsAppDeliveryErrorType::windowExpired);
    EXPECT_EQ(whatsapp_delivery_error::fromCode(std::nullopt), WhatsAppDeliveryErrorType::unknown);
}

} // namespace
