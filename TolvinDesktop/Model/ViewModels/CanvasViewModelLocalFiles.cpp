// Local files and folders as cards: imported (copied into the project's resources, tables
// and texts read into their card), attached (always a file card for a copy) or linked
// where they lie. Nothing here reports an error: none means nothing was added.
#include "Model/Models/VideoCardContent.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/Utilities/CSVParser.hpp"
#include "Model/Utilities/MarkdownTableParser.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Turns a path on disk into a card, choosing the card by the file's extension. Paths are
// normalized and checked for existence first, and importing or dropping then offers them to
// ingestFilesystemNativeProjectPathURL, whose card, if there is one, ends the work. Importing
// builds on a copy made by importResource, or on the content read from the file; dropping mostly
// refers to the original path. Files without a card of their own kind end in addLocalFileCard,
// which describes them on a local link card.
enum class FileClass { video, image, text, table, other };

// The tests run in order, so an extension found in several sets takes the first match. Comparison
// is in lower case and without the dot: "Photo.PNG" is looked up as "png".
FileClass classify(const fs::path& path)
{
    // The check is needed because substr(1) throws on an empty string, which is what a name
    // without an extension gives.
    const std::string extension = path.has_extension() ? unicode::lowercased(path.extension().string().substr(1)) : std::string();
    if (VideoCardContent::supportedVideoExtensions().contains(extension))
        return FileClass::video;
    if (CanvasViewModel::supportedImageExtensions().contains(extension))
        return FileClass::image;
    if (CanvasViewModel::externalRichTextFileExtensions().contains(extension))
        return FileClass::text;
    if (extension == "csv")
        return FileClass::table;
    return FileClass::other;
}

// The extension is compared with its dot here, unlike in classify.
bool isTxt(const fs::path& path) { return unicode::lowercased(path.extension().string()) == ".txt"; }

// The whole file as text; none when it cannot be read (or is far too large for a card).
std::optional<std::string> readText(const fs::path& path)
{
    try {
        // The limit is 64 × 1,048,576 = 67,108,864 bytes; a failure arrives as an exception and
        // becomes an empty result, which callers answer with a file card.
        return SafeFs::readRegularFile(path, size_t(64) << 20);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isExistingFile(const fs::path& path)
{
    // With an error code these calls do not throw, and a path that cannot be examined counts as
    // not existing.
    std::error_code error;
    return fs::exists(path, error) && !fs::is_directory(path, error);
}

} // namespace

// The target is linked as it stands, so the caller decides whether that is a copy or the original.
// The source text goes only to analytics.
std::optional<Uuid> CanvasViewModel::addLocalFileCard(const fs::path& target, Point point, bool focus, bool placeAtCenter, std::string_view source)
{
    const LocalFileMetadata metadata = localFileMetadata(target);
    const auto badge = generatedThumbnailURL(metadata);
    CardData::Parameters parameters;
    parameters.linkSource = LinkCardSource::local;
    parameters.link = Url::fromFilePath(target.lexically_normal()).string();
    if (badge)
        parameters.images = { Url::fromFilePath(*badge).string() };
    // Without a generated badge there is no picture to show, so the image area starts hidden.
    parameters.isImageHidden = !badge;
    parameters.isNoteHidden = true;
    const std::string type = metadata.typeDescription ? unicode::trimmingWhitespace(*metadata.typeDescription) : std::string();
    // The Type row is present even without a usable description, while Size appears only when it
    // is known.
    parameters.rowItems.push_back(CardRowItem::keyValue("Type", type.empty() ? "File" : type));
    if (metadata.sizeInBytes)
        parameters.rowItems.push_back(CardRowItem::keyValue("Size", fileSizeFormatter(*metadata.sizeInBytes)));
    const Uuid id = addCardData(CardData::create(CardKind::link, metadata.fileName, std::move(parameters)), point, focus, placeAtCenter);
    Analytics::capture("card_created", { { "kind", "link" }, { "source", std::string(source) }, { "file_extension", metadata.extensionCacheKey } });
    return id;
}

std::optional<Uuid> CanvasViewModel::ingestLocalFileURL(const fs::path& url, Point point, bool focus, bool placeAtCenter)
{
    const fs::path path = url.lexically_normal();
    if (!isExistingFile(path))
        return std::nullopt;
    if (const auto bound = ingestFilesystemNativeProjectPathURL(path, point, focus, placeAtCenter))
        return bound;
    // The branches below do not hand back the id of what they add, so the ids from before are kept
    // and the new card is found by comparison at the end.
    std::set<Uuid> before;
    for (const auto& card : cards())
        before.insert(card->id);
    const auto fileCardForCopy = [&] {
        if (const auto copy = importResource(path))
            addLocalFileCard(*copy, point, focus, placeAtCenter, "local_file_resource");
    };
    const auto addTable = [&](std::vector<std::string> columns, std::vector<std::vector<std::string>> rows) {
        addTableCard(std::move(columns), std::move(rows), false, point, focus, placeAtCenter);
    };
    switch (classify(path)) {
    case FileClass::video:
        if (const auto copy = importResource(path))
            addVideoCard(Url::fromFilePath(*copy), point, placeAtCenter, focus);
        else
            fileCardForCopy();
        break;
    case FileClass::image:
        if (const auto copy = importResource(path))
            addCard(Url::fromFilePath(*copy), point, false, placeAtCenter, focus);
        else
            fileCardForCopy();
        break;
    case FileClass::table: {
        const auto text = readText(path);
        // A table that cannot be read or parsed still becomes a file card for its copy.
        const auto table = text ? CSVParser::parse(*text) : std::nullopt;
        if (table)
            addTable(table->columns, table->rows);
        else
            fileCardForCopy();
        break;
    }
    case FileClass::text: {
        const auto text = readText(path);
        if (!text) {
            fileCardForCopy();
            break;
        }
        // A .txt file skips the table search, so a Markdown table in it stays text; other text
        // files become a table card if the extractor finds a standalone table.
        if (!isTxt(path)) {
            if (auto table = MarkdownTableParser::extractStandaloneTable(*text)) {
                addTable(std::move(table->columns), std::move(table->rows));
                break;
            }
        }
        addRichTextCard(*text, std::nullopt, point, focus, placeAtCenter, RichTextSizingMode::adaptToContent, std::nullopt, std::nullopt, std::nullopt);
        break;
    }
    case FileClass::other:
        fileCardForCopy();
        break;
    }
    // If nothing was added, for instance because the copy failed, this finds no new id and the
    // result is none.
    for (const auto& card : cards()) {
        if (!before.contains(card->id))
            return card->id;
    }
    return std::nullopt;
}

// The content is not examined here: a picture or a CSV file also becomes a plain file card.
// Folders are refused, and a failed copy adds nothing.
std::optional<Uuid> CanvasViewModel::ingestLocalFileAsAttachment(const fs::path& url, Point point, bool focus, bool placeAtCenter)
{
    const fs::path path = url.lexically_normal();
    if (!isExistingFile(path))
        return std::nullopt;
    const auto copy = importResource(path);
    if (!copy)
        return std::nullopt;
    return addLocalFileCard(*copy, point, focus, placeAtCenter, "local_file_resource");
}

std::optional<Uuid> CanvasViewModel::ingestDroppedLocalPathURL(const fs::path& url, Point point, bool focus, bool placeAtCenter)
{
    const fs::path path = url.lexically_normal();
    std::error_code error;
    // Only existence is asked for, since a dropped folder is welcome here and becomes a link to
    // itself.
    if (!fs::exists(path, error))
        return std::nullopt;
    if (const auto bound = ingestFilesystemNativeProjectPathURL(path, point, focus, placeAtCenter))
        return bound;
    if (fs::is_directory(path, error))
        return addLocalFileCard(path, point, focus, placeAtCenter, "local_folder_link");
    switch (classify(path)) {
    case FileClass::video: {
        const auto copy = importResource(path);
        // If the copy fails, the video card refers to the original path.
        return addVideoCard(Url::fromFilePath(copy.value_or(path)), point, placeAtCenter, focus);
    }
    case FileClass::image:
        return addImageCard(Url::fromFilePath(path), point, placeAtCenter, focus, std::nullopt);
    case FileClass::text:
        // The path goes along with the text, which the import above leaves out. An unreadable file
        // leaves the switch and becomes a link card.
        if (const auto text = readText(path))
            return addRichTextCard(*text, std::nullopt, point, focus, placeAtCenter, RichTextSizingMode::adaptToContent, std::nullopt, path, std::nullopt);
        break;
    case FileClass::table:
    // Tables are not parsed on this path; a dropped CSV file is linked like an unknown type.
    case FileClass::other:
        break;
    }
    return addLocalFileCard(path, point, focus, placeAtCenter, "local_file_link");
}

// Files and folders alike are linked without looking at their type, copying them or trying the
// project's native path handling.
std::optional<Uuid> CanvasViewModel::addLinkedLocalPathCard(const fs::path& url, Point point, bool focus, bool placeAtCenter)
{
    const fs::path path = url.lexically_normal();
    std::error_code error;
    if (!fs::exists(path, error))
        return std::nullopt;
    return addLocalFileCard(path, point, focus, placeAtCenter, "local_file_link");
}

} // namespace tolvin::desktop
