/*
 * Gathers the image sources to show the planner, without repeats and up to a cap. `collect` walks
 * the observations and, on the first step, the query and the history. For an observation,
 * `imageSources` parses the media paths its tool declares, and `values` follows them through the
 * output. Strings found there, like those of the query and history, are normalised before they are
 * added.
 */
#include "Agent/Runner/PlannerImageSources.hpp"

#include "Agent/AgentImageSourceNormalizer.hpp"
#include "Platform/Unicode.hpp"

#include <cstdint>
#include <set>

namespace tolvin {

namespace {

constexpr std::string_view wildcard = "[*]";

// An ordered list without repeats that stops taking sources at its cap.
class SourceList {
public:
    explicit SourceList(size_t cap) : m_cap(cap) { }

    bool isFull() const { return m_sources.size() >= m_cap; }
    // Ignores an absent, surplus or repeated source, so callers need not check. The order of the
    // tests matters: a source is marked as seen only if it is then added.
    void add(std::optional<std::string> source)
    {
        if (!source || isFull() || !m_seen.insert(*source).second)
            return;
        m_sources.push_back(std::move(*source));
    }
    // Moves the sources out, so a list is finished once this was called.
    std::vector<std::string> take() { return std::move(m_sources); }

private:
    size_t m_cap;
    std::set<std::string> m_seen;
    std::vector<std::string> m_sources;
};

} // namespace

PlannerImageSources::PlannerImageSources(int64_t cap, std::optional<std::filesystem::path> projectURL)
    : m_cap(cap)
    , m_projectURL(std::move(projectURL))
{
}

std::vector<std::string> PlannerImageSources::collect(const std::vector<std::string>& queryImageSources,
    const std::vector<AgentHistoryItem>& history, const std::vector<AgentObservation>& observations,
    const std::map<std::string, AgentToolSpec>& toolSpecsByName, int64_t stepIndex) const
{
    // Also guards the cast below, where a negative cap would become a huge one.
    if (m_cap <= 0)
        return {};
    SourceList list(static_cast<size_t>(m_cap));
    // Newest first, so when the cap is reached it is the older observations that lose their
    // images.
    for (auto observation = observations.rbegin(); observation != observations.rend() && !list.isFull(); ++observation) {
        for (auto& source : imageSources(*observation, toolSpecsByName))
            list.add(std::move(source));
    }
    // Query and history images are offered at step 0 only; later steps get images from
    // observations alone.
    if (stepIndex != 0)
        return list.take();
    for (const auto& source : queryImageSources)
        list.add(normalizedImageSource(source));
    // Again newest first, filling whatever room the observations and the query left.
    for (auto item = history.rbegin(); item != history.rend() && !list.isFull(); ++item) {
        for (const auto& source : item->imageSources.value_or(std::vector<std::string> {}))
            list.add(normalizedImageSource(source));
    }
    return list.take();
}

std::vector<std::string> PlannerImageSources::imageSources(const AgentObservation& observation,
    const std::map<std::string, AgentToolSpec>& toolSpecsByName) const
{
    auto spec = toolSpecsByName.find(observation.toolName);
    if (!observation.output || spec == toolSpecsByName.end() || !spec->second.mediaOutputPaths)
        return {};
    // No cap here, the list only removes repeats; `collect` applies the real cap across all
    // observations.
    SourceList list(SIZE_MAX);
    for (const auto& path : *spec->second.mediaOutputPaths) {
        // A malformed path is skipped on its own and the tool's other paths still count.
        auto tokens = parseMediaPath(path);
        if (!tokens)
            continue;
        for (const auto& value : values(*observation.output, *tokens)) {
            // A path may end at a number, object or array; such values are passed over.
            if (const auto* text = value.stringValue())
                list.add(normalizedImageSource(*text));
        }
    }
    return list.take();
}

std::optional<std::string> PlannerImageSources::normalizedImageSource(std::string_view source) const
{
    return AgentImageSourceNormalizer::normalize(source, m_projectURL);
}

// Splits at dots and turns a trailing "[*]" into a step of its own: "result.images[*].path" gives
// key result, key images, wildcard, key path.
std::optional<std::vector<MediaPathToken>> PlannerImageSources::parseMediaPath(std::string_view path)
{
    const auto trimmed = unicode::trimmingWhitespace(path);
    if (trimmed.empty())
        return std::nullopt;
    std::vector<MediaPathToken> tokens;
    size_t start = 0;
    while (true) {
        const size_t dot = trimmed.find('.', start);
        const auto piece = unicode::trimmingWhitespace(std::string_view(trimmed).substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        // An empty piece rejects the whole path, as in "a..b" or "a.", where the last search
        // starts at the end of the text.
        if (piece.empty())
            return std::nullopt;
        // Must come before the suffix test, which a bare "[*]" would also pass.
        if (piece == wildcard) {
            tokens.push_back({ MediaPathToken::ArrayWildcard {} });
        } else if (piece.ends_with(wildcard)) {
            const auto key = piece.substr(0, piece.size() - wildcard.size());
            if (key.empty())
                return std::nullopt;
            tokens.push_back({ MediaPathToken::Key { key } });
            tokens.push_back({ MediaPathToken::ArrayWildcard {} });
        } else {
            tokens.push_back({ MediaPathToken::Key { piece } });
        }
        if (dot == std::string::npos)
            return tokens;
        start = dot + 1;
    }
}

// Follows the tokens depth first and returns the values reached, in array order. For key images,
// wildcard, key path, the output {"images": [{"path": "a"}, {"path": "b"}]} gives "a" and "b".
JsonArray PlannerImageSources::values(const AnyCodableValue& value, const std::vector<MediaPathToken>& tokens, size_t index)
{
    if (index == tokens.size())
        return { value };
    if (const auto* key = std::get_if<MediaPathToken::Key>(&tokens[index].step)) {
        // A missing member, or a value that is not an object, ends this branch with nothing
        // instead of an error.
        const auto* member = value.isObject() ? value[key->name] : nullptr;
        return member ? values(*member, tokens, index + 1) : JsonArray {};
    }
    JsonArray reached;
    // A wildcard on something other than an array likewise reaches nothing.
    if (const auto* array = value.arrayValue()) {
        for (const auto& element : *array) {
            auto more = values(element, tokens, index + 1);
            reached.insert(reached.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
    }
    return reached;
}

} // namespace tolvin
