#include "models/vistrel_info/vistrel_info.h"

#include "base/helpers/transformer_helper.h"
#include "models/crm/crm_json.h"
#include "platform/async/clock.h"

#include <QByteArray>
#include <QCoreApplication>

#include <chrono>
#include <cmath>

namespace tvy {

namespace {

using Json = nlohmann::ordered_json;
using namespace crm_json;

std::string text(const Json& o, std::string_view key) { return optText(o, key).value_or(std::string()); }
std::string requiredText(const Json& o, std::string_view key) { return required(optText(o, key)); }
std::int64_t integer(const Json& o, std::string_view key, std::int64_t absent = 0)
{
    return optInteger(o, key).value_or(absent);
}
std::int64_t requiredInteger(const Json& o, std::string_view key) { return required(optInteger(o, key)); }

template <class T, class Read>
std::vector<T> listOf(const Json& o, std::string_view key, Read read)
{
    std::vector<T> out;
    if (const Json* list = optList(o, key)) {
        out.reserve(list->size());
        for (const Json& element : *list)
            out.push_back(read(element));
    }
    return out;
}

// The values go into a query and a path: a client id with "&" or "#" must
// not add parameters of its own to the link.
std::string encoded(const std::string& value)
{
    return QByteArray::fromStdString(value).toPercentEncoding().toStdString();
}

std::string cardLink(const std::string& callId, const VistrelLinkContext& link)
{
    const std::string id = encoded(callId);
    return link.reportsBase + "call_log/" + encoded(link.projectId) + "/client-card?uniqueId=" + id +
           "&linkedId=" + id + "&clientId=" + encoded(link.clientId);
}

constexpr std::int64_t kWeek = 7 * 86400;

} // namespace

SessionData SessionData::fromJson(const Json& json, const VistrelLinkContext& link)
{
    SessionData d;
    d.callee = text(json, "callee");
    d.caller = text(json, "caller");
    d.date = requiredInteger(json, "date");
    d.duration = integer(json, "duration", -1);
    d.status = text(json, "status");
    d.title = text(json, "title");
    d.time = integer(json, "time", -1);
    d.type = requiredText(json, "type");
    d.path = text(json, "path");
    if (json.contains("callId")) {
        // A null call id still names a call card, as the service sends it.
        d.callCardLink = cardLink(text(json, "callId"), link);
    }
    return d;
}

QString SessionData::whenSessionStarted() const
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch());
    const auto age = static_cast<std::int64_t>(std::llround(double(now.count()) / 1000.0 - double(date)));
    // The shared phrase tops out at "less than a week": an older visit must
    // not read as a recent one.
    if (age >= kWeek)
        return QCoreApplication::translate("VistrelSessionAge", "More than week ago");
    return TransformerHelper::durationToApproximatelyWordTransformer(static_cast<int>(age));
}

SummarySession SummarySession::fromJson(const Json& json)
{
    SummarySession s;
    s.browser = text(json, "browser");
    s.dateOfSession = requiredInteger(json, "dateOfSession");
    s.device = text(json, "device");
    s.geostation = requiredText(json, "geostation");
    s.operatingSystem = text(json, "operatingSystem");
    s.city = text(json, "city");
    s.countryIso = text(json, "countryIso");
    return s;
}

UTMSession UTMSession::fromJson(const Json& json)
{
    return {requiredText(json, "campaign"), requiredText(json, "content"), requiredText(json, "medium"),
            requiredText(json, "referral"), requiredText(json, "source"),  requiredText(json, "term")};
}

Session Session::fromJson(const Json& json, const VistrelLinkContext& link)
{
    Session s;
    if (!present(json, "sessionData"))
        throw UnableToProcess();
    s.sessionData = listOf<SessionData>(json, "sessionData",
                                        [&](const Json& e) { return SessionData::fromJson(e, link); });
    const Json* summary = present(json, "summarySession");
    const Json* utm = present(json, "utmSession");
    if (!summary || !utm)
        throw UnableToProcess();
    s.summarySession = SummarySession::fromJson(*summary);
    s.utmSession = UTMSession::fromJson(*utm);
    return s;
}

std::optional<SessionData> Session::getSessionDataByType() const
{
    for (const SessionData& d : sessionData)
        if (d.type == "pageview")
            return d;
    return std::nullopt;
}

PageView PageView::fromJson(const Json& json)
{
    return {requiredInteger(json, "count"), requiredInteger(json, "lastIner"), requiredText(json, "path"),
            requiredInteger(json, "time"), requiredText(json, "title")};
}

VistrelInfo VistrelInfo::fromJson(const Json& json, const VistrelLinkContext& link)
{
    VistrelInfo v;
    v.device = text(json, "device");
    v.browser = text(json, "browser");
    v.city = text(json, "city");
    v.countryIso = text(json, "countryIso");
    v.source = text(json, "source");
    v.medium = text(json, "medium");
    v.campaign = text(json, "campaign");
    v.content = text(json, "content");
    v.term = text(json, "term");
    v.operatingSystem = text(json, "operatingSystem");
    v.referral = text(json, "referral");
    v.geostation = text(json, "geostation");
    v.countOfPagesViews = integer(json, "countOfPagesViews");
    v.totalCalls = integer(json, "totalCalls");
    v.sessionsForPeriod = integer(json, "sessionsForPeriod");
    v.forPeriodCalls = integer(json, "forPeriodCalls");
    v.daysFromLastSession = integer(json, "daysFromLastSession");
    v.daysFromFirstSession = integer(json, "daysFromFirstSession");
    v.topPageviews = listOf<PageView>(json, "topPageviews", [](const Json& e) { return PageView::fromJson(e); });
    v.allSessions = listOf<Session>(json, "allSessions", [&](const Json& e) { return Session::fromJson(e, link); });
    return v;
}

bool VistrelInfo::isEmptyData() const
{
    VistrelInfo empty;
    return *this == empty;
}

std::optional<VisitorWebsite> VistrelInfo::visitorWebsite() const
{
    if (allSessions.empty() || allSessions.front().sessionData.empty())
        return std::nullopt;
    const auto page = allSessions.front().getSessionDataByType();
    if (!page || page->path.empty())
        return std::nullopt;
    return VisitorWebsite{page->title.empty() ? page->path : page->title, page->path};
}

} // namespace tvy
