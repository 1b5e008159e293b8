// One edit of a table card with its arguments, applied by CardData::tableApply.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tolvin::desktop {

struct TableEditOperation {
    struct UpdateCell {
        int64_t row = 0;
        int64_t column = 0;
        std::string value;
    };
    struct UpdateColumnTitle {
        int64_t index = 0;
        std::string value;
    };
    struct InsertRow {
        int64_t at = 0;
    };
    struct DeleteRow {
        int64_t at = 0;
    };
    struct MoveRow {
        int64_t from = 0;
        int64_t to = 0;
    };
    struct InsertColumn {
        int64_t at = 0;
    };
    struct DeleteColumn {
        int64_t at = 0;
    };
    struct MoveColumn {
        int64_t from = 0;
        int64_t to = 0;
    };

    // Cases in declaration order.
    std::variant<UpdateCell, UpdateColumnTitle, InsertRow, DeleteRow, MoveRow, InsertColumn, DeleteColumn, MoveColumn> value;
};

} // namespace tolvin::desktop
