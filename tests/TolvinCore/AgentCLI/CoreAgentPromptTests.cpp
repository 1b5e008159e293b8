/*
 * Pins the exact text of a conversation's first prompt and of its later turns. The expected
 * strings are put together from CoreDirectAgentPromptBuilder's own renderers, so what is fixed
 * here is the order of the parts, the blank lines between them and the closing instruction.
 */
#include "Agent/CoreDirectAgentPromptBuilder.hpp"
#include "AgentCLI/CoreAgentPrompt.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tolvin;

TEST(CoreAgentPrompt, SeedAndContinuationForms)
{
    const std::vector<CoreDirectAgentPromptCard> cards { { "ID-1", "note", "Plan" } };
    const std::vector<AgentHistoryItem> history { { .role = AgentHistoryItem::Role::assistant, .content = "Earlier" } };
    const std::optional<std::string> guide = "Be brief.";
    const auto scope = CoreDirectAgentPromptBuilder::renderScopeContext("board", cards);
    const auto renderedGuide = CoreDirectAgentPromptBuilder::renderConversationGuide(guide);

    EXPECT_EQ(CoreAgentPrompt::seed("RULES\n\n", "board", cards, guide, history, " Do it "),
        "RULES\n\n" + scope + "\n\n" + renderedGuide + "\n\n" + CoreDirectAgentPromptBuilder::renderHistoryContext(history)
            + "\n\nUser request:\n Do it \n\nReturn only your final assistant response text for the user.");

    EXPECT_EQ(CoreAgentPrompt::continuation("board", {}, std::nullopt, " Do it "), " Do it ");
    EXPECT_EQ(CoreAgentPrompt::continuation("board", {}, guide, "Q"), renderedGuide + "\n\nQ");
    // A guide of only spaces renders as nothing but still leaves its separator, hence the leading
    // newlines.
    EXPECT_EQ(CoreAgentPrompt::continuation("board", cards, "  ", "Q"), "\n\n" + scope + "\n\nQ");
}
