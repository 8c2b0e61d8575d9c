#pragma once

// The platform's mini-CRM and the CRM integration's caller lookup, as the
// fake platform serves them: projects with their contacts, a login by user id
// and API token that hands out bearer tokens, JSON-LD pages of contacts with
// search, one contact, create, update and delete; and "getCallerDataFromCRM"
// answering from a table of CRM callers.
//
//   FakePlatform fake; FakeMiniCrm crm; crm.install(fake);
//   crm.addProject({.projectId = 1001, .userId = 7001, .apiToken = "token"});
//   crm.addClient(1001, FakeMiniCrm::client(17, 1001, "Olga Ivanova", "+380501112233"));
//   provider base: fake.serviceUrl("miniCRM")
//
// Every mini-CRM request but the login must carry "Authorization: Bearer
// <token>" of a login of the project named by "x-project-id" (401 otherwise).
// An id that names no contact of the project is answered with {"message"}.

#include "support/fake_platform/fake_platform.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tvy::test {

class FakeMiniCrm {
public:
    using json = nlohmann::ordered_json;

    static constexpr int kDefaultPageSize = 30;

    struct Project {
        std::int64_t projectId = 0;
        std::int64_t userId = 0;
        std::string apiToken;
        std::vector<json> clients; // contact records, as the service writes them
    };

    // One row of the CRM integration's callers: matched by "callerId" (as
    // sent, or by its digits), "leadId" or "contactId".
    struct CrmCaller {
        std::int64_t projectId = 0;
        std::string callerId;
        std::string leadId;
        std::string contactId;
        json result; // the "result" object
    };

    // Serves the mini-CRM under fake.serviceUrl("miniCRM") and the method
    // "getCallerDataFromCRM" (any role).
    void install(FakePlatform& fake);

    // The "miniCrm" part of a scenario file:
    //   {"projects": [{"projectId": 1001, "userId": 7001, "apiToken": "...",
    //                  "clients": [records...], "generate": {"count": 58, "firstId": 100}}],
    //    "crmCallers": [{"projectId": 1002, "callerId": "+380...", "leadId": "", "contactId": "",
    //                    "result": {...}}]}
    // Generated clients follow the listed ones.
    void load(const json& section);

    Project& addProject(Project project);
    // The record as stored (ids of its directions filled in).
    json& addClient(std::int64_t projectId, json record);
    void addCrmCaller(CrmCaller caller) { crmCallers_.push_back(std::move(caller)); }

    // A contact record with one work phone (and optional links, organization,
    // web-visitor id).
    static json client(std::int64_t id, std::int64_t projectId, const std::string& fullName, const std::string& phone);
    // `count` varied contacts with ids from `firstId`: every fifth has CRM
    // links, every fourth an organization, every sixth a web-visitor id,
    // every third an e-mail besides its phone.
    static std::vector<json> generateClients(int count, std::int64_t projectId, std::int64_t firstId);

    Project* project(std::int64_t projectId);
    // The next mini-CRM answer (login included) is {"message": text}.
    void failNextWith(std::string message) { nextMessage_ = std::move(message); }
    // The next page of the contact list is answered after `delay` of real time.
    void delayNextList(std::chrono::milliseconds delay) { nextListDelay_ = delay; }
    // Forgets every token handed out (their requests get 401 from now on).
    void revokeTokens() { ++tokenEpoch_; }

    int logins() const { return logins_; }
    // The requests to the mini-CRM, in order ("GET /contacts?…" style: verb,
    // path below the base, query).
    const std::vector<std::string>& calls() const { return calls_; }
    int countCalls(const std::string& prefix) const;

private:
    FakePlatform::Reply login(const FakePlatform::Request& request);
    FakePlatform::Reply list(const FakePlatform::Request& request, Project& project);
    FakePlatform::Reply one(const FakePlatform::Request& request, Project& project);
    FakePlatform::Reply save(const FakePlatform::Request& request, Project& project, std::optional<std::int64_t> id);
    FakePlatform::Reply remove(const FakePlatform::Request& request, Project& project);
    // The project of a valid token and project header, else none.
    Project* authorised(const FakePlatform::Request& request);
    json callerData(const json& params) const;
    std::optional<FakePlatform::Reply> scripted();

    std::vector<Project> projects_;
    std::vector<CrmCaller> crmCallers_;
    // Tokens carry their project and a signature, as the real service's
    // signed tokens do: they stay valid when the platform is started again
    // (the local stack's "lost internet"), until revoked.
    static std::string signature(int epoch, std::int64_t projectId, int login);
    int tokenEpoch_ = 0;
    std::optional<std::string> nextMessage_;
    std::vector<std::string> calls_;
    std::int64_t nextId_ = 100000; // of new contacts and directions
    int logins_ = 0;
    std::chrono::milliseconds nextListDelay_{0};
    QString base_;
};

} // namespace tvy::test
