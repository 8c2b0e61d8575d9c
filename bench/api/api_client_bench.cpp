// JSON-RPC round trips per second against the in-process fake platform:
// ApiClient.rpc side by side with a bare QNetworkAccessManager post loop that
// sends the same bytes and reads the answer. The difference is the client's
// own work: envelope, headers, back-off check, time-out watch, timing hook,
// JSON encoding and decoding, coroutine frames.

#include "api/api_client.h"
#include "api/api_client_hooks.h"
#include "base/app_logs.h"

#include "support/fake_platform/fake_platform.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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

// Interleaved runs so that both loops see the same machine load.
BENCHMARK(BM_BareQnamPost)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ApiClientRpc)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ApiClientRpcWithHooks)->UseRealTime()->MinTime(2.0);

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
