// The live editor following a pan on a 10,000-card board: each frame moves the viewport,
// then places the viewport-pinned editor of a text card and its toolbar (goal: editor and
// toolbar geometry under 1 ms a frame). A second case runs the whole viewport pass with
// the editor open (visible set, layers, the editor refreshed in place).
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/View/CanvasDocumentController.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

// Times how an open editor and its toolbar keep up with a pan. EditedBoard lays out a grid of text
// cards, puts one into edit mode and drains the executor, so both cases start from a settled
// document. Each iteration then scrolls a little and runs either the two frame updates alone or
// the whole viewport pass with the work it queued. Queued tasks wait for runAll, which decides
// what a case includes in its time.
constexpr int columns = 100;
constexpr int rows = 100;

// Members are built in this order and destroyed in reverse: the clock and executor must exist
// before what is built on them, and the document goes first, while the model and scroll model it
// points at still live.
struct EditedBoard {
    FakeClock clock;
    ManualExecutor executor { clock };
    NotificationCenter center { executor };
    CanvasViewModel model { std::make_unique<ProjectStore>(std::filesystem::temp_directory_path() / "tolvin-bench-live-editor"),
        { .clock = &clock, .mainExecutor = &executor, .notificationCenter = &center } };
    CanvasScrollModel scroll { executor, center };
    CanvasDocumentController document { { .clock = clock, .mainExecutor = executor, .notificationCenter = center } };
    Uuid edited;

    EditedBoard()
    {
        CanvasCardList cards;
        cards.reserve(columns * rows);
        for (int index = 0; index < columns * rows; ++index) {
            CanvasCard card(CardData::create(CardKind::richText, "Card " + std::to_string(index), {}),
                { double(index % columns) * 420, double(index / columns) * 260 }, std::nullopt);
            card.actualWidth = 360;
            card.actualHeight = 200;
            card.zIndex = index;
            cards.push_back(makeSharedCard(std::move(card)));
        }
        // Index 202 is column 2, row 2, at (840, 520). At zoom 1 it stays inside the 1600 by 1000
        // view even at the furthest pan offset, (402, 201).
        edited = cards[columns * 2 + 2]->id;
        model.withHistorySuppressed([&] { model.setCards(cards); });
        scroll.setViewSize({ 1600, 1000 });
        scroll.scrollTo({ 0, 0 });
        document.setScrollView(&scroll);
        document.setViewModel(&model);
        document.setBackingScale(2);
        document.syncModelIfNeeded();
        model.enterEditMode(edited);
        // Edit mode changes the model after the first sync, so the document syncs again before its
        // viewport pass.
        document.syncModelIfNeeded();
        document.onViewportChanged();
        document.setCardToolbarFittingSize({ 475, 48 });
        executor.runAll();
    }
};

// The executor is not drained in this loop, so tasks a scroll leaves queued are not part of the
// time.
void BM_EditorAndToolbarGeometryPerPanFrame(benchmark::State& state)
{
    EditedBoard board;
    double step = 0;
    for (auto _ : state) {
        step = step >= 400 ? 0 : step + 3;
        board.scroll.scrollTo({ step, step / 2 });
        board.document.updateViewportPinnedEditorFramesIfNeeded();
        board.document.updateCardToolbarFrameIfNeeded();
        benchmark::DoNotOptimize(board.document.editor()->frame);
    }
    state.counters["editor"] = board.document.editor() ? 1 : 0;
    // A 0 here means the timed toolbar update had no toolbar to place.
    state.counters["toolbar"] = board.document.cardToolbar() ? 1 : 0;
}

void BM_ViewportPassWithEditorOpen(benchmark::State& state)
{
    EditedBoard board;
    double step = 0;
    for (auto _ : state) {
        step = step >= 400 ? 0 : step + 3;
        board.scroll.scrollTo({ step, step / 2 });
        board.document.onViewportChanged();
        // Draining inside the loop charges each frame with the work it queued.
        board.executor.runAll();
    }
    state.counters["visible"] = double(board.document.visibleIds().size());
}

BENCHMARK(BM_EditorAndToolbarGeometryPerPanFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ViewportPassWithEditorOpen)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
