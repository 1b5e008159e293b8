/*
 * Turns the text of an output path into one location by trying its possible forms in a fixed
 * order, then tests that location for containment in the project folder.
 */
#include "Agent/Tools/RuntimeControl/RuntimeOutputPath.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <string>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

bool startsWithFileScheme(std::string_view text)
{
    return text.size() >= 5 && unicode::lowercased(text.substr(0, 5)) == "file:";
}

} // namespace

std::optional<fs::path> RuntimeOutputPath::resolved(std::string_view outputPath, const fs::path& projectURL)
{
    const std::string path = unicode::trimmingWhitespace(outputPath);
    if (startsWithFileScheme(path)) {
        auto url = Url::parse(path);
        return url ? url->filePath() : std::nullopt;
    }
    if (path == "~" || path.starts_with("~/")) {
        try {
            // A lone "~" has length 1, so the min keeps substr from starting past the end, which
            // would throw: "~" leaves "" and "~/shots/a.png" leaves "shots/a.png".
            return Paths::homeDirectory() / path.substr(std::min<size_t>(path.size(), 2));
        } catch (const Error&) {
            return std::nullopt;
        }
    }
    if (path.starts_with("~"))
        return std::nullopt;
    const fs::path location(path);
    return location.is_absolute() ? location : projectURL / location;
}

bool RuntimeOutputPath::staysInsideProject(std::string_view outputPath, const fs::path& projectURL)
{
    if (unicode::trimmingWhitespace(outputPath).empty())
        return true;
    const auto location = resolved(outputPath, projectURL);
    // A path that cannot be resolved counts as outside, so the answer is false rather than an
    // error.
    return location && FileSystem::isContained(*location, projectURL);
}

} // namespace tolvin
