#include "fake_directory.h"

#include <array>
#include <unordered_map>

namespace tvy::test {

using json = FakeDirectory::json;

void FakeDirectory::install(FakePlatform& fake)
{
    for (const char* method : {"getProjectStaffList", "getDepartments"})
        fake.rpc("apiV3", method, [this, method](const json& params) { return answer(method, params); });
}

json FakeDirectory::answer(const std::string& method, const json& params)
{
    if (auto it = failNext_.find(method); it != failNext_.end()) {
        std::string message = it->second;
        failNext_.erase(it);
        throw FakePlatform::RpcError{-32000, message};
    }
    const Project* p = params.contains("projectId") && params["projectId"].is_number_integer()
                           ? project(params["projectId"].get<std::int64_t>())
                           : nullptr;
    if (!p)
        throw FakePlatform::RpcError{-32602, "Project not found"};
    if (method == "getDepartments")
        return p->departments;
    // The staff come as an object keyed by staff id, in the project's order
    // (a repeated id keeps its first place and its last record). Built by
    // appending: keyed inserts into an ordered object search it, which a
    // generated staff of thousands makes quadratic.
    json staff = json::object();
    auto& members = static_cast<json::object_t::Container&>(staff.get_ref<json::object_t&>());
    members.reserve(p->employees.size());
    std::unordered_map<std::string, std::size_t> at;
    for (const json& e : p->employees) {
        std::string id = e.value("staffId", std::string("?"));
        if (const auto seen = at.find(id); seen != at.end()) {
            members[seen->second].second = e;
            continue;
        }
        at.emplace(id, members.size());
        members.emplace_back(std::move(id), e);
    }
    return staff;
}

void FakeDirectory::load(const json& section)
{
    for (const json& entry : section.value("projects", json::array())) {
        Project p;
        p.projectId = entry.at("projectId").get<std::int64_t>();
        p.authKey = entry.value("authKey", std::string());
        for (const json& e : entry.value("employees", json::array()))
            p.employees.push_back(e);
        p.departments = entry.value("departments", json::array());
        if (entry.contains("generate")) {
            const json& g = entry["generate"];
            for (json& e : generateEmployees(g.value("count", 0), g.value("firstStaffId", std::int64_t(9000))))
                p.employees.push_back(std::move(e));
        }
        addProject(std::move(p));
    }
}

FakeDirectory::Project& FakeDirectory::addProject(Project project)
{
    projects_.push_back(std::move(project));
    return projects_.back();
}

FakeDirectory::Project* FakeDirectory::project(std::int64_t projectId)
{
    for (Project& p : projects_)
        if (p.projectId == projectId)
            return &p;
    return nullptr;
}

void FakeDirectory::failNextWith(std::string method, std::string message) { failNext_[method] = std::move(message); }

json FakeDirectory::employee(const std::string& staffId, const std::string& fio, const std::string& extension,
                             const std::string& presence, std::vector<std::string> departments)
{
    std::string login;
    for (char c : fio)
        login += c == ' ' ? '.' : char(std::tolower(static_cast<unsigned char>(c)));
    json e = {{"staffId", staffId},
              {"status", presence != "offline"},
              {"fio", fio},
              {"email", login + "@telvoy.test"},
              {"ketuId", "k-" + staffId},
              {"extensionNumber", extension},
              {"directions",
               {{"main", json::array({{{"type", "sip"}, {"direction", extension}}})},
                {"additional", json::array({{{"type", "phone"}, {"direction", "+38044555" + extension}}})}}},
              {"departments", departments},
              {"photoUrl", nullptr}};
    if (!presence.empty()) {
        json status = {{"type", presence}, {"updatedAt", "2026-01-05 09:00:00"}};
        if (presence == "doNotDisturb") {
            status["customStatusId"] = "7";
            status["customStatusTitle"] = "At lunch";
        }
        e["statusData"] = status;
    }
    return e;
}

json FakeDirectory::department(const std::string& id, const std::string& name, const std::string& extension,
                               std::int64_t projectId)
{
    return {{"id", id}, {"name", name}, {"project_id", std::to_string(projectId)}, {"extension_number", extension}};
}

std::vector<json> FakeDirectory::generateEmployees(int count, std::int64_t firstStaffId)
{
    static constexpr std::array<const char*, 12> first{"Anna",  "Bohdan", "Olena", "Petro",  "Iryna", "Taras",
                                                        "Maria", "Andrii", "Sofia", "Dmytro", "Kateryna", "Yurii"};
    static constexpr std::array<const char*, 10> last{"Koval",   "Shevchuk", "Bondar",  "Tkachenko", "Kravets",
                                                       "Oliinyk", "Lysenko",  "Marchuk", "Savchenko", "Rudenko"};
    static constexpr std::array<const char*, 5> presence{"online", "offline", "speaking", "doNotDisturb", "uncertain"};
    std::vector<json> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(firstStaffId + i);
        const std::string fio = std::string(first[std::size_t(i) % first.size()]) + " " +
                                last[std::size_t(i / int(first.size())) % last.size()] + " " + std::to_string(i);
        std::vector<std::string> departments;
        if (i % 4 != 3)
            departments.push_back(std::to_string(i % 3 + 1));
        out.push_back(employee(id, fio, std::to_string(3000 + i), i % 7 == 6 ? "" : presence[std::size_t(i) % 5],
                               std::move(departments)));
    }
    return out;
}

} // namespace tvy::test
