// Link, chat and text cards saved as one markdown file: one card in its own form where it
// has one, several as sections under a heading each, separated by rules. Files of the
// project are linked by paths relative to the file, other files by absolute paths.
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Utilities/DesktopFilesystemMarkdownLinkBridge.hpp"
#include "Model/Utilities/ExportFileClaim.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Turns a set of cards into one markdown text and writes it into the directory it was built for.
// saveMarkdownExport picks the form: the link codec for a lone card with a link payload, otherwise
// markdownExportContent, which returns a lone text card's own markdown or joins the sections from
// markdownExportSection. Picture, video and link card addresses pass through
// markdownExportLinkTarget, which chooses between a relative path, an absolute path and the text
// as it stands. The destination directory travels down to it as the base, so relative links hold
// only for a file saved there.
std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

std::string trimmed(std::string_view text) { return unicode::trimmingWhitespace(text); }

// Resolves symlinks in the part of the path that exists, so the path need not exist as a whole. On
// an error it falls back to tidying the text of the path. Paths are comparable only when both have
// gone through here.
fs::path resolvedPath(const fs::path& path)
{
    std::error_code error;
    fs::path real = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : real;
}

// A bare pipe would end the cell and a line break would end the row, so "a|b" over "c" becomes
// "a\|b c".
std::string escapedTableCell(std::string cell)
{
    std::string escaped;
    for (const char c : cell) {
        if (c == '|')
            escaped += "\\|";
        else if (c == '\n')
            escaped += ' ';
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

// Returns nullopt both for text that is not valid UTF-8 and for a failed write; only the failed
// write is logged.
std::optional<fs::path> CanvasViewModel::saveMarkdownExport(const CanvasCardList& cards, const fs::path& to)
{
    std::optional<std::string> text;
    if (cards.size() == 1 && cards.front()->card.kind == CardKind::link) {
        // A link card with some other payload leaves the text unset and gets the general section
        // form below.
        if (const auto* link = cards.front()->card.payload.as<LinkCardContent>())
            text = FilesystemMarkdownLinkCardCodec::encode(DesktopFilesystemMarkdownLinkBridge::document(*link));
    }
    if (!text)
        text = markdownExportContent(cards, to);
    // Checked before a file is claimed, so unusable text leaves no file behind.
    if (!unicode::isValidUTF8(*text))
        return std::nullopt;
    try {
        return ExportFileClaim::createFile(to, preferredExportBaseName(cards), "md", *text, exportClaimObserver);
    } catch (const std::exception& error) {
        Logger { "com.tolvin.desktop", "CanvasViewModel" }.error("selection_markdown_export_failed",
            { { "path", uniquedExportURL(to, preferredExportBaseName(cards), "md").string() }, { "error", std::string(error.what()) } });
        return std::nullopt;
    }
}

std::string CanvasViewModel::markdownExportContent(const CanvasCardList& cards, const fs::path& destinationDirectoryURL) const
{
    // A lone text card is returned untrimmed and without a title heading. If it holds only
    // whitespace it falls through, and the result is just its heading.
    if (cards.size() == 1 && cards.front()->card.kind == CardKind::richText) {
        std::string markdown = cards.front()->card.richText();
        if (!trimmed(markdown).empty())
            return markdown;
    }
    std::vector<std::string> sections;
    for (const auto& card : cards) {
        // Folders yield no section and so bring no stray rule. A selection of folders alone gives
        // an empty text.
        if (auto section = markdownExportSection(*card, destinationDirectoryURL))
            sections.push_back(std::move(*section));
    }
    // The blank line before the dashes is needed: directly under a line of text, markdown reads
    // them as a heading underline.
    return joined(sections, "\n\n---\n\n");
}

// Collects blocks, starting with the title heading, and joins them with blank lines. A card
// without content therefore still yields its heading; nullopt is for folders only.
std::optional<std::string> CanvasViewModel::markdownExportSection(const CanvasCard& card, const fs::path& base) const
{
    const CardData& data = card.card;
    if (data.kind == CardKind::folder)
        return std::nullopt;
    const std::string title = markdownExportPreferredTitle(card);
    std::vector<std::string> blocks { "# " + title };
    const auto add = [&](std::string block) { blocks.push_back(std::move(block)); };
    const auto addTrimmed = [&](const std::optional<std::string>& text) {
        if (text)
            add(trimmed(*text));
    };
    switch (data.kind) {
    case CardKind::link: {
        // The card's own images go in ahead of the available ones, so they come first in the
        // deduplicated list.
        std::vector<std::string> images = data.images();
        for (auto& image : data.availableImages())
            images.push_back(std::move(image));
        for (auto& line : markdownExportImageLines(title, deduplicatedImageURLsPreservingOrder(images), base))
            add(std::move(line));
        // The label keeps the link as the card has it, while the target may have become a path.
        // The angle brackets let the target hold spaces and parentheses, which are common in file
        // names.
        if (const auto target = markdownExportLinkTarget(data.link(), base))
            add("- URL: [" + data.link() + "](<" + *target + ">)");
        addTrimmed(data.summary());
        addTrimmed(data.note());
        // Rows are joined by single line breaks into one block, which keeps heading and list
        // together when the blocks are spaced apart.
        if (const auto rows = data.rowItems(); !rows.empty()) {
            std::vector<std::string> lines { "## Details" };
            for (const auto& row : rows)
                lines.push_back("- " + row.label + ": " + rowContentString(row));
            add(joined(lines, "\n"));
        }
        addTrimmed(data.richText());
        break;
    }
    case CardKind::chat:
        if (const auto chat = data.chat(); chat && !chat->messages.empty()) {
            std::vector<std::string> paragraphs;
            // A message whose role is not user is labelled as the assistant's.
            for (const auto& message : chat->messages)
                paragraphs.push_back(std::string(message.role == node::ChatMessage::Role::user ? "**User:** " : "**Assistant:** ") + message.text);
            add(joined(paragraphs, "\n\n"));
        }
        break;
    case CardKind::richText:
        addTrimmed(data.richText());
        break;
    case CardKind::image:
        if (const auto* image = data.payload.as<ImageCardContent>()) {
            if (const auto target = markdownExportLinkTarget(image->url, base))
                add("![" + title + "](<" + *target + ">)");
        }
        addTrimmed(data.summary());
        break;
    case CardKind::html:
        addTrimmed(data.summary());
        // The html block is written even for an empty document, while blank CSS and script are
        // left out. Code goes in untrimmed to keep its indentation.
        add("```html\n" + data.htmlDocument() + "\n```");
        if (!trimmed(data.htmlCSS()).empty())
            add("```css\n" + data.htmlCSS() + "\n```");
        if (!trimmed(data.htmlJS()).empty())
            add("```javascript\n" + data.htmlJS() + "\n```");
        break;
    case CardKind::browser:
        // The address is written as the card has it, without a pass through
        // markdownExportLinkTarget.
        if (const std::string url = data.browserURL(); !trimmed(url).empty())
            add("- URL: [" + url + "](<" + url + ">)");
        addTrimmed(data.summary());
        break;
    case CardKind::table:
        add(markdownTableString(data.tableColumns(), data.tableRows()));
        break;
    case CardKind::video:
        if (const auto* video = data.payload.as<VideoCardContent>()) {
            if (video->thumbnailURL) {
                if (const auto target = markdownExportLinkTarget(*video->thumbnailURL, base))
                    add("![" + title + "](<" + *target + ">)");
            }
            if (const auto target = markdownExportLinkTarget(video->url, base))
                add("[Open Video](<" + *target + ">)");
        }
        addTrimmed(data.summary());
        break;
    case CardKind::folder:
        break;
    }
    // addTrimmed adds an empty block for a blank field, and a table without columns is empty too.
    // Left in, they would pile up blank lines.
    std::erase_if(blocks, [](const std::string& block) { return block.empty(); });
    return joined(blocks, "\n\n");
}

std::vector<std::string> CanvasViewModel::markdownExportImageLines(const std::string& title, const std::vector<std::string>& imageURLs,
    const fs::path& baseDirectoryURL) const
{
    std::vector<std::string> lines;
    for (const auto& url : imageURLs) {
        // A blank address has no target and gets no line.
        if (const auto target = markdownExportLinkTarget(url, baseDirectoryURL))
            lines.push_back("![" + title + "](<" + *target + ">)");
    }
    return lines;
}

// Blank text gives nullopt, and text that resolves to no file or scheme comes back trimmed but
// otherwise unchanged. Web addresses come back in resolved form, files as paths.
std::optional<std::string> CanvasViewModel::markdownExportLinkTarget(std::string_view text, const fs::path& baseDirectoryURL) const
{
    const std::string value = trimmed(text);
    if (value.empty())
        return std::nullopt;
    const fs::path project = projectStore().projectURL().lexically_normal();
    // Without a project the helper gets no base directory rather than an empty one.
    const auto resolved = CardImageHelper::url(value, project.empty() ? std::nullopt : std::optional(project));
    if (!resolved || (!resolved->isFileURL() && !resolved->scheme()))
        return value;
    if (!resolved->isFileURL())
        return resolved->string();
    const auto file = CardImageHelper::standardized(*resolved).filePath();
    if (!file)
        return value;
    // Should no relative path come out, the absolute one below is used for a project file as well.
    if (isPathWithin(project, *file)) {
        if (auto relative = relativePath(baseDirectoryURL.lexically_normal(), *file))
            return relative;
    }
    return file->string();
}

// Compares resolved paths as text; the root itself counts as within.
bool CanvasViewModel::isPathWithin(const fs::path& root, const fs::path& candidate)
{
    std::string rootPath = resolvedPath(root).string();
    const std::string candidatePath = resolvedPath(candidate).string();
    if (rootPath == candidatePath)
        return true;
    // Without the closing slash, a root of /p/app would also take in /p/application/a.png.
    if (!rootPath.ends_with('/'))
        rootPath += '/';
    return candidatePath.starts_with(rootPath);
}

// Drops the shared leading parts, then climbs one level for each part left in the base. From
// /p/out/md to /p/img/a.png the shared parts are the root and p, two are left, and the result is
// ../../img/a.png.
std::optional<std::string> CanvasViewModel::relativePath(const fs::path& from, const fs::path& to)
{
    const auto components = [](const fs::path& path) {
        std::vector<std::string> parts;
        for (const auto& part : resolvedPath(path)) {
            // A trailing slash gives an empty last part, which would count as a directory and add
            // one climb too many.
            if (!part.empty())
                parts.push_back(part.string());
        }
        return parts;
    };
    const std::vector<std::string> base = components(from);
    const std::vector<std::string> target = components(to);
    if (base.empty() || target.empty())
        return std::nullopt;
    size_t common = 0;
    while (common < base.size() && common < target.size() && base[common] == target[common])
        ++common;
    std::vector<std::string> parts(base.size() - common, "..");
    parts.insert(parts.end(), target.begin() + static_cast<std::ptrdiff_t>(common), target.end());
    // Both paths are the same, and an empty link target would be useless, so the last name stands
    // in.
    if (parts.empty())
        return target.back();
    return joined(parts, "/");
}

// The header fixes the number of columns; without columns there is no table and the result is
// empty.
std::string CanvasViewModel::markdownTableString(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows)
{
    if (columns.empty())
        return {};
    const auto line = [&](std::vector<std::string> cells) {
        // Short rows are filled with empty cells and long ones cut. With three columns, a row of a
        // and b becomes "| a | b |  |".
        cells.resize(columns.size());
        for (auto& cell : cells)
            cell = escapedTableCell(std::move(cell));
        return "| " + joined(cells, " | ") + " |";
    };
    std::vector<std::string> lines { line(columns), line(std::vector<std::string>(columns.size(), "---")) };
    for (const auto& row : rows)
        lines.push_back(line(row));
    return joined(lines, "\n");
}

} // namespace tolvin::desktop
