// One user operation on a large board: moving one card of a 10,000-card board through
// the canvas model, with its reactions and one undo entry (two whole-board snapshots,
// their group z-order and content signatures). Dragging needs this well inside a frame.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

// Cards in groups of ten, one in ten groups holding the other nine, each card with some
// text so that signatures have something to read.
CanvasCardList makeBoard(int count)
{
    CanvasCardList cards;
    cards.reserve(static_cast<size_t>(count));
    std::optional<Uuid> group;
    for (int index = 0; index < count; ++index) {
        CardCreationParameters parameters;
        parameters.richText = "A note of a few words on card " + std::to_string(index) + ", as cards on a real board carry.";
        const bool isGroup = index % 10 == 0;
        CardData data = CardData::create(isGroup ? CardKind::folder : CardKind::richText, "Card " + std::to_string(index), parameters);
        if (isGroup)
            data.setFolderNodeRole(FolderNodeRole::group);
        CanvasCard card(std::move(data), { double(index % 100) * 400, double(index / 100) * 300 }, isGroup ? std::nullopt : group);
        card.zIndex = index;
        if (isGroup)
            group = card.id;
        cards.push_back(makeSharedCard(std::move(card)));
    }
    return cards;
}

void BM_MoveOneCardOnALargeBoard(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CanvasViewModel model(std::make_unique<ProjectStore>(std::filesystem::temp_directory_path() / "tolvin-bench-board"));
    model.withHistorySuppressed([&] { model.setCards(makeBoard(count)); });
    const Uuid moved = model.cards()[static_cast<size_t>(count / 2 + 1)]->id;
    double x = 0;
    for (auto _ : state) {
        model.mutateCards(HistoryOverride { .label = "Move Cards" }, [&](MutationScope& scope) { scope.edit(moved)->position.x = ++x; });
        benchmark::DoNotOptimize(model.cardsVersion());
    }
    if (model.history().undoStack().empty())
        state.SkipWithError("no undo entry was recorded");
}
BENCHMARK(BM_MoveOneCardOnALargeBoard)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
