// The answers the chat's guidance views build: the picks of an option set and the values of
// a form, whether they may be sent, and the text sent for them. When a new pick would pass
// the option set's maximum, the earliest pick gives way. A multiple answer lists the picked
// values in option order, joined with ", "; a form answers one "label: value" line per
// field (values trimmed, an empty one giving "label: "), joined with line feeds.
#pragma once

#include "Canvas/ChatGuidance.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct ChatGuidanceText {
    ChatGuidanceText() = delete;

    static constexpr std::string_view defaultSubmitLabel = "Continue";

    // Trimmed; none when blank.
    static std::optional<std::string> visiblePrompt(const node::Guidance& guidance);
    // The resolved answer, trimmed; none while open or when blank.
    static std::optional<std::string> visibleSummary(const node::Guidance& guidance);
    // The stored label (a blank one kept), else "Continue".
    static std::string submitTitle(const std::optional<std::string>& submitLabel);
};

class OptionSetSelection {
public:
    explicit OptionSetSelection(node::GuidanceOptionSet optionSet) : m_optionSet(std::move(optionSet)) { }

    const node::GuidanceOptionSet& optionSet() const { return m_optionSet; }
    // The only option of a single-choice "run" set, shown as one button.
    std::optional<node::GuidanceOption> primaryRunOption() const;
    bool isSelected(std::string_view optionId) const;
    // The picks, earliest first.
    const std::vector<std::string>& picks() const { return m_picks; }
    // Unpicks a picked option; otherwise picks it, the earliest picks giving way first
    // while the maximum would be passed.
    void toggle(std::string_view optionId);
    // At least the minimum (1 when absent) and at most the maximum picks.
    bool canSubmit() const;
    // The picked values in option order, joined with ", ".
    std::string answerText() const;

private:
    node::GuidanceOptionSet m_optionSet;
    std::vector<std::string> m_picks;
};

class FormAnswers {
public:
    explicit FormAnswers(node::GuidanceForm form) : m_form(std::move(form)) { }

    const node::GuidanceForm& form() const { return m_form; }
    const std::string& value(std::string_view fieldId) const;
    void setValue(std::string_view fieldId, std::string value);
    // Every required field holds more than white space.
    bool canSubmit() const;
    // "label: value" per field, in field order, joined with "\n".
    std::string answerText() const;
    // A single-line field's placeholder, else its label; a multi-line field has none.
    static std::optional<std::string> placeholder(const node::GuidanceFormField& field);

private:
    node::GuidanceForm m_form;
    std::map<std::string, std::string, std::less<>> m_values;
};

} // namespace tolvin::desktop
