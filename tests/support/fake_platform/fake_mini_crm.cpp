#include "fake_mini_crm.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>
#include <utility>

namespace tvy::test {

namespace {

using json = FakeMiniCrm::json;
using Reply = FakePlatform::Reply;

std::string digitsOf(const std::string& text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c >= '0' && c <= '9'; });
    return out;
}

bool hasLetter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::optional<std::int64_t> wholeNumber(const QString& text)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(n) : std::nullopt;
}

Reply message(const std::string& text, int status = 200)
{
    return Reply::ofJson(json{{"message", text}}, status);
}

Reply unauthorised() { return Reply::ofJson(json{{"code", 401}, {"message", "JWT Token not found"}}, 401); }

json direction(std::int64_t id, const std::string& type, const std::string& name, const std::string& value)
{
    return json{{"@id", "/contact_directions/" + std::to_string(id)},
                {"@type", "ContactDirections"},
                {"id", id},
                {"type", type},
                {"name", name},
                {"value", value},
                {"deleted", false}};
}

const char* const kFirstNames[] = {"Olena", "Taras",  "Iryna", "Andrii", "Maria", "Dmytro",
                                   "Sofia", "Oleh",   "Kateryna", "Yurii", "Anna", "Bohdan"};
const char* const kLastNames[] = {"Kovalenko", "Shevchenko", "Bondarenko", "Tkachenko", "Kravchenko", "Melnyk",
                                  "Boyko",     "Moroz",      "Lysenko",    "Marchenko", "Savchenko",  "Rudenko"};
const char* const kOrganizations[] = {"Northwind Trading", "Blue Harbor Logistics", "Sunfield Farms",
                                      "Granite Works"};

} // namespace

json FakeMiniCrm::client(std::int64_t id, std::int64_t projectId, const std::string& fullName,
                         const std::string& phone)
{
    return json{{"@id", "/contacts/" + std::to_string(id)},
                {"@type", "Contact"},
                {"id", id},
                {"projectId", projectId},
                {"fullName", fullName},
                {"contactLink", nullptr},
                {"leadLink", nullptr},
                {"dealLink", nullptr},
                {"responsible", nullptr},
                {"externalId", nullptr},
                {"leadId", nullptr},
                {"staffId", nullptr},
                {"googleClientId", nullptr},
                {"origin", "telvoy"},
                {"syncedAt", nullptr},
                {"contactDirections", json::array({direction(id * 10 + 1, "phone", "work", phone)})},
                {"organizations", json::array()},
                {"isImportedFromPhone", false}};
}

std::vector<json> FakeMiniCrm::generateClients(int count, std::int64_t projectId, std::int64_t firstId)
{
    std::vector<json> out;
    for (int i = 0; i < count; ++i) {
        const std::int64_t id = firstId + i;
        const std::string name = std::string(kFirstNames[i % 12]) + " " + kLastNames[(i * 5 + i / 12) % 12];
        const std::string tail = std::to_string(100000 + id).substr(1); // five digits
        // Half the numbers are written as people type them.
        const std::string phone = i % 2 == 0 ? "+3805012" + tail
                                             : "+38 (050) 12" + tail.substr(0, 1) + "-" + tail.substr(1, 2) + "-" +
                                                   tail.substr(3, 2);
        json c = client(id, projectId, name, phone);
        if (i % 3 == 1)
            c["contactDirections"].push_back(
                direction(id * 10 + 2, "email", "work", lower(kFirstNames[i % 12]) + std::to_string(id) + "@mail.test"));
        if (i % 5 == 0) {
            const std::string crm = "https://crm.telvoy.test/";
            c["leadLink"] = crm + "leads/" + std::to_string(id);
            c["contactLink"] = crm + "contacts/" + std::to_string(id);
            if (i % 10 == 0)
                c["dealLink"] = crm + "deals/" + std::to_string(id);
        }
        if (i % 4 == 3) {
            const int k = (i / 4) % 4;
            c["organizations"].push_back(json{{"@id", "/organizations/" + std::to_string(k + 1)},
                                              {"@type", "Organization"},
                                              {"id", k + 1},
                                              {"projectId", projectId},
                                              {"name", kOrganizations[k]},
                                              {"deleted", false}});
        }
        if (i % 6 == 5)
            c["googleClientId"] = "GA1.1." + std::to_string(id) + ".1700000000";
        out.push_back(std::move(c));
    }
    return out;
}

FakeMiniCrm::Project& FakeMiniCrm::addProject(Project project)
{
    projects_.push_back(std::move(project));
    return projects_.back();
}

FakeMiniCrm::Project* FakeMiniCrm::project(std::int64_t projectId)
{
    auto it = std::find_if(projects_.begin(), projects_.end(), [&](const Project& p) { return p.projectId == projectId; });
    return it == projects_.end() ? nullptr : &*it;
}

json& FakeMiniCrm::addClient(std::int64_t projectId, json record)
{
    Project* p = project(projectId);
    if (!p)
        throw std::invalid_argument("no such mini-CRM project");
    p->clients.push_back(std::move(record));
    return p->clients.back();
}

void FakeMiniCrm::load(const json& section)
{
    for (const json& entry : section.value("projects", json::array())) {
        Project p;
        p.projectId = entry.at("projectId").get<std::int64_t>();
        p.userId = entry.at("userId").get<std::int64_t>();
        p.apiToken = entry.at("apiToken").get<std::string>();
        for (const json& record : entry.value("clients", json::array()))
            p.clients.push_back(record);
        if (const auto g = entry.find("generate"); g != entry.end()) {
            for (json& record : generateClients(g->at("count").get<int>(), p.projectId, g->at("firstId").get<std::int64_t>()))
                p.clients.push_back(std::move(record));
        }
        addProject(std::move(p));
    }
    for (const json& entry : section.value("crmCallers", json::array())) {
        addCrmCaller({entry.at("projectId").get<std::int64_t>(), entry.value("callerId", std::string()),
                      entry.value("leadId", std::string()), entry.value("contactId", std::string()),
                      entry.at("result")});
    }
}

int FakeMiniCrm::countCalls(const std::string& prefix) const
{
    return int(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

void FakeMiniCrm::install(FakePlatform& fake)
{
    base_ = FakePlatform::servicePath("miniCRM");
    auto record = [this](const FakePlatform::Request& r) {
        std::string call = r.verb.toStdString() + " " + r.path.mid(base_.size()).toStdString();
        if (!r.query.isEmpty())
            call += "?" + r.query.toStdString();
        calls_.push_back(std::move(call));
    };
    fake.route("POST", base_ + "/login", [this, record](const FakePlatform::Request& r) {
        record(r);
        return login(r);
    });
    auto withProject = [this, record](auto handler) {
        return [this, record, handler](const FakePlatform::Request& r) {
            record(r);
            if (auto s = scripted())
                return *s;
            Project* p = authorised(r);
            return p ? handler(r, *p) : unauthorised();
        };
    };
    fake.route("GET", base_ + "/contacts", withProject([this](const auto& r, Project& p) {
                   Reply reply = list(r, p);
                   if (nextListDelay_.count() > 0)
                       reply = reply.after(std::exchange(nextListDelay_, std::chrono::milliseconds(0)));
                   return reply;
               }));
    fake.route("POST", base_ + "/contacts",
               withProject([this](const auto& r, Project& p) { return save(r, p, std::nullopt); }));
    fake.route("GET", base_ + "/contacts/{id}", withProject([this](const auto& r, Project& p) { return one(r, p); }));
    fake.route("PUT", base_ + "/contacts/{id}", withProject([this](const auto& r, Project& p) {
                   const auto id = wholeNumber(r.pathParams.at("id"));
                   return id ? save(r, p, id) : message("Contact not found");
               }));
    fake.route("DELETE", base_ + "/contacts/{id}",
               withProject([this](const auto& r, Project& p) { return remove(r, p); }));
    fake.rpc("getCallerDataFromCRM", [this](const json& params) { return callerData(params); });
}

std::optional<Reply> FakeMiniCrm::scripted()
{
    if (!nextMessage_)
        return std::nullopt;
    Reply r = message(*nextMessage_);
    nextMessage_.reset();
    return r;
}

Reply FakeMiniCrm::login(const FakePlatform::Request& r)
{
    ++logins_;
    if (auto s = scripted())
        return *s;
    const json& body = r.data;
    if (!body.is_object() || !body.value("id", json()).is_string() || !body.value("apitoken", json()).is_string())
        return message("Invalid credentials.", 401);
    const std::string id = body["id"].get<std::string>();
    const std::string apiToken = body["apitoken"].get<std::string>();
    for (const Project& p : projects_) {
        if (std::to_string(p.userId) == id && p.apiToken == apiToken) {
            const std::string token = "fake-crm-token." + std::to_string(p.projectId) + "." +
                                      std::to_string(logins_) + "." + signature(tokenEpoch_, p.projectId, logins_);
            return Reply::ofJson(json{{"token", token}});
        }
    }
    return message("Invalid credentials.", 401);
}

FakeMiniCrm::Project* FakeMiniCrm::authorised(const FakePlatform::Request& r)
{
    const auto authorization = r.header("Authorization");
    const auto projectHeader = r.header("x-project-id");
    if (!authorization || !projectHeader || !authorization->startsWith("Bearer "))
        return nullptr;
    // "fake-crm-token.<project>.<login>.<signature>"
    const QList<QByteArray> parts = authorization->mid(7).split('.');
    if (parts.size() != 4 || parts[0] != "fake-crm-token" || parts[1] != *projectHeader)
        return nullptr;
    bool projectOk = false, loginOk = false;
    const std::int64_t projectId = parts[1].toLongLong(&projectOk);
    const int login = parts[2].toInt(&loginOk);
    if (!projectOk || !loginOk || parts[3].toStdString() != signature(tokenEpoch_, projectId, login))
        return nullptr;
    return project(projectId);
}

std::string FakeMiniCrm::signature(int epoch, std::int64_t projectId, int login)
{
    const QByteArray text = "fake-crm-signing-key|" + QByteArray::number(epoch) + '|' + QByteArray::number(qint64(projectId)) +
                            '|' + QByteArray::number(login);
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(16).toStdString();
}

Reply FakeMiniCrm::list(const FakePlatform::Request& r, Project& p)
{
    const QUrlQuery query(r.query);
    const int perPage = query.hasQueryItem("itemsPerPage") ? query.queryItemValue("itemsPerPage").toInt()
                                                            : kDefaultPageSize;
    const int page = query.hasQueryItem("page") ? query.queryItemValue("page").toInt() : 1;
    if (perPage <= 0 || page <= 0)
        return Reply::ofJson(json{{"message", "Page not found."}}, 400);
    const std::string search = query.queryItemValue("search", QUrl::FullyDecoded).toStdString();
    const std::string searchDigits = hasLetter(search) ? std::string() : digitsOf(search);

    std::vector<const json*> found;
    for (const json& c : p.clients) {
        bool match = search.empty() || lower(c["fullName"].get<std::string>()).find(lower(search)) != std::string::npos;
        for (const json& d : c["contactDirections"]) {
            const std::string value = d["value"].get<std::string>();
            match = match || value.find(search) != std::string::npos ||
                    (!searchDigits.empty() && digitsOf(value).find(searchDigits) != std::string::npos);
        }
        if (match)
            found.push_back(&c);
    }
    const int total = int(found.size());
    const int last = std::max(1, (total + perPage - 1) / perPage);
    json members = json::array();
    for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i)
        members.push_back(*found[std::size_t(i)]);
    auto pageId = [&](int n) {
        QString id = QStringLiteral("/contacts?itemsPerPage=%1&page=%2").arg(perPage).arg(n);
        if (!search.empty())
            id += "&search=" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(search)));
        return id.toStdString();
    };
    json view = json{{"@id", pageId(page)}, {"@type", "hydra:PartialCollectionView"}, {"hydra:first", pageId(1)},
                     {"hydra:last", pageId(last)}};
    if (page > 1)
        view["hydra:previous"] = pageId(page - 1);
    if (page < last)
        view["hydra:next"] = pageId(page + 1);
    return Reply::ofJson(json{{"@context", "/contexts/Contact"},
                              {"@id", "/contacts"},
                              {"@type", "hydra:Collection"},
                              {"hydra:totalItems", total},
                              {"hydra:member", std::move(members)},
                              {"hydra:view", std::move(view)}});
}

Reply FakeMiniCrm::one(const FakePlatform::Request& r, Project& p)
{
    const auto id = wholeNumber(r.pathParams.at("id"));
    for (const json& c : p.clients)
        if (id && c["id"].get<std::int64_t>() == *id)
            return Reply::ofJson(c);
    return message("Contact not found");
}

Reply FakeMiniCrm::save(const FakePlatform::Request& r, Project& p, std::optional<std::int64_t> id)
{
    const auto type = r.header("Content-Type");
    if (!type || !type->startsWith("application/ld+json"))
        return message("The content-type is not supported.", 415);
    const json& body = r.data;
    if (!body.is_object() || !body.value("fullName", json()).is_string() ||
        !body.value("contactDirections", json()).is_array() || body.value("projectId", json()) != json(p.projectId))
        return message("Invalid contact.", 400);
    json* existing = nullptr;
    if (id) {
        for (json& c : p.clients)
            if (c["id"].get<std::int64_t>() == *id)
                existing = &c;
        if (!existing)
            return message("Contact not found");
    }
    json saved = existing ? *existing : client(nextId_++, p.projectId, "", "");
    saved["fullName"] = body["fullName"];
    json directions = json::array();
    for (const json& d : body["contactDirections"]) {
        if (d.contains("@id")) {
            for (const json& old : existing ? (*existing)["contactDirections"] : json::array()) {
                if (old["@id"] == d["@id"]) {
                    json kept = old;
                    if (d.contains("value"))
                        kept["value"] = d["value"];
                    directions.push_back(std::move(kept));
                }
            }
            continue;
        }
        directions.push_back(direction(nextId_++, d.value("type", std::string("phone")),
                                       d.value("name", std::string("work")), d.value("value", std::string())));
    }
    saved["contactDirections"] = std::move(directions);
    if (existing) {
        *existing = saved;
        return Reply::ofJson(saved);
    }
    p.clients.push_back(saved);
    return Reply::ofJson(saved, 201);
}

Reply FakeMiniCrm::remove(const FakePlatform::Request& r, Project& p)
{
    const auto id = wholeNumber(r.pathParams.at("id"));
    const auto before = p.clients.size();
    std::erase_if(p.clients, [&](const json& c) { return id && c["id"].get<std::int64_t>() == *id; });
    if (p.clients.size() == before)
        return message("Contact not found");
    Reply done;
    done.status = 204;
    return done;
}

json FakeMiniCrm::callerData(const json& params) const
{
    const std::string projectText = params.value("projectId", json("")).is_string()
                                        ? params["projectId"].get<std::string>()
                                        : std::string();
    const json callerJson = params.value("callerId", json());
    const std::string callerId = callerJson.is_string() ? callerJson.get<std::string>() : std::string();
    const std::string leadId = params.value("leadId", std::string());
    const std::string contactId = params.value("contactId", std::string());
    for (const CrmCaller& c : crmCallers_) {
        if (std::to_string(c.projectId) != projectText)
            continue;
        const bool byLead = !leadId.empty() && c.leadId == leadId;
        const bool byContact = !contactId.empty() && c.contactId == contactId;
        const bool byCaller = callerJson.is_string() && !callerId.empty() &&
                              (c.callerId == callerId || (!digitsOf(callerId).empty() && !hasLetter(callerId) &&
                                                          digitsOf(c.callerId) == digitsOf(callerId)));
        if (byLead || byContact || byCaller)
            return c.result;
    }
    return json{{"integrationIsActive", true}, {"crmDataIsPresent", false}};
}

} // namespace tvy::test
