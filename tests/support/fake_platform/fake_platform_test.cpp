/*
 * Drives a listening FakePlatform with real Qt network clients and checks what they get back over
 * HTTP and WebSocket. A test registers handlers, routes, scripted answers or a scenario, sends
 * requests, mostly through the fixture's post() and get(), and may then look at what the fake
 * recorded. Server and client live in one process, so waits go through spinUntil() on a condition
 * instead of blocking. The sign-in tests install agents with FakeSignIn and build the client's
 * digest with its expectedDigest().
 */
#include "support/fake_platform/fake_platform.h"
#include "support/fake_platform/fake_sign_in.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebSocket>

#include <memory>

using tvy::test::FakePlatform;
using tvy::test::spinUntil;
using json = nlohmann::ordered_json;

namespace {

// What one request came to. The status stays 0 when no HTTP answer arrived, as with a dropped
// connection, and then the error tells the outcome.
struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    json body;
};

// GoogleTest builds a new fixture for each test, so routes, queued answers and recorded calls do
// not carry over from one test to the next.
class FakePlatformTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a fake that does not listen.
    void SetUp() override { ASSERT_TRUE(fake.listen()); }

    Answer post(const QString& url, const json& body)
    {
        QNetworkRequest req{QUrl(url)};
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Sent with each post so that a test can look the header up among the recorded calls.
        req.setRawHeader("auth-key", "k1");
        return wait(nam.post(req, QByteArray::fromStdString(body.dump())));
    }
    Answer get(const QString& url) { return wait(nam.get(QNetworkRequest{QUrl(url)})); }
    // Takes ownership of the reply and deletes it on return, so everything a test needs is copied
    // into the Answer first. Both post() and get() end here.
    Answer wait(QNetworkReply* reply)
    {
        std::unique_ptr<QNetworkReply> owner(reply);
        EXPECT_TRUE(spinUntil([&] { return reply->isFinished(); }));
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.error = reply->error();
        const QByteArray bytes = reply->readAll();
        // Parsing with exceptions off turns an empty or non-JSON body into a discarded value, so
        // answers that carry only a status or an error can pass through here too.
        a.body = json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        return a;
    }
    // Builds a JSON-RPC 2.0 request. The constant id is enough because post() waits for each
    // answer before the next request goes out.
    static json call(const std::string& method, json params = json::object())
    {
        return {{"id", "1"}, {"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
    }

    // Declared before the network manager, so it is destroyed after it and outlives the client's
    // connections.
    FakePlatform fake;
    QNetworkAccessManager nam;
};

TEST_F(FakePlatformTest, RoutesJsonRpcByRoleAndMethodAndRecordsEveryCall)
{
    // Registered without a role, so it serves any role that has no handler of its own for the
    // method. It needs "appName", as at() throws when the key is absent.
    fake.rpc("checkVersion", [](const json& p) { return json{{"echo", p.at("appName")}}; });
    fake.rpc("apiV3", "checkVersion", [](const json&) { return json("v3 only"); });
    fake.rpcError("broken", -32000, "Boom");
    // With neither code nor message given, the error member is expected to be an empty object
    // rather than to be left out.
    fake.rpcError("bare", std::nullopt, std::nullopt);

    auto a = post(fake.rpcUrl("tvyBackendApi"), call("checkVersion", {{"appName", "t"}}));
    EXPECT_EQ(a.status, 200);
    // ordered_json compares objects member by member in order, so this fixes the order jsonrpc,
    // id, result as well as the values.
    EXPECT_EQ(a.body, json::parse(R"({"jsonrpc":"2.0","id":"1","result":{"echo":"t"}})"));
    // The same method under another role reaches the handler registered for that role. This call
    // has no "appName", which the handler without a role would need.
    EXPECT_EQ(post(fake.rpcUrl("apiV3"), call("checkVersion")).body["result"], "v3 only");
    EXPECT_EQ(post(fake.rpcUrl("apiV3"), call("broken")).body["error"],
              json::parse(R"({"code":-32000,"message":"Boom"})"));
    EXPECT_EQ(post(fake.rpcUrl("apiV3"), call("bare")).body["error"], json::object());
    // -32601 is JSON-RPC's code for an unknown method.
    EXPECT_EQ(post(fake.rpcUrl("apiV3"), call("nope")).body["error"]["code"], -32601);

    // The five posts above are all recorded, including those answered with an error. The size is
    // asserted because a wrong count makes the later checks pointless.
    ASSERT_EQ(fake.requests().size(), 5u);
    const auto calls = fake.rpcCalls("checkVersion");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].role, "tvyBackendApi");
    EXPECT_EQ(calls[1].role, "apiV3");
    // The header was sent as "auth-key"; looking it up in capitals shows that case does not
    // matter.
    EXPECT_EQ(calls[0].header("AUTH-KEY").value_or(""), "k1");
    EXPECT_EQ(calls[0].data["params"], json::parse(R"({"appName":"t"})"));
}

TEST_F(FakePlatformTest, RestRoutesScriptedAnswersDelaysAndDrops)
{
    // The handler gives back the query it was passed, which shows below that the query takes no
    // part in matching the path and comes without its question mark.
    fake.route("GET", "/v1/items", [](const FakePlatform::Request& r) {
        return FakePlatform::Reply::ofJson({{"query", r.query.toStdString()}});
    });
    EXPECT_EQ(get(fake.restUrl("/v1/items?page=2")).body, json::parse(R"({"query":"page=2"})"));
    EXPECT_EQ(get(fake.restUrl("/v1/other")).status, 404);

    // A "{name}" segment takes any one non-empty segment; an exact path wins.
    fake.route("GET", "/v1/items/{id}/notes/{note}", [](const FakePlatform::Request& r) {
        return FakePlatform::Reply::ofJson({{"id", r.pathParams.at("id").toStdString()},
                                            {"note", r.pathParams.at("note").toStdString()}});
    });
    fake.route("GET", "/v1/items/7/notes/first", [](const FakePlatform::Request&) {
        return FakePlatform::Reply::ofJson({{"exact", true}});
    });
    // Here {id} is 17 and {note} is "a"; the trailing "?x=1" must not end up in the last
    // parameter.
    EXPECT_EQ(get(fake.restUrl("/v1/items/17/notes/a?x=1")).body, json::parse(R"({"id":"17","note":"a"})"));
    EXPECT_EQ(get(fake.restUrl("/v1/items/7/notes/first")).body, json::parse(R"({"exact":true})"));
    // One case each for an empty segment, one segment too few and one too many.
    for (const char* unmatched : {"/v1/items//notes/a", "/v1/items/17/notes", "/v1/items/17/notes/a/b"})
        EXPECT_EQ(get(fake.restUrl(unmatched)).status, 404) << unmatched;
    // REST roles and the reports application have bases of their own.
    EXPECT_EQ(fake.serviceUrl("miniCRM"), fake.restUrl("/rest/miniCRM"));
    // The base of the reports application ends in a slash, unlike that of a REST role.
    EXPECT_EQ(fake.serviceUrl("reports"), fake.restUrl("/reports/"));
    EXPECT_EQ(fake.serviceUrl("apiV3"), fake.rpcUrl("apiV3"));

    // Scripted answers form a queue that is served before the routes. The four requests below use
    // it up as follows: the first takes the 503, the second takes both drops, the third takes the
    // delayed answer, and the fourth finds the queue empty and reaches the route.
    fake.scriptNext(FakePlatform::Reply::withStatus(503));
    // A GET whose connection is dropped is sent again once by the client.
    fake.scriptNext(FakePlatform::Reply::drop());
    fake.scriptNext(FakePlatform::Reply::drop());
    fake.scriptNext(FakePlatform::Reply::ofJson({{"late", true}}).after(std::chrono::milliseconds(50)));
    EXPECT_EQ(get(fake.restUrl("/v1/items")).status, 503);
    // With a single drop in the queue, the client's second attempt would take the delayed answer
    // and this request would succeed.
    EXPECT_EQ(get(fake.restUrl("/v1/items")).error, QNetworkReply::RemoteHostClosedError);
    EXPECT_EQ(get(fake.restUrl("/v1/items")).body, json::parse(R"({"late":true})"));
    EXPECT_EQ(get(fake.restUrl("/v1/items")).body["query"], ""); // the queue is used up
}

// A paced body reaches the client bit by bit (the progress of a download is
// seen between its start and its end) and whole; a client that gives up
// half-way leaves the fake answering the next request.
TEST_F(FakePlatformTest, PacedBodiesArriveInChunksAndAGiveUpLeavesTheFakeServing)
{
    // 400 bytes of a repeating alphabet, so lost or swapped chunks would show in the comparison
    // with the received body.
    QByteArray bytes;
    for (int i = 0; i < 400; ++i)
        bytes += char('a' + i % 26);
    FakePlatform::Reply paced;
    paced.body = bytes;
    paced.headers.emplace_back("Content-Type", "application/pdf");
    paced.paced = std::chrono::milliseconds(400);
    fake.route("GET", "/file", [paced](const FakePlatform::Request&) { return paced; });
    fake.route("GET", "/ok", [](const FakePlatform::Request&) { return FakePlatform::Reply::ofJson({{"ok", true}}); });

    // Started directly instead of through get(), because the test has to watch the reply while it
    // is still running.
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest{QUrl(fake.restUrl("/file"))}));
    std::vector<qint64> between;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, [&](qint64 received, qint64 total) {
        // Counts only progress strictly between start and end. Qt reports a total of -1 when the
        // size is unknown, so nothing would be counted without a known length.
        if (received > 0 && received < total)
            between.push_back(received);
    });
    ASSERT_TRUE(spinUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), bytes);
    EXPECT_GE(between.size(), 2u) << "the body came at once";

    // Given up after the first chunk: the chunks still to come go nowhere.
    reply.reset(nam.get(QNetworkRequest{QUrl(fake.restUrl("/file"))}));
    // Some bytes have to be there before the abort, otherwise the client would give up before the
    // body had started.
    ASSERT_TRUE(spinUntil([&] { return reply->bytesAvailable() > 0; }));
    reply->abort();
    reply.reset();
    EXPECT_EQ(get(fake.restUrl("/ok")).body, json::parse(R"({"ok":true})"));
    EXPECT_EQ(get(fake.restUrl("/ok")).body, json::parse(R"({"ok":true})"));
}

TEST_F(FakePlatformTest, ScenarioLoadsMethodsAndRoutes)
{
    // An rpc entry without a role answers for any role. One with "result" or "error" is wrapped in
    // a JSON-RPC answer, while one with "status" and "body" sets the HTTP answer itself.
    fake.loadScenario(json::parse(R"({
      "rpc": [{"method": "getClientIP", "result": "1.2.3.4"},
              {"role": "apiV3", "method": "x", "error": {"message": "no"}},
              {"method": "down", "status": 500, "body": {"oops": 1}}],
      "rest": [{"verb": "POST", "path": "/v1/send", "status": 201, "body": {"ok": true}}]})"));
    EXPECT_EQ(post(fake.rpcUrl("r"), call("getClientIP")).body["result"], "1.2.3.4");
    // The error has no code in the scenario, and none may be added.
    EXPECT_EQ(post(fake.rpcUrl("apiV3"), call("x")).body["error"], json::parse(R"({"message":"no"})"));
    EXPECT_EQ(post(fake.rpcUrl("r"), call("x")).body["error"]["code"], -32601); // other role
    EXPECT_EQ(post(fake.rpcUrl("r"), call("down")).status, 500);
    const auto sent = post(fake.restUrl("/v1/send"), json::object());
    EXPECT_EQ(sent.status, 201);
    EXPECT_EQ(sent.body["ok"], true);
}

TEST_F(FakePlatformTest, EventChannelsConnectCarryFramesAndDrop)
{
    fake.loadScenario(json::parse(R"({"ws": [{"channel": "notify", "onConnect": [{"event": "hello"}]}]})"));
    QStringList got;
    QWebSocket ws;
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& m) { got << m; });
    // The channel's address takes an id at its end, which the fake reports for the peer; here it
    // is 42.
    QNetworkRequest req{QUrl(fake.wsUrl("notify") + "42")};
    req.setRawHeader("X-Probe", "1");
    ws.open(req);
    // Both ends: a frame sent before the client has read the handshake's
    // answer is dropped.
    ASSERT_TRUE(spinUntil([&] {
        return fake.wsConnectionCount("notify") == 1 && ws.state() == QAbstractSocket::ConnectedState;
    }));
    ASSERT_EQ(fake.wsPeers().size(), 1u);
    EXPECT_EQ(fake.wsPeers()[0].id, "42");

    // Only the first of these events is for the connected channel. The client should hold two
    // frames: the greeting from onConnect, then statusChanged.
    fake.sendEvent("notify", {{"event", "statusChanged"}});
    fake.sendEvent("chat", {{"event", "elsewhere"}});
    ws.sendTextMessage("hello");
    ASSERT_TRUE(spinUntil([&] { return got.size() == 2 && fake.wsReceived().size() == 1; }));
    EXPECT_EQ(got[0], R"({"event":"hello"})");
    EXPECT_EQ(got[1], R"({"event":"statusChanged"})");
    EXPECT_EQ(fake.wsReceived()[0], "hello");

    bool closed = false;
    QObject::connect(&ws, &QWebSocket::disconnected, [&] { closed = true; });
    fake.dropWebSockets("notify");
    // Waits for both ends, as the client's signal and the fake's own count need not change at the
    // same moment.
    EXPECT_TRUE(spinUntil([&] { return closed && fake.wsConnectionCount("notify") == 0; }));

    fake.setRefuseWebSockets(true);
    QWebSocket refused;
    bool refusedClosed = false;
    QObject::connect(&refused, &QWebSocket::disconnected, [&] { refusedClosed = true; });
    refused.open(QUrl(fake.wsUrl("notify") + "42"));
    EXPECT_TRUE(spinUntil([&] { return refusedClosed; }));
    // Still one: wsPeers() keeps the peer whose connection was dropped, though wsConnectionCount()
    // is back to 0, and does not add the refused one.
    EXPECT_EQ(fake.wsPeers().size(), 1u);
}

// Follows one agent through a Google sign-in: a one-time code opens the account list, and
// afterwards the user id serves as login and the social id as password.
TEST_F(FakePlatformTest, AgentsSignInWithGoogleByACodeOnceThenByTheirSocialId)
{
    using tvy::test::FakeSignIn;
    FakeSignIn::installAgents(fake, json::parse(R"({"realm": "127.0.0.1", "agents": [
        {"login": "demo.agent", "password": "Demo-agent-2024", "google": {"codes": ["code-1"], "userSocialNetworkId": "g-7"},
         "accounts": [{"id": 1001, "userId": 7001, "sipForTvy": ["1001"]}], "sipPasswords": {"1001": "secret1001"}}]})"));
    const QString url = fake.rpcUrl("tvyBackendApi");
    // Builds the parameters of either sign-in call. The digest matters only for the user id and
    // social id; a code is accepted by its presence in the agent's list.
    auto google = [](const std::string& login, const std::string& password) {
        const std::string ts = "1700000000123";
        return json{{"loginType", "googleOauth"}, {"timestamp", ts}, {"sips", json::array({"1001"})},
                    {"data", {{"login", login},
                              {"password", FakeSignIn::expectedDigest(login, password, "googleOauth", ts, "127.0.0.1")}}}};
    };
    // The refused call must leave the code unused, or the sign-in that follows would fail.
    EXPECT_EQ(post(url, call("tvyApplicationAuthSips", google("code-1", "nonce"))).body["error"]["code"], -32001)
        << "a code authorises nothing";
    const Answer first = post(url, call("tvyApplicationGetSips", google("code-1", "nonce")));
    EXPECT_EQ(first.body["result"][0]["userSocialNetworkId"], "g-7");
    EXPECT_EQ(post(url, call("tvyApplicationGetSips", google("code-1", "nonce"))).body["error"]["code"], -32001)
        << "a code signs in once";
    // The account choice and later refreshes: the user id and the social id.
    EXPECT_EQ(post(url, call("tvyApplicationAuthSips", google("7001", "g-7"))).body["result"][0]["tvyPassword"],
              "secret1001");
    EXPECT_EQ(post(url, call("tvyApplicationGetSips", google("7001", "g-7"))).body["result"][0]["id"], 1001);
    // Another social id gives another digest, so the known user id alone is not enough.
    EXPECT_EQ(post(url, call("tvyApplicationGetSips", google("7001", "g-8"))).body["error"]["code"], -32001);
}

} // namespace

// A signed-in program reports and asks about the agent's presence: the
// agents' world answers as the platform does, unless an answer was set.
TEST_F(FakePlatformTest, AgentsWorldAnswersThePresenceCallsButKeepsAnAnswerSetBefore)
{
    // Has to come before installAgents(), which fills in only those presence methods that have no
    // answer yet.
    fake.rpcError("getCustomStatuses", -32000, std::string("Project not found"));
    tvy::test::FakeSignIn::installAgents(fake, json::parse(R"({"realm": "127.0.0.1", "agents": []})"));
    const QString url = fake.rpcUrl("tvyBackendApi");
    EXPECT_EQ(post(url, call("catchZqwSipStatus", json::object())).body["result"], true);
    EXPECT_EQ(post(url, call("getActualSipStatus", json::object())).body["result"], nullptr);
    EXPECT_EQ(post(url, call("setTelvoyCallStatisticsRedis", json::object())).body["result"], "OK");
    // The error was set without a role, so it holds for this role as well.
    EXPECT_EQ(post(fake.rpcUrl("apiV3"), call("getCustomStatuses", json::object())).body["error"]["code"], -32000);
}

// Sends each case to both sign-in calls, which must agree on accepting or refusing it.
TEST_F(FakePlatformTest, AgentsSignInOnlyWithTheirPasswordsDigest)
{
    using tvy::test::FakeSignIn;
    FakeSignIn::installAgents(fake, json::parse(R"({"realm": "127.0.0.1", "agents": [
        {"login": "demo.agent", "email": "demo@telvoy.test", "password": "Demo-agent-2024",
         "accounts": [{"id": 1001, "sipForTvy": ["1001"]}], "sipPasswords": {"1001": "secret1001"}}]})"));
    const QString url = fake.rpcUrl("tvyBackendApi");
    // The realm is a parameter so that a case can carry a digest made for another one. It affects
    // only logins without an "@", as the e-mail digest leaves the realm out.
    auto params = [](const std::string& login, const std::string& password, const std::string& realm) {
        const std::string ts = "1700000000123";
        return json{{"loginType", "credentials"}, {"timestamp", ts}, {"sips", json::array({"1001"})},
                    {"data", {{"login", login},
                              {"password", FakeSignIn::expectedDigest(login, password, "credentials", ts, realm)}}}};
    };
    struct Case {
        const char* what;
        json params;
        bool accepted;
    } cases[] = {
        {"SIP login", params("demo.agent", "Demo-agent-2024", "127.0.0.1"), true},
        {"e-mail", params("demo@telvoy.test", "Demo-agent-2024", "127.0.0.1"), true},
        {"wrong password", params("demo.agent", "Demo-agent-2025", "127.0.0.1"), false},
        {"another realm's digest", params("demo.agent", "Demo-agent-2024", "sip.kelvora.test"), false},
        {"unknown agent", params("nobody.here", "Demo-agent-2024", "127.0.0.1"), false},
        {"bare password", json{{"loginType", "credentials"}, {"timestamp", "1"},
                               {"data", {{"login", "demo.agent"}, {"password", "Demo-agent-2024"}}}}, false},
    };
    // The bare password case has no "sips" at all; it is refused before they are looked at.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer sips = post(url, call("tvyApplicationGetSips", c.params));
        const Answer auth = post(url, call("tvyApplicationAuthSips", c.params));
        if (c.accepted) {
            EXPECT_EQ(sips.body["result"][0]["id"], 1001);
            EXPECT_EQ(auth.body["result"], json::parse(R"([{"sip": "1001", "tvyPassword": "secret1001"}])"));
        } else {
            EXPECT_EQ(sips.body["error"]["code"], -32001);
            EXPECT_EQ(sips.body["error"]["message"], "Invalid login or password");
            EXPECT_EQ(auth.body["error"]["code"], -32001);
        }
    }
}
