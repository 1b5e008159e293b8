// A guidance under an assistant message: its prompt, then while open the option set's rows
// (or one primary button for a single "run" option) or the form's fields with a submit
// button, and once resolved a summary of the answer. Every text is shown as plain text.
// The only output is `onSubmit(messageId, text)`; the guidance shows as answered when the
// chat, drawn again, holds it resolved.
#pragma once

#include "Model/ViewModels/ChatPanel/ChatGuidanceAnswers.hpp"
#include "Platform/Uuid.hpp"

#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

using GuidanceSubmit = std::function<void(const Uuid& messageId, const std::string& text)>;

// A full-width dark button with an arrow while enabled.
class ChatGuidancePrimaryActionButton final : public Gtk::Button {
public:
    ChatGuidancePrimaryActionButton(const std::string& title, bool isEnabled, std::function<void()> action);
    void setEnabled(bool isEnabled);

private:
    Gtk::Box m_row { Gtk::Orientation::HORIZONTAL, 6 };
    Gtk::Label* m_title = nullptr;
    Gtk::Widget* m_arrow = nullptr;
};

// The rows of a long option set are made a page at a time: the first page, then the next
// on each click of a "Show more" row that says how many are still hidden (an agent's set of
// twenty thousand options took seconds of the main loop to build, at every redraw of the
// chat). Every option stays reachable.
class OptionSetGuidanceView final : public Gtk::Box {
public:
    static constexpr size_t optionsPerPage = 50;

    OptionSetGuidanceView(Uuid messageId, const node::Guidance& guidance, node::GuidanceOptionSet optionSet, GuidanceSubmit onSubmit);

    const OptionSetSelection& selection() const { return m_selection; }
    // A click on the option's row.
    void clickOption(const std::string& optionId);
    // The Continue button of a multiple choice (null otherwise).
    ChatGuidancePrimaryActionButton* submitButton() const { return m_submit; }
    ChatGuidancePrimaryActionButton* primaryRunButton() const { return m_primaryRun; }
    // The row of a shown option; null for one not shown yet.
    Gtk::Button* optionRow(const std::string& optionId) const;
    // The row that shows the next page; null once every option is shown.
    Gtk::Button* showMoreRow() const { return m_showMore && m_showMore->get_visible() ? m_showMore : nullptr; }
    // "Show 50 more of 19,950 options" for the options still hidden.
    static std::string showMoreTitle(size_t hidden);

private:
    void showSelection();
    void appendOptionRows();

    Uuid m_messageId;
    bool m_isResolved;
    OptionSetSelection m_selection;
    GuidanceSubmit m_onSubmit;
    std::map<std::string, Gtk::Button*> m_rows;
    std::map<std::string, Gtk::Widget*> m_checks;
    Gtk::Box* m_list = nullptr;
    size_t m_shownCount = 0;
    Gtk::Button* m_showMore = nullptr;
    Gtk::Label* m_showMoreLabel = nullptr;
    ChatGuidancePrimaryActionButton* m_submit = nullptr;
    ChatGuidancePrimaryActionButton* m_primaryRun = nullptr;
};

class FormGuidanceView final : public Gtk::Box {
public:
    FormGuidanceView(Uuid messageId, const node::Guidance& guidance, node::GuidanceForm form, GuidanceSubmit onSubmit);

    const FormAnswers& answers() const { return m_answers; }
    // Types into a field as the user would.
    void setFieldText(const std::string& fieldId, const std::string& text);
    ChatGuidancePrimaryActionButton* submitButton() const { return m_submit; }

private:
    void fieldChanged(const std::string& fieldId, std::string text);
    void setFocusedField(const std::optional<std::string>& fieldId);

    Uuid m_messageId;
    bool m_isResolved;
    FormAnswers m_answers;
    GuidanceSubmit m_onSubmit;
    std::map<std::string, Gtk::Widget*> m_inputs;
    std::map<std::string, Glib::RefPtr<Gtk::TextBuffer>> m_buffers;
    std::map<std::string, Gtk::Entry*> m_entries;
    ChatGuidancePrimaryActionButton* m_submit = nullptr;
};

class ChatGuidanceView final : public Gtk::Box {
public:
    ChatGuidanceView(Uuid messageId, const node::Guidance& guidance, GuidanceSubmit onSubmit);

    OptionSetGuidanceView* optionSetView() const { return m_optionSet; }
    FormGuidanceView* formView() const { return m_form; }
    // The prompt's label, when one shows.
    Gtk::Label* promptLabel() const { return m_prompt; }
    Gtk::Label* summaryLabel() const { return m_summary; }

private:
    OptionSetGuidanceView* m_optionSet = nullptr;
    FormGuidanceView* m_form = nullptr;
    Gtk::Label* m_prompt = nullptr;
    Gtk::Label* m_summary = nullptr;
};

} // namespace tolvin::desktop
