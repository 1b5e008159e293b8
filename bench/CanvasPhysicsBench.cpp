// One physics step on boards of 1,000 and 10,000 cards: a crowded board just after its
// cards arrived, and a board at rest; then a whole tick through a board (snapshot on the
// main executor, step, write-back by id), to show what the main executor pays.
#include "Canvas/CanvasModel.hpp"
#include "Canvas/CanvasPhysicsEngine.hpp"
#include "Platform/ManualExecutor.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace tolvin;

// Cards of link, photo and video sizes in three groups, each pulled toward its pole.
// Crowded: scattered over an area a quarter of what they need, so most overlap. At rest:
// on a lattice with room to spare, as a settled board leaves them.
CanvasPhysicsSnapshot boardSnapshot(size_t count, bool isCrowded)
{
    const Size sizes[] { { 400, 500 }, { 400, 274.7 }, { 400, 236.4 } };
    const double side = std::sqrt(double(count)) * (isCrowded ? 220.0 : 560.0);
    CanvasPhysicsSnapshot snapshot {
        .poles = { Pole("a", { side * 0.25, side * 0.25 }), Pole("b", { side * 0.75, side * 0.25 }), Pole("c", { side * 0.5, side * 0.75 }) },
        .padding = 20,
        .attract = 0.02,
        .damping = 0.75,
        .iterations = 20,
        .metadata = { .totalNodeCount = int64_t(count) },
    };
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> coordinate(0, side);
    const auto perRow = size_t(std::ceil(std::sqrt(double(count))));
    for (size_t i = 0; i < count; ++i) {
        const Point at = isCrowded ? Point { coordinate(random), coordinate(random) } : Point { double(i % perRow) * 560.0, double(i / perRow) * 560.0 };
        snapshot.nodes.push_back({
            .id = Uuid::random(),
            .pole = std::string(1, char('a' + i % 3)),
            .isPoleAttractionEnabled = true,
            .size = sizes[i % 3],
            .x = at.x,
            .y = at.y,
            .px = at.x - 0.5,
            .py = at.y,
        });
    }
    return snapshot;
}

void BM_Step(benchmark::State& state, bool isCrowded)
{
    const auto snapshot = boardSnapshot(size_t(state.range(0)), isCrowded);
    for (auto _ : state)
        benchmark::DoNotOptimize(CanvasPhysicsEngine::step(snapshot));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StepCrowded(benchmark::State& state)
{
    BM_Step(state, true);
}

void BM_StepAtRest(benchmark::State& state)
{
    BM_Step(state, false);
}

void BM_BoardTick(benchmark::State& state)
{
    FakeClock clock;
    ManualExecutor main(clock);
    ManualExecutor physics(clock);
    const auto board = CanvasModel::create({ .main = main, .clock = clock, .physics = &physics });
    const auto snapshot = boardSnapshot(size_t(state.range(0)), false);
    board->poles = snapshot.poles;
    CanvasModel::Nodes nodes;
    for (const auto& each : snapshot.nodes)
        nodes.push_back(Node::create({ .size = each.size, .pole = each.pole, .position = { each.x, each.y } }));
    board->replaceAllNodes(std::move(nodes));
    for (auto _ : state) {
        board->tickAsync(nullptr);
        while (main.runAll() + physics.runAll() > 0) { }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_StepCrowded)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepAtRest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardTick)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
