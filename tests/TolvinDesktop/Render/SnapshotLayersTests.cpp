#include "Render/Frames/CardFrameIndex.hpp"
#include "Render/Painters/CardPainter.hpp"
#include "Render/Painters/RichTextCardSnapshotRenderer.hpp"
#include "Render/Pipeline/SnapshotLayers.hpp"
#include "Render/Snapshot/SnapshotSignature.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace tolvin::desktop {
namespace {

// A board of cards behind the snapshot layers, with a screen at the origin.
class RenderCoreSnapshotLayers : public ::testing::Test {
protected:
    FakeClock clock;
    ManualExecutor executor { clock };
    CardIdMap<CanvasCard> cards;
    Rect screen { 0, 0, 1000, 800 };
    bool deferred = false;

    SnapshotHost host()
    {
        return SnapshotHost {
            .visibleCard = [this](const Uuid& id) -> const CanvasCard* {
                const auto found = cards.find(id);
                return found == cards.end() ? nullptr : &found->second;
            },
            .frameForCard = [](const CanvasCard& card) { return CardFrameIndex::modelFrame(card); },
            .visibleRegion = [this] { return screen.insetBy(-720, -720); },
            .screenRect = [this] { return screen; },
            .backingScale = [] { return std::optional(1.0); },
            .isCaptureDeferred = [this] { return deferred; },
            .signature = [](const CanvasCard& card) { return snapshotContentSignature(card); },
        };
    }

    const CanvasCard& addCard(Point position, CardKind kind = CardKind::link)
    {
        CanvasCard card(CardData::create(kind, "Card"), position);
        card.actualWidth = 360;
        card.actualHeight = 200;
        return cards[card.id] = card;
    }
};

TEST_F(RenderCoreSnapshotLayers, MissRendersOnALaterTurnThenHitsApplyOnce)
{
    SnapshotLayers layers(host(), executor);
    const CanvasCard& card = addCard({ 10, 10 });
    layers.ensure(card);
    ASSERT_NE(layers.layers().layer(card.id), nullptr);
    EXPECT_FALSE(layers.layers().layer(card.id)->contents) << "nothing renders inline";
    executor.runAll();
    const CardLayer* layer = layers.layers().layer(card.id);
    ASSERT_TRUE(layer->contents);
    EXPECT_FALSE(layer->hidden);
    EXPECT_DOUBLE_EQ(layer->contentsScale, 1.5);
    EXPECT_EQ(layers.ledger().totalCost(), layer->contents->estimatedByteSize());

    const auto applied = layer->contents;
    layers.ensure(card);
    EXPECT_EQ(layers.queue().pendingCount(), 0u);
    EXPECT_EQ(layer->contents, applied) << "cached and already applied: nothing changes";
    EXPECT_EQ(layers.renderCount(), 1u);

    // Live kinds and cards outside the region get no layer.
    layers.ensure(addCard({ 10, 10 }, CardKind::html));
    layers.ensure(addCard({ 50'000, 50'000 }));
    EXPECT_EQ(layers.layers().layersById().size(), 1u);
}

TEST_F(RenderCoreSnapshotLayers, StaleGenerationsAndChangedContentAreDropped)
{
    SnapshotLayers layers(host(), executor);
    const CanvasCard& card = addCard({ 10, 10 });
    layers.ensure(card);
    layers.invalidate(card.id); // after the job was made
    executor.runAll();
    EXPECT_EQ(layers.renderCount(), 0u);
    EXPECT_FALSE(layers.layers().layer(card.id)->contents);

    // A content change after enqueuing renders the new content, not the old.
    layers.ensure(card);
    cards[card.id].card.title = "Changed";
    executor.runAll();
    EXPECT_EQ(layers.renderCount(), 1u);
    EXPECT_EQ(layers.ledger().appliedSignature(card.id), snapshotContentSignature(cards[card.id]));

    // Deferred for a zoom: a miss enqueues nothing.
    deferred = true;
    layers.invalidate(card.id);
    layers.ensure(cards[card.id]);
    EXPECT_EQ(layers.queue().pendingCount(), 0u);
}

// A card a live view shows (its editor, say) never gets its picture back under that view:
// ensuring it hides its layer, and a job made before it went live applies nothing.
TEST_F(RenderCoreSnapshotLayers, ASuppressedCardsLayerStaysHiddenAndEmpty)
{
    CardIdSet suppressed;
    SnapshotHost editing = host();
    editing.isSurfaceSuppressed = [&](const CanvasCard& card) { return suppressed.contains(card.id); };
    SnapshotLayers layers(editing, executor);
    const CanvasCard& card = addCard({ 10, 10 });
    layers.ensure(card);
    executor.runAll();
    ASSERT_TRUE(layers.layers().layer(card.id)->contents);

    suppressed.insert(card.id);
    layers.invalidate(card.id);
    layers.ensure(card);
    const CardLayer* layer = layers.layers().layer(card.id);
    EXPECT_TRUE(layer->hidden);
    EXPECT_FALSE(layer->contents);
    EXPECT_EQ(layers.queue().pendingCount(), 0u);

    suppressed.clear();
    const size_t rendered = layers.renderCount();
    layers.ensure(card);
    ASSERT_EQ(layers.queue().pendingCount(), 1u);
    suppressed.insert(card.id);
    executor.runAll();
    EXPECT_EQ(layers.renderCount(), rendered);
    EXPECT_FALSE(layers.layers().layer(card.id) && layers.layers().layer(card.id)->contents);
}

// The clean-up pools hidden layers but those under a live surface, and the host hears of
// each card it pooled, so that nothing kept for those layers stays behind.
TEST_F(RenderCoreSnapshotLayers, HiddenLayerCleanupPoolsAllButKeptLayersAndTellsTheHost)
{
    const CanvasCard& kept = addCard({ 10, 10 });
    const CanvasCard& hidden = addCard({ 400, 10 });
    const CanvasCard& shown = addCard({ 10, 300 });
    std::vector<Uuid> retired;
    SnapshotHost live = host();
    live.keepsHiddenLayer = [&](const Uuid& id) { return id == kept.id; };
    live.hiddenLayerRetired = [&](const Uuid& id) { retired.push_back(id); };
    SnapshotLayers layers(live, executor);
    for (const auto* card : { &kept, &hidden, &shown })
        layers.ensure(*card);
    executor.runAll();
    layers.hideForDeferredCleanup(kept.id);
    layers.hideForDeferredCleanup(hidden.id);
    clock.advance(std::chrono::milliseconds(500));
    executor.runAll();
    EXPECT_NE(layers.layers().layer(kept.id), nullptr);
    EXPECT_EQ(layers.layers().layer(hidden.id), nullptr);
    EXPECT_NE(layers.layers().layer(shown.id), nullptr);
    EXPECT_EQ(retired, std::vector<Uuid> { hidden.id });
}

// Every picture applied tells the host its clickable controls, measured at the drawn size.
TEST_F(RenderCoreSnapshotLayers, AnAppliedPictureReportsItsControls)
{
    std::vector<std::pair<Uuid, InteractiveZoneList>> reported;
    SnapshotHost zones = host();
    zones.zonesDrawn = [&](const Uuid& id, const InteractiveZoneList& list) { reported.emplace_back(id, list); };
    SnapshotLayers layers(zones, executor);
    CanvasCard& card = cards[addCard({ 10, 10 }).id];
    card.card.setRowItems({ CardRowItem::todo(false) });
    layers.ensure(card);
    executor.runAll();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, card.id);
    EXPECT_EQ(reported[0].second, layers.painters().zones(card, layers.layers().layer(card.id)->contents->pointSize()));
    const auto todo = std::ranges::find_if(reported[0].second, [](const InteractiveZoneInfo& zone) { return zone.actionId.starts_with("todo-"); });
    ASSERT_NE(todo, reported[0].second.end());
    EXPECT_EQ(todo->actionId, "todo-" + card.card.rowItems()[0].id.uppercaseString());
}

TEST_F(RenderCoreSnapshotLayers, BudgetEvictsOffScreenSurfacesAndRefusesOversizedRenders)
{
    // Room for about two 360 × 200 bitmaps at 1.5.
    const int64_t oneBitmap = int64_t(540) * 4 * 300;
    int onScreenEvictions = 0;
    SnapshotHost counting = host();
    counting.onScreenSurfacesEvicted = [&] { ++onScreenEvictions; };
    SnapshotLayers layers(counting, executor, { .appliedSurfaceBudget = oneBitmap * 2 + 10 });
    const CanvasCard& offScreen = addCard({ -700, 10 });
    const CanvasCard& onScreenA = addCard({ 10, 10 });
    const CanvasCard& onScreenB = addCard({ 400, 10 });
    for (const auto* card : { &offScreen, &onScreenA, &onScreenB }) {
        layers.ensure(*card);
        executor.runAll();
    }
    EXPECT_FALSE(layers.layers().layer(offScreen.id)->contents) << "the off-screen surface went first";
    EXPECT_TRUE(layers.layers().layer(offScreen.id)->hidden);
    EXPECT_TRUE(layers.layers().layer(onScreenA.id)->contents);
    EXPECT_TRUE(layers.layers().layer(onScreenB.id)->contents);
    EXPECT_LE(layers.ledger().totalCost(), layers.ledger().budget());
    EXPECT_EQ(onScreenEvictions, 0) << "an off-screen eviction blanks nothing the user sees";

    CanvasCard huge = addCard({ 0, 0 });
    huge.actualWidth = 4000;
    huge.actualHeight = 4000;
    EXPECT_FALSE(layers.prepareRenderBudget(huge, 1.0));

    layers.applySettings({ .appliedSurfaceBudget = oneBitmap });
    EXPECT_FALSE(layers.layers().layer(onScreenA.id)->contents);
    EXPECT_EQ(onScreenEvictions, 1) << "told once the eviction has ended";
}

TEST_F(RenderCoreSnapshotLayers, EveryRenderIsPrecededByPreparingTheCardsImages)
{
    // The painter notes each render in the same log, so the order shows.
    struct LoggingPainter final : CardPainter {
        std::vector<std::string>& log;
        explicit LoggingPainter(std::vector<std::string>& log) : log(log) { }
        void paint(cairo_t*, const CanvasCard&, Size) const override { log.push_back("render"); }
    };
    std::vector<std::string> log;
    auto painters = std::make_shared<CardPainterRegistry>();
    painters->setPainter(CardKind::link, std::make_shared<LoggingPainter>(log));
    SnapshotHost withImages = host();
    withImages.prepareImages = [&](const CanvasCard&) { log.push_back("prepare"); };
    SnapshotLayers layers(withImages, executor, {}, painters);

    const CanvasCard& immediate = addCard({ 10, 10 });
    EXPECT_GT(layers.renderImmediately(immediate, snapshotContentSignature(immediate), int64_t(64) << 20), 0);
    EXPECT_EQ(log, (std::vector<std::string> { "prepare", "render" }));

    // Queued: when ensured, and again when the job renders the card as it is by then.
    log.clear();
    layers.ensure(addCard({ 400, 10 }));
    executor.runAll();
    EXPECT_EQ(log, (std::vector<std::string> { "prepare", "prepare", "render" }));

    log.clear();
    layers.ensure(addCard({ 10, 10 }, CardKind::html));
    EXPECT_TRUE(log.empty()) << "a card drawn live has no snapshot";
}

TEST_F(RenderCoreSnapshotLayers, MipmapLevelsAreMadeOnceCountedAndReleasedWithTheSurface)
{
    const int64_t oneBitmap = int64_t(540) * 4 * 300;
    const int64_t levelsOneAndTwo = int64_t(270) * 4 * 150 + int64_t(135) * 4 * 75;
    SnapshotLayers layers(host(), executor, { .appliedSurfaceBudget = oneBitmap * 2 + levelsOneAndTwo });
    const CanvasCard& card = addCard({ 10, 10 });
    layers.ensure(card);
    executor.runAll();
    const SharedSnapshotBitmap contents = layers.layers().layer(card.id)->contents;
    ASSERT_TRUE(contents);

    EXPECT_EQ(layers.drawnContents(card.id, 0.8), contents) << "at more than half size, the bitmap itself";
    SharedSnapshotBitmap level = layers.drawnContents(card.id, 0.2);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->pixelWidth(), 135);
    EXPECT_EQ(level->pixelHeight(), 75);
    EXPECT_EQ(layers.drawnContents(card.id, 0.2), level) << "made once";
    EXPECT_EQ(layers.drawnContents(card.id, 0.4)->pixelWidth(), 270) << "level 1 was made on the way";
    EXPECT_EQ(layers.ledger().totalCost(), oneBitmap + levelsOneAndTwo);

    // Without room for a level, the deepest one made so far is drawn.
    const CanvasCard& other = addCard({ 400, 10 });
    layers.ensure(other);
    executor.runAll();
    EXPECT_EQ(layers.drawnContents(other.id, 0.2), layers.layers().layer(other.id)->contents);
    EXPECT_LE(layers.ledger().totalCost(), layers.ledger().budget());

    // The levels go with the surface they were made from, or when settings turn them off.
    const std::weak_ptr<const SnapshotBitmap> released = level;
    level.reset();
    layers.recycle(card.id);
    EXPECT_TRUE(released.expired());
    EXPECT_EQ(layers.ledger().totalCost(), oneBitmap);

    layers.applySettings({ .appliedSurfaceBudget = oneBitmap * 2 });
    ASSERT_TRUE(layers.drawnContents(other.id, 0.4));
    EXPECT_EQ(layers.ledger().totalCost(), oneBitmap + int64_t(270) * 4 * 150);
    layers.applySettings({ .appliedSurfaceBudget = oneBitmap * 2, .mipmaps = false });
    EXPECT_TRUE(layers.layers().layer(other.id)->contentsLevels.empty());
    EXPECT_EQ(layers.ledger().totalCost(), oneBitmap);
    EXPECT_EQ(layers.drawnContents(other.id, 0.4), layers.layers().layer(other.id)->contents);
}

// The text painter, held on the worker until the main loop has turned while it paints: a
// paint that ran on the main loop could never finish.
class PaintWhileTheMainLoopTurns final : public CardPainter {
public:
    void paint(cairo_t* cr, const CanvasCard& card, Size size) const override
    {
        started = true;
        m_painter.paint(cr, card, size);
        turnedWhilePainting.wait(false);
    }
    bool paintsOnWorker(const CanvasCard&) const override { return true; }

    mutable std::atomic<bool> started = false;
    mutable std::atomic<bool> turnedWhilePainting = false;

private:
    RichTextCardPainter m_painter;
};

CanvasCard& setText(CanvasCard& card, const std::string& markdown)
{
    card.card = CardData::create(CardKind::richText, "Note");
    card.card.setRichText(markdown);
    return card;
}

// Hostile notes (megabytes of links and emphasis, which Debian's cmark-gfm parses in time
// growing faster than the text, or of deep nesting) are painted on the worker: the main loop
// keeps turning while they paint, the card keeps its last picture until the new one lands,
// and a picture of text that changed meanwhile is dropped. A render asked for at once hears
// when its picture lands.
TEST_F(RenderCoreSnapshotLayers, TextCardsArePaintedOnTheWorkerWhileTheMainLoopTurns)
{
    auto painter = std::make_shared<PaintWhileTheMainLoopTurns>();
    auto painters = std::make_shared<CardPainterRegistry>();
    painters->setPainter(CardKind::richText, painter);
    ManualExecutor worker { clock };
    SnapshotLayers layers(host(), executor, {}, painters, &worker);
    std::string hostile;
    while (hostile.size() < 2'000'000)
        hostile += "[l](u) _x_.\n";
    std::string nested;
    for (int depth = 1; nested.size() < 2'000'000; depth = depth % 400 + 1)
        nested += std::string(size_t(depth), '>') + " deep *and* [nested](u)\n";
    CanvasCard& note = setText(cards[addCard({ 10, 10 }).id], nested);
    // Each note once, the nested one first: each paint is held until the main loop turns.
    for (const std::string* text : { &nested, &hostile }) {
        setText(note, *text);
        painter->started = false;
        painter->turnedWhilePainting = false;
        const CardLayer* shown = layers.layers().layer(note.id);
        const SharedSnapshotBitmap before = shown ? shown->contents : nullptr;
        layers.ensure(note);
        executor.runAll();
        EXPECT_TRUE(layers.isPainting(note.id));
        const SharedSnapshotBitmap waiting = layers.layers().layer(note.id)->contents;
        if (before) {
            EXPECT_EQ(waiting, before) << "nothing is painted on the main loop; the last picture stays";
        } else {
            ASSERT_TRUE(waiting) << "a card without a picture shows its placeholder meanwhile";
            EXPECT_FALSE(layers.layers().layer(note.id)->hidden);
            EXPECT_FALSE(layers.ledger().appliedSignature(note.id)) << "the placeholder is not the card's picture";
        }
        std::thread paints([&] { worker.runAll(); });
        int turns = 0;
        while (layers.isPainting(note.id)) {
            executor.post([&] {
                ++turns;
                if (painter->started)
                    painter->turnedWhilePainting = true;
                painter->turnedWhilePainting.notify_all();
            });
            executor.runAll();
        }
        paints.join();
        EXPECT_GT(turns, 0);
        ASSERT_TRUE(layers.layers().layer(note.id)->contents);
        EXPECT_NE(layers.layers().layer(note.id)->contents, waiting);
        EXPECT_EQ(layers.ledger().appliedSignature(note.id), snapshotContentSignature(note));
    }
    EXPECT_EQ(layers.renderCount(), 2u);

    // The text changes while its picture is painted: the picture is dropped, and the
    // render that waited for it hears so.
    painter->turnedWhilePainting = true;
    const auto applied = layers.layers().layer(note.id)->contents;
    setText(note, "Short *note*");
    std::vector<bool> heard;
    layers.invalidate(note.id);
    layers.renderImmediately(note, snapshotContentSignature(note), int64_t(64) << 20, [&](bool done) { heard.push_back(done); });
    EXPECT_TRUE(heard.empty()) << "nothing is painted on the main loop";
    setText(note, "Changed again");
    worker.runAll();
    executor.runAll();
    EXPECT_EQ(heard, std::vector<bool> { false });
    EXPECT_EQ(layers.layers().layer(note.id)->contents, applied) << "the last picture stays";

    // Asked twice for the same picture, the worker paints once and both hear it land.
    layers.renderImmediately(note, snapshotContentSignature(note), int64_t(64) << 20, [&](bool done) { heard.push_back(done); });
    layers.renderImmediately(note, snapshotContentSignature(note), int64_t(64) << 20, [&](bool done) { heard.push_back(done); });
    EXPECT_EQ(worker.runAll(), 1u);
    executor.runAll();
    EXPECT_EQ(heard, (std::vector<bool> { false, true, true }));
    EXPECT_NE(layers.layers().layer(note.id)->contents, applied);
    EXPECT_EQ(layers.ledger().appliedSignature(note.id), snapshotContentSignature(note));

    // With the standard painters, a note of a few paragraphs is painted at once, a longer
    // one on the worker.
    SnapshotLayers standard(host(), executor, {}, std::make_shared<CardPainterRegistry>(), &worker);
    CanvasCard& shortNote = setText(cards[addCard({ 400, 10 }).id], "Short *note*");
    standard.layerFor(shortNote.id);
    EXPECT_GT(standard.renderImmediately(shortNote, snapshotContentSignature(shortNote), int64_t(64) << 20), 0);
    EXPECT_TRUE(standard.layers().layer(shortNote.id)->contents);
    setText(shortNote, hostile.substr(0, 5000));
    EXPECT_EQ(standard.renderImmediately(shortNote, snapshotContentSignature(shortNote), int64_t(64) << 20), 0);
    EXPECT_TRUE(standard.isPainting(shortNote.id));
    EXPECT_EQ(worker.runAll(), 1u);
    executor.runAll();
    EXPECT_FALSE(standard.isPainting(shortNote.id));
    EXPECT_EQ(standard.ledger().appliedSignature(shortNote.id), snapshotContentSignature(shortNote));
}

} // namespace
} // namespace tolvin::desktop
