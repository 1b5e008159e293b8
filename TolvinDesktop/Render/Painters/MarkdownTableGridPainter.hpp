// Draws a markdown table's read-only grid where the table's source lines are hidden: a
// header row, ruled body rows and columns, on the theme's surfaces inside a rounded border
// of radius 6. The picture the live table overlay shows, for snapshots.
#pragma once

#include "Model/Markdown/MarkdownTableOverlayModel.hpp"
#include "Platform/Geometry.hpp"

#include <cairo.h>

#include <vector>

namespace tolvin::desktop {

struct MarkdownTableGridPainter {
    MarkdownTableGridPainter() = delete;

    // The columns' widths within `width`: the intrinsic widths when the table keeps them
    // (scrolling sideways), else the width less the rules shared evenly.
    static std::vector<double> columnWidths(const MarkdownTableOverlayModel& table, double width);

    // The grid over `frame`: surfaces, rules and border, and the cells' texts unless a
    // view shows them itself.
    static void paint(cairo_t* cr, const MarkdownTableOverlayModel& table, Rect frame, bool drawsText = true);
};

} // namespace tolvin::desktop
