// The files behind cards, shown selected in the file manager: the file a card is bound
// to, the local file its link, image, text source or video names, or else the side file
// the project keeps for it. Only what exists as the expected type is shown, each once.
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/FileSystem.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

// Collects paths for the selected cards and hands them to the desktop opener in one call, or beeps
// when none is left or there is no opener. For each card, explicitFinderReferenceCandidates
// gathers the paths that the card names, and cardResourceRevealURL is asked only if there are
// none. finderRevealTargets then checks every candidate against the disk, so one card can
// contribute several files.
void CanvasViewModel::revealSelectionInFinder()
{
    const std::vector<fs::path> targets = finderRevealTargets(actionCardsForSelection());
    if (!targets.empty() && m_desktopOpener) {
        m_desktopOpener->reveal(targets);
        return;
    }
    if (hooks.beep)
        hooks.beep();
}

// Wraps the one card in a list for the overload below; an id that isn't on the board gives an
// empty result.
std::vector<fs::path> CanvasViewModel::finderRevealTargets(const Uuid& forCardID) const
{
    for (const auto& placed : this->cards()) {
        if (placed->id == forCardID)
            return finderRevealTargets(CanvasCardList { placed });
    }
    return {};
}

std::vector<fs::path> CanvasViewModel::finderRevealTargets(const CanvasCardList& cards) const
{
    std::vector<fs::path> results;
    // seen drops duplicates across all the cards, while results keeps the order in which the paths
    // were found.
    std::set<fs::path> seen;
    for (const auto& placed : cards) {
        std::vector<FinderRevealCandidate> candidates = explicitFinderReferenceCandidates(*placed);
        // The test is on the candidates, not on the files found: a card that names a file which is
        // gone does not turn to its side file.
        if (candidates.empty()) {
            if (auto resource = cardResourceRevealURL(*placed))
                candidates.push_back({ std::move(*resource), std::nullopt });
        }
        for (const auto& candidate : candidates) {
            const fs::path path = FileSystem::standardized(candidate.url);
            std::error_code error;
            // The form with an error code reports trouble through the status instead of throwing,
            // and a path that isn't found is skipped.
            const fs::file_status status = fs::status(path, error);
            if (!fs::exists(status))
                continue;
            // Only a bound file sets an expectation; a candidate without one may be a file or a
            // folder. An html card whose bound path is now a plain file is skipped here.
            if (candidate.expectedDirectory && *candidate.expectedDirectory != fs::is_directory(status))
                continue;
            if (seen.insert(path).second)
                results.push_back(path);
        }
    }
    return results;
}

// The bound file is put first, then the addresses that suit the card's kind. Entries may be empty,
// as when a link isn't local, and are dropped together at the end.
std::vector<CanvasViewModel::FinderRevealCandidate> CanvasViewModel::explicitFinderReferenceCandidates(const CanvasCard& card) const
{
    const CardData& data = card.card;
    const auto* image = data.payload.as<ImageCardContent>();
    const auto* link = data.payload.as<LinkCardContent>();
    std::vector<std::optional<FinderRevealCandidate>> candidates { filesystemBindingRevealCandidate(card) };
    // Stops at the first image with a local address and passes over those before it.
    const auto firstLinkImage = [&]() -> std::optional<FinderRevealCandidate> {
        if (!link)
            return std::nullopt;
        for (const auto& text : link->images) {
            if (const auto url = localFileURL(text))
                return FinderRevealCandidate { *url->filePath(), std::nullopt };
        }
        return std::nullopt;
    };
    switch (data.kind) {
    case CardKind::link:
        candidates.push_back(finderRevealCandidate(std::optional(data.link())));
        candidates.push_back(finderRevealCandidate(data.currentImageURL()));
        candidates.push_back(firstLinkImage());
        if (image)
            candidates.push_back(finderRevealCandidate(std::optional(image->url)));
        break;
    case CardKind::image:
        candidates.push_back(finderRevealCandidate(data.currentImageURL()));
        if (image)
            candidates.push_back(finderRevealCandidate(std::optional(image->url)));
        candidates.push_back(firstLinkImage());
        break;
    case CardKind::richText:
        candidates.push_back(finderRevealCandidate(data.richTextSourceURL()));
        break;
    case CardKind::video:
        if (const auto* video = data.payload.as<VideoCardContent>())
            candidates.push_back(finderRevealCandidate(std::optional(video->url)));
        break;
    case CardKind::html:
    case CardKind::folder:
    case CardKind::table:
        break;
    // Returns before the binding is used. cardResourceRevealURL has nothing for these kinds
    // either, so they never yield a path.
    case CardKind::chat:
    case CardKind::browser:
        return {};
    }
    return compactFinderReferenceCandidates(candidates);
}

std::optional<CanvasViewModel::FinderRevealCandidate> CanvasViewModel::filesystemBindingRevealCandidate(const CanvasCard& card) const
{
    const auto binding = projectStore().filesystemBinding(card.id);
    // A binding made for another kind than the card has now is ignored.
    if (!binding || binding->kind() != card.card.kind)
        return std::nullopt;
    // html and folder cards are expected to be bound to directories, other kinds to anything else;
    // finderRevealTargets holds the path to that.
    const bool directory = binding->kind() == CardKind::html || binding->kind() == CardKind::folder;
    return FinderRevealCandidate { (projectStore().projectURL() / binding->relativePath).lexically_normal(), directory };
}

// Missing text, or an address that isn't a local file, gives no candidate.
std::optional<CanvasViewModel::FinderRevealCandidate> CanvasViewModel::finderRevealCandidate(const std::optional<std::string>& text) const
{
    if (!text)
        return std::nullopt;
    const auto url = localFileURL(*text);
    if (!url || !url->filePath())
        return std::nullopt;
    return FinderRevealCandidate { *url->filePath(), std::nullopt };
}

// The side files lie in a folder named by the card's id in upper case: content.md for rich text,
// html for pages, table.csv for tables. Existence is checked here already, so a card without its
// side file yields nothing.
std::optional<fs::path> CanvasViewModel::cardResourceRevealURL(const CanvasCard& card) const
{
    const fs::path folder = projectURL() / "resources" / "cards" / card.id.uppercaseString();
    std::error_code error;
    switch (card.card.kind) {
    case CardKind::richText:
        if (fs::exists(folder / "content.md", error))
            return (folder / "content.md").lexically_normal();
        return std::nullopt;
    case CardKind::html:
        if (fs::is_directory(folder / "html", error))
            return (folder / "html").lexically_normal();
        return std::nullopt;
    case CardKind::table:
        if (fs::exists(folder / "table.csv", error))
            return (folder / "table.csv").lexically_normal();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace tolvin::desktop
