// The board cards loader of the command-line tool.
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceCardsLoader.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotError.hpp"

#include "CLIWorkspaceTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::testing;

namespace {

std::vector<std::string> ids(const std::vector<WorkspaceCard>& cards)
{
    std::vector<std::string> result;
    for (const auto& card : cards)
        result.push_back(card.id.uppercaseString());
    return result;
}

TEST(CLIWorkspaceCardsLoader, ConvertsEveryCardWithAKnownKindInBoardOrder)
{
    TestProject project;
    // The ids are out of numeric order, so a sorted result would show. Card 2 has the unknown type
    // note and vanishes without a diagnostic. Card 4 names a file that is not there and is left
    // out with one. That leaves 3, 1 and 5.
    project.writeBoard({
        { .id = 3, .payload = AnyCodableValue::parse(R"({"richText":{"markdown":"c","summary":"Third"}})"), .title = "C" },
        { .id = 1, .kind = "folder", .payload = AnyCodableValue::parse(R"({"folder":{"layout":"grid"}})") },
        { .id = 2, .payload = AnyCodableValue::parse(R"({"type":"note","note":{}})") },
        { .id = 4, .parent = 1, .relativePath = "missing.md" },
        { .id = 5, .kind = "image", .payload = AnyCodableValue::parse(R"({"image":{"url":"resources/a.png"}})"), .parent = 1 },
    });
    const WorkspaceProjectSnapshotStore store;

    const auto board = CLIWorkspaceCardsLoader::loadBoard(project.path(), store);

    EXPECT_EQ(ids(board.cards), (std::vector { cardID(3), cardID(1), cardID(5) })) << "unknown kinds are left out silently";
    ASSERT_EQ(board.loadDiagnostics.size(), 1u);
    EXPECT_EQ(board.loadDiagnostics[0].code, "parse.card");
    EXPECT_EQ(board.loadDiagnostics[0].cardID, Uuid::fromString(cardID(4)));

    const WorkspaceCard& note = board.cards[0];
    EXPECT_EQ(note.title, "C");
    EXPECT_EQ(note.type, WorkspaceCardType::richText);
    EXPECT_EQ(note.summary, "Third");
    EXPECT_FALSE(note.isLoading);
    // The folder payload has no summary, which stays unset and does not become an empty text.
    EXPECT_EQ(board.cards[1].summary, std::nullopt);
    EXPECT_EQ(board.cards[2].parentID, Uuid::fromString(cardID(1)));
    EXPECT_EQ(ids(CLIWorkspaceCardsLoader::loadWorkspaceCards(project.path(), store)), ids(board.cards));
}

TEST(CLIWorkspaceCardsLoader, MissingBoardIsEmptyAndBrokenBoardThrows)
{
    TestProject project;
    const WorkspaceProjectSnapshotStore store;
    // A folder that does not exist loads as an empty board, whereas a board file that is there but
    // cannot be parsed throws.
    const auto empty = CLIWorkspaceCardsLoader::loadBoard(project.path() / "nowhere", store);
    EXPECT_TRUE(empty.cards.empty());
    EXPECT_TRUE(empty.loadDiagnostics.empty());

    project.write(".tolvin/workspace.json", "not json");
    EXPECT_THROW(CLIWorkspaceCardsLoader::loadBoard(project.path(), store), WorkspaceProjectSnapshotError);
    EXPECT_THROW(CLIWorkspaceCardsLoader::loadWorkspaceCards(project.path(), store), WorkspaceProjectSnapshotError);
}

} // namespace
