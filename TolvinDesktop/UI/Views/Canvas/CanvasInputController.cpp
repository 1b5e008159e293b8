/*
 * Translates GTK events into plain pointer and key events and passes them to three handlers: one
 * for pointer work, one for window-wide shortcuts and one for the canvas's own keys. The handlers
 * answer through hooks that set the cursor, move the focus or redraw. Pointer positions are
 * converted to document points through the scroll model, and after presses, drags and releases the
 * document is told which card is being resized. The window part is attached and detached
 * separately, because the canvas can change windows.
 */
#include "UI/Views/Canvas/CanvasInputController.hpp"

#include "Model/Kit/KeyTable.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/View/CanvasDocumentController.hpp"
#include "UI/Kit/ShortcutKey.hpp"
#include "UI/Kit/TextInputFocus.hpp"
#include "UI/Views/Canvas/CanvasPressTarget.hpp"

#include <gtk/gtk.h>

#include <string>
#include <utility>

namespace tolvin::desktop {

namespace {

// Matching on the type name needs no link to the class, and a part of the name is enough.
bool typeNameContains(GtkWidget* widget, std::string_view part)
{
    return std::string_view(G_OBJECT_TYPE_NAME(widget)).find(part) != std::string_view::npos;
}

// Shared by the shortcut and canvas key handlers, so both judge inline editing alike.
bool isHTMLInlineTextEditing(const Uuid& cardId)
{
    return HTMLCardRuntimeRegistry::shared().inlineTextEditState(cardId).mode == HTMLInlineTextEditState::Mode::editing;
}

// Gives the character of a key as UTF-8, or an empty string for keys without one, such as the
// arrows. The byte count returned by GLib sets the length, so the buffer needs no terminator: é
// gives two bytes.
std::string typedText(guint keyval)
{
    const gunichar character = gdk_keyval_to_unicode(keyval);
    if (!character)
        return {};
    char buffer[8] = {};
    return std::string(buffer, static_cast<size_t>(g_unichar_to_utf8(character, buffer)));
}

} // namespace

// The pointer handler is built before the shortcuts, which take a reference to it; this follows
// the order in which the members are declared. The hooks capture this object or the references
// passed in, so the model and document must outlive the handlers.
CanvasInputController::CanvasInputController(Gtk::Widget& canvas, const Gtk::Widget& documentView, CanvasViewModel& model,
    CanvasDocumentController& document, CanvasScrollModel& scroll)
    : m_canvas(canvas)
    , m_model(model)
    , m_scroll(scroll)
    , m_pointer(model, document,
          { .setCursor = [this](CanvasCursor cursor) { setCursor(cursor); },
              .reclaimKeyboardFocus =
                  [this] {
                      // Focus can be grabbed only while the canvas is in a window.
                      if (m_canvas.get_root())
                          m_canvas.grab_focus();
                  },
              .feedbackChanged = [this] { m_canvas.queue_draw(); } })
    , m_shortcuts(model, document, m_pointer,
          { .focus = [this] { return focus(); },
              .isEditTransition = [&document] { return document.isEditTransition(); },
              .activateCanvasAction = [this](std::string_view name) { return activateCanvasAction(name); },
              .showActionInput = [&model, &document](const std::string& text) { model.showActionInput(text, document.pasteAnchorPoint()); },
              .showBoardActionInput = [&model](Point point) { model.showBoardActionInput(point, ""); },
              .htmlCanvasShortcut = [](const HTMLCardShortcut& shortcut) { return HTMLCardRuntimeRegistry::shared().handleCanvasShortcut(shortcut); },
              .isHTMLInlineTextEditing = isHTMLInlineTextEditing,
              .cancelHTMLInlineTextEdit = [](const Uuid& id) { HTMLCardRuntimeRegistry::shared().cancelInlineTextEdit(id); },
              .interactiveRegionsChanged = [this] { m_canvas.queue_draw(); } })
    , m_keys(model, document, &scroll)
    , m_actions(Gio::SimpleActionGroup::create())
{
    m_pointer.setScrollModel(&scroll);
    m_shortcuts.setScrollModel(&scroll);
    m_keys.isHTMLInlineTextEditing = isHTMLInlineTextEditing;

    // The Edit menu's Undo and Redo reach a text field that has the keyboard.
    m_undo = TextInputFocus::addEditAction(*m_actions, m_canvas, "undo", "text.undo", [this] { m_keys.undo(); });
    m_redo = TextInputFocus::addEditAction(*m_actions, m_canvas, "redo", "text.redo", [this] { m_keys.redo(); });
    // Inserted on the canvas so that the named actions of the shortcuts below resolve from it.
    canvas.insert_action_group("canvas", m_actions);
    auto shortcuts = Gtk::ShortcutController::create();
    // Local scope limits these keys to times when the keyboard is on the canvas or inside it.
    shortcuts->set_scope(Gtk::ShortcutScope::LOCAL);
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Control>z"), Gtk::NamedAction::create("canvas.undo")));
    shortcuts->add_shortcut(
        Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Shift><Control>z"), Gtk::NamedAction::create("canvas.redo")));
    canvas.add_controller(shortcuts);
    // Sets the first enabled state from the history, before any change has been reported.
    refreshHistoryActions();

    // The canvas's own keys, while it has the keyboard.
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint keycode, Gdk::ModifierType state) {
            // The result tells GTK whether the key was used; an unused key travels on.
            return m_keys.onKeyDown(
                { .keyval = ShortcutKey::keyval(m_canvas, keyval, keycode, state), .flags = ModifierFlags::fromGdkState(static_cast<uint32_t>(state)) });
        },
        false);
    canvas.add_controller(keys);

    // Presses of either button; the primary button's movement and release go to the drag.
    auto click = Gtk::GestureClick::create();
    // Zero listens to any button; the handler sorts out which one was pressed and ignores the
    // others.
    click->set_button(0);
    // The gesture is captured as a plain pointer: a counted one, held by the gesture's own
    // handler, would keep it alive for good.
    click->signal_pressed().connect([this, &document, &documentView, gesture = click.get()](int presses, double x, double y) {
        // A press that is not the document's is dropped here, before any handler sees it.
        if (!takePressForDocument(*gesture, m_canvas, documentView, x, y))
            return;
        const CanvasPointerEvent event = pointerEvent(x, y, gesture->get_current_event_state(), presses);
        if (gesture->get_current_button() == GDK_BUTTON_SECONDARY)
            m_pointer.onSecondaryPress(event);
        else if (gesture->get_current_button() == GDK_BUTTON_PRIMARY)
            m_pointer.onPress(event);
        // Read after the press has been handled, since that may have begun a resize.
        document.setResizingCard(m_pointer.resizingCardId());
    });
    canvas.add_controller(click);

    m_drag = Gtk::GestureDrag::create();
    m_drag->set_button(GDK_BUTTON_PRIMARY);
    m_drag->signal_drag_begin().connect([this, &documentView](double x, double y) {
        // The answer is kept for the whole drag, so later updates do not test the position again.
        m_isDragOnDocument = takePressForDocument(*m_drag, m_canvas, documentView, x, y);
        m_dragStartInView = { x, y };
    });
    // The document view knows the card being resized: its measurements run no group layout.
    m_drag->signal_drag_update().connect([this, &document](double dx, double dy) {
        if (!m_isDragOnDocument)
            return;
        // The gesture reports offsets from its start. A drag from 100, 40 with an offset of 12, -5
        // is therefore at 112, 35.
        m_pointer.onDrag(pointerEvent(m_dragStartInView.x + dx, m_dragStartInView.y + dy, m_drag->get_current_event_state(), 1));
        document.setResizingCard(m_pointer.resizingCardId());
    });
    m_drag->signal_drag_end().connect([this, &document](double dx, double dy) {
        // Clears the flag while reading it, so the next drag starts from false whichever way this
        // one ends.
        if (!std::exchange(m_isDragOnDocument, false))
            return;
        m_pointer.onRelease(pointerEvent(m_dragStartInView.x + dx, m_dragStartInView.y + dy, m_drag->get_current_event_state(), 1));
        // Passes on whatever resize state the release has left.
        document.setResizingCard(m_pointer.resizingCardId());
    });
    canvas.add_controller(m_drag);

    m_windowKeys = Gtk::EventControllerKey::create();
    // Capture on the window sees a key before the focused widget does. The controller is only made
    // here; attachToWindow() installs it.
    m_windowKeys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    m_windowKeys->signal_key_pressed().connect(
        [this](guint keyval, guint keycode, Gdk::ModifierType state) {
            // The typed text goes along with the key value, which the canvas's own keys and the
            // key releases do without.
            return m_shortcuts.onKeyDown({ .keyval = ShortcutKey::keyval(m_canvas, keyval, keycode, state),
                .flags = ModifierFlags::fromGdkState(static_cast<uint32_t>(state)),
                .text = typedText(keyval) });
        },
        false);
    m_windowKeys->signal_key_released().connect([this](guint keyval, guint keycode, Gdk::ModifierType state) {
        m_shortcuts.onKeyUp(
            { .keyval = ShortcutKey::keyval(m_canvas, keyval, keycode, state), .flags = ModifierFlags::fromGdkState(static_cast<uint32_t>(state)) });
    });
}

// The window can outlive this object, and its key handlers point back here.
CanvasInputController::~CanvasInputController() { detachFromWindow(); }

void CanvasInputController::attachToWindow()
{
    // The root is null outside a window, and the cast then gives null as well. Calling this again
    // with the same window changes nothing.
    auto* window = dynamic_cast<Gtk::Window*>(m_canvas.get_root());
    if (window == m_window)
        return;
    // A controller belongs to one widget at a time, so it leaves the old window before joining the
    // new one.
    detachFromWindow();
    if (!window)
        return;
    window->add_controller(m_windowKeys);
    // The menu bar looks for actions from the window down, never inside the canvas.
    window->insert_action_group("canvas", m_actions);
    m_window = window;
}

void CanvasInputController::detachFromWindow()
{
    if (m_window) {
        // The member still holds a reference, so the same controller can be attached again later.
        m_window->remove_controller(m_windowKeys);
        // An empty group under the same name removes the actions from the window.
        m_window->insert_action_group("canvas", {});
    }
    m_window = nullptr;
}

CanvasKeyFocus CanvasInputController::focus() const
{
    CanvasKeyFocus focus;
    auto* root = m_canvas.get_root();
    GtkWidget* widget = root ? gtk_root_get_focus(root->gobj()) : nullptr;
    // Without a focused widget the default value is returned.
    if (!widget)
        return focus;
    if (GTK_IS_TEXT(widget) || GTK_IS_TEXT_VIEW(widget)) {
        // In a Gtk::Entry the focus sits on its inner GtkText, so entries are caught here too. A
        // read-only text view counts as text input but not as a focused text field.
        focus.isTextInput = true;
        focus.isTextFieldFocused = GTK_IS_TEXT(widget) ? gtk_editable_get_editable(GTK_EDITABLE(widget)) : gtk_text_view_get_editable(GTK_TEXT_VIEW(widget));
    } else if (GTK_IS_EDITABLE(widget)) {
        focus.isTextInput = true;
    }
    focus.typeName = G_OBJECT_TYPE_NAME(widget);
    // Walks from the focused widget up to the root, because the focus may be on a child of the
    // widget that matters. A match further out replaces the type name set by an inner one.
    for (GtkWidget* each = widget; each; each = gtk_widget_get_parent(each)) {
        if (typeNameContains(each, "WebKitWebView"))
            focus.isInsideWebContent = true;
        // The application's own text widgets, by the names the shortcut rules know.
        if (typeNameContains(each, "TolvinChatInputTextView"))
            focus.typeName = "ChatNSTextView";
        else if (typeNameContains(each, "TolvinRichNSTextView"))
            focus.typeName = "RichNSTextView";
    }
    return focus;
}

bool CanvasInputController::activateCanvasAction(std::string_view name)
{
    const auto action = m_actions->lookup_action(Glib::ustring(name.data(), name.size()));
    // False for a missing or disabled action tells the caller that nothing ran.
    if (!action || !action->get_enabled())
        return false;
    action->activate();
    return true;
}

void CanvasInputController::refreshHistoryActions()
{
    // Nothing here watches the history, so owners must call this after each change that affects
    // it.
    m_undo->set_enabled(m_keys.canUndo());
    m_redo->set_enabled(m_keys.canRedo());
}

CanvasPointerEvent CanvasInputController::pointerEvent(double x, double y, Gdk::ModifierType state, int clicks) const
{
    const Point inView { x, y };
    // Carries both positions: the document point follows scroll and zoom, the view point does not.
    return { .location = m_scroll.viewport().documentPoint(inView),
        .locationInView = inView,
        .clickCount = clicks,
        .flags = ModifierFlags::fromGdkState(static_cast<uint32_t>(state)) };
}

void CanvasInputController::setCursor(CanvasCursor cursor)
{
    switch (cursor) {
    // A null cursor makes the widget use its parent's.
    case CanvasCursor::standard: m_canvas.set_cursor(Glib::RefPtr<Gdk::Cursor> {}); return;
    case CanvasCursor::grab: m_canvas.set_cursor("grab"); return;
    case CanvasCursor::grabbing: m_canvas.set_cursor("grabbing"); return;
    }
}

} // namespace tolvin::desktop
