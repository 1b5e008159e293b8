// One layout pass of a large group on a large board, as a drop or a resize runs it: a
// 1,000-member grid and a 200-member row inside a 10,000-card board, each pass one change
// of the cards with its reactions and one undo entry. The goal is well under 5 ms a pass.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

struct Board {
    CanvasCardList cards;
    Uuid grid;
    Uuid row;
};

// A grid group of 1,000 members, a row group of 200 and loose text cards up to `count`.
Board makeBoard(int count)
{
    Board board;
    const auto group = [&](FolderLayout layout) {
        CardData data = CardData::create(CardKind::folder, "Group", {});
        data.setFolderNodeRole(FolderNodeRole::group);
        data.setFolderLayout(layout);
        CanvasCard card(std::move(data), {});
        board.cards.push_back(makeSharedCard(card));
        return card.id;
    };
    board.grid = group(FolderLayout::grid);
    board.row = group(FolderLayout::horizontal);
    for (int index = 2; index < count; ++index) {
        CardCreationParameters parameters;
        parameters.richText = "A note of a few words on card " + std::to_string(index) + ", as cards on a real board carry.";
        std::optional<Uuid> parent;
        if (index < 1002)
            parent = board.grid;
        else if (index < 1202)
            parent = board.row;
        CanvasCard card(CardData::create(CardKind::richText, "Card " + std::to_string(index), parameters),
            { double(index % 100) * 400, double(index / 100) * 300 }, parent);
        card.actualWidth = 300 + index % 7 * 20;
        card.actualHeight = 200 + index % 5 * 30;
        card.zIndex = index;
        board.cards.push_back(makeSharedCard(std::move(card)));
    }
    return board;
}

// Each pass follows a drop of one member a little further on (not timed), with that
// member locked and primary, so every pass moves the whole group.
void runLayoutPasses(benchmark::State& state, bool grid)
{
    const Board board = makeBoard(static_cast<int>(state.range(0)));
    CanvasViewModel model(std::make_unique<ProjectStore>(std::filesystem::temp_directory_path() / "tolvin-bench-layout"));
    model.withHistorySuppressed([&] { model.setCards(board.cards); });
    const Uuid group = grid ? board.grid : board.row;
    model.applyFolderLayoutIfNeeded(group);
    const Uuid dropped = grid ? board.cards[5]->id : board.cards[1100]->id;
    double step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.withHistorySuppressed(
            [&] { model.mutateCards(std::nullopt, [&](MutationScope& scope) { scope.edit(dropped)->position.y += ++step; }); });
        state.ResumeTiming();
        model.applyFolderLayoutIfNeeded(group, { dropped }, dropped);
        benchmark::DoNotOptimize(model.cardsVersion());
    }
    if (model.history().undoStack().empty())
        state.SkipWithError("no undo entry was recorded");
}

void BM_GridGroupOf1000OnALargeBoard(benchmark::State& state) { runLayoutPasses(state, true); }
void BM_RowGroupOf200OnALargeBoard(benchmark::State& state) { runLayoutPasses(state, false); }

BENCHMARK(BM_GridGroupOf1000OnALargeBoard)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RowGroupOf200OnALargeBoard)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
