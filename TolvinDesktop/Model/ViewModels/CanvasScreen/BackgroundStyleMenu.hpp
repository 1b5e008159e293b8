// The background picker's rows: every background style in order, titled with its stored
// name.
#pragma once

#include "Model/Models/CanvasDocumentRecords.hpp"

#include <string>
#include <vector>

namespace tolvin::desktop {

struct BackgroundStyleMenuRow {
    CanvasBackgroundStyle style;
    // "Grid", "Dots", "Plain".
    std::string title;
    std::string iconName;
    // Plain's icon is always grey at 50 %; the others take the row's colour.
    bool keepsIconColor = false;
    // A divider follows every row but Plain's.
    bool hasDividerAfter = true;

    bool operator==(const BackgroundStyleMenuRow&) const = default;

    static const std::vector<BackgroundStyleMenuRow>& rows();
    static const BackgroundStyleMenuRow& row(CanvasBackgroundStyle style);
};

} // namespace tolvin::desktop
