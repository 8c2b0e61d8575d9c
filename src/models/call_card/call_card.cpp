#include "models/call_card/call_card.h"

#include "base/api_exception.h"

#include <algorithm>
#include <cctype>

namespace tvy {

using Json = nlohmann::ordered_json;

namespace {

// The member named `key`, or null when it is missing or null.
const Json* presentMember(const Json& o, const char* key)
{
    if (!o.is_object())
        return nullptr;
    const auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

bool blank(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// A missing or null list reads as empty; anything but a list of objects
// fails the read.
const Json& objectList(const Json& card, const char* key)
{
    static const Json empty = Json::array();
    const Json* list = presentMember(card, key);
    if (!list)
        return empty;
    if (!list->is_array())
        throw UnableToProcess();
    for (const Json& item : *list)
        if (!item.is_object())
            throw UnableToProcess();
    return *list;
}

} // namespace

std::string cardText(const Json& object, const char* key)
{
    const Json* v = presentMember(object, key);
    if (!v)
        return {};
    return v->is_string() ? v->get<std::string>() : v->dump();
}

std::int64_t cardSeconds(const Json& object, const char* key)
{
    const std::string text = cardText(object, key);
    if (text.empty())
        return 0;
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size() || text.size() > 18)
        return 0;
    for (std::size_t j = i; j < text.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(text[j])))
            return 0;
    return std::stoll(text);
}

CallCardDetails CallCardDetails::fromJson(const Json& call)
{
    CallCardDetails d;
    d.uniqueId = cardText(call, "uniqueId");
    d.callType = cardText(call, "call_type");
    d.disposition = cardText(call, "disposition");
    d.connectedWith = cardText(call, "connected_with");
    d.duration = cardSeconds(call, "duration");
    d.manager = cardText(call, "manager");
    d.billsec = cardSeconds(call, "billsec");
    d.waitingTime = cardSeconds(call, "waiting_time");
    return d;
}

CallComment CallComment::fromJson(const Json& comment)
{
    return {cardText(comment, "author"), cardText(comment, "date"), cardText(comment, "body")};
}

CallCard CallCard::fromJson(const Json& card)
{
    if (!card.is_object())
        throw UnableToProcess();
    CallCard out;
    if (const Json* call = presentMember(card, "call")) {
        if (!call->is_object())
            throw UnableToProcess();
        out.call = CallCardDetails::fromJson(*call);
    }
    for (const Json& category : objectList(card, "category")) {
        std::string name = cardText(category, "name");
        if (!name.empty())
            out.categories.push_back(std::move(name));
    }
    for (const Json& comment : objectList(card, "comments")) {
        CallComment c = CallComment::fromJson(comment);
        if (!blank(c.body))
            out.comments.push_back(std::move(c));
    }
    return out;
}

Json CallCategoryChange::toJson() const { return Json{{"name", name}, {"is_deleted", isDeleted}}; }

} // namespace tvy
