// The canvas's background tile against the pattern's formula, its layout key and when it
// is drawn again; the marquee's selection through the document view's index; which HTML
// card runtimes are kept, on a recording registry port and end to end on pages that load
// nothing; the pass that brings back cards on screen whose surfaces the budget took; the
// live surfaces of HTML, browser and video cards, live resize, and the observers that
// refresh live cards or hand export requests on.
#include "Render/Background/CanvasBackgroundTile.hpp"
#include "Render/Live/HTMLRuntimeRetention.hpp"
#include "Render/View/CanvasDocumentController.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/FakePageView.hpp"
#include "support/desktop/MainLoopPump.hpp"
#include "support/desktop/RecordingCanvasExportFlows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tolvin::desktop {
namespace {

// The pattern as written down for the canvas: white, darkened towards black near the
// multiples of the spacing (lines for the grid, round dots for the dots).
double expectedShade(CanvasBackgroundStyle style, double x, double y, double scale)
{
    const auto near = [](double v, double p) {
        const double o = v - std::floor(v / p) * p;
        return std::min(o, p - o);
    };
    const auto smooth = [](double e0, double e1, double v) {
        const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    const double a = std::max(0.75 / scale, 0.05);
    if (style == CanvasBackgroundStyle::grid && 50 * scale >= 4) {
        const double h = std::max(0.5 / scale, 0.125);
        return 1 - (1 - smooth(h - a, h + a, std::min(near(x, 50), near(y, 50)))) * 0.032;
    }
    if (style == CanvasBackgroundStyle::dots && 25 * scale >= 4)
        return 1 - (1 - smooth(1.5 - a, 1.5 + a, std::hypot(near(x, 25), near(y, 25)))) * 0.075;
    return 1;
}

uint32_t pixel(const SnapshotBitmap& bitmap, int x, int y)
{
    uint32_t value;
    std::memcpy(&value, bitmap.pixels() + static_cast<ptrdiff_t>(y) * bitmap.stride() + x * 4, 4);
    return value;
}

TEST(LiveSurfacesBackground, TilePixelsEqualTheFormulaForGridAndDotsAtThreeScales)
{
    for (const auto style : { CanvasBackgroundStyle::grid, CanvasBackgroundStyle::dots }) {
        for (const double scale : { 0.25, 1.0, 4.0 }) {
            SCOPED_TRACE(std::string(rawValue(style)) + " at " + std::to_string(scale));
            const auto tile = CanvasBackgroundTile::make({ style, canvasBackgroundScaleKey(scale) });
            ASSERT_TRUE(tile);
            const SnapshotBitmap& bitmap = *tile->bitmap;
            const double period = style == CanvasBackgroundStyle::grid ? 50 : 25;
            // Whole periods from the canvas origin, so repeating the tile continues the
            // pattern; whole pixels at (nearly) the requested scale.
            EXPECT_DOUBLE_EQ(std::fmod(tile->side, period), 0);
            EXPECT_GE(bitmap.pixelWidth(), 256);
            EXPECT_EQ(bitmap.pixelWidth(), bitmap.pixelHeight());
            EXPECT_NEAR(tile->pixelScale, scale, 0.5 / tile->side + 1e-9);
            int darkest = 255;
            int mismatches = 0;
            for (int y = 0; y < bitmap.pixelHeight(); ++y) {
                for (int x = 0; x < bitmap.pixelWidth(); ++x) {
                    const uint32_t value = pixel(bitmap, x, y);
                    const int grey = static_cast<int>(value & 0xFF);
                    const double s = tile->pixelScale;
                    const int expected = static_cast<int>(std::lround(255 * expectedShade(style, (x + 0.5) / s, (y + 0.5) / s, s)));
                    if ((value >> 24) != 0xFF || ((value >> 8) & 0xFF) != static_cast<uint32_t>(grey) || std::abs(grey - expected) > 1)
                        ++mismatches;
                    darkest = std::min(darkest, grey);
                }
            }
            EXPECT_EQ(mismatches, 0);
            // A dot wider than a pixel is at full strength at its centre.
            if (style == CanvasBackgroundStyle::dots && scale >= 1)
                EXPECT_EQ(darkest, static_cast<int>(std::lround(255 * (1 - 0.075))));
            else
                EXPECT_LT(darkest, 255) << "the pattern shows";
        }
    }
}

TEST(LiveSurfacesBackground, ThePatternIsSkippedBelowFourDevicePixelsOfSpacing)
{
    struct Case {
        CanvasBackgroundStyle style;
        double scale;
        bool drawn;
    };
    for (const Case& c : std::initializer_list<Case> {
             { CanvasBackgroundStyle::grid, 0.1, true }, // 5 pixels between lines
             { CanvasBackgroundStyle::dots, 0.1, false }, // 2.5 pixels between dots
             { CanvasBackgroundStyle::dots, 0.16, true },
             { CanvasBackgroundStyle::grid, 0.07, false },
             { CanvasBackgroundStyle::plain, 4, false },
         }) {
        SCOPED_TRACE(std::string(rawValue(c.style)) + " at " + std::to_string(c.scale));
        EXPECT_EQ(canvasBackgroundPatternDrawn(c.style, c.scale), c.drawn);
        EXPECT_EQ(CanvasBackgroundTile().update(c.style, c.scale) != nullptr, c.drawn);
    }
    // Zoomed out to 0.005 on a 2× display: the scale floors at 0.01 (key 1) and shows nothing.
    EXPECT_DOUBLE_EQ(canvasBackgroundRenderScale(2, 0.005), 0.01);
    EXPECT_EQ(canvasBackgroundScaleKey(canvasBackgroundRenderScale(2, 0.005)), 1);
    EXPECT_DOUBLE_EQ(canvasBackgroundRenderScale(1, std::nan("")), 0.01);
    CanvasBackgroundTile background;
    EXPECT_EQ(background.update(CanvasBackgroundStyle::grid, canvasBackgroundRenderScale(2, 0.005)), nullptr);
    EXPECT_EQ(background.regenerations(), 0u);
}

TEST(LiveSurfacesBackground, TheTileIsDrawnAgainOnlyWhenItsLayoutKeyChanges)
{
    CanvasBackgroundTile background;
    const auto* first = background.update(CanvasBackgroundStyle::dots, 2);
    ASSERT_NE(first, nullptr);
    const SnapshotBitmap* bitmap = first->bitmap.get();
    EXPECT_EQ(background.regenerations(), 1u);

    // The same key (a scale within half a step of 1/128) keeps the tile.
    EXPECT_EQ(background.update(CanvasBackgroundStyle::dots, 2.003)->bitmap.get(), bitmap);
    EXPECT_EQ(background.regenerations(), 1u);

    // A new style or a new backing scale draws it again; plain draws nothing and the same
    // style set again does nothing.
    EXPECT_EQ(background.update(CanvasBackgroundStyle::plain, 2), nullptr);
    EXPECT_EQ(background.update(CanvasBackgroundStyle::plain, 2), nullptr);
    EXPECT_EQ(background.regenerations(), 1u);
    EXPECT_EQ(background.layoutKey(), (CanvasBackgroundTile::LayoutKey { CanvasBackgroundStyle::dots, 256 }));
    ASSERT_NE(background.update(CanvasBackgroundStyle::grid, 2), nullptr);
    EXPECT_EQ(background.regenerations(), 2u);
    ASSERT_NE(background.update(CanvasBackgroundStyle::grid, 1), nullptr);
    EXPECT_EQ(background.regenerations(), 3u);
    EXPECT_EQ(background.layoutKey()->scaleKey, 128);
}

class LiveSurfacesBoard : public ::testing::Test {
protected:
    LiveSurfacesBoard()
    {
        scroll.setViewSize({ 1600, 1000 });
        scroll.scrollTo({ -400, 0 });
        scroll.setDocumentView(&view);
        view.setScrollView(&scroll);
        view.setViewModel(&model);
        view.setBackingScale(1.0);
    }

    SharedCanvasCard card(Point position, Size size, CardKind kind = CardKind::link, std::optional<Uuid> parent = std::nullopt)
    {
        CanvasCard made(CardData::create(kind, "Card"), position, parent);
        made.actualWidth = size.width;
        made.actualHeight = size.height;
        return makeSharedCard(std::move(made));
    }
    static CanvasPointerEvent at(Point p) { return { .location = p, .locationInView = p }; }

    testing::MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CanvasScrollModel scroll { pump.executor(), center };
    CanvasDocumentController view { { pump.clock(), pump.executor(), center } };
    CanvasPointerInteraction pointer { model, view };
};
using LiveSurfacesMarquee = LiveSurfacesBoard;

TEST_F(LiveSurfacesMarquee, SelectsTheVisibleCardsTheRectangleTouches)
{
    // The marquee will span (40, 100) to (100, 300).
    const auto corner = card({ 90, 290 }, { 360, 200 }); // only its top-left corner inside
    const auto left = card({ -320, 120 }, { 360, 60 }); // its right end reaches x 40
    const auto beside = card({ 101, 100 }, { 360, 200 }); // a point right of the rectangle
    const auto folderCard = card({ 2000, 2000 }, { 450, 300 }, CardKind::folder);
    const auto inside = card({ 50, 150 }, { 360, 200 }, CardKind::link, folderCard->id); // in the closed folder
    model.setCards({ corner, left, beside, folderCard, inside });
    view.syncModelIfNeeded();
    pump.runPending();

    pointer.onPress(at({ 100, 100 }));
    ASSERT_TRUE(pointer.isSelectionDrag());
    pointer.onDrag(at({ 40, 300 }));
    EXPECT_EQ(pointer.selectionRect(), Rect(40, 100, 60, 200));
    EXPECT_EQ(model.selectedCardIds(), (std::set<Uuid> { corner->id, left->id }));

    // Shrinking it past a card drops that card at the next drag event.
    pointer.onDrag(at({ 40, 250 }));
    EXPECT_EQ(model.selectedCardIds(), (std::set<Uuid> { left->id }));
    pointer.onRelease(at({ 40, 250 }));
    EXPECT_FALSE(pointer.selectionRect());
    EXPECT_EQ(model.selectedCardIds(), (std::set<Uuid> { left->id }));
}

// Snapshot cards on screen under an applied-surface budget set from their own costs.
class LiveSurfacesEviction : public LiveSurfacesBoard {
protected:
    // Shows `count` cards of 360 × 200 on screen and lets their snapshots render.
    void showCards(int count)
    {
        for (int i = 0; i < count; ++i)
            shown.push_back(card({ 500.0 * (i % 2), 100.0 + 400 * (i / 2) }, { 360, 200 }));
        model.setCards(CanvasCardList(shown.begin(), shown.end()));
        view.syncModelIfNeeded();
        ASSERT_TRUE(settles());
        for (const auto& each : shown)
            ASSERT_TRUE(hasSurface(each->id));
    }
    // Room for `count` of the shown surfaces (they cost the same) and a few bytes.
    void budgetFor(int count)
    {
        const auto cost = view.snapshotLayers().ledger().cost(shown.front()->id);
        ASSERT_TRUE(cost);
        view.snapshotLayers().applySettings({ .appliedSurfaceBudget = *cost * count + 10 });
    }
    bool hasSurface(const Uuid& id)
    {
        const CardLayer* layer = view.snapshotLayers().layers().layer(id);
        return layer && layer->contents && !layer->hidden;
    }
    size_t surfacesShown()
    {
        return std::ranges::count_if(shown, [&](const auto& each) { return hasSurface(each->id); });
    }
    // Runs the main loop until it is idle, or gives up after far more turns than the work
    // asked of it takes: a pass that schedules the next one would never go idle.
    bool settles()
    {
        for (int turn = 0; turn < 200; ++turn) {
            if (!g_main_context_iteration(pump.context(), false))
                return true;
        }
        return false;
    }

    std::vector<SharedCanvasCard> shown;
};

TEST_F(LiveSurfacesEviction, AnEvictionOfAnOnScreenCardSchedulesExactlyOnePass)
{
    showCards(2);
    budgetFor(2);
    const Uuid edited = shown[0]->id;
    const Uuid other = shown[1]->id;

    // The edited card's new render reserves its bytes while its old bitmap still counts,
    // which takes the other card's surface; the two fit again once the new one is applied.
    view.invalidateSnapshot(edited);
    view.onViewportChanged();
    const size_t passes = view.visiblePassCount();
    ASSERT_TRUE(settles());
    EXPECT_EQ(view.visiblePassCount(), passes + 1);
    EXPECT_TRUE(hasSurface(edited));
    EXPECT_TRUE(hasSurface(other)) << "back from the cache at once, not at the next scroll";
    EXPECT_EQ(view.snapshotLayers().renderCount(), 3u) << "the first two and the edited card";
    EXPECT_LE(view.snapshotLayers().ledger().totalCost(), view.snapshotLayers().ledger().budget());
}

TEST_F(LiveSurfacesEviction, CardsOnScreenThatDoNotFitTheBudgetScheduleNoEndlessPasses)
{
    showCards(3);
    const size_t passes = view.visiblePassCount();
    budgetFor(2);
    ASSERT_TRUE(settles()) << "each recovery pass evicts another card on screen";
    EXPECT_EQ(view.visiblePassCount(), passes + 1);
    EXPECT_EQ(surfacesShown(), 2u);
    EXPECT_LE(view.snapshotLayers().ledger().totalCost(), view.snapshotLayers().ledger().budget());

    // A pass of another cause (a scroll step) brings the blank card back and may again be
    // followed by one pass, never more.
    view.onViewportChanged();
    const size_t afterScroll = view.visiblePassCount();
    ASSERT_TRUE(settles());
    EXPECT_EQ(view.visiblePassCount(), afterScroll + 1);
    EXPECT_EQ(surfacesShown(), 2u);
}

class LiveSurfacesRetention : public LiveSurfacesBoard {
protected:
    // Five HTML cards at the top level, shown in order: stamps 1 to 5.
    void showFiveHTMLCards()
    {
        for (int i = 0; i < 5; ++i)
            html.push_back(card({ 500.0 * i, 0 }, { 300, 200 }, CardKind::html));
        model.setCards(CanvasCardList(html.begin(), html.end()));
        for (const auto& shown : html)
            retention.noteAccess(shown->id);
        retention.reconcile(ids(html), model);
        preloads.clear();
    }
    static std::set<Uuid> ids(const std::vector<SharedCanvasCard>& cards)
    {
        std::set<Uuid> made;
        for (const auto& each : cards)
            made.insert(each->id);
        return made;
    }

    std::vector<SharedCanvasCard> html;
    std::vector<std::pair<Uuid, Size>> preloads;
    std::vector<Uuid> removals;
    HTMLRuntimeRetention retention { { .preload = [this](const CanvasCard& c, const std::filesystem::path&, Size size) { preloads.emplace_back(c.id, size); },
        .remove = [this](const Uuid& id) { removals.push_back(id); } } };
};

TEST_F(LiveSurfacesRetention, RetentionStampsOneToFiveKeepFiveFourThreeTwo)
{
    showFiveHTMLCards();
    EXPECT_EQ(*retention.accessStamp(html[4]->id), 5u);
    retention.reconcile({}, model);
    EXPECT_EQ(retention.retainedIds(), ids({ html[1], html[2], html[3], html[4] }));
    EXPECT_EQ(removals, std::vector<Uuid> { html[0]->id });
    EXPECT_FALSE(retention.accessStamp(html[0]->id)) << "a released card loses its stamp";
    EXPECT_TRUE(preloads.empty()) << "kept runtimes are not loaded again";

    // A new rounded size loads the kept runtime again; a fraction of a point does not.
    CanvasCard wider = *html[2];
    wider.actualWidth += 0.2;
    CanvasCard taller = *html[3];
    taller.actualHeight += 30;
    model.setCards({ html[0], html[1], makeSharedCard(wider), makeSharedCard(taller), html[4] });
    retention.reconcile({}, model);
    ASSERT_EQ(preloads.size(), 1u);
    EXPECT_EQ(preloads[0], (std::pair { html[3]->id, Size { 300, 230 } }));
}

TEST_F(LiveSurfacesRetention, AFolderSwitchReleasesEveryRuntime)
{
    showFiveHTMLCards();
    const auto folderCard = card({ 0, 1000 }, { 450, 300 }, CardKind::folder);
    CanvasCardList cards(html.begin(), html.end());
    cards.push_back(folderCard);
    model.setCards(cards);
    model.currentFolderId = folderCard->id;
    retention.reconcile({}, model);
    EXPECT_TRUE(retention.retainedIds().empty());
    EXPECT_EQ(std::set<Uuid>(removals.begin(), removals.end()), ids(html));
}

TEST_F(LiveSurfacesRetention, RequiredRuntimesAreNeverCappedAndTheFloorOnlyTopsUp)
{
    std::vector<SharedCanvasCard> cards;
    for (int i = 0; i < 300; ++i)
        cards.push_back(card({ 400.0 * (i % 20), 300.0 * (i / 20) }, { 20, 10 }, CardKind::html));
    model.setCards(CanvasCardList(cards.begin(), cards.end()));
    for (const auto& each : cards)
        retention.noteAccess(each->id);
    // Scrolling over the board six cards at a time: never more than the required six.
    for (size_t start = 0; start + 6 <= cards.size(); start += 6) {
        retention.reconcile(ids({ cards.begin() + start, cards.begin() + start + 6 }), model);
        EXPECT_EQ(retention.retainedIds().size(), 6u);
    }
    EXPECT_EQ(preloads.size(), 300u);
    EXPECT_EQ(preloads.front().second, (Size { 40, 40 })) << "runtimes are at least 40 × 40";
    // Two required: the two most recently shown of the previous six top it up to four.
    retention.reconcile({ cards[0]->id, cards[1]->id }, model);
    EXPECT_EQ(retention.retainedIds(), ids({ cards[0], cards[1], cards[298], cards[299] }));
    // Every step released the six before it (294), and now four of the last six go.
    EXPECT_EQ(removals.size(), 294u + 4u);
}

TEST_F(LiveSurfacesRetention, SeedsAreLiveCardsInTheBandAndTheEditedCardAnywhere)
{
    const auto near = card({ 100, 100 }, { 300, 200 }, CardKind::html);
    const auto far = card({ 9000, 9000 }, { 300, 200 }, CardKind::html);
    const auto edited = card({ 20000, 0 }, { 300, 200 }, CardKind::html);
    const auto browser = card({ 500, 100 }, { 300, 200 }, CardKind::browser);
    const auto link = card({ 900, 100 }, { 300, 200 });
    model.setCards({ near, far, edited, browser, link });
    CardIdMap<const CanvasCard*> shown;
    for (const auto& each : model.visibleCards())
        shown.emplace(each->id, each.get());
    HTMLRuntimeSeedInputs inputs { .candidateIds = { near->id, far->id, browser->id, link->id },
        .shownCards = &shown,
        .frameForCard = [](const CanvasCard& c) { return Rect(c.position, { c.actualWidth, c.actualHeight }); },
        .directLiveSurfaceRect = Rect(-240, -240, 2080, 1480),
        .editorCardId = edited->id };
    // The browser card is a seed but retains no runtime of its own.
    EXPECT_EQ(HTMLRuntimeRetention::resolveSeeds(inputs, &model), (std::set<Uuid> { near->id, edited->id }));
    EXPECT_TRUE(HTMLRuntimeRetention::resolveSeeds(inputs, nullptr).empty());

    // Leaving the band releases an unretained HTML card only.
    retention.reconcile({ near->id }, model);
    retention.releaseIfUnretained(near->id, near.get());
    retention.releaseIfUnretained(link->id, link.get());
    EXPECT_TRUE(removals.empty());
    retention.releaseIfUnretained(far->id, far.get());
    EXPECT_EQ(removals, std::vector<Uuid> { far->id });
}

// A canvas with live cards: a runtime registry on pages that load nothing, and recorded
// export flows.
class LiveSurfacesLive : public ::testing::Test {
protected:
    LiveSurfacesLive()
    {
        scroll.setViewSize({ 1600, 1000 });
        scroll.scrollTo({ -400, 0 });
        scroll.setDocumentView(&view);
        view.setScrollView(&scroll);
        view.setViewModel(&model);
        view.setBackingScale(1.0);
    }

    SharedCanvasCard card(Point position, CardKind kind, std::optional<Uuid> parent = std::nullopt)
    {
        CanvasCard made(CardData::create(kind, "Card"), position, parent);
        made.actualWidth = 300;
        made.actualHeight = 200;
        return makeSharedCard(std::move(made));
    }
    void show(CanvasCardList cards)
    {
        model.setCards(std::move(cards));
        view.syncModelIfNeeded();
        view.onViewportChanged();
    }
    const DirectLiveSurface* surface(const Uuid& id) const
    {
        const auto found = view.directLiveSurfaces().find(id);
        return found == view.directLiveSurfaces().end() ? nullptr : &found->second;
    }
    const CardLayer* layer(const Uuid& id) { return view.snapshotLayers().layers().layer(id); }
    size_t runtimes(const std::vector<SharedCanvasCard>& cards) const
    {
        return std::ranges::count_if(cards, [&](const auto& each) { return registry.hasRuntime(each->id); });
    }
    void post(const NotificationName& name, UserInfo info) { center.post(name, nullptr, std::move(info)); }
    // The main loop until it is idle (a bounded number of turns).
    bool settles()
    {
        for (int turn = 0; turn < 200; ++turn) {
            if (!g_main_context_iteration(pump.context(), false))
                return true;
        }
        return false;
    }

    testing::MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    testing::FakePageViewFactory pages { pump.executor() };
    HTMLCardRuntimeRegistry registry { { .pageViews = &pages, .notificationCenter = &center, .mainExecutor = &pump.executor() } };
    testing::RecordingCanvasExportFlows exports;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CanvasScrollModel scroll { pump.executor(), center };
    CanvasDocumentController view { { .clock = pump.clock(),
        .mainExecutor = pump.executor(),
        .notificationCenter = center,
        .htmlRuntimes = &registry,
        .exportFlows = &exports } };
};

TEST_F(LiveSurfacesLive, SurfacesAreRebuiltOnlyWhenTheirSignatureChanges)
{
    const auto html = card({ 100, 100 }, CardKind::html);
    const auto far = card({ 5000, 100 }, CardKind::video);
    show({ html, far });
    const DirectLiveSurface* shown = surface(html->id);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(surface(far->id)) << "only cards meeting the band around the visible area are live";
    EXPECT_EQ(shown->frame, Rect(100, 100, 300, 200));
    EXPECT_DOUBLE_EQ(shown->contentsScale, 1.0);
    EXPECT_EQ(layer(html->id)->contents, nullptr) << "the card's layer is the surface's shadow plane";
    EXPECT_GT(layer(html->id)->shadow.opacity, 0);

    // The same card again writes nothing and builds no view.
    const DirectLiveSurface before = *shown;
    view.ensureDirectLiveSurface(*html, std::nullopt, std::nullopt);
    EXPECT_EQ(surface(html->id)->propertyWrites, before.propertyWrites);
    EXPECT_EQ(surface(html->id)->rootGeneration, before.rootGeneration);

    // A move follows on the same view; new data or a new measured size builds it again.
    CanvasCard moved = *html;
    moved.position = { 160, 120 };
    show({ makeSharedCard(moved), far });
    EXPECT_EQ(surface(html->id)->frame, Rect(160, 120, 300, 200));
    EXPECT_EQ(surface(html->id)->rootGeneration, before.rootGeneration);
    CanvasCard taller = moved;
    taller.actualHeight = 260;
    show({ makeSharedCard(taller), far });
    EXPECT_EQ(surface(html->id)->rootGeneration, before.rootGeneration + 1);
    CanvasCard retitled = taller;
    retitled.card.title = "Renamed";
    show({ makeSharedCard(retitled), far });
    EXPECT_EQ(surface(html->id)->rootGeneration, before.rootGeneration + 2);

    // During a live scroll (frozen) a surface stays although its card left the band; the
    // first pass after it goes, while the floor keeps the runtime of a recently shown card.
    ASSERT_TRUE(registry.hasRuntime(html->id));
    view.setFrozen(true, false);
    scroll.scrollTo({ 1200, 0 });
    view.onViewportChanged();
    EXPECT_TRUE(surface(html->id));
    view.setFrozen(false, false);
    view.onViewportChanged();
    EXPECT_FALSE(surface(html->id));
    EXPECT_TRUE(registry.hasRuntime(html->id));
}

TEST_F(LiveSurfacesLive, OnlyABrowserCardBeingEditedTakesClicks)
{
    const auto html = card({ 0, 0 }, CardKind::html);
    const auto video = card({ 400, 0 }, CardKind::video);
    const auto browser = card({ 800, 0 }, CardKind::browser);
    const auto other = card({ 1200, 0 }, CardKind::html, Uuid::random()); // in a folder that is not shown
    show({ html, video, browser, other });
    for (const auto& each : { html, video, browser })
        ASSERT_TRUE(surface(each->id));
    EXPECT_FALSE(view.directLiveSurfaceAcceptsHits(browser->id));
    model.editableCardId = browser->id;
    EXPECT_TRUE(view.directLiveSurfaceAcceptsHits(browser->id));
    model.editableCardId = html->id;
    EXPECT_FALSE(view.directLiveSurfaceAcceptsHits(html->id));
    EXPECT_FALSE(view.directLiveSurfaceAcceptsHits(video->id));
    model.editableCardId = std::nullopt;

    // Cards of the board outside the shown folder are still found as rendered.
    EXPECT_EQ(view.renderedVisibleCard(other->id), model.card(other->id));
    // A group's editor sits exactly 1000 above any other card's.
    CanvasCard group(CardData::create(CardKind::folder, "Group"), { 0, 0 });
    group.card.setFolderNodeRole(FolderNodeRole::group);
    ASSERT_TRUE(group.card.isGroupNode());
    EXPECT_DOUBLE_EQ(view.editorSurfaceZPosition(group) - view.editorSurfaceZPosition(*html), 1000);
}

TEST_F(LiveSurfacesLive, AFolderSwitchReleasesEveryRuntimeAndThreeHundredCardsKeepFewRuntimes)
{
    std::vector<SharedCanvasCard> cards;
    for (int i = 0; i < 300; ++i)
        cards.push_back(card({ 400.0 * (i % 30), 300.0 * (i / 30) }, CardKind::html));
    const auto folderCard = card({ 0, 5000 }, CardKind::folder);
    CanvasCardList all(cards.begin(), cards.end());
    all.push_back(folderCard);
    show(all);
    const size_t seeds = view.htmlRuntimeRetention().retainedIds().size();
    EXPECT_EQ(runtimes(cards), seeds) << "the cards in the band around the visible area";
    EXPECT_LT(seeds, 40u);
    // Panning across the board: the runtimes are those retained (the band, the surfaces
    // the pass found, and up to four recently shown), never more; once the view rests,
    // the live surfaces and at most four others.
    for (int step = 1; step <= 10; ++step) {
        scroll.scrollTo({ -400.0 + 1200 * step, 300.0 * step });
        view.onViewportChanged();
        EXPECT_EQ(runtimes(cards), view.htmlRuntimeRetention().retainedIds().size());
        view.onViewportChanged();
        EXPECT_LE(runtimes(cards), view.directLiveSurfaces().size() + HTMLRuntimeRetention::retentionFloor);
    }
    EXPECT_GT(pages.views.size(), seeds) << "pages were made for the cards scrolled to";

    model.enterFolder(folderCard->id);
    view.syncModelIfNeeded();
    EXPECT_EQ(runtimes(cards), 0u);
    EXPECT_TRUE(view.htmlRuntimeRetention().retainedIds().empty());
}

TEST_F(LiveSurfacesLive, AnExportSnapshotOfAnUnretainedCardLeavesNoRuntimeBehind)
{
    const auto shown = card({ 100, 100 }, CardKind::html);
    const auto far = card({ 30000, 30000 }, CardKind::html);
    show({ shown, far });
    ASSERT_TRUE(registry.hasRuntime(shown->id));
    ASSERT_FALSE(registry.hasRuntime(far->id));

    std::vector<std::optional<RasterImage>> pictures;
    const auto take = [&](const CanvasCard& each) {
        pump.scheduler().start(view.snapshotHTMLCard(each, 2),
            std::function<void(std::optional<RasterImage>)>([&](std::optional<RasterImage> image) { pictures.push_back(std::move(image)); }),
            [](std::exception_ptr) { FAIL() << "a picture never throws"; });
    };
    take(*far);
    take(*shown);
    pump.runPending();
    pump.advance(std::chrono::seconds(1));
    ASSERT_EQ(pictures.size(), 2u);
    for (const auto& picture : pictures) {
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 600u);
    }
    EXPECT_FALSE(registry.hasRuntime(far->id)) << "its page went with the export";
    EXPECT_TRUE(registry.hasRuntime(shown->id)) << "a retained runtime stays";
}

TEST_F(LiveSurfacesLive, RuntimeEventsRefreshLiveCardsUnlessTheyAreEdited)
{
    const auto html = card({ 100, 100 }, CardKind::html);
    const auto hidden = card({ 500, 100 }, CardKind::html, Uuid::random());
    show({ html, hidden });
    const size_t passes = view.visiblePassCount();
    const uint64_t root = surface(html->id)->rootGeneration;

    post(CanvasNotifications::htmlCardRuntimeDidUpdate, {});
    post(CanvasNotifications::htmlCardRuntimeDidUpdate, { { CanvasNotifications::Key::cardId, std::string("not an id") } });
    post(CanvasNotifications::htmlCardRuntimeDidUpdate, { { CanvasNotifications::Key::cardId, hidden->id } });
    EXPECT_EQ(view.visiblePassCount(), passes) << "no id, a text, a card in another folder: nothing";

    post(CanvasNotifications::htmlCardReloadRequested, { { CanvasNotifications::Key::cardId, html->id } });
    EXPECT_EQ(view.visiblePassCount(), passes + 1);
    EXPECT_EQ(surface(html->id)->rootGeneration, root) << "the same card builds no new view";

    model.editableCardId = html->id;
    view.syncModelIfNeeded();
    const size_t editing = view.visiblePassCount();
    post(CanvasNotifications::htmlCardRuntimeDidUpdate, { { CanvasNotifications::Key::cardId, html->id } });
    EXPECT_EQ(view.visiblePassCount(), editing) << "the edited card's pictures go, nothing is redrawn";
}

TEST_F(LiveSurfacesLive, SelectionAndEditingEventsRefreshOnlyTheEditedCardsToolbar)
{
    const auto table = card({ 100, 100 }, CardKind::table);
    const auto other = card({ 500, 100 }, CardKind::table);
    const auto html = card({ 900, 100 }, CardKind::html);
    show({ table, other, html });
    model.editableCardId = table->id;
    view.syncModelIfNeeded();
    ASSERT_TRUE(view.cardToolbar());
    int refreshes = 0;
    const auto counting = view.floatingSurfacesChanged.connect([&] { ++refreshes; });
    const auto id = [](const Uuid& value) { return UserInfo { { CanvasNotifications::Key::cardId, value } }; };

    post(CanvasNotifications::tableCardSelectionChanged, id(other->id));
    post(CanvasNotifications::tableCardSelectionChanged, { { CanvasNotifications::Key::cardId, std::string("x") } });
    post(CanvasNotifications::htmlCardInlineEditStateChanged, id(html->id));
    EXPECT_EQ(refreshes, 0) << "cards not being edited, or no id";
    post(CanvasNotifications::tableCardSelectionChanged, id(table->id));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(view.cardToolbar()->cardId, table->id);

    model.editableCardId = html->id;
    view.syncModelIfNeeded();
    refreshes = 0;
    post(CanvasNotifications::htmlCardInlineEditStateChanged, id(html->id));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(view.cardToolbar()->cardId, html->id);
}

TEST_F(LiveSurfacesLive, ExportRequestsReachTheFlowsAsTheCardsTheyName)
{
    const auto first = card({ 0, 0 }, CardKind::html);
    const auto second = card({ 400, 0 }, CardKind::html);
    const auto table = card({ 800, 0 }, CardKind::table);
    auto groupCard = card({ 0, 400 }, CardKind::folder);
    CanvasCard group = *groupCard;
    group.card.setFolderNodeRole(FolderNodeRole::group);
    groupCard = makeSharedCard(group);
    show({ first, second, table, groupCard });
    using Request = testing::RecordingCanvasExportFlows::Request;
    const auto key = [](std::string_view name) { return name; };
    const std::filesystem::path project = model.projectURL();

    post(CanvasNotifications::htmlCardPDFExportRequested,
        { { key(CanvasNotifications::Key::cardIds), UuidList { table->id, second->id, Uuid::random(), first->id } } });
    post(CanvasNotifications::htmlCardPDFExportRequested, { { key(CanvasNotifications::Key::cardIds), UuidList { table->id } } });
    post(CanvasNotifications::htmlCardPDFExportRequested, { { key(CanvasNotifications::Key::cardIds), first->id } });
    post(CanvasNotifications::groupCardPDFExportRequested, { { key(CanvasNotifications::Key::groupId), Uuid::random() } });
    post(CanvasNotifications::groupCardImageExportRequested, { { key(CanvasNotifications::Key::groupId), table->id } });
    post(CanvasNotifications::selectedGroupsPDFExportRequested,
        { { key(CanvasNotifications::Key::groupIds), UuidList { groupCard->id, first->id } } });
    post(CanvasNotifications::selectedGroupsPDFExportRequested,
        { { key(CanvasNotifications::Key::groupIds), UuidList { groupCard->id, groupCard->id } } });
    EXPECT_EQ(exports.requests, (std::vector<Request> {
                                    { Request::Kind::htmlPDF, { second->id, first->id }, std::nullopt, project },
                                    { Request::Kind::group, { table->id }, GroupExportFormat::image, project },
                                    { Request::Kind::selectedGroupsPDF, { groupCard->id, groupCard->id }, std::nullopt, project },
                                }));
}

TEST_F(LiveSurfacesLive, ALiveResizeKeepsTheCardDrawnUntilItsNewPictureIsOn)
{
    const auto html = card({ 100, 100 }, CardKind::html);
    const auto link = card({ 600, 100 }, CardKind::link);
    show({ html, link });
    ASSERT_TRUE(settles());
    ASSERT_TRUE(layer(link->id)->contents);
    const size_t renders = view.snapshotLayers().renderCount();

    // An HTML card: its layer stays as the shadow plane, the view casts none, and at the end
    // a new surface at the new size replaces it without a snapshot.
    view.applyInteractionDraftFrames({ { html->id, Rect(100, 100, 420, 260) } }, { html->id });
    view.ensureResizeLiveView(html->id);
    ASSERT_TRUE(view.resizeLiveView());
    EXPECT_FALSE(surface(html->id));
    EXPECT_FALSE(view.resizeLiveView()->drawsShadow);
    EXPECT_EQ(view.resizeLiveView()->backgroundColor, LayerPalette::clear);
    EXPECT_EQ(view.resizeLiveView()->sizeOverride, (Size { 420, 260 }));
    EXPECT_FALSE(layer(html->id)->hidden);
    view.onViewportChanged();
    EXPECT_FALSE(surface(html->id)) << "a pass routes the resized card to its live view";
    CanvasCard resized = *html;
    resized.actualWidth = 420;
    resized.actualHeight = 260;
    model.setCards({ makeSharedCard(resized), link });
    view.applyInteractionDraftFrames({}, { html->id });
    view.syncModelIfNeeded();
    view.finalizeResizeSnapshot(html->id);
    EXPECT_FALSE(view.resizeLiveView());
    ASSERT_TRUE(surface(html->id));
    EXPECT_EQ(surface(html->id)->frame, Rect(100, 100, 420, 260));
    EXPECT_EQ(view.snapshotLayers().renderCount(), renders);

    // A link card: hidden under a white view casting the card's shadow; at the end the
    // fresh picture is on the visible layer when the view goes.
    view.ensureResizeLiveView(link->id);
    ASSERT_TRUE(view.resizeLiveView());
    EXPECT_TRUE(layer(link->id)->hidden);
    EXPECT_TRUE(view.resizeLiveView()->drawsShadow);
    EXPECT_EQ(view.resizeLiveView()->backgroundColor, (Rgba { 1, 1, 1, 1 }));
    CanvasCard wider = *link;
    wider.actualWidth = 500;
    model.setCards({ makeSharedCard(resized), makeSharedCard(wider) });
    view.syncModelIfNeeded();
    bool pictureWasOn = false;
    const auto watching = view.liveSurfacesChanged.connect([&] {
        if (!view.resizeLiveView()) {
            const CardLayer* shown = layer(link->id);
            pictureWasOn = shown && !shown->hidden && shown->contents && shown->contents->pointSize().width == 500;
        }
    });
    view.finalizeResizeSnapshot(link->id);
    EXPECT_TRUE(pictureWasOn) << "never a blank frame between the live view and the picture";
    EXPECT_EQ(view.snapshotLayers().renderCount(), renders + 1);
}


} // namespace
} // namespace tolvin::desktop
