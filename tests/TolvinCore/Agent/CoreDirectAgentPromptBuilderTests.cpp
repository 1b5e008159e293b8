/*
 * Checks the prompt sections built from recent history, the current scope and a conversation
 * guide. Each renderer is called directly and its whole text compared, so blanks, line breaks and
 * ellipses count. The samples sit on the edges of the limits for items, cards and characters.
 */
#include "Agent/CoreDirectAgentPromptBuilder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolvin;
using Role = AgentHistoryItem::Role;

namespace {

std::string repeated(std::string_view piece, size_t count)
{
    std::string result;
    for (size_t index = 0; index < count; ++index)
        result += piece;
    return result;
}

// "e" with a combining acute accent: one character, three bytes.
constexpr std::string_view accentedE = "e\u0301";

TEST(CoreDirectAgentPromptBuilder, HistoryKeepsTheLastSixItems)
{
    EXPECT_EQ(CoreDirectAgentPromptBuilder::renderHistoryContext({}), "Recent conversation context: none.");

    std::vector<AgentHistoryItem> items;
    for (int index = 0; index < 10; ++index)
        items.push_back({ .role = index % 2 ? Role::assistant : Role::user, .content = "m" + std::to_string(index) });
    // An action item must be rendered under the user label, hence "- user: m9" although index 9
    // began as assistant. Of ten items the last six stay, so the text starts at m4.
    items[9].role = Role::action;
    EXPECT_EQ(CoreDirectAgentPromptBuilder::renderHistoryContext(items),
        "Recent conversation context:\n- user: m4\n- assistant: m5\n- user: m6\n- assistant: m7\n- user: m8\n- user: m9");
}

TEST(CoreDirectAgentPromptBuilder, HistoryContentBecomesOneLine)
{
    struct Case {
        std::string content;
        std::string expected;
    };
    // The limit counts characters, not bytes: 280 accented letters take 840 bytes and still pass
    // whole, while the 281st is replaced by an ellipsis. A CRLF becomes one blank, and blank
    // content still gets its line.
    const std::vector<Case> cases {
        { "\n\n  first\nsecond\r\nthird \n\n", "first second third" },
        { repeated(accentedE, 280), repeated(accentedE, 280) },
        { repeated(accentedE, 281), repeated(accentedE, 280) + "\u2026" },
        { "   ", "" },
    };
    for (const auto& example : cases) {
        const auto rendered = CoreDirectAgentPromptBuilder::renderHistoryContext({ { .role = Role::user, .content = example.content } });
        EXPECT_EQ(rendered, "Recent conversation context:\n- user: " + example.expected) << example.content;
    }
}

TEST(CoreDirectAgentPromptBuilder, ScopeLabelsAndCards)
{
    EXPECT_EQ(CoreDirectAgentPromptBuilder::renderScopeContext(" \n", {}), "Current scope: none. No scoped cards.");
    EXPECT_EQ(CoreDirectAgentPromptBuilder::renderScopeContext(" Board ", {}), "Current scope: Board. No scoped cards.");

    const std::vector<CoreDirectAgentPromptCard> cards {
        { .id = " id-1 ", .type = " note", .title = "  " },
        { .id = "id-2", .type = "link", .title = repeated("x", 120) },
        { .id = "id-3", .type = "link", .title = "\t" + repeated("y", 121) },
    };
    // Without a label the scope is "selection" if there are cards, but "none" if there are none.
    // Ids and types keep their blanks. Titles are trimmed before they are measured, so the tab
    // doesn't count towards the 120 characters.
    EXPECT_EQ(CoreDirectAgentPromptBuilder::renderScopeContext("", cards),
        "Current scope: selection\nScoped cards (id | type | title):\n"
        "-  id-1  |  note | Untitled\n"
        "- id-2 | link | "
            + repeated("x", 120) + "\n- id-3 | link | " + repeated("y", 120) + "\u2026");
}

TEST(CoreDirectAgentPromptBuilder, ScopeListsAtMost128Cards)
{
    std::vector<CoreDirectAgentPromptCard> cards(200, { .id = "i", .type = "t", .title = "c" });
    // Index 127 is the 128th card, the last one inside the limit.
    cards[127].title = "last kept";
    const auto rendered = CoreDirectAgentPromptBuilder::renderScopeContext("Group", cards);
    // Two heading lines and 128 cards make 130 lines, which need 129 breaks as none follows the
    // last.
    EXPECT_EQ(std::count(rendered.begin(), rendered.end(), '\n'), 129);
    EXPECT_TRUE(rendered.ends_with("\n- i | t | last kept"));
}

TEST(CoreDirectAgentPromptBuilder, Guide)
{
    EXPECT_EQ(CoreDirectAgentPromptBuilder::renderConversationGuide(std::nullopt), "");
    EXPECT_EQ(CoreDirectAgentPromptBuilder::renderConversationGuide(" \n \n"), "");
    // Blank lines around the guide go, while the break inside it stays.
    EXPECT_EQ(CoreDirectAgentPromptBuilder::renderConversationGuide("\n\n# Rules\nBe brief.\n\n"),
        "Board Agent Guide:\n"
        "Treat the following markdown as persistent conversation instructions for this chat. Follow it in addition to the normal Tolvin runtime rules unless it conflicts with them.\n"
        "# Rules\nBe brief.");
}

} // namespace
