#include "fake_call_history.h"

#include <QDateTime>
#include <QUrlQuery>

#include <algorithm>

namespace tvy::test {

using json = FakeCallHistory::json;
using Reply = FakePlatform::Reply;

namespace {

QDateTime calldateOf(const json& row)
{
    if (row.contains("calldate") && row["calldate"].is_string())
        return QDateTime::fromString(QString::fromStdString(row["calldate"].get<std::string>()),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QDateTime::currentDateTime().addSecs(-60 * row.value("minutesAgo", std::int64_t(0)));
}

json publicRow(const json& row)
{
    json out = FakeCallHistory::withCalldate(row);
    out.erase("minutesAgo");
    out.erase("own");
    return out;
}

} // namespace

json FakeCallHistory::withCalldate(const json& row)
{
    json out = row;
    if (!out.contains("calldate") && out.contains("minutesAgo"))
        out["calldate"] = calldateOf(row).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    return out;
}

void FakeCallHistory::install(FakePlatform& fake)
{
    fake.route("GET", FakePlatform::servicePath("api") + QStringLiteral("/calls/list"), [this](const auto& r) {
        const QUrlQuery query(r.query);
        const QString filters = query.queryItemValue(QStringLiteral("filters"), QUrl::FullyDecoded);
        const QString authKey = query.queryItemValue(QStringLiteral("auth-key"), QUrl::FullyDecoded);
        const QDate from = QDate::fromString(query.queryItemValue(QStringLiteral("from")), Qt::ISODate);
        const int limit = query.queryItemValue(QStringLiteral("limit")).toInt();
        const Project* p = nullptr;
        for (const Project& candidate : projects_)
            if (QString::fromStdString(candidate.authKey) == authKey &&
                filters.startsWith(QStringLiteral("employee_number=") + QString::fromStdString(candidate.extension) +
                                   u','))
                p = &candidate;
        if (!p)
            return Reply::ofJson(json{{"error", {{"message", "Unknown employee"}}}});
        json rows = json::array();
        for (const json& row : p->myCalls) {
            if (static_cast<int>(rows.size()) >= limit)
                break;
            if (from.isValid() && calldateOf(row).date() < from)
                continue;
            rows.push_back(publicRow(row));
        }
        return Reply::ofJson(rows);
    });
    fake.rpc(QStringLiteral("reportsApi"), QStringLiteral("getDataForMissedCallsForTVY"), [this](const json& params) {
        const Project* p = params.contains("projectId") && params["projectId"].is_number_integer()
                               ? project(params["projectId"].get<std::int64_t>())
                               : nullptr;
        if (!p)
            throw FakePlatform::RpcError{-32602, "Project not found"};
        const auto range = params.value("date", json::array({0, 0}));
        const std::int64_t from = range.at(0).get<std::int64_t>();
        const std::int64_t to = range.at(1).get<std::int64_t>();
        const std::int64_t limit = params.value("limit", json::array({0, 25})).at(1).get<std::int64_t>();
        const bool own = params.value("isOwn", false);
        json rows = json::array();
        for (const json& row : p->missedCalls) {
            if (static_cast<std::int64_t>(rows.size()) >= limit)
                break;
            const std::int64_t at = calldateOf(row).toSecsSinceEpoch();
            if (at < from || at > to || (own && !row.value("own", false)))
                continue;
            rows.push_back(publicRow(row));
        }
        return rows;
    });
    const QString bridge = FakePlatform::servicePath("aiVoiceAgentBridgeApi") + QStringLiteral("/api/v1/projects/{id}");
    fake.route("GET", bridge + QStringLiteral("/calls"), [this](const auto& r) {
        const Project* p = project(r.pathParams.at(QStringLiteral("id")).toLongLong());
        if (!p || r.header("auth-key").value_or(QByteArray()) != QByteArray::fromStdString(p->authKey))
            return Reply::withStatus(401);
        const QUrlQuery query(r.query);
        const int page = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
        const int perPage = std::max(1, query.queryItemValue(QStringLiteral("per_page")).toInt());
        json calls = json::array();
        const std::size_t first = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(perPage);
        for (std::size_t i = first; i < p->aiCalls.size() && i < first + static_cast<std::size_t>(perPage); ++i)
            calls.push_back(publicRow(p->aiCalls[i]));
        return Reply::ofJson(json{{"calls", calls},
                                  {"page", page},
                                  {"perPage", perPage},
                                  {"total", static_cast<std::int64_t>(p->aiCalls.size())}});
    });
    fake.route("GET", bridge + QStringLiteral("/calls/details"), [this](const auto& r) {
        const Project* p = project(r.pathParams.at(QStringLiteral("id")).toLongLong());
        if (!p)
            return Reply::withStatus(404);
        const std::string id =
            QUrlQuery(r.query).queryItemValue(QStringLiteral("uniqueids"), QUrl::FullyDecoded).toStdString();
        json calls = json::array();
        if (p->aiDetails.contains(id))
            calls.push_back(p->aiDetails[id]);
        return Reply::ofJson(json{{"calls", calls}});
    });
    fake.route("POST", bridge + QStringLiteral("/calls/check"), [this](const auto& r) {
        Project* p = project(r.pathParams.at(QStringLiteral("id")).toLongLong());
        if (!p)
            return Reply::withStatus(404);
        p->checks.push_back(r.data);
        return Reply::ofJson(json{{"status", "ok"}});
    });
}

void FakeCallHistory::load(const json& section)
{
    for (const json& entry : section.value("projects", json::array())) {
        Project p;
        p.projectId = entry.at("projectId").get<std::int64_t>();
        p.authKey = entry.value("authKey", std::string());
        p.extension = entry.value("extension", std::string());
        for (const json& row : entry.value("myCalls", json::array()))
            p.myCalls.push_back(row);
        for (const json& row : entry.value("missedCalls", json::array()))
            p.missedCalls.push_back(row);
        for (const json& row : entry.value("aiCalls", json::array()))
            p.aiCalls.push_back(row);
        p.aiDetails = entry.value("aiDetails", json::object());
        addProject(std::move(p));
    }
}

FakeCallHistory::Project& FakeCallHistory::addProject(Project project)
{
    projects_.push_back(std::move(project));
    return projects_.back();
}

FakeCallHistory::Project* FakeCallHistory::project(std::int64_t projectId)
{
    for (Project& p : projects_)
        if (p.projectId == projectId)
            return &p;
    return nullptr;
}

} // namespace tvy::test
