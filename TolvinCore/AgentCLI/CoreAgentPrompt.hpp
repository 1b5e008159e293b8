// Assembles the prompt an outside agent receives for one chat turn: the long seed form that
// opens a conversation and the short form for a resumed one. Both agents' runners use it,
// so a chat reads the same to either agent.
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Agent/CoreDirectAgentPromptCard.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct CoreAgentPrompt {
    CoreAgentPrompt() = delete;

    // The instruction text, the scope, a blank line, the conversation guide, a blank line,
    // the history, then "\n\nUser request:\n", the query as typed and
    // "\n\nReturn only your final assistant response text for the user.".
    static std::string seed(std::string_view instructionText, std::string_view scopeLabel,
        const std::vector<CoreDirectAgentPromptCard>& scopeCards, const std::optional<std::string>& conversationGuide,
        const std::vector<AgentHistoryItem>& history, std::string_view query);

    // The conversation guide (empty without one); with scope cards, two line feeds and the
    // scope; then two line feeds and the query. Neither guide nor cards: the query alone.
    static std::string continuation(std::string_view scopeLabel, const std::vector<CoreDirectAgentPromptCard>& scopeCards,
        const std::optional<std::string>& conversationGuide, std::string_view query);

    // The prompt of a turn (a CoreAgentRunRequest): the seed form, opened by
    // `instructionText` of the project path as given (not standardised; empty provider:
    // no instruction text), or the continuation form.
    template<typename Request>
    static std::string forRequest(const Request& request, bool seedPrompt,
        const std::function<std::string(std::string_view projectPath)>& instructionText)
    {
        if (!seedPrompt)
            return continuation(request.scopeLabel, request.scopeCards, request.conversationGuide, request.query);
        const auto text = instructionText ? instructionText(request.projectURL.native()) : std::string {};
        return seed(text, request.scopeLabel, request.scopeCards, request.conversationGuide, request.history, request.query);
    }
};

} // namespace tolvin
