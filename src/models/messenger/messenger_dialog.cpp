/*
 * Turns the messenger service's JSON into dialogs and pages of dialogs, and derives the name a
 * dialog is shown under. The strict and the lenient form each read their own fields and share
 * readCommon() for the rest; the archived form builds on the lenient one. A page is read by one
 * routine that takes the dialog parser as a function pointer, so the three page forms differ only
 * in how they read an item.
 */
#include "models/messenger/messenger_dialog.h"

#include "models/messenger/messenger_json.h"
#include "models/messenger/messenger_texts.h"
#include "base/helpers/transformer_helper.h"

namespace tvy {

namespace mj = messenger_json;
using Json = nlohmann::ordered_json;

namespace {

// Looks up the spelling a first and falls back to b only when a yields nothing, so a wins when
// both are there.
const Json* firstOf(const Json& o, std::string_view a, std::string_view b)
{
    const Json* v = messengerJson.find(o, a);
    return v ? v : messengerJson.find(o, b);
}

// The detour through QString strips Unicode white space too, not just the ASCII kind.
std::string trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

// What the strict and the project form read alike.
void readCommon(MessengerDialog& d, const Json& json)
{
    // A name of blanks becomes "", which lets dialogName() pass on to the next candidate.
    d.crmName = trimmed(messengerJson.optText(json, "crmName").value_or(""));
    const Json* last = messengerJson.find(json, "lastMessage");
    std::string lastText = last ? mj::textForm(*last) : std::string();
    // An absent last message and an empty one are treated alike: both show the placeholder text.
    d.lastMessage = lastText.empty() ? messenger_texts::notTextMessage().toStdString() : std::move(lastText);
    d.lastMessageMediaType = messengerJson.optText(json, "lastMessageMediaType");
    d.transferredByFio = messengerJson.optText(json, "transferredByFio");
    d.draftText = messengerJson.optText(json, "draft_text");
    d.unreadCount = messengerJson.optInteger(json, "unreadCount").value_or(0);
    d.assignedManager = MessengerDialogAssignedManager::fromJson(messengerJson.find(json, "assignedManager"));
}

} // namespace

MessengerDialogChatMessageDirection directionFromJson(const Json* value)
{
    return value && mj::textForm(*value) == "0" ? MessengerDialogChatMessageDirection::fromManager
                                                 : MessengerDialogChatMessageDirection::fromClient;
}

std::optional<MessengerDialogAssignedManager> MessengerDialogAssignedManager::fromJson(const Json* value)
{
    // Anything but an object means no manager here, not an error, so even the strict dialog form
    // accepts it.
    if (!value || !value->is_object())
        return std::nullopt;
    const Json* id = messengerJson.find(*value, "id");
    const Json* name = messengerJson.find(*value, "name");
    if (!id || !name)
        return std::nullopt;
    MessengerDialogAssignedManager m{mj::textForm(*id), mj::textForm(*name)};
    // Because empty ids are dropped here, isAssignedTo() cannot match a parsed dialog against an
    // empty manager id.
    if (m.id.empty() || m.name.empty())
        return std::nullopt;
    return m;
}

MessengerDialog MessengerDialog::fromJson(const Json& json)
{
    MessengerDialog d;
    // These members are read with text(), not optText(), so one that is missing fails the dialog,
    // and with it the page being read.
    d.id = messengerJson.text(json, "id");
    d.externalChatId = messengerJson.text(json, "external_chat_id");
    d.userName = messengerJson.text(json, "userName");
    d.integrationName = messengerJson.text(json, "integrationName");
    d.googleClientId = messengerJson.text(json, "googleClientId");
    d.fio = messengerJson.text(json, "fio");
    d.phone = messengerJson.text(json, "phone");
    readCommon(d, json);
    d.direction = directionFromJson(messengerJson.find(json, "direction"));
    d.lastMessageTime = mj::time(messengerJson.find(json, "lastMessageTime"));
    return d;
}

MessengerDialog MessengerDialog::fromProjectDialogJson(const Json& json)
{
    MessengerDialog d;
    d.id = messengerJson.text(json, "id");
    // Either spelling is accepted, and without both the id stays "". A value that is no text is
    // still an error even in this lenient form, reported under the first spelling whichever key
    // was found.
    if (const Json* external = firstOf(json, "external_chat_id", "externalChatId")) {
        if (!external->is_string())
            messengerJson.wrongType("external_chat_id", "a text");
        d.externalChatId = external->get<std::string>();
    }
    d.userName = messengerJson.optText(json, "userName").value_or("");
    d.integrationName = messengerJson.optText(json, "integrationName").value_or("");
    d.googleClientId = messengerJson.optText(json, "googleClientId").value_or("");
    d.fio = messengerJson.optText(json, "fio").value_or("");
    d.phone = messengerJson.optText(json, "phone").value_or("");
    readCommon(d, json);
    // The project list's own key is preferred, and the key of the strict form serves as the
    // fallback; the time below works the same way.
    d.direction = directionFromJson(firstOf(json, "lastMessageDirection", "direction"));
    d.lastMessageTime = mj::time(firstOf(json, "lastMessageAt", "lastMessageTime"));
    return d;
}

MessengerDialog MessengerDialog::fromClosedDialogJson(const Json& json)
{
    MessengerDialog d = fromProjectDialogJson(json);
    d.closedAt = mj::time(messengerJson.find(json, "closedAt"));
    return d;
}

bool MessengerDialog::isAssignedTo(const std::optional<std::string>& managerId) const
{
    // With no manager id given, or no manager assigned, the answer is false: two absent values do
    // not count as a match.
    return managerId && assignedManager && assignedManager->id == *managerId;
}

QString MessengerDialog::dialogName() const
{
    // The CRM name wins for every kind of dialog. After it, SMS dialogs go straight to the phone
    // number even when fio or userName is filled, while others try fio, then userName, and reach
    // the phone only when both are empty.
    if (!crmName.empty())
        return QString::fromStdString(crmName);
    if (!isSmsMessengerDialog()) {
        if (!fio.empty())
            return QString::fromStdString(fio);
        // Must stand before the userName test below, or the placeholder "Unknown User" would be
        // shown as a name.
        if (isChat() && userName == "Unknown User")
            return QStringLiteral("Kelvora Chat");
        if (!userName.empty())
            return QString::fromStdString(userName);
    }
    return TransformerHelper::prettyDirectionTransformer(QString::fromStdString(phone));
}

MessengerDialog MessengerDialog::copyWith(const Changes& changes) const
{
    MessengerDialog d = *this;
    if (changes.lastMessage)
        d.lastMessage = *changes.lastMessage;
    if (changes.direction)
        d.direction = *changes.direction;
    if (changes.unreadCount)
        d.unreadCount = *changes.unreadCount;
    // Here the function's presence means "change": a set function that returns none clears the
    // time, an unset one keeps it. The same holds for closedAt and draftText.
    if (changes.lastMessageTime)
        d.lastMessageTime = changes.lastMessageTime();
    if (changes.closedAt)
        d.closedAt = changes.closedAt();
    if (changes.draftText)
        d.draftText = changes.draftText();
    return d;
}

MessengerProjectDialogsResult MessengerProjectDialogsResult::fromJsonWithDialogParser(const Json& json,
                                                                                      DialogParser parse)
{
    MessengerProjectDialogsResult r;
    if (const Json* dialogs = messengerJson.optList(json, "dialogs")) {
        r.dialogs.reserve(dialogs->size());
        // An exception from parse is not caught, so a single unreadable dialog fails the whole
        // page rather than being skipped.
        for (const Json& item : *dialogs)
            r.dialogs.push_back(parse(item));
    }
    r.total = messengerJson.optInteger(json, "total").value_or(0);
    r.hasMore = messengerJson.optBoolean(json, "hasMore").value_or(false);
    // These three stay optional, so a count the service did not send can be told from a count of
    // 0; total above makes no such difference.
    r.smsTotal = messengerJson.optInteger(json, "smsTotal");
    r.chatTotal = messengerJson.optInteger(json, "chatTotal");
    r.totalUnreadCount = messengerJson.optInteger(json, "totalUnreadCount");
    return r;
}

MessengerProjectDialogsResult MessengerProjectDialogsResult::fromOpenedDialogsJson(const Json& json)
{
    // The only page form with the strict parser: a dialog without "phone", for instance, fails
    // here but passes in fromJson() with an empty phone.
    return fromJsonWithDialogParser(json, &MessengerDialog::fromJson);
}

MessengerProjectDialogsResult MessengerProjectDialogsResult::fromJson(const Json& json)
{
    return fromJsonWithDialogParser(json, &MessengerDialog::fromProjectDialogJson);
}

MessengerProjectDialogsResult MessengerProjectDialogsResult::fromClosedDialogsJson(const Json& json)
{
    return fromJsonWithDialogParser(json, &MessengerDialog::fromClosedDialogJson);
}

std::string_view channelName(MessengerProjectDialogChannel channel)
{
    switch (channel) {
    case MessengerProjectDialogChannel::sms:
        return "sms";
    case MessengerProjectDialogChannel::chat:
        return "chat";
    // Listed without a default label, so the compiler can warn when a new channel is added; all
    // shares the final return.
    case MessengerProjectDialogChannel::all:
        break;
    }
    return "all";
}

} // namespace tvy
