// Live cards without a display: how the card wrapper frames each kind and draws its
// selection, its size reports, the measured sizes the canvas writes back (at once and
// deferred), the live editor's geometry under zoom with its toolbar, its teardown into a
// click-through transition editor, loading placeholders and the skeleton card's layout;
// a real canvas model on a private main loop with a fake clock.
#include "Model/Components/CardContentFraming.hpp"
#include "Model/Components/CardMeasurementReporter.hpp"
#include "Model/Components/CardWrapperLayout.hpp"
#include "Model/Components/SkeletonCardLayout.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/EditorCardBinding.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/View/CanvasDocumentController.hpp"
#include "support/ScopedEnvironmentVariable.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include "Platform/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvin::desktop {
namespace {

using testing::MainLoopPump;
using Mode = CardWrapperLayoutMode;
using Key = CanvasNotifications::Key;
// Not-a-number makes ordered comparisons false, so a bare minimum or threshold test can let it
// through. The tests feed it in as a bad measurement.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Folders and groups are the same card kind and differ by this role alone, which decides the body,
// the editor and the background they get.
CardData folderCard(FolderNodeRole role)
{
    CardData card = CardData::create(CardKind::folder, "Folder");
    card.setFolderNodeRole(role);
    return card;
}

TEST(LiveCardsFraming, EachKindGetsItsBodyRaisedToItsMinimum)
{
    // sizeOverride and model are the inputs, and the override wins when both are present. The
    // framing's size and frame are separate results because a body may have a size without being
    // framed by it.
    struct Case {
        const char* name;
        CardData card;
        Mode mode;
        std::optional<Size> sizeOverride;
        std::optional<Size> model;
        CardBodyKind body;
        std::optional<Size> size;
        std::optional<Size> frame;
    };
    // Several rows depend on the mode. In this bounded mode a card with neither override nor model
    // size gets no size at all, while the interactive rows fall back to the kind's minimum, such
    // as 40 by 40 for html.
    const Mode bounded = Mode::boundedLiveSurface({ 10, 10 }, false);
    // Minimums apply to each side on its own: an image of 80 by 300 becomes 120 by 300, and a
    // width that is not a number becomes 40 while its height of 500 stays. The browser's override
    // of 100 by 50 becomes 360 by 260, although its model size is larger. A table is sized to 360
    // by 1 but has no frame, and folders and groups ignore the model size.
    const std::vector<Case> cases {
        { "browser override", CardData::create(CardKind::browser, "B"), bounded, Size { 100, 50 }, Size { 800, 600 }, CardBodyKind::browser,
            Size { 360, 260 }, Size { 360, 260 } },
        { "html absent", CardData::create(CardKind::html, "H"), Mode::interactive(), {}, {}, CardBodyKind::html, Size { 40, 40 }, Size { 40, 40 } },
        { "text absent", CardData::create(CardKind::richText, "T"), Mode::interactive(), {}, {}, CardBodyKind::richText, Size { 30, 30 },
            Size { 30, 30 } },
        { "image", CardData::create(CardKind::image, "I"), bounded, {}, Size { 80, 300 }, CardBodyKind::image, Size { 120, 300 }, Size { 120, 300 } },
        { "video", CardData::create(CardKind::video, "V"), bounded, {}, Size { 150, 100 }, CardBodyKind::video, Size { 200, 120 }, Size { 200, 120 } },
        { "table", CardData::create(CardKind::table, "T"), bounded, {}, Size { 200, 0 }, CardBodyKind::table, Size { 360, 1 }, {} },
        { "chat unsized", CardData::create(CardKind::chat, "C"), bounded, {}, {}, CardBodyKind::chat, {}, {} },
        { "image unsized", CardData::create(CardKind::image, "I"), bounded, {}, {}, CardBodyKind::image, {}, {} },
        { "not a number", CardData::create(CardKind::html, "H"), bounded, Size { nan, 500 }, {}, CardBodyKind::html, Size { 40, 500 },
            Size { 40, 500 } },
        { "folder", folderCard(FolderNodeRole::folder), bounded, {}, Size { 10, 10 }, CardBodyKind::folder, {}, {} },
        { "group", folderCard(FolderNodeRole::group), bounded, {}, Size { 10, 10 }, CardBodyKind::group, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto framing = CardContentFraming::make(c.card, c.mode, c.sizeOverride, c.model);
        EXPECT_EQ(framing.body, c.body);
        EXPECT_EQ(framing.size, c.size);
        EXPECT_EQ(framing.frame, c.frame);
    }
}

TEST(LiveCardsFraming, TheLinkBodyIsFramedInHeightOnlyWhenSizedByHandInTheInteractiveMode)
{
    CardData link = CardData::create(CardKind::link, "L");
    // The model's width of 300 is below the link minimum, so the frame width becomes 360. The
    // height stays open because the link has not been sized by hand.
    auto framing = CardContentFraming::make(link, Mode::interactive(), std::nullopt, Size { 300, 200 });
    EXPECT_EQ(framing.linkFrameWidth, 360);
    EXPECT_EQ(framing.linkFixedHeight, std::nullopt);
    EXPECT_EQ(framing.frame, std::nullopt);
    EXPECT_EQ(CardContentFraming::make(link, Mode::interactive(), std::nullopt, std::nullopt).linkFrameWidth, std::nullopt);

    // Sizing by hand fixes the height, with a floor of 1 so that a stored height of 0 still leaves
    // a body. In the editor mode the same flag fixes nothing.
    link.setLinkUsesManualSize(true);
    EXPECT_EQ(CardContentFraming::make(link, Mode::interactive(), std::nullopt, Size { 400, 0 }).linkFixedHeight, 1);
    EXPECT_EQ(CardContentFraming::make(link, Mode::viewportScaledEditor({}, true), std::nullopt, Size { 400, 250 }).linkFixedHeight,
        std::nullopt);
}

TEST(LiveCardsWrapper, TheSelectionBorderFollowsModeAndState)
{
    // The flag in the two sized modes decides whether the wrapper draws the selection itself. With
    // it off the width is 0 even for a selected or edited card.
    struct Case {
        Mode mode;
        CanvasCardState state;
        double width;
    };
    const std::vector<Case> cases {
        { Mode::interactive(), CanvasCardState::deselected, 0 },
        { Mode::interactive(), CanvasCardState::selected, 2 },
        { Mode::boundedLiveSurface({}, false), CanvasCardState::selected, 0 },
        { Mode::viewportScaledEditor({}, true), CanvasCardState::editable, 2 },
        { Mode::viewportScaledEditor({}, false), CanvasCardState::editable, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CardWrapperLayout::borderWidth(c.mode, c.state), c.width);
        // A border of no width must also be fully transparent, so width and colour cannot disagree
        // about whether a border shows.
        EXPECT_EQ(CardWrapperLayout::borderColor(c.mode, c.state, std::nullopt).alpha, c.width > 0 ? 1 : 0);
    }
    const Rgba blue = CardWrapperLayout::borderColor(Mode::interactive(), CanvasCardState::selected, std::nullopt);
    // The channels are fractions from 0 to 1. Scaling by 255 and rounding compares them as whole
    // bytes, free of floating-point noise.
    EXPECT_EQ(std::lround(blue.red * 255), 83);
    EXPECT_EQ(std::lround(blue.green * 255), 146);
    EXPECT_EQ(std::lround(blue.blue * 255), 247);
    // An agent's accent replaces the default blue entirely, alpha included.
    const Rgba accent { 1, 0, 0, 1 };
    EXPECT_EQ(CardWrapperLayout::borderColor(Mode::interactive(), CanvasCardState::editable, accent), accent);

    // Sized modes: override, else the model's size, else the mode's own (zero is a size).
    const Mode editor = Mode::viewportScaledEditor({ 7, 8 }, true);
    // The zero override is what tells an absent size from an empty one: testing for a positive
    // size instead of a present one would wrongly fall through to 300 by 200.
    EXPECT_EQ(CardWrapperLayout::resolvedSize(editor, Size { 0, 0 }, Size { 300, 200 }), (Size { 0, 0 }));
    EXPECT_EQ(CardWrapperLayout::resolvedSize(editor, std::nullopt, Size { 300, 200 }), (Size { 300, 200 }));
    EXPECT_EQ(CardWrapperLayout::resolvedSize(editor, std::nullopt, std::nullopt), (Size { 7, 8 }));
}

TEST(LiveCardsWrapper, OnlyInteractiveBodiesOfSomeKindsTakeTheirOwnHeight)
{
    const Mode interactive = Mode::interactive();
    EXPECT_TRUE(CardWrapperLayout::usesIntrinsicVerticalSizing(CardKind::chat, false, false, interactive));
    EXPECT_TRUE(CardWrapperLayout::usesIntrinsicVerticalSizing(CardKind::folder, false, false, interactive));
    EXPECT_TRUE(CardWrapperLayout::usesIntrinsicVerticalSizing(CardKind::link, false, false, interactive));
    // The third argument takes the choice away from a link, which matches the fixed height a link
    // sized by hand gets in its framing.
    EXPECT_FALSE(CardWrapperLayout::usesIntrinsicVerticalSizing(CardKind::link, false, true, interactive));
    EXPECT_FALSE(CardWrapperLayout::usesIntrinsicVerticalSizing(CardKind::table, true, false, interactive));
    EXPECT_FALSE(CardWrapperLayout::usesIntrinsicVerticalSizing(CardKind::html, false, false, interactive));
    // A chat takes its own height in the interactive mode above but not here, because a sized mode
    // already dictates the height.
    EXPECT_FALSE(CardWrapperLayout::usesIntrinsicVerticalSizing(CardKind::chat, false, false, Mode::viewportScaledEditor({}, true)));
}

TEST(LiveCardsWrapper, TheSharedScaleStatePublishesOnlyRealChanges)
{
    ViewportScaledEditorScaleState state(1.0);
    int published = 0;
    auto connection = state.changed.connect([&] { ++published; });
    // A step of 0.00005 is treated as noise and 0.0002 as a change. Without the tolerance, tiny
    // zoom jitter would make each listener lay out again.
    EXPECT_FALSE(state.update(1.00005));
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(state.update(1.0002));
    EXPECT_EQ(published, 1);
    // The scale is held at 0.001 or more, so dividing by it stays possible. The constructor
    // applies the same floor, here to a negative start value.
    state.update(0);
    EXPECT_DOUBLE_EQ(state.scale(), 0.001);
    EXPECT_DOUBLE_EQ(ViewportScaledEditorScaleState(-3).scale(), 0.001);
}

class LiveCardsMeasurement : public ::testing::Test {
protected:
    // The defaults describe a card of 360 by 120 that is not being edited and has content
    // signature 7. Tests vary one argument at a time against this baseline.
    CardMeasurementReporter::Context context(bool editing = false, std::optional<Size> model = Size { 360, 120 }, int64_t signature = 7)
    {
        return { .cardId = id, .shouldReportGeometry = true, .signature = signature, .isEditing = editing, .modelSize = model };
    }

    Uuid id = Uuid::random();
    // The reporter remembers what it last measured, so its calls within a test build on each
    // other. Tests that need a blank history make their own reporter.
    CardMeasurementReporter reporter;
};

TEST_F(LiveCardsMeasurement, AMeasuredSizeIsRoundedInTheRecordAndTheNotification)
{
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    std::vector<std::pair<double, double>> posted;
    // The values are gathered here and compared after post returns, with no pumping of the loop in
    // between, so delivery has to happen within the post itself.
    const auto token = center.addObserver(CanvasNotifications::cardHeightChanged, nullptr, [&](const Notification& note) {
        posted.emplace_back(*note.userInfo.get<double>(Key::width), *note.userInfo.get<double>(Key::height));
        EXPECT_EQ(*note.userInfo.get<Uuid>(Key::cardId), id);
        EXPECT_EQ(*note.userInfo.get<int64_t>(Key::signature), 7);
    });
    // updateSize only decides and returns a report; nothing is sent until the caller posts it.
    // Here 200.4 by 99.5 rounds to 200 by 100, far enough from the model's 360 by 120 to count.
    const auto report = reporter.updateSize({ 200.4, 99.5 }, context());
    ASSERT_TRUE(report);
    report->post(center);
    EXPECT_EQ(reporter.lastReportedWidth(), 200);
    EXPECT_EQ(reporter.lastReportedHeight(), 100);
    EXPECT_EQ(posted, (std::vector<std::pair<double, double>> { { 200, 100 } }));
    // The same content at the same rounded size is not reported again.
    EXPECT_FALSE(reporter.updateSize({ 199.6, 100.2 }, context()));
}

TEST_F(LiveCardsMeasurement, SmallDifferencesEditingAndBadInputReportNothing)
{
    // Within 1 point of the model: stored, not posted.
    EXPECT_FALSE(reporter.updateSize({ 361, 121 }, context()));
    // The measurement is remembered although nothing was returned for posting, so an empty result
    // does not mean that the reporter learned nothing.
    EXPECT_TRUE(reporter.hasReportedHeight());
    // A card the board does not hold counts as 360 × 0.
    EXPECT_FALSE(CardMeasurementReporter().updateSize({ 360, 0.4 }, context(false, std::nullopt)));
    // Against the assumed 360 by 0, a height of 30 is a real difference, whereas the 0.4 above was
    // too small to count.
    EXPECT_TRUE(CardMeasurementReporter().updateSize({ 360, 30 }, context(false, std::nullopt)));

    // While editing, it is the content signature that opens the gate, not the size. The second
    // call grows from 400 to 500 with signature 7 and stays silent; the third measures 500 again
    // with signature 8 and is reported.
    CardMeasurementReporter editing;
    EXPECT_FALSE(editing.updateSize({ 360, 400 }, context(true))) << "the first measurement only primes";
    EXPECT_FALSE(editing.updateSize({ 360, 500 }, context(true))) << "same content, a reflow";
    EXPECT_TRUE(editing.updateSize({ 360, 500 }, context(true, Size { 360, 120 }, 8))) << "the text changed";

    // One reporter takes all three refusals in a row, so the last check proves that none of them
    // left a size behind, not even the finite side of a half-bad measurement.
    CardMeasurementReporter bounded;
    auto off = context();
    off.shouldReportGeometry = false;
    EXPECT_FALSE(bounded.updateSize({ 900, 900 }, off));
    EXPECT_FALSE(bounded.updateSize({ nan, 900 }, context()));
    EXPECT_FALSE(bounded.updateSize({ 400, std::numeric_limits<double>::infinity() }, context()));
    EXPECT_FALSE(bounded.hasReportedHeight());
}

TEST(LiveCardsSkeleton, TheFullCardAt360Is353Point6TallAndRowsRippleDown)
{
    // With 12 points of padding on both sides, 336 of the 360 points are left for content. The
    // first block is 0.6 of that in height, 201.6, and the third block is 0.6 of it in width.
    const auto full = SkeletonCardLayout::make(SkeletonVariant::full, 360);
    EXPECT_DOUBLE_EQ(full.size.height, 353.6);
    EXPECT_EQ(full.size.width, 360);
    ASSERT_EQ(full.blocks.size(), 4u);
    EXPECT_EQ(full.blocks[0].frame, Rect(12, 12, 336, 201.6));
    EXPECT_DOUBLE_EQ(full.blocks[2].frame.width(), 201.6);
    EXPECT_EQ(full.blocks[3].frame.size, (Size { 120, 14 }));
    EXPECT_DOUBLE_EQ(full.blocks[3].delay, 0.4);
    EXPECT_TRUE(full.rows.empty());

    const auto rows = SkeletonCardLayout::make(SkeletonVariant::withRows, 300);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows.rows[1].frame.minY() - rows.rows[0].frame.maxY(), 6);
    // Rows start after the blocks and follow each other by 0.08, from 0.3 to 0.38, which produces
    // the downward ripple.
    EXPECT_DOUBLE_EQ(rows.rows[0].delay, 0.3);
    EXPECT_DOUBLE_EQ(rows.rows[1].delay, 0.38);
    // The block is found by its height and delay, so the test does not depend on its place in the
    // list. Its width is 0.65 of the content width: 300 less 24 is 276, and 276 times 0.65 is
    // 179.4.
    const auto note = std::find_if(rows.blocks.begin(), rows.blocks.end(), [](const auto& b) { return b.frame.height() == 14 && b.delay == 0.2; });
    ASSERT_NE(note, rows.blocks.end());
    EXPECT_DOUBLE_EQ(note->frame.width(), 179.4);
    EXPECT_EQ(SkeletonVariantTraits::fromRawValue(6), std::nullopt);

    // The band starts 30 points left of a 100-point card and ends 30 points past its right edge.
    EXPECT_DOUBLE_EQ(ShimmerBand::at(0, 100).minX, -30);
    EXPECT_DOUBLE_EQ(ShimmerBand::at(1, 100).minX, 130);
}

class LiveCardsCanvas : public ::testing::Test {
protected:
    LiveCardsCanvas()
    {
        // The tests below count on these values: a viewport of 1600 by 1000, no zoom, and two
        // pixels to a point.
        scroll.setViewSize({ 1600, 1000 });
        scroll.scrollTo({ 0, 0 });
        scroll.setDocumentView(&view);
        view.setScrollView(&scroll);
        view.setViewModel(&model);
        view.setBackingScale(2.0);
    }

    // The measured sizes are set by hand, so a card starts with exactly the frame the test names
    // and does not wait for a first measurement.
    SharedCanvasCard card(Rect frame, CardKind kind = CardKind::link, CardCreationParameters parameters = {})
    {
        CanvasCard made(CardData::create(kind, "Card", std::move(parameters)), frame.origin, std::nullopt);
        made.actualWidth = frame.width();
        made.actualHeight = frame.height();
        return makeSharedCard(std::move(made));
    }
    // The order matters: the model gets the cards, the view syncs to them, the viewport update
    // picks what to show, and the pump then runs the queued work. On return the first snapshots
    // have settled, which tests starting an edit rely on.
    void show(CanvasCardList cards)
    {
        model.setCards(std::move(cards));
        view.syncModelIfNeeded();
        view.onViewportChanged();
        pump.runPending();
    }
    // Looks the card up in the model on each call, because the handle a test holds keeps the
    // values it was shown with. The card must be on the board, since the index is used without a
    // check.
    const CanvasCard& stored(const SharedCanvasCard& shown) { return *model.cards()[*model.cardIndex(shown->id)]; }
    // The board's edited card, set as the mode rules would (whose camera moves are not
    // the subject here).
    void edit(const std::optional<Uuid>& id)
    {
        // The loop is deliberately not pumped here, unlike in show, so a test can look at the
        // state between the change and its deferred work.
        model.editableCardId = id;
        view.syncModelIfNeeded();
        view.onViewportChanged();
    }

    // Members are destroyed in reverse order, so the view goes first and the pump last. The pump
    // must outlive the rest because they use its clock and executor, and the notification centre
    // must outlive the model, scroll and view that use it.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CanvasScrollModel scroll { pump.executor(), center };
    CanvasDocumentController view { { pump.clock(), pump.executor(), center } };
};

TEST_F(LiveCardsCanvas, HeightsAreWrittenBackOnlyWhenTheyMoveByMoreThanHalfAPoint)
{
    const auto shown = card({ 100, 100, 400, 12 }, CardKind::richText);
    show({ shown });
    // The rows run in order on one card, each starting from the size the row before it left. The
    // third row, for example, moves the height from 13 to 1.
    struct Case {
        double height;
        std::optional<double> width;
        double storedHeight;
        double storedWidth;
        bool changed;
    };
    // The raw difference decides and the rounded value is stored: 12.4 is 0.4 from 12 and is
    // dropped, while 12.6 is stored as 13. Heights have a floor of 1, so 0.3 becomes 1.
    const std::vector<Case> cases {
        { 12.4, std::nullopt, 12, 400, false },
        { 12.6, std::nullopt, 13, 400, true },
        { 0.3, std::nullopt, 1, 400, true },
        { 1, 400.4, 1, 400, false },
        { 1, 431.5, 1, 432, true }, // only the width moves
    };
    for (const auto& c : cases) {
        // The final argument asks for the write to be deferred. With false the model already holds
        // the new size when the call returns.
        const auto result = view.updateCardHeightIfNeeded(shown->id, c.height, c.width, 5, false);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->didChangeGeometry, c.changed) << c.height;
        EXPECT_EQ(stored(shown).actualHeight, c.storedHeight) << c.height;
        EXPECT_EQ(stored(shown).actualWidth, c.storedWidth) << c.height;
    }
    // A link card's width is raised to its minimum before comparing.
    const auto link = card({ 2000, 100, 360, 200 });
    show({ shown, link });
    // The reported width of 200 becomes 360, equal to the stored one, so nothing changes.
    // Comparing before raising it would see a change on each report and never settle.
    EXPECT_FALSE(view.updateCardHeightIfNeeded(link->id, 200, 200, 1, false)->didChangeGeometry);
    // The signature is recorded even though the geometry stayed the same, which marks this content
    // as measured.
    EXPECT_EQ(view.heightSignatures().at(link->id), 1);
    EXPECT_FALSE(view.updateCardHeightIfNeeded(link->id, 200, 200, 2, false)->didChangeGeometry);
    EXPECT_EQ(view.heightSignatures().at(link->id), 2) << "the newer signature is kept";

    // Bad input: no result, nothing written.
    EXPECT_FALSE(view.updateCardHeightIfNeeded(Uuid::random(), 50, 50, 1, false));
    EXPECT_FALSE(view.updateCardHeightIfNeeded(link->id, nan, 400, 1, false));
    EXPECT_FALSE(view.updateCardHeightIfNeeded(link->id, 300, std::numeric_limits<double>::infinity(), 1, false));
    EXPECT_EQ(stored(link).actualHeight, 200);
}

TEST_F(LiveCardsCanvas, DeferredMeasurementsWaitForOneFlushAndTheNewestWins)
{
    const auto a = card({ 100, 100, 400, 200 }, CardKind::richText);
    const auto b = card({ 700, 100, 400, 200 }, CardKind::richText);
    show({ a, b });
    // The result already says that the geometry will change, yet the card in it keeps its old
    // height of 200, because the model is not touched until the flush.
    const auto first = view.updateCardHeightIfNeeded(a->id, 250, std::nullopt, 1, true);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->didChangeGeometry);
    EXPECT_EQ(first->card.actualHeight, 200) << "the old card comes back";
    // A second measurement of the same card replaces the waiting one, so 250 never reaches the
    // model. The entry for b waits alongside it under its own id.
    view.updateCardHeightIfNeeded(a->id, 260.4, std::nullopt, 2, true);
    view.updateCardHeightIfNeeded(b->id, 300, std::nullopt, 3, true);
    EXPECT_EQ(stored(a).actualHeight, 200);
    EXPECT_TRUE(view.isSnapshotGeometryFlushScheduled());
    EXPECT_EQ(view.pendingSnapshotGeometryUpdates().at(a->id).height, 260.4) << "kept as measured";

    // One run of the loop applies both entries and empties the list. Rounding happens at this
    // point: 260.4 was kept as measured and is stored as 260.
    pump.runPending();
    EXPECT_FALSE(view.isSnapshotGeometryFlushScheduled());
    EXPECT_TRUE(view.pendingSnapshotGeometryUpdates().empty());
    EXPECT_EQ(stored(a).actualHeight, 260);
    EXPECT_EQ(stored(b).actualHeight, 300);
    EXPECT_EQ(view.frameForCard(a->id)->height(), 260);
}

TEST_F(LiveCardsCanvas, ReportsThroughTheNotificationMoveTheCardAndIgnoreCardsNotOnTheBoard)
{
    const auto shown = card({ 100, 100, 400, 200 }, CardKind::richText);
    show({ shown });
    // The version number shows any write to the card list, so comparing it catches a needless
    // write that left the sizes the same.
    const int64_t version = model.cardsVersion();
    center.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { Key::cardId, Uuid::random() }, { Key::height, 500.0 }, { Key::signature, int64_t(1) } });
    EXPECT_EQ(model.cardsVersion(), version);
    center.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { Key::cardId, shown->id }, { Key::height, nan }, { Key::signature, int64_t(1) } });
    EXPECT_EQ(model.cardsVersion(), version);

    center.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { Key::cardId, shown->id }, { Key::height, 321.6 }, { Key::width, 410.0 }, { Key::signature, int64_t(1) } });
    EXPECT_EQ(stored(shown).actualHeight, 322);
    EXPECT_EQ(stored(shown).actualWidth, 410);
    // The layer has moved without the loop being pumped, so a report sent by notification reaches
    // the model and the picture's frame within the post.
    EXPECT_EQ(view.snapshotLayers().layers().layer(shown->id)->frame, Rect(100, 100, 410, 322));
}

TEST_F(LiveCardsCanvas, AMeasurementOfTheCardBeingResizedRefreshesItsLiveResizeView)
{
    const auto shown = card({ 100, 100, 400, 200 }, CardKind::richText);
    show({ shown });
    view.setResizingCard(shown->id);
    // The live view has to exist before the report arrives, because this test is about refreshing
    // one that is already showing.
    view.ensureResizeLiveView(shown->id);
    center.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { Key::cardId, shown->id }, { Key::height, 260.0 }, { Key::signature, int64_t(4) } });
    EXPECT_EQ(stored(shown).actualHeight, 260);
    ASSERT_TRUE(view.resizeLiveView());
    EXPECT_EQ(view.resizeLiveView()->frame, Rect(100, 100, 400, 260)) << "the live view follows the new height";
    // The resize ends in two steps: the picture is finalized first, then the resizing id is
    // cleared. From then on reports go to the snapshot layer.
    view.finalizeResizeSnapshot(shown->id);
    view.setResizingCard(std::nullopt);
    center.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { Key::cardId, shown->id }, { Key::height, 280.0 }, { Key::signature, int64_t(5) } });
    EXPECT_FALSE(view.resizeLiveView()) << "no resize runs: the snapshot layer follows instead";
    EXPECT_EQ(view.snapshotLayers().layers().layer(shown->id)->frame.height(), 280);

    // An edited card being resized gets no live view: its editor shows it, and no old
    // picture comes back on its layer under the editor.
    edit(shown->id);
    view.setResizingCard(shown->id);
    center.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { Key::cardId, shown->id }, { Key::height, 320.0 }, { Key::signature, int64_t(6) } });
    EXPECT_EQ(stored(shown).actualHeight, 320);
    EXPECT_FALSE(view.resizeLiveView());
    // Ending the resize while the edit goes on is the risky moment, since a report now takes the
    // snapshot path and could draw a picture beneath the editor.
    view.setResizingCard(std::nullopt);
    center.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { Key::cardId, shown->id }, { Key::height, 340.0 }, { Key::signature, int64_t(7) } });
    pump.runPending();
    // Both outcomes are right: the hidden layer may have been taken back already, or it may still
    // be there but hidden and empty.
    const CardLayer* layer = view.snapshotLayers().layers().layer(shown->id);
    EXPECT_TRUE(!layer || (layer->hidden && !layer->contents)) << "the edited card's picture showed again under its editor";
}

TEST_F(LiveCardsCanvas, AtHalfZoomAPinnedEditorCoversTheCardAsShownOnScreen)
{
    const auto shown = card({ 1000, 1000, 400, 300 }, CardKind::richText);
    show({ shown });
    scroll.setMagnification(0.5, { 1200, 1150 });
    // Read after the zoom, because the visible rectangle depends on the magnification and on the
    // anchor point.
    const Rect visible = scroll.documentVisibleRect();
    edit(shown->id);
    ASSERT_TRUE(view.editor());
    const HostedEditorSurface& editor = *view.editor();
    EXPECT_EQ(editor.mode, FloatingOverlayPresentationMode::viewportPinned);
    // A pinned editor lives in viewport points: the card's distance from the visible origin, times
    // the zoom. Its size shrinks the same way, from 400 by 300 to 200 by 150, while documentFrame
    // keeps the unscaled rectangle.
    EXPECT_NEAR(editor.frame.minX(), (1000 - visible.minX()) * 0.5, 1e-9);
    EXPECT_NEAR(editor.frame.minY(), (1000 - visible.minY()) * 0.5, 1e-9);
    EXPECT_EQ(editor.frame.size, (Size { 200, 150 }));
    EXPECT_EQ(editor.documentFrame, Rect(1000, 1000, 400, 300));
    EXPECT_DOUBLE_EQ(view.viewportScaledEditorScaleState().scale(), 0.5);
    // The zoom is already in the frame, so the content scale stays at the backing scale of 2
    // instead of dropping to 1.
    EXPECT_DOUBLE_EQ(editor.contentsScale, 2) << "pinned views render at the backing scale";
    EXPECT_TRUE(view.snapshotLayers().layers().layer(shown->id)->hidden);
    EXPECT_TRUE(view.editorAcceptsHits());

    // Scrolling moves it with the card; the round trip through overlay points is exact.
    scroll.scrollTo({ visible.minX() + 100, visible.minY() });
    view.onViewportChanged();
    EXPECT_NEAR(view.editor()->frame.minX(), (1000 - visible.minX() - 100) * 0.5, 1e-9);
    const Rect back = view.convertOverlayRectToDocument(view.editor()->frame, FloatingOverlayPresentationMode::viewportPinned);
    EXPECT_NEAR(back.minX(), 1000, 1e-9);
    EXPECT_NEAR(back.width(), 400, 1e-9);

    // A text card carries a toolbar 20 points above it, over every editor.
    ASSERT_TRUE(view.cardToolbar());
    // The fitting width of 300 is kept and the height of 36 becomes 48. The toolbar's bottom edge
    // then sits 20 points above the editor, centred on it.
    view.setCardToolbarFittingSize({ 300, 36 });
    EXPECT_EQ(view.cardToolbar()->frame.size, (Size { 300, 48 }));
    EXPECT_NEAR(view.cardToolbar()->frame.maxY(), view.editor()->frame.minY() - 20, 1e-9);
    EXPECT_NEAR(view.cardToolbar()->frame.midX(), view.editor()->frame.midX(), 1e-9);
}

TEST_F(LiveCardsCanvas, AnHTMLEditorLivesInDocumentSpaceAndScalesItsContentsWithTheZoom)
{
    const auto page = card({ 500, 400, 600, 300 }, CardKind::html);
    show({ page });
    scroll.setMagnification(1.5, { 800, 500 });
    edit(page->id);
    ASSERT_TRUE(view.editor());
    EXPECT_EQ(view.editor()->mode, FloatingOverlayPresentationMode::canvasScaled);
    // This frame is in document points, so it equals the card's own and does not change with the
    // zoom; the canvas does the scaling.
    EXPECT_EQ(view.editor()->frame, Rect(500, 400, 600, 300));
    EXPECT_DOUBLE_EQ(view.editor()->displayScale, 1);
    // Sharpness has to come from the contents here: zoom 1.5 times backing scale 2 gives 3.
    EXPECT_DOUBLE_EQ(view.editor()->contentsScale, 3);
    EXPECT_FALSE(view.snapshotLayers().layers().layer(page->id)->hidden) << "the layer stays under a live kind's editor";
    view.setBackingScale(1);
    scroll.setMagnification(0.3, { 800, 500 });
    view.onZoomChanged();
    // At zoom 0.3 and backing scale 1 the product is 0.3, but the content scale does not go below
    // 1.
    EXPECT_DOUBLE_EQ(view.editor()->contentsScale, 1);
}

TEST_F(LiveCardsCanvas, ToolbarsFitTheViewportAndStayBelowItsTop)
{
    const auto shown = card({ 100, 500, 400, 300 }, CardKind::richText);
    show({ shown });
    EXPECT_EQ(view.measuredCardToolbarSize(Size { 300, 36 }), (Size { 300, 48 }));
    // An unusable width falls back to the viewport's width less 16 points: 1600 less 16 is 1584.
    // Sides that are not numbers take the same path.
    EXPECT_EQ(view.measuredCardToolbarSize(Size { 0, 36 }), (Size { 1584, 48 }));
    EXPECT_EQ(view.measuredCardToolbarSize(Size { nan, nan }), (Size { 1584, 48 }));
    // The top edge is the card's top less the gap and the toolbar's height: 500 less 20 less 48 is
    // 432.
    EXPECT_EQ(view.cardToolbarFrame(Rect(100, 500, 400, 300), Size { 300, 48 }).minY(), 432);
    // The same sum gives -368 for this card, which would lie out of view, so the toolbar is held
    // 20 points below the top.
    EXPECT_EQ(view.cardToolbarFrame(Rect(100, -300, 400, 300), Size { 300, 48 }).minY(), 20);
    // Centring puts the middle at -100 and the left edge 150 points before it, at -250.
    EXPECT_EQ(view.cardToolbarFrame(Rect(-300, 500, 400, 300), Size { 300, 48 }).minX(), -250) << "not clamped sideways";
    scroll.setViewSize({ 200, 1000 });
    // In a narrow viewport the usable width also caps a valid fitting size: 200 less 16 leaves
    // 184.
    EXPECT_EQ(view.measuredCardToolbarSize(Size { 300, 36 }), (Size { 184, 48 }));

    // Editing a link card after a text card removes the text card's toolbar.
    const auto link = card({ 100, 100, 360, 200 });
    show({ shown, link });
    edit(shown->id);
    ASSERT_TRUE(view.cardToolbar());
    // Moving straight from one edited card to another has to tear down the first card's toolbar,
    // as no edit-free state comes between to clear it.
    edit(link->id);
    EXPECT_FALSE(view.cardToolbar());
    EXPECT_TRUE(view.editor());
}

TEST_F(LiveCardsCanvas, EndingAnEditKeepsAClickThroughTransitionEditorUntilTheFreshSnapshotIsApplied)
{
    const auto shown = card({ 100, 100, 360, 200 });
    show({ shown });
    edit(shown->id);
    ASSERT_TRUE(view.editor());
    // The view id tells a kept view from a rebuilt one. A rebuilt view would look the same here
    // but would lose what the user was doing in it.
    const uint64_t viewId = view.editor()->viewId;
    pump.runPending();
    EXPECT_EQ(view.editor()->viewId, viewId) << "a refresh keeps the view";

    // The loop has not run yet, so the checks that follow see the hand-over: the same view has
    // moved to the transition slot and takes no clicks, and the card is marked as waiting for its
    // picture.
    edit(std::nullopt);
    EXPECT_FALSE(view.editor());
    ASSERT_TRUE(view.transitionEditor());
    EXPECT_EQ(view.transitionEditor()->viewId, viewId);
    EXPECT_FALSE(view.editorAcceptsHits());
    EXPECT_TRUE(view.pendingPostEditSnapshotIds().contains(shown->id));
    const CardLayer* layer = view.snapshotLayers().layers().layer(shown->id);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->hidden);
    EXPECT_FALSE(layer->contents) << "the stale picture goes at once";

    // Running the loop draws the new picture and shows it, and after that the transition editor
    // and the waiting mark are gone.
    pump.runPending();
    EXPECT_FALSE(view.transitionEditor());
    EXPECT_TRUE(view.pendingPostEditSnapshotIds().empty());
    // Looked up again, because the card may have been given another layer while the loop ran.
    layer = view.snapshotLayers().layers().layer(shown->id);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->contents);
    EXPECT_FALSE(layer->hidden);
}

// A long edit outlives the clean-up of hidden layers: the card's layer is gone when the
// edit ends, and the transition editor still waits until a fresh picture is on a new one.
TEST_F(LiveCardsCanvas, AfterALongEditTheTransitionEditorWaitsForThePictureOnANewLayer)
{
    const auto shown = card({ 100, 100, 360, 200 });
    show({ shown });
    edit(shown->id);
    // The fake clock moves two seconds ahead without real waiting, long enough for the clean-up of
    // hidden layers. The check after it confirms that the case really arises, as the rest would
    // prove little with the old layer in place.
    pump.advance(std::chrono::seconds(2));
    ASSERT_FALSE(view.snapshotLayers().layers().layer(shown->id)) << "the hidden layer went back to the pool";

    edit(std::nullopt);
    ASSERT_TRUE(view.transitionEditor());
    // What the layer holds at the moment the transition editor goes.
    std::optional<bool> drawnWhenTheEditorWent;
    // The order of events cannot be read off once the loop has finished, so the listener samples
    // the layer during the run. It skips signals sent while the transition editor is still up and
    // records just the first one after it goes.
    const auto watching = view.floatingSurfacesChanged.connect([&] {
        if (view.transitionEditor() || drawnWhenTheEditorWent)
            return;
        const CardLayer* layer = view.snapshotLayers().layers().layer(shown->id);
        drawnWhenTheEditorWent = layer && layer->contents && !layer->hidden;
    });
    pump.runPending();
    EXPECT_FALSE(view.transitionEditor());
    ASSERT_TRUE(drawnWhenTheEditorWent);
    EXPECT_TRUE(*drawnWhenTheEditorWent) << "no empty card between the editor and the picture";
}

TEST_F(LiveCardsCanvas, ReenteringTheEditWithinTheGraceSkipsTheSecondRefresh)
{
    const auto shown = card({ 100, 100, 360, 200 });
    show({ shown });
    edit(shown->id);
    edit(std::nullopt);
    pump.runPending();
    // The edit starts again on a card that has just been left, with its new picture already drawn.
    edit(shown->id);
    // Counted after the edit is back, so any increase during the next 100 milliseconds would be a
    // second, needless refresh.
    const size_t renders = view.snapshotLayers().renderCount();
    pump.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(view.snapshotLayers().renderCount(), renders);
    EXPECT_TRUE(view.editor());
    EXPECT_FALSE(view.transitionEditor());
}

TEST_F(LiveCardsCanvas, GroupsGetATitleFieldAndOutlineAndNoCardEditor)
{
    CanvasCard group(folderCard(FolderNodeRole::group), { 1000, 1000 }, std::nullopt);
    group.actualWidth = 600;
    group.actualHeight = 400;
    const auto shown = makeSharedCard(std::move(group));
    // A group without members does not stay on the board.
    CanvasCard member(CardData::create(CardKind::link, "Member"), { 1100, 1100 }, shown->id);
    member.actualWidth = 360;
    member.actualHeight = 200;
    show({ shown, makeSharedCard(std::move(member)) });
    ASSERT_TRUE(view.visibleIds().contains(shown->id));
    edit(shown->id);
    EXPECT_FALSE(view.editor());
    // The group is still recorded as the edited card, so code that asks what is being edited must
    // not take a missing editor to mean nothing is.
    EXPECT_EQ(view.editorCardId(), shown->id);
    ASSERT_TRUE(view.groupTitleEditor());
    const Rect visible = scroll.documentVisibleRect();
    // The title field is inset 24 points at each side and 10 from the top: 1000 plus 24 is 1024,
    // and 600 less 48 is 552. Subtracting the visible origin turns this into viewport points.
    EXPECT_EQ(view.groupTitleEditor()->frame, Rect(1024 - visible.minX(), 1010 - visible.minY(), 552, 24));
    // Unlike the title field, the outline stays in document points, so no visible origin is
    // subtracted.
    EXPECT_EQ(view.groupEditOutline(), Rect(1000, 1000, 600, 400));
    scroll.setMagnification(0.5, { 1000, 1000 });
    view.onViewportChanged();
    // The field shrinks with the zoom, from 24 points to 12 at half size.
    EXPECT_EQ(view.groupTitleEditor()->frame.height(), 12);
    EXPECT_FALSE(view.cardToolbar());

    edit(std::nullopt);
    EXPECT_FALSE(view.groupTitleEditor());
    EXPECT_FALSE(view.groupEditOutline());
    EXPECT_FALSE(view.transitionEditor()) << "a group leaves no transition editor";
}

TEST_F(LiveCardsCanvas, ALoadingLinkCardShowsItsPlaceholderUntilLoaded)
{
    const auto loading = card({ 100, 100, 360, 200 }, CardKind::link, { .isLoading = true });
    show({ loading });
    ASSERT_TRUE(view.loadingViews().contains(loading->id));
    // The placeholder takes the card's own rectangle in document points.
    EXPECT_EQ(view.loadingViews().at(loading->id), Rect(100, 100, 360, 200));

    CanvasCard loaded = *loading;
    // The new data keeps the old card id and leaves out the loading flag, so the board sees the
    // same card finished, not another card in its place.
    loaded.card = CardData::create(CardKind::link, "Card", { .id = loading->card.id });
    show({ makeSharedCard(std::move(loaded)) });
    EXPECT_FALSE(view.loadingViews().contains(loading->id));
}

TEST_F(LiveCardsCanvas, AnEditForACardTheBoardNoLongerHoldsIsLoggedWithTheCardsId)
{
    const auto shown = card({ 100, 100, 360, 200 });
    show({ shown });
    CardData edited = shown->card;
    edited.title = "Edited";
    // The third argument is the copy the binding falls back on when the board does not hold the
    // card, as the second half of the test shows.
    editorCardBinding(model, shown->id, shown->card).set(edited);
    EXPECT_EQ(stored(shown).card.title, "Edited") << "a card on the board takes the edit";

    // The log level is raised for the rest of this scope, and the sink then collects the lines in
    // place of reading them from an output.
    tolvin::testing::ScopedEnvironmentVariable level { "TOLVIN_LOG", "debug" };
    std::vector<std::string> lines;
    ScopedLogSink sink { [&](std::string_view line) { lines.emplace_back(line); } };
    const Uuid gone = Uuid::random();
    const auto binding = editorCardBinding(model, gone, shown->card);
    binding.set(edited);
    // A dropped edit must not look as if it had been saved, so reading the binding gives the old
    // title back.
    EXPECT_EQ(binding.get().title, "Card") << "the copy stays as shown";
    // Exactly one line is expected, so a repeated message fails the test as well as a missing one.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("editor_edit_dropped"), std::string::npos);
    EXPECT_NE(lines[0].find(gone.lowercaseString()), std::string::npos);
}

// A link card shown as its picture answers clicks on its controls: the picture's zones
// take the place of those an editor reported while the card was laid out otherwise.
TEST_F(LiveCardsCanvas, ACachedLinkPictureTakesClicksOnItsControls)
{
    CanvasCard made(CardData::create(CardKind::link, "Card"), { 100, 100 }, std::nullopt);
    made.actualWidth = 360;
    made.actualHeight = 460;
    // Two images bring the arrows to the left and right, and the row brings a checkbox, so the
    // picture has several kinds of control to report.
    made.card.setImages({ "https://example.com/a.png", "https://example.com/b.png" });
    made.card.setRowItems({ CardRowItem::todo(false) });
    const auto shown = makeSharedCard(std::move(made));
    const std::string todo = "todo-" + shown->card.rowItems()[0].id.uppercaseString();
    show({ shown });
    // Two leftovers are planted: one has the right action id but a wrong rectangle, the other an
    // id that matches nothing on the card. Merging by id would fix the first and keep the second,
    // so the whole list has to be replaced.
    model.registerInteractiveZone(shown->id, Rect(0, 0, 5, 5), todo);
    model.registerInteractiveZone(shown->id, Rect(0, 0, 5, 5), "expand-" + Uuid::random().uppercaseString());
    // Drawing the picture again is what publishes its zones, so the snapshot is invalidated and
    // the loop run before the registry is read.
    view.invalidateSnapshot(shown->id);
    view.onViewportChanged();
    pump.runPending();

    const CardLayer* layer = view.snapshotLayers().layers().layer(shown->id);
    ASSERT_TRUE(layer && layer->contents);
    // The expected zones are computed for the size of the picture actually drawn, since the layout
    // of the controls depends on it.
    const InteractiveZoneList expected = view.cardPainters().zones(*shown, layer->contents->pointSize());
    EXPECT_EQ(model.interactiveZoneRegistry[shown->id], expected) << "the editor's zones stayed";
    std::vector<std::string> ids;
    for (const auto& zone : expected)
        ids.push_back(zone.actionId);
    EXPECT_EQ(ids, (std::vector<std::string> { "image-body", "image-arrow-left", "image-arrow-right", todo }));

    // The checkbox is the last zone, as the list of ids above confirms. Zones are relative to the
    // card, so its origin of 100 by 100 is added to get a canvas point.
    const Rect box = expected.back().frame;
    ASSERT_TRUE(model.handleInteractiveClick({ 100 + box.midX(), 100 + box.midY() }));
    // The rows are kept in a local variable because the pointer taken next points into them.
    const auto rows = stored(shown).card.rowItems();
    const auto* checked = std::get_if<CardRowContent::Todo>(&rows[0].content.value);
    ASSERT_TRUE(checked);
    EXPECT_TRUE(checked->isChecked);
}

TEST_F(LiveCardsCanvas, DebugRegionsFollowTheFlagAndPastesGoNearTheMouseOrTheVisibleCentre)
{
    const auto shown = card({ 100, 100, 360, 200 }, CardKind::richText);
    show({ shown });
    view.updateDebugOverlay();
    // Three states are told apart: no value while the flag is off, an empty list when it is on
    // with no zones, and a filled list otherwise.
    EXPECT_FALSE(view.debugRegions());
    model.showInteractiveRegions = true;
    view.updateDebugOverlay();
    ASSERT_TRUE(view.debugRegions());
    EXPECT_TRUE(view.debugRegions()->empty()) << "on, with nothing to show";
    model.registerInteractiveZone(shown->id, Rect(10, 20, 30, 40), "open");
    view.updateDebugOverlay();
    ASSERT_EQ(view.debugRegions()->size(), 1u);
    // The card's position and its rectangles are stored apart. The rectangles stay relative to the
    // card, so the zone at 10, 20 is not shifted by 100.
    EXPECT_EQ((*view.debugRegions())[0].cardPosition, (Point { 100, 100 }));
    EXPECT_EQ((*view.debugRegions())[0].rects, std::vector<Rect> { Rect(10, 20, 30, 40) });
    model.showInteractiveRegions = false;
    view.updateDebugOverlay();
    EXPECT_FALSE(view.debugRegions());

    view.setLastMousePoint(Point { 300, 400 });
    EXPECT_EQ(view.pasteAnchorPoint(), (Point { 300, 400 }));
    // A mouse point with a negative coordinate is off the canvas and is passed over in favour of
    // the visible centre.
    view.setLastMousePoint(Point { -5, 400 });
    const Rect visible = scroll.documentVisibleRect();
    EXPECT_EQ(view.pasteAnchorPoint(), (Point { visible.midX(), visible.midY() }));
    // This second controller has no scroll view, so there is no visible rectangle to centre on and
    // a fixed point is used.
    CanvasDocumentController unscrolled { { pump.clock(), pump.executor(), center } };
    unscrolled.setViewModel(&model);
    EXPECT_EQ(unscrolled.pasteAnchorPoint(), (Point { 45000, 45000 }));
}

} // namespace
} // namespace tolvin::desktop
