// What each edit of a link card's row writes: the whole row in one write, so one undo step
// restores it. A content change (value text, list item, to-do tick, rating, open state)
// also clears the missing-value placeholder in that same write; a label change touches
// nothing else.
#pragma once

#include "Model/Models/CardRowItem.hpp"

#include <cstdint>
#include <string>

namespace tolvin::desktop {

struct KeyValueRowEdits {
    KeyValueRowEdits() = delete;

    // The row with `content` and no placeholder.
    static CardRowItem withContent(CardRowItem row, CardRowContent content);
    // A key-value row's value text; for other kinds the empty text.
    static std::string valueText(const CardRowItem& row);
    static CardRowItem withValueText(CardRowItem row, std::string text);
    // The key-value layout's label field shows and stores the label in upper case; the
    // inline layout's stores it as typed.
    static CardRowItem withUppercasedLabel(CardRowItem row, const std::string& text);
    static CardRowItem withLabel(CardRowItem row, std::string text);
    // Item `index` of an expandable list; the empty text (and no change) for another kind
    // or an index outside the list.
    static std::string listItem(const CardRowItem& row, int64_t index);
    static CardRowItem withListItem(CardRowItem row, int64_t index, std::string text);
    // The trailing controls' actions, from the values the row showed.
    static CardRowItem toggledTodo(CardRowItem row, bool shownChecked);
    static CardRowItem withRating(CardRowItem row, int64_t rating);
    static CardRowItem toggledExpansion(CardRowItem row, std::vector<std::string> shownItems, bool shownExpanded);
    // One list item, trimmed, equal to "Loading…": the list is still being filled.
    static bool isExpandableListLoading(const std::vector<std::string>& items);
};

} // namespace tolvin::desktop
