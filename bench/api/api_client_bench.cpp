// JSON-RPC round trips per second against the in-process fake platform:
// ApiClient.rpc side by side with a bare QNetworkAccessManager post loop that
// sends the same bytes and reads the answer. The difference is the client's
// own work: envelope, headers, back-off check, time-out watch, timing hook,
// JSON encoding and decoding, coroutine frames. Then one answer near the size
// cap: how long it takes, and the longest the event loop stood still
// meanwhile (the window neither repaints nor takes input for that long).

#include "api/api_client.h"
#include "api/api_client_hooks.h"
#include "base/app_logs.h"

#include "support/fake_platform/fake_platform.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

using json = nlohmann::ordered_json;

tvy::test::FakePlatform& fake()
{
    static tvy::test::FakePlatform* f = [] {
        auto* p = new tvy::test::FakePlatform();
        p->listen();
        p->rpcResult("checkVersion", json{{"severity", "minor"}, {"version", "2.0.0"}});
        return p;
    }();
    return *f;
}

json params()
{
    json p = json::object();
    p["appName"] = "telvoy";
    p["branchName"] = "main";
    p["version"] = "1.2.3";
    p["commitHash"] = "0123456789abcdef";
    p["platform"] = "windows";
    return p;
}

template <class Done>
void spin(const Done& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_BareQnamPost(benchmark::State& state)
{
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(fake().rpcUrl("tvyBackendApi"))};
    req.setRawHeader("user-agent", "JsSIP linux Telvoy 1.2.3 main abc");
    req.setRawHeader("Content-Type", "application/json; charset=UTF-8");
    json envelope = {{"id", "1"}, {"jsonrpc", "2.0"}, {"method", "checkVersion"}, {"params", params()}};
    const QByteArray body = QByteArray::fromStdString(envelope.dump());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<QNetworkReply> reply(nam.post(req, body));
        spin([&] { return reply->isFinished(); });
        bytes += std::size_t(reply->readAll().size());
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["round_trips_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ApiClientRpc(benchmark::State& state)
{
    tvy::ApiClient client;
    const QString url = fake().rpcUrl("tvyBackendApi");
    const json p = params();
    for (auto _ : state) {
        auto task = client.rpc("checkVersion", url, p);
        spin([&] { return task.isDone(); });
        benchmark::DoNotOptimize(task.result().data);
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Same comparison with a secret-free user header and the timing hook in use,
// as the application runs.
struct NullRecorder : tvy::RequestTimingRecorder {
    void recordApiCall(std::chrono::milliseconds, bool, bool, bool, const QString&) override {}
};

void BM_ApiClientRpcWithHooks(benchmark::State& state)
{
    NullRecorder recorder;
    tvy::apiClientEnvironment().timing = &recorder;
    tvy::ApiClient client;
    const QString url = fake().rpcUrl("tvyBackendApi");
    client.setHeaders({{"auth-key", "k"}}, url);
    client.setHeaders({{"x-project-id", "7"}});
    const json p = params();
    for (auto _ : state) {
        auto task = client.rpc("checkVersion", url, p);
        spin([&] { return task.isDone(); });
        benchmark::DoNotOptimize(task.result().data);
    }
    tvy::apiClientEnvironment().timing = nullptr;
    state.counters["round_trips_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// An answer of about 15 MiB: rows of a contact list, as a large project's
// unpaged lists come, many times over.
const QByteArray& largeAnswer()
{
    static const QByteArray body = [] {
        json rows = json::array();
        for (int i = 0; i < 78000; ++i)
            rows.push_back({{"id", i},
                            {"fullName", "Client " + std::to_string(i)},
                            {"organizations", json::array({"Organisation of client " + std::to_string(i)})},
                            {"contactDirections", json::array({{{"type", "phone"}, {"value", "+38044" + std::to_string(1000000 + i)}},
                                                               {{"type", "email"}, {"value", "client" + std::to_string(i) + "@example.com"}}})}});
        return QByteArray::fromStdString(json{{"result", rows}}.dump());
    }();
    return body;
}

void BM_ApiClientLargeAnswer(benchmark::State& state)
{
    const QByteArray& body = largeAnswer();
    fake().route("GET", "/large", [&](const auto&) {
        tvy::test::FakePlatform::Reply r;
        r.body = body;
        return r;
    });
    tvy::ApiClient client;
    const QString url = fake().restUrl("/large");
    double longestStallMs = 0;
    for (auto _ : state) {
        // A timer that fires whenever the loop is free: the longest gap
        // between two of its ticks is the longest stall.
        QElapsedTimer sinceTick;
        qint64 worst = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] { worst = std::max(worst, sinceTick.nsecsElapsed()); sinceTick.restart(); });
        sinceTick.start();
        tick.start();
        auto task = client.get(url);
        spin([&] { return task.isDone(); });
        tick.stop();
        worst = std::max(worst, sinceTick.nsecsElapsed());
        longestStallMs = std::max(longestStallMs, double(worst) / 1e6);
        benchmark::DoNotOptimize(task.result().data);
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["answer_MiB"] = double(body.size()) / (1024 * 1024);
}

// Interleaved runs so that both loops see the same machine load.
BENCHMARK(BM_BareQnamPost)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ApiClientRpc)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ApiClientRpcWithHooks)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ApiClientLargeAnswer)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The logger as the program runs it without debug mode: silent.
    auto logs = tvy::AppLogs::instance().ensureInitialized();
    spin([&] { return logs.isDone(); });
    fake();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
