// Draws a group card's frame with Cairo from `GroupFrameLayout`: the panel, the dropbox
// symbol and the title. The snapshot painter draws it without its background (the canvas
// paints group backgrounds in the card's layer); the group frame widget draws its panel
// and symbol here and, when the title is edited, puts the field over the title's place.
#pragma once

#include "Model/Components/GroupFrameLayout.hpp"

#include <cairo.h>

namespace tolvin::desktop {

struct GroupFramePaintOptions {
    bool drawsBackground = true;
    bool isSelected = false;
    // Off while an editable field shows the title instead.
    bool drawsTitle = true;
};

// The layout for `group` at `size` with its texts measured for `cr`.
GroupFrameLayout measuredGroupFrameLayout(cairo_t* cr, const CardData& group, Size size, const GroupFramePaintOptions& options);
void paintGroupFrame(cairo_t* cr, const CardData& group, Size size, const GroupFramePaintOptions& options);

} // namespace tolvin::desktop
