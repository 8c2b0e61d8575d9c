/*
 * Answers the platform's sign-in calls in two ways: install() serves one built-in agent whose
 * behaviour follows the object's members, and installAgents() serves agents described in JSON. In
 * both, tvyApplicationGetSips checks the caller's proof and returns accounts, and
 * tvyApplicationAuthSips checks it again and returns a password for each sip asked for. A password
 * is proved by a digest over the timestamp, while a Google code is accepted once and only for the
 * account list. Both ways also add the presence answers that have not been set already.
 */
#include "support/fake_platform/fake_sign_in.h"

#include <QCryptographicHash>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tvy::test {

using json = nlohmann::ordered_json;

namespace {

// Gives lower-case hex. The outer hash of the digest runs over this text and not over the raw
// bytes, so the letter case matters.
std::string hex(QCryptographicHash::Algorithm algorithm, const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), algorithm).toHex().toStdString();
}

// Builds one account, deriving its host names, keys and tokens from the id: 101 gives "kong-101"
// and "pbx101.kelvora.test". Both accounts share the user id, so they belong to one person.
json account(std::int64_t id, const char* host, json sips, const char* extension, std::int64_t staffId,
             bool google, json departments)
{
    json a = json::object();
    a["id"] = id;
    a["kongAuthKey"] = "kong-" + std::to_string(id);
    a["employeeFio"] = "Ada Lovelace";
    a["ketuId"] = "ketu-" + std::to_string(id);
    a["extensionNumber"] = extension;
    a["staffId"] = staffId;
    a["userId"] = FakeSignIn::kUserId;
    a["server"] = "pbx" + std::to_string(id) + ".kelvora.test";
    a["registrationServer"] = "sip" + std::to_string(id) + ".kelvora.test";
    a["host"] = host;
    a["departments"] = std::move(departments);
    a["sipForTvy"] = std::move(sips);
    a["apiToken"] = "mini-crm-" + std::to_string(id);
    // Null unless the sign-in went through Google.
    a["userSocialNetworkId"] = google ? json(FakeSignIn::kSocialId) : json(nullptr);
    // Only account 101 has a CRM integration, so the list holds one account of each kind.
    a["crmIntegrationExists"] = id == 101;
    a["crmIntegrationEnabled"] = id == 101;
    // Filled in by the handler that returns the accounts.
    a["settings"] = nullptr;
    a["turnTtl"] = 600;
    a["turnPassword"] = "turn-pass";
    a["turnServers"] = json::array({"turn:turn1.kelvora.test:3478"});
    return a;
}

} // namespace

json FakeSignIn::accounts(bool google)
{
    // The sips of the first account mix texts with a number, so a reader of the list has to take
    // both.
    return json::array({
        account(101, "Contoso Sales", json::array({"ada_101", "ada_102", 7001}), "101", 11, google,
                json::array({json{{"id", 1}, {"name", "Sales"}}, json{{"id", 2}, {"name", "Retention"}}})),
        account(202, "Northwind Support", json::array({"ada_202"}), "202", 22, google,
                json::array({json{{"id", 3}, {"name", "Support"}}})),
    });
}

std::string FakeSignIn::expectedDigest(const std::string& login, const std::string& password,
                                       const std::string& loginType, const std::string& timestamp,
                                       const std::string& realm)
{
    if (loginType == "credentials" && login.find('@') == std::string::npos)
        return hex(QCryptographicHash::Sha256,
                   hex(QCryptographicHash::Md5, login + ":" + realm + ":" + password) + timestamp);
    return hex(QCryptographicHash::Sha256, hex(QCryptographicHash::Md5, password) + timestamp);
}

// Checks the proof for the account list. It sets google before deciding, so the caller can shape
// the accounts by it, and uses up a Google code as a side effect: the same request sent twice
// succeeds once.
bool FakeSignIn::checkCredentials(const json& params, bool& google)
{
    const std::string loginType = params.value("loginType", "");
    const std::string timestamp = params.value("timestamp", "");
    const json& data = params.at("data");
    const std::string login = data.value("login", "");
    const std::string digest = data.value("password", "");
    google = loginType == "googleOauth";
    if (google) {
        // The code is the login; the backend checks the nonce with Google.
        if (!googleCodes.count(login))
            return false;
        googleCodes.erase(login);
        return true;
    }
    if (loginType != "credentials")
        return false;
    if (login == kSipLogin || login == kEmail)
        return digest == expectedDigest(login, kPassword, loginType, timestamp);
    return false;
}

namespace {

// What the signed-in program reports and asks about the agent's presence.
// The auto-dialing service takes each report and, keeping no record of its
// own here, has no status to give back, so the program reports its own (as
// after a first sign-in); the project has no custom statuses. A scenario's
// own answer to any of them stays.
void installPresence(FakePlatform& fake)
{
    const std::pair<const char*, json> answers[] = {{"catchZqwSipStatus", true},
                                                    {"getActualSipStatus", nullptr},
                                                    {"setTelvoyCallStatisticsRedis", "OK"},
                                                    {"getCustomStatuses", json::array()}};
    // Skips methods that already have an answer, so a test's own answer has to be set before the
    // install.
    for (const auto& [method, answer] : answers)
        if (!fake.answersRpc(method))
            fake.rpcResult(method, answer);
}

} // namespace

// The handlers for the account list and for logout keep a pointer to this object, so it must
// outlive their use. They read its members at each call, so codes, settings or logoutFails changed
// after the install still take effect.
void FakeSignIn::install(FakePlatform& fake)
{
    fake.rpc("tvyApplicationGetSips", [this](const json& params) -> json {
        bool google = false;
        if (!checkCredentials(params, google))
            throw FakePlatform::RpcError{-32001, std::string("Invalid login or password")};
        json all = accounts(google);
        // Each account gets the same settings, as they stand at the time of the call.
        for (auto& a : all)
            a["settings"] = accountSettings;
        return all;
    });
    fake.rpc("tvyApplicationAuthSips", [](const json& params) -> json {
        const std::string loginType = params.value("loginType", "");
        const std::string timestamp = params.value("timestamp", "");
        const json& data = params.at("data");
        const std::string login = data.value("login", "");
        const std::string digest = data.value("password", "");
        bool ok = false;
        // A Google code is not accepted here. After a Google sign-in the login is the user id, and
        // the social id takes the place of the password in the digest.
        if (loginType == "credentials" && (login == kSipLogin || login == kEmail))
            ok = digest == expectedDigest(login, kPassword, loginType, timestamp);
        else if (loginType == "googleOauth" && login == std::to_string(kUserId))
            ok = digest == expectedDigest(login, kSocialId, loginType, timestamp);
        if (!ok)
            throw FakePlatform::RpcError{-32001, std::string("Invalid login or password")};
        json result = json::array();
        // Answers in the order asked. Each sip has to be a text here, since get<std::string>()
        // throws on a number.
        for (const auto& sip : params.at("sips"))
            result.push_back(json{{"sip", sip}, {"tvyPassword", sipPassword(sip.get<std::string>())}});
        return result;
    });
    fake.rpc("tvyApplicationLogout", [this](const json&) -> json {
        if (logoutFails)
            throw FakePlatform::RpcError{-32000, std::string("Logout failed")};
        return json{{"logout", true}};
    });
    fake.rpc("getTurnCreds", [](const json& params) -> json {
        json creds = json::object();
        creds["username"] = "1700000000:ada";
        creds["password"] = "turn-secret";
        creds["ttl"] = 600;
        creds["uris"] = json::array({"turn:turn1.kelvora.test:3478?transport=udp"});
        // Gives back the regions asked for; at() throws when the request names none.
        creds["regionIds"] = params.at("regionIds");
        return json::array({creds});
    });
    installPresence(fake);
    // The last region has a null name, so callers meet that case too.
    fake.rpc("getTurnRegions", [](const json&) -> json {
        return json::array({json{{"id", 1}, {"name", "Europe"}}, json{{"id", 2}, {"name", "North America"}},
                            json{{"id", 3}, {"name", nullptr}}});
    });
}

// The handlers work on copies of the agents and the realm, so the JSON passed in need not outlive
// the call.
void FakeSignIn::installAgents(FakePlatform& fake, const json& signIn)
{
    const std::string realm = signIn.value("realm", std::string(kRealm));
    const json agents = signIn.value("agents", json::array());
    // Checked before anything is registered, so a bad agent leaves the fake as it was. It also
    // lets the lookup below read the password with at().
    for (const auto& a : agents)
        if (!a.contains("login") || !a.contains("password"))
            throw std::invalid_argument("every sign-in agent needs a login and a password");
    // Google codes not used yet, shared by the handlers below.
    auto unusedCodes = std::make_shared<std::set<std::string>>();
    for (const auto& a : agents)
        for (const auto& code : a.value("google", json::object()).value("codes", json::array()))
            unusedCodes->insert(code.get<std::string>());
    // Takes the first account that has a user id and returns it as JSON text: the number 7001
    // becomes "7001", the form in which a client sends it as login. Without one the result is
    // empty.
    auto userIdOf = [](const json& agent) -> std::string {
        for (const auto& account : agent.value("accounts", json::array()))
            if (account.contains("userId"))
                return account.at("userId").dump();
        return {};
    };
    // The agent whose password (or Google identity) the request proves, if
    // any; `fresh` tells a first Google sign-in by code.
    auto find = [realm, agents, unusedCodes, userIdOf](const json& params, bool consumeCode, bool* fresh) -> const json* {
        const std::string loginType = params.value("loginType", "");
        const std::string timestamp = params.value("timestamp", "");
        const json data = params.value("data", json::object());
        const std::string login = data.value("login", "");
        const std::string digest = data.value("password", "");
        // Refusing an empty login also keeps it from matching an agent that has no e-mail or user
        // id, for which the lookups below yield an empty text.
        if (login.empty() || timestamp.empty())
            return nullptr;
        for (const auto& a : agents) {
            if (loginType == "googleOauth") {
                const json google = a.value("google", json::object());
                const json codes = google.value("codes", json::array());
                const bool isCode = std::find(codes.begin(), codes.end(), json(login)) != codes.end();
                // The agent's own list tells whose code it is, and the shared set tells whether it
                // is still unused. A used code goes on to the social id check, where it fails
                // unless it equals the user id.
                if (isCode && unusedCodes->count(login)) {
                    // The backend checks the code and its nonce with Google.
                    if (consumeCode)
                        unusedCodes->erase(login);
                    // Written only on this path, so the caller has to start it at false.
                    if (fresh)
                        *fresh = true;
                    // Points into the copy of the agents held by the handler itself, so it stays
                    // valid while the handler uses it.
                    return &a;
                }
                const std::string social = google.value("userSocialNetworkId", "");
                if (!social.empty() && login == userIdOf(a) &&
                    digest == expectedDigest(login, social, loginType, timestamp, realm))
                    return &a;
                // A Google request is not tried against the agent's password.
                continue;
            }
            if (loginType != "credentials" || (login != a.value("login", "") && login != a.value("email", "")))
                continue;
            if (digest == expectedDigest(login, a.at("password").get<std::string>(), loginType, timestamp, realm))
                return &a;
        }
        return nullptr;
    };
    fake.rpc("tvyApplicationGetSips", [find](const json& params) -> json {
        // Uses up a code. The handlers hold separate copies of the lookup, which is why the set of
        // unused codes is shared by pointer.
        const json* agent = find(params, true, nullptr);
        if (!agent)
            throw FakePlatform::RpcError{-32001, std::string("Invalid login or password")};
        json accounts = agent->value("accounts", json::array());
        if (params.value("loginType", "") == "googleOauth") {
            const std::string social = agent->value("google", json::object()).value("userSocialNetworkId", "");
            for (auto& account : accounts)
                account["userSocialNetworkId"] = social;
        }
        return accounts;
    });
    fake.rpc("tvyApplicationAuthSips", [find](const json& params) -> json {
        bool fresh = false;
        // Leaves the code unused, so a refused call here does not spoil the sign-in that may
        // follow.
        const json* agent = find(params, false, &fresh);
        if (!agent || fresh) // a code signs in once, it authorises nothing
            throw FakePlatform::RpcError{-32001, std::string("Invalid login or password")};
        const json passwords = agent->value("sipPasswords", json::object());
        json result = json::array();
        for (const auto& sip : params.value("sips", json::array())) {
            // A sip may be a text or a number: 1001 and "1001" both find the password stored under
            // "1001", and the answer repeats the sip in the form it was sent.
            const std::string name = sip.is_string() ? sip.get<std::string>() : sip.dump();
            // A sip with no password listed is still answered, with an empty text.
            result.push_back(json{{"sip", sip}, {"tvyPassword", passwords.value(name, std::string())}});
        }
        return result;
    });
    fake.rpc("tvyApplicationLogout", [](const json&) -> json { return json{{"logout", true}}; });
    installPresence(fake);
}

} // namespace tvy::test
