// The board context of a turn (selection or board scope, and its label) and the texts a
// turn hands its agent: history contents, the scope item, the query and the chat's guide.
#include "ChatTestSupport.hpp"

#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using tolvin::testing::expectMatchesGolden;

namespace {

using Scope = ChatScopeSnapshot;

// The parsed optional is dereferenced unchecked, so the text must be a well-formed UUID. Fixed ids
// keep text that is compared with a stored golden file the same from run to run.
Uuid fixedId(std::string_view text)
{
    return *Uuid::fromString(text);
}

class ChatModelScope : public ::testing::Test {
protected:
    ChatModelScope()
    {
        // The chat is on the board and active before make() runs, so each test starts with an open
        // chat that the scope has to leave out.
        chat = harness.addChat();
        harness.board.activeChat = chat;
        harness.make();
    }

    ChatViewModel& model() { return *harness.model; }
    Scope scope(std::optional<std::set<Uuid>> override = std::nullopt, bool forceBoard = false)
    {
        // With neither argument given, the board document's own selection decides the scope. An
        // override takes its place, and forceBoard sets a selection aside.
        return model().scopeSnapshot(override, forceBoard);
    }
    // The order of scopeCards is kept, so comparing the result also checks the order of the cards.
    // A card without a title gives an empty string.
    std::vector<std::string> titles(const Scope& snapshot)
    {
        std::vector<std::string> result;
        for (const auto& card : snapshot.scopeCards)
            result.push_back(card->card.title);
        return result;
    }
    void select(std::set<Uuid> ids) { harness.board.document().setSelectedCardIds(std::move(ids)); }

    ChatHarness harness;
    Uuid chat;
};

} // namespace

TEST_F(ChatModelScope, TheLabelNamesTheScopeAndCountsItsCards)
{
    // Notes, Map and the untitled link make the three cards. The folder itself, the fixture's chat
    // and Budget, which lies inside the folder, are not counted.
    const Uuid notes = harness.addCard(CardKind::richText, "Notes");
    harness.addCard(CardKind::image, "Map");
    harness.addCard(CardKind::link, "");
    const Uuid folder = harness.addCard(CardKind::folder, "Trip");
    harness.addCard(CardKind::table, "Budget", folder);

    auto board = scope();
    EXPECT_EQ(board.label, "Board \u00B7 3 cards") << "chats and sub-folders are no cards of the board's scope";
    EXPECT_EQ(board.kind, Scope::Kind::board);
    EXPECT_EQ(board.cardCount, 3);
    EXPECT_TRUE(board.selectedCardIds.empty());

    // Two ids are selected, but the chat drops out of both the count and selectedCardIds, which
    // leaves one card and the singular "card" in the label.
    select({ notes, chat });
    const auto selection = scope();
    EXPECT_EQ(selection.label, "Selection \u00B7 1 card") << "the open chat does not count as selected";
    EXPECT_EQ(selection.kind, Scope::Kind::selection);
    EXPECT_EQ(selection.selectedCardIds, std::set { notes });
    EXPECT_EQ(scope(std::nullopt, true).label, "Board \u00B7 3 cards") << "forced to the board";

    // The selection has to be emptied first, because a selection would decide the label before the
    // current folder could.
    select({});
    harness.board.currentFolder = folder;
    EXPECT_EQ(scope().label, "Folder: Trip \u00B7 1 card");
    harness.board.updateCard(folder, [](CardData& data) { data.title = ""; });
    EXPECT_EQ(scope().label, "Board \u00B7 1 card") << "a folder without a title is named the board";

    // This comes last because it takes the canvas away from the model. Even an override that names
    // an existing card then gives an empty board scope.
    model().setCanvasViewModel(nullptr);
    const auto none = scope(std::set { notes });
    EXPECT_EQ(none.label, "Board \u00B7 0 cards");
    EXPECT_TRUE(none.scopeCards.empty());
}

TEST_F(ChatModelScope, ASelectionExpandsThroughFoldersAndGroupsInBoardOrder)
{
    const Uuid folder = harness.addCard(CardKind::folder, "Folder");
    harness.addCard(CardKind::richText, "in folder", folder);
    harness.addCard(CardKind::chat, "chat in folder", folder);
    const Uuid subfolder = harness.addCard(CardKind::folder, "Sub-folder", folder);
    harness.addCard(CardKind::image, "in sub-folder", subfolder);
    // The trailing true makes this folder card a group. It is added after Sub-folder, and that
    // order decides which of the two is expanded first below.
    const Uuid inner = harness.addCard(CardKind::folder, "Group in folder", folder, true);
    harness.addCard(CardKind::table, "in group in folder", inner);

    const Uuid group = harness.addCard(CardKind::folder, "Group", std::nullopt, true);
    const Uuid member = harness.addCard(CardKind::link, "member", group);
    const Uuid nested = harness.addCard(CardKind::folder, "Nested group", group, true);
    harness.addCard(CardKind::richText, "in nested group", nested);
    harness.addCard(CardKind::chat, "chat in group", group);
    const Uuid loose = harness.addCard(CardKind::video, "loose");
    const Uuid hidden = harness.addChat();
    harness.board.updateCard(hidden, [](CardData& data) { data.setIsInvisibleChat(true); });

    EXPECT_EQ(titles(scope(std::set { folder })), (std::vector<std::string> { "in folder", "in group in folder", "in sub-folder" }))
        << "a folder gives what it holds at any depth (its own cards, then the last sub-folder first), without itself, groups "
           "and chats";
    // Unlike a folder, a selected group stays in the result itself and gives only its direct
    // members: "in nested group" is missing, and so is the group's chat.
    EXPECT_EQ(titles(scope(std::set { group })), (std::vector<std::string> { "Group", "member", "Nested group" }));
    // The group is added after its member, without bringing in the member's sibling, the nested
    // group.
    EXPECT_EQ(titles(scope(std::set { member })), (std::vector<std::string> { "member", "Group" })) << "a member brings its group";
    // The member is named directly and also reached through its group, yet it appears once. A
    // std::set sorts by id, so this order cannot come from the order in which the ids were
    // written.
    EXPECT_EQ(titles(scope(std::set { member, group, loose })), (std::vector<std::string> { "Group", "member", "Nested group", "loose" }));

    // Neither id survives the filter, and an override left with nothing falls back to the whole
    // board instead of an empty selection.
    const auto onlyHidden = scope(std::set { hidden, Uuid::random() });
    EXPECT_EQ(onlyHidden.kind, Scope::Kind::board) << "hidden chats and missing cards are dropped from an override";
    EXPECT_EQ(titles(onlyHidden), (std::vector<std::string> { "Group", "loose", "member", "Nested group" }))
        << "the board: its top-level cards, then the members of its groups";
}

TEST_F(ChatModelScope, TheAgentGetsTheHistoryScopeQueryAndGuideAsGolden)
{
    using Message = node::ChatMessage;
    // The prompt, the summary and the second label carry stray blanks, so the golden text also
    // pins how they are handled. The flag gives the same form answered and unanswered.
    const auto form = [](bool resolved) {
        return node::Guidance { .kind = node::GuidanceKind::form,
            .prompt = " Pick one ",
            .isResolved = resolved,
            .responseSummary = " A ",
            .form = node::GuidanceForm { .fields = { { .id = "a", .label = "A" }, { .id = "b", .label = " B" } } } };
    };
    // Each message is a case of its own: padded text, an answered form, a tool result with an open
    // form, options without text, images without text, and a bare tool result. The image list
    // holds an empty path and one path twice, differing only by a leading blank.
    const std::vector<Message> messages {
        { .role = Message::Role::user, .text = "  Plan the trip\n" },
        { .role = Message::Role::assistant, .text = "Which one?", .guidance = form(true) },
        { .role = Message::Role::assistant, .text = R"({"tool":"ask_user","ok":true})", .guidance = form(false) },
        { .role = Message::Role::assistant,
            .text = "",
            .guidance = node::Guidance { .kind = node::GuidanceKind::form,
                .optionSet = node::GuidanceOptionSet { .options = { node::GuidanceOption::make("x", "X") } } } },
        { .role = Message::Role::user, .text = " ", .imagePaths = std::vector<std::string> { " /tmp/a.png", "/tmp/a.png", "", "/tmp/b.png" } },
        { .role = Message::Role::assistant, .text = R"({"tool":"propose_options","ok":true})" },
    };
    const Uuid guided = harness.addChat([&](node::ChatContent& content) { content.messages = messages; });
    // The payload is dereferenced as chat content, so this works only because guided was made by
    // addChat.
    const auto setGuide = [&](std::string guide) {
        harness.board.updateCard(guided, [&](CardData& data) { data.payload.as<ChatCardContent>()->agentGuideMarkdown = guide; });
    };
    setGuide("\n  Keep answers short.\n\n");

    // The sections are gathered into one string and compared once, so their order here must match
    // the golden file.
    std::string text = "history:\n";
    for (const auto& message : model().chatHistory(guided))
        text += "- " + escaped(ChatViewModel::historyContent(message)) + "\n";

    // These three cards get fixed ids, while cards added without one could differ between runs.
    // The link has no title, which makes the text fall back on something else for it.
    const Uuid image = harness.addCard(CardKind::image, "Map", std::nullopt, false, fixedId("0B0C8A53-2E55-4F3B-9A51-3E2C7B9D0A11"));
    const Uuid link = harness.addCard(CardKind::link, "", std::nullopt, false, fixedId("1F6E4D2C-9B8A-4C7D-8E5F-6A5B4C3D2E1F"));
    const Uuid note = harness.addCard(CardKind::richText, "Packing", std::nullopt, false, fixedId("2A3B4C5D-6E7F-4A8B-9C0D-1E2F3A4B5C6D"));
    // Hidden history is stored by chat id. It is filed under guided before the scope items are
    // built, so that scopeHistoryItems can pick it up for that chat.
    model().hiddenAgentHistoryByChatID[guided] = { AgentHistoryItem {
        .role = AgentHistoryItem::Role::action, .content = "Work on the selected cards.", .metadata = { { { "source", "action_input_task" } } } } };
    for (const auto& [label, snapshot] : { std::pair { "selection", scope(std::set { note, link, image }) },
             std::pair { "board", scope(std::nullopt, true) } }) {
        text += std::string(label) + " scope items:\n";
        for (const auto& item : model().scopeHistoryItems(snapshot, guided))
            text += "- " + std::string(rawValue(item.role)) + ": " + escaped(item.content) + "\n";
    }
    // The fixture's chat has no hidden history, so the one item left is the scope item itself.
    EXPECT_EQ(model().scopeHistoryItems(scope(), chat).size(), 1u) << "another chat's instructions stay with it";

    text += "query: " + escaped(ChatViewModel::buildAgentQuery(" Compare these ", { "/tmp/a.png", " ~/b.png" })) + "\n";
    text += "query without text: " + escaped(ChatViewModel::buildAgentQuery("  ", { "/tmp/a.png" })) + "\n";
    // The closing bar shows where the line ends even if the query comes out empty.
    text += "query without images: " + escaped(ChatViewModel::buildAgentQuery("  \n", {})) + "|\n";
    text += "guide: " + escaped(model().conversationGuideMarkdown(guided).value_or("<none>")) + "\n";
    expectMatchesGolden(text, "Desktop/Chat/agent-history.golden.txt");

    setGuide(" \n\n \n");
    EXPECT_EQ(model().conversationGuideMarkdown(guided), std::nullopt) << "a guide of blank lines is none";
    // A note is not a chat, so asking for its guide or history gives nothing instead of failing.
    EXPECT_EQ(model().conversationGuideMarkdown(note), std::nullopt);
    EXPECT_TRUE(model().chatHistory(note).empty());
    // Trimming the whole text removes the leading line breaks. The cut at the first remaining
    // break then leaves the two blanks after "First line" in place.
    EXPECT_EQ(ChatViewModel::quickSummary("\n\n  First line  \nSecond"), "First line  ") << "the whole text is trimmed, not the line";
}
