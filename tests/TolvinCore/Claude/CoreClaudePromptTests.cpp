#include "ClaudeTestSupport.hpp"
#include "support/GoldenFile.hpp"
#include "Claude/CoreClaudeAgentRunner.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::testing;

namespace {

CoreClaudeAgentRunRequest goldenRequest()
{
    CoreClaudeAgentRunRequest request;
    request.query = "  Summarise the selected cards as a slide  ";
    request.history = {
        { .role = AgentHistoryItem::Role::user, .content = "Find three sources on heat pumps" },
        { .role = AgentHistoryItem::Role::assistant, .content = "Added three item cards.\nSee the group." },
    };
    request.scopeLabel = "selection";
    request.scopeCards = { { "A1B2", "item", "Heat pump basics" }, { "C3D4", "table", "  " } };
    request.conversationGuide = "  Keep answers short.  ";
    request.projectURL = "/home/ada/Boards/Heat pumps";
    return request;
}

TEST(ClaudePrompt, SeedAndContinuationPromptsMatchTheirGoldenFiles)
{
    auto request = goldenRequest();
    expectMatchesGolden(CoreClaudeAgentRunner::buildPrompt(request, true), "claude/prompts/seed.txt");
    expectMatchesGolden(CoreClaudeAgentRunner::buildPrompt(request, false), "claude/prompts/continuation.txt");
}

TEST(ClaudePrompt, AContinuationCarriesOnlyWhatTheTurnAdds)
{
    auto request = goldenRequest();
    request.scopeCards.clear();
    request.conversationGuide.reset();
    EXPECT_EQ(CoreClaudeAgentRunner::buildPrompt(request, false), "  Summarise the selected cards as a slide  ");
    request.conversationGuide = "Be brief.";
    EXPECT_EQ(CoreClaudeAgentRunner::buildPrompt(request, false),
        "Board Agent Guide:\nTreat the following markdown as persistent conversation instructions for this chat. Follow it in addition "
        "to the normal Tolvin runtime rules unless it conflicts with them.\nBe brief.\n\n  Summarise the selected cards as a slide  ");
    // Scope cards without a guide leave the prompt starting with a blank line.
    request.conversationGuide = " ";
    request.scopeCards = { { "A1", "note", "T" } };
    EXPECT_TRUE(CoreClaudeAgentRunner::buildPrompt(request, false).starts_with("\n\nCurrent scope: selection\n"));
}

} // namespace
