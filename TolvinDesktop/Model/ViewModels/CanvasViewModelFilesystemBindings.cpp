// Cards bound to files of the project folder: a bound card is saved as (or beside) its file
// rather than inside the board file alone, and each file is bound to one card at most.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/Workspace/Cards/LegacyFilesystemLinkCardDocument.hpp"
#include "Model/Utilities/DesktopFilesystemMarkdownLinkBridge.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Link-card files are small; anything larger is no card of ours.
constexpr size_t maximumLinkDocumentBytes = size_t(16) << 20;

// The JSON form names every key but four; a document missing one, or holding null for
// it, is not of that form.
bool hasRequiredLegacyLinkKeys(const AnyCodableValue& json)
{
    static constexpr std::array<std::string_view, 11> required { "source", "url", "note", "richText", "rowItems", "availableFields",
        "hiddenRowItems", "images", "currentImageIndex", "availableImages", "isTemplate" };
    if (!json.isObject())
        return false;
    // A missing key and a null are treated alike. An empty list or false still passes, since just
    // the presence of a value is tested.
    return std::ranges::all_of(required, [&](std::string_view key) {
        const AnyCodableValue* value = json[key];
        return value && !value->isNull();
    });
}

// An empty result stands for both broken JSON and JSON of another form, which lets
// readNativeFilesystemLinkCard go on to read the same bytes as Markdown.
std::optional<LinkCardContent> readLegacyLinkDocument(std::string_view bytes)
{
    try {
        const AnyCodableValue json = AnyCodableValue::parse(bytes);
        if (!hasRequiredLegacyLinkKeys(json))
            return std::nullopt;
        return DesktopFilesystemMarkdownLinkBridge::content(LegacyFilesystemLinkCardDocument::fromJSON(json).markdownDocument());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> CanvasViewModel::nativeProjectRelativePath(const fs::path& file) const
{
    std::error_code error;
    // Links are resolved on both sides, or a project opened through a symbolic link would not
    // match its own files. The weak form also takes paths whose last parts don't exist yet.
    const fs::path resolvedFile = fs::weakly_canonical(file.lexically_normal(), error);
    if (error)
        return std::nullopt;
    const fs::path root = fs::weakly_canonical(m_projectStore->projectURL().lexically_normal(), error);
    if (error)
        return std::nullopt;
    std::string rootPath = root.string();
    // The closing slash keeps /work/app-old/a.md from passing as a file of /work/app.
    if (!rootPath.ends_with('/'))
        rootPath += '/';
    const std::string filePath = resolvedFile.string();
    if (!filePath.starts_with(rootPath) || filePath.size() <= rootPath.size())
        return std::nullopt;
    std::string relative = filePath.substr(rootPath.size());
    if (relative.starts_with(".tolvin/"))
        return std::nullopt;
    return relative;
}

// Only cards on the board count: a binding whose card is no longer there doesn't hold its file.
// The path given is trimmed and must then equal the bound path exactly.
std::optional<Uuid> CanvasViewModel::existingFilesystemBoundCardID(std::string_view relativePath) const
{
    const std::string key = unicode::trimmingWhitespace(relativePath);
    if (key.empty())
        return std::nullopt;
    const auto& bindings = m_projectStore->filesystemBindingsByCardID();
    for (const auto& card : cards()) {
        const auto binding = bindings.find(card->id);
        if (binding != bindings.end() && binding->second.relativePath == key)
            return card->id;
    }
    return std::nullopt;
}

// Binds a card only to an existing local file inside the project that no other card on the board
// holds. Registering a card again for its own file passes. Each refusal returns false before
// anything is registered.
bool CanvasViewModel::registerFilesystemBindingIfProjectFile(const Uuid& cardID, const Url& fileURL, CardKind kind)
{
    const auto path = fileURL.isFileURL() ? fileURL.filePath() : std::nullopt;
    std::error_code error;
    if (!path || !fs::exists(*path, error))
        return false;
    auto relative = nativeProjectRelativePath(*path);
    if (!relative)
        return false;
    if (const auto bound = existingFilesystemBoundCardID(*relative); bound && *bound != cardID)
        return false;
    registerFilesystemBindingForQueuedSaves(cardID, std::move(*relative), kind, FilesystemCardFileOwnership::userFile);
    return true;
}

void CanvasViewModel::registerFilesystemBindingForQueuedSaves(const Uuid& cardID, std::string relativePath, CardKind kind,
    FilesystemCardFileOwnership ownership)
{
    // The card is on the board, made from the file (or the file from it).
    const CanvasCard* placed = card(cardID);
    m_projectStore->registerFilesystemBinding(cardID, std::move(relativePath), kind, ownership, placed ? &placed->card.payload : nullptr);
    // Must follow the registration, as it takes its state from the store, which by now holds the
    // new binding.
    syncQueuedProjectSaveSessionStateFromProjectStore();
}

// Strips slashes at both ends and leaves inner ones: /notes/ becomes notes, and a lone slash
// becomes an empty string.
std::string CanvasViewModel::normalizedFilesystemRelativePath(std::string_view path)
{
    while (path.starts_with('/'))
        path.remove_prefix(1);
    while (path.ends_with('/'))
        path.remove_suffix(1);
    return std::string(path);
}

// Paths are given as the bindings store them, not normalized, and a path bound twice appears once.
std::set<std::string> CanvasViewModel::filesystemPlacedRelativePaths() const
{
    std::set<std::string> paths;
    const auto& bindings = m_projectStore->filesystemBindingsByCardID();
    for (const auto& card : cards()) {
        if (const auto binding = bindings.find(card->id); binding != bindings.end())
            paths.insert(binding->second.relativePath);
    }
    return paths;
}

std::set<Uuid> CanvasViewModel::filesystemBackedCardIDs(std::string_view relativePath, bool includeDescendants) const
{
    const std::string target = normalizedFilesystemRelativePath(relativePath);
    // An empty target, as a lone slash gives, matches nothing rather than the whole project.
    if (target.empty())
        return {};
    // With the slash, notes takes in notes/a.md but not notes2/a.md.
    const std::string descendantPrefix = target + "/";
    std::set<Uuid> ids;
    const auto& bindings = m_projectStore->filesystemBindingsByCardID();
    for (const auto& card : cards()) {
        const auto binding = bindings.find(card->id);
        if (binding == bindings.end())
            continue;
        const std::string candidate = normalizedFilesystemRelativePath(binding->second.relativePath);
        if (candidate == target || (includeDescendants && candidate.starts_with(descendantPrefix)))
            ids.insert(card->id);
    }
    return ids;
}

// Returns the ids of the cards deleted. They are gathered beforehand, because the lookup needs the
// cards to be on the board still.
std::set<Uuid> CanvasViewModel::deleteFilesystemBackedCards(std::string_view relativePath, bool includeDescendants, bool persistImmediately)
{
    const std::set<Uuid> ids = filesystemBackedCardIDs(relativePath, includeDescendants);
    if (ids.empty())
        return ids;
    deleteCardsWithHistory(ids);
    // Saving comes after the deletion, so that the state saved no longer has the cards.
    if (persistImmediately)
        saveProject(true, true, HistoryPersistenceMode::synchronous);
    return ids;
}

// Tries the JSON form first where the path is that of a link document, and reads the bytes as
// Markdown if that yields nothing. Failures in reading or decoding end in an empty result, not an
// exception, so a caller can't tell them apart.
std::optional<LinkCardContent> CanvasViewModel::readNativeFilesystemLinkCard(const fs::path& from)
{
    std::string bytes;
    try {
        // The limit, 16 shifted left by 20 bits, is 16,777,216 bytes.
        bytes = SafeFs::readRegularFile(from, maximumLinkDocumentBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (ProjectStore::isFilesystemLinkDocumentURL(from)) {
        if (auto content = readLegacyLinkDocument(bytes))
            return content;
    }
    if (!unicode::isValidUTF8(bytes))
        return std::nullopt;
    try {
        return DesktopFilesystemMarkdownLinkBridge::content(FilesystemMarkdownLinkCardCodec::decode(bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tolvin::desktop
