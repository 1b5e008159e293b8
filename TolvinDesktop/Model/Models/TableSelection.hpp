// What is selected inside one table card: nothing, a cell, rows, columns or everything.
// View state, never stored in a board.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"

#include <cstdint>
#include <set>
#include <variant>

namespace tolvin::desktop {

// JSON: one key naming the case, holding its payload: {"none": {}}, {"cell": {"row": 2,
// "column": 1}}, {"row": {"_0": 3}}, {"columns": {"_0": [0, 2]}}, {"all": {}}. A set is
// written in ascending order; repeated numbers read once.
struct TableSelection {
    struct None {
        bool operator==(const None&) const = default;
    };
    struct Cell {
        int64_t row = 0;
        int64_t column = 0;
        bool operator==(const Cell&) const = default;
    };
    struct Row {
        int64_t index = 0;
        bool operator==(const Row&) const = default;
    };
    struct Column {
        int64_t index = 0;
        bool operator==(const Column&) const = default;
    };
    struct Rows {
        std::set<int64_t> indices;
        bool operator==(const Rows&) const = default;
    };
    struct Columns {
        std::set<int64_t> indices;
        bool operator==(const Columns&) const = default;
    };
    struct All {
        bool operator==(const All&) const = default;
    };

    // Cases in declaration order; the hash feeds the case number first.
    std::variant<None, Cell, Row, Column, Rows, Columns, All> value;

    bool operator==(const TableSelection&) const = default;
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    // Keys other than the seven case names are ignored; none or several of them fail with
    // "Invalid number of keys found, expected one.".
    static TableSelection fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
