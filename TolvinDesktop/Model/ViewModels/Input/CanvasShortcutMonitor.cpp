/*
 * Turns key presses on the canvas into changes of the view model, requests to the document view
 * and scroll model, and hook calls. A key press runs down one ordered ladder of tests: the first
 * branch that takes the key returns true, and false leaves it to whoever has the focus. The order
 * therefore matters, because the open action input, the HTML hook and the edit state get their say
 * before the selection shortcuts. Space is the one key handled on both press and release, through
 * the pan state kept by the pointer interaction. Hooks may be unset, so each is tested before it
 * is called.
 */
#include "Model/ViewModels/Input/CanvasShortcutMonitor.hpp"

#include "Model/Kit/KeyTable.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Model/ViewModels/Ports/ICanvasDocumentView.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

#include <glib.h>

#include <algorithm>

namespace tolvin::desktop {

namespace {

// Letters, numbers, punctuation and symbols start a prompt; spaces, controls and marks
// do not.
bool startsPrompt(const std::string& text)
{
    // The GLib calls below need valid UTF-8, so bad text is refused first. Only the first
    // character is classified: "h!" and "!h" both start a prompt, " h" does not.
    if (text.empty() || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return false;
    switch (g_unichar_type(g_utf8_get_char(text.c_str()))) {
    case G_UNICODE_LOWERCASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_UPPERCASE_LETTER:
    case G_UNICODE_DECIMAL_NUMBER:
    case G_UNICODE_LETTER_NUMBER:
    case G_UNICODE_OTHER_NUMBER:
    case G_UNICODE_CONNECT_PUNCTUATION:
    case G_UNICODE_DASH_PUNCTUATION:
    case G_UNICODE_CLOSE_PUNCTUATION:
    case G_UNICODE_FINAL_PUNCTUATION:
    case G_UNICODE_INITIAL_PUNCTUATION:
    case G_UNICODE_OTHER_PUNCTUATION:
    case G_UNICODE_OPEN_PUNCTUATION:
    case G_UNICODE_CURRENCY_SYMBOL:
    case G_UNICODE_MODIFIER_SYMBOL:
    case G_UNICODE_MATH_SYMBOL:
    case G_UNICODE_OTHER_SYMBOL:
        return true;
    default:
        return false;
    }
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Characters a text field would insert: printable ones, spaces included.
bool typesCharacters(const std::string& text)
{
    if (text.empty() || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return false;
    // The walk ends at the terminating NUL. Validation with an explicit length already refused a
    // NUL inside the text, so no tail goes unchecked. Return's control character fails here and
    // can still reach the submit branch of onKeyDown.
    for (const char* each = text.c_str(); *each; each = g_utf8_next_char(each))
        if (!g_unichar_isprint(g_utf8_get_char(each)))
            return false;
    return true;
}

} // namespace

CanvasShortcutMonitor::CanvasShortcutMonitor(CanvasViewModel& model, ICanvasDocumentView& view, CanvasPointerInteraction& pointer,
    CanvasShortcutHooks hooks)
    : m_model(model)
    , m_view(view)
    , m_pointer(pointer)
    , m_hooks(std::move(hooks))
{
}

// A transition reported by the hook counts as editing even while no card id is set, so a caller
// that needs the card must still test editableCardId.
bool CanvasShortcutMonitor::isEditingCanvas() const
{
    if (m_model.editableCardId.get())
        return true;
    return m_hooks.isEditTransition && m_hooks.isEditTransition();
}

// Falls back in steps: the last pointer position, the middle of the visible part, then the canvas
// centre. A visible rect at (100, 200) measuring 800 × 600 gives (500, 500); a null or empty one
// is passed over because its middle says nothing about what is on screen.
Point CanvasShortcutMonitor::pasteAnchorPoint() const
{
    if (const auto& point = m_pointer.lastMousePoint())
        return *point;
    if (m_scroll) {
        const Rect visible = m_scroll->documentVisibleRect();
        if (!visible.isNull() && visible.width() > 0 && visible.height() > 0)
            return { visible.midX(), visible.midY() };
    }
    return canvasCenter;
}

bool CanvasShortcutMonitor::onKeyUp(const CanvasKeyEvent& event)
{
    const CanvasKeyFocus focus = m_hooks.focus ? m_hooks.focus() : CanvasKeyFocus {};
    if (focus.isInsideWebContent)
        return false;
    if (KeyTable::matches(KeyCode::space, event.keyval) && !isEditingCanvas()) {
        m_pointer.setSpacePressed(false);
        return true;
    }
    return false;
}

bool CanvasShortcutMonitor::onKeyDown(const CanvasKeyEvent& event)
{
    const CanvasKeyFocus focus = m_hooks.focus ? m_hooks.focus() : CanvasKeyFocus {};
    if (focus.isInsideWebContent)
        return false;
    const bool editing = isEditingCanvas();
    const bool textField = focus.isTextFieldFocused;
    // Empty for a key the table does not know. Each is() test then fails, but such a key can still
    // start a prompt through its text.
    const auto code = KeyTable::keyCode(event.keyval);
    const auto is = [&](KeyCode key) { return code == key; };
    // Has to come before the Escape ladder below, which would otherwise close the input, end
    // editing or clear the selection behind the fullscreen card.
    if (is(KeyCode::escape) && m_model.fullscreenCardId.get())
        return false;

    const uint32_t flags = event.flags;
    if (m_model.activeChatCardId.get() && contains(focus.typeName, "ChatNSTextView"))
        return false;

    const auto& editable = m_model.editableCardId.get();
    const CanvasCard* edited = editable ? m_model.card(*editable) : nullptr;
    const bool actionInput = m_model.isActionInputVisible.get();
    // The composer takes the keyboard a turn after it opens; what is typed before that is
    // its text all the same, in the order it was typed.
    if (actionInput && !focus.isTextInput && !editing && !(event.flags & (ModifierFlags::command | ModifierFlags::control | ModifierFlags::option))
        && typesCharacters(event.text)) {
        // Spaces count as typed text here, so this must run before the Space branch: otherwise the
        // gap in "a b" would start panning instead of reaching the input.
        m_model.setActionInputText(m_model.actionInputText.get() + event.text);
        return true;
    }
    // The hook is offered the key before the canvas's own shortcuts and gets the edit and focus
    // state to decide with. When it declines, the ladder goes on.
    if (code && m_hooks.htmlCanvasShortcut) {
        const HTMLCardShortcut shortcut { .key = *code, .modifiers = flags, .editableCardId = editable,
            .editableCardKind = edited ? std::optional(edited->card.kind) : std::nullopt, .isEditingCanvas = editing,
            .isActionInputVisible = actionInput, .isTextFieldFocused = textField };
        if (m_hooks.htmlCanvasShortcut(shortcut))
            return true;
    }

    const std::set<Uuid>& selection = m_model.selectedCardIds();
    const bool command = flags & ModifierFlags::command;

    if (is(KeyCode::g) && command && (flags & ModifierFlags::shift) && !editing && !textField) {
        // The ids are gathered first so that the selection is not being walked while ungroupCards
        // changes the model. With no group selected nothing is consumed and the key goes on down
        // the ladder.
        std::vector<Uuid> groups;
        for (const auto& id : selection)
            if (const CanvasCard* card = m_model.card(id); card && card->card.isGroupNode())
                groups.push_back(id);
        for (const auto& id : groups) {
            m_view.invalidateSnapshot(id);
            m_model.ungroupCards(id);
        }
        if (!groups.empty()) {
            m_view.syncModelIfNeeded();
            m_view.onViewportChanged();
            return true;
        }
    }

    if (is(KeyCode::space)) {
        if (editing || textField)
            return false;
        m_pointer.setSpacePressed(true);
        return true;
    }

    if (is(KeyCode::returnKey)) {
        if (textField)
            return false;
        if (actionInput) {
            if (m_hooks.submitActionInput)
                m_hooks.submitActionInput();
            return true;
        }
        // Entering edit mode can be refused, so the view is refreshed only when a card really
        // became editable; the key is consumed either way. With several cards selected, Return is
        // not handled here.
        if (!editing && selection.size() == 1) {
            const Uuid id = *selection.begin();
            m_model.enterEditMode(id);
            if (m_model.editableCardId.get())
                m_view.onViewportChanged();
            return true;
        }
    }

    // Each press undoes one layer, innermost first: the action input, inline HTML text editing,
    // edit mode, then the selection. With an HTML card's text being edited, the first Escape
    // cancels that text edit and leaves the exit from edit mode to a later one.
    if (is(KeyCode::escape)) {
        if (actionInput) {
            m_model.hideActionInput();
            return true;
        }
        if (editing && edited && edited->card.kind == CardKind::html && m_hooks.isHTMLInlineTextEditing
            && m_hooks.isHTMLInlineTextEditing(edited->id)) {
            if (m_hooks.cancelHTMLInlineTextEdit)
                m_hooks.cancelHTMLInlineTextEdit(edited->id);
            return true;
        }
        if (editing) {
            m_model.exitEditMode();
            m_view.onViewportChanged();
            return true;
        }
        if (!selection.empty()) {
            m_model.deselectAll();
            m_view.onViewportChanged();
            return true;
        }
    }

    // Outside edit mode the whole selection goes. Inside it only a selected part of the edited
    // card may go, and when there is none the key is left for the editor.
    if (is(KeyCode::deleteBackward) || is(KeyCode::forwardDelete)) {
        if (!editing && !textField && !actionInput && !selection.empty()) {
            m_model.deleteSelectedCards();
            m_view.syncModelIfNeeded();
            return true;
        }
        if (editing && handleEditModeDelete(textField))
            return true;
    }

    if (command && handleCommandRows(event.keyval, editing, textField))
        return true;

    if (!actionInput && !editing && !textField) {
        if ((is(KeyCode::slash) || is(KeyCode::tab)) && !selection.empty()) {
            if (m_hooks.showActionInput)
                m_hooks.showActionInput("");
            return true;
        }
        // The board's input opens only over empty canvas. If the anchor lies on a card, Tab stays
        // unhandled.
        if (is(KeyCode::tab) && selection.empty()) {
            const Point anchor = pasteAnchorPoint();
            if (!m_model.cardAt(anchor)) {
                if (m_hooks.showBoardActionInput)
                    m_hooks.showBoardActionInput(anchor);
                return true;
            }
        }
    }

    const bool anyShortcutModifier = flags & (ModifierFlags::command | ModifierFlags::control | ModifierFlags::option);
    // Typing over a selection opens the action input with the typed text already in it, so the
    // first letter is not lost. Shift is not among the blocking modifiers, so a capital "A" works
    // too. Any focused text input keeps its own keys.
    if (!anyShortcutModifier && !selection.empty() && !actionInput && !editing && !contains(focus.typeName, "RichNSTextView")
        && !contains(focus.typeName, "NonSelectingNSTextField") && !textField && !focus.isTextInput && startsPrompt(event.text)) {
        if (m_hooks.showActionInput)
            m_hooks.showActionInput(event.text);
        return true;
    }
    return false;
}

// Called only with Command held. Zooming is off while editing, the region toggle works in both
// states, and the clipboard keys need editing to be off and no text field focused.
bool CanvasShortcutMonitor::handleCommandRows(uint32_t keyval, bool editing, bool textField)
{
    if (!editing) {
        if (KeyTable::matches(KeyCode::minus, keyval)) {
            zoom(-1);
            return true;
        }
        if (KeyTable::matches(KeyCode::equal, keyval)) {
            zoom(1);
            return true;
        }
        if (KeyTable::matches(KeyCode::digit0, keyval)) {
            zoom(0);
            return true;
        }
    }
    if (KeyTable::matches(KeyCode::d, keyval)) {
        m_model.showInteractiveRegions = !m_model.showInteractiveRegions;
        if (m_hooks.interactiveRegionsChanged)
            m_hooks.interactiveRegionsChanged();
        return true;
    }
    if (editing)
        return false;
    // A focused text field copies and pastes its own text: the key goes to it.
    if (KeyTable::matches(KeyCode::c, keyval))
        return !textField && activate("copy");
    if (KeyTable::matches(KeyCode::x, keyval))
        return !textField && activate("cut");
    if (KeyTable::matches(KeyCode::v, keyval))
        return !textField && activate("paste");
    return false;
}

// Only the sign of direction counts: negative zooms out, positive zooms in, zero resets. Without a
// scroll model the level is set directly, by dividing or multiplying by zoomStep or going to 1.0,
// and the view has to be told here.
void CanvasShortcutMonitor::zoom(int direction)
{
    if (m_scroll) {
        using Action = CanvasScrollModel::KeyboardZoomAction;
        m_scroll->performKeyboardZoom(direction < 0 ? Action::zoomOut : direction > 0 ? Action::zoomIn : Action::reset);
        return;
    }
    const double current = m_model.zoomLevel.get();
    m_model.setZoom(direction < 0 ? current / zoomStep : direction > 0 ? current * zoomStep : 1.0);
    m_view.onZoomChanged();
}

// MARK: Delete keys in edit mode

bool CanvasShortcutMonitor::handleEditModeDelete(bool textField)
{
    // Tries the narrowest target first: a selected row, then a link image, then the table's own
    // selection. The id is copied, so it stays valid while the helpers change the model.
    const auto editable = m_model.editableCardId.get();
    if (textField || m_model.isActionInputVisible.get() || !editable)
        return false;
    if (deleteSelectedRowItem(*editable) || deleteSelectedLinkImage(*editable))
        return true;
    const CanvasCard* card = m_model.card(*editable);
    if (card && card->card.kind == CardKind::table && m_hooks.deleteTableSelection && m_hooks.deleteTableSelection(*editable)) {
        m_view.syncModelIfNeeded();
        return true;
    }
    return false;
}

bool CanvasShortcutMonitor::deleteSelectedRowItem(const Uuid& editedId)
{
    const auto rowId = m_model.selectedRowId.get();
    const CanvasCard* card = m_model.card(editedId);
    if (!rowId || !card)
        return false;
    const auto items = card->card.rowItems();
    // The selected row may belong to another card or be gone already. Checking first avoids a card
    // update that would remove nothing, and lets the next kind of deletion be tried.
    if (std::none_of(items.begin(), items.end(), [&](const CardRowItem& item) { return item.id == *rowId; }))
        return false;
    m_model.updateCard(editedId, [&](CardData& data) {
        auto rows = data.rowItems();
        std::erase_if(rows, [&](const CardRowItem& item) { return item.id == *rowId; });
        data.setRowItems(std::move(rows));
    });
    // The id no longer names a row, so it is cleared. Layout is recalculated before the sync,
    // since the card now has less content.
    m_model.selectedRowId = std::nullopt;
    if (m_hooks.recalculateLayoutForContent)
        m_hooks.recalculateLayoutForContent({ editedId });
    m_view.syncModelIfNeeded();
    return true;
}

bool CanvasShortcutMonitor::deleteSelectedLinkImage(const Uuid& editedId)
{
    // An empty selection also differs from the card's id, so this covers no image selected as well
    // as one selected on another card.
    if (m_model.selectedImageCardId.get() != editedId)
        return false;
    const CanvasCard* card = m_model.card(editedId);
    if (!card || card->card.kind != CardKind::link || card->card.images().empty())
        return false;
    bool emptied = false;
    m_model.updateCard(editedId, [&](CardData& data) {
        auto images = data.images();
        const auto n = static_cast<int64_t>(images.size());
        // Brings a stored index that is out of range back to a real image before the erase: with
        // three images, 5 becomes 2 and -1 becomes 0. The list is known not to be empty, so n - 1
        // is at least 0.
        const int64_t index = std::max<int64_t>(0, std::min(n - 1, data.currentImageIndex()));
        images.erase(images.begin() + index);
        const auto remaining = static_cast<int64_t>(images.size());
        data.setImages(std::move(images));
        if (remaining > 0) {
            // Deleting the last of three images leaves index 2 with two remaining, so it steps
            // back to 1. Deleting the first leaves index 0, which now shows the following image.
            if (data.currentImageIndex() >= remaining)
                data.setCurrentImageIndex(remaining - 1);
        } else {
            data.setCurrentImageIndex(0);
            emptied = true;
        }
    });
    // While images remain the card's image stays selected, so pressing Delete again removes the
    // next one. Only an emptied card drops the selection.
    if (emptied)
        m_model.selectedImageCardId = std::nullopt;
    if (m_hooks.recalculateLayoutForContent)
        m_hooks.recalculateLayoutForContent({ editedId });
    m_view.syncModelIfNeeded();
    return true;
}

} // namespace tolvin::desktop
