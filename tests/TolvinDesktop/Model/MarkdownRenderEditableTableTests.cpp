// The working copy of a table edited in place: its controls, typed cells and commits.
#include "Model/Markdown/MarkdownEditableTable.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using Content = MarkdownEditableTable::Content;

TEST(MarkdownRenderEditableTable, ControlsChangeTheTableAndCommitSquaredRows)
{
    MarkdownEditableTable table({ "A", "B" }, { { "1" }, { "2", "3", "4" } }, true);
    EXPECT_EQ(table.rows(), (MarkdownEditableTable::Rows { { "1", "" }, { "2", "3" } }));

    EXPECT_EQ(table.addColumn(), (Content { { "A", "B", "Column 3" }, { { "1", "", "" }, { "2", "3", "" } } }));
    EXPECT_EQ(table.addRow(), (Content { { "A", "B", "Column 3" }, { { "1", "", "" }, { "2", "3", "" }, { "", "", "" } } }));
    EXPECT_EQ(table.removeLastRow()->rows.size(), 2u);
    EXPECT_EQ(table.removeLastColumn(), (Content { { "A", "B" }, { { "1", "" }, { "2", "3" } } }));
    EXPECT_FALSE(table.hasPendingChanges());

    // One column cannot go; without rows "- Row" changes nothing but still commits.
    MarkdownEditableTable single({}, {}, true);
    EXPECT_EQ(single.columns(), (std::vector<std::string> { "Column" }));
    EXPECT_FALSE(single.canRemoveColumn());
    EXPECT_FALSE(single.canRemoveRow());
    EXPECT_EQ(single.removeLastColumn(), (Content { { "Column" }, {} }));
    EXPECT_EQ(single.removeLastRow(), (Content { { "Column" }, {} }));
}

TEST(MarkdownRenderEditableTable, TypingMarksChangesThatOnlyACommitHandsOn)
{
    MarkdownEditableTable table({ "A", "B" }, { { "1", "2" } }, true);
    table.setHeader(0, "Name");
    table.setCell(0, 4, "far");
    EXPECT_TRUE(table.hasPendingChanges());
    // Outside the table nothing is stored; reading outside gives "".
    table.setHeader(5, "x");
    table.setHeader(-1, "x");
    table.setCell(3, 0, "x");
    table.setCell(0, -1, "x");
    EXPECT_EQ(table.header(-1), "");
    EXPECT_EQ(table.cell(0, 9), "");
    EXPECT_EQ(table.cell(0, 4), "far");

    // The commit squares the grown row back to the columns, once.
    EXPECT_EQ(table.commitIfNeeded(), (Content { { "Name", "B" }, { { "1", "2" } } }));
    EXPECT_EQ(table.commitIfNeeded(), std::nullopt);
}

TEST(MarkdownRenderEditableTable, AReadOnlyTableNeverChanges)
{
    MarkdownEditableTable table({ "A" }, { { "1" } }, false);
    EXPECT_EQ(table.addRow(), std::nullopt);
    EXPECT_EQ(table.addColumn(), std::nullopt);
    table.setCell(0, 0, "x");
    table.setHeader(0, "x");
    EXPECT_EQ(table.commitIfNeeded(), std::nullopt);
    EXPECT_EQ(table.columns(), (std::vector<std::string> { "A" }));
    EXPECT_EQ(table.rows(), (MarkdownEditableTable::Rows { { "1" } }));
}

} // namespace
} // namespace tolvin::desktop
