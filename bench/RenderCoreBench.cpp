// The render core on a 10,000-card board: visible-set queries while panning, one
// snapshot render (generic and link painter), and panning with snapshot layers rendering and caching as it goes.
#include "Render/Frames/CardFrameIndex.hpp"
#include "Model/Components/LinkCardLayout.hpp"
#include "Render/Painters/CardPainter.hpp"
#include "Render/Painters/GenericCardPainter.hpp"
#include "Render/Pipeline/SnapshotLayers.hpp"
#include "Render/Snapshot/SnapshotSignature.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

// Measures the stages of drawing a large board separately and then together: finding the cards
// near the viewport, painting one card with either painter, and panning with snapshot layers. The
// cases share one immutable grid of link cards, and the two panning cases take their viewport from
// the same step function. In the combined case the frame index names the cards, the layers are
// asked for each of them, and the executor then runs the renders this queued.
constexpr int columns = 100;
constexpr int rows = 100;
constexpr double spacingX = 420;
constexpr double spacingY = 260;
// A 1600 × 1000 viewport at zoom 1, grown by the prefetch margin of 1200 points.
constexpr Size viewport { 1600, 1000 };
constexpr double prefetch = 1200;

// Holds every card twice under the same id: the shared list feeds the frame index, and the map
// turns the ids that index reports back into cards.
struct Board {
    CanvasCardList list;
    CardIdMap<CanvasCard> byId;

    Board()
    {
        list.reserve(columns * rows);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                CanvasCard card(CardData::create(CardKind::link, "Card " + std::to_string(row * columns + column)),
                    { column * spacingX, row * spacingY });
                card.card.setNote("A short note that the generic painter shows under the title of the card.");
                card.actualWidth = 360;
                card.actualHeight = 200;
                // The map takes its copy first, because the next line moves the card away.
                byId.emplace(card.id, card);
                list.push_back(makeSharedCard(std::move(card)));
            }
        }
    }
};

// Built on first use and kept for the whole process, since the library may call a benchmark
// function several times to settle its iteration count. The cases first call it before their timed
// loops, so building is not measured.
const Board& board()
{
    static const Board instance;
    return instance;
}

// Pans right and down in steps of 40 points, wrapping inside the board.
Rect panned(int64_t step)
{
    // The remainder keeps the viewport's far edge on the grid. x stays below 42,000 - 1,600 =
    // 40,400 and wraps after 1,010 steps, while y stays below 25,000 and wraps after 1,000, so the
    // path does not repeat at the first wrap.
    const double x = double((step * 40) % int64_t(columns * spacingX - viewport.width));
    const double y = double((step * 25) % int64_t(rows * spacingY - viewport.height));
    return { x, y, viewport.width, viewport.height };
}

void visibleSetUpdate(benchmark::State& state)
{
    CardFrameIndex frames;
    frames.rebuild(board().list);
    CardIdSet visible;
    CardIdSet next;
    int64_t step = 0;
    size_t changes = 0;
    for (auto _ : state) {
        // A negative inset grows the rectangle. At step 0 it spans -1,200 to 2,800 by -1,200 to
        // 2,200, which overlaps 7 columns and 9 rows, or 63 cards.
        const Rect target = panned(step++).insetBy(-prefetch, -prefetch);
        next.clear();
        frames.forEachCardIn(target, [&](const Uuid& id, const Rect&) { next.insert(id); });
        // Counts the cards that were visible a step ago and are no longer; the first step has no
        // earlier set and adds nothing.
        for (const auto& id : visible)
            changes += !next.contains(id);
        // Swapping makes the new set current without copying it; the old one is cleared at the
        // next step.
        std::swap(visible, next);
        benchmark::DoNotOptimize(visible.size());
    }
    state.counters["visible"] = double(visible.size());
    state.counters["left_per_update"] = double(changes) / double(state.iterations());
}
BENCHMARK(visibleSetUpdate)->Unit(benchmark::kMicrosecond);

void snapshotRender(benchmark::State& state)
{
    CardPainterRegistry painters;
    // Every board card is a link, so this replacement makes the generic painter draw it.
    // linkPainterRender leaves the registry's own choice in place.
    painters.setPainter(CardKind::link, std::make_shared<GenericCardPainter>());
    const CanvasCard& card = *board().list.front();
    for (auto _ : state) {
        auto bitmap = painters.render(card, { 360, 200 }, 1.5);
        benchmark::DoNotOptimize(bitmap);
    }
}
BENCHMARK(snapshotRender)->Unit(benchmark::kMicrosecond);

// A 360-wide link card with one cached image (a 1200 × 800 photo-sized bitmap), its
// title, note, two rows and link line, at scale 1.5.
void linkPainterRender(benchmark::State& state)
{
    auto image = SnapshotBitmap::create(1200, 800, { 1200, 800 });
    cairo_t* cr = cairo_create(image->surface());
    cairo_set_source_rgb(cr, 0.3, 0.5, 0.7);
    cairo_paint(cr);
    cairo_destroy(cr);
    image->flush();
    const SharedSnapshotBitmap cached = image;
    // Any address gets the same ready bitmap, so no image loading enters the time.
    CardPainterRegistry painters({ .images = [&](const std::string&) { return cached; } });
    // A copy, so the setters below leave the shared board as it is.
    CanvasCard card = *board().list.front();
    card.card.setImages({ "https://images.example/photo.jpg" });
    card.card.setRowItems({ CardRowItem::keyValue("Price", "12 EUR"), CardRowItem::rating(4) });
    card.card.setLink("https://www.example.com/articles/planning");
    // The height depends on the card's content, so it is taken after the image, rows and link are
    // set, at the width and scale used for rendering.
    const Size size { 360, LinkCardLayout::make(card.card, 360, 1.5).height };
    for (auto _ : state) {
        auto bitmap = painters.render(card, size, 1.5);
        benchmark::DoNotOptimize(bitmap);
    }
    state.counters["height"] = size.height;
}
BENCHMARK(linkPainterRender)->Unit(benchmark::kMicrosecond);

// Each pan step: query the visible set, ensure every card in it, run the renders the
// step queued. Steady state: most cards come from the cache.
void panWithSnapshotLayers(benchmark::State& state)
{
    FakeClock clock;
    ManualExecutor executor(clock);
    CardFrameIndex frames;
    frames.rebuild(board().list);
    Rect screen = panned(0);
    // The callbacks read the index and the screen by reference, so both are declared before the
    // layers and outlive them.
    SnapshotHost host {
        .visibleCard = [](const Uuid& id) -> const CanvasCard* {
            const auto found = board().byId.find(id);
            return found == board().byId.end() ? nullptr : &found->second;
        },
        .frameForCard = [&](const CanvasCard& card) { return frames.frameForCard(card); },
        .visibleRegion = [&] { return screen.insetBy(-prefetch, -prefetch); },
        .screenRect = [&] { return screen; },
        .backingScale = [] { return std::optional(1.0); },
        .isCaptureDeferred = [] { return false; },
        .signature = [](const CanvasCard& card) { return snapshotContentSignature(card); },
    };
    SnapshotLayers layers(host, executor);
    int64_t step = 0;
    for (auto _ : state) {
        // The screen must move before any card is ensured, because the host reports it to the
        // layers. The path restarts every 200 steps, at most 7,960 points right and 4,975 down, so
        // later rounds return to cards already rendered.
        screen = panned(step++ % 200);
        frames.forEachCardIn(screen.insetBy(-prefetch, -prefetch), [&](const Uuid& id, const Rect&) {
            layers.ensure(board().byId.at(id));
        });
        // Runs the queued renders within the step that asked for them, so their cost is timed.
        executor.runAll();
    }
    // Totals for the whole run, not per step; the costs are divided by 2^20 to give MiB.
    state.counters["renders"] = double(layers.renderCount());
    state.counters["cache_MiB"] = double(layers.cache().totalCost()) / (1 << 20);
    state.counters["applied_MiB"] = double(layers.ledger().totalCost()) / (1 << 20);
    state.counters["layers"] = double(layers.layers().layersById().size());
}
BENCHMARK(panWithSnapshotLayers)->Unit(benchmark::kMillisecond);

} // namespace
