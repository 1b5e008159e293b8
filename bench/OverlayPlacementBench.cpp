// One pan frame of the floats over the canvas, as every scroll and zoom step runs it: the
// bubbles of 50 agent tasks (each on its own pair of cards, some docked at an edge as the
// view pans past them) brought up to date and placed, and the edited card's toolbar and
// its background palette placed again. 2,000 cards on the board (goal: under 1 ms a frame).
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/View/CanvasDocumentController.hpp"
#include "Render/View/DelegatedActionTaskBubbles.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

constexpr int boardSize = 2000;
constexpr int tasks = 50;

void BM_PanFrameWith50TaskBubblesAndAToolbar(benchmark::State& state)
{
    FakeClock clock;
    ManualExecutor executor(clock);
    NotificationCenter center(executor);
    CanvasViewModel model(std::make_unique<ProjectStore>(std::filesystem::temp_directory_path() / "tolvin-bench-overlays"),
        { .clock = &clock, .mainExecutor = &executor, .notificationCenter = &center });
    CanvasCardList cards;
    for (int index = 0; index < boardSize; ++index) {
        CanvasCard card(CardData::create(CardKind::richText, "Card " + std::to_string(index), {}),
            Point { double(index % 50) * 340, double(index / 50) * 260 }, std::nullopt);
        card.actualWidth = 300;
        card.actualHeight = 220;
        card.zIndex = index;
        cards.push_back(makeSharedCard(std::move(card)));
    }
    model.withHistorySuppressed([&] { model.setCards(cards); });

    CanvasScrollModel scroll(executor, center);
    scroll.setViewSize({ 1600, 1000 });
    scroll.scrollTo({ 0, 0 });
    CanvasDocumentController document({ .clock = clock, .mainExecutor = executor, .notificationCenter = center });
    scroll.setDocumentView(&document);
    document.setScrollView(&scroll);
    document.setViewModel(&model);
    document.setBackingScale(2.0);
    document.syncModelIfNeeded();
    document.onViewportChanged();
    executor.runAll();

    // Tasks on pairs of cards spread over the first rows, most of them off screen.
    for (int task = 0; task < tasks; ++task) {
        const auto& first = model.cards()[size_t(task * 7)];
        const auto& second = model.cards()[size_t(task * 7 + 1)];
        model.beginDelegatedActionTask(Uuid::random(), "task", { first->id, second->id }, std::nullopt, "blue");
    }
    DelegatedActionTaskBubbles bubbles(document);
    bubbles.update();

    const CanvasCard edited = *model.cards()[3];
    document.ensureCardToolbar(edited);
    document.setCardToolbarFittingSize({ 420, 36 });
    document.toggleRichTextBackgroundPalette(edited);

    double offset = 0;
    for (auto _ : state) {
        offset = offset >= 8000 ? 0 : offset + 37;
        scroll.scrollTo({ offset, offset / 4 });
        bubbles.update();
        document.updateCardToolbarFrame(edited);
        benchmark::DoNotOptimize(bubbles.groups().size());
    }
    size_t docked = 0;
    for (const auto& [ids, surface] : bubbles.groups())
        docked += surface.mode.compactEdge.has_value();
    state.counters["bubbles"] = double(bubbles.groups().size());
    state.counters["docked_at_end"] = double(docked);
}

BENCHMARK(BM_PanFrameWith50TaskBubblesAndAToolbar)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
