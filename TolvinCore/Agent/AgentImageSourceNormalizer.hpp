// Turns an image named by an agent or a user (data URI, web URL, board resource URL, file
// URL, absolute, "~" or project-relative path) into one usable form: the URI or URL as
// given, or an absolute local file path.
#pragma once

#include "Agent/AgentImageSource.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// Stateless; safe from any thread. Reads the file system only to ask whether a path
// exists and where symbolic links lead, never file contents, and never the network.
struct AgentImageSourceNormalizer {
    AgentImageSourceNormalizer() = delete;

    // The normalised source; absent only when the source is empty once trimmed. A source
    // that cannot be resolved comes back trimmed, for the caller to judge.
    static std::optional<std::string> normalize(std::string_view source, const std::optional<std::filesystem::path>& projectURL);

    // As normalize, with the kind of the result. Board resource URLs and relative paths
    // resolve only to existing entries inside the project (inside its "resources" folder
    // for resource URLs) after symbolic links are followed, so a link that leads out of
    // the project resolves to nothing.
    static std::optional<AgentImageSource> resolve(std::string_view source, const std::optional<std::filesystem::path>& projectURL);
};

} // namespace tolvin
