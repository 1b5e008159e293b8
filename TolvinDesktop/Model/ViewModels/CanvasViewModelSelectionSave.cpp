// The selection saved as ordinary files into the folder of the board being looked at,
// each card in its own file type; a file that lies in the project is then bound to its
// card, and image, text and video cards point at it.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Log.hpp"

#include <array>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Views of string literals, so a copy of this struct owns no text. The descriptor turns them into
// strings of its own.
struct SaveKindTexts {
    std::string_view menuTitle;
    std::string_view actionName;
    std::string_view semanticKeySuffix;
    std::string_view noun;
    std::array<std::string_view, 3> aliases;
};

// The reference points at function-local statics and stays valid after the call.
const SaveKindTexts& texts(CanvasViewModel::SelectionSaveKind kind)
{
    using K = CanvasViewModel::SelectionSaveKind;
    static const SaveKindTexts markdown { "Save as Markdown", "save as markdown", "markdown", "card",
        { "export markdown", "save markdown", "export as markdown" } };
    static const SaveKindTexts image { "Save as Image", "save as image", "image", "image", { "export image", "save image", "export as image" } };
    static const SaveKindTexts video { "Save as Video", "save as video", "video", "video", { "export video", "save video", "export as video" } };
    static const SaveKindTexts csv { "Save as CSV", "save as csv", "csv", "table", { "export csv", "save table", "export table" } };
    static const SaveKindTexts html { "Save as HTML", "save as html", "html", "HTML card", { "export html", "save html", "export as html" } };
    switch (kind) {
    case K::markdown: return markdown;
    case K::image: return image;
    case K::video: return video;
    case K::csv: return csv;
    case K::html: return html;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new kind is not handled.
    return markdown;
}

// The kinds whose bound export is a directory on disk; for the other kinds it has to be a file.
bool namesDirectory(CardKind kind) { return kind == CardKind::html || kind == CardKind::folder; }

} // namespace

// Nullopt means the card can't be saved, and this decides both what the menu offers and what is
// written. Images and videos qualify only while they have a source to export from; folders and
// browsers never do.
std::optional<CanvasViewModel::SelectionSaveKind> CanvasViewModel::saveKind(const CanvasCard& card) const
{
    switch (card.card.kind) {
    case CardKind::link:
    case CardKind::chat:
    case CardKind::richText: return SelectionSaveKind::markdown;
    case CardKind::image: return primaryMediaExportSourceURL(card) ? std::optional(SelectionSaveKind::image) : std::nullopt;
    case CardKind::video: return primaryMediaExportSourceURL(card) ? std::optional(SelectionSaveKind::video) : std::nullopt;
    case CardKind::table: return SelectionSaveKind::csv;
    case CardKind::html: return SelectionSaveKind::html;
    case CardKind::folder:
    case CardKind::browser: return std::nullopt;
    }
    return std::nullopt;
}

// Keeps the order of the action cards. Each card in the result had a save kind, which
// saveSelectionIntoCurrentFolder counts on.
CanvasCardList CanvasViewModel::saveExportableCardsForSelection() const
{
    CanvasCardList saveable;
    for (const auto& card : actionCardsForSelection()) {
        if (saveKind(*card))
            saveable.push_back(card);
    }
    return saveable;
}

// A single card gets wording for its kind, several get the general wording even if they are all
// alike. One table gives the key "external:save-selection-csv" and "Save the selected table into
// the current board folder."; two tables give "external:save-selection".
std::optional<CanvasViewModel::SelectionSaveActionDescriptor> CanvasViewModel::saveSelectionDescriptorForCurrentSelection() const
{
    const CanvasCardList cards = saveExportableCardsForSelection();
    if (cards.empty())
        return std::nullopt;
    std::vector<SelectionSaveKind> kinds;
    for (const auto& card : cards) {
        if (const auto kind = saveKind(*card))
            kinds.push_back(*kind);
    }
    // Every card needs a kind here, so that kinds.front() belongs to the one card in the branch
    // below.
    if (kinds.size() != cards.size())
        return std::nullopt;
    if (cards.size() == 1) {
        const SaveKindTexts& t = texts(kinds.front());
        return SelectionSaveActionDescriptor { std::string(t.menuTitle), std::string(t.actionName),
            "external:save-selection-" + std::string(t.semanticKeySuffix), std::vector<std::string>(t.aliases.begin(), t.aliases.end()),
            "Save the selected " + std::string(t.noun) + " into the current board folder." };
    }
    return SelectionSaveActionDescriptor { "Save Selection", "save selection", "external:save-selection",
        { "export selection", "save selected cards" }, "Save the selected cards into the current board folder using each card's native file type." };
}

// The kind of card changes only the texts: the execution is the same builtin each time, and the
// saving code works out the kinds again when it runs.
std::optional<CardAction> CanvasViewModel::saveSelectionActionForCurrentSelection() const
{
    const auto descriptor = saveSelectionDescriptorForCurrentSelection();
    if (!descriptor)
        return std::nullopt;
    CardAction action;
    action.semanticKey = descriptor->semanticKey;
    action.name = descriptor->actionName;
    action.aliases = descriptor->aliases;
    action.description = descriptor->description;
    action.type = ActionType::external;
    action.isImplemented = true;
    action.execution = CardActionExecution::builtin(BuiltinCardActionExecution::Plain::saveSelectionToCurrentFolder);
    return action;
}

// An open folder counts only if it is bound to a folder on disk: bound to "notes/ideas", it gives
// that directory below the project. Without such a binding, or with no folder open, files go into
// the project's root.
fs::path CanvasViewModel::currentFilesystemExportDirectoryURL() const
{
    const fs::path project = projectStore().projectURL();
    if (const auto folder = currentFolderId.get()) {
        if (const auto binding = projectStore().filesystemBinding(*folder); binding && binding->kind() == CardKind::folder)
            return (project / binding->relativePath).lexically_normal();
    }
    return project;
}

// The file a card is already bound to, provided it lies directly in the given directory. With the
// project root as directory, a card bound to "a/x.md" gives nullopt because its parent is "a". A
// binding of another kind than the card's is not used either.
std::optional<fs::path> CanvasViewModel::existingBoundExportURL(const CanvasCard& card, const fs::path& in) const
{
    const auto binding = projectStore().filesystemBinding(card.id);
    if (!binding || binding->kind() != card.card.kind)
        return std::nullopt;
    const fs::path bound = (projectStore().projectURL() / binding->relativePath).lexically_normal();
    if (bound.parent_path() != in.lexically_normal())
        return std::nullopt;
    std::error_code error;
    // Links are followed here, so a link to a file counts as a file. An HTML card whose bound path
    // is now a plain file is refused, as is a table whose path is now a directory.
    const fs::file_status status = fs::status(bound, error);
    if (!fs::exists(status) || fs::is_directory(status) != namesDirectory(binding->kind()))
        return std::nullopt;
    return bound;
}

// Returns true when a binding was registered, which tells the caller that the project has to be
// saved. Chats can be exported but are never bound, so their markdown file stays a separate copy.
bool CanvasViewModel::bindSavedExport(const CanvasCard& card, const fs::path& to)
{
    const CardKind kind = card.card.kind;
    if (kind == CardKind::chat || kind == CardKind::browser || kind == CardKind::folder)
        return false;
    const Url url = Url::fromFilePath(to.lexically_normal());
    if (!registerFilesystemBindingIfProjectFile(card.id, url, kind))
        return false;
    // Kinds other than these three need only the binding; their card data is left as it is.
    if (kind != CardKind::image && kind != CardKind::richText && kind != CardKind::video)
        return true;
    // Pointing the card at its new file follows from the save, so it is not recorded as an edit of
    // its own.
    withHistorySuppressed([&] {
        updateCard(card.id, [&](CardData& data) {
            if (kind == CardKind::image)
                data.setImageURL(url.string());
            else if (kind == CardKind::richText)
                data.setRichTextSourceURL(url.string());
            else if (auto* video = data.payload.as<VideoCardContent>()) {
                video->url = url.string();
                video->sourceType = VideoCardContent::VideoSourceType::local;
            }
            // Read back from the payload after the setters, so that the card's kind and its
            // content can't drift apart.
            data.kind = data.payload.kind();
        });
    });
    return true;
}

// Returns the paths of the saved files. An empty result comes with a beep, if that hook is set:
// nothing could be saved, the directory could not be made, or every export failed.
std::vector<fs::path> CanvasViewModel::saveSelectionIntoCurrentFolder()
{
    const auto beep = [&] {
        if (hooks.beep)
            hooks.beep();
    };
    const CanvasCardList cards = saveExportableCardsForSelection();
    if (cards.empty()) {
        beep();
        return {};
    }
    const fs::path directory = currentFilesystemExportDirectoryURL();
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        Logger { "com.tolvin.desktop", "CanvasViewModel" }.error("selection_export_directory_failed",
            { { "path", directory.string() }, { "error", error.message() } });
        beep();
        return {};
    }
    // A lone card that already has its file here gets no second one: the project is saved and the
    // existing path returned. With several cards this shortcut is not taken.
    if (cards.size() == 1) {
        if (auto existing = existingBoundExportURL(*cards.front(), directory)) {
            saveProject(true, true, HistoryPersistenceMode::synchronous);
            return { std::move(*existing) };
        }
    }
    std::vector<fs::path> results;
    bool bound = false;
    CanvasCardList markdownCards;
    for (const auto& card : cards) {
        if (saveKind(*card) == SelectionSaveKind::markdown)
            markdownCards.push_back(card);
    }
    // All markdown cards go into one file. It is bound only when it comes from a single card,
    // since one file can't stand for several. Two text cards and a table thus give two files, and
    // only the table is considered for binding.
    if (!markdownCards.empty()) {
        if (auto file = saveMarkdownExport(markdownCards, directory)) {
            results.push_back(*file);
            if (markdownCards.size() == 1)
                bound = bindSavedExport(*markdownCards.front(), *file);
        }
    }
    for (const auto& card : cards) {
        std::optional<fs::path> file;
        // The list was filtered by saveKind, hence no check before the value is taken. The
        // continue for markdown moves on to the next card, as those were written above.
        switch (*saveKind(*card)) {
        case SelectionSaveKind::markdown: continue;
        case SelectionSaveKind::csv: file = saveTableExport(*card, directory); break;
        case SelectionSaveKind::html: file = saveHTMLExport(*card, directory); break;
        case SelectionSaveKind::image:
        case SelectionSaveKind::video: file = saveMediaExport(*card, directory); break;
        }
        // A failed export is passed over, and the remaining cards are still written.
        if (!file)
            continue;
        results.push_back(*file);
        if (bindSavedExport(*card, *file))
            bound = true;
    }
    if (results.empty()) {
        beep();
        return results;
    }
    // New bindings have to be stored, so the project is saved at once. Without any, the project
    // itself is unchanged and only the notification is posted.
    if (bound)
        saveProject(true, true, HistoryPersistenceMode::synchronous);
    else
        m_notificationCenter.post(CanvasNotifications::projectSaved, this, { { CanvasNotifications::Key::projectURL, Url::fromFilePath(projectStore().projectURL()) } });
    return results;
}

} // namespace tolvin::desktop
