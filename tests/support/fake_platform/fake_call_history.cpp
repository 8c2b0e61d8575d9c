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
        const std::set<std::string>& processed = processed_[p->projectId];
        std::vector<const json*> listed;
        for (const json& row : p->aiCalls)
            if (!processed.contains(row.value("uniqueId", "")))
                listed.push_back(&row);
        json calls = json::array();
        const std::size_t first = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(perPage);
        for (std::size_t i = first; i < listed.size() && i < first + static_cast<std::size_t>(perPage); ++i)
            calls.push_back(publicRow(*listed[i]));
        return Reply::ofJson(json{{"calls", calls},
                                  {"page", page},
                                  {"perPage", perPage},
                                  {"total", static_cast<std::int64_t>(listed.size())}});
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
        if (r.header("auth-key").value_or(QByteArray()) != QByteArray::fromStdString(p->authKey))
            return Reply::withStatus(401);
        const json& body = r.data;
        if (!body.is_object() || !body.contains("uniqueIds") || !body["uniqueIds"].is_array() ||
            !body.contains("userId") || !body["userId"].is_number_integer() || !body.contains("reason") ||
            !body["reason"].is_string())
            return Reply::ofJson(json{{"status", "error"}, {"message", "uniqueIds, userId and reason required"}});
        p->checks.push_back(r.data);
        for (const json& id : body["uniqueIds"])
            if (id.is_string())
                processed_[p->projectId].insert(id.get<std::string>());
        return Reply::ofJson(json{{"status", "ok"}});
    });
    installCards(fake);
}

FakeCallHistory::Project& FakeCallHistory::projectOf(const json& params)
{
    Project* p = params.contains("projectId") && params["projectId"].is_number_integer()
                     ? project(params["projectId"].get<std::int64_t>())
                     : nullptr;
    if (!p)
        throw FakePlatform::RpcError{-32602, "Project not found"};
    return *p;
}

json FakeCallHistory::cardOf(const Project& project, const std::string& uniqueId) const
{
    if (project.cards.contains(uniqueId))
        return project.cards[uniqueId];
    json call = {{"uniqueId", uniqueId}};
    auto fromRow = [&](const json& row, bool missed) {
        const std::int64_t billsec = row.value("billsec", std::int64_t(0));
        call["call_type"] = row.value("call_type", "in");
        call["disposition"] = row.value("disposition", "");
        call["connected_with"] = missed ? "" : row.value("dst", "");
        call["duration"] = billsec + 12;
        call["manager"] = missed || billsec == 0 ? "" : project.agentName;
        call["billsec"] = billsec;
        call["waiting_time"] = 12;
    };
    for (const json& row : project.myCalls)
        if (row.value("uniqueid", "") == uniqueId)
            fromRow(row, false);
    for (const json& row : project.missedCalls)
        if (row.value("uniqueid", "") == uniqueId)
            fromRow(row, true);
    return json{{"call", call}, {"category", json::array()}, {"comments", json::array()}};
}

void FakeCallHistory::installCards(FakePlatform& fake)
{
    auto uniqueIdOf = [](const json& params) {
        if (!params.contains("uniqueId") || !params["uniqueId"].is_string())
            throw FakePlatform::RpcError{-32602, "uniqueId required"};
        return params["uniqueId"].get<std::string>();
    };
    fake.rpc(QStringLiteral("reportsApi"), QStringLiteral("getCallCardDataForTVY"), [this, uniqueIdOf](const json& params) {
        const Project& p = projectOf(params);
        return cardOf(p, uniqueIdOf(params));
    });
    fake.rpc(QStringLiteral("reportsApi"), QStringLiteral("saveCallCommentForTVY"), [this, uniqueIdOf](const json& params) {
        Project& p = projectOf(params);
        const std::string id = uniqueIdOf(params);
        json card = cardOf(p, id);
        const std::string now =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        card["comments"].push_back(
            json{{"author", p.agentName}, {"date", now}, {"body", params.at("comment").value("commentBody", "")}});
        p.cards[id] = card;
        return json(true);
    });
    fake.rpc(QStringLiteral("reportsApi"), QStringLiteral("setCategoryToCallForTVY"), [this, uniqueIdOf](const json& params) {
        Project& p = projectOf(params);
        const std::string id = uniqueIdOf(params);
        json card = cardOf(p, id);
        json& set = card["category"];
        for (const json& change : params.value("category", json::array())) {
            const std::string name = change.value("name", "");
            json kept = json::array();
            for (const json& c : set)
                if (c.value("name", "") != name)
                    kept.push_back(c);
            if (!change.value("is_deleted", false))
                kept.push_back(json{{"name", name}});
            set = kept;
        }
        p.cards[id] = card;
        return json(true);
    });
    fake.rpc(QStringLiteral("apiV3"), QStringLiteral("getProjectCategories"), [this](const json& params) {
        const Project& p = projectOf(params);
        json list = json::array();
        for (const std::string& name : p.categories)
            list.push_back(json{{"categoryName", name}});
        return list;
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
        p.agentName = entry.value("agentName", p.agentName);
        for (const json& name : entry.value("categories", json::array()))
            p.categories.push_back(name.get<std::string>());
        p.cards = entry.value("cards", json::object());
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
