// The keys the canvas takes while it has the keyboard itself (no editor or text field
// does): Ctrl+A selects everything, Ctrl+=, Ctrl+- and Ctrl+0 zoom, Return opens the one
// selected card (a browser card full screen), Escape backs out, and the arrow keys walk
// the selection to a neighbour, step through a slider group or nudge the selected cards
// (1 point, 10 with Shift; canvas y grows downwards). While a card is full screen only
// Escape acts.
//
// Undo and Redo reach the board's history here unless the edited card's own editor owns
// them: any card in edit mode other than an HTML card whose block is not being edited as
// text keeps them.
#pragma once

#include "Model/ViewModels/Input/CanvasKeyEvent.hpp"
#include "Platform/Uuid.hpp"

#include <functional>

namespace tolvin::desktop {

class CanvasScrollModel;
class CanvasViewModel;
class ICanvasDocumentView;

class CanvasViewKeys {
public:
    static constexpr double nudgeStep = 1;
    static constexpr double shiftNudgeStep = 10;

    CanvasViewKeys(CanvasViewModel& model, ICanvasDocumentView& view, CanvasScrollModel* scroll);

    // Whether an HTML card's block is being edited as text; none: never.
    std::function<bool(const Uuid& cardId)> isHTMLInlineTextEditing {};

    // True: handled, swallow the event.
    bool onKeyDown(const CanvasKeyEvent& event);

    bool shouldHandleHistoryActions() const;
    bool canUndo() const;
    bool canRedo() const;
    // Undo or redo on the board when enabled; nothing otherwise.
    void undo();
    void redo();

private:
    bool openSingleCard();
    void backOut();
    bool arrow(int dx, int dy, double step);

    CanvasViewModel& m_model;
    ICanvasDocumentView& m_view;
    CanvasScrollModel* m_scroll;
};

} // namespace tolvin::desktop
