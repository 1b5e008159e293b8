/*
 * Keeps a text view and its owner's values in step. An edit goes out through `textDidChange`, and
 * new values come in through `update`, where `m_isApplyingText` stops a replacement from being
 * reported back as an edit. Layouts, edits and updates end in the container's `recalculateHeight`,
 * whose result reaches the owner from an idle callback.
 */
#include "UI/Views/Components/RichTextEditor.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

RichTextContainerView::RichTextContainerView()
    : Glib::ObjectBase("TolvinRichTextContainerView")
{
    // Until a taller height is published and applied, text below the field is cut off.
    set_overflow(Gtk::Overflow::HIDDEN);
    m_textView.set_parent(*this);
}

RichTextContainerView::~RichTextContainerView()
{
    // The text view is a member, not owned by its parent widget, so it must be detached before it
    // is destroyed.
    m_textView.unparent();
}

Gtk::SizeRequestMode RichTextContainerView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void RichTextContainerView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    // No height is asked for: the text's need goes out through `heightChanged`, and the height
    // given comes from outside.
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        int unusedBaseline = -1;
        m_textView.measure(orientation, -1, minimum, natural, unusedBaseline, unusedBaseline);
        natural = minimum;
    }
}

void RichTextContainerView::size_allocate_vfunc(int width, int height, int baseline)
{
    // The text view is never given less than its text needs.
    int textMinimum = 0;
    int textNatural = 0;
    int unusedBaseline = -1;
    // Given 20 pixels for text that needs 54, the view is laid out at 54 and the container clips
    // the rest; the height is recalculated after this, at the new width.
    m_textView.measure(Gtk::Orientation::VERTICAL, width, textMinimum, textNatural, unusedBaseline, unusedBaseline);
    m_textView.size_allocate(Gtk::Allocation(0, 0, width, std::max(height, textMinimum)), baseline);
    recalculateHeight();
}

int RichTextContainerView::textLayoutHeight()
{
    int y = 0;
    int height = 0;
    m_textView.get_line_yrange(m_textView.get_buffer()->end(), y, height);
    // The last line's top plus its height is the whole: a top of 36 and a height of 18 give 54.
    return y + height;
}

void RichTextContainerView::recalculateHeight()
{
    if (get_width() <= 0)
        return;
    const double height = std::max(minHeight, std::ceil(double(textLayoutHeight())));
    if (std::abs(height - m_lastReportedHeight) <= 0.5)
        return;
    // Stored before the call, so that a recalculation started from the callback finds nothing new
    // to report.
    m_lastReportedHeight = height;
    if (heightChanged)
        heightChanged(height);
}

RichTextEditor::RichTextEditor(Configuration configuration, std::function<void(double)> dynamicHeight)
    : m_configuration(std::move(configuration))
    , m_dynamicHeight(std::move(dynamicHeight))
{
    m_container.minHeight = m_configuration.style.emptyMinHeight;
    RichNSTextView& view = textView();
    view.applyStyle(m_configuration.style);
    m_isApplyingText = true;
    view.applyBaseText(m_configuration.text);
    m_isApplyingText = false;
    view.focusDelegate = [this](bool hasFocus) {
        if (m_configuration.onFocusChange)
            m_configuration.onFocusChange(hasFocus);
    };
    view.onCommit = m_configuration.onCommit;
    m_container.heightChanged = [this](double height) {
        // A height can change in the middle of an allocation, so the owner hears of it later.
        // `mem_fun` on this trackable object drops the pending call if the editor is destroyed
        // first.
        Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, &RichTextEditor::publishHeight), height));
    };
    view.get_buffer()->signal_changed().connect(sigc::mem_fun(*this, &RichTextEditor::textDidChange));
    update(m_configuration);
}

void RichTextEditor::publishHeight(double height)
{
    if (m_dynamicHeight)
        m_dynamicHeight(height);
}

void RichTextEditor::textDidChange()
{
    if (m_isApplyingText)
        return;
    if (m_configuration.onTextChange)
        m_configuration.onTextChange(textView().get_buffer()->get_text(true));
    m_container.recalculateHeight();
}

void RichTextEditor::update(Configuration configuration)
{
    m_configuration = std::move(configuration);
    RichNSTextView& view = textView();
    view.onCommit = m_configuration.onCommit;
    m_container.minHeight = m_configuration.style.emptyMinHeight;

    // Equal text is left alone, which keeps its bold, italic and undo history; this is the case
    // when the owner hands an edit back unchanged.
    if (view.get_buffer()->get_text(true).raw() != m_configuration.text && !view.hasMarkedText()) {
        m_isApplyingText = true;
        view.applyBaseText(m_configuration.text);
        m_isApplyingText = false;
    }
    Gtk::Root* root = view.get_root();
    if (!m_configuration.isSelected) {
        view.get_buffer()->place_cursor(view.get_buffer()->begin());
        if (root && view.is_focus())
            root->unset_focus();
    }
    if (m_configuration.forceResignFocus && root && view.is_focus())
        root->unset_focus();
    if (m_configuration.shouldAutoFocus && m_configuration.isSelected && !m_configuration.forceResignFocus)
        Glib::signal_idle().connect_once(sigc::mem_fun(*this, &RichTextEditor::autoFocus));
    m_container.recalculateHeight();
}

// Takes focus with the insertion point at the end; a view that has focus keeps its
// selection. Runs at every update while asked for, and tells `onAutoFocus` each time.
void RichTextEditor::autoFocus()
{
    RichNSTextView& view = textView();
    if (!view.is_focus()) {
        if (view.get_root())
            view.grab_focus();
        view.get_buffer()->place_cursor(view.get_buffer()->end());
        // Reached without a window too: the insertion point has moved, but `onAutoFocus` is told
        // only if focus was really taken.
        if (!view.is_focus())
            return;
    }
    if (m_configuration.onAutoFocus)
        m_configuration.onAutoFocus();
}

} // namespace tolvin::desktop
