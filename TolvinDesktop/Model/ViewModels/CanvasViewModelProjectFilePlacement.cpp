// Files and folders of the project placed on the canvas where they lie: the card shows the
// file and is bound to it (one file, one card), so dropping it again reveals that card.
// Files outside the project are none of this: their callers import them.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Models/VideoCardContent.hpp"
#include "Model/Utilities/CSVParser.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// One size both positions a new HTML card and is stored as its actual size, so centring and the
// card's frame agree only while both read this constant.
constexpr Size htmlCardSize { 640, 420 };
constexpr double revealGroupFitPadding = 140;

// The extension without its dot and in lower case, so "Sales.CSV" gives "csv" and matches the
// literal tested below. The substr(1) relies on has_extension() for the dot being there.
std::string lowercasedExtension(const fs::path& path)
{
    return path.has_extension() ? unicode::lowercased(path.extension().string().substr(1)) : std::string();
}

// Text that cannot be read or is not valid UTF-8 gives nothing instead of an exception, so the
// caller can fall through to a plainer kind of card. The limit handed to the read is 64 << 20,
// that is 67,108,864 bytes.
std::optional<std::string> readText(const fs::path& path)
{
    try {
        std::string text = SafeFs::readRegularFile(path, size_t(64) << 20);
        if (!unicode::isValidUTF8(text))
            return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// Tries the kinds of card in a fixed order and returns at the first that fits; a file that fails
// to read as one kind moves on to the next test. The result is empty for a path outside the
// project or one that does not exist. A path that already has a card ignores the point and
// placeAtCenter.
std::optional<Uuid> CanvasViewModel::ingestFilesystemNativeProjectPathURL(const fs::path& url, Point point, bool focus, bool placeAtCenter)
{
    const fs::path path = url.lexically_normal();
    auto relative = nativeProjectRelativePath(path);
    if (!relative)
        return std::nullopt;
    std::error_code error;
    // This status follows links, so a link to a folder is handled as a folder and a link to
    // nothing as a missing path.
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return std::nullopt;
    const bool isDirectory = fs::is_directory(status);

    // Must come before any card is made: this lookup is what keeps one file to one card.
    if (const auto existing = existingFilesystemBoundCardID(*relative)) {
        revealCard(*existing, std::nullopt, true, true);
        if (focus)
            focusCardUsingNativeCamera(*existing, revealGroupFitPadding, std::nullopt);
        return existing;
    }

    const std::string title = nativeFilesystemDisplayTitle(path, isDirectory);
    // Hands the id back so that a branch can create, register and return in one expression. The
    // relative path registered here is the same key the lookup above uses.
    const auto bind = [&](const Uuid& id, CardKind kind) {
        registerFilesystemBindingForQueuedSaves(id, *relative, kind, FilesystemCardFileOwnership::userFile);
        return id;
    };
    // For the creators below that are not given a title.
    const auto retitle = [&](const Uuid& id) { updateCard(id, [&](CardData& data) { data.title = title; }); };

    if (isDirectory) {
        // Only a folder whose index.html can be read becomes a page; any other folder becomes a
        // link to the folder.
        if (auto page = readNativeFilesystemHTMLCard(path))
            return bind(addFilesystemHTMLCard(title, std::move(*page), point, focus, placeAtCenter), CardKind::html);
        return addLocalFileCard(path, point, focus, placeAtCenter, "local_folder_link");
    }

    // Tried before the extension is looked at, so a path that reads as a link never reaches the
    // tests below.
    if (auto link = readNativeFilesystemLinkCard(path)) {
        CardData data(Uuid::random(), title, true, std::nullopt, CardPayload(std::move(*link)));
        return bind(addCardData(std::move(data), point, focus, placeAtCenter), CardKind::link);
    }

    const std::string extension = lowercasedExtension(path);
    // A table that cannot be read or parsed leaves this block without returning and ends, at the
    // latest, as a linked file.
    if (extension == "csv") {
        const auto text = readText(path);
        if (const auto table = text ? CSVParser::parse(*text) : std::nullopt) {
            // The new card is found by comparing ids before and after: {A, B} becoming {A, B, T}
            // gives T. Ids are kept rather than cards, so they outlast changes to the list.
            std::set<Uuid> before;
            for (const auto& card : cards())
                before.insert(card->id);
            addTableCard(table->columns, table->rows, false, point, focus, placeAtCenter);
            std::optional<Uuid> added;
            for (const auto& card : cards()) {
                if (!before.contains(card->id)) {
                    added = card->id;
                    break;
                }
            }
            if (!added)
                return std::nullopt;
            // The title changes the cards: no card of the list may be held across it.
            retitle(*added);
            return bind(*added, CardKind::table);
        }
    }
    if (externalRichTextFileExtensions().contains(extension)) {
        if (const auto text = readText(path)) {
            const Uuid id = addRichTextCard(*text, std::nullopt, point, focus, placeAtCenter, RichTextSizingMode::adaptToContent, std::nullopt,
                path, CodableColor { 1, 1, 1, 1 });
            retitle(id);
            return bind(id, CardKind::richText);
        }
    }
    // Video and image creators take placeAtCenter before focus, the reverse of the other creators
    // here. Both are bool, so a swap would compile without a word.
    if (VideoCardContent::supportedVideoExtensions().contains(extension))
        return bind(addVideoCard(Url::fromFilePath(path), point, placeAtCenter, focus), CardKind::video);
    if (supportedImageExtensions().contains(extension))
        return bind(addImageCard(Url::fromFilePath(path), point, placeAtCenter, focus, std::nullopt), CardKind::image);

    // The last resort for every other file. It may yield no card, so the title is set only when
    // there is an id.
    const auto id = addLinkedLocalPathCard(path, point, focus, placeAtCenter);
    if (id)
        retitle(*id);
    return id;
}

Uuid CanvasViewModel::addFilesystemHTMLCard(const std::string& title, NativeHTMLCard page, Point point, bool focus, bool placeAtCenter)
{
    const Point origin = creatorPosition(point, htmlCardSize, placeAtCenter);
    CardData::Parameters parameters;
    parameters.htmlDocument = std::move(page.html);
    parameters.htmlCSS = std::move(page.css);
    parameters.htmlJS = std::move(page.js);
    // A page of the project may load what it links to.
    parameters.htmlAllowRemoteAssets = true;
    CanvasCard placed(CardData::create(CardKind::html, title, std::move(parameters)), origin, currentFolderId.get(), historyNow());
    // Set before the card is committed, so the folder layout below already meets it at its full
    // size.
    placed.actualWidth = htmlCardSize.width;
    placed.actualHeight = htmlCardSize.height;
    const Uuid id = commitCreatedCard(std::move(placed), { "Add HTML" });
    // The wanted centre is kept under the card's id, which is known only once the card is
    // committed.
    if (placeAtCenter)
        pendingCenterById[id] = point;
    applyFolderLayoutIfNeeded(currentFolderId.get());
    // Aims at a point inside the card, not at its corner: an origin of (100, 50) scrolls to (280,
    // 250).
    if (focus)
        postScrollToPoint({ origin.x + 180, origin.y + 200 });
    return id;
}

} // namespace tolvin::desktop
