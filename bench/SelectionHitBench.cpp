// What a click and a shift-click cost on a large board: the card under a point and a
// range along a corridor across the board, among 10,000 visible cards (goal: under 1 ms
// each).
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

// A grid of 100 × 100 cards at the board root, 400 × 300 points apart.
std::unique_ptr<CanvasViewModel> makeModel(int count)
{
    auto model = std::make_unique<CanvasViewModel>(std::make_unique<ProjectStore>(std::filesystem::temp_directory_path() / "tolvin-bench-hit"));
    CanvasCardList cards;
    cards.reserve(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index) {
        CanvasCard card(CardData::create(CardKind::link, "Card " + std::to_string(index)), { double(index % 100) * 400, double(index / 100) * 300 });
        card.actualWidth = 360;
        card.actualHeight = 240;
        card.zIndex = index;
        cards.push_back(makeSharedCard(std::move(card)));
    }
    model->withHistorySuppressed([&] { model->setCards(std::move(cards)); });
    return model;
}

void BM_CardAtPoint(benchmark::State& state)
{
    const auto model = makeModel(static_cast<int>(state.range(0)));
    double x = 0;
    for (auto _ : state) {
        x = x > 39000 ? 0 : x + 397;
        benchmark::DoNotOptimize(model->cardAt({ x, 15000 }));
    }
    if (model->visibleCards().size() != static_cast<size_t>(state.range(0)))
        state.SkipWithError("not every card is visible");
}
BENCHMARK(BM_CardAtPoint)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CorridorRangeAcrossTheBoard(benchmark::State& state)
{
    const auto model = makeModel(static_cast<int>(state.range(0)));
    const Uuid from = model->cards().front()->id;
    const Uuid to = model->cards().back()->id;
    for (auto _ : state)
        benchmark::DoNotOptimize(model->resolveCardsIntersectingSelectionCorridor(from, to, 72));
    if (model->resolveCardsIntersectingSelectionCorridor(from, to, 72).size() < 100)
        state.SkipWithError("the corridor should cross the board's diagonal");
}
BENCHMARK(BM_CorridorRangeAcrossTheBoard)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
