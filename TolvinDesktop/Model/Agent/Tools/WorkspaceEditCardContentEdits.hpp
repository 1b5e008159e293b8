// The content edits of edit_cards that work on one card value in place: labelled rows of
// item cards, the cells, rows and columns of tables (indexes from 1), the background and
// whole-text font of rich-text cards (kept as RTF beside the markdown), and the colour and
// appearance of folders and groups. Each gives nothing on success or the one message the
// agent reads; the caller drops the card value on any message, so what an edit did before
// refusing never reaches the board.
#pragma once

#include "Model/Agent/Tools/WorkspaceEditCardRequest.hpp"
#include "Model/Kit/RTFText.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct CardData;
struct CardRowItem;

namespace editcards {

std::optional<std::string> applyRowEdit(CardData& card, const RowItemEdit& edit, RowAction action, RowTarget target);
// A new row (new id, no placeholder flag) of the requested type, else the existing row's,
// else key-value; each value from the edit, else from the existing row of that type.
CardRowItem buildRowItem(const std::string& label, const RowItemEdit& edit, const CardRowItem* existing);

std::optional<std::string> applyTableRowEdit(CardData& card, const TableRowEdit& edit);
std::optional<std::string> applyTableColumnEdit(CardData& card, const TableColumnEdit& edit);
std::optional<std::string> applyTableCellEdit(CardData& card, const TableCellEdit& edit);

// The family a font edit gives a run: "system", "serif", "monospaced"/"mono", "rounded"
// or a font's own name (when installed), else the run's own family.
std::string resolvedFontFamily(const std::optional<std::string>& family, const std::string& fallback);
// The card's styled text: its RTF when that reads, else its text in the system font of 14 points.
std::vector<RTFText::Run> richTextRuns(const CardData& card);
std::optional<std::string> applyRichTextStyleEdit(CardData& card, const RichTextStyleEdit& edit);
std::optional<std::string> applyGroupStyleEdit(CardData& card, const GroupStyleEdit& edit);

// The names font edits use for the system's fonts; the font configuration maps them.
inline constexpr std::string_view systemFontFamily = "system-ui";
inline constexpr std::string_view monospacedFontFamily = "ui-monospace";
inline constexpr double defaultRichTextPointSize = 14;

} // namespace editcards

} // namespace tolvin::desktop
