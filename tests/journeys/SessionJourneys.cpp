// A session from start to quit: what the user did not change is the same on disk after.
#include "journeys/support/Journey.hpp"

namespace tolvin::journeys {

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

} // namespace tolvin::journeys
