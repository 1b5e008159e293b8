/*
 * Turns history items, scoped cards and an optional guide into plain prompt text, one independent
 * section per public method. Messages and card titles pass through the same trim and cut helpers
 * before they become list lines. Nothing is kept between calls, so the sections can be rendered in
 * any order.
 */
#include "Agent/CoreDirectAgentPromptBuilder.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace {

constexpr std::string_view ellipsis = "\u2026";

// The ellipsis comes on top of the limit: a title of 130 characters keeps 120 and then gains the
// "…". A text of exactly `limit` characters stays whole.
std::string truncated(std::string text, size_t limit)
{
    if (unicode::graphemeCount(text) <= limit)
        return text;
    return unicode::prefixGraphemes(text, limit) + std::string(ellipsis);
}

// Line breaks become spaces so that one message stays on one line of the prompt. A CR LF
// pair is one line break, and becomes one space.
std::string joinedLines(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t index = 0; index < text.size(); ++index) {
        // Only the CR of a pair is skipped; the LF after it then yields the single space, so
        // "a\r\nb" becomes "a b".
        if (text[index] == '\r' && index + 1 < text.size() && text[index + 1] == '\n')
            continue;
        result.push_back(text[index] == '\n' ? ' ' : text[index]);
    }
    return result;
}

std::string_view roleLabel(AgentHistoryItem::Role role)
{
    return role == AgentHistoryItem::Role::assistant ? "assistant" : "user";
}

std::string historyLine(const AgentHistoryItem& item)
{
    // Trimming comes first so that outer line breaks don't turn into spaces, and cutting comes
    // last so that the limit applies to the text as it is shown.
    const auto content = truncated(joinedLines(unicode::trimmingWhitespace(item.content)), CoreDirectAgentPromptBuilder::historyContentLimit);
    return "- " + std::string(roleLabel(item.role)) + ": " + content;
}

std::string cardLine(const CoreDirectAgentPromptCard& card)
{
    auto title = unicode::trimmingWhitespace(card.title);
    if (title.empty())
        title = "Untitled";
    return "- " + card.id + " | " + card.type + " | " + truncated(std::move(title), CoreDirectAgentPromptBuilder::cardTitleLimit);
}

} // namespace

std::string CoreDirectAgentPromptBuilder::renderHistoryContext(const std::vector<AgentHistoryItem>& items)
{
    if (items.empty())
        return "Recent conversation context: none.";
    std::string result = "Recent conversation context:";
    // The size is compared before subtracting because an unsigned difference would wrap for short
    // histories. With 9 items the loop starts at index 3; with 4 it starts at 0.
    const size_t first = items.size() > historyItemLimit ? items.size() - historyItemLimit : 0;
    for (size_t index = first; index < items.size(); ++index)
        result += "\n" + historyLine(items[index]);
    return result;
}

std::string CoreDirectAgentPromptBuilder::renderScopeContext(std::string_view label, const std::vector<CoreDirectAgentPromptCard>& cards)
{
    const auto trimmedLabel = unicode::trimmingWhitespace(label);
    // A blank label reads "none" without cards but "selection" with them, since cards are then in
    // scope even though nothing names them.
    if (cards.empty())
        return "Current scope: " + (trimmedLabel.empty() ? std::string("none") : trimmedLabel) + ". No scoped cards.";
    std::string result = "Current scope: " + (trimmedLabel.empty() ? std::string("selection") : trimmedLabel);
    result += "\nScoped cards (id | type | title):";
    const size_t count = std::min(cards.size(), scopedCardLimit);
    for (size_t index = 0; index < count; ++index)
        result += "\n" + cardLine(cards[index]);
    return result;
}

std::string CoreDirectAgentPromptBuilder::renderConversationGuide(const std::optional<std::string>& guide)
{
    if (!guide)
        return {};
    const auto trimmed = unicode::trimmingWhitespace(*guide);
    if (trimmed.empty())
        return {};
    return "Board Agent Guide:\n"
           "Treat the following markdown as persistent conversation instructions for this chat. Follow it in addition to the normal Tolvin runtime rules unless it conflicts with them.\n"
        + trimmed;
}

} // namespace tolvin
