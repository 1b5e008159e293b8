/*
 * Brings files that cards reference outside the project into its resources folder and points the
 * cards at the copies. Each pass walks the board by index, resolves a card's reference to a
 * standardized path and skips it when the path already starts with the resources prefix. Link and
 * image cards get the "file:" URL of an imported copy, while rich text cards only lose their
 * source reference. A changed card is written back by handing a whole new list to setCards, and
 * each pass returns how many cards it changed.
 */
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/Url.hpp"

#include <map>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// A card's file reference as a path: a "file:" URL, an absolute path, or a path relative
// to the project folder; none for anything else (web addresses, resource schemes).
std::optional<fs::path> localFile(const std::string& reference, const fs::path& projectURL)
{
    if (reference.empty())
        return std::nullopt;
    // Text with a scheme is settled here, so a web address cannot fall through and be joined to
    // the project folder as a relative path.
    if (const auto url = Url::parse(reference); url && url->scheme())
        return url->isFileURL() ? url->filePath() : std::nullopt;
    const fs::path path(reference);
    return FileSystem::standardized(path.is_absolute() ? path : projectURL / path);
}

std::string resourcesPrefix(const fs::path& projectURL)
{
    std::string prefix = FileSystem::standardized(projectURL / ProjectDocument::defaultResourcesFolderName).string();
    // The closing slash makes the prefix match whole folder names: "/p/Res/" does not match
    // "/p/Res2/a.png", which "/p/Res" would.
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    return prefix;
}

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "Internalize" };
    return log;
}

// The file copied into the project's resources, logged either way.
std::optional<fs::path> importExternalFile(CanvasViewModel& model, const fs::path& source)
{
    const auto copy = model.importResource(source);
    if (copy)
        logger().info("resource_embedded", { { "source", source.string() }, { "destination", copy->string() } });
    else
        logger().notice("resource_embed_skipped", { { "source", source.string() } });
    return copy;
}

} // namespace

int CanvasViewModel::internalizeExternalLocalLinkCards()
{
    const std::string prefix = resourcesPrefix(m_projectStore->projectURL());
    // Keyed by standardized source path, so two link cards naming one file share one copy. A
    // failed import is not stored and is tried again for the next card with that source.
    std::map<std::string, std::string> copies;
    int count = 0;
    const size_t total = cards().size();
    // The total is fixed before the loop, so cards appended meanwhile are not visited; the second
    // test keeps the index valid if the list shrinks.
    for (size_t index = 0; index < total && index < cards().size(); ++index) {
        const CanvasCard& current = *cards()[index];
        const auto* link = current.card.payload.as<LinkCardContent>();
        if (current.card.kind != CardKind::link || !link || link->source != LinkCardSource::local)
            continue;
        const auto file = localFile(link->url, m_projectStore->projectURL());
        if (!file)
            continue;
        const std::string source = FileSystem::standardized(*file).string();
        if (source.starts_with(prefix))
            continue;
        auto copy = copies.find(source);
        if (copy == copies.end()) {
            const auto imported = importExternalFile(*this, source);
            if (!imported)
                continue;
            copy = copies.emplace(source, Url::fromFilePath(FileSystem::standardized(*imported)).string()).first;
        }
        // The current and link variables refer into the list that setCards replaces, so nothing
        // below reads them.
        CanvasCardList list = cards();
        CanvasCard changed = *list[index];
        changed.card.setLink(copy->second);
        list[index] = makeSharedCard(std::move(changed));
        setCards(std::move(list));
        ++count;
    }
    return count;
}

int CanvasViewModel::internalizeExternalLocalTypedCardSources()
{
    const std::string prefix = resourcesPrefix(m_projectStore->projectURL());
    int count = 0;
    const size_t total = cards().size();
    for (size_t index = 0; index < total && index < cards().size(); ++index) {
        CanvasCard changed = *cards()[index];
        if (changed.card.kind == CardKind::richText) {
            const auto source = changed.card.richTextSourceURL();
            const auto file = source ? localFile(*source, m_projectStore->projectURL()) : std::nullopt;
            if (!file || FileSystem::standardized(*file).string().starts_with(prefix))
                continue;
            // No copy is made for rich text: the outside reference is dropped, and the card still
            // counts as changed.
            changed.card.setRichTextSourceURL(std::nullopt);
        } else if (changed.card.kind == CardKind::image) {
            const auto image = changed.card.imageURL();
            const auto url = image ? Url::parse(*image) : std::nullopt;
            // Image cards take only "file:" URLs here; a bare path, which localFile would resolve,
            // leaves the card as it is.
            const auto file = url && url->isFileURL() ? url->filePath() : std::nullopt;
            if (!file || FileSystem::standardized(*file).string().starts_with(prefix))
                continue;
            const auto imported = importExternalFile(*this, FileSystem::standardized(*file));
            if (!imported)
                continue;
            changed.card.setImageURL(Url::fromFilePath(FileSystem::standardized(*imported)).string());
        } else {
            continue;
        }
        CanvasCardList list = cards();
        list[index] = makeSharedCard(std::move(changed));
        setCards(std::move(list));
        ++count;
    }
    return count;
}

int CanvasViewModel::internalizeExternalLocalCardReferences()
{
    // The first count is stored in its own statement because the operands of a plus may be
    // evaluated in either order, and the link pass is to run first.
    const int links = internalizeExternalLocalLinkCards();
    return links + internalizeExternalLocalTypedCardSources();
}

} // namespace tolvin::desktop
