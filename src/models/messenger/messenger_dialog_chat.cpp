/*
 * Reads the history of a dialog from the service's JSON: messages, their media, dialog events and
 * delivery errors. listFromJson() is the centre: it decides for each item whether it is an event
 * or a message, and drops what the chat does not show; the open and the closed form of a chat both
 * go through it. Changes are made on copies: copyWith() and updateMessageMediaIfNeeded() return
 * new values and leave the original as it was. Equality and the media update both rely on ids, so
 * the way ids are formed matters.
 */
#include "models/messenger/messenger_dialog_chat.h"

#include "base/app_logs.h"
#include "base/helpers/json_input.h"
#include "models/events/messenger_wss_payloads.h"
#include "models/messenger/messenger_json.h"
#include "models/messenger/messenger_texts.h"
#include "platform/async/clock.h"
#include "base/helpers/uri_helper.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tvy {

namespace mj = messenger_json;
using Json = nlohmann::ordered_json;

namespace {

// The position is the enumerator's value: fromCode() casts the index to the enum and code()
// indexes back. "reopen" is index 3, for example, so an entry moved or inserted here needs the
// same move in the enum.
constexpr std::array<std::string_view, 5> kEventCodes = {"take_from_queue", "close_manual", "close_auto", "reopen",
                                                         "transfer"};

std::string newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

bool endsWith(std::string_view text, std::string_view tail)
{
    // The length test must come first: for a shorter text the subtraction would wrap around and
    // substr() would throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string lower(std::string text)
{
    // The parameter is unsigned char because tolower() is undefined for negative values, which
    // bytes of non-ASCII UTF-8 text would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A JSON number truncated to a whole number; 0 when absent. One that no
// whole number holds is of the wrong kind.
std::int64_t truncated(const Json& o, std::string_view key)
{
    const Json* v = messengerJson.find(o, key);
    if (!v)
        return 0;
    if (auto n = json_input::truncatedNumber<std::int64_t>(*v))
        return *n;
    // No return follows, so this relies on wrongType() throwing.
    messengerJson.wrongType(key, "a number in range");
}

} // namespace

MessengerDialogChatMessageTimestamp MessengerDialogChatMessageTimestamp::fromJson(const Json& json)
{
    // All three members are read as required ones, and braces evaluate them left to right, so a
    // missing date is reported before a missing timezone.
    return {messengerJson.text(json, "date"), messengerJson.integer(json, "timezone_type"),
            messengerJson.text(json, "timezone")};
}

namespace dialog_event_type {

MessengerDialogChatEventType fromCode(std::string_view code)
{
    for (std::size_t i = 0; i < kEventCodes.size(); ++i)
        if (kEventCodes[i] == code)
            return MessengerDialogChatEventType(i);
    return MessengerDialogChatEventType::unknown;
}

std::string_view code(MessengerDialogChatEventType type)
{
    const auto i = std::size_t(type);
    // A value past the table, as unknown is, must not be used as an index.
    return i < kEventCodes.size() ? kEventCodes[i] : std::string_view("unknown");
}

} // namespace dialog_event_type

MessengerDialogChatEvent MessengerDialogChatEvent::fromJson(const Json& json)
{
    MessengerDialogChatEvent e;
    // A missing type becomes "", which matches no code and so ends up as unknown. Names and ids
    // may be absent without failing the event.
    e.type = dialog_event_type::fromCode(messengerJson.optText(json, "event_type").value_or(""));
    e.managerId = messengerJson.optText(json, "manager_id");
    e.managerName = messengerJson.optText(json, "manager_name");
    e.targetManagerId = messengerJson.optText(json, "target_manager_id");
    e.targetManagerName = messengerJson.optText(json, "target_manager_name");
    return e;
}

QString MessengerDialogChatEvent::localizedText() const
{
    using messenger_texts::translate;
    using messenger_texts::withArgs;
    // An absent name is replaced by the translated word "System"; a name that is present is used
    // as it is.
    auto nameOr = [&](const std::optional<std::string>& name) {
        return name ? QString::fromStdString(*name) : translate("MessengerDialogChatEvent", "System");
    };
    switch (type) {
    case MessengerDialogChatEventType::takeFromQueue:
        return withArgs(translate("MessengerDialogChatEvent", "{name} took the dialog from the queue"),
                        {{"name", nameOr(managerName)}});
    case MessengerDialogChatEventType::closeManual:
        return withArgs(translate("MessengerDialogChatEvent", "{name} closed the dialog"),
                        {{"name", nameOr(managerName)}});
    case MessengerDialogChatEventType::closeAuto:
        return translate("MessengerDialogChatEvent", "The dialog was closed automatically");
    case MessengerDialogChatEventType::reopen:
        return withArgs(translate("MessengerDialogChatEvent", "{name} reopened the dialog"),
                        {{"name", nameOr(managerName)}});
    case MessengerDialogChatEventType::transfer:
        return withArgs(translate("MessengerDialogChatEvent", "{name} transferred the dialog to {targetName}"),
                        {{"name", nameOr(managerName)}, {"targetName", nameOr(targetManagerName)}});
    case MessengerDialogChatEventType::unknown:
        break;
    }
    // An unknown event has no text; listFromJson() leaves such events out of the history.
    return QString();
}

MessengerMessageError messengerMessageErrorFromMessage(std::string_view text)
{
    if (text == "Uploaded file is too big")
        return MessengerMessageError::tooBigFile;
    if (text == "Unsupported media extension error")
        return MessengerMessageError::unsupportedFileExtension;
    // Two service texts share one meaning here, and all comparisons are exact.
    // media_error_type::fromMessage() knows only the first of the two and has no counterpart for
    // "Error opening file".
    if (text == "Media already loaded or timed out" || text == "Media timed out")
        return MessengerMessageError::expiredUrl;
    if (text == "Error opening file")
        return MessengerMessageError::cantOpen;
    return MessengerMessageError::unknown;
}

// Splits at the first "/" and cuts the subtype at a second one: "image/png" gives image and "png",
// "application/pdf" gives file and "pdf", "a/b/c" gives file and "b". Parameters are not removed,
// so "text/plain; charset=utf-8" keeps everything after the slash as its subtype.
std::pair<MediaKind, std::string> MessengerDialogMedia::parseMimeType(std::string_view text)
{
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        log.e("MessengerDialogChatMedia", "_parseMimeType", "no \"/\" in the MIME type");
        // The same pair that fromMap() gets from its default "file/null", so an absent and a
        // malformed type look alike to callers.
        return {MediaKind::file, "null"};
    }
    const std::string_view type = text.substr(0, slash);
    std::string_view subtype = text.substr(slash + 1);
    subtype = subtype.substr(0, subtype.find('/'));
    MediaKind kind = MediaKind::file;
    if (type == "image")
        kind = MediaKind::image;
    else if (type == "video")
        kind = MediaKind::video;
    else if (type == "audio")
        kind = MediaKind::audio;
    else if (type == "text")
        kind = MediaKind::text;
    return {kind, std::string(subtype)};
}

MessengerDialogMedia MessengerDialogMedia::fromMap(const Json& json)
{
    MessengerDialogMedia m;
    // Taken in text form, since updateMessageMediaIfNeeded() compares ids as texts.
    if (const Json* id = messengerJson.find(json, "id"))
        m.id = mj::textForm(*id);
    // The raw name is kept beside the decoded one: fileName gets the decoded form, while the
    // extension test below looks at the name as sent.
    const std::optional<std::string> rawName = messengerJson.optText(json, "file_name");
    m.fileName = UriHelper::safeDecodeUri(rawName ? std::optional(QString::fromStdString(*rawName)) : std::nullopt)
                     .toStdString();
    m.fileType = messengerJson.optText(json, "file_type").value_or("file");
    // A GIF sent as a plain file is shown as an image: "Cat.GIF" with the type "file", or with
    // none, becomes "image". Only fileType changes; mimeType is still read from its own member.
    if (m.fileType == "file" && rawName && endsWith(lower(*rawName), ".gif"))
        m.fileType = "image";
    m.mimeType = parseMimeType(messengerJson.optText(json, "mime_type").value_or("file/null"));
    m.size = truncated(json, "size");
    m.status = truncated(json, "status");
    m.thumbnail = messengerJson.optBoolean(json, "thumbnail").value_or(false);
    return m;
}

MessengerDialogMedia MessengerDialogMedia::fromMediaEvent(const MessengerWSSMediaUploaded& event)
{
    MessengerDialogMedia m;
    m.id = event.id;
    m.fileName = event.fileName;
    m.fileType = event.type;
    m.mimeType = parseMimeType(event.mimeType);
    m.size = event.size;
    // An upload event means the item is ready: 1 is the code that media_status::fromCode() reads
    // as success and that updateMessageMediaIfNeeded() treats as done.
    m.status = 1;
    m.thumbnail = event.thumbnail;
    return m;
}

std::string MessengerDialogMedia::toString() const
{
    // Indexed by the value of MediaKind, so the order must stay that of the enum.
    static const char* kinds[] = {"image", "video", "audio", "text", "file"};
    return "MessengerDialogChatMedia(id: " + id + ", fileName: " + fileName + ", fileType: " + fileType +
           ", mimeType: (MediaKind." + kinds[int(mimeType.first)] + ", " + mimeType.second +
           "), size: " + std::to_string(size) + ", status: " + std::to_string(status) +
           ", thumbnail: " + (thumbnail ? "true" : "false") + ")";
}

MessengerDialogChatMessage MessengerDialogChatMessage::fromJson(const Json& json)
{
    MessengerDialogChatMessage m;
    // Without an id from the service a random one is made under the local prefix. It differs on
    // each read, so the same JSON read twice then gives two unequal messages.
    if (const Json* id = messengerJson.find(json, "message_id"))
        m.id = mj::textForm(*id);
    else
        m.id = std::string(kLocalIdPrefix) + newUuid();
    const Json* media = messengerJson.optList(json, "media");
    std::string text = messengerJson.optText(json, "text").value_or("");
    // The placeholder is used only when there is neither text nor a media list; a message with
    // media and no text keeps its text field untouched, so the media stands alone.
    if (!text.empty())
        m.text = std::move(text);
    else if (!media)
        m.text = messenger_texts::notTextMessage().toStdString();
    m.system = messengerJson.boolean(json, "system");
    m.autoClosed = messengerJson.optBoolean(json, "auto_closed").value_or(false);
    const Json* timestamp = messengerJson.find(json, "timestamp");
    // Relies on missing() throwing, as the pointer is dereferenced right after.
    if (!timestamp)
        messengerJson.missing("timestamp");
    m.timestamp = MessengerDialogChatMessageTimestamp::fromJson(*timestamp);
    m.direction = directionFromJson(messengerJson.find(json, "direction"));
    m.dialogSessionId = messengerJson.optText(json, "dialog_session_id").value_or("");
    if (media) {
        std::vector<MessengerDialogMedia> items;
        items.reserve(media->size());
        for (const Json& item : *media)
            items.push_back(MessengerDialogMedia::fromMap(item));
        m.media = std::move(items);
    }
    // The member may be absent, but once there it must be a text; a text that is not recognised
    // still marks the message with the unknown error.
    if (messengerJson.find(json, "error"))
        m.error = messengerMessageErrorFromMessage(messengerJson.text(json, "error"));
    return m;
}

MessengerDialogChatMessage MessengerDialogChatMessage::fromDialogEventJson(const Json& json)
{
    MessengerDialogChatMessage m;
    // Must be read before the id is built below, which uses the event's type and manager.
    m.dialogEvent = MessengerDialogChatEvent::fromJson(json);
    const Json* timestamp = messengerJson.find(json, "timestamp");
    if (!timestamp)
        messengerJson.missing("timestamp");
    m.timestamp = MessengerDialogChatMessageTimestamp::fromJson(*timestamp);
    // Events carry no id of their own, so one is built from type, date and manager. A reopening at
    // date D without a manager becomes "dialog_event_reopen_D_system". Being derived, it stays the
    // same when the history is loaded again, unlike the random id of a message.
    m.id = "dialog_event_" + std::string(dialog_event_type::code(m.dialogEvent->type)) + "_" + m.timestamp.date +
           "_" + m.dialogEvent->managerId.value_or("system");
    m.direction = MessengerDialogChatMessageDirection::fromManager;
    return m;
}

std::vector<MessengerDialogChatMessage> MessengerDialogChatMessage::listFromJson(const Json* list)
{
    std::vector<MessengerDialogChatMessage> out;
    // No list and a JSON null both mean an empty history; any other value that is not an array is
    // an error.
    if (!list || list->is_null())
        return out;
    if (!list->is_array())
        messengerJson.wrongType("messages", "a list");
    out.reserve(list->size());
    for (const Json& item : *list) {
        const Json* type = messengerJson.find(item, "type");
        // is_string() must be tested before get_ref(), which throws on a value of another type.
        if (type && type->is_string() && type->get_ref<const std::string&>() == "dialog_event") {
            auto event = fromDialogEventJson(item);
            if (event.dialogEvent->type != MessengerDialogChatEventType::unknown)
                out.push_back(std::move(event));
            continue;
        }
        // The message is read in full before the system flag is tested, so a malformed system
        // message fails the list even though a good one would only be dropped.
        auto message = fromJson(item);
        if (!message.system)
            out.push_back(std::move(message));
    }
    return out;
}

// Starts an outgoing message: a fresh random id without the local prefix, the manager's direction
// and the current time. Text and media are left for the caller, for instance through copyWith().
MessengerDialogChatMessage MessengerDialogChatMessage::template_()
{
    MessengerDialogChatMessage m;
    m.id = newUuid();
    m.direction = MessengerDialogChatMessageDirection::fromManager;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch());
    // Formatted in UTC with milliseconds, to agree with the timezone "UTC" set below.
    m.timestamp.date = QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
    m.timestamp.timezoneType = 0;
    m.timestamp.timezone = "UTC";
    return m;
}

MessengerDialogChatMessage MessengerDialogChatMessage::copyWith(
    std::optional<std::string> newText, std::optional<std::optional<std::vector<MessengerDialogMedia>>> newMedia) const
{
    // For the media the outer optional says whether to change it and the inner one may be none,
    // which removes the list. An outer nullopt keeps the old media.
    MessengerDialogChatMessage m = *this;
    if (newText)
        m.text = std::move(*newText);
    if (newMedia)
        m.media = std::move(*newMedia);
    return m;
}

bool MessengerDialogChatMessage::operator==(const MessengerDialogChatMessage& o) const
{
    static const std::vector<MessengerDialogMedia> none;
    // No media list and an empty one count as equal, so a message does not seem changed merely
    // because the service sent an empty list.
    return id == o.id && text == o.text && system == o.system && autoClosed == o.autoClosed &&
           timestamp == o.timestamp && direction == o.direction && media.value_or(none) == o.media.value_or(none) &&
           error == o.error && dialogEvent == o.dialogEvent;
}

MessengerDialogChat MessengerDialogChat::fromJson(const Json& json, std::string dialogId)
{
    MessengerDialogChat c;
    c.dialogId = std::move(dialogId);
    c.messages = MessengerDialogChatMessage::listFromJson(messengerJson.find(json, "messages"));
    // The open form reads these as required members, whereas the closed form below replaces
    // missing ones by empty texts.
    c.client = messengerJson.text(json, "client");
    c.fio = messengerJson.text(json, "fio");
    c.phone = messengerJson.text(json, "phone");
    c.smsNumber = messengerJson.optText(json, "smsNumber");
    c.needIntroduce = messengerJson.boolean(json, "needIntroduce");
    c.isLastMessages = messengerJson.boolean(json, "isLastMessages");
    // The draft is an object of its own, and its text may be absent, which leaves no draft.
    if (const Json* draft = messengerJson.find(json, "draft_message"))
        c.draftMessage = messengerJson.optText(*draft, "text");
    return c;
}

MessengerDialogChat MessengerDialogChat::fromClosedDialogJson(const Json& json, std::string dialogId)
{
    MessengerDialogChat c;
    c.dialogId = std::move(dialogId);
    c.messages = MessengerDialogChatMessage::listFromJson(messengerJson.find(json, "messages"));
    // A closed dialog's messages are put in the opposite order to the one received; the open form
    // keeps the order as it comes.
    std::reverse(c.messages.begin(), c.messages.end());
    c.client = messengerJson.optText(json, "client").value_or("");
    c.fio = messengerJson.optText(json, "fio").value_or("");
    c.phone = messengerJson.optText(json, "phone").value_or("");
    c.smsNumber = messengerJson.optText(json, "smsNumber");
    // Fixed, not read from the JSON: an archived dialog asks for no introduction and counts as
    // holding its last messages.
    c.needIntroduce = false;
    c.isLastMessages = true;
    return c;
}

DialogUpdateResult MessengerDialogChat::updateMessageMediaIfNeeded(const MessengerDialogMedia& media) const
{
    // Works on a copy of the whole chat. With no match the copy equals the original and
    // updatedMessage stays none, which is how a caller can tell that nothing changed.
    DialogUpdateResult result{*this, std::nullopt};
    for (auto& message : result.chat.messages) {
        if (!message.media)
            continue;
        bool replaced = false;
        for (auto& item : *message.media) {
            // An item whose status is 1 is left alone. If media "7" arrives with status 1 while
            // the stored item has 0, it is replaced; the same event coming again finds status 1
            // and changes nothing.
            if (item.id == media.id && item.status != 1) {
                item = media;
                replaced = true;
            }
        }
        // Copied after the inner loop, so it contains all replaced items of the message. The outer
        // loop runs on, so if several messages hold the media, all are updated and the last one is
        // reported.
        if (replaced)
            result.updatedMessage = message;
    }
    return result;
}

MessengerDialogChat MessengerDialogChat::copyWith(Changes changes) const
{
    MessengerDialogChat c = *this;
    if (changes.messages)
        c.messages = std::move(*changes.messages);
    if (changes.fio)
        c.fio = std::move(*changes.fio);
    if (changes.phone)
        c.phone = std::move(*changes.phone);
    if (changes.isLastMessages)
        c.isLastMessages = *changes.isLastMessages;
    // A function instead of a value, so that the draft can be cleared: a set function returning
    // none removes it, an unset one keeps it.
    if (changes.draftMessage)
        c.draftMessage = changes.draftMessage();
    return c;
}

namespace whatsapp_delivery_error {

WhatsAppDeliveryErrorType fromCode(std::optional<std::int64_t> code)
{
    // An absent code equals no number, so it passes both tests and gives unknown.
    if (code == 131047)
        return WhatsAppDeliveryErrorType::windowExpired;
    if (code == 131031)
        return WhatsAppDeliveryErrorType::accountLocked;
    return WhatsAppDeliveryErrorType::unknown;
}

QString message(WhatsAppDeliveryErrorType type)
{
    // QT_TRANSLATE_NOOP only marks the literals for the translation tools and yields them
    // unchanged; the lookup happens in translate() below, whose context must be the same string as
    // in the macros.
    const char* key =
        type == WhatsAppDeliveryErrorType::windowExpired
            ? QT_TRANSLATE_NOOP(
                  "WhatsAppDeliveryErrorType",
                  "The message was not delivered: WhatsApp lets you write only within 24 hours of the client's "
                  "last message")
        : type == WhatsAppDeliveryErrorType::accountLocked
            ? QT_TRANSLATE_NOOP("WhatsAppDeliveryErrorType",
                                "The message was not delivered: the WhatsApp account is blocked")
            : QT_TRANSLATE_NOOP("WhatsAppDeliveryErrorType", "The message was not delivered");
    return messenger_texts::translate("WhatsAppDeliveryErrorType", key);
}

} // namespace whatsapp_delivery_error

std::string RequestPhoneNumberOptions::getMessage(std::string_view language)
{
    static const char* english = "Please, press the button in the chat menu to share your contact info";
    // Bulgarian deliberately shares the English text. Language names are matched exactly, so
    // "english" or an empty name ends in the exception below.
    if (language == "English" || language == "Bulgarian")
        return english;
    if (language == "Ukrainian")
        return "Будь ласка, натисніть на кнопку в меню чату, щоб поділитися вашими контактними даними";
    if (language == "Russian")
        return "Пожалуйста, нажмите на кнопку в меню чата, чтобы поделиться вашими контактными данными";
    throw std::invalid_argument("Unknown option: " + std::string(language));
}

} // namespace tvy
