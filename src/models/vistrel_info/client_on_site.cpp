#include "models/vistrel_info/client_on_site.h"

#include "base/helpers/json_input.h"
#include "base/helpers/transformer_helper.h"
#include "models/crm/crm_json.h"

#include <charconv>

namespace tvy {

namespace {

std::int64_t wholeSeconds(const std::string& s)
{
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw UnableToProcess();
    return v;
}
} // namespace

ClientOnSite ClientOnSite::fromJson(const Json& json)
{
    ClientOnSite c;
    c.name = crmTextOf(json, "fio", "fullName");
    c.userfield = crmJson.text(json, "userfield");
    c.pages = crmJson.text(json, "pages");
    c.currentPage = crmJson.text(json, "current_page");
    c.time = wholeSeconds(crmJson.text(json, "calldate"));
    c.clientId = crmJson.text(json, "client_id");
    c.sessionDuration = crmJson.integer(json, "session_duration");
    // Only links the row to a contact: a value of another kind means none.
    const Json* contact = crmJson.find(json, "klvrContactId");
    if (contact)
        c.klvrContactId = json_input::wholeNumber<std::int64_t>(*contact);
    return c;
}

QString ClientOnSite::getClientTitle() const
{
    if (!name.empty())
        return QString::fromStdString(name);
    return TransformerHelper::prettyDirectionTransformer(QString::fromStdString(userfield));
}

QString ClientOnSite::getDuration() const
{
    return TransformerHelper::prettyDurationTransformer(static_cast<int>(sessionDuration));
}

QString ClientOnSite::getClearedPhoneNumber() const
{
    return TransformerHelper::clearedPhoneNumber(QString::fromStdString(userfield));
}

QString ClientOnSite::avatarPath() const
{
    const QString number = getClearedPhoneNumber();
    const QChar last = number.isEmpty() ? QChar() : number.back();
    if (!last.isDigit())
        return QString::fromLatin1(kDefaultAvatar);
    return QStringLiteral("assets/images/user/user_") + last + QStringLiteral(".svg");
}

} // namespace tvy
