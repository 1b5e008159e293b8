/*
 * Applies one structured edit at a time to a card passed by reference, returning nothing on
 * success or a message for the agent. Each entry point checks the card's kind first, then alters a
 * copy of the rows, cells or text runs and stores it back, or asks the card itself to insert, move
 * or delete. Table edits run prepareTable before reading any count, then convert 1-based indexes
 * with position and test them with inside. Font edits rebuild every text run and store the plain
 * text and the RTF together. Nothing is remembered between calls.
 */
#include "Model/Agent/Tools/WorkspaceEditCardContentEdits.hpp"

#include "Model/Kit/FontService.hpp"
#include "Model/Models/CardColors.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Utilities/TableLayout.hpp"

#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvin::desktop::editcards {

namespace {

// The list comes back by value, so applyRowEdit can change it freely and the card sees nothing
// until setRowItems stores it.
std::vector<CardRowItem> rowItems(const CardData& card, RowTarget target)
{
    switch (target) {
    case RowTarget::rowItems:
        return card.rowItems();
    case RowTarget::availableFields:
        return card.availableFields();
    case RowTarget::hiddenRowItems:
        return card.hiddenRowItems();
    }
    // Reached only when target holds a value outside the three cases; the caller then sees an
    // empty list.
    return {};
}

// The counterpart of rowItems. Both must map a target to the same list, or an edit would read one
// list and overwrite another.
void setRowItems(std::vector<CardRowItem> rows, CardData& card, RowTarget target)
{
    switch (target) {
    case RowTarget::rowItems:
        card.setRowItems(std::move(rows));
        return;
    case RowTarget::availableFields:
        card.setAvailableFields(std::move(rows));
        return;
    case RowTarget::hiddenRowItems:
        card.setHiddenRowItems(std::move(rows));
        return;
    }
}

// Supplies the type buildRowItem uses when the edit names none. The numbers are positions of the
// alternatives inside the content variant, so reordering that variant means reordering these cases
// too.
std::optional<std::string> rowItemTypeName(const CardRowContent* content)
{
    if (!content)
        return std::nullopt;
    switch (content->value.index()) {
    case 0:
        return "key_value";
    case 1:
        return "todo";
    case 2:
        return "rating";
    // The last kind has no case of its own, so an alternative added to the variant would also be
    // named expandable_list until it gets a case here.
    default:
        return "expandable_list";
    }
}

// A 1-based index as a 0-based position; the smallest integer has none and reads as far
// out of range.
int64_t position(int64_t index)
{
    // Subtracting 1 from the smallest integer would be signed overflow, which is undefined in C++.
    // Returned as it is, the value is negative and fails inside.
    return index == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::min() : index - 1;
}

// With 3 rows, row_index 3 becomes position 2 and passes, while 4 becomes 3 and 0 becomes -1, and
// both fail. A count of 0 refuses every position.
bool inside(int64_t at, int64_t count)
{
    return at >= 0 && at < count;
}

// Overwrites the cells of one row from the left. The row is a 0-based position, and callers pass a
// column count of at least 1, which keeps the cast to an unsigned size below meaningful.
void applyRowValues(const std::vector<std::string>& values, CardData& card, int64_t row, int64_t columnCount)
{
    auto rows = TableLayout::normalizeRows(card.tableRows(), columnCount);
    if (!inside(row, static_cast<int64_t>(rows.size())))
        return;
    // With 3 columns, five values lose their last two, and two values leave the third cell as it
    // was. The loop also checks the row's real length, so a short row is never written past its
    // end.
    const size_t count = std::min(values.size(), static_cast<size_t>(columnCount));
    for (size_t k = 0; k < count && k < rows[static_cast<size_t>(row)].size(); ++k)
        rows[static_cast<size_t>(row)][k] = values[k];
    card.setTableRows(std::move(rows));
}

// Overwrites the cells of one column from the top, one value for each row. Missing values leave
// the lower cells alone and surplus values are dropped.
void applyColumnValues(const std::vector<std::string>& values, CardData& card, int64_t column, int64_t rowCount)
{
    // Counted from the card again rather than passed in, because applyTableColumnEdit calls this
    // after inserting a column and the new one must be included.
    const int64_t columns = std::max<int64_t>(static_cast<int64_t>(card.tableColumns().size()), 1);
    auto rows = TableLayout::normalizeRows(card.tableRows(), columns);
    // Takes the smallest of three bounds: 5 values for a table of 2 rows fill 2 cells. A negative
    // rowCount is raised to 0 before the cast, which would otherwise turn it into a huge number.
    const size_t count = std::min({ values.size(), static_cast<size_t>(std::max<int64_t>(rowCount, 0)), rows.size() });
    for (size_t i = 0; i < count; ++i) {
        if (inside(column, static_cast<int64_t>(rows[i].size())))
            rows[i][static_cast<size_t>(column)] = values[i];
    }
    card.setTableRows(std::move(rows));
}

// The table squared up for an edit: at least one column and one row.
std::optional<std::string> prepareTable(CardData& card)
{
    if (card.kind != CardKind::table)
        return "Table edit not supported for this card.";
    // Callers must read row and column counts after this call, since normalizing may change them.
    card.tableNormalize();
    return std::nullopt;
}

// An empty result means either "clear the colour" or "refused", and only error tells them apart,
// so the caller has to look at error before using the result.
std::optional<CodableColor> parsedBackground(const RichTextStyleEdit::BackgroundEdit& edit, std::optional<std::string>& error)
{
    const std::string mode = unicode::lowercased(edit.mode.value_or("set"));
    if (mode == "clear")
        return std::nullopt;
    if (mode != "set") {
        error = "rich_text_style.background.mode must be 'set' or 'clear'.";
        return std::nullopt;
    }
    // All three channels are needed together; a missing one is refused rather than taken as 0.
    // Opacity alone may be left out and then counts as 1, fully opaque.
    if (!edit.red || !edit.green || !edit.blue) {
        error = "rich_text_style.background set mode requires red, green, blue.";
        return std::nullopt;
    }
    // Both comparisons are false for a NaN, so it is refused along with values such as -0.1 or
    // 1.2.
    const auto unit = [](double value) { return value >= 0 && value <= 1; };
    if (!unit(*edit.red) || !unit(*edit.green) || !unit(*edit.blue)) {
        error = "rich_text_style.background color values must be in [0,1].";
        return std::nullopt;
    }
    const double opacity = edit.opacity.value_or(1);
    if (!unit(opacity)) {
        error = "rich_text_style.background.opacity must be in [0,1].";
        return std::nullopt;
    }
    return CodableColor { *edit.red, *edit.green, *edit.blue, opacity };
}

} // namespace

// MARK: Rows

CardRowItem buildRowItem(const std::string& label, const RowItemEdit& edit, const CardRowItem* existing)
{
    // Null when a row is being added, in which case every value below comes from the edit or from
    // the type's default.
    const CardRowContent* old = existing ? &existing->content : nullptr;
    // The edit's type wins over the existing row's. The name is compared in lower case, so
    // "Rating" selects the rating branch, and a name matching none of the three tests below is
    // built as key-value.
    const std::string type = edit.type ? unicode::lowercased(*edit.type) : rowItemTypeName(old).value_or("key_value");
    CardRowItem row { .label = label };
    if (type == "todo") {
        const auto* previous = old ? std::get_if<CardRowContent::Todo>(&old->value) : nullptr;
        const auto given = edit.todo ? edit.todo->isChecked : std::nullopt;
        row.content.value = CardRowContent::Todo { given.value_or(previous ? previous->isChecked : false) };
    } else if (type == "rating") {
        // get_if gives null when the old row holds another type, so turning a checked to-do into a
        // rating starts from 0 unless the edit brings a value.
        const auto* previous = old ? std::get_if<CardRowContent::Rating>(&old->value) : nullptr;
        const auto given = edit.rating ? edit.rating->value : std::nullopt;
        row.content.value = CardRowContent::Rating { given.value_or(previous ? previous->value : 0) };
    } else if (type == "expandable_list") {
        const auto* previous = old ? std::get_if<CardRowContent::ExpandableList>(&old->value) : nullptr;
        const auto items = edit.expandableList ? edit.expandableList->items : std::nullopt;
        const auto expanded = edit.expandableList ? edit.expandableList->isExpanded : std::nullopt;
        // Items and the expanded flag fall back separately: an edit giving only is_expanded keeps
        // the old items, and one giving an empty items list empties them.
        row.content.value = CardRowContent::ExpandableList {
            items.value_or(previous ? previous->items : std::vector<std::string> {}),
            expanded.value_or(previous ? previous->isExpanded : false),
        };
    } else {
        const auto* previous = old ? std::get_if<CardRowContent::KeyValue>(&old->value) : nullptr;
        const auto given = edit.keyValue ? edit.keyValue->value : std::nullopt;
        row.content.value = CardRowContent::KeyValue { given.value_or(previous ? previous->value : std::string()) };
    }
    return row;
}

std::optional<std::string> applyRowEdit(CardData& card, const RowItemEdit& edit, RowAction action, RowTarget target)
{
    if (card.kind != CardKind::link)
        return "Row edits are only supported for item cards.";
    // Every refusal below returns before setRowItems, so a refused row edit leaves the card's list
    // as it was.
    auto rows = rowItems(card, target);
    const std::string label = unicode::trimmingWhitespace(edit.label);
    if (label.empty())
        return "Row item label must be non-empty.";
    // Labels are matched without regard to case, and the first match is used when several rows
    // share one. An edit labelled " Status " finds a row "status", and an upsert or update then
    // stores the label as "Status".
    const std::string folded = unicode::lowercased(label);
    const auto match = std::ranges::find_if(rows, [&](const CardRowItem& row) { return unicode::lowercased(row.label) == folded; });
    const bool found = match != rows.end();
    switch (action) {
    case RowAction::upsert:
        // A found row is replaced in place and so keeps its position in the list. The new row is
        // built completely from the old one before the assignment overwrites it.
        if (found)
            *match = buildRowItem(label, edit, &*match);
        else
            rows.push_back(buildRowItem(label, edit, nullptr));
        break;
    // Append ignores any match, so it can add a second row with the same label; upsert is the
    // action that avoids this.
    case RowAction::append:
        rows.push_back(buildRowItem(label, edit, nullptr));
        break;
    case RowAction::update:
        if (!found)
            return "Row item not found for update.";
        *match = buildRowItem(label, edit, &*match);
        break;
    case RowAction::remove:
        if (!found)
            return "Row item not found for removal.";
        rows.erase(match);
        break;
    }
    setRowItems(std::move(rows), card, target);
    return std::nullopt;
}

// MARK: Tables

std::optional<std::string> applyTableRowEdit(CardData& card, const TableRowEdit& edit)
{
    if (auto refused = prepareTable(card))
        return refused;
    // Taken before the edit, so rowCount doubles as the position of a row appended at the end.
    const auto rowCount = static_cast<int64_t>(card.tableRows().size());
    const int64_t columnCount = std::max<int64_t>(static_cast<int64_t>(card.tableColumns().size()), 1);
    switch (edit.action) {
    case TableRowAction::insert: {
        if (!edit.rowIndex)
            return "Table row_index is required for insert.";
        // Insert clamps its index instead of refusing it. In a table of 4 rows, 0 and 1 both
        // insert at the front, while 99 becomes position 98 and is cut to 4, the end.
        const int64_t at = std::min(std::max<int64_t>(position(*edit.rowIndex), 0), rowCount);
        card.tableInsertRow(at);
        if (edit.values)
            applyRowValues(*edit.values, card, at, columnCount);
        return std::nullopt;
    }
    case TableRowAction::append:
        card.tableInsertRow(rowCount);
        if (edit.values)
            applyRowValues(*edit.values, card, rowCount, columnCount);
        return std::nullopt;
    case TableRowAction::remove: {
        if (!edit.rowIndex)
            return "Table row_index is required for delete.";
        const int64_t at = position(*edit.rowIndex);
        if (!inside(at, rowCount))
            return "Table row_index out of range.";
        // Tested after the range, so in a one-row table index 1 gets this message and index 5 is
        // reported as out of range.
        if (rowCount < 2)
            return "Cannot delete the last row.";
        card.tableDeleteRow(at);
        return std::nullopt;
    }
    case TableRowAction::move: {
        if (!edit.rowIndex || !edit.toIndex)
            return "Table row_index and to_index are required for move.";
        // Unlike insert, a move accepts just the positions of existing rows for both ends, so
        // to_index may not be rowCount + 1.
        const int64_t from = position(*edit.rowIndex);
        const int64_t to = position(*edit.toIndex);
        if (!inside(from, rowCount) || !inside(to, rowCount))
            return "Table row_index out of range.";
        card.tableMoveRow(from, to);
        return std::nullopt;
    }
    case TableRowAction::update: {
        if (!edit.rowIndex)
            return "Table row_index is required for update.";
        if (!edit.values)
            return "Table row update requires values.";
        const int64_t at = position(*edit.rowIndex);
        if (!inside(at, rowCount))
            return "Table row_index out of range.";
        applyRowValues(*edit.values, card, at, columnCount);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<std::string> applyTableColumnEdit(CardData& card, const TableColumnEdit& edit)
{
    if (auto refused = prepareTable(card))
        return refused;
    const auto rowCount = static_cast<int64_t>(card.tableRows().size());
    const auto columnCount = static_cast<int64_t>(card.tableColumns().size());
    // Shared by insert, append and update. The position must already name a column, so the first
    // two call it after creating one. An absent name or absent values leave that part alone.
    const auto fill = [&](int64_t at) {
        if (edit.name)
            card.tableUpdateColumnTitle(at, *edit.name);
        if (edit.values)
            applyColumnValues(*edit.values, card, at, rowCount);
    };
    switch (edit.action) {
    case TableColumnAction::insert: {
        if (!edit.columnIndex)
            return "Table column_index is required for insert.";
        // Clamped as for rows: with 3 columns, index 0 goes to the front and index 10 becomes
        // position 9, cut to 3, after the last column.
        const int64_t at = std::min(std::max<int64_t>(position(*edit.columnIndex), 0), columnCount);
        card.tableInsertColumn(at);
        fill(at);
        return std::nullopt;
    }
    case TableColumnAction::append:
        card.tableInsertColumn(columnCount);
        fill(columnCount);
        return std::nullopt;
    case TableColumnAction::remove: {
        if (!edit.columnIndex)
            return "Table column_index is required for delete.";
        const int64_t at = position(*edit.columnIndex);
        if (!inside(at, columnCount))
            return "Table column_index out of range.";
        if (columnCount < 2)
            return "Cannot delete the last column.";
        card.tableDeleteColumn(at);
        return std::nullopt;
    }
    case TableColumnAction::move: {
        if (!edit.columnIndex || !edit.toIndex)
            return "Table column_index and to_index are required for move.";
        const int64_t from = position(*edit.columnIndex);
        const int64_t to = position(*edit.toIndex);
        if (!inside(from, columnCount) || !inside(to, columnCount))
            return "Table column_index out of range.";
        card.tableMoveColumn(from, to);
        return std::nullopt;
    }
    case TableColumnAction::update: {
        if (!edit.columnIndex)
            return "Table column_index is required for update.";
        const int64_t at = position(*edit.columnIndex);
        if (!inside(at, columnCount))
            return "Table column_index out of range.";
        // Neither name nor values is required here, so an update with neither succeeds and leaves
        // titles and cells as prepareTable left them.
        fill(at);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<std::string> applyTableCellEdit(CardData& card, const TableCellEdit& edit)
{
    if (auto refused = prepareTable(card))
        return refused;
    const auto columns = card.tableColumns();
    auto rows = card.tableRows();
    const int64_t row = position(edit.rowIndex);
    if (!inside(row, static_cast<int64_t>(rows.size())))
        return "Table row_index out of range.";
    const auto columnCount = static_cast<int64_t>(columns.size());
    std::optional<int64_t> column;
    // An index takes precedence over a name when both are given. With neither, or with a name that
    // resolves to nothing, column stays empty and the check below refuses the edit.
    if (edit.columnIndex)
        column = position(*edit.columnIndex);
    else if (edit.columnName)
        column = WorkspaceCardToolkit::resolveColumnIndex(*edit.columnName, columns, columnCount);
    if (!column || !inside(*column, columnCount))
        return "Table column_index out of range.";
    // The write below indexes without a check, so it relies on the normalized rows being
    // columnCount cells wide.
    rows = TableLayout::normalizeRows(rows, columnCount);
    rows[static_cast<size_t>(row)][static_cast<size_t>(*column)] = edit.value;
    card.setTableRows(std::move(rows));
    return std::nullopt;
}

// MARK: Rich text

std::string resolvedFontFamily(const std::optional<std::string>& family, const std::string& fallback)
{
    // An absent family and a blank one are treated alike: the run keeps the family it has.
    const std::string name = unicode::trimmingWhitespace(family.value_or(""));
    if (name.empty())
        return fallback;
    // The generic names are compared in lower case, while the installed-font lookup further down
    // gets the name as the agent spelled it.
    const std::string lower = unicode::lowercased(name);
    const FontService& fonts = FontService::shared();
    if (lower == "system")
        return std::string(systemFontFamily);
    // When the preferred font is missing, "serif" and "rounded" go to the system font, not to the
    // run's own family.
    if (lower == "serif")
        return fonts.hasFont("Times New Roman") ? "Times New Roman" : std::string(systemFontFamily);
    if (lower == "monospaced" || lower == "mono")
        return std::string(monospacedFontFamily);
    if (lower == "rounded")
        return fonts.hasFont("SF Pro Rounded") ? "SF Pro Rounded" : std::string(systemFontFamily);
    if (fonts.hasFont(name))
        return name;
    return fallback.empty() ? std::string(systemFontFamily) : fallback;
}

std::vector<RTFText::Run> richTextRuns(const CardData& card)
{
    if (card.kind == CardKind::richText) {
        // The bytes are viewed, not copied, so the parse has to happen while data is in scope. If
        // there is no RTF or it cannot be read, the plain text below takes over.
        if (const auto data = card.richTextRTFData()) {
            const std::string_view rtf(reinterpret_cast<const char*>(data->data()), data->size());
            if (auto runs = RTFText::styledRuns(rtf))
                return std::move(*runs);
        }
    }
    const std::string text = card.richText();
    if (text.empty())
        return {};
    return { RTFText::Run { .text = text, .family = std::string(systemFontFamily), .pointSize = defaultRichTextPointSize } };
}

std::optional<std::string> applyRichTextStyleEdit(CardData& card, const RichTextStyleEdit& edit)
{
    if (card.kind != CardKind::richText)
        return "rich_text_style is only supported for rich_text cards.";
    // The background is handled before the font, so an edit may carry either or both, and one
    // without a font ends successfully after this block.
    if (edit.background) {
        std::optional<std::string> error;
        auto background = parsedBackground(*edit.background, error);
        if (error)
            return error;
        card.setRichTextBackgroundColor(std::move(background));
    }
    if (!edit.font)
        return std::nullopt;
    const auto& font = *edit.font;
    std::vector<RTFText::Run> runs = richTextRuns(card);
    std::string text;
    for (const auto& run : runs)
        text += run.text;
    // A card without text has nothing to restyle, so a font edit succeeds here before its size is
    // looked at.
    if (text.empty())
        return std::nullopt;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (font.size && !(*font.size >= 8 && *font.size <= 192))
        return "rich_text_style.font.size must be in [8,192].";
    for (auto& run : runs) {
        // Each run is its own fallback: with a family that is not installed, a Georgia run stays
        // Georgia while its neighbour keeps another font.
        const std::string base = run.family.value_or(std::string(systemFontFamily));
        run.family = resolvedFontFamily(font.family, base);
        // A given size flattens all runs to one size. Without it each run keeps its own, and a run
        // that has none gets 14 points.
        run.pointSize = font.size ? *font.size : run.pointSize.value_or(defaultRichTextPointSize);
        // Bold and italic are set on every run, with absent read as off, whereas an absent
        // underline leaves each run's underline as it is.
        run.bold = font.bold.value_or(false);
        run.italic = font.italic.value_or(false);
        if (font.underline)
            run.underline = *font.underline;
    }
    // Both forms come from the same runs, so the stored text and its RTF hold the same words.
    card.setRichText(text);
    const std::string rtf = RTFText::fromStyledRuns(runs);
    card.setRichTextRTFData(std::vector<uint8_t>(rtf.begin(), rtf.end()));
    return std::nullopt;
}

// MARK: Groups

std::optional<std::string> applyGroupStyleEdit(CardData& card, const GroupStyleEdit& edit)
{
    if (card.kind != CardKind::folder)
        return "group_style is only supported for folder/group cards.";
    if (edit.appearance) {
        // Case and surrounding spaces are ignored, and a blank appearance means no change. The
        // appearance is set before the colour is parsed, so a bad colour is refused after this
        // part has taken effect on the card value.
        const std::string appearance = unicode::lowercased(unicode::trimmingWhitespace(*edit.appearance));
        if (appearance == "transparent")
            card.setFolderAppearance(FolderAppearance::transparent);
        else if (appearance == "opaque")
            card.setFolderAppearance(FolderAppearance::opaque);
        else if (!appearance.empty())
            return "group_style.appearance must be 'transparent' or 'opaque'.";
    }
    if (edit.color) {
        const std::string color = unicode::trimmingWhitespace(*edit.color);
        if (!color.empty()) {
            const auto parsed = RawCardColor::parse(color, GroupColorPreset::colorByName());
            if (!parsed)
                return "group_style.color is invalid. Use hex (#RRGGBB or #RRGGBBAA) or a known preset name.";
            card.setGroupColor(*parsed);
        }
    }
    return std::nullopt;
}

} // namespace tolvin::desktop::editcards
