// The group work of a gesture on a large board: the live layout preview of one resize
// step inside a 500-member grid nested two groups deep (goal: under 2 ms a step), and the
// re-layout of the groups around 50 cards just dropped on a 10,000-card board (goal:
// under 5 ms).
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/InteractionLayoutPreview.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

constexpr int boardSize = 10000;

Uuid addGroup(CanvasCardList& cards, FolderLayout layout, std::optional<Uuid> parent)
{
    CardData data = CardData::create(CardKind::folder, "Group", {});
    data.setFolderNodeRole(FolderNodeRole::group);
    data.setFolderLayout(layout);
    CanvasCard card(std::move(data), {}, parent);
    const Uuid id = card.id;
    cards.push_back(makeSharedCard(std::move(card)));
    return id;
}

Uuid addCard(CanvasCardList& cards, int index, std::optional<Uuid> parent)
{
    CardCreationParameters parameters;
    parameters.richText = "A note of a few words on card " + std::to_string(index) + ", as cards on a real board carry.";
    CanvasCard card(CardData::create(CardKind::richText, "Card " + std::to_string(index), parameters),
        { double(index % 100) * 400, double(index / 100) * 300 }, parent);
    card.actualWidth = 300 + index % 7 * 20;
    card.actualHeight = 200 + index % 5 * 30;
    card.zIndex = index;
    const Uuid id = card.id;
    cards.push_back(makeSharedCard(std::move(card)));
    return id;
}

// A row holding a column holding a 500-member grid (each level with one card beside),
// and loose cards up to the board size.
void BM_PreviewOfAResizeInANestedGridOf500(benchmark::State& state)
{
    CanvasCardList cards;
    const Uuid outer = addGroup(cards, FolderLayout::horizontal, std::nullopt);
    const Uuid middle = addGroup(cards, FolderLayout::vertical, outer);
    const Uuid grid = addGroup(cards, FolderLayout::grid, middle);
    addCard(cards, 0, outer);
    addCard(cards, 1, middle);
    std::optional<Uuid> resized;
    for (int index = 2; static_cast<int>(cards.size()) < boardSize; ++index) {
        const Uuid id = addCard(cards, index, index < 502 ? std::optional(grid) : std::nullopt);
        if (index == 250)
            resized = id;
    }
    double step = 0;
    size_t frames = 0;
    for (auto _ : state) {
        step = step >= 100 ? 0 : step + 1;
        const auto preview = InteractionLayoutPreview::previewFrames(
            cards, { { *resized, InteractionLayoutMutation { .size = Size { 320 + step, 260 } } } }, { *resized }, *resized);
        frames = preview.size();
        benchmark::DoNotOptimize(preview);
    }
    state.counters["frames"] = static_cast<double>(frames);
}

// Ten rows of 20 members each; five members of every row are selected and dragged a
// little (not timed), then the rows are laid out around them. As a drop runs it: inside
// the drop's one "Drag Cards" step, whose recording at the end is timed too. The second
// case lays the rows out with no step around it, each row's pass an undo step of its own.
void reflowAfterMoving50Cards(benchmark::State& state, bool insideDropStep)
{
    CanvasCardList cards;
    std::set<Uuid> selected;
    int index = 0;
    for (int row = 0; row < 10; ++row) {
        const Uuid group = addGroup(cards, FolderLayout::horizontal, std::nullopt);
        for (int member = 0; member < 20; ++member, ++index) {
            const Uuid id = addCard(cards, index, group);
            if (member % 4 == 0)
                selected.insert(id);
        }
    }
    while (static_cast<int>(cards.size()) < boardSize)
        addCard(cards, index++, std::nullopt);
    CanvasViewModel model(std::make_unique<ProjectStore>(std::filesystem::temp_directory_path() / "tolvin-bench-reflow"));
    model.withHistorySuppressed([&] { model.setCards(cards); });
    model.setSelectedCardIds(selected);
    const Uuid primary = *selected.begin();
    for (auto _ : state) {
        state.PauseTiming();
        if (!insideDropStep) {
            model.moveSelectedCardsForDrag({ 3, 2 });
            state.ResumeTiming();
            model.reflowGroups(selected, selected, primary);
        } else {
            model.withHistoryTransaction("Drag Cards", std::nullopt, HistoryMergeMode::none(), [&] {
                model.moveSelectedCardsForDrag({ 3, 2 });
                state.ResumeTiming();
                model.reflowGroups(selected, selected, primary);
            });
        }
        benchmark::DoNotOptimize(model.cardsVersion());
    }
    state.counters["undo_steps"] = double(model.history().undoStack().size());
}

void BM_ReflowAfterMoving50CardsOnALargeBoard(benchmark::State& state) { reflowAfterMoving50Cards(state, true); }
void BM_ReflowAsOneUndoStepPerGroup(benchmark::State& state) { reflowAfterMoving50Cards(state, false); }

BENCHMARK(BM_PreviewOfAResizeInANestedGridOf500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReflowAfterMoving50CardsOnALargeBoard)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReflowAsOneUndoStepPerGroup)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
