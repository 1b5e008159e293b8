/*
 * Builds the widgets that ask the user for an answer and passes that answer on as text.
 * `ChatGuidanceView` picks the form or the option set from the guidance's kind, and puts the
 * prompt above it and the summary below. Each of the two inputs keeps its answer in a model object
 * (`m_selection` or `m_answers`): widget signals change the model, and the submit button is then
 * enabled or disabled from what the model says. Submitting calls the callback and changes nothing
 * here, since the resolved flag is copied once at construction.
 */
#include "UI/Views/Chat/ChatGuidanceView.hpp"

#include "Platform/Unicode.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Views/Chat/ChatLabels.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

const Rgba resolvedAccent { 52 / 255.0, 138 / 255.0, 92 / 255.0, 0.8 };

} // namespace

ChatGuidancePrimaryActionButton::ChatGuidancePrimaryActionButton(const std::string& title, bool isEnabled, std::function<void()> action)
{
    add_css_class("chat-primary");
    set_has_frame(false);
    set_hexpand(true);
    set_size_request(-1, 40);
    m_row.set_halign(Gtk::Align::CENTER);
    m_title = makeChatLabel(title, TextFont::system(14, TextFont::semibold), { 1, 1, 1, 1 }, false);
    m_title->set_ellipsize(Pango::EllipsizeMode::END);
    m_row.append(*m_title);
    m_arrow = Gtk::make_managed<SymbolView>("arrow.right", 11, Rgba { 1, 1, 1, 1 });
    m_row.append(*m_arrow);
    set_child(m_row);
    // The sensitivity test also covers a click signal emitted from code, which does not depend on
    // the button being enabled.
    signal_clicked().connect([this, action = std::move(action)] {
        if (get_sensitive() && action)
            action();
    });
    // Comes last because it uses both the title and the arrow made above.
    setEnabled(isEnabled);
}

void ChatGuidancePrimaryActionButton::setEnabled(bool isEnabled)
{
    // One call keeps three things in step: whether the button reacts, whether the arrow shows, and
    // the title's colour, which turns from white to faint black when disabled.
    set_sensitive(isEnabled);
    m_arrow->set_visible(isEnabled);
    styleLabel(*m_title, TextFont::system(14, TextFont::semibold), isEnabled ? Rgba { 1, 1, 1, 1 } : blackAt(0.3));
}

OptionSetGuidanceView::OptionSetGuidanceView(
    Uuid messageId, const node::Guidance& guidance, node::GuidanceOptionSet optionSet, GuidanceSubmit onSubmit)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 10)
    , m_messageId(messageId)
    , m_isResolved(guidance.isResolved)
    , m_selection(std::move(optionSet))
    , m_onSubmit(std::move(onSubmit))
{
    // Read from the model because `optionSet` was moved into it in the initializer list and must
    // not be used here any more.
    const node::GuidanceOptionSet& set = m_selection.optionSet();
    if (const auto run = m_selection.primaryRunOption()) {
        // The option's value is copied into the handler, as `run` is gone once the constructor
        // returns.
        m_primaryRun = Gtk::make_managed<ChatGuidancePrimaryActionButton>(run->label, !m_isResolved, [this, value = run->value] {
            if (!m_isResolved && m_onSubmit)
                m_onSubmit(m_messageId, value);
        });
        append(*m_primaryRun);
        // In this form there is no list, row or submit button, so those pointers and maps stay
        // empty and the other methods must allow for that.
        return;
    }
    const bool multiple = set.selectionMode == node::GuidanceSelectionMode::multiple;
    m_list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    append(*m_list);
    // Must run before the submit button is appended: it may append the "Show more" row to this
    // box, and that row belongs between the list and the button.
    appendOptionRows();
    if (multiple) {
        // Starts disabled; `showSelection` at the end of the constructor sets the real state.
        m_submit = Gtk::make_managed<ChatGuidancePrimaryActionButton>(ChatGuidanceText::submitTitle(set.submitLabel), false, [this] {
            if (m_isResolved || !m_selection.canSubmit() || !m_onSubmit)
                return;
            m_onSubmit(m_messageId, m_selection.answerText());
        });
        m_submit->set_margin_top(4);
        append(*m_submit);
    }
    showSelection();
}

// Adds the next page of rows, continuing from `m_shownCount`, which counts the rows made so far.
// With 120 options, successive calls stop at 50, 100 and 120.
void OptionSetGuidanceView::appendOptionRows()
{
    const node::GuidanceOptionSet& set = m_selection.optionSet();
    const bool multiple = set.selectionMode == node::GuidanceSelectionMode::multiple;
    const size_t end = std::min(set.options.size(), m_shownCount + optionsPerPage);
    for (; m_shownCount < end; ++m_shownCount) {
        const node::GuidanceOption& option = set.options[m_shownCount];
        auto* row = Gtk::make_managed<Gtk::Button>();
        row->add_css_class("chat-option");
        row->set_has_frame(false);
        row->set_hexpand(true);
        row->set_sensitive(!m_isResolved);
        auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
        if (multiple) {
            auto* check = Gtk::make_managed<SymbolView>("circle", 15, blackAt(0.35));
            content->append(*check);
            // Only a multiple choice fills this map, so for a single choice `showSelection` finds
            // no check mark to change.
            m_checks.emplace(option.id, check);
        }
        // The texts take the row's free width, so a title wraps only when the row is too
        // narrow for it (a label's natural width is its longest word).
        auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
        texts->set_valign(Gtk::Align::CENTER);
        texts->set_hexpand(true);
        texts->append(*makeChatLabel(option.label, TextFont::system(13.5, TextFont::medium), blackAt(0.88)));
        if (option.description && !unicode::trimmingWhitespace(*option.description).empty())
            texts->append(*makeChatLabel(*option.description, TextFont::system(12), blackAt(0.52)));
        content->append(*texts);
        if (!multiple) {
            auto* chevron = Gtk::make_managed<SymbolView>("chevron.right", 10, blackAt(0.3));
            chevron->set_valign(Gtk::Align::CENTER);
            content->append(*chevron);
        }
        row->set_child(*content);
        // The id is captured by value, so the handler does not depend on the `option` reference
        // from this loop.
        row->signal_clicked().connect([this, id = option.id] { clickOption(id); });
        m_list->append(*row);
        m_rows.emplace(option.id, row);
    }
    const size_t hidden = set.options.size() - m_shownCount;
    // If the first page holds everything, the "Show more" row is never made; otherwise it is
    // hidden after the last page.
    if (hidden == 0) {
        if (m_showMore)
            m_showMore->set_visible(false);
        return;
    }
    // Made at most once. Later pages only change its label, so its place in the box and its click
    // handler stay as they are.
    if (!m_showMore) {
        // Below the rows, above a multiple choice's Continue button.
        m_showMore = Gtk::make_managed<Gtk::Button>();
        m_showMore->add_css_class("chat-option");
        m_showMore->set_has_frame(false);
        m_showMore->set_hexpand(true);
        m_showMoreLabel = makeChatLabel("", TextFont::system(13, TextFont::medium), blackAt(0.6));
        m_showMore->set_child(*m_showMoreLabel);
        m_showMore->signal_clicked().connect([this] {
            // New rows are made with an unselected look, so `showSelection` has to follow to bring
            // them in line with the model.
            appendOptionRows();
            showSelection();
        });
        append(*m_showMore);
    }
    m_showMoreLabel->set_text(showMoreTitle(hidden));
}

std::string OptionSetGuidanceView::showMoreTitle(size_t hidden)
{
    // Inserts commas from the right, so the positions still to be handled do not shift. For
    // 1234567 the first comma goes in at 4, giving "1234,567", and the next at 1, giving
    // "1,234,567".
    const auto grouped = [](size_t value) {
        std::string digits = std::to_string(value);
        for (size_t at = digits.size(); at > 3; at -= 3)
            digits.insert(at - 3, ",");
        return digits;
    };
    const size_t page = std::min(hidden, optionsPerPage);
    // When the next page covers all that is left, the total is not repeated: 50 hidden gives "Show
    // 50 more options", 51 gives "Show 50 more of 51 options".
    if (page == hidden)
        return "Show " + grouped(hidden) + (hidden == 1 ? " more option" : " more options");
    return "Show " + grouped(page) + " more of " + grouped(hidden) + " options";
}

Gtk::Button* OptionSetGuidanceView::optionRow(const std::string& optionId) const
{
    const auto found = m_rows.find(optionId);
    return found == m_rows.end() ? nullptr : found->second;
}

// A single choice answers at once with the option's value and leaves the selection model alone; a
// multiple choice only toggles and waits for the submit button. The resolved test is needed
// besides the insensitive rows because this method can also be called directly.
void OptionSetGuidanceView::clickOption(const std::string& optionId)
{
    if (m_isResolved)
        return;
    const node::GuidanceOptionSet& set = m_selection.optionSet();
    if (set.selectionMode == node::GuidanceSelectionMode::single) {
        // An id that is not in the set ends the search at `end()`, and nothing is submitted.
        const auto option = std::ranges::find(set.options, optionId, &node::GuidanceOption::id);
        if (option != set.options.end() && m_onSubmit)
            m_onSubmit(m_messageId, option->value);
        return;
    }
    m_selection.toggle(optionId);
    showSelection();
}

// Redraws every row made so far from the model. Repeating it is harmless, so it runs after each
// toggle and each new page without tracking what changed.
void OptionSetGuidanceView::showSelection()
{
    for (const auto& [id, row] : m_rows) {
        const bool selected = m_selection.isSelected(id);
        if (selected)
            row->add_css_class("selected");
        else
            row->remove_css_class("selected");
        if (const auto check = m_checks.find(id); check != m_checks.end()) {
            // The map's type is a plain widget, but `appendOptionRows` stores only `SymbolView`
            // objects in it. This cast relies on that.
            auto* symbol = static_cast<SymbolView*>(check->second);
            symbol->setSymbol(selected ? "checkmark.circle.fill" : "circle");
            symbol->setColor(blackAt(selected ? 0.7 : 0.35));
        }
    }
    // Null for a single choice, which has no submit button.
    if (m_submit)
        m_submit->setEnabled(m_selection.canSubmit() && !m_isResolved);
}

FormGuidanceView::FormGuidanceView(Uuid messageId, const node::Guidance& guidance, node::GuidanceForm form, GuidanceSubmit onSubmit)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 14)
    , m_messageId(messageId)
    , m_isResolved(guidance.isResolved)
    , m_answers(std::move(form))
    , m_onSubmit(std::move(onSubmit))
{
    // Iterates over the model's copy of the form, since the `form` parameter has been moved from.
    // Handlers copy the field's id rather than keep a reference to the field.
    for (const node::GuidanceFormField& field : m_answers.form().fields) {
        auto* block = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 5);
        auto* labels = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
        labels->append(*makeChatLabel(unicode::uppercased(field.label), TextFont::system(11, TextFont::semibold), blackAt(0.38), true, 0.4));
        // The asterisk is a label of its own, so the uppercasing and letter spacing apply to the
        // field's name alone.
        if (field.required)
            labels->append(*makeChatLabel("*", TextFont::system(11, TextFont::bold), blackAt(0.38), false));
        block->append(*labels);
        if (field.kind == node::GuidanceFieldKind::multiline) {
            auto* text = Gtk::make_managed<Gtk::TextView>();
            text->add_css_class("chat-field");
            text->set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
            text->set_size_request(-1, 76);
            text->set_left_margin(8);
            text->set_right_margin(8);
            text->set_top_margin(8);
            text->set_bottom_margin(8);
            text->set_sensitive(!m_isResolved);
            auto buffer = text->get_buffer();
            buffer->signal_changed().connect([this, id = field.id, buffer] { fieldChanged(id, buffer->get_text()); });
            auto click = Gtk::GestureClick::create();
            click->signal_pressed().connect([this, id = field.id](int, double, double) { setFocusedField(id); });
            text->add_controller(click);
            m_buffers.emplace(field.id, buffer);
            m_inputs.emplace(field.id, text);
            block->append(*text);
        } else {
            auto* entry = Gtk::make_managed<Gtk::Entry>();
            entry->add_css_class("chat-field");
            entry->set_has_frame(false);
            entry->set_placeholder_text(FormAnswers::placeholder(field).value_or(""));
            entry->set_sensitive(!m_isResolved);
            // Enter in an entry does not trigger the window's default widget.
            entry->set_activates_default(false);
            entry->signal_changed().connect([this, id = field.id, entry] { fieldChanged(id, entry->get_text()); });
            auto focus = Gtk::EventControllerFocus::create();
            focus->signal_enter().connect([this, id = field.id] { setFocusedField(id); });
            focus->signal_leave().connect([this] { setFocusedField(std::nullopt); });
            entry->add_controller(focus);
            m_entries.emplace(field.id, entry);
            // Each input is recorded twice: here as a plain widget for the focus mark, whatever
            // its kind, and in `m_entries` or `m_buffers` with the type needed to set its text.
            m_inputs.emplace(field.id, entry);
            block->append(*entry);
        }
        append(*block);
    }
    // Made after the fields so that it sits below them. `fieldChanged` uses `m_submit` without a
    // null test, so no field's text may be set before this point.
    m_submit = Gtk::make_managed<ChatGuidancePrimaryActionButton>(
        ChatGuidanceText::submitTitle(m_answers.form().submitLabel), m_answers.canSubmit() && !m_isResolved, [this] {
            // Asks the model again at the click instead of relying on the button's last enabled
            // state.
            if (m_isResolved || !m_answers.canSubmit() || !m_onSubmit)
                return;
            m_onSubmit(m_messageId, m_answers.answerText());
        });
    m_submit->set_margin_top(2);
    append(*m_submit);
}

// Sets the widget's text and leaves the model to the widget's changed signal, which leads to
// `fieldChanged`, the same path as typing. An id that matches no field is ignored.
void FormGuidanceView::setFieldText(const std::string& fieldId, const std::string& text)
{
    if (const auto entry = m_entries.find(fieldId); entry != m_entries.end())
        entry->second->set_text(text);
    else if (const auto buffer = m_buffers.find(fieldId); buffer != m_buffers.end())
        buffer->second->set_text(text);
}

void FormGuidanceView::fieldChanged(const std::string& fieldId, std::string text)
{
    // The model must take the new value first, because the next line asks it whether the form can
    // be submitted.
    m_answers.setValue(fieldId, std::move(text));
    m_submit->setEnabled(m_answers.canSubmit() && !m_isResolved);
}

void FormGuidanceView::setFocusedField(const std::optional<std::string>& fieldId)
{
    for (const auto& [id, input] : m_inputs) {
        // An empty optional equals no id, so passing `std::nullopt` clears the mark from all
        // inputs. Otherwise the one matching field gains it and the rest lose it.
        if (fieldId == id)
            input->add_css_class("focused");
        else
            input->remove_css_class("focused");
    }
}

ChatGuidanceView::ChatGuidanceView(Uuid messageId, const node::Guidance& guidance, GuidanceSubmit onSubmit)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 14)
{
    set_hexpand(true);
    if (const auto prompt = ChatGuidanceText::visiblePrompt(guidance)) {
        m_prompt = makeChatLabel(*prompt, TextFont::system(14, TextFont::medium), blackAt(0.75));
        setLineSpacing(*m_prompt, TextFont::system(14, TextFont::medium), 2);
        append(*m_prompt);
    }
    if (!guidance.isResolved) {
        // The kind and its payload must both be there. A guidance marked as a form but without one
        // shows no input, only its prompt and summary if they are visible.
        if (guidance.kind == node::GuidanceKind::form && guidance.form) {
            m_form = Gtk::make_managed<FormGuidanceView>(messageId, guidance, *guidance.form, onSubmit);
            append(*m_form);
        } else if (guidance.kind == node::GuidanceKind::optionSet && guidance.optionSet) {
            m_optionSet = Gtk::make_managed<OptionSetGuidanceView>(messageId, guidance, *guidance.optionSet, onSubmit);
            append(*m_optionSet);
        }
    }
    // Not tied to the branch above: `visibleSummary` alone decides whether the row appears.
    if (const auto summary = ChatGuidanceText::visibleSummary(guidance)) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        row->add_css_class("chat-summary");
        row->set_hexpand(true);
        auto* tick = Gtk::make_managed<SymbolView>("checkmark.circle.fill", 14, resolvedAccent);
        // Aligned to the top so that the tick stays beside the first line when a long summary
        // wraps.
        tick->set_valign(Gtk::Align::START);
        tick->set_margin_top(1);
        row->append(*tick);
        m_summary = makeChatLabel(*summary, TextFont::system(13.5), blackAt(0.65));
        setLineSpacing(*m_summary, TextFont::system(13.5), 2);
        row->append(*m_summary);
        append(*row);
    }
}

} // namespace tolvin::desktop
