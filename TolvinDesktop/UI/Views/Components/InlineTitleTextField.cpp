/*
 * Lays a text field over a placeholder label and reports editing to the host through the callbacks
 * in Configuration. Host values come in through update, user edits go out through textChanged and
 * editingEnded, and m_isShowingText tells the two directions apart. m_lastSelectedRange holds the
 * selection in UTF-16 units while GTK counts characters, so fieldSelection and setFieldSelection
 * convert between them. Automatic focus waits until the field has a root.
 */
#include "UI/Views/Components/InlineTitleTextField.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/TextOffsets.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Kit/WidgetNames.hpp"

#include <gtk/gtk.h>

#include <algorithm>

namespace tolvin::desktop {

NonSelectingNSTextField::NonSelectingNSTextField()
    : Glib::ObjectBase("TolvinNonSelectingNSTextField")
{
    set_name(std::string(WidgetNames::nonSelectingTextField));
}

// GtkText's own focus grab can select the whole content; this one leaves the cursor and selection
// as they are.
bool NonSelectingNSTextField::grab_focus_vfunc()
{
    return gtk_text_grab_focus_without_selecting(gobj());
}

InlineTitleTextField::InlineTitleTextField(Configuration configuration, NotificationCenter& notifications)
    : Glib::ObjectBase("TolvinInlineTitleTextField")
    , m_configuration(std::move(configuration))
    , m_notifications(notifications)
{
    set_overflow(Gtk::Overflow::HIDDEN);
    set_hexpand(true);
    m_placeholder.set_can_target(false);
    m_placeholder.set_valign(Gtk::Align::CENTER);
    m_placeholder.set_parent(*this);
    m_field.set_parent(*this);

    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_enter().connect(sigc::mem_fun(*this, &InlineTitleTextField::editingBegan));
    focus->signal_leave().connect(sigc::mem_fun(*this, &InlineTitleTextField::editingEnded));
    m_field.add_controller(focus);
    m_field.signal_changed().connect(sigc::mem_fun(*this, &InlineTitleTextField::textChanged));
    g_signal_connect(m_field.gobj(), "activate",
        G_CALLBACK(+[](GtkText*, gpointer self) { static_cast<InlineTitleTextField*>(self)->commitWithReturn(); }), this);

    configure();
    // The change handler is already connected, so the flag keeps the initial text from reaching
    // onTextChange as if it had been typed.
    m_isShowingText = true;
    m_field.set_text(m_configuration.text);
    m_isShowingText = false;
    m_placeholder.set_visible(m_configuration.text.empty());
    applyAutoFocusIfNeeded();
    // A field that is first put in a window serves an automatic focus asked for before.
    property_root().signal_changed().connect(sigc::mem_fun(*this, &InlineTitleTextField::applyAutoFocusIfNeeded));
}

InlineTitleTextField::~InlineTitleTextField()
{
    m_field.unparent();
    m_placeholder.unparent();
}

void InlineTitleTextField::update(Configuration configuration)
{
    m_configuration = std::move(configuration);
    configure();
    const std::string shown = m_field.get_text();
    // Text that the host merely hands back after an edit is equal here and is left alone, so the
    // cursor does not move while typing.
    if (shown != m_configuration.text) {
        // Read before set_text, which replaces the content and the selection with it. The range is
        // clamped afterwards because the new text may be shorter: a cursor at 8 does not fit a
        // text of length 5.
        const TextRange kept = isEditing() ? fieldSelection() : m_lastSelectedRange;
        m_isShowingText = true;
        m_field.set_text(m_configuration.text);
        m_isShowingText = false;
        m_placeholder.set_visible(m_configuration.text.empty());
        const TextRange clamped = clampedTextRange(kept, TextOffsets::utf16Length(m_configuration.text));
        if (isEditing()) {
            setFieldSelection(clamped);
            m_lastSelectedRange = fieldSelection();
        } else {
            m_lastSelectedRange = clamped;
        }
    }
    applyAutoFocusIfNeeded();
}

void InlineTitleTextField::configure()
{
    Pango::AttrList attributes = textAttributes(m_configuration.font, m_configuration.textColor, m_configuration.tracking);
    m_field.set_attributes(attributes);
    if (m_placeholder.get_text().raw() != m_configuration.placeholder)
        m_placeholder.set_text(m_configuration.placeholder);
    styleLabel(m_placeholder, m_configuration.font, m_configuration.placeholderColor, m_configuration.tracking);
}

void InlineTitleTextField::applyAutoFocusIfNeeded()
{
    // Withdrawing the request re-arms it, so a later true focuses the field again.
    if (!m_configuration.shouldAutoFocus) {
        m_didResolveAutoFocus = false;
        return;
    }
    // Without a root the flag stays false, and the property_root handler comes back here once the
    // field is in a window.
    if (m_didResolveAutoFocus || !get_root())
        return;
    // Set before the idle callback runs, so updates in the meantime do not queue a second one.
    m_didResolveAutoFocus = true;
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &InlineTitleTextField::resolveAutoFocus));
}

void InlineTitleTextField::resolveAutoFocus()
{
    if (!isEditing())
        m_field.grab_focus();
    if (!isEditing()) {
        // Not focusable yet (not on screen): the next update tries again.
        m_didResolveAutoFocus = false;
        return;
    }
    // The grab itself selects nothing, so the whole text is selected here, ready to be typed over.
    setFieldSelection({ 0, TextOffsets::utf16Length(std::string(m_field.get_text())) });
    m_lastSelectedRange = fieldSelection();
}

void InlineTitleTextField::editingBegan()
{
    m_lastSelectedRange = fieldSelection();
    if (m_configuration.onFocusChange)
        m_configuration.onFocusChange(true);
}

void InlineTitleTextField::textChanged()
{
    const std::string text = m_field.get_text();
    m_placeholder.set_visible(text.empty());
    if (m_isShowingText)
        return;
    if (m_configuration.onTextChange)
        m_configuration.onTextChange(text);
    // Outside editing the cursor is recorded as being at the end: "abc" gives location 3, length
    // 0.
    m_lastSelectedRange = isEditing() ? fieldSelection() : TextRange { TextOffsets::utf16Length(text), 0 };
}

void InlineTitleTextField::editingEnded()
{
    // The final text goes out before the focus loss and the commit, so the host has it when those
    // callbacks run.
    if (m_configuration.onTextChange)
        m_configuration.onTextChange(m_field.get_text());
    if (m_configuration.onFocusChange)
        m_configuration.onFocusChange(false);
    // Reads and clears the flag in one step, so one Return gives at most one commit and losing the
    // focus in another way gives none.
    if (!std::exchange(m_endedWithReturn, false))
        return;
    if (m_configuration.onCommit)
        m_configuration.onCommit();
}

// Return ends editing: the field gives up the keyboard (which reports the focus lost and
// then the commit) and the canvas takes it back.
void InlineTitleTextField::commitWithReturn()
{
    Gtk::Root* root = get_root();
    if (!root || !isEditing())
        return;
    // Tells editingEnded, which runs inside unset_focus, that Return was the cause. The reset
    // afterwards keeps a leftover flag from turning a later focus loss into a commit.
    m_endedWithReturn = true;
    root->unset_focus();
    m_endedWithReturn = false;
    m_notifications.post(CanvasNotifications::canvasReclaimFocus);
}

TextRange InlineTitleTextField::fieldSelection() const
{
    int start = 0;
    int end = 0;
    if (!m_field.get_selection_bounds(start, end))
        start = end = m_field.get_position();
    const std::string text = m_field.get_text();
    // In "a😀b" the emoji is one character at position 1 but two UTF-16 units, so selecting it
    // gives location 1, length 2.
    return TextOffsets::utf16Range(text, { size_t(std::min(start, end)), size_t(std::abs(end - start)) });
}

void InlineTitleTextField::setFieldSelection(TextRange range)
{
    const std::string text = m_field.get_text();
    const TextRange characters = TextOffsets::characterRange(text, clampedTextRange(range, TextOffsets::utf16Length(text)));
    m_field.select_region(int(characters.location), int(characters.location + characters.length));
}

Gtk::SizeRequestMode InlineTitleTextField::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void InlineTitleTextField::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
    int& minimumBaseline, int& naturalBaseline) const
{
    int fieldMinimum = 0;
    int fieldNatural = 0;
    int labelMinimum = 0;
    int labelNatural = 0;
    int unusedBaseline = -1;
    m_field.measure(orientation, forSize, fieldMinimum, fieldNatural, unusedBaseline, unusedBaseline);
    m_placeholder.measure(orientation, forSize, labelMinimum, labelNatural, unusedBaseline, unusedBaseline);
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        // Takes the width it is offered and gives way when that is narrow.
        minimum = 0;
        natural = std::max(fieldNatural, labelNatural);
        return;
    }
    minimum = std::max(fieldMinimum, labelMinimum);
    natural = std::max(fieldNatural, labelNatural);
}

void InlineTitleTextField::size_allocate_vfunc(int width, int height, int baseline)
{
    int fieldMinimum = 0;
    int fieldNatural = 0;
    int unusedBaseline = -1;
    // measure_vfunc reports a minimum width of 0, so the width may be less than the field needs.
    // The field then gets its own minimum and the hidden overflow clips the rest: offered 10 with
    // a minimum of 14, it is allocated 14.
    m_field.measure(Gtk::Orientation::HORIZONTAL, -1, fieldMinimum, fieldNatural, unusedBaseline, unusedBaseline);
    m_field.size_allocate(Gtk::Allocation(0, 0, std::max(width, fieldMinimum), height), baseline);
    m_placeholder.size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

} // namespace tolvin::desktop
