// The log's hot path: records per second into the buffered file, with every
// record passing and with the level off, next to spdlog's rotating file sink
// writing the same line. Run: build/default/bench/log/log_bench
#include "base/app_debug.h"
#include "base/app_logs.h"
#include "base/log_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr std::string_view kTag = "CallEngineBloc";
constexpr std::string_view kMessage = "onCallStateChanged: callId 42, state confirmed, direction incoming";
constexpr std::size_t kRotationSize = 25'600'000;

QTemporaryDir* g_root = nullptr;

// Lets the logger's timers (2 s flush, 30 s rotation) run now and then, as the
// program's event loop would.
inline void pumpEvents(std::int64_t i)
{
    if ((i & 0xffff) == 0)
        QCoreApplication::processEvents();
}

void startOurs(tvy::DebugLevel level)
{
    auto& logs = tvy::AppLogs::instance();
    logs.dispose();
    QDir(g_root->path() + "/TVYlogs").removeRecursively();
    tvy::LogOptions options;
    options.folderRoot = g_root->path();
    options.console = nullptr; // the file alone, like the spdlog sink
    logs.setOptions(options);
    tvy::appDebug().setDebugMode(level);
    auto task = logs.ensureInitialized();
    if (!task.isDone())
        throw std::runtime_error("the logger did not start");
    task.result();
}

void stopOurs() { tvy::AppLogs::instance().dispose(); }

std::shared_ptr<spdlog::logger> startSpdlog(spdlog::level::level_enum level)
{
    const std::string path = (g_root->path() + "/spdlog/latest.log").toStdString();
    QDir(g_root->path() + "/spdlog").removeRecursively();
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kRotationSize, 1);
    auto logger = std::make_shared<spdlog::logger>("bench", sink);
    // The same line as ours: coloured label, local time with microseconds.
    logger->set_pattern("\x1b[38;5;12m[I]\x1b[0m TIME: %Y-%m-%dT%H:%M:%S.%f %v", spdlog::pattern_time_type::local);
    logger->set_level(level);
    logger->flush_on(spdlog::level::warn);
    return logger;
}

void BM_Ours_File_Info(benchmark::State& state)
{
    startOurs(tvy::DebugLevel::admin);
    std::int64_t i = 0;
    for (auto _ : state) {
        tvy::log.i(kTag, kMessage);
        pumpEvents(++i);
    }
    stopOurs();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ours_File_Info);

void BM_Spdlog_File_Info(benchmark::State& state)
{
    auto logger = startSpdlog(spdlog::level::trace);
    for (auto _ : state)
        logger->info("{}:{}", kTag, kMessage);
    logger->flush();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Spdlog_File_Info);

// An object tag with its identity hash and an error: our richest record.
struct CallEngineBloc {
    virtual ~CallEngineBloc() = default;
};

void BM_Ours_File_ObjectTagWithError(benchmark::State& state)
{
    startOurs(tvy::DebugLevel::admin);
    tvy::appDebug().setObjectIdentity(true);
    const CallEngineBloc bloc;
    const std::runtime_error error("SIP 486 Busy Here");
    std::int64_t i = 0;
    for (auto _ : state) {
        tvy::log.d(&bloc, kMessage, error);
        pumpEvents(++i);
    }
    stopOurs();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ours_File_ObjectTagWithError);

void BM_Ours_LevelNone(benchmark::State& state)
{
    startOurs(tvy::DebugLevel::none);
    const CallEngineBloc bloc;
    const std::runtime_error error("SIP 486 Busy Here");
    for (auto _ : state) {
        tvy::log.d(&bloc, kMessage, error);
        tvy::log.i(kTag, kMessage);
    }
    stopOurs();
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_Ours_LevelNone);

void BM_Spdlog_LevelOff(benchmark::State& state)
{
    auto logger = startSpdlog(spdlog::level::off);
    for (auto _ : state) {
        logger->debug("{}:{}", kTag, kMessage);
        logger->info("{}:{}", kTag, kMessage);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_Spdlog_LevelOff);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    g_root = &root;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
