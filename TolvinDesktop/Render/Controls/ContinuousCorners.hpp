// Rounded rectangles with continuous corners: the curve starts before a circular arc
// would and eases into the straight edges, as the interface's controls are drawn.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

#include <cairo.h>

namespace tolvin::desktop {

// Adds a closed sub-path for `rect` with corners of `radius`; the radius shrinks to fit
// small rectangles. An empty or null rectangle adds nothing.
void appendContinuousRoundedRect(cairo_t* cr, const Rect& rect, double radius);

void setSourceColor(cairo_t* cr, const Rgba& color);

// Fills the rounded rectangle.
void fillContinuousRoundedRect(cairo_t* cr, const Rect& rect, double radius, const Rgba& color);
// Strokes a border of `lineWidth` inside the rounded rectangle's shape.
void strokeContinuousRoundedRectInside(cairo_t* cr, const Rect& rect, double radius, double lineWidth, const Rgba& color);

} // namespace tolvin::desktop
