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


template <class T, class Read>
std::vector<T> listOf(const Json& o, std::string_view key, Read read)
{
    std::vector<T> out;
    if (const Json* list = crmJson.optList(o, key)) {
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
    d.callee = crmJson.text(json, "callee", "");
    d.caller = crmJson.text(json, "caller", "");
    d.date = crmJson.integer(json, "date");
    d.duration = crmJson.integer(json, "duration", -1);
    d.status = crmJson.text(json, "status", "");
    d.title = crmJson.text(json, "title", "");
    d.time = crmJson.integer(json, "time", -1);
    d.type = crmJson.text(json, "type");
    d.path = crmJson.text(json, "path", "");
    if (json.contains("callId")) {
        // A null call id still names a call card, as the service sends it.
        d.callCardLink = cardLink(crmJson.text(json, "callId", ""), link);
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
    s.browser = crmJson.text(json, "browser", "");
    s.dateOfSession = crmJson.integer(json, "dateOfSession");
    s.device = crmJson.text(json, "device", "");
    s.geostation = crmJson.text(json, "geostation");
    s.operatingSystem = crmJson.text(json, "operatingSystem", "");
    s.city = crmJson.text(json, "city", "");
    s.countryIso = crmJson.text(json, "countryIso", "");
    return s;
}

UTMSession UTMSession::fromJson(const Json& json)
{
    return {crmJson.text(json, "campaign"), crmJson.text(json, "content"), crmJson.text(json, "medium"),
            crmJson.text(json, "referral"), crmJson.text(json, "source"),  crmJson.text(json, "term")};
}

Session Session::fromJson(const Json& json, const VistrelLinkContext& link)
{
    Session s;
    if (!crmJson.find(json, "sessionData"))
        throw UnableToProcess();
    s.sessionData = listOf<SessionData>(json, "sessionData",
                                        [&](const Json& e) { return SessionData::fromJson(e, link); });
    const Json* summary = crmJson.find(json, "summarySession");
    const Json* utm = crmJson.find(json, "utmSession");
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
    return {crmJson.integer(json, "count"), crmJson.integer(json, "lastIner"), crmJson.text(json, "path"),
            crmJson.integer(json, "time"), crmJson.text(json, "title")};
}

VistrelInfo VistrelInfo::fromJson(const Json& json, const VistrelLinkContext& link)
{
    VistrelInfo v;
    v.device = crmJson.text(json, "device", "");
    v.browser = crmJson.text(json, "browser", "");
    v.city = crmJson.text(json, "city", "");
    v.countryIso = crmJson.text(json, "countryIso", "");
    v.source = crmJson.text(json, "source", "");
    v.medium = crmJson.text(json, "medium", "");
    v.campaign = crmJson.text(json, "campaign", "");
    v.content = crmJson.text(json, "content", "");
    v.term = crmJson.text(json, "term", "");
    v.operatingSystem = crmJson.text(json, "operatingSystem", "");
    v.referral = crmJson.text(json, "referral", "");
    v.geostation = crmJson.text(json, "geostation", "");
    v.countOfPagesViews = crmJson.integer(json, "countOfPagesViews", 0);
    v.totalCalls = crmJson.integer(json, "totalCalls", 0);
    v.sessionsForPeriod = crmJson.integer(json, "sessionsForPeriod", 0);
    v.forPeriodCalls = crmJson.integer(json, "forPeriodCalls", 0);
    v.daysFromLastSession = crmJson.integer(json, "daysFromLastSession", 0);
    v.daysFromFirstSession = crmJson.integer(json, "daysFromFirstSession", 0);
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
