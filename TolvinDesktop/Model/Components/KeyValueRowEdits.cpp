/*
 * Builds edited copies of a card row; each edit takes the row by value and returns it, and storing
 * it is left to the caller. Content edits all end in `withContent`, while label edits set the
 * label directly. The readers check the content's kind first and fall back to an empty string.
 */
#include "Model/Components/KeyValueRowEdits.hpp"

#include "Platform/Unicode.hpp"

#include <variant>

namespace tolvin::desktop {

CardRowItem KeyValueRowEdits::withContent(CardRowItem row, CardRowContent content)
{
    row.content = std::move(content);
    row.missingValuePlaceholder = std::nullopt;
    return row;
}

std::string KeyValueRowEdits::valueText(const CardRowItem& row)
{
    const auto* keyValue = std::get_if<CardRowContent::KeyValue>(&row.content.value);
    return keyValue ? keyValue->value : std::string();
}

// The content is replaced whatever its kind was, so a to-do row passed here becomes a key-value
// row.
CardRowItem KeyValueRowEdits::withValueText(CardRowItem row, std::string text)
{
    return withContent(std::move(row), { CardRowContent::KeyValue { std::move(text) } });
}

CardRowItem KeyValueRowEdits::withUppercasedLabel(CardRowItem row, const std::string& text)
{
    row.label = unicode::uppercased(text);
    return row;
}

CardRowItem KeyValueRowEdits::withLabel(CardRowItem row, std::string text)
{
    row.label = std::move(text);
    return row;
}

std::string KeyValueRowEdits::listItem(const CardRowItem& row, int64_t index)
{
    const auto* list = std::get_if<CardRowContent::ExpandableList>(&row.content.value);
    if (!list || index < 0 || size_t(index) >= list->items.size())
        return {};
    return list->items[size_t(index)];
}

CardRowItem KeyValueRowEdits::withListItem(CardRowItem row, int64_t index, std::string text)
{
    const auto* list = std::get_if<CardRowContent::ExpandableList>(&row.content.value);
    if (!list || index < 0 || size_t(index) >= list->items.size())
        return row;
    // `list` points into `row`, so the change is made on a copy before `row` is moved away. The
    // copy also carries the open state over.
    CardRowContent::ExpandableList changed = *list;
    changed.items[size_t(index)] = std::move(text);
    return withContent(std::move(row), { std::move(changed) });
}

// The new tick is the opposite of what was shown, not of what `row` holds now.
CardRowItem KeyValueRowEdits::toggledTodo(CardRowItem row, bool shownChecked)
{
    return withContent(std::move(row), { CardRowContent::Todo { !shownChecked } });
}

CardRowItem KeyValueRowEdits::withRating(CardRowItem row, int64_t rating)
{
    return withContent(std::move(row), { CardRowContent::Rating { rating } });
}

// The shown items are written back together with the flipped open state, replacing the list held
// in `row`.
CardRowItem KeyValueRowEdits::toggledExpansion(CardRowItem row, std::vector<std::string> shownItems, bool shownExpanded)
{
    return withContent(std::move(row), { CardRowContent::ExpandableList { std::move(shownItems), !shownExpanded } });
}

bool KeyValueRowEdits::isExpandableListLoading(const std::vector<std::string>& items)
{
    // The match is exact after trimming and uses the single ellipsis character, so "Loading..."
    // with three dots does not count.
    return items.size() == 1 && unicode::trimmingWhitespace(items.front()) == "Loading\u2026";
}

} // namespace tolvin::desktop
