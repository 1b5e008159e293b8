/*
 * Holds the rules behind the chat's guidance views: which texts show, which options are picked,
 * what a form contains and the answer built from them. toggle() and setValue() change the state,
 * while canSubmit() and answerText() are computed from it on each call. answerText() does not
 * check canSubmit(), so callers ask that first.
 */
#include "Model/ViewModels/ChatPanel/ChatGuidanceAnswers.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

} // namespace

std::optional<std::string> ChatGuidanceText::visiblePrompt(const node::Guidance& guidance)
{
    return unicode::trimmedUnlessBlank(guidance.prompt);
}

std::optional<std::string> ChatGuidanceText::visibleSummary(const node::Guidance& guidance)
{
    if (!guidance.isResolved)
        return std::nullopt;
    return unicode::trimmedUnlessBlank(guidance.responseSummary);
}

std::string ChatGuidanceText::submitTitle(const std::optional<std::string>& submitLabel)
{
    return submitLabel.value_or(std::string(defaultSubmitLabel));
}

std::optional<node::GuidanceOption> OptionSetSelection::primaryRunOption() const
{
    // All three conditions are needed: a run set with two options, or one allowing several picks,
    // gives none.
    if (m_optionSet.appearance == node::GuidanceAppearance::run && m_optionSet.selectionMode == node::GuidanceSelectionMode::single
        && m_optionSet.options.size() == 1)
        return m_optionSet.options.front();
    return std::nullopt;
}

bool OptionSetSelection::isSelected(std::string_view optionId) const
{
    return std::ranges::find(m_picks, optionId) != m_picks.end();
}

void OptionSetSelection::toggle(std::string_view optionId)
{
    // Unpicking comes before the maximum is looked at, so removing a pick never pushes out
    // another.
    if (const auto picked = std::ranges::find(m_picks, optionId); picked != m_picks.end()) {
        m_picks.erase(picked);
        return;
    }
    if (const auto maximum = m_optionSet.maximumSelections) {
        // With a maximum of 2 and picks a, b, toggling c drops a and leaves b, c. The empty test
        // ends the loop when the maximum is 0.
        while (!m_picks.empty() && static_cast<int64_t>(m_picks.size()) >= *maximum)
            m_picks.erase(m_picks.begin());
    }
    m_picks.emplace_back(optionId);
}

bool OptionSetSelection::canSubmit() const
{
    const auto count = static_cast<int64_t>(m_picks.size());
    // A stored minimum of 0 allows sending with no pick at all.
    return count >= m_optionSet.minimumSelections.value_or(1)
        && (!m_optionSet.maximumSelections || count <= *m_optionSet.maximumSelections);
}

std::string OptionSetSelection::answerText() const
{
    std::string text;
    // Walking the options instead of the picks fixes the order: picking the third and then the
    // first still lists the first one first.
    for (const node::GuidanceOption& option : m_optionSet.options) {
        if (!isSelected(option.id))
            continue;
        if (!text.empty())
            text += ", ";
        text += option.value;
    }
    return text;
}

const std::string& FormAnswers::value(std::string_view fieldId) const
{
    // The function returns a reference, so a field without a value needs a string that outlives
    // the call. A reference to a stored value shows later setValue() changes to that field.
    static const std::string empty;
    const auto found = m_values.find(fieldId);
    return found == m_values.end() ? empty : found->second;
}

void FormAnswers::setValue(std::string_view fieldId, std::string value)
{
    m_values.insert_or_assign(std::string(fieldId), std::move(value));
}

bool FormAnswers::canSubmit() const
{
    // Optional fields may stay blank, and a form without required fields can be sent untouched.
    return std::ranges::all_of(m_form.fields, [this](const node::GuidanceFormField& field) {
        return !field.required || !unicode::trimmingWhitespace(value(field.id)).empty();
    });
}

std::string FormAnswers::answerText() const
{
    std::string text;
    for (const node::GuidanceFormField& field : m_form.fields) {
        // The first field is told apart by its address, so the line feed goes between lines and
        // not before the first. An empty form never enters the loop, so front() is not reached.
        if (&field != &m_form.fields.front())
            text += '\n';
        text += field.label + ": " + unicode::trimmingWhitespace(value(field.id));
    }
    return text;
}

std::optional<std::string> FormAnswers::placeholder(const node::GuidanceFormField& field)
{
    if (field.kind == node::GuidanceFieldKind::multiline)
        return std::nullopt;
    // Only an absent placeholder falls back to the label; a stored empty one is kept.
    return field.placeholder.value_or(field.label);
}

} // namespace tolvin::desktop
