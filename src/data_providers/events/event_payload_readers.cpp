#include "data_providers/events/event_payload_readers.h"

#include "base/helpers/uri_helper.h"

#include <nlohmann/json.hpp>

namespace tvy {

MessengerWSSDialogChat readDialogChat(const Json& text)
{
    MessengerWSSDialogChat c;
    c.dialogId = eventJson.optText(text, "dialog_id").value_or("");
    c.client = eventJson.optText(text, "client").value_or("");
    c.unreadCount = eventJson.optInteger(text, "unread_count").value_or(0);
    auto last = text.find("lastMessage");
    c.lastMessages = MessengerDialogChatMessage::listFromJson(last == text.end() ? nullptr : &*last);
    return c;
}

MessengerWSSMediaError readMediaError(const Json& frame)
{
    MessengerWSSMediaError e;
    e.id = eventJson.text(frame, "id");
    e.dialogId = eventJson.text(frame, "dialog_id");
    e.eventid = eventJson.text(frame, "eventid");
    e.type = eventJson.text(frame, "type");
    e.fileName = eventJson.text(frame, "file_name");
    return e;
}

MessengerWSSMediaUploaded readMediaUploaded(const Json& frame)
{
    MessengerWSSMediaUploaded u;
    u.id = eventJson.text(frame, "id");
    u.dialogId = eventJson.text(frame, "dialog_id");
    u.eventid = eventJson.text(frame, "eventid");
    u.type = eventJson.text(frame, "type");
    const auto& meta = eventJson.object(frame, "meta");
    std::optional<QString> name;
    if (auto n = eventJson.optText(meta, "file_name"))
        name = QString::fromStdString(*n);
    u.fileName = UriHelper::safeDecodeUri(name).toStdString();
    u.size = eventJson.integer(meta, "size");
    u.mimeType = eventJson.text(meta, "mime_type");
    u.thumbnail = eventJson.boolean(meta, "thumbnail");
    return u;
}

} // namespace tvy
