// The images a multimodal planner is shown: those tool outputs hold at their declared
// media output paths, then (on the first step) those of the query and the history.
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Agent/AgentObservation.hpp"
#include "Agent/AgentToolSpec.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvin {

// One step of a media output path: a member name, or every element of an array.
struct MediaPathToken {
    struct Key {
        std::string name;
        bool operator==(const Key&) const = default;
    };
    struct ArrayWildcard {
        bool operator==(const ArrayWildcard&) const = default;
    };

    std::variant<Key, ArrayWildcard> step;

    bool operator==(const MediaPathToken&) const = default;
};

class PlannerImageSources {
public:
    // `cap` images at most (none when it is 0 or less); sources are normalised against
    // `projectURL` and compared by their normalised text.
    PlannerImageSources(int64_t cap, std::optional<std::filesystem::path> projectURL);

    // In order: the run's observations newest first; at step 0 only, the query's images,
    // then the history newest first. Each source once.
    std::vector<std::string> collect(const std::vector<std::string>& queryImageSources, const std::vector<AgentHistoryItem>& history,
        const std::vector<AgentObservation>& observations, const std::map<std::string, AgentToolSpec>& toolSpecsByName,
        int64_t stepIndex) const;

    // The normalised images an observation's output holds at its tool's media paths.
    std::vector<std::string> imageSources(const AgentObservation& observation, const std::map<std::string, AgentToolSpec>& toolSpecsByName) const;

    std::optional<std::string> normalizedImageSource(std::string_view source) const;

    // "a.b[*].c" into key, key, wildcard, key; absent for an empty path, an empty piece
    // or a wildcard without a key before it in the same piece.
    static std::optional<std::vector<MediaPathToken>> parseMediaPath(std::string_view path);
    // The values `tokens` reach from `value`, starting at token `index`.
    static JsonArray values(const AnyCodableValue& value, const std::vector<MediaPathToken>& tokens, size_t index = 0);

private:
    const int64_t m_cap;
    const std::optional<std::filesystem::path> m_projectURL;
};

} // namespace tolvin
