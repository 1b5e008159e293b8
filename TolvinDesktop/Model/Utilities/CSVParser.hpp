// The application's reader of CSV files (table cards' files in a project folder, CSV
// files placed on the board or imported): the core library's table dialect, read
// leniently, so that no file a person or another program wrote is refused.
#pragma once

#include "Agent/Workspace/Cards/TableCSV.hpp"

#include <optional>
#include <string_view>

namespace tolvin::desktop {

struct CSVParser {
    CSVParser() = delete;

    // `columns` is the first row, `rows` the others, each with the cells it has.
    using Table = CSVTable;

    // Never fails: stray quotes and ragged rows read as written, a quote left open takes
    // the rest of the text. Blank rows at the start and the end are dropped, those between
    // others kept. Absent when no non-blank row is left (the empty text, for one).
    static std::optional<Table> parse(std::string_view text) { return parseCSVLeniently(text); }
};

} // namespace tolvin::desktop
