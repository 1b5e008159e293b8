/*
 * Keeps an editable field's text, ghost completion and reported height in step. Text from outside
 * enters through applyPresentation, typing through the buffer's change signal and userDidEdit,
 * which passes it on to onTextChange; a flag tells the two apart, so outside text is not reported
 * back as an edit. The ghost is painted over the view and enters the buffer only when accepted.
 * Edits and new allocations share one idle connection for measuring, so at most one measurement is
 * queued.
 */
#include "UI/Views/ActionComposer/ActionComposerEditorTextView.hpp"

#include "UI/Kit/DisplayStyle.hpp"
#include "UI/Kit/ProgrammaticTextUpdate.hpp"
#include "UI/Kit/ToolkitColor.hpp"

#include <gdk/gdkkeysyms.h>

#include <cmath>

namespace tolvin::desktop {

namespace {

void installStyle()
{
    DisplayStyle::install(R"css(
textview.action-composer, textview.action-composer text { background: transparent; color: rgba(20,20,20,0.96);
  caret-color: rgba(20,20,20,0.96); font: 15px system-ui; letter-spacing: -0.2px; }
)css");
}

} // namespace

// The name given to Glib::ObjectBase registers a GType of its own, whose class init installs the
// chip layer hook.
ActionComposerEditorTextView::ActionComposerEditorTextView()
    : Glib::ObjectBase("TolvinActionComposerEditorTextView")
{
    installStyle();
    add_css_class("action-composer");
    set_wrap_mode(Gtk::WrapMode::WORD);
    set_left_margin(0);
    set_right_margin(0);
    set_top_margin(static_cast<int>(ActionInputTheme::textContainerInsetHeight));
    set_bottom_margin(static_cast<int>(ActionInputTheme::textContainerInsetHeight));
    set_hexpand(true);
    set_size_request(-1, static_cast<int>(ActionInputTheme::minimumTextHeight));
    get_buffer()->set_enable_undo(true);

    m_keys = Gtk::EventControllerKey::create();
    // The capture phase sees a key before the text view does, which would otherwise insert a line
    // break for Return or a tab for Tab.
    m_keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    m_keys->signal_key_pressed().connect([this](guint keyval, guint, Gdk::ModifierType state) { return handleKeyPress(keyval, state); }, false);
    add_controller(m_keys);
    get_buffer()->signal_changed().connect([this] { userDidEdit(); });
    // Moving the caret can show or hide the ghost without any change of text.
    get_buffer()->property_cursor_position().signal_changed().connect([this] { queue_draw(); });
}

ActionComposerEditorTextView::~ActionComposerEditorTextView()
{
    // The queued measurement holds this view's pointer.
    m_heightIdle.disconnect();
    remove_controller(m_keys);
}

std::string ActionComposerEditorTextView::text() const
{
    return get_buffer()->get_text(false).raw();
}

void ActionComposerEditorTextView::applyPresentation(Presentation presentation)
{
    m_presentation = std::move(presentation);
    const auto& shown = m_presentation;
    setActionChips(ActionChipRuns::make(shown.text, shown.analysis, shown.localHighlightColor, shown.localArgumentHighlightColor,
        shown.dedicatedAgentRange, shown.dedicatedAgentHighlightColor));
    // The replacement also fires the change signal. Without the flag, userDidEdit could write a
    // passing state into m_presentation.text, which `shown` refers to, and report it as typing.
    m_isApplyingPresentation = true;
    if (const std::string current = text(); current != shown.text) {
        // A caret at the end stays at the end: text added behind it (keys typed before the
        // composer had the keyboard) is text typed before the caret.
        const TextRange selection = selectedUtf16Range(*this);
        const bool caretAtEnd = selection.isEmpty() && get_buffer()->get_iter_at_mark(get_buffer()->get_insert()).is_end();
        replaceTextForProgrammaticUpdate(*this, shown.text, caretAtEnd ? std::nullopt : std::optional(selection));
    }
    m_isApplyingPresentation = false;
    setGhostSuffix(shown.ghostCompletionSuffixProvider ? shown.ghostCompletionSuffixProvider(shown.text) : std::string());
    invalidateMeasuredHeight();
}

void ActionComposerEditorTextView::userDidEdit()
{
    if (!m_isApplyingPresentation) {
        const std::string current = text();
        // The ghost follows every keystroke before a new analysis arrives.
        setGhostSuffix(m_presentation.ghostCompletionSuffixProvider ? m_presentation.ghostCompletionSuffixProvider(current) : std::string());
        // The stored text follows the buffer, so a change signal that leaves the text as it was
        // reports nothing, and acceptAutocomplete can build on the stored text.
        if (current != m_presentation.text) {
            m_presentation.text = current;
            if (onTextChange)
                onTextChange(current);
        }
    }
    // Runs for outside changes too, and waits for idle so that a burst of edits is measured once.
    if (!m_heightIdle.connected())
        m_heightIdle = Glib::signal_idle().connect([this] {
            invalidateMeasuredHeight();
            return false;
        });
}

void ActionComposerEditorTextView::setGhostSuffix(std::string suffix)
{
    if (suffix == m_ghostSuffix)
        return;
    m_ghostSuffix = std::move(suffix);
    queue_draw();
}

bool ActionComposerEditorTextView::hasActiveGhostCompletion() const
{
    if (m_ghostSuffix.empty())
        return false;
    const auto buffer = const_cast<ActionComposerEditorTextView*>(this)->get_buffer();
    return !buffer->get_has_selection() && buffer->get_iter_at_mark(buffer->get_insert()).is_end();
}

// Asks the provider again instead of relying on the painted suffix. With "op" typed and "en"
// returned, "open" is reported first and then shown. False leaves the key to its usual work, such
// as Right moving the caret.
bool ActionComposerEditorTextView::acceptAutocomplete()
{
    const std::string current = m_presentation.text;
    const std::string suffix = m_presentation.ghostCompletionSuffixProvider ? m_presentation.ghostCompletionSuffixProvider(current) : std::string();
    if (!hasActiveGhostCompletion() || suffix.empty())
        return false;
    // A full copy, because onTextChange may lead back into applyPresentation and replace
    // m_presentation before the accepted text is applied.
    Presentation accepted = m_presentation;
    accepted.text = current + suffix;
    if (onTextChange)
        onTextChange(accepted.text);
    applyPresentation(std::move(accepted));
    // The caret has to stand at the end for a further ghost to show.
    get_buffer()->place_cursor(get_buffer()->end());
    return true;
}

bool ActionComposerEditorTextView::handleKeyPress(guint keyval, Gdk::ModifierType state)
{
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        // Alt+Return is the line break that no submission takes.
        if ((state & Gdk::ModifierType::ALT_MASK) == Gdk::ModifierType::ALT_MASK)
            return false;
        if (onReturn)
            onReturn();
        return true;
    case GDK_KEY_Tab:
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return acceptAutocomplete();
    default:
        return false;
    }
}

double ActionComposerEditorTextView::measuredHeight() const
{
    // Without a width the text cannot be wrapped, so its height would mean nothing yet.
    if (get_width() <= 0)
        return ActionInputTheme::minimumTextHeight;
    int y = 0;
    int height = 0;
    // The last line's top plus its height is the height of the whole text: a top of 36 and a
    // height of 18 give 54, before the insets.
    get_line_yrange(get_buffer()->end(), y, height);
    const double used = y + height;
    return std::max(std::ceil(used + 2 * ActionInputTheme::textContainerInsetHeight), ActionInputTheme::minimumTextHeight);
}

void ActionComposerEditorTextView::invalidateMeasuredHeight()
{
    const double height = measuredHeight();
    // Keeps a report that resizes the view from setting off another one. After 24, a height of
    // 24.5 is passed over and 25 is reported.
    if (std::abs(height - m_lastReportedHeight) <= 0.5)
        return;
    // Stored before the callback, so a measurement started from within it compares with the new
    // height.
    m_lastReportedHeight = height;
    if (onMeasuredHeightChange)
        onMeasuredHeightChange(height);
}

void ActionComposerEditorTextView::size_allocate_vfunc(int width, int height, int baseline)
{
    Gtk::TextView::size_allocate_vfunc(width, height, baseline);
    // A new width can wrap the text differently. Measuring waits until the allocation is over, as
    // the callback may ask for another size.
    if (!m_heightIdle.connected())
        m_heightIdle = Glib::signal_idle().connect([this] {
            invalidateMeasuredHeight();
            return false;
        });
}

void ActionComposerEditorTextView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    // The text goes first, so the ghost lies on top of it.
    Gtk::TextView::snapshot_vfunc(snapshot);
    if (!hasActiveGhostCompletion())
        return;
    Gdk::Rectangle caret;
    // An active ghost implies that the caret is at the end, so the end's place is the caret's.
    get_iter_location(get_buffer()->end(), caret);
    int x = 0;
    int y = 0;
    // The place is in buffer coordinates, while this snapshot draws in the widget's, which differ
    // by margins and scrolling.
    buffer_to_window_coords(Gtk::TextWindowType::WIDGET, caret.get_x(), caret.get_y(), x, y);
    auto layout = create_pango_layout(m_ghostSuffix);
    const GdkRGBA color = toolkitColor(m_presentation.ghostCompletionColor);
    // A layout is drawn at the origin, so the origin is moved to the caret and put back
    // afterwards.
    gtk_snapshot_save(snapshot->gobj());
    const graphene_point_t origin = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
    gtk_snapshot_translate(snapshot->gobj(), &origin);
    gtk_snapshot_append_layout(snapshot->gobj(), layout->gobj(), &color);
    gtk_snapshot_restore(snapshot->gobj());
}

} // namespace tolvin::desktop
