// The board's keyboard shortcuts, seen before any widget gets the key: each key-down and
// key-up is either handled (and swallowed) or passed on to the widget with the keyboard.
// Keys inside web content and the chat input are never taken; the other guards (edit
// mode, a focused text field, the action input) are read fresh for every event, and the
// rows are tried in a fixed order, the first that handles the key ending the search.
//
// In edit mode, Delete and Forward Delete remove what is selected inside the edited card
// (a row item, a link card's shown picture, table cells) before anything else sees them.
//
// Copy, cut and paste are the canvas widget's "copy", "cut" and "paste" actions, looked up
// by name when the key arrives; without them those keys go on to the later rows.
#pragma once

#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/ViewModels/Input/CanvasKeyEvent.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class CanvasPointerInteraction;
class CanvasScrollModel;
class CanvasViewModel;
class ICanvasDocumentView;

// What the monitor asks of the widget and of parts of the application that arrive later;
// each does nothing (or answers no) until it is set.
struct CanvasShortcutHooks {
    // Where the keyboard is; no focus widget when unset.
    std::function<CanvasKeyFocus()> focus {};
    // True while the canvas animates into or out of edit mode.
    std::function<bool()> isEditTransition {};
    // Activates the canvas widget's action of that name ("copy", "cut", "paste") when the widget
    // has it and it is enabled; false otherwise.
    std::function<bool(std::string_view name)> activateCanvasAction {};
    // The action input: opened on the selection with a text, on the board at a point, or
    // submitted.
    std::function<void(const std::string& initialText)> showActionInput {};
    std::function<void(Point)> showBoardActionInput {};
    std::function<void()> submitActionInput {};
    // The HTML card runtime's first say (Return, Delete, Ctrl+H in an edited HTML card).
    std::function<bool(const HTMLCardShortcut&)> htmlCanvasShortcut {};
    // Whether a block of the HTML card is being edited as text, and ending that edit.
    std::function<bool(const Uuid& cardId)> isHTMLInlineTextEditing {};
    std::function<void(const Uuid& cardId)> cancelHTMLInlineTextEdit {};
    // Deletes the selected cells, rows or columns of the edited table card; true when
    // something was selected.
    std::function<bool(const Uuid& cardId)> deleteTableSelection {};
    // Re-measures cards whose visible content changed and lays out their folder.
    std::function<void(const std::set<Uuid>& cardIds)> recalculateLayoutForContent {};
    // The interactive-regions overlay was switched.
    std::function<void()> interactiveRegionsChanged {};
};

class CanvasShortcutMonitor {
public:
    // The canvas centre, for a paste with nowhere better to go.
    static constexpr Point canvasCenter { 45000, 45000 };
    static constexpr double zoomStep = 1.25;

    CanvasShortcutMonitor(CanvasViewModel& model, ICanvasDocumentView& view, CanvasPointerInteraction& pointer, CanvasShortcutHooks hooks = {});

    // The zoom rows go to the scroll model; without one they set the model's zoom.
    void setScrollModel(CanvasScrollModel* scroll) { m_scroll = scroll; }

    // True: handled, swallow the event.
    bool onKeyDown(const CanvasKeyEvent& event);
    bool onKeyUp(const CanvasKeyEvent& event);

    // Where pasted cards and the board action input go: the last press, else the middle
    // of the visible canvas, else the canvas centre.
    Point pasteAnchorPoint() const;

private:
    bool isEditingCanvas() const;
    bool handleCommandRows(uint32_t keyval, bool editing, bool textField);
    bool handleEditModeDelete(bool textField);
    bool deleteSelectedRowItem(const Uuid& editedId);
    bool deleteSelectedLinkImage(const Uuid& editedId);
    void zoom(int direction);
    bool activate(std::string_view name) const { return m_hooks.activateCanvasAction && m_hooks.activateCanvasAction(name); }

    CanvasViewModel& m_model;
    ICanvasDocumentView& m_view;
    CanvasPointerInteraction& m_pointer;
    CanvasShortcutHooks m_hooks;
    CanvasScrollModel* m_scroll = nullptr;
};

} // namespace tolvin::desktop
