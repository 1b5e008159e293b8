// Opening a board end to end: the application in this process opened on a copy of the
// twelve-card fixture board, its canvas in the main window, with the real folder watch.
#include "Gtk/CanvasGtkSupport.hpp"
#include "Shell/RunningApplication.hpp"

#include "Model/Models/ProjectStore.hpp"
#include "UI/Kit/WidgetCapture.hpp"

#include "Canvas/TolvinCardDeepLink.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;

int countLines(const std::string& text, const std::string& containing)
{
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(containing) != std::string::npos;
    return count;
}

class E2EOpenBoard : public ::testing::Test {
protected:
    CanvasViewModel& model() { return app.application->projectController()->viewModel(); }
    CanvasScrollView& scrollView() { return app.application->canvasWorkspace()->scrollView(); }
    CanvasDocumentController& document() { return scrollView().documentController(); }

    // Cards with a layer that shows a bitmap.
    int drawnCards()
    {
        int drawn = 0;
        for (const auto& card : model().visibleCards()) {
            const CardLayer* layer = document().snapshotLayers().layers().layer(card->id);
            drawn += layer && layer->contents && !layer->hidden;
        }
        return drawn;
    }

    void writeDump(const std::string& name)
    {
        std::ofstream(canvasArtifact(name)) << document().layerDump();
    }

    // An id of its own per test: the session bus keeps an id's object until the process ends.
    RunningApplication app { std::string("E2E") + ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    fs::path board = app.scratch.root() / "twelve-cards";
    fs::path boardFile = board / ".tolvin" / "workspace.json";
};

TEST_F(E2EOpenBoard, TwelveCardsShowZoomAboutThePointerFollowOutsideChangesAndKeepTheFileSafe)
{
    copyTwelveCardBoard(board);
    app.open(board);
    app.drawnWindow();
    ASSERT_EQ(model().projectURL(), board);
    ASSERT_NE(app.application->canvasWorkspace(), nullptr);
    CanvasScrollView& view = scrollView();
    CanvasDocumentController& document = this->document();

    // The board opens with its twelve cards drawn.
    ASSERT_TRUE(runMainLoopUntil([&] { return drawnCards() == 12; })) << document.layerDump();
    ASSERT_TRUE(waitForFrame(view));
    EXPECT_EQ(countLines(document.layerDump(), "bitmap="), 12) << document.layerDump();
    writeDump("e2e-open-board-layers.txt");
    WidgetCapture::writePNG(view, canvasArtifact("e2e-open-board-1.png"));
    const CapturedPixels opened = CapturedPixels::of(view);
    for (const auto& card : model().visibleCards())
        EXPECT_GT(opened.nonWhiteIn(viewRectOfCard(view, card->id)), 200) << card->card.title;
    EXPECT_EQ(cardsWithUncoveredFrames(view, model()), std::vector<std::string> {});

    // Ctrl + wheel zooms in about the pointer: the point under it stays.
    const Point pointer { 310, 215 };
    view.handlePointer(pointer.x, pointer.y);
    const Point underPointer = view.scrollModel().viewport().documentPoint(pointer);
    const double before = view.scrollModel().magnification();
    for (int notch = 0; notch < 3; ++notch)
        view.handleScroll(0, -1, Gdk::ModifierType::CONTROL_MASK, true);
    EXPECT_GT(view.scrollModel().magnification(), before);
    const Point after = view.scrollModel().viewport().documentPoint(pointer);
    EXPECT_NEAR(after.x, underPointer.x, 1e-6);
    EXPECT_NEAR(after.y, underPointer.y, 1e-6);
    ASSERT_TRUE(runMainLoopUntil([&] { return !view.scrollModel().isInLiveCommandZoom(); }));
    EXPECT_DOUBLE_EQ(model().zoomLevel.get(), view.scrollModel().magnification()) << "committed once the zoom ended";
    EXPECT_FALSE(document.isFrozen());

    // Ten scroll events in one main-loop turn make one visible-set pass.
    ASSERT_TRUE(runMainLoopUntil([&] { return !document.hasPendingViewportUpdate(); }));
    const size_t passes = document.visiblePassCount();
    for (int step = 0; step < 10; ++step)
        view.handleScroll(0, 0.25, Gdk::ModifierType {}, true);
    EXPECT_EQ(document.visiblePassCount(), passes);
    ASSERT_TRUE(runMainLoopUntil([&] { return !document.hasPendingViewportUpdate(); }));
    EXPECT_EQ(document.visiblePassCount(), passes + 1);
    view.scrollModel().performKeyboardZoom(CanvasScrollModel::KeyboardZoomAction::reset);
    ASSERT_TRUE(runMainLoopUntil([&] { return !view.scrollModel().isInLiveCommandZoom(); }));
    // Set as the user sets it, so the board stores it and a reload keeps it.
    model().setZoom(0.6);
    view.updateFromModel();
    view.coordinator().scrollToCenter({ 44980, 45000 });

    // The zooms above asked for an autosave half a second later, which writes the board
    // file from the save queue's thread: running while the other program's edit below
    // runs, it would make that edit's save find the file changed. The board settles
    // first: its changes written, no write under way.
    ASSERT_TRUE(runMainLoopUntil([&] { return !model().hasUnsavedChanges() && !model().isAutosaveWriteInFlight(); }));

    // Another program moves one card and adds one: both show, well within the product's
    // three seconds (the wait itself is only bounded generously).
    const Uuid movedId = model().visibleCards().front()->id;
    Uuid addedId = Uuid::random();
    {
        ProjectStore outside(board);
        auto outsideDocument = outside.load();
        ASSERT_TRUE(outsideDocument);
        auto layout = std::ranges::find_if(outsideDocument->layouts, [&](const CardLayout& entry) { return entry.id == movedId; });
        ASSERT_NE(layout, outsideDocument->layouts.end());
        layout->position = CGPointCodable(Point { 44200, 45400 });
        ProjectNode added = outsideDocument->nodes.front();
        added.id = addedId;
        added.title = "Added by an agent";
        outsideDocument->nodes.push_back(added);
        outsideDocument->layouts.emplace_back(addedId, Point { 45000, 45400 }, 40, 360, 200);
        ASSERT_TRUE(outside.save(*outsideDocument));
    }
    const auto written = std::chrono::steady_clock::now();
    const auto followed = [&] {
        const auto moved = document.frameForCard(movedId);
        const CardLayer* addedLayer = document.snapshotLayers().layers().layer(addedId);
        return moved && moved->origin == Point(44200, 45400) && addedLayer && addedLayer->contents && !addedLayer->hidden;
    };
    ASSERT_TRUE(runMainLoopUntil(followed)) << document.layerDump();
    ASSERT_TRUE(waitForFrame(view));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - written).count();
    RecordProperty("outside_change_seconds", std::to_string(seconds));
    std::cout << "outside change shown after " << seconds << " s\n";
    EXPECT_EQ(drawnCards(), 13);
    writeDump("e2e-open-board-layers-after-outside-change.txt");
    WidgetCapture::writePNG(view, canvasArtifact("e2e-open-board-2.png"));
    const CapturedPixels changed = CapturedPixels::of(view);
    EXPECT_GT(changed.nonWhiteIn(viewRectOfCard(view, addedId)), 200);
    EXPECT_EQ(cardsWithUncoveredFrames(view, model()), std::vector<std::string> {});

    // A truncated board file, then a local edit: the file keeps its bytes.
    const std::string whole = FileSystem::readFile(boardFile);
    const std::string truncated = whole.substr(0, whole.size() / 2);
    FileSystem::writeFileAtomically(boardFile, truncated);
    const auto setAside = [&] {
        for (const auto& entry : fs::directory_iterator(board / ".tolvin")) {
            if (entry.path().filename().string().starts_with("workspace.json.unreadable-"))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(runMainLoopUntil(setAside));
    EXPECT_EQ(drawnCards(), 13) << "the open board stays";
    // The edit's autosave runs and is refused.
    const uint64_t revision = model().projectSaveRevision();
    model().updateCard(movedId, [](CardData& card) { card.title = "Edited here"; });
    ASSERT_TRUE(runMainLoopUntil([&] { return model().projectSaveRevision() > revision && !model().isAutosaveWriteInFlight(); }));
    EXPECT_FALSE(model().saveProject());
    EXPECT_EQ(FileSystem::readFile(boardFile), truncated);
}

// Every channel within `tolerance` of the colour.
bool near(const Rgba& actual, const Rgba& expected, double tolerance = 3 / 255.0)
{
    return std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance
        && std::abs(actual.blue - expected.blue) <= tolerance;
}

TEST_F(E2EOpenBoard, ATruncatedBoardFileShowsTheNoticeAndStartingFreshWritesTheBoardInTheWindow)
{
    copyTwelveCardBoard(board);
    app.open(board);
    app.drawnWindow();
    ASSERT_TRUE(runMainLoopUntil([&] { return drawnCards() == 12; }));
    SaveBlockedNotice& notice = *app.application->saveBlockedNotice();
    SaveNoticeBar& bar = *app.application->saveNoticeBar();
    EXPECT_FALSE(bar.get_visible());

    // Another program truncates the board file: the notice shows and the question is asked.
    const std::string whole = FileSystem::readFile(boardFile);
    FileSystem::writeFileAtomically(boardFile, whole.substr(0, whole.size() / 2));
    ASSERT_TRUE(runMainLoopUntil([&] { return app.alerts->isShowing() && bar.get_visible(); }));
    EXPECT_EQ(notice.notice.get()->condition, SaveBlockedNotice::Condition::boardFileUnreadable);
    ASSERT_EQ(app.alerts->presented().size(), 1u);
    EXPECT_EQ(app.alerts->presented()[0].buttons.front(), "Start fresh (a copy was kept)");
    EXPECT_EQ(std::string(bar.messageLabel().get_text()), notice.notice.get()->message);
    EXPECT_TRUE(bar.startFreshButton().get_visible());
    ASSERT_TRUE(waitForFrame(scrollView()));
    WidgetCapture::writePNG(*app.application->mainWindow(), canvasArtifact("e2e-save-notice.png"));

    // "Start fresh": the board in the window is written; the copy set aside stays.
    ASSERT_TRUE(app.alerts->answer(ModalResponse::firstButton()));
    ASSERT_TRUE(runMainLoopUntil([&] { return !notice.notice.get() && !bar.get_visible(); }));
    const auto reread = ProjectStore(board).load();
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->nodes.size(), 12u);
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(board / ".tolvin"))
        copies += entry.path().filename().string().starts_with("workspace.json.unreadable-");
    EXPECT_EQ(copies, 1);
}

TEST_F(E2EOpenBoard, ADeepLinkIntoAFolderOpensItCentresTheCardAndSetsTheZoom)
{
    const fs::path sample = app.scratch.board("welcome");
    const Uuid folderId = *Uuid::fromString("7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E04");
    const Uuid noteId = *Uuid::fromString("7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E05");
    app.open(sample);
    app.drawnWindow();
    ASSERT_EQ(model().projectURL(), sample);
    EXPECT_GT(document().layersMeeting(scrollView().scrollModel().documentVisibleRect()), 0u) << "the sample's cards are in view";

    const Url link = TolvinCardDeepLink::url(Url::fromFilePath(sample), noteId, 1.5);
    app.application->open(Gio::File::create_for_uri(link.string()));
    CanvasScrollModel& scroll = scrollView().scrollModel();
    const auto centred = [&] {
        const CanvasCard* note = model().card(noteId);
        if (!note || model().currentFolderId.get() != folderId || std::abs(scroll.magnification() - 1.5) > 1e-6)
            return false;
        const Point center = CanvasViewModel::centerForCard(*note);
        const Point shown = scroll.effectiveViewportCenterInDocumentPoints();
        const CardLayer* layer = document().snapshotLayers().layers().layer(noteId);
        return std::hypot(shown.x - center.x, shown.y - center.y) < 1 && layer && layer->contents && !layer->hidden;
    };
    ASSERT_TRUE(runMainLoopUntil(centred)) << document().layerDump();
    EXPECT_EQ(model().selectedCardIds(), std::set<Uuid> { noteId });
    EXPECT_DOUBLE_EQ(model().zoomLevel.get(), 1.5);
    ASSERT_TRUE(waitForFrame(scrollView()));
    writeDump("e2e-deep-link-layers.txt");
    WidgetCapture::writePNG(scrollView(), canvasArtifact("e2e-deep-link.png"));
    // The card is drawn in the middle of the view, at 1.5 times its size.
    const Rect drawn = viewRectOfCard(scrollView(), noteId);
    EXPECT_NEAR(drawn.midX(), scrollView().get_width() / 2.0, 1);
    EXPECT_NEAR(drawn.midY(), scrollView().get_height() / 2.0, 1);
    EXPECT_NEAR(drawn.width(), model().card(noteId)->actualWidth * 1.5, 1e-6);
    EXPECT_GT(CapturedPixels::of(scrollView()).nonWhiteIn(drawn), 200);
}

TEST_F(E2EOpenBoard, AGroupShowsItsColourDarkerWhenSelected)
{
    copyTwelveCardBoard(board);
    app.open(board);
    app.drawnWindow();
    ASSERT_TRUE(runMainLoopUntil([&] { return drawnCards() == 12; }));

    // A blue group around one of the cards (24 points beside it, 48 above and below).
    const CanvasCard* member = model().visibleCards().front().get();
    CanvasCard group(CardData::create(CardKind::folder, "Group"), { member->position.x - 24, member->position.y - 48 });
    group.card.setFolderNodeRole(FolderNodeRole::group);
    group.card.setGroupColor(GroupColorPreset::blue().color);
    group.actualWidth = member->actualWidth + 48;
    group.actualHeight = member->actualHeight + 96;
    group.zIndex = -1;
    const Uuid groupId = group.id;
    const Uuid memberId = member->id;
    // In the group's left margin, beside the member.
    const Point margin { member->position.x - 12, member->position.y + member->actualHeight / 2 };
    model().mutateCards(std::nullopt, [&](MutationScope& scope) {
        scope.append(std::move(group));
        scope.edit(memberId)->parentID = groupId;
    });
    CanvasScrollView& view = scrollView();
    const auto probe = [&] {
        const Point at = view.scrollModel().viewport().viewPoint(margin);
        return CapturedPixels::of(view).at(int(at.x), int(at.y));
    };
    const Rgba blue = GroupColorPreset::blue().color.resolvedNSColor();
    ASSERT_TRUE(runMainLoopUntil([&] { return waitForFrame(view) && near(probe(), blue); })) << document().layerDump();
    WidgetCapture::writePNG(view, canvasArtifact("e2e-group-colour.png"));

    model().setSelectedCardIds({ groupId });
    const Rgba darker = resolvedGroupBackgroundColor(blue, true);
    ASSERT_TRUE(runMainLoopUntil([&] { return waitForFrame(view) && near(probe(), darker); })) << document().layerDump();
    WidgetCapture::writePNG(view, canvasArtifact("e2e-group-colour-selected.png"));
}

} // namespace
} // namespace tolvin::desktop::testing
