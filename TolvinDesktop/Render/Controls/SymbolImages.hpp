// Draws the interface's symbols (named as in `SymbolTable`) with Cairo, from the same
// SVG files GTK's icon theme shows in widgets: Adwaita's from the system's data folders,
// ours from the desktop's icon resource. A symbol is drawn as a one-colour mask, the way
// symbolic icons are recoloured.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

#include <cairo.h>

#include <string_view>

namespace tolvin::desktop {

struct SymbolImages {
    SymbolImages() = delete;

    // Registers the desktop's icon resource with GIO; idempotent.
    static void registerResources();

    // Draws `symbolName` scaled into `box` in `color`, turned by `radians` about the
    // box's centre. False (and nothing drawn) when the name is unknown or its file
    // cannot be read.
    static bool draw(cairo_t* cr, std::string_view symbolName, const Rect& box, const Rgba& color, double radians = 0);

    // Whether `symbolName` has an icon file that loads.
    static bool isAvailable(std::string_view symbolName);
};

} // namespace tolvin::desktop
