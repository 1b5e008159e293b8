// A session from start to quit: what the user did not change is the same on disk after.
#include "journeys/support/Journey.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include <sys/stat.h>

namespace tolvin::journeys {

namespace {

// Each card file's inode and change time: a file written again, even with the same bytes,
// shows a new pair.
std::map<std::string, std::pair<ino_t, int64_t>> writeStamps(const std::filesystem::path& board)
{
    std::map<std::string, std::pair<ino_t, int64_t>> stamps;
    for (const auto& [relative, bytes] : cardFiles(board)) {
        struct stat info { };
        if (::lstat((board / relative).c_str(), &info) == 0)
            stamps.emplace(relative, std::pair { info.st_ino, int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec });
    }
    return stamps;
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 2;
}

} // namespace

class SessionJourneys : public Journey { };

// Ctrl+Q quits; the board opens again as it was, and no card file was written.
TEST_F(SessionJourneys, QuitAndReopenChangesNothing)
{
    const auto board = copyBoard("welcome");
    const FolderFiles filesBefore = cardFiles(board);
    const auto layoutsBefore = tool().layouts(board);

    launchOn(board);
    quitWithKeyboard();
    EXPECT_EQ(cardFiles(board), filesBefore) << "a card file changed although nothing was edited";

    launchOn(board);
    const auto layoutsAfter = tool().layouts(board);
    ASSERT_EQ(layoutsAfter.size(), layoutsBefore.size());
    for (size_t i = 0; i < layoutsBefore.size(); ++i) {
        EXPECT_EQ(layoutsAfter[i].id, layoutsBefore[i].id);
        EXPECT_EQ(layoutsAfter[i].frame, layoutsBefore[i].frame) << layoutsBefore[i].id;
        EXPECT_EQ(layoutsAfter[i].parentId, layoutsBefore[i].parentId) << layoutsBefore[i].id;
    }
    quitWithKeyboard();
    EXPECT_EQ(cardFiles(board), filesBefore);
}

// A card dragged, then Ctrl+Q at once: the quit writes the move (the board file says so
// before the next launch) and the undo history with it, complete: opened again, the board
// shows the card where it was dropped and Ctrl+Z takes it back.
TEST_F(SessionJourneys, AnEditJustBeforeTheQuitIsSavedWithItsUndoHistory)
{
    constexpr const char* beta = "0A5E7C11-1111-4C2B-8D3E-00000000000B";
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const auto layouts = tool().layouts(board);
    const CardLayout* found = cardWithId(layouts, beta);
    ASSERT_TRUE(found);
    const CardLayout before = *found;
    const Point grab = view.toScreen(centre(before.frame));
    input().drag(grab, { grab.x + 160, grab.y + 120 });
    quitWithKeyboard();

    const Point moved { before.frame.origin.x + 160 / view.camera.zoom, before.frame.origin.y + 120 / view.camera.zoom };
    const auto isAt = [&](const std::vector<CardLayout>& cards, Point origin) {
        const CardLayout* card = cardWithId(cards, beta);
        return card && near(card->frame.origin.x, origin.x) && near(card->frame.origin.y, origin.y);
    };
    EXPECT_TRUE(isAt(tool().layouts(board), moved)) << "the quit did not write the move";
    EXPECT_TRUE(std::filesystem::is_regular_file(board / ".canvas-history.json")) << "the quit wrote no undo history";

    launchOn(board);
    EXPECT_TRUE(isAt(tool().layouts(board), moved));
    // A click on the card gives the canvas the keyboard (a selection is no undo step).
    input().click({ grab.x + 160, grab.y + 120 });
    ASSERT_TRUE(app().focusWindow());
    input().keys("ctrl+z");
    EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& cards) { return isAt(cards, before.frame.origin); }))
        << "after the launch, undo did not take the move back: the undo history was not kept";
    quitWithKeyboard();
}

// A new user browses the sample board: into the folder card "Ideas" and back out, a card
// selected, the zoom changed; then quits. No card file is written (the board file keeps
// where they looked).
TEST_F(SessionJourneys, BrowsingTheSampleBoardWritesNoCardFile)
{
    constexpr const char* ideas = "7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E04";
    constexpr const char* roadmap = "7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E02";
    const auto board = copyBoard("welcome");
    const FolderFiles filesBefore = cardFiles(board);
    const auto stampsBefore = writeStamps(board);
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const auto frameOf = [&](const std::string& id) {
        const auto found = std::find_if(cards.begin(), cards.end(), [&](const CardLayout& card) { return card.id == id; });
        if (found == cards.end())
            throw std::runtime_error("the sample board has no card " + id);
        return view.toScreen(found->frame);
    };
    const auto shownFolder = [&] { return tool().viewport(board).value_or(Viewport {}).folderId; };

    input().doubleClick(centre(frameOf(ideas)));
    ASSERT_TRUE(waitUntil([&] { return shownFolder() == ideas; })) << "a double click did not open the folder card";
    keepScreenshot("inside-ideas");
    click("push button", "Go Up One Level");
    ASSERT_TRUE(waitUntil([&] { return !shownFolder(); })) << "the header's button did not go back to the board";

    const Rect table = frameOf(roadmap);
    input().click({ table.origin.x + table.size.width / 2, table.origin.y + 12 });
    ASSERT_TRUE(app().focusWindow());
    input().moveTo(centre(view.onScreen));
    input().keys("ctrl+equal");
    EXPECT_TRUE(waitUntil([&] { return tool().viewport(board).value_or(Viewport {}).zoom > view.camera.zoom * 1.05; })) << "Ctrl+= did not zoom in";
    keepScreenshot("browsed");
    quitWithKeyboard();
    EXPECT_EQ(cardFiles(board), filesBefore) << "browsing changed a card file";
    EXPECT_EQ(writeStamps(board), stampsBefore) << "browsing wrote a card file again";
}

} // namespace tolvin::journeys
