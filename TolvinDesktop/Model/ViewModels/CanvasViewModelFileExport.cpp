// Table, HTML, image and video cards saved as files of their own: a CSV file, a folder
// with the page, its style sheet and script, a copy of the local media file.
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Utilities/ExportFileClaim.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Turns one card into files under a chosen folder and returns the path of the result, or nothing
// on failure. The three save methods work alike: they take a base name from the card, have
// ExportFileClaim create the file or folder, and turn an exception into a log entry and an empty
// result. Tables are first built as CSV text, with each line brought to the header's width. Media
// needs a source first, which is the first candidate address that leads to an existing local file.
const Logger& exportLogger()
{
    static const Logger logger { "com.tolvin.desktop", "CanvasViewModel" };
    return logger;
}

// A quote is doubled, and a cell holding a comma, quote or line break is wrapped in quotes: a"b
// becomes "a""b", while plain text stays bare.
std::string escapedCSVCell(std::string_view cell)
{
    std::string escaped;
    for (const char c : cell) {
        escaped += c;
        if (c == '"')
            escaped += '"';
    }
    if (escaped.find_first_of(",\"\n\r") != std::string::npos)
        return "\"" + escaped + "\"";
    return escaped;
}

// Short rows are padded with empty cells and long ones cut, so for a width of 3 the cells a and b
// give "a,b,". The cells are taken by value because resize changes them.
std::string csvLine(std::vector<std::string> cells, size_t width)
{
    cells.resize(width);
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        line += escapedCSVCell(cells[i]);
    }
    return line;
}

} // namespace

// The header sets the width for every row. Lines are joined by line feeds, with none after the
// last.
std::string CanvasViewModel::markdownTableCSVString(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows)
{
    std::string text = csvLine(columns, columns.size());
    for (const auto& row : rows)
        text += "\n" + csvLine(row, columns.size());
    return text;
}

std::optional<fs::path> CanvasViewModel::saveTableExport(const CanvasCard& card, const fs::path& to)
{
    const std::string text = markdownTableCSVString(card.card.tableColumns(), card.card.tableRows());
    // Text that isn't valid UTF-8 is refused before a file is created, and without a log entry.
    if (!unicode::isValidUTF8(text))
        return std::nullopt;
    const std::string base = preferredExportBaseName({ makeSharedCard(card) });
    try {
        return ExportFileClaim::createFile(to, base, "csv", text, exportClaimObserver);
    } catch (const std::exception& error) {
        exportLogger().error("selection_table_export_failed",
            { { "destination", uniquedExportURL(to, base, "csv").string() }, { "error", std::string(error.what()) } });
        return std::nullopt;
    }
}

std::optional<fs::path> CanvasViewModel::saveHTMLExport(const CanvasCard& card, const fs::path& to)
{
    const std::string base = preferredExportBaseName({ makeSharedCard(card) });
    // Only a forecast for the log, in case creation fails; the folder really claimed replaces it
    // below.
    fs::path folder = uniquedDirectoryExportURL(to, base);
    try {
        fs::create_directories(to);
        folder = ExportFileClaim::createDirectory(to, base, exportClaimObserver);
        FileSystem::writeFileAtomically(folder / "index.html", card.card.htmlDocument());
        // The trimmed copy only decides whether there is anything to write; the file gets the text
        // with its whitespace. index.html has no such test and is written even when empty.
        if (const std::string css = card.card.htmlCSS(); !unicode::trimmingWhitespace(css).empty())
            FileSystem::writeFileAtomically(folder / "styles.css", css);
        if (const std::string js = card.card.htmlJS(); !unicode::trimmingWhitespace(js).empty())
            FileSystem::writeFileAtomically(folder / "script.js", js);
        return folder;
    } catch (const std::exception& error) {
        exportLogger().error("selection_html_export_failed", { { "destination", folder.string() }, { "error", std::string(error.what()) } });
        return std::nullopt;
    }
}

std::optional<fs::path> CanvasViewModel::saveMediaExport(const CanvasCard& card, const fs::path& to)
{
    const auto source = primaryMediaExportSourceURL(card);
    if (!source)
        return std::nullopt;
    // A file already in the target folder is returned as it is, without a second copy beside it.
    // The comparison is of path text, so symbolic links aren't resolved.
    if (source->parent_path().lexically_normal() == to.lexically_normal())
        return source->lexically_normal();
    // The extension comes with its dot, so photo.jpg gives jpg. A name ending in a bare dot gives
    // an empty string and takes the fallback by kind.
    std::string extension = source->has_extension() ? source->extension().string().substr(1) : std::string();
    if (extension.empty())
        extension = card.card.kind == CardKind::image ? "png" : card.card.kind == CardKind::video ? "mov" : "dat";
    const std::string base = preferredMediaExportBaseName(card, *source);
    try {
        return ExportFileClaim::copyFile(*source, to, base, extension, exportClaimObserver);
    } catch (const std::exception& error) {
        exportLogger().error("selection_media_export_failed", { { "source", source->string() },
            { "destination", uniquedExportURL(to, base, extension).string() }, { "error", std::string(error.what()) } });
        return std::nullopt;
    }
}

std::optional<fs::path> CanvasViewModel::primaryMediaExportSourceURL(const CanvasCard& card) const
{
    const CardData& data = card.card;
    std::vector<std::string> candidates;
    if (data.kind == CardKind::video) {
        if (const auto* video = data.payload.as<VideoCardContent>())
            candidates.push_back(video->url);
    } else if (data.kind == CardKind::image) {
        // The current image comes first, then the address in an image payload, then a link's
        // images in their order; the first that exists wins.
        if (auto current = data.currentImageURL())
            candidates.push_back(std::move(*current));
        if (const auto* image = data.payload.as<ImageCardContent>())
            candidates.push_back(image->url);
        if (const auto* link = data.payload.as<LinkCardContent>())
            candidates.insert(candidates.end(), link->images.begin(), link->images.end());
    }
    const fs::path project = projectStore().projectURL().lexically_normal();
    for (const auto& candidate : candidates) {
        const auto url = CardImageHelper::url(candidate, project.empty() ? std::nullopt : std::optional(project));
        if (!url || !url->isFileURL())
            continue;
        const auto path = CardImageHelper::standardized(*url).filePath();
        // With an error code, a path that can't be checked counts as absent and the search goes on
        // instead of throwing.
        std::error_code error;
        if (path && fs::exists(*path, error))
            return path;
    }
    return std::nullopt;
}

} // namespace tolvin::desktop
