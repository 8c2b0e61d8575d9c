/*
 * Exercises ApiClient against a fake HTTP server: what it sends, how it turns answers into data or
 * exceptions, how long it holds back after failures and which headers go where. The fixture puts a
 * fake clock and its own client environment in place, so back-offs and time-outs run on time the
 * tests hand out. Typically a test scripts the fake's answers, runs the client's task to its end
 * and then inspects the requests the fake recorded. drive() moves the clock too, for requests that
 * may have to wait first.
 */
#include "api/api_client.h"
#include "api/api_client_hooks.h"
#include "api/api_data_provider.h"
#include "base/app_logs.h"
#include "base/log_options.h"

#include "support/captured_log.h"
#include "support/event_loop.h"
#include "support/fake_platform/fake_platform.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <atomic>
#include <typeindex>

using namespace tvy;
using namespace std::chrono_literals;
using tvy::test::FakePlatform;
using json = nlohmann::ordered_json;

namespace {

// Gives the exact dynamic type, so a base class named in a table does not match an exception
// derived from it. When no ApiException is found the result is typeid(void), which still compares
// and prints as a mismatch.
std::type_index failureClassOf(const std::exception_ptr& p)
{
    const ApiException* e = ApiException::get(p);
    return e ? std::type_index(typeid(*e)) : std::type_index(typeid(void));
}

// Lets a test choose what the client learns about the connection: no value means unknown, and
// false lengthens the back-off.
struct Verdict : ReachabilityVerdictSource {
    std::optional<bool> value;
    std::optional<bool> lastVerdict() const override { return value; }
};

// Keeps the timing reports in the order they come, so calls[1] belongs to the second request to
// end.
struct Recorder : RequestTimingRecorder {
    struct Call {
        Millis duration;
        bool isError, isProbe, isTimeout;
        QString url;
    };
    std::vector<Call> calls;
    void recordApiCall(Millis d, bool e, bool p, bool t, const QString& u) override { calls.push_back({d, e, p, t, u}); }
};

class ApiClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setClock(&clk);
        ASSERT_TRUE(fake.listen());
        apiClientEnvironment().appFullName = [] { return QStringLiteral("linux Telvoy 1.2.3 main abc123"); };
        apiClientEnvironment().reachability = &verdict;
        fake.route("GET", "/ok", [](const auto&) { return FakePlatform::Reply::ofJson({{"ok", true}}); });
        fake.route("GET", "/fail", [](const auto&) { return FakePlatform::Reply::withStatus(500); });
    }
    void TearDown() override
    {
        // The environment and the clock are process-wide and point at members of this fixture, so
        // both are reset before those members go.
        apiClientEnvironment() = {};
        setClock(nullptr);
    }

    // Runs a request to its end, moving the fake clock through its back-off
    // wait (at most 6 s) but never near its time-outs (20 s).
    template <class T>
    T drive(Task<T> task)
    {
        // Counts the fake time handed out. Each round handles pending events first and steps the
        // clock only if the task is still open, at most 24 times, as 24 x 250 ms = 6 s. After that
        // the loop goes on with the clock at rest, so an answer that is slow in real time cannot
        // run into a time-out.
        Millis advanced{0};
        while (!task.isDone()) {
            test::processEvents();
            if (!task.isDone() && advanced < 6s) {
                clk.advance(250ms);
                advanced += 250ms;
            }
        }
        return task.result();
    }
    // Whether the fake got `count` requests (real-time spin, clock untouched).
    bool arrived(std::size_t count) { return test::spinUntil([&] { return fake.requests().size() >= count; }, 3s); }
    // Gives a request that is sent too early twenty rounds of the event loop to show up. Comparing
    // for equality makes a single extra request fail the check.
    bool staysAt(std::size_t count)
    {
        for (int i = 0; i < 20; ++i)
            test::processEvents();
        return fake.requests().size() == count;
    }

    FakeClock clk;
    Verdict verdict;
    FakePlatform fake;
};

TEST_F(ApiClientTest, RpcSendsTheExactEnvelopeAndHeaders)
{
    // Echoes the parameters, so the response shows what reached the server.
    fake.rpc("checkVersion", [](const json& p) { return json{{"got", p}}; });
    fake.rpcResult("getClientIP", nullptr);
    ApiClient client;
    auto response = test::await(client.rpc("checkVersion", fake.rpcUrl("tvyBackendApi"), {{"b", 1}, {"a", "x"}}));
    EXPECT_EQ(response.status, ApiResponseStatus::completed);
    // Compared as text because the order counts: ordered_json keeps "b" before "a", as they were
    // inserted.
    EXPECT_EQ(response.data["result"]["got"].dump(), R"({"b":1,"a":"x"})");
    test::await(client.rpc("getClientIP", fake.rpcUrl("tvyBackendApi")));

    ASSERT_EQ(fake.requests().size(), 2u);
    const auto& first = fake.requests()[0];
    EXPECT_EQ(first.verb, "POST");
    EXPECT_EQ(first.body, R"({"id":"1","jsonrpc":"2.0","method":"checkVersion","params":{"b":1,"a":"x"}})");
    // Omitted parameters are sent as an empty object, and the id is "1" again: it does not count
    // up from request to request.
    EXPECT_EQ(fake.requests()[1].body, R"({"id":"1","jsonrpc":"2.0","method":"getClientIP","params":{}})");
    // The header is "JsSIP " followed by what appFullName returns in SetUp.
    EXPECT_EQ(first.header("user-agent").value_or(""), "JsSIP linux Telvoy 1.2.3 main abc123");
    EXPECT_EQ(first.header("content-type").value_or(""), "application/json; charset=UTF-8");
    EXPECT_EQ(toString(ApiResponseStatus::completed), "ApiResponseStatus.completed");
    EXPECT_EQ(toString(ApiResponseStatus::error), "ApiResponseStatus.error");
}

TEST_F(ApiClientTest, ErrorMembersFailRpcButLetPostComplete)
{
    struct Row {
        const char* method;
        std::optional<int> code;
        std::optional<std::string> message;
        std::string expectedMessage;
    };
    // Code and message are left out independently. A missing message becomes "Unknown error",
    // while a missing code stays empty and is not replaced by a number.
    const Row rows[] = {
        {"withBoth", -32000, "Boom", "Boom"},
        {"ignoredCode", 32404, "Gone", "Gone"},
        {"otherCode", 17, "Nope", "Nope"},
        {"codeOnly", 5, std::nullopt, "Unknown error"},
        {"bare", std::nullopt, std::nullopt, "Unknown error"},
    };
    ApiClient client;
    for (const auto& r : rows) {
        fake.rpcError(r.method, r.code, r.message);
        try {
            test::await(client.rpc(r.method, fake.rpcUrl("apiV3")));
            ADD_FAILURE() << r.method << " did not fail";
        } catch (const ErrorResponse& e) {
            EXPECT_EQ(e.message(), r.expectedMessage) << r.method;
            EXPECT_EQ(e.code(), r.code) << r.method;
        }
        // The same answer to a plain post completes with the body.
        json envelope = {{"id", "1"}, {"jsonrpc", "2.0"}, {"method", r.method}, {"params", json::object()}};
        auto posted = test::await(client.post(fake.rpcUrl("apiV3"), envelope));
        EXPECT_EQ(posted.status, ApiResponseStatus::completed) << r.method;
        EXPECT_TRUE(posted.data.contains("error")) << r.method;
        // An error member is not a failed request, neither for rpc nor for post. The count stays
        // at 0, which is also why one client can serve all rows without a back-off building up.
        EXPECT_EQ(client.errorCount(), 0);
    }
}

TEST_F(ApiClientTest, EachStatusAndTransportFailureMapsToItsException)
{
    struct Row {
        const char* name;
        FakePlatform::Reply reply;
        std::type_index expected;
    };
    // typeid(void) marks answers that must complete. Statuses without a class of their own, here
    // 400 and 502, become UnexpectedError, and 401 and 403 share one class.
    const Row rows[] = {
        {"200", FakePlatform::Reply::ofJson({{"x", 1}}), typeid(void)},
        {"204 empty", FakePlatform::Reply{204, {}, {}, {}, false, false}, typeid(void)},
        {"400", FakePlatform::Reply::withStatus(400), typeid(UnexpectedError)},
        {"401", FakePlatform::Reply::withStatus(401), typeid(UnauthorizedRequest)},
        {"403", FakePlatform::Reply::withStatus(403), typeid(UnauthorizedRequest)},
        {"404", FakePlatform::Reply::withStatus(404), typeid(NotFound)},
        {"408", FakePlatform::Reply::withStatus(408), typeid(RequestTimeout)},
        {"409", FakePlatform::Reply::withStatus(409), typeid(Conflict)},
        {"429", FakePlatform::Reply::withStatus(429), typeid(TooManyRequests)},
        {"500", FakePlatform::Reply::withStatus(500), typeid(InternalServerError)},
        {"502", FakePlatform::Reply::withStatus(502), typeid(UnexpectedError)},
        {"503", FakePlatform::Reply::withStatus(503), typeid(ServiceUnavailable)},
        {"dropped connection", FakePlatform::Reply::drop(), typeid(NoInternetConnection)},
    };
    for (const auto& r : rows) {
        for (const bool isPost : {false, true}) {
            // A dropped connection is sent again once by the transport: drop both.
            fake.scriptNext(r.reply);
            if (r.reply.dropConnection)
                fake.scriptNext(r.reply);
            // A new client for each request starts without failures, so no request waits for the
            // one before it and a failing row ends at a count of exactly 1.
            ApiClient client;
            ApiResponse res = isPost ? test::await(client.post(fake.restUrl("/any"), json::object()))
                                     : test::await(client.get(fake.restUrl("/any")));
            const char* verb = isPost ? "post" : "get";
            if (r.expected == typeid(void)) {
                EXPECT_EQ(res.status, ApiResponseStatus::completed) << r.name << " " << verb;
                EXPECT_EQ(client.errorCount(), 0);
            } else {
                EXPECT_EQ(res.status, ApiResponseStatus::error) << r.name << " " << verb;
                EXPECT_EQ(failureClassOf(res.exception), r.expected) << r.name << " " << verb;
                // A failed request carries its exception and no data, so callers cannot mistake an
                // error body for a result.
                EXPECT_TRUE(res.data.is_null());
                EXPECT_EQ(client.errorCount(), 1) << r.name;
            }
        }
    }
    // The transport failure reaches rpc's caller as the exception itself.
    fake.scriptNext(FakePlatform::Reply::withStatus(404));
    ApiClient client;
    EXPECT_THROW(test::await(client.rpc("m", fake.rpcUrl("apiV3"))), NotFound);
    // Nobody listening: no connection.
    QString closed;
    {
        // The inner fake takes a real port and gives it up at the end of the block, which leaves a
        // well-formed address that nothing answers.
        FakePlatform gone;
        ASSERT_TRUE(gone.listen());
        closed = gone.restUrl("/x");
    }
    auto res = test::await(ApiClient().get(closed));
    EXPECT_EQ(failureClassOf(res.exception), std::type_index(typeid(NoInternetConnection)));
}

TEST_F(ApiClientTest, AnAnswerThatNeverComesTimesOutOnTheProgramClock)
{
    Recorder recorder;
    apiClientEnvironment().timing = &recorder;
    ApiClient client;
    test::await(client.get(fake.restUrl("/ok")));
    // The scripted reply goes before the "/ok" route for one request, so the same path that just
    // succeeded now stays silent.
    fake.scriptNext(FakePlatform::Reply::never());
    auto task = client.get(fake.restUrl("/ok?token=1"));
    // The request must have reached the fake before the clock moves; otherwise the time would pass
    // before the wait for an answer had begun.
    ASSERT_TRUE(arrived(2));
    // The limit is tested from both sides: 1 ms short of it the task must still be open, and the
    // last millisecond ends it.
    clk.advance(ApiClient::kReceiveTimeout - 1ms);
    test::processEvents();
    EXPECT_FALSE(task.isDone());
    clk.advance(1ms);
    ASSERT_TRUE(test::spinUntil([&] { return task.isDone(); }));
    EXPECT_EQ(failureClassOf(task.result().exception), std::type_index(typeid(ReceiveTimeout)));

    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_FALSE(recorder.calls[0].isError);
    EXPECT_TRUE(recorder.calls[1].isError);
    EXPECT_TRUE(recorder.calls[1].isTimeout);
    EXPECT_FALSE(recorder.calls[1].isProbe);
    // Exact, because the fake clock moved by the time-out less 1 ms and then by 1 ms while the
    // request was open.
    EXPECT_EQ(recorder.calls[1].duration, ApiClient::kReceiveTimeout);
    EXPECT_EQ(recorder.calls[1].url, fake.restUrl("/ok?token=1"));
}

TEST_F(ApiClientTest, BackOffWaitsOneToTwoNSecondsAndFiveWhenOffline)
{
    struct Row {
        int failures;      // failed requests before the measured one
        bool lowest;       // the draw gives its lowest or highest value
        std::optional<bool> verdict;
        int bound;         // what the draw is asked for
        Millis wait;
    };
    // The wait in seconds is the draw plus one, and the draw lies below twice the number of
    // failures, counted up to three. Two failures give a bound of 4, so the highest draw is 3 and
    // the wait 4 s. A verdict of false raises a shorter wait to 5 s: one failure with draw 0 gives
    // 5 s instead of 1 s, while 6 s stays 6 s. Without failures nothing is drawn and nothing
    // waits, even offline.
    const Row rows[] = {
        {1, true, std::nullopt, 2, 1s},  {1, false, std::nullopt, 2, 2s}, {2, true, true, 4, 1s},
        {2, false, true, 4, 4s},         {3, false, std::nullopt, 6, 6s}, {4, false, std::nullopt, 6, 6s},
        {1, true, false, 2, 5s},         {3, false, false, 6, 6s},        {0, true, false, 0, 0s},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "failures " << r.failures << " lowest " << r.lowest);
        // The preparing failures run with the verdict unknown, so the row's verdict acts on the
        // measured request alone.
        verdict.value = std::nullopt;
        ApiClient client;
        int asked = 0;
        // Replaces chance by the lowest or highest value below n and notes the bound, so both the
        // wait and the range it came from can be checked.
        client.setRandomSource([&](int n) {
            asked = n;
            return r.lowest ? 0 : n - 1;
        });
        // From the second failure on, the failing requests have a back-off of their own, which
        // drive() steps through.
        for (int i = 0; i < r.failures; ++i)
            drive(client.get(fake.restUrl("/fail")));
        // The count stops at 3, which is why four failures wait no longer than three.
        EXPECT_EQ(client.errorCount(), std::min(r.failures, 3));

        verdict.value = r.verdict;
        // Cleared so that only the measured request's draw is seen; it stays 0 if there is none.
        asked = 0;
        // The fake's list grows over all rows, so arrivals are counted from here.
        const auto before = fake.requests().size();
        auto task = client.get(fake.restUrl("/ok"));
        if (r.wait > 0ms) {
            // One millisecond before the end nothing may have been sent; the next one must release
            // the request.
            clk.advance(r.wait - 1ms);
            // The streamed text is built only when the check fails, and then lists the paths
            // received so far.
            EXPECT_TRUE(staysAt(before)) << [&] {
                std::string all;
                for (const auto& q : fake.requests())
                    all += q.path.toStdString() + " ";
                return all + " before=" + std::to_string(before);
            }();
            clk.advance(1ms);
        }
        EXPECT_TRUE(arrived(before + 1));
        EXPECT_EQ(asked, r.bound);
        EXPECT_EQ(test::await(task).status, ApiResponseStatus::completed);
        EXPECT_EQ(client.errorCount(), 0);

        // One success brings the wait back to none.
        auto next = client.get(fake.restUrl("/ok"));
        EXPECT_TRUE(arrived(before + 2));
        test::await(next);
    }
}

TEST_F(ApiClientTest, SecretHeadersGoOnlyToTheirServiceAndLeaveAtLogout)
{
    fake.rpcResult("m", true);
    ApiClient client;
    ApiClient other;
    const QString v3 = fake.rpcUrl("apiV3");
    // Headers set with an address go to that service and to paths below it, those set without one
    // to every service. The requests below try each side of that rule.
    client.setHeaders({{"auth-key", "K"}, {"x-project-id", "7"}}, v3);
    client.setHeaders({{"x-client", "desk"}});
    client.setHeaders({{"apikey", "refused"}, {"Authorization", "refused"}}); // no service named: refused
    // A second client holds a key for the messenger service, to show that the first client's
    // request there does not borrow it.
    other.setHeaders({{"apikey", "A"}}, fake.rpcUrl("messenger"));

    test::await(client.rpc("m", v3));
    test::await(client.rpc("m", fake.rpcUrl("tvyBackendApi")));
    test::await(client.rpc("m", v3 + "x"));        // only shares a prefix
    test::await(client.rpc("m", v3 + "/sub"));     // below the base
    test::await(client.rpc("m", fake.rpcUrl("messenger"), json::object(), {{"x-once", "1"}}));
    client.setHeaders({{"auth-key", "K2"}}, v3);  // the last value wins
    test::await(client.rpc("m", v3));

    // Entries follow the order of sending: 0 is the named service, 1 another service, 2 the longer
    // name, 3 the path below, 4 the messenger and 5 the named service with the new key. Entries 6
    // and 7, sent later, are read through this same reference.
    const auto& req = fake.requests();
    ASSERT_EQ(req.size(), 6u);
    auto has = [&](int i, const char* name) { return req[i].header(name).has_value(); };
    EXPECT_EQ(req[0].header("auth-key").value_or(""), "K");
    EXPECT_EQ(req[0].header("x-project-id").value_or(""), "7");
    EXPECT_EQ(req[0].header("x-client").value_or(""), "desk");
    EXPECT_FALSE(has(0, "apikey"));
    EXPECT_FALSE(has(0, "authorization"));
    EXPECT_FALSE(has(1, "auth-key"));
    EXPECT_TRUE(has(1, "x-client"));
    EXPECT_FALSE(has(2, "auth-key"));
    EXPECT_TRUE(has(3, "auth-key"));
    EXPECT_FALSE(has(4, "apikey")); // another client's header
    EXPECT_TRUE(has(4, "x-once"));
    EXPECT_EQ(req[5].header("auth-key").value_or(""), "K2");
    // A header passed with one call is not kept for the next.
    EXPECT_FALSE(has(5, "x-once"));

    // Called on the class, it reaches both clients and also drops x-client, which has no service.
    // The user agent remains, since it was not set through setHeaders.
    ApiClient::clearUserHeadersOfAllClients();
    test::await(client.rpc("m", v3));
    test::await(other.rpc("m", fake.rpcUrl("messenger")));
    EXPECT_FALSE(req[6].header("auth-key").has_value());
    EXPECT_FALSE(req[6].header("x-client").has_value());
    EXPECT_TRUE(req[6].header("user-agent").has_value());
    EXPECT_FALSE(req[7].header("apikey").has_value());
}

TEST_F(ApiClientTest, BodiesThatAreNotJsonObjects)
{
    fake.route("GET", "/text", [](const auto&) {
        FakePlatform::Reply r;
        r.body = "plain words";
        return r;
    });
    fake.route("GET", "/list", [](const auto&) { return FakePlatform::Reply::ofJson({1, 2}); });
    ApiClient client;
    // A body that does not parse as JSON is no failure: its text comes back as a JSON string.
    EXPECT_EQ(test::await(client.get(fake.restUrl("/text"))).data, "plain words");
    EXPECT_EQ(test::await(client.get(fake.restUrl("/list"))).data, json({1, 2}));
    // An "error" member of any shape leaves a plain request completed; only rpc turns it into an
    // exception.
    fake.route("PUT", "/bad-error", [](const auto&) { return FakePlatform::Reply::ofJson({{"error", "text"}}); });
    EXPECT_EQ(test::await(client.put(fake.restUrl("/bad-error"), json::object())).status,
              ApiResponseStatus::completed);
    fake.route("DELETE", "/item", [](const auto&) { return FakePlatform::Reply::ofJson(json::object()); });
    EXPECT_EQ(test::await(client.del(fake.restUrl("/item"))).status, ApiResponseStatus::completed);
    EXPECT_EQ(fake.requests().back().verb, "DELETE");
}

// Answers a broken or hostile server may send: each fails as unprocessable
// data (or reads within range) and never brings the program down.
TEST_F(ApiClientTest, HostileAnswersFailAsUnprocessableData)
{
    // Puts the bytes into the reply as they stand, without building a JSON value from them first.
    auto raw = [](QByteArray body) {
        FakePlatform::Reply r;
        r.body = std::move(body);
        return r;
    };
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']'); // 200 KB
    // The object around the arrays is a level too: 256 arrays make 257 levels and are refused, 255
    // make 256 and pass.
    const QByteArray tooDeep = "{\"result\":" + QByteArray(256, '[') + QByteArray(256, ']') + "}";
    const QByteArray deepEnough = "{\"result\":" + QByteArray(255, '[') + QByteArray(255, ']') + "}";
    // The two quotes count towards the size, hence size - 2. The body is a valid JSON string of
    // exactly `size` bytes, so only its length can get it refused.
    const auto stringOf = [](qint64 size) { return "\"" + QByteArray(size - 2, 'x') + "\""; };
    struct Row {
        const char* name;
        FakePlatform::Reply reply;
        bool refused;
    };
    const Row rows[] = {
        {"100,000 nested arrays in 200 KB", raw(deep), true},
        {"one level deeper than allowed", raw(tooDeep), true},
        {"as deep as allowed", raw(deepEnough), false},
        {"one byte over the cap", raw(stringOf(ApiClient::kMaxAnswerBytes + 1)), true},
        {"exactly the cap", raw(stringOf(ApiClient::kMaxAnswerBytes)), false},
        {"huge numbers", raw(R"({"result":[1e300,-1e300,18446744073709551615,-9223372036854775808,0.5]})"), false},
    };
    // One client serves all rows, and drive() carries it through any wait that a refused answer
    // leaves behind.
    ApiClient client;
    for (const auto& r : rows) {
        // The same reply is offered to a plain get and to rpc, as the first reports the refusal in
        // its response and the second throws it.
        fake.route("GET", "/hostile", [&](const auto&) { return r.reply; });
        fake.rpcReply("hostile", r.reply);
        ApiResponse got = drive(client.get(fake.restUrl("/hostile")));
        if (r.refused) {
            EXPECT_EQ(got.status, ApiResponseStatus::error) << r.name;
            EXPECT_EQ(classOf(got.exception), std::type_index(typeid(UnableToProcess))) << r.name;
            EXPECT_THROW(drive(client.rpc("hostile", fake.rpcUrl("apiV3"))), UnableToProcess) << r.name;
        } else {
            EXPECT_EQ(got.status, ApiResponseStatus::completed) << r.name;
            EXPECT_NO_THROW(drive(client.rpc("hostile", fake.rpcUrl("apiV3")))) << r.name;
        }
    }

    // An answer that announces more than the cap is stopped as it starts,
    // not read to its end (here it would take ten minutes).
    FakePlatform::Reply slow = raw(stringOf(ApiClient::kMaxAnswerBytes + 1));
    slow.paced = std::chrono::minutes(10);
    fake.route("GET", "/slow", [&](const auto&) { return slow; });
    ApiResponse stopped = drive(client.get(fake.restUrl("/slow")));
    EXPECT_EQ(classOf(stopped.exception), std::type_index(typeid(UnableToProcess)));

    // An "error" member whose code no int holds, or of another type, carries no code.
    struct ErrorRow {
        const char* body;
        std::string message;
    };
    // The numbers lie outside a 32-bit int: 4294967296 is 2^32 and would become 0 if merely cut to
    // 32 bits, and -2147483649 is one below the smallest int. A message that is not text is
    // replaced, and an "error" that is not even an object still counts as one.
    const ErrorRow errors[] = {
        {R"({"error":{"code":1e300,"message":"m"}})", "m"},
        {R"({"error":{"code":4294967296,"message":"m"}})", "m"},
        {R"({"error":{"code":18446744073709551615,"message":"m"}})", "m"},
        {R"({"error":{"code":-2147483649,"message":"m"}})", "m"},
        {R"({"error":{"code":"5","message":"m"}})", "m"},
        {R"({"error":{"code":null,"message":null}})", "Unknown error"},
        {R"({"error":{"code":[5],"message":{"text":"m"}}})", "Unknown error"},
        {R"({"error":[1,2,3]})", "Unknown error"},
    };
    for (const auto& e : errors) {
        fake.rpcReply("broken", raw(e.body));
        try {
            drive(client.rpc("broken", fake.rpcUrl("apiV3")));
            ADD_FAILURE() << e.body << " did not fail";
        } catch (const ErrorResponse& failure) {
            EXPECT_EQ(failure.message(), e.message) << e.body;
            EXPECT_EQ(failure.code(), std::nullopt) << e.body;
        }
    }
}

TEST_F(ApiClientTest, DebugProxyCarriesEveryRequest)
{
    // The fake plays the proxy. Names under .invalid never resolve, so the request can reach the
    // fake only by way of the proxy.
    const quint16 proxyPort = fake.port();
    apiClientEnvironment().debugProxy = [proxyPort] { return QStringLiteral("127.0.0.1:%1").arg(proxyPort); };
    ApiClient proxied;
    // Cleared as soon as the client exists: the proxy is taken at construction, and the request
    // below must still use it.
    apiClientEnvironment().debugProxy = nullptr;
    test::await(proxied.get("http://backend.invalid/v1/ping?token=1"));
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].path, "http://backend.invalid/v1/ping"); // the absolute form a proxy gets
}

TEST_F(ApiClientTest, ACancelledCallerDoesNotStopTheRequest)
{
    // The delay keeps the answer outstanding while the caller is being stopped.
    fake.scriptNext(FakePlatform::Reply::withStatus(500).after(30ms));
    ApiClient client;
    std::stop_source stop;
    bool cancelled = false;
    // The inner coroutine captures nothing and gets its values as parameters. Captures live in the
    // lambda object, which is gone once the call returns, whereas parameters live in the
    // coroutine's frame; the two references point at locals of the test.
    auto handler = withStopToken(stop.get_token(), [&]() -> Task<void> {
        return [](ApiClient& c, QString url, bool& flag) -> Task<void> {
            try {
                co_await c.get(url);
            } catch (const Cancelled&) {
                flag = true;
            }
        }(client, fake.restUrl("/x"), cancelled);
    });
    ASSERT_TRUE(arrived(1));
    stop.request_stop();
    // The count below is read as soon as the handler ends, so the answer must have been counted by
    // then.
    ASSERT_TRUE(test::spinUntil([&] { return handler.isDone(); }));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(client.errorCount(), 1); // the request ended with its answer and counted
}

// A request ends with its client: as cancelled (no failure to log or count,
// and no answer its caller could carry on with), without touching the client.
TEST_F(ApiClientTest, AClientDestroyedMidRequestEndsItsRequestQuietly)
{
    fake.scriptNext(FakePlatform::Reply::never());
    auto client = std::make_unique<ApiClient>();
    auto task = client->get(fake.restUrl("/ok"));
    // Makes sure the request is under way; a client destroyed earlier would never have sent it.
    ASSERT_TRUE(arrived(1));
    client.reset();
    ASSERT_TRUE(test::spinUntil([&] { return task.isDone(); }));
    // Other failures come back inside an ApiResponse, but here result() itself throws, so there is
    // no response to go on with.
    EXPECT_THROW(task.result(), Cancelled);
}

// A large answer is decoded off the window's thread: while it is, the event loop
// goes on (a timer of the main thread fires while the decoding waits for
// it), the decoded answer is the same, and a client that goes meanwhile ends
// its request quietly.
TEST_F(ApiClientTest, AnswersAreDecodedWhileTheEventLoopGoesOn)
{
    json rows = json::array();
    for (int i = 0; i < 3000; ++i) // about 190 KB
        rows.push_back({{"id", i}, {"fullName", "Client " + std::to_string(i)}, {"phones", {"+38044" + std::to_string(i)}}});
    const json body = {{"result", rows}};
    // A smaller answer would be decoded on the calling thread, and the test would then show
    // nothing.
    ASSERT_GT(qint64(body.dump().size()), ApiClient::kDecodedHereBytes);
    fake.route("GET", "/large", [&](const auto&) { return FakePlatform::Reply::ofJson(body); });

    // The two semaphores form a handshake: the decoding thread releases the first and waits on the
    // second, and the main thread's timer answers. It can do so only if the event loop runs during
    // decoding.
    QSemaphore decoding, mayGoOn;
    // Atomic because the hook may run on another thread than the one that reads the flag.
    std::atomic<bool> onMainThread{false};
    apiClientEnvironment().decodingAnswer = [&] {
        // Waiting here would block the very thread whose timer has to give the release, so the
        // hook only notes the fact and returns.
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            onMainThread = true;
            return;
        }
        decoding.release();
        // Released by the main thread's timer; the bound only keeps a broken
        // event loop from hanging the run.
        mayGoOn.tryAcquire(1, 60000);
    };
    auto client = std::make_unique<ApiClient>();
    int firedWhileDecoding = 0;
    bool dropTheClient = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The timer ticks on every pass of the event loop and must not block it, so a tick without
        // a decoding under way returns at once. Each release is taken once, which makes the
        // counter rise by one per large answer.
        if (!decoding.tryAcquire())
            return;
        ++firedWhileDecoding;
        // The client goes before the decoding is let on, so the decoded answer finds no client to
        // return to.
        if (dropTheClient)
            client.reset();
        mayGoOn.release();
    });
    timer.start();

    ApiResponse got = drive(client->get(fake.restUrl("/large")));
    EXPECT_FALSE(onMainThread) << "the answer was decoded on the window's thread";
    EXPECT_EQ(firedWhileDecoding, 1);
    ASSERT_EQ(got.status, ApiResponseStatus::completed);
    EXPECT_EQ(got.data, body);

    // The second round repeats the request with the client dropped halfway; the counter must reach
    // 2, which proves that decoding had begun.
    dropTheClient = true;
    auto task = client->get(fake.restUrl("/large"));
    ASSERT_TRUE(test::spinUntil([&] { return task.isDone(); }, 60s));
    EXPECT_EQ(firedWhileDecoding, 2);
    EXPECT_FALSE(client);
    EXPECT_THROW(task.result(), Cancelled);
}

TEST(ApiClientTextTest, RequestTimeAndDateFrom)
{
    // The text is the seconds, a dot and the remaining milliseconds without leading zeros, with
    // whole minutes left out: 61007 ms is 1 min, 1 s and 7 ms, hence "1.7".
    EXPECT_EQ(ApiClient::requestTimeText(1250ms), "1.250");
    EXPECT_EQ(ApiClient::requestTimeText(2005ms), "2.5");
    EXPECT_EQ(ApiClient::requestTimeText(61007ms), "1.7");
    EXPECT_EQ(ApiClient::requestTimeText(0ms), "0.0");

    FakeClock clk;
    setClock(&clk);
    // Noon in local time leaves half a day on either side, so a shift of the clocks cannot move
    // the date. Ten days before 10 March is 28 February, as 2026 is no leap year.
    const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0));
    clk.setSystemTime(SystemTime(std::chrono::milliseconds(noon.toMSecsSinceEpoch())));
    APIDataProvider provider;
    EXPECT_EQ(provider.getDateFrom(0), "2026-03-10");
    EXPECT_EQ(provider.getDateFrom(10), "2026-02-28");
    // The clock is a local of this test and must be taken out before it is destroyed.
    setClock(nullptr);
}

} // namespace

namespace {

TEST_F(ApiClientTest, LoggedRequestsNeverShowSecrets)
{
    test::CapturedLog log;

    fake.rpcError("login", 1, "denied");
    ApiClient client;
    client.setHeaders({{"auth-key", "HEADER-SECRET"}}, fake.rpcUrl("apiV3"));
    // Each hiding place has a value of its own, so a failed search tells which one leaked: a
    // header, the query, a nested name with a capital letter and an object inside a list.
    EXPECT_THROW(test::await(client.rpc("login", fake.rpcUrl("apiV3") + "?token=QUERY-SECRET&page=1",
                                        {{"user", {{"Password", "BODY-SECRET"}}}, {"list", {{{"authKey", "LIST-SECRET"}}}}})),
                 ErrorResponse);
    fake.scriptNext(FakePlatform::Reply::withStatus(500));
    // The rpc error above did not count as a failed request, so this post goes out without a wait.
    test::await(client.post(fake.restUrl("/x?api_key=QUERY2"), {{"secret", "BODY2"}, {"settings", "BASE64"}}));
    // A sign-in code sent under an ordinary name is hidden by its path; codes
    // and credentials by their names, except numbers (error codes).
    fake.rpcError("signIn", -32000, "ignored here");
    ApiClient fresh; // no back-off after the failure above
    // The last argument lists paths into the parameters whose values are to be hidden; one that
    // matches nothing must do no harm.
    EXPECT_THROW(test::await(fresh.rpc("signIn", fake.rpcUrl("apiV3") + "?code=QUERY-CODE",
                                        {{"data", {{"login", "SIGN-IN-CODE"}, {"loginType", "googleOauth"}}},
                                         {"oauth", {{"code", "OAUTH-CODE"}, {"userCredentials", "CREDENTIAL"}}}},
                                        {}, {"/data/login", "/not/there"})),
                 ErrorResponse);
    log.stop();

    // The search for secrets would also succeed on an empty log, so a minimum of lines is required
    // first.
    ASSERT_GE(log.lines.size(), 5u);
    // These flags show that bodies are logged with only the values masked: "loginType" beside the
    // hidden "login" stays readable, and so does a numeric code.
    bool sawMask = false, sawHidden = false, sawErrorCode = false;
    for (const std::string& line : log.lines) {
        for (const char* secret : {"HEADER-SECRET", "QUERY-SECRET", "BODY-SECRET", "LIST-SECRET", "QUERY2", "BODY2",
                                   "BASE64", "QUERY-CODE", "SIGN-IN-CODE", "OAUTH-CODE", "CREDENTIAL"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        sawMask |= line.find(R"("Password":"***")") != std::string::npos;
        sawHidden |= line.find(R"("login":"***","loginType":"googleOauth")") != std::string::npos;
        sawErrorCode |= line.find(R"("code":-32000)") != std::string::npos;
    }
    EXPECT_TRUE(sawMask);
    EXPECT_TRUE(sawHidden);
    EXPECT_TRUE(sawErrorCode) << "an error code is no secret";
}

} // namespace
