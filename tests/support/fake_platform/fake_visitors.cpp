#include "fake_visitors.h"

#include <QDateTime>

namespace tvy::test {

using json = FakeVisitors::json;

json FakeVisitors::resolved(const json& value, const char* key, bool asText)
{
    json out = value;
    if (out.is_object() && out.contains("minutesAgo")) {
        const std::int64_t at =
            QDateTime::currentSecsSinceEpoch() - 60 * out["minutesAgo"].get<std::int64_t>();
        out.erase("minutesAgo");
        out[key] = asText ? json(std::to_string(at)) : json(at);
    }
    return out;
}

json FakeVisitors::insightResult(const std::string& clientId) const
{
    const auto it = insights_.find(clientId);
    if (it == insights_.end())
        throw FakePlatform::RpcError{32404, "No data for this client"};
    json result = it->second;
    if (result.contains("allSessions")) {
        for (json& session : result["allSessions"]) {
            if (session.contains("summarySession"))
                session["summarySession"] = resolved(session["summarySession"], "dateOfSession");
            if (session.contains("sessionData"))
                for (json& entry : session["sessionData"])
                    entry = resolved(entry, "date");
        }
    }
    if (result.contains("topPageviews"))
        for (json& page : result["topPageviews"])
            page = resolved(page, "lastIner");
    return result;
}

void FakeVisitors::install(FakePlatform& fake)
{
    fake.rpc(QStringLiteral("analyticsApi"), QStringLiteral("getTvyVistrelData"), [this](const json& params) {
        return insightResult(params.value("clientId", std::string()));
    });
    fake.rpc(QStringLiteral("platformIntegration"), QStringLiteral("getRealtimeUsers"), [this](const json& params) {
        const std::int64_t projectId = params.value("projectId", std::int64_t(0));
        const auto it = onSite_.find(projectId);
        if (it == onSite_.end())
            return json::array();
        json result = it->second;
        if (result.is_object())
            for (auto& [key, visitor] : result.items())
                visitor = resolved(visitor, "calldate", true);
        return result;
    });
}

void FakeVisitors::load(const json& section)
{
    const json insights = section.value("insights", json::object());
    for (const auto& [clientId, insight] : insights.items())
        setInsight(clientId, insight);
    const json projects = section.value("projects", json::array());
    for (const json& project : projects)
        setOnSite(project.at("projectId").get<std::int64_t>(), project.value("onSite", json::object()));
}

} // namespace tvy::test
