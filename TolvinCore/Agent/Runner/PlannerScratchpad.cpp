/*
 * Condenses each tool call of a run into one bounded line and renders the newest of them for the
 * planner. record chooses between the error and a digest of the output and hands the line to
 * append, which is where both the length and the number of entries are limited. digest picks
 * members by a fixed priority and shortens each with compactValue; rendered then walks the entries
 * backwards until its character budget is spent.
 */
#include "Agent/Runner/PlannerScratchpad.hpp"

#include "Agent/Runner/RunnerText.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

#include <array>

namespace tolvin {

namespace {

constexpr size_t maxDigestParts = 4;

// The order is a priority: digest stops after four usable members, so moving a key changes which
// ones are shown.
constexpr std::array digestKeys { "status", "message", "summary", "card_id", "card_ids", "created", "updated", "deleted", "changed_paths",
    "image_path", "error_code", "resolved_folder_id", "zoom", "count", "total_cards", "results", "prompt", "created_card_ids", "created_cards",
    "mutation" };

constexpr std::array firstElementKeys { "card_id", "status", "message", "error_code" };

std::string jsonTextOrOK(const AnyCodableValue& value)
{
    auto text = RunnerText::cut(value.jsonString().value_or("ok"), 120);
    return text.empty() ? "ok" : text;
}

// Three items starting with card_id "a" and status "ok" give "3 items;
// first{card_id=a,status=ok}". The caller must have checked that first is an object. This and
// compactValue call each other, each time on a value nested deeper, so the recursion ends.
std::string firstObjectSummary(size_t count, const AnyCodableValue& first)
{
    std::string parts;
    for (std::string_view key : firstElementKeys) {
        const auto* member = first[key];
        auto text = member ? PlannerScratchpad::compactValue(*member) : std::nullopt;
        if (text)
            parts += (parts.empty() ? "" : ",") + std::string(key) + "=" + *text;
    }
    if (!parts.empty())
        return std::to_string(count) + " items; first{" + parts + "}";
    return std::to_string(count) + " items; first=" + std::to_string(first.objectValue()->size()) + " keys";
}

} // namespace

const std::set<std::string>& PlannerScratchpad::mutationTools()
{
    static const std::set<std::string> tools { "create_cards", "edit_cards", "delete_cards", "resize_cards" };
    return tools;
}

void PlannerScratchpad::record(const AgentObservation& observation)
{
    // An error wins over any output, while an empty error string counts as no error.
    if (observation.error && !observation.error->empty()) {
        append(observation.toolName + ": error " + RunnerText::cut(*observation.error, 120));
        return;
    }
    const auto prefix = mutationTools().contains(observation.toolName) ? "board_update via " + observation.toolName : observation.toolName;
    append(prefix + ": " + digest(observation.output));
}

void PlannerScratchpad::append(std::string_view line)
{
    m_entries.push_back(RunnerText::cut(line, maxEntryChars));
    // Checked after adding, so end() - maxEntries stays within the vector: at 21 entries it
    // removes the first one.
    if (m_entries.size() > maxEntries)
        m_entries.erase(m_entries.begin(), m_entries.end() - maxEntries);
}

std::string PlannerScratchpad::rendered() const
{
    std::string text;
    int64_t total = 0;
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        const auto line = "- " + *entry;
        const auto length = static_cast<int64_t>(unicode::graphemeCount(line));
        // Stops at the first line that does not fit instead of trying shorter, older ones, so the
        // notes shown have no gaps. Length is counted in graphemes, plus 1 for the line break:
        // eight lines of 222 use 1784, and a ninth would reach 2006, over the limit of 2000.
        if (total + length > maxRenderedChars)
            break;
        text += (text.empty() ? "" : "\n") + line;
        total += length + 1;
    }
    return text.empty() ? "none yet" : text;
}

std::string PlannerScratchpad::digest(const std::optional<AnyCodableValue>& output)
{
    if (!output)
        return "ok";
    if (!output->isObject())
        return RunnerText::cut(output->jsonString().value_or("ok"), 120);
    std::string parts;
    size_t count = 0;
    for (std::string_view key : digestKeys) {
        if (count == maxDigestParts)
            break;
        const auto* member = (*output)[key];
        auto text = member ? compactValue(*member) : std::nullopt;
        // A missing member or an empty string does not use up one of the four places, but a JSON
        // null does, as it is shown as "null".
        if (!text)
            continue;
        parts += (count == 0 ? "" : ", ") + std::string(key) + "=" + *text;
        ++count;
    }
    return count > 0 ? parts : jsonTextOrOK(*output);
}

std::optional<std::string> PlannerScratchpad::compactValue(const AnyCodableValue& value)
{
    switch (value.kind()) {
    case AnyCodableValue::Kind::boolean: return *value.boolValue() ? "true" : "false";
    case AnyCodableValue::Kind::integer: return std::to_string(*value.intValue());
    case AnyCodableValue::Kind::floating: return NumberText::formatFixed(*value.doubleValue(), 3);
    case AnyCodableValue::Kind::string: {
        // Flattened before it is cut, so the limit of 42 applies to the text that is shown.
        auto text = RunnerText::cut(RunnerText::singleLine(*value.stringValue()), 42);
        if (text.empty())
            return std::nullopt;
        return text;
    }
    case AnyCodableValue::Kind::array: {
        const auto& array = *value.arrayValue();
        if (array.empty())
            return "0 items";
        const auto count = std::to_string(array.size());
        const auto& first = array.front();
        if (first.isString())
            return count + " items; first=\"" + RunnerText::cut(RunnerText::singleLine(*first.stringValue()), 24) + "\"";
        if (first.isObject())
            return firstObjectSummary(array.size(), first);
        return count + " items";
    }
    case AnyCodableValue::Kind::object: return std::to_string(value.objectValue()->size()) + " keys";
    case AnyCodableValue::Kind::null: return "null";
    }
    // Each case above returns; this gives a result for a kind outside them.
    return std::nullopt;
}

} // namespace tolvin
