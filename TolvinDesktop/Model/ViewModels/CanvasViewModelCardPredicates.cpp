/*
 * Answers small questions about titles, addresses and files and tidies import titles and Finder
 * references, working only from its arguments and the file system, never from the cards on the
 * board.
 */
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

#include <set>
#include <system_error>

namespace tolvin::desktop {

bool CanvasViewModel::isBrowserPlaceholderTitle(std::string_view title)
{
    return title == "Saved from Safari" || title == "Saved from Chrome" || title == "Saved from Browser" || title == "Loading...";
}

bool CanvasViewModel::isSVGImageURL(const Url& url)
{
    const std::string path = url.path().value_or(url.percentEncodedPath());
    const std::string extension = unicode::lowercased(std::filesystem::path(path).extension().string());
    if (extension == ".svg" || extension == ".svgz")
        return true;
    // Catches names outside the path's own extension, such as "view?file=a.svg#top".
    const std::string text = unicode::lowercased(url.string());
    return text.find(".svg?") != std::string::npos || text.find(".svg#") != std::string::npos;
}

bool CanvasViewModel::isRegularFileURL(const Url& url)
{
    const auto path = url.isFileURL() ? url.filePath() : std::nullopt;
    if (!path)
        return false;
    std::error_code error;
    // The error_code overload reports failure without throwing. Links are followed, so a link to a
    // folder gives false.
    const auto status = std::filesystem::status(*path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// A blank override counts as none. "report.v2.pdf" becomes "report.v2", and a blank name becomes
// "PDF".
std::string CanvasViewModel::sanitizedPDFImportTitle(const std::filesystem::path& file, const std::optional<std::string>& override)
{
    if (override) {
        std::string trimmed = unicode::trimmingWhitespace(*override);
        if (!trimmed.empty())
            return trimmed;
    }
    std::string name = unicode::trimmingWhitespace(file.stem().string());
    return name.empty() ? "PDF" : name;
}

std::vector<CanvasViewModel::FinderRevealCandidate> CanvasViewModel::compactFinderReferenceCandidates(
    const std::vector<std::optional<FinderRevealCandidate>>& candidates)
{
    std::vector<FinderRevealCandidate> result;
    std::set<std::filesystem::path> seen;
    for (const auto& candidate : candidates) {
        if (!candidate)
            continue;
        const auto path = FileSystem::standardized(candidate->url);
        // The first candidate for a standardized path wins, with its expectedDirectory; the order
        // is kept.
        if (seen.insert(path).second)
            result.push_back({ path, candidate->expectedDirectory });
    }
    return result;
}

} // namespace tolvin::desktop
