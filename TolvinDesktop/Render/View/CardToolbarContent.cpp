/*
 * Builds the values and callbacks of a card's floating toolbar. The values are copied from the
 * card, the board or the page runtime at the time of the call, so a toolbar shows later changes
 * only once it is built again. Table edits and image actions therefore end in refresh, which looks
 * the card up by id and hands its current state to the canvas. Text edits go through a binding
 * without that step, and HTML actions go to the notification centre or the runtime.
 */
#include "Render/View/CardToolbarContent.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/EditorCardBinding.hpp"
#include "Model/ViewModels/ImageCardEditing.hpp"
#include "Render/View/CanvasDocumentController.hpp"

namespace tolvin::desktop {

namespace {

// The board and the canvas, held weakly by a callback.
struct Owners {
    // Each weak reference leads to a cell holding a plain pointer, hence the double dereference in
    // the code that locks it. The references handed to a body are for use during that call and
    // must not be stored.
    std::weak_ptr<CanvasViewModel*> model;
    std::weak_ptr<CanvasDocumentController*> document;

    // Runs `body(model, document)` while both still exist.
    template<typename Body>
    void with(Body&& body) const
    {
        const auto lockedModel = model.lock();
        const auto lockedDocument = document.lock();
        if (lockedModel && lockedDocument)
            body(**lockedModel, **lockedDocument);
    }
};

} // namespace

void CardToolbarContent::refresh(CanvasViewModel& model, CanvasDocumentController& document, const Uuid& cardId)
{
    const auto index = model.cardIndex(cardId);
    if (!index)
        return;
    // A copy, so the card handed to the canvas does not depend on the board's list, whatever
    // building the toolbar does to it.
    const CanvasCard current = *model.cards()[*index];
    document.ensureCardToolbar(current);
}

std::optional<RichTextFloatingToolbarInputs> CardToolbarContent::richText(CanvasViewModel& model, CanvasDocumentController& document,
    const CanvasCard& card)
{
    if (card.card.kind != CardKind::richText)
        return std::nullopt;
    const Owners owners { model.weakReference(), document.weakReference() };
    RichTextFloatingToolbarInputs inputs;
    inputs.controller = document.sharedRichTextEditorController(card.id);
    auto binding = editorCardBinding(model, card.id, card.card);
    inputs.card = RichTextCardBinding { std::move(binding.get), std::move(binding.set) };
    inputs.isBackgroundPalettePresented = document.richTextBackgroundPaletteCardId() == card.id;
    // Holds the whole card as it was when the toolbar was built, and needs both owners alive.
    // Dismissing below needs only the id and the canvas, so it does not depend on the board.
    inputs.onToggleBackgroundPalette = [owners, card] {
        owners.with([&](CanvasViewModel&, CanvasDocumentController& canvas) { canvas.toggleRichTextBackgroundPalette(card); });
    };
    inputs.onDismissBackgroundPalette = [document = document.weakReference(), id = card.id] {
        if (const auto locked = document.lock())
            (*locked)->clearRichTextBackgroundPalette(id);
    };
    return inputs;
}

HTMLCardToolbarContent CardToolbarContent::html(CanvasViewModel& model, HTMLCardRuntimeRegistry* runtimes, const CanvasCard& card)
{
    HTMLCardToolbarContent content;
    const Uuid id = card.id;
    content.cardId = id;
    // Without a registry the content keeps its default editing state, while the callbacks below
    // are still set.
    if (runtimes) {
        content.isTextEditEnabled = runtimes->isInlineTextEditEnabled(id);
        content.selectedElementTag = runtimes->selectedElementTag(id);
        content.elementStyles = runtimes->selectedElementStyles(id);
        content.inlineEditErrorMessage = runtimes->inlineTextEditErrorMessage(id);
    }
    // The board is only a liveness check: the card's view switches the editing.
    content.onToggleTextEdit = [weak = model.weakReference(), id] {
        if (const auto locked = weak.lock())
            (*locked)->notificationCenter().post(CanvasNotifications::htmlCardInlineTextEditToggleRequested, nullptr,
                { { CanvasNotifications::Key::cardId, id } });
    };
    // The registry is held as a plain pointer, unlike the board, so it has to outlive the
    // toolbar's callbacks. The null check covers a toolbar that was built without one.
    content.onReload = [runtimes, id] {
        if (runtimes)
            runtimes->requestReload(id);
    };
    content.onStyleChange = [runtimes, id](const std::string& property, const std::string& value) {
        if (runtimes)
            runtimes->applyStyleChange(id, property, value);
    };
    return content;
}

std::optional<TableCardToolbarValues> CardToolbarContent::table(CanvasViewModel& model, CanvasDocumentController& document, const CanvasCard& card)
{
    if (card.card.kind != CardKind::table)
        return std::nullopt;
    const Owners owners { model.weakReference(), document.weakReference() };
    const Uuid id = card.id;
    auto binding = editorCardBinding(model, id, card.card);
    TableCardToolbarEdits edits;
    edits.read = binding.get;
    edits.write = binding.set;
    // Works on a copy of the selections and assigns it back only when this card had an entry, so
    // clearing an absent selection does not touch the board's property. Only the board is locked,
    // as the canvas plays no part.
    edits.clearSelection = [owners, id] {
        if (const auto locked = owners.model.lock()) {
            CanvasViewModel& board = **locked;
            auto selections = board.tableSelectionByCardId.get();
            if (selections.erase(id) > 0)
                board.tableSelectionByCardId = std::move(selections);
        }
    };
    // Wraps an edit so that the toolbar is built again after it. The edit has to run first,
    // because refresh reads the card from the board and would otherwise show the state before the
    // edit.
    const auto refreshing = [owners, id](auto edit) {
        return [owners, id, edit = std::move(edit)](const auto&... arguments) {
            edit(arguments...);
            owners.with([&](CanvasViewModel& board, CanvasDocumentController& canvas) { refresh(board, canvas, id); });
        };
    };
    TableCardToolbarCallbacks callbacks;
    // Each callback takes its own copy of edits, so read, write and clearSelection must all be set
    // before this point; one assigned later would be missing from the copies.
    callbacks.onInsertRow = refreshing([edits](int64_t at) { edits.insertRow(at); });
    callbacks.onInsertColumn = refreshing([edits](int64_t at) { edits.insertColumn(at); });
    callbacks.onDeleteRows = refreshing([edits](const std::set<int64_t>& rows) { edits.deleteRows(rows); });
    callbacks.onDeleteColumns = refreshing([edits](const std::set<int64_t>& columns) { edits.deleteColumns(columns); });
    callbacks.onSetFontSize = refreshing([edits](double size) { edits.setFontSize(size); });
    callbacks.onToggleRowHeaders = refreshing([edits] { edits.toggleRowHeaders(); });
    callbacks.onSetRowColor = refreshing([edits](const std::set<int64_t>& rows, const std::string& color) { edits.setRowColor(rows, color); });

    // A card without an entry counts as having an empty selection. The selection is copied into
    // the values, so the toolbar does not follow later selection changes by itself.
    const auto& selections = model.tableSelectionByCardId.get();
    const auto selected = selections.find(id);
    const TableSelection selection = selected == selections.end() ? TableSelection {} : selected->second;
    return TableCardToolbarValues::make(card.card, selection, std::move(callbacks));
}

std::optional<ImageCardToolbarContent> CardToolbarContent::image(CanvasViewModel& model, CanvasDocumentController& document,
    const CanvasCard& card, LocalImageSize imageSize)
{
    if (card.card.kind != CardKind::image)
        return std::nullopt;
    const Owners owners { model.weakReference(), document.weakReference() };
    const Uuid id = card.id;
    // Runs `change` on the board, then builds the toolbar again.
    const auto acting = [owners, id](auto change) {
        return [owners, id, change = std::move(change)](const auto&... arguments) {
            owners.with([&](CanvasViewModel& board, CanvasDocumentController& canvas) {
                change(board, arguments...);
                refresh(board, canvas, id);
            });
        };
    };
    ImageCardToolbarContent content;
    content.rotation = card.card.imageRotation();
    content.flipHorizontal = card.card.imageFlipHorizontal();
    content.flipVertical = card.card.imageFlipVertical();
    // Pencil mode, its colour and crop mode are read from the board and not from the card, so they
    // are shared by all image cards. Rotation, flips and adjustments belong to the card.
    content.isPencilMode = model.imagePencilModeActive.get();
    content.pencilColor = model.imagePencilColor.get();
    content.isCropMode = model.imageCropModeActive.get();
    content.adjustments = card.card.imageAdjustments();
    content.onRotateLeft = acting([id](CanvasViewModel& board) { ImageCardEditing::rotateLeft(board, id); });
    content.onRotateRight = acting([id](CanvasViewModel& board) { ImageCardEditing::rotateRight(board, id); });
    content.onFlipHorizontal = acting([id](CanvasViewModel& board) { ImageCardEditing::flipHorizontal(board, id); });
    content.onFlipVertical = acting([id](CanvasViewModel& board) { ImageCardEditing::flipVertical(board, id); });
    content.onTogglePencilMode = acting([](CanvasViewModel& board) { ImageCardEditing::togglePencilMode(board); });
    content.onSetPencilColor = acting([](CanvasViewModel& board, const std::string& color) { ImageCardEditing::setPencilColor(board, color); });
    content.onClearDrawings = acting([id](CanvasViewModel& board) { ImageCardEditing::clearDrawings(board, id); });
    // The size reader is stored in the callback and runs when the button is pressed, so building
    // the toolbar reads no picture. The address is also looked up at that moment, from the board's
    // current card.
    content.onToggleCropMode = acting([id, imageSize = std::move(imageSize)](CanvasViewModel& board) {
        // Only entering crop mode needs the picture's size.
        std::optional<Size> size;
        if (!board.imageCropModeActive.get() && imageSize) {
            if (const auto index = board.cardIndex(id)) {
                const auto address = board.cards()[*index]->card.imageURL();
                if (const auto url = address ? Url::parse(*address) : std::nullopt)
                    size = imageSize(*url);
            }
        }
        // The mode is toggled even without a size, which stays empty when crop mode is being left,
        // no reader was given, the card is gone, or its address is missing, cannot be parsed or
        // yields no size.
        ImageCardEditing::toggleCropMode(board, id, size);
    });
    content.onResetCrop = acting([id](CanvasViewModel& board) { ImageCardEditing::resetCrop(board, id); });
    content.onSetAdjustment = acting([id](CanvasViewModel& board, const std::string& key, double value) {
        ImageCardEditing::setAdjustment(board, id, key, value);
    });
    content.onResetAdjustments = acting([id](CanvasViewModel& board) { ImageCardEditing::resetAdjustments(board, id); });
    return content;
}

} // namespace tolvin::desktop
