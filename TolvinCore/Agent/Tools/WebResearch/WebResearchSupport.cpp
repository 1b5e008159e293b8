/*
 * Cleans up text and query input for the web tools and serializes calls to a thinking callback.
 * Blank text counts as absent throughout, and the query rules build on that.
 */
#include "Agent/Tools/WebResearch/WebResearchSupport.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

namespace tolvin::webresearch {

std::optional<std::string> normalizedOptional(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    std::string trimmed = unicode::trimmingWhitespace(*text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

std::vector<std::string> normalizedQueries(const std::optional<std::string>& query, const std::optional<std::vector<std::string>>& queries,
    const std::string& toolName)
{
    // Blank values drop out before the either-or test, so a blank `query` beside a filled
    // `queries` is accepted.
    const auto single = normalizedOptional(query);
    std::vector<std::string> listed;
    for (const auto& element : queries.value_or(std::vector<std::string> {})) {
        if (auto trimmed = normalizedOptional(element))
            listed.push_back(std::move(*trimmed));
    }
    if (single && !listed.empty())
        throw AgentError::invalidPlan(toolName + " accepts either `query` or `queries`, not both.");
    if (single)
        return { *single };
    if (!queries)
        throw AgentError::invalidPlan(toolName + " requires either `query` or `queries`.");
    if (listed.empty())
        throw AgentError::invalidPlan(toolName + " `queries` must include at least one non-empty string.");
    std::vector<std::string> distinct;
    for (auto& candidate : listed) {
        // Compares by canonical equivalence, so composed and decomposed forms of "é" count as one;
        // the first spelling stays.
        const bool isRepeat = std::any_of(distinct.begin(), distinct.end(), [&](const std::string& kept) { return unicode::canonicallyEqual(kept, candidate); });
        if (!isRepeat)
            distinct.push_back(std::move(candidate));
    }
    // Counted after repeats are removed: with a limit of eight, nine entries with one repeat pass.
    if (distinct.size() > maximumBatchQueries)
        throw AgentError::invalidPlan(toolName + " supports up to " + std::to_string(maximumBatchQueries) + " queries per call.");
    return distinct;
}

AgentToolContext::ThinkingHandler serializedThinkingHandler(AgentToolContext::ThinkingHandler handler)
{
    if (!handler)
        return {};
    // Shared ownership lets copies of the returned callback use one lock. The handler must not
    // call that callback itself, as the mutex is not recursive.
    auto mutex = std::make_shared<std::mutex>();
    return [mutex, handler = std::move(handler)](const std::string& text) {
        const std::lock_guard lock(*mutex);
        handler(text);
    };
}

} // namespace tolvin::webresearch
