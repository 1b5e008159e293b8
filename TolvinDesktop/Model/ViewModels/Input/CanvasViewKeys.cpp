/*
 * Turns a key-down into a change of the canvas model and reports whether the key is to be
 * swallowed. Full screen is tested first, then the key is matched, and the handlers choose their
 * action from the card that is full screen, being edited or selected at that moment. Where the
 * view is told of a change, that comes after the model call, so it sees the new state. Undo and
 * redo pass through one shared gate.
 */
#include "Model/ViewModels/Input/CanvasViewKeys.hpp"

#include "Model/Kit/KeyTable.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Ports/ICanvasDocumentView.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

namespace tolvin::desktop {

CanvasViewKeys::CanvasViewKeys(CanvasViewModel& model, ICanvasDocumentView& view, CanvasScrollModel* scroll)
    : m_model(model)
    , m_view(view)
    , m_scroll(scroll)
{
}

bool CanvasViewKeys::onKeyDown(const CanvasKeyEvent& event)
{
    const auto code = KeyTable::keyCode(event.keyval);
    const bool command = event.flags & ModifierFlags::command;
    const double step = (event.flags & ModifierFlags::shift) ? shiftNudgeStep : nudgeStep;
    // Full screen swallows every key, even one KeyTable does not know, so nothing acts on the
    // canvas behind the card. This has to stay ahead of the unknown-key test below, which lets
    // keys through.
    if (m_model.fullscreenCardId.get()) {
        if (code == KeyCode::escape)
            backOut();
        return true;
    }
    if (!code)
        return false;
    using Zoom = CanvasScrollModel::KeyboardZoomAction;
    // Without Ctrl the key is passed on. With Ctrl it is swallowed even when there is no scroll
    // model to do the zooming.
    const auto zoom = [&](Zoom action) {
        if (!command)
            return false;
        if (m_scroll)
            m_scroll->performKeyboardZoom(action);
        return true;
    };
    switch (*code) {
    case KeyCode::a:
        if (!command)
            return false;
        m_model.selectAll();
        m_view.onViewportChanged();
        return true;
    case KeyCode::equal: return zoom(Zoom::zoomIn);
    case KeyCode::minus: return zoom(Zoom::zoomOut);
    case KeyCode::digit0: return zoom(Zoom::reset);
    case KeyCode::returnKey: return openSingleCard();
    case KeyCode::escape: backOut(); return true;
    case KeyCode::leftArrow: return arrow(-1, 0, step);
    case KeyCode::rightArrow: return arrow(1, 0, step);
    case KeyCode::downArrow: return arrow(0, 1, step);
    case KeyCode::upArrow: return arrow(0, -1, step);
    default: return false;
    }
}

// Swallows Return in every case, also with no card, several cards or a card already being edited.
bool CanvasViewKeys::openSingleCard()
{
    const auto& selection = m_model.selectedCardIds();
    if (m_model.editableCardId.get() || selection.size() != 1)
        return true;
    const Uuid id = *selection.begin();
    const CanvasCard* card = m_model.card(id);
    if (card && card->card.kind == CardKind::browser) {
        m_model.enterFullscreenMode(id);
        return true;
    }
    m_model.enterEditMode(id);
    // enterEditMode may leave no card in edit mode, so the view is told only when there is one
    // now.
    if (m_model.editableCardId.get())
        m_view.onViewportChanged();
    return true;
}

// Backs out one level per press: full screen first, then edit mode, then the selection.
void CanvasViewKeys::backOut()
{
    if (m_model.fullscreenCardId.get()) {
        m_model.exitFullscreenMode();
        return;
    }
    if (m_model.editableCardId.get())
        m_model.exitEditMode();
    else
        m_model.deselectAll();
    m_view.onViewportChanged();
}

bool CanvasViewKeys::arrow(int dx, int dy, double step)
{
    if (m_model.editableCardId.get())
        return false;
    const auto& selection = m_model.selectedCardIds();
    if (selection.size() == 1) {
        // Copied, because selection may refer to the model's own set, which the calls below can
        // change.
        const Uuid id = *selection.begin();
        if (dx != 0) {
            const CanvasCard* card = m_model.card(id);
            if (card && card->card.isGroupNode() && m_model.groupDisplayMode(id) == GroupDisplayMode::slider) {
                const bool moved = dx < 0 ? m_model.showPreviousGroupItem(id) : m_model.showNextGroupItem(id);
                // If the group did not step, the arrow falls through and walks the selection to a
                // neighbour instead.
                if (moved) {
                    m_view.syncModelIfNeeded();
                    m_view.onViewportChanged();
                    return true;
                }
            }
        }
        using Direction = CanvasDirectionalSelection::Direction;
        const Direction direction = dx < 0 ? Direction::left : dx > 0 ? Direction::right : dy < 0 ? Direction::up : Direction::down;
        m_model.selectDirectionalNeighbor(id, direction);
        return true;
    }
    // Reached with no card or several selected. Shift and the down arrow give an offset of 0, 10;
    // with nothing selected the key is still swallowed.
    m_model.moveSelectedCards(Size { dx * step, dy * step });
    m_view.syncModelIfNeeded();
    return true;
}

bool CanvasViewKeys::shouldHandleHistoryActions() const
{
    const auto& editable = m_model.editableCardId.get();
    if (!editable)
        return true;
    const CanvasCard* card = m_model.card(*editable);
    // An edited card that the model cannot find is treated like one that keeps its own history.
    if (!card || card->card.kind != CardKind::html)
        return false;
    return !(isHTMLInlineTextEditing && isHTMLInlineTextEditing(*editable));
}

bool CanvasViewKeys::canUndo() const { return shouldHandleHistoryActions() && m_model.canUndo.get(); }

bool CanvasViewKeys::canRedo() const { return shouldHandleHistoryActions() && m_model.canRedo.get(); }

void CanvasViewKeys::undo()
{
    if (canUndo())
        m_model.undo();
}

void CanvasViewKeys::redo()
{
    if (canRedo())
        m_model.redo();
}

} // namespace tolvin::desktop
