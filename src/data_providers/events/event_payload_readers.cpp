#include "data_providers/events/event_payload_readers.h"

#include "base/helpers/json_input.h"
#include "base/helpers/uri_helper.h"

#include <nlohmann/json.hpp>

namespace tvy {

namespace eventf {

namespace {
const Json* find(const Json& o, std::string_view key)
{
    if (!o.is_object())
        throw EventFrameError("not an object where \"" + std::string(key) + "\" was expected");
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}
const Json& require(const Json& o, std::string_view key)
{
    if (const Json* v = find(o, key))
        return *v;
    throw EventFrameError("missing \"" + std::string(key) + "\"");
}
[[noreturn]] void wrongType(std::string_view key, const char* expected)
{
    throw EventFrameError("\"" + std::string(key) + "\" is not " + expected);
}
} // namespace

const Json& object(const Json& o, std::string_view key)
{
    const Json& v = require(o, key);
    if (!v.is_object())
        wrongType(key, "an object");
    return v;
}

std::string text(const Json& o, std::string_view key)
{
    const Json& v = require(o, key);
    if (!v.is_string())
        wrongType(key, "a text");
    return v.get<std::string>();
}

std::optional<std::string> optText(const Json& o, std::string_view key)
{
    const Json* v = find(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongType(key, "a text");
    return v->get<std::string>();
}

bool boolean(const Json& o, std::string_view key)
{
    const Json& v = require(o, key);
    if (!v.is_boolean())
        wrongType(key, "a boolean");
    return v.get<bool>();
}

std::optional<bool> optBoolean(const Json& o, std::string_view key)
{
    const Json* v = find(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongType(key, "a boolean");
    return v->get<bool>();
}

std::int64_t integer(const Json& o, std::string_view key)
{
    if (auto n = optInteger(o, key))
        return *n;
    throw EventFrameError("missing \"" + std::string(key) + "\"");
}

std::optional<std::int64_t> optInteger(const Json& o, std::string_view key)
{
    const Json* v = find(o, key);
    if (!v)
        return std::nullopt;
    if (auto n = json_input::wholeNumber<std::int64_t>(*v))
        return n;
    wrongType(key, "an integer in range");
}

} // namespace eventf

MessengerWSSDialogChat readDialogChat(const nlohmann::ordered_json& text)
{
    MessengerWSSDialogChat c;
    c.dialogId = eventf::optText(text, "dialog_id").value_or("");
    c.client = eventf::optText(text, "client").value_or("");
    c.unreadCount = eventf::optInteger(text, "unread_count").value_or(0);
    auto last = text.find("lastMessage");
    c.lastMessages = MessengerDialogChatMessage::listFromJson(last == text.end() ? nullptr : &*last);
    return c;
}

MessengerWSSMediaError readMediaError(const nlohmann::ordered_json& frame)
{
    MessengerWSSMediaError e;
    e.id = eventf::text(frame, "id");
    e.dialogId = eventf::text(frame, "dialog_id");
    e.eventid = eventf::text(frame, "eventid");
    e.type = eventf::text(frame, "type");
    e.fileName = eventf::text(frame, "file_name");
    return e;
}

MessengerWSSMediaUploaded readMediaUploaded(const nlohmann::ordered_json& frame)
{
    MessengerWSSMediaUploaded u;
    u.id = eventf::text(frame, "id");
    u.dialogId = eventf::text(frame, "dialog_id");
    u.eventid = eventf::text(frame, "eventid");
    u.type = eventf::text(frame, "type");
    const auto& meta = eventf::object(frame, "meta");
    std::optional<QString> name;
    if (auto n = eventf::optText(meta, "file_name"))
        name = QString::fromStdString(*n);
    u.fileName = UriHelper::safeDecodeUri(name).toStdString();
    u.size = eventf::integer(meta, "size");
    u.mimeType = eventf::text(meta, "mime_type");
    u.thumbnail = eventf::boolean(meta, "thumbnail");
    return u;
}

} // namespace tvy
