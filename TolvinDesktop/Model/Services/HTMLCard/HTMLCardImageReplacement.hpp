// Putting a file the user chose in place of an image of an HTML card's page: the file
// goes into the project's resources folder (or is used where it lies inside it) and
// the page gets its resource URL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop::HTMLCardImageReplacement {

// The name a copy gets: "Logo.final.svg" with tag "1A2B3C4D" is "Logo.final-1A2B3C4D.svg";
// a name without an extension gets no dot.
std::string copyName(const std::filesystem::path& chosenFile, std::string_view tag);

// The tolvin-resource URL of a file inside `resourcesFolder`, each path segment
// percent-encoded; absent for a path outside it (a sibling "resources-old" included).
std::optional<std::string> resourceURL(const std::filesystem::path& destination, const std::filesystem::path& resourcesFolder);

// The resource URL of `chosenFile` for the project at `projectPath`: a file inside the
// resources folder as it is, any other copied in under copyName with a fresh tag (the
// folder made when missing; an existing file is never replaced). Absent when the copy
// fails or the file lands outside the folder.
std::optional<std::string> importedResourceURL(const std::filesystem::path& chosenFile, const std::filesystem::path& projectPath);

} // namespace tolvin::desktop::HTMLCardImageReplacement
