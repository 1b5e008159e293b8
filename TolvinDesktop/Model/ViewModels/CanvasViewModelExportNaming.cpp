// Names of the files the selection save writes: a title per card, made into a safe
// lower-case base name, made unique in the target folder by a counter.
#include "Model/Utilities/ExportFileClaim.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Regex.hpp"
#include "Platform/UnicodeProperties.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

// The card's own title wins when it is not blank; otherwise a fixed word for the kind is used, or
// for rich text the title extracted from its text. The result is not yet fit for a file name:
// sanitizedExportBaseName does that.
std::string CanvasViewModel::markdownExportPreferredTitle(const CanvasCard& card)
{
    const CardData& data = card.card;
    if (std::string title = unicode::trimmingWhitespace(data.title); !title.empty())
        return title;
    switch (data.kind) {
    case CardKind::link: return unicode::trimmingWhitespace(data.link()).empty() ? "card" : "link-card";
    case CardKind::image: return "image";
    case CardKind::chat: return "chat";
    case CardKind::richText: return extractTitle(data.richText()).value_or("document");
    case CardKind::html: return "html-card";
    case CardKind::browser: return "browser";
    case CardKind::folder: return "folder";
    case CardKind::table: return "table";
    case CardKind::video: return "video";
    }
    // Reached by a kind the switch does not list, which is then named by its raw value.
    return std::string(rawValue(data.kind));
}

// For example " Q3: Plan / v2 " is trimmed, the colon and the slash become hyphens, the spaces
// follow, runs shrink to one hyphen, and the result is "q3-plan-v2".
std::string CanvasViewModel::sanitizedExportBaseName(std::string_view name, std::string_view fallback)
{
    std::string kept;
    for (const char32_t scalar : unicode::scalars(unicode::trimmingWhitespace(name))) {
        // Dots and path separators are not in the kept set, so the base name brings neither an
        // extension nor a folder of its own.
        const bool keep = unicode::isLetterMarkOrNumber(scalar) || scalar == '-' || scalar == '_' || scalar == ' ';
        kept += keep ? unicode::utf8(scalar) : std::string("-");
    }
    static const Regex whiteSpace = Regex::fixed(R"(\s+)");
    static const Regex hyphens = Regex::fixed(R"(-{2,})");
    std::string_view result;
    // White space is replaced before the hyphens are collapsed, because the replacement creates
    // new runs: "a - b" becomes "a---b" and then "a-b".
    std::string collapsed = hyphens.replacingMatches(whiteSpace.replacingMatches(kept, "-"), "-");
    result = collapsed;
    while (!result.empty() && (result.front() == '-' || result.front() == '_'))
        result.remove_prefix(1);
    while (!result.empty() && (result.back() == '-' || result.back() == '_'))
        result.remove_suffix(1);
    // A name of nothing but replaced characters ends up empty: "///" shrinks to "-", which is
    // trimmed away. The fallback is returned as given, without being cleaned.
    if (result.empty())
        return std::string(fallback);
    return unicode::lowercased(result);
}

// An empty list is named "selection", as several cards are.
std::string CanvasViewModel::preferredExportBaseName(const CanvasCardList& cards)
{
    if (cards.size() != 1)
        return "selection";
    return sanitizedExportBaseName(markdownExportPreferredTitle(*cards.front()), rawValue(cards.front()->card.kind));
}

std::string CanvasViewModel::preferredMediaExportBaseName(const CanvasCard& card, const fs::path& sourceURL)
{
    // The media file's own name is preferred, without its last extension; the card's title steps
    // in when that name is blank.
    const std::string stem = sourceURL.stem().string();
    if (!unicode::trimmingWhitespace(stem).empty())
        return sanitizedExportBaseName(stem, rawValue(card.card.kind));
    return preferredExportBaseName({ makeSharedCard(card) });
}

fs::path CanvasViewModel::uniquedExportURL(const fs::path& in, std::string_view preferredBaseName, std::string_view pathExtension)
{
    return ExportFileClaim::firstFree(in, preferredBaseName, pathExtension);
}

fs::path CanvasViewModel::uniquedDirectoryExportURL(const fs::path& in, std::string_view preferredBaseName)
{
    return ExportFileClaim::firstFree(in, preferredBaseName, {});
}

} // namespace tolvin::desktop
