/*
 * Carries out a board action by comparing its key with fixed strings and creating the matching
 * card at the given point. The branches leave it to the model to place the card, except for a
 * document, which is assembled here. Afterwards the first selected card enters edit mode, so a
 * branch that wants this relies on the new card being the selection by then.
 */
#include "Model/ViewModels/Input/CanvasBoardActions.hpp"

#include "Model/Components/RichTextBackgroundSwatch.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <string>

namespace tolvin::desktop::CanvasBoardActions {

namespace {

constexpr Size documentSize { 520, 200 };

void editSelection(CanvasViewModel& model)
{
    const auto& selection = model.selectedCardIds();
    if (selection.empty())
        return;
    // Copied out first, so the id stays valid even if entering edit mode changes the selection.
    const Uuid first = *selection.begin();
    model.enterEditMode(first);
}

void createDocument(Point point, CanvasViewModel& model, NotificationCenter& notifications)
{
    const std::string markdown = "# New Document";
    CardCreationParameters parameters;
    parameters.richText = markdown;
    CardData data = CardData::create(CardKind::richText, CanvasViewModel::extractTitle(markdown).value_or(""), parameters);
    // Falls back to opaque white when no swatch colour comes back.
    data.setRichTextBackgroundColor(RichTextBackgroundSwatch::randomColor().value_or(CodableColor { 1, 1, 1, 1 }));
    // The point becomes the card's centre: (1000, 500) puts the top-left corner at (740, 400).
    CanvasCard placed(std::move(data), { point.x - documentSize.width / 2, point.y - documentSize.height / 2 }, model.currentFolderId.get());
    placed.actualWidth = documentSize.width;
    placed.actualHeight = documentSize.height;
    const Uuid id = model.commitCreatedCard(std::move(placed), { "Add Document" });
    model.applyFolderLayoutIfNeeded(model.currentFolderId.get(), {}, id, std::nullopt);
    // Posted after the card is committed and the folder laid out. The scroll point is offset from
    // the click, not from the card: (1000, 500) asks for (920, 520).
    notifications.post(CanvasNotifications::scrollToPoint, nullptr, { { CanvasNotifications::Key::point, Point { point.x - 80, point.y + 20 } } });
}

} // namespace

void execute(std::string_view semanticKey, Point point, CanvasViewModel& model, NotificationCenter& notifications)
{
    if (semanticKey == "board:create-link") {
        model.addGenericCard(point, true, true);
    } else if (semanticKey == "board:create-chat") {
        const Uuid chat = model.addChatCard(point, true, true, true, false);
        // The chat is opened instead of edited, so this branch must return before `editSelection`.
        model.openChat(chat, true);
        return;
    } else if (semanticKey == "board:create-folder") {
        model.addFolder(point, true, true);
    } else if (semanticKey == "board:create-document") {
        createDocument(point, model, notifications);
    } else if (semanticKey == "board:create-table") {
        model.addTableCard({ "Column 1", "Column 2", "Column 3" }, { { "", "", "" }, { "", "", "" }, { "", "", "" } }, false, point, true, true);
    } else {
        // Returning here keeps an unknown key from putting an already selected card into edit
        // mode.
        return;
    }
    editSelection(model);
}

} // namespace tolvin::desktop::CanvasBoardActions
