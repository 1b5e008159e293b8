/*
 * Joins the rendered parts of a chat turn into one prompt string. The seed form carries
 * instructions and history, while the continuation form leaves both out and sends only guide,
 * scope and query. CoreDirectAgentPromptBuilder renders the parts; the order and the blank lines
 * between them are set here.
 */
#include "AgentCLI/CoreAgentPrompt.hpp"

#include "Agent/CoreDirectAgentPromptBuilder.hpp"

namespace tolvin {

std::string CoreAgentPrompt::seed(std::string_view instructionText, std::string_view scopeLabel,
    const std::vector<CoreDirectAgentPromptCard>& scopeCards, const std::optional<std::string>& conversationGuide,
    const std::vector<AgentHistoryItem>& history, std::string_view query)
{
    // No separator follows, because CoreAgentInstructionText::text() already ends in two line
    // feeds.
    std::string prompt(instructionText);
    prompt += CoreDirectAgentPromptBuilder::renderScopeContext(scopeLabel, scopeCards);
    prompt += "\n\n";
    prompt += CoreDirectAgentPromptBuilder::renderConversationGuide(conversationGuide);
    prompt += "\n\n";
    prompt += CoreDirectAgentPromptBuilder::renderHistoryContext(history);
    prompt += "\n\nUser request:\n";
    prompt += query;
    prompt += "\n\nReturn only your final assistant response text for the user.";
    return prompt;
}

std::string CoreAgentPrompt::continuation(std::string_view scopeLabel, const std::vector<CoreDirectAgentPromptCard>& scopeCards,
    const std::optional<std::string>& conversationGuide, std::string_view query)
{
    const auto guide = CoreDirectAgentPromptBuilder::renderConversationGuide(conversationGuide);
    if (scopeCards.empty() && guide.empty())
        return std::string(query);
    // An empty guide adds nothing, so a turn with cards alone starts with two line feeds.
    std::string prompt = guide;
    if (!scopeCards.empty()) {
        prompt += "\n\n";
        prompt += CoreDirectAgentPromptBuilder::renderScopeContext(scopeLabel, scopeCards);
    }
    prompt += "\n\n";
    prompt += query;
    return prompt;
}

} // namespace tolvin
