#include "Agent/GuidanceTransportEnvelope.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tolvin {

namespace {

// Byte offsets into a UTF-8 text, end excluded; a payload's range runs from its opening
// brace to just past its closing brace.
struct TextRange {
    size_t begin = 0;
    size_t end = 0;
};

using TextRanges = std::vector<TextRange>;

// The info word and the blanks after the opening fence are taken whole (possessive):
// neither can hold a fence, so giving characters back never finds a match that taking
// them all missed, and backing off one at a time made a long word after an unclosed
// fence cost time quadratic in its length.
const Regex& fencedBlockPattern()
{
    static const Regex pattern = Regex::fixed(R"((?s)```(?:[A-Za-z0-9_-]++)?[ \t]*+\n?(.*?)\n?```)");
    return pattern;
}

const Regex& blankLineRunPattern()
{
    static const Regex pattern = Regex::fixed(R"(\n{3,})");
    return pattern;
}

const Regex& nonWordPattern()
{
    static const Regex pattern = Regex::fixed(R"([^a-z0-9_]+)");
    return pattern;
}

// Spaces and tabs that end a line are dropped. A loop rather than a pattern, since
// searching "[ \t]+\n" from every blank of a long run without a line break costs time
// quadratic in the run's length.
std::string removingTrailingBlanks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    size_t blanksStart = 0;
    for (size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (character == ' ' || character == '\t')
            continue;
        if (character != '\n')
            result.append(text.substr(blanksStart, index - blanksStart));
        result.push_back(character);
        blanksStart = index + 1;
    }
    result.append(text.substr(blanksStart));
    return result;
}

struct FencedBlock {
    TextRange whole;
    TextRange content;
};

// Every non-overlapping fenced block, in text order, with byte offsets.
std::vector<FencedBlock> fencedBlocks(std::string_view text)
{
    std::vector<FencedBlock> blocks;
    for (const auto& match : fencedBlockPattern().allMatches(text)) {
        const auto content = *match.group(1);
        const size_t contentBegin = size_t(content.data() - text.data());
        blocks.push_back({ { match.begin(), match.end() }, { contentBegin, contentBegin + content.size() } });
    }
    return blocks;
}

bool isGuidanceTool(std::string_view name)
{
    const auto& tools = GuidanceTransportEnvelope::guidanceTools;
    return std::find(tools.begin(), tools.end(), name) != tools.end();
}

bool isPayload(std::string_view candidate)
{
    try {
        const auto value = AnyCodableValue::parse(candidate);
        const auto* object = value.objectValue();
        if (!object)
            return false;
        const auto* tool = object->find("tool");
        if (!tool || !tool->stringValue() || !isGuidanceTool(*tool->stringValue()))
            return false;
        return object->contains("ok");
    } catch (const std::exception&) {
        return false;
    }
}

// Calls `visit(begin, end)` for each user-perceived character, in byte offsets.
template<typename Visit>
void forEachCharacter(std::string_view text, Visit&& visit)
{
    for (const auto character : unicode::graphemeClusters(text)) {
        const size_t begin = size_t(character.data() - text.data());
        visit(begin, begin + character.size());
    }
}

// The outermost balanced objects that are payloads, in text order. Double-quoted spans,
// also in plain prose, hide the braces inside them.
TextRanges payloadRanges(std::string_view text)
{
    TextRanges ranges;
    bool inQuotes = false;
    bool escaped = false;
    int depth = 0;
    std::optional<size_t> start;
    forEachCharacter(text, [&](size_t begin, size_t end) {
        const bool isSingleByte = end == begin + 1;
        const char character = isSingleByte ? text[begin] : '\0';
        if (inQuotes) {
            if (escaped)
                escaped = false;
            else if (character == '\\')
                escaped = true;
            else if (character == '"')
                inQuotes = false;
            return;
        }
        if (character == '"') {
            inQuotes = true;
        } else if (character == '{') {
            if (!start)
                start = begin;
            ++depth;
        } else if (character == '}') {
            if (depth <= 0)
                return;
            if (depth > 1) {
                --depth;
                return;
            }
            depth = 0;
            if (start && isPayload(text.substr(*start, end - *start)))
                ranges.push_back({ *start, end });
            start.reset();
        }
    });
    return ranges;
}

// `text` without the given ranges, which are in text order and do not overlap.
std::string removingRanges(std::string_view text, const TextRanges& ranges)
{
    std::string result(text);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        result.erase(range->begin, range->end - range->begin);
    return result;
}

// Removes fenced blocks that hold payloads and nothing else.
std::string stripFencedPayloads(std::string_view text)
{
    std::string result(text);
    const auto blocks = fencedBlocks(text);
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        const auto content = text.substr(block->content.begin, block->content.end - block->content.begin);
        const auto trimmed = unicode::trimmingWhitespace(content);
        if (trimmed.empty() || payloadRanges(trimmed).empty())
            continue;
        if (!unicode::trimmingWhitespace(removingRanges(content, payloadRanges(content))).empty())
            continue;
        result.erase(block->whole.begin, block->whole.end - block->whole.begin);
    }
    return result;
}

std::string stripInlinePayloads(std::string_view text, const std::optional<TextRanges>& knownRanges)
{
    return removingRanges(text, knownRanges ? *knownRanges : payloadRanges(text));
}

bool isTransportResidueToken(std::string_view word)
{
    const auto& tokens = GuidanceTransportEnvelope::transportResidueTokens;
    return std::find(tokens.begin(), tokens.end(), word) != tokens.end();
}

bool isTrivialTransportResidue(std::string_view text)
{
    const auto words = unicode::trimmingWhitespace(nonWordPattern().replacingMatches(unicode::lowercased(text), " "));
    size_t position = 0;
    while (position < words.size()) {
        const size_t space = std::min(words.find(' ', position), words.size());
        if (space > position && !isTransportResidueToken(std::string_view(words).substr(position, space - position)))
            return false;
        position = space + 1;
    }
    return true;
}

std::string normalizingLineEnds(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '\r') {
            result.push_back(text[index]);
            continue;
        }
        result.push_back('\n');
        if (index + 1 < text.size() && text[index + 1] == '\n')
            ++index;
    }
    return result;
}

std::string collapsingSpaceRuns(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char character : text) {
        if (character == ' ' && !result.empty() && result.back() == ' ')
            continue;
        result.push_back(character);
    }
    return result;
}

std::string tidiedProse(std::string_view text)
{
    return collapsingSpaceRuns(blankLineRunPattern().replacingMatches(removingTrailingBlanks(text), "\n\n"));
}

// Fenced code blocks are copied as they stand: collapsing their spaces would destroy
// indentation that the agent reads again when the message goes back as history.
std::string tidied(std::string_view text)
{
    const auto normalized = normalizingLineEnds(text);
    std::string result;
    size_t cursor = 0;
    for (const auto& block : fencedBlocks(normalized)) {
        result += tidiedProse(std::string_view(normalized).substr(cursor, block.whole.begin - cursor));
        result.append(normalized, block.whole.begin, block.whole.end - block.whole.begin);
        cursor = block.whole.end;
    }
    result += tidiedProse(std::string_view(normalized).substr(cursor));
    return unicode::trimmingWhitespace(result);
}

std::string sanitized(std::string_view text)
{
    const auto trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return {};
    const auto inlineRanges = payloadRanges(trimmed);
    const auto withoutFences = stripFencedPayloads(trimmed);
    const bool fencesChanged = withoutFences != trimmed;
    const bool hadPayload = fencesChanged || !inlineRanges.empty();
    const auto stripped = stripInlinePayloads(withoutFences, fencesChanged ? std::nullopt : std::optional(inlineRanges));
    auto result = tidied(stripped);
    if (hadPayload && isTrivialTransportResidue(result))
        return {};
    return result;
}

// The chat sanitises every message each time it shows them. Two threads may compute the
// same entry at once; both store the same result.
class SanitizedTextCache {
public:
    std::optional<std::string> find(std::string_view text)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(std::string(text));
        if (found == m_entries.end())
            return std::nullopt;
        return found->second;
    }

    void store(std::string_view text, const std::string& result)
    {
        const std::lock_guard lock(m_mutex);
        if (m_entries.size() >= GuidanceTransportEnvelope::cacheLimit)
            m_entries.erase(m_entries.begin());
        m_entries.insert_or_assign(std::string(text), result);
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::string> m_entries;
};

SanitizedTextCache& sanitizedVisibleAssistantTextCache()
{
    static SanitizedTextCache cache;
    return cache;
}

} // namespace

std::string GuidanceTransportEnvelope::sanitizeVisibleAssistantText(std::string_view text)
{
    auto& cache = sanitizedVisibleAssistantTextCache();
    if (auto cached = cache.find(text))
        return std::move(*cached);
    auto result = sanitized(text);
    cache.store(text, result);
    return result;
}

bool GuidanceTransportEnvelope::containsPayload(std::string_view text)
{
    const auto trimmed = unicode::trimmingWhitespace(text);
    return !trimmed.empty() && !payloadRanges(trimmed).empty();
}

bool GuidanceTransportEnvelope::isTransportOnlyText(std::string_view text)
{
    const auto trimmed = unicode::trimmingWhitespace(text);
    if (!containsPayload(trimmed))
        return false;
    return sanitizeVisibleAssistantText(trimmed).empty();
}

} // namespace tolvin
