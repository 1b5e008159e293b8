/*
 * Builds the picker's rows once, from the enum's value table, and looks them up by style. Callers
 * share the one static list, so a returned reference stays valid after the call.
 */
#include "Model/ViewModels/CanvasScreen/BackgroundStyleMenu.hpp"

#include "Platform/Enum.hpp"

namespace tolvin::desktop {

const std::vector<BackgroundStyleMenuRow>& BackgroundStyleMenuRow::rows()
{
    static const std::vector<BackgroundStyleMenuRow> rows = [] {
        std::vector<BackgroundStyleMenuRow> made;
        for (const auto& [style, title] : EnumTraits<CanvasBackgroundStyle>::values) {
            const bool isPlain = style == CanvasBackgroundStyle::plain;
            const char* icon = style == CanvasBackgroundStyle::grid ? "grid" : style == CanvasBackgroundStyle::dots ? "circle.grid.3x3" : "square.fill";
            made.push_back({ style, std::string(title), icon, isPlain, !isPlain });
        }
        return made;
    }();
    return rows;
}

const BackgroundStyleMenuRow& BackgroundStyleMenuRow::row(CanvasBackgroundStyle style)
{
    for (const auto& row : rows()) {
        if (row.style == style)
            return row;
    }
    // Reached only for a style absent from the enum's table; front() needs that table to hold an
    // entry.
    return rows().front();
}

} // namespace tolvin::desktop
