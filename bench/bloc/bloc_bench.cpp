// Events per second through each transformer of a controller.
//
// "instant": the handler emits a new state and returns without waiting.
// "awaiting": the handler suspends on a gate, then emits; the gate is opened
// until no handler waits any more, so the figure covers suspending, resuming,
// queueing, cancelling (a restarted handler unwinds when it resumes) and
// dropping. The gate stands for any awaited reply and costs next to nothing
// itself, so the figures are the controller's own.

#include "bloc/bloc/abstract_event.h"
#include "bloc/bloc/base_bloc.h"

#include <coroutine>
#include <vector>

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace tvy;

namespace {

struct Bump : AbstractEvent {
    int n = 0;
    bool operator==(const Bump&) const = default;
};

struct Count : AbstractState {
    int value = 0;
    bool operator==(const Count&) const = default;
};

// Holds suspended handlers until opened.
struct Gate {
    std::vector<std::coroutine_handle<>> waiting;
    struct Awaiter {
        Gate* gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { gate->waiting.push_back(h); }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }
    void openAll()
    {
        auto resumed = std::move(waiting);
        waiting.clear();
        for (auto h : resumed)
            h.resume();
    }
};

class BenchBloc : public BaseBloc<Count> {
public:
    BenchBloc(EventTransformer t, bool awaiting) : BaseBloc(Count{})
    {
        if (awaiting) {
            on<Bump>(
                [this](const Bump& e, Emitter<Count>& emitter) -> Task<void> {
                    ++started;
                    co_await gate.wait();
                    emitter(Count{{}, e.n});
                    ++finished;
                },
                t);
        } else {
            on<Bump>(
                [this](const Bump& e, Emitter<Count>& emitter) -> Task<void> {
                    ++started;
                    emitter(Count{{}, e.n});
                    ++finished;
                    co_return;
                },
                t);
        }
    }
    Gate gate;
    long started = 0;
    long finished = 0;
};

constexpr int kBatch = 1000;

void runBatch(benchmark::State& state, EventTransformer t, bool awaiting)
{
    BenchBloc bloc(t, awaiting);
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            bloc.add(Bump{{}, ++n});
        QCoreApplication::processEvents(); // the queued drain starts the handlers
        // Sequential opens the gate once per event, the others once.
        while (awaiting && !bloc.gate.waiting.empty())
            bloc.gate.openAll();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["handlers_run"] = benchmark::Counter(double(bloc.started) / double(state.iterations() * kBatch));
}

void BM_Instant(benchmark::State& state, EventTransformer t) { runBatch(state, t, false); }
void BM_Awaiting(benchmark::State& state, EventTransformer t) { runBatch(state, t, true); }

BENCHMARK_CAPTURE(BM_Instant, concurrent, EventTransformer::Concurrent);
BENCHMARK_CAPTURE(BM_Instant, sequential, EventTransformer::Sequential);
BENCHMARK_CAPTURE(BM_Instant, restartable, EventTransformer::Restartable);
BENCHMARK_CAPTURE(BM_Instant, droppable, EventTransformer::Droppable);
BENCHMARK_CAPTURE(BM_Awaiting, concurrent, EventTransformer::Concurrent);
BENCHMARK_CAPTURE(BM_Awaiting, sequential, EventTransformer::Sequential);
BENCHMARK_CAPTURE(BM_Awaiting, restartable, EventTransformer::Restartable);
BENCHMARK_CAPTURE(BM_Awaiting, droppable, EventTransformer::Droppable);

} // namespace

int main(int argc, char** argv)
{
    // A batch allocates and frees a few thousand small blocks (coroutine
    // frames, runs of handlers); without this, glibc may give the top of the
    // heap back to the system after every batch and take it again, and the
    // figures measure page faults instead of dispatch. A running program's
    // heap is warm in the same way.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
