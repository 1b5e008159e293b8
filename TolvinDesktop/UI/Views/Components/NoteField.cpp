/*
 * Gives a rich text editor a widget whose height follows its text. A card's configuration is
 * translated into the editor's own and passed down; the editor sends heights back through a
 * callback, which stores them and requests a new layout, where measuring reads them. The title
 * variant adds a placeholder label behind the editor and follows the text buffer to show or hide
 * it. The child widgets are unparented in the destructors, before the members holding them go.
 */
#include "UI/Views/Components/NoteField.hpp"

#include "UI/Kit/TextAttributes.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

// The placeholder's opacity over the title's black.
constexpr double placeholderOpacity = 0.35;

} // namespace

// The member order matters: `editorConfiguration` reads `m_style` and `m_takesFocusByItself`, so
// both must be initialized before `m_editor`. The height is also set by then, ready for the
// callback to compare against.
RichTextField::RichTextField(const RichTextStyle& style, TextFieldConfiguration configuration, bool takesFocusByItself)
    : m_style(style)
    , m_takesFocusByItself(takesFocusByItself)
    , m_textHeight(style.initialHeight(configuration.text, configuration.availableWidth))
    , m_editor(editorConfiguration(configuration), [this](double height) { setTextHeight(height); })
{
    set_valign(Gtk::Align::START);
    set_hexpand(true);
    m_editor.view().set_parent(*this);
}

RichTextField::~RichTextField()
{
    m_editor.view().unparent();
}

// For a field that doesn't take focus by itself, the card's auto-focus request is turned off and
// its callback dropped. `availableWidth` isn't passed on, as it serves only the first height.
RichTextEditor::Configuration RichTextField::editorConfiguration(TextFieldConfiguration configuration) const
{
    return {
        .text = std::move(configuration.text),
        .onTextChange = std::move(configuration.onTextChange),
        .isSelected = configuration.isSelected,
        .onFocusChange = std::move(configuration.onFocusChange),
        .onCommit = std::move(configuration.onCommit),
        .style = m_style,
        .shouldAutoFocus = m_takesFocusByItself && configuration.shouldAutoFocus,
        .onAutoFocus = m_takesFocusByItself ? std::move(configuration.onAutoFocus) : std::function<void()> {},
        .forceResignFocus = configuration.forceResignFocus,
    };
}

void RichTextField::update(TextFieldConfiguration configuration)
{
    m_editor.update(editorConfiguration(std::move(configuration)));
}

void RichTextField::setTextHeight(double height)
{
    // A height published again unchanged causes no further layout pass.
    if (height == m_textHeight)
        return;
    m_textHeight = height;
    queue_resize();
}

Gtk::SizeRequestMode RichTextField::get_request_mode_vfunc() const
{
    // The height comes from the editor's callback and not from the width offered in measuring, so
    // no height-for-width request is needed.
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void RichTextField::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::VERTICAL) {
        // Rounded up so that a fractional height doesn't cut off the last line: with an empty
        // height of 20, a text of 33.2 gives 34 and a text of 12 gives 20.
        minimum = natural = static_cast<int>(std::ceil(std::max(m_style.emptyMinHeight, m_textHeight)));
        return;
    }
    // The width is what the card gives.
    int unusedBaseline = -1;
    m_editor.view().measure(orientation, forSize, minimum, natural, unusedBaseline, unusedBaseline);
}

void RichTextField::size_allocate_vfunc(int width, int height, int baseline)
{
    m_editor.view().size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

NoteField::NoteField(TextFieldConfiguration configuration)
    : Glib::ObjectBase("TolvinNoteField")
    , RichTextField(RichTextStyle::note(), std::move(configuration), false)
{
}

TitleField::TitleField(TextFieldConfiguration configuration)
    : Glib::ObjectBase("TolvinTitleField")
    , RichTextField(RichTextStyle::title(), std::move(configuration), true)
{
    const RichTextStyle& title = RichTextStyle::title();
    const RichTextStyle::Attributes attributes = title.attributes(placeholderOpacity);
    // A title is one line: Return ends the editing.
    textView().commitsOnReturn = true;
    // The visible placeholder is a separate label, so the text view gets its own name for
    // assistive technology.
    gtk_accessible_update_property(GTK_ACCESSIBLE(textView().gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Title", -1);
    m_placeholder.set_text("Title");
    styleLabel(m_placeholder, attributes.font, attributes.foregroundColor, attributes.kern);
    m_placeholder.set_can_target(false);
    m_placeholder.set_valign(Gtk::Align::START);
    // Inserted before the editor's view, the label is drawn first and the text and caret lie on
    // top of it.
    m_placeholder.insert_before(*this, container());
    const auto buffer = textView().get_buffer();
    // Set once by hand, since the signal below reports only later changes.
    m_placeholder.set_visible(buffer->size() == 0);
    buffer->signal_changed().connect([this] { m_placeholder.set_visible(textView().get_buffer()->size() == 0); });
}

TitleField::~TitleField()
{
    m_placeholder.unparent();
}

void TitleField::size_allocate_vfunc(int width, int height, int baseline)
{
    // The label gets the full width but just its natural height, which keeps it at the top when
    // the field is taller. A hidden label needs no allocation.
    if (m_placeholder.get_visible()) {
        int minimum = 0;
        int natural = 0;
        int unusedBaseline = -1;
        m_placeholder.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, unusedBaseline, unusedBaseline);
        m_placeholder.size_allocate(Gtk::Allocation(0, 0, width, natural), -1);
    }
    RichTextField::size_allocate_vfunc(width, height, baseline);
}

} // namespace tolvin::desktop
