// The texts a turn hands its agent besides its settings: the query, the conversation so
// far, the scope as a history item (with the chat's delegated-task instructions after
// it) and the chat card's own guide. Nothing is cut here; limits are the prompt
// builder's business.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Agent/GuidanceTransportEnvelope.hpp"
#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/TextLines.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <set>

namespace tolvin::desktop {

namespace {

// The labels of a guidance's form fields or options, untrimmed.
template<typename Items>
std::string labels(const Items& items)
{
    // A list labelled "Name" and "Due" comes out as "Name, Due"; a blank label still takes its
    // place between the commas.
    std::vector<std::string> texts;
    for (const auto& item : items)
        texts.push_back(item.label);
    return CoreAgentCLISupport::joined(texts, ", ");
}

} // namespace

// Falls back to an empty list when there is no canvas, no card with this id or no chat on the
// card, so a caller cannot tell those cases from a chat without messages.
std::vector<node::ChatMessage> ChatViewModel::chatHistory(const Uuid& chatId) const
{
    const CanvasCard* card = m_canvasViewModel ? m_canvasViewModel->card(chatId) : nullptr;
    const auto chat = card ? card->card.chat() : std::nullopt;
    return chat ? chat->messages : std::vector<node::ChatMessage> {};
}

// Turns one message into the text an agent reads: the trimmed text, then the guidance summary on
// the next line. Images are mentioned only if both are missing, so a message with nothing but two
// different paths gives "Shared 2 image(s)." An empty string means the message has nothing to
// tell.
std::string ChatViewModel::historyContent(const node::ChatMessage& message)
{
    // Text from any role but the assistant is taken as stored and skips the envelope sanitizer.
    const std::string base = message.role == node::ChatMessage::Role::assistant
        ? GuidanceTransportEnvelope::sanitizeVisibleAssistantText(message.text)
        : message.text;
    std::vector<std::string> parts;
    if (auto text = unicode::trimmingWhitespace(base); !text.empty())
        parts.push_back(std::move(text));
    if (auto guidance = guidanceHistorySummary(message.guidance); guidance && !guidance->empty())
        parts.push_back(std::move(*guidance));
    if (!parts.empty())
        return CoreAgentCLISupport::joined(parts, "\n");
    // Counted after normalizing, so a path listed twice counts once and a list of blank paths
    // counts as no images.
    const auto images = normalizedImagePathList(message.imagePaths.value_or(std::vector<std::string> {}));
    if (images.empty())
        return {};
    return "Shared " + std::to_string(images.size()) + " image(s).";
}

// Builds at most three lines in a fixed order: prompt, then fields or options, then answer. Fields
// and options exclude each other because `kind` has one value. With no line to show the result is
// nullopt, not an empty string.
std::optional<std::string> ChatViewModel::guidanceHistorySummary(const std::optional<node::ChatMessage::Guidance>& guidance)
{
    if (!guidance)
        return std::nullopt;
    std::vector<std::string> lines;
    if (const auto prompt = guidance->prompt ? unicode::trimmingWhitespace(*guidance->prompt) : std::string(); !prompt.empty())
        lines.push_back("Guidance prompt: " + prompt);
    if (guidance->kind == node::GuidanceKind::form && guidance->form && !guidance->form->fields.empty())
        lines.push_back("Guidance form fields: " + labels(guidance->form->fields));
    if (guidance->kind == node::GuidanceKind::optionSet && guidance->optionSet && !guidance->optionSet->options.empty())
        lines.push_back("Guidance options: " + labels(guidance->optionSet->options));
    // A summary stored on a guidance that is still unresolved is left out, so the agent does not
    // read it as an answer.
    if (guidance->isResolved && guidance->responseSummary) {
        if (const auto answer = unicode::trimmingWhitespace(*guidance->responseSummary); !answer.empty())
            lines.push_back("Guidance answer: " + answer);
    }
    if (lines.empty())
        return std::nullopt;
    return CoreAgentCLISupport::joined(lines, "\n");
}

// The result has at least one item, the scope's own. The chat's hidden items follow it in their
// stored order.
std::vector<AgentHistoryItem> ChatViewModel::scopeHistoryItems(const ChatScopeSnapshot& scope, const Uuid& chatId) const
{
    std::vector<std::string> lines { "Current scope: " + scope.label };
    // Cards are spelled out for a selection alone; any other kind of scope gives just its label,
    // even if it carries cards.
    if (scope.kind == ChatScopeSnapshot::Kind::selection && !scope.scopeCards.empty()) {
        // With an image, a link and a third card of another kind selected, this gives 2, and three
        // rows follow below.
        const auto visualCards = std::ranges::count_if(scope.scopeCards, [](const auto& card) {
            const CardKind kind = card->card.payloadKind();
            return kind == CardKind::image || kind == CardKind::link;
        });
        lines.push_back("Selected visual cards (image/link): " + std::to_string(visualCards));
        lines.push_back("Selected cards:");
        for (const auto& card : scope.scopeCards) {
            const std::string& title = card->card.title;
            // The id is written in upper case as in the run request's `scopeCards`, so the agent
            // can match the two. "(untitled)" stands in here alone; the request keeps the empty
            // title.
            lines.push_back("- " + card->id.uppercaseString() + " | " + std::string(rawValue(card->card.payloadKind())) + " | "
                + (title.empty() ? "(untitled)" : title));
        }
    }
    std::vector<AgentHistoryItem> items { AgentHistoryItem { .role = AgentHistoryItem::Role::action, .content = CoreAgentCLISupport::joined(lines, "\n") } };
    // `find` is used because the method is const and a chat without hidden items must not gain an
    // entry.
    if (const auto hidden = hiddenAgentHistoryByChatID.find(chatId); hidden != hiddenAgentHistoryByChatID.end())
        items.insert(items.end(), hidden->second.begin(), hidden->second.end());
    return items;
}

std::optional<std::string> ChatViewModel::conversationGuideMarkdown(const Uuid& chatId) const
{
    const CanvasCard* card = m_canvasViewModel ? m_canvasViewModel->card(chatId) : nullptr;
    return unicode::trimmedUnlessBlank(card && card->card.isChat() ? card->card.chatAgentGuideMarkdown() : std::nullopt);
}

// Text "Compare" with the path a.png gives "Compare", a blank line, "Attached image sources:" and
// "- a.png". Blank text is replaced by `attachedImagesQuery`, so the path list never stands
// without a request. Paths are listed as passed, repeats included.
std::string ChatViewModel::buildAgentQuery(std::string_view text, const std::vector<std::string>& imagePaths)
{
    auto trimmed = unicode::trimmingWhitespace(text);
    if (imagePaths.empty())
        return trimmed;
    std::string query = trimmed.empty() ? std::string(attachedImagesQuery) : std::move(trimmed);
    query += "\n\nAttached image sources:\n";
    std::vector<std::string> lines;
    for (const auto& path : imagePaths)
        lines.push_back("- " + path);
    return query + CoreAgentCLISupport::joined(lines, "\n");
}

// Gives the first line that is not empty. Blank input has no such line and gives the empty trimmed
// text.
std::string ChatViewModel::quickSummary(std::string_view text)
{
    const auto trimmed = unicode::trimmingWhitespace(text);
    const auto lines = nonEmptyLines(trimmed);
    return lines.empty() ? trimmed : std::string(lines.front());
}

// Keeps the order of first appearance: " a.png", "" and "a.png" become one entry, "a.png".
std::vector<std::string> ChatViewModel::normalizedImagePathList(const std::vector<std::string>& paths)
{
    std::vector<std::string> normalized;
    std::set<std::string> seen;
    for (const auto& path : paths) {
        // The set stores the composed form for comparing, while the result keeps the spelling
        // first seen, so a path goes on with its own bytes.
        auto trimmed = unicode::trimmingWhitespace(path);
        // Texts that differ only in their Unicode composition count as one.
        if (!trimmed.empty() && seen.insert(unicode::nfc(trimmed)).second)
            normalized.push_back(std::move(trimmed));
    }
    return normalized;
}

} // namespace tolvin::desktop
