// The table card under a user's hands: a click on a cell of the edited table and typing put
// the text in that cell of the table's CSV file, the title untouched.
#include "journeys/support/Journey.hpp"

#include <fstream>
#include <sstream>

namespace tolvin::journeys {

namespace {

constexpr const char* groceries = "0C9B4E33-3333-4C2B-8D3E-000000000001";

std::string csvText(const std::filesystem::path& board)
{
    std::ifstream file(board / "tables" / "groceries.csv", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The CSV's lines split at commas (the fixture has no quoted cells).
std::vector<std::vector<std::string>> csvCells(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string>& row = rows.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            row.push_back(cell);
        if (!line.empty() && line.back() == ',')
            row.emplace_back();
    }
    return rows;
}

// The cells of `now` that differ from `before`, as "row,column=value".
std::vector<std::string> changedCells(const std::vector<std::vector<std::string>>& before, const std::vector<std::vector<std::string>>& now)
{
    std::vector<std::string> changed;
    for (size_t row = 0; row < std::max(before.size(), now.size()); ++row) {
        const size_t columns = std::max(row < before.size() ? before[row].size() : 0, row < now.size() ? now[row].size() : 0);
        for (size_t column = 0; column < columns; ++column) {
            const std::string was = row < before.size() && column < before[row].size() ? before[row][column] : "";
            const std::string is = row < now.size() && column < now[row].size() ? now[row][column] : "";
            if (was != is)
                changed.push_back(std::to_string(row) + "," + std::to_string(column) + "=" + is);
        }
    }
    return changed;
}

} // namespace

class TableJourneys : public Journey { };

// The table in edit mode: one click on a cell of its last row and typing "Butter" put
// "Butter" in that cell of the CSV and nowhere else; the title stays "Groceries".
TEST_F(TableJourneys, AClickOnACellAndTypingFillsThatCell)
{
    const auto board = copyBoard("table");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* table = cardWithId(cards, groceries);
    ASSERT_TRUE(table);
    const auto before = csvCells(csvText(board));
    ASSERT_TRUE(app().focusWindow());
    const Rect onScreen = view.toScreen(table->frame);
    input().doubleClick(centre(onScreen));
    ASSERT_TRUE(app().waitFor("push button", "Row")) << "the table did not go into edit mode";

    // Low in the edited table and left of its middle: a cell of the first column, last row.
    const auto grid = app().screenRect(require("", "Table"));
    ASSERT_TRUE(grid);
    input().click({ grid->origin.x + grid->size.width * 0.2, grid->origin.y + grid->size.height * 0.85 });
    input().type("Butter");
    std::vector<std::string> changed;
    EXPECT_TRUE(waitUntil([&] {
        changed = changedCells(before, csvCells(csvText(board)));
        return !changed.empty() && changed.front().ends_with("=Butter");
    })) << "the CSV holds no cell \"Butter\"";
    std::string listed;
    for (const std::string& cell : changed)
        listed += cell + "; ";
    ASSERT_EQ(changed.size(), 1u) << "the changed cells: " << listed;
    EXPECT_NE(changed.front().substr(0, 2), "0,") << "the typing went into a column title";
    keepScreenshot("typed-cell");
    input().keys("Escape");
    EXPECT_EQ(csvCells(csvText(board)).size(), before.size());
    std::ifstream workspace(board / ".tolvin" / "workspace.json");
    std::ostringstream stored;
    stored << workspace.rdbuf();
    EXPECT_NE(stored.str().find("\"title\" : \"Groceries\""), std::string::npos) << "the table's title changed";
}

} // namespace tolvin::journeys
