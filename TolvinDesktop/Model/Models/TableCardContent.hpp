// The content of a table card: column titles, rows of cell texts, stored column widths
// and row heights, the font size and row colours. Nothing here keeps the arrays in step
// with each other; the table edits do that.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin::desktop {

struct CardAction;

// JSON: "columns" and "rows" are required; the rest default (font size 15) and are always
// written. Values are read and written as they stand, ragged rows included.
struct TableCardContent {
    std::optional<std::string> summary {};
    std::vector<std::string> columns {};
    std::vector<std::vector<std::string>> rows {};
    bool showsRowHeaders = false;
    // Keeps the size it was given instead of following its content.
    bool usesManualSize = false;
    // Index-aligned with `columns` and `rows`; empty when none are stored.
    std::vector<double> columnWidths {};
    std::vector<double> rowHeights {};
    double fontSize = 15;
    // One colour text per row, "" for none; may be shorter than `rows`.
    std::vector<std::string> rowColors {};

    // The table font-size action.
    static const std::vector<CardAction>& baseActions();

    auto members() const
    {
        return std::tie(summary, columns, rows, showsRowHeaders, usesManualSize, columnWidths, rowHeights, fontSize, rowColors);
    }
    bool operator==(const TableCardContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static TableCardContent fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
