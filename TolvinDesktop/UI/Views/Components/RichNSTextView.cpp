/*
 * Edits plain text in which bold and italic exist as two buffer tags. Key presses arrive in
 * `handleKey` before the view's own handling, and what it declines goes on to GTK. The pair of
 * flags in `m_typing` is read from the text when the insertion mark is set, flipped by the toggles
 * when nothing is selected, and stamped onto inserted text by the buffer's insert handler.
 * `applyBaseText` raises `m_isReplacing` around its replacement so that both buffer handlers stand
 * aside, then clears the flags.
 */
#include "UI/Views/Components/RichNSTextView.hpp"

#include "Model/Kit/KeyTable.hpp"
#include "UI/Kit/ShortcutKey.hpp"
#include "Platform/NumberText.hpp"
#include "UI/Kit/ProgrammaticTextUpdate.hpp"
#include "UI/Kit/WidgetNames.hpp"

#include <gtk/gtk.h>
#include <pango/pango.h>

namespace tolvin::desktop {

namespace {

// The style's font, colour and spacing as the text view's CSS, in the units GTK keeps:
// the letter spacing written as the exact number of Pango units `kernPangoUnits` gives.
std::string styleSheet(const RichTextStyle& style)
{
    // PANGO_SCALE is 1024 units to a pixel, so a kern of 512 units becomes 0.5px; nine decimals
    // keep a single unit, 0.0009765625px, from being rounded away.
    const double letterSpacing = double(style.kernPangoUnits()) / PANGO_SCALE;
    return "textview, textview text { background: none; padding: 0; color: black; "
           "font-family: \"" + style.font.family + "\"; "
           "font-size: " + NumberText::formatFixed(style.font.size, 3) + "px; "
           "font-weight: " + std::to_string(style.font.weight) + "; "
           "font-style: normal; "
           "letter-spacing: " + NumberText::formatFixed(letterSpacing, 9) + "px; }";
}

} // namespace

RichNSTextView::RichNSTextView()
    : Glib::ObjectBase("TolvinRichNSTextView")
    , m_css(Gtk::CssProvider::create())
{
    set_name(std::string(WidgetNames::richTextView));
    set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    set_editable(true);
    set_cursor_visible(true);
    set_left_margin(0);
    set_right_margin(0);
    set_top_margin(0);
    set_bottom_margin(0);
    set_accepts_tab(true);
    get_style_context()->add_provider(m_css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    const auto buffer = get_buffer();
    buffer->set_enable_undo(true);
    m_bold = buffer->create_tag("bold");
    m_bold->property_weight() = PANGO_WEIGHT_BOLD;
    m_italic = buffer->create_tag("italic");
    m_italic->property_style() = Pango::Style::ITALIC;

    // Connected to run after the default handler (the `true`), when the text is already in the
    // buffer and `end` stands behind it. The length is taken in characters, as iterator offsets
    // are, not in bytes.
    buffer->signal_insert().connect(
        [this](const Gtk::TextIter& end, const Glib::ustring& text, int) { applyTypingAttributes(end, int(text.length())); }, true);
    buffer->signal_mark_set().connect([this](const Gtk::TextIter&, const Glib::RefPtr<Gtk::TextMark>& mark) {
        if (mark == get_buffer()->get_insert())
            readTypingAttributesAtInsertionPoint();
    });
    g_signal_connect(gobj(), "preedit-changed", G_CALLBACK(+[](GtkTextView*, const char* preedit, gpointer self) {
        static_cast<RichNSTextView*>(self)->m_hasMarkedText = preedit && *preedit;
    }), this);

    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_enter().connect([this] {
        if (focusDelegate)
            focusDelegate(true);
    });
    focus->signal_leave().connect([this] {
        // No empty preedit is waited for here: a flag left set would keep Return from committing
        // and hold back the text `RichTextEditor::update` wants to put in.
        m_hasMarkedText = false;
        if (focusDelegate)
            focusDelegate(false);
    });
    add_controller(focus);

    // Before the text view's own key handling, so that these keys mean what they do here.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint keycode, Gdk::ModifierType state) { return handleKey(ShortcutKey::keyval(*this, keyval, keycode, state), state); },
        false);
    add_controller(keys);
}

RichNSTextView::~RichNSTextView() = default;

void RichNSTextView::applyStyle(const RichTextStyle& style)
{
    m_css->load_from_data(styleSheet(style));
    const int spacing = style.lineSpacingPixels();
    set_pixels_above_lines(0);
    // The spacing goes under each paragraph and between its wrapped lines, so a paragraph wrapped
    // to three lines with a spacing of 4 gets 4 + 4 + 4 = 12 pixels.
    set_pixels_below_lines(spacing);
    set_pixels_inside_wrap(spacing);
}

void RichNSTextView::applyBaseText(const std::string& text)
{
    const TextRange selection = selectedUtf16Range(*this);
    m_isReplacing = true;
    replaceTextForProgrammaticUpdate(*this, text, selection);
    m_isReplacing = false;
    // Cleared last, so that text typed after the replacement starts plain whatever the insertion
    // point stood in before.
    m_typing = {};
}

bool RichNSTextView::handleKey(guint keyval, Gdk::ModifierType state)
{
    const bool isReturn = KeyTable::matches(KeyCode::returnKey, keyval) || KeyTable::matches(KeyCode::keypadEnter, keyval);
    // Tested before Control, so Ctrl+Return commits too. While an input method composes, Return is
    // left to fall through, since there it belongs to the composition.
    if (commitsOnReturn && isReturn && !m_hasMarkedText) {
        if (onCommit)
            onCommit();
        return true;
    }
    if ((state & Gdk::ModifierType::CONTROL_MASK) != Gdk::ModifierType::CONTROL_MASK)
        return false;
    if (KeyTable::matches(KeyCode::returnKey, keyval)) {
        // Interactive insertion does nothing where the view is not editable, and it runs the
        // insert handler, so the line break takes the typing attributes too.
        get_buffer()->insert_interactive_at_cursor("\n", get_editable());
        return true;
    }
    if (KeyTable::matches(KeyCode::b, keyval)) {
        toggleBold();
        return true;
    }
    if (KeyTable::matches(KeyCode::i, keyval)) {
        toggleItalic();
        return true;
    }
    return false;
}

void RichNSTextView::toggleBold()
{
    toggle(m_bold, &Typing::bold);
}

void RichNSTextView::toggleItalic()
{
    toggle(m_italic, &Typing::italic);
}

// Each run of the selection is toggled on its own: in a mixed selection the bold runs
// lose bold and the others gain it. With nothing selected only the text typed next
// changes.
void RichNSTextView::toggle(const Glib::RefPtr<Gtk::TextTag>& tag, bool Typing::*typing)
{
    const auto buffer = get_buffer();
    Gtk::TextIter start;
    Gtk::TextIter end;
    if (!buffer->get_selection_bounds(start, end)) {
        m_typing.*typing = !(m_typing.*typing);
        return;
    }
    struct Run {
        int start;
        int end;
        bool hasTag;
    };
    // Runs are gathered before any tag changes, since changing one would move the toggles this
    // loop searches for. With characters 0 to 6 selected and 2 to 4 bold, the runs are 0-2 off,
    // 2-4 on and 4-6 off, and afterwards 0-2 and 4-6 are bold.
    std::vector<Run> runs;
    for (Gtk::TextIter position = start; position.compare(end) < 0;) {
        Gtk::TextIter next = position;
        next.forward_to_tag_toggle(tag);
        if (next.compare(end) > 0)
            next = end;
        runs.push_back({ position.get_offset(), next.get_offset(), position.has_tag(tag) });
        position = next;
    }
    for (const Run& run : runs) {
        const Gtk::TextIter runStart = buffer->get_iter_at_offset(run.start);
        const Gtk::TextIter runEnd = buffer->get_iter_at_offset(run.end);
        if (run.hasTag)
            buffer->remove_tag(tag, runStart, runEnd);
        else
            buffer->apply_tag(tag, runStart, runEnd);
    }
}

bool RichNSTextView::isBold(int characterOffset) const
{
    return get_buffer()->get_iter_at_offset(characterOffset).has_tag(m_bold);
}

bool RichNSTextView::isItalic(int characterOffset) const
{
    return get_buffer()->get_iter_at_offset(characterOffset).has_tag(m_italic);
}

// Typed text takes the typing attributes, as it does in a rich text view; text put in
// from code stays plain.
void RichNSTextView::applyTypingAttributes(const Gtk::TextIter& end, int characters)
{
    if (m_isReplacing || characters <= 0)
        return;
    const auto buffer = get_buffer();
    // Offsets: changing tags invalidates iterators.
    const int endOffset = end.get_offset();
    const int startOffset = endOffset - characters;
    const auto apply = [&](const Glib::RefPtr<Gtk::TextTag>& tag, bool isOn) {
        const Gtk::TextIter start = buffer->get_iter_at_offset(startOffset);
        const Gtk::TextIter stop = buffer->get_iter_at_offset(endOffset);
        if (isOn)
            buffer->apply_tag(tag, start, stop);
        else
            buffer->remove_tag(tag, start, stop);
    };
    // Off is written as well as on: text inserted inside a bold run is already bold through the
    // run's tag, which must be taken off again.
    apply(m_bold, m_typing.bold);
    apply(m_italic, m_typing.italic);
}

// Moving the insertion point takes the attributes of the character before it.
void RichNSTextView::readTypingAttributesAtInsertionPoint()
{
    if (m_isReplacing)
        return;
    Gtk::TextIter position = get_buffer()->get_iter_at_mark(get_buffer()->get_insert());
    if (!position.backward_char()) {
        // At the start of the text the typing attributes stay as they are.
        return;
    }
    // With bold on characters 2 and 3, an insertion point at 4 reads character 3 and goes on in
    // bold, while one at 2 reads character 1 and types plain.
    m_typing = { position.has_tag(m_bold), position.has_tag(m_italic) };
}

} // namespace tolvin::desktop
