// The Pango side of the model's fonts, for the font service and for everything that lays
// out or draws styled text: a `TextFont` as a Pango font description (absolute size, so one
// point is one pixel), and the context settings under which text measures as the font
// service measures it.
#pragma once

#include "Model/Kit/TextFont.hpp"

#include <pango/pango.h>

#include <memory>

namespace tolvin::desktop {

struct PangoFontDescriptionDeleter {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using PangoFontDescriptionPtr = std::unique_ptr<PangoFontDescription, PangoFontDescriptionDeleter>;

PangoFontDescriptionPtr makePangoFontDescription(const TextFont& font);

// Unhinted metrics and fractional glyph positions: measures then depend on the font alone,
// not on a screen or a surface. Apply it to every Pango context (or Cairo context's layout
// context) whose text must agree with `FontService`.
void configurePangoContext(PangoContext* context);

// A context of the default Cairo font map configured as above, for measuring text off
// screen: one per thread, as Pango's font maps are, kept for the thread's life.
PangoContext* measuringPangoContext();

} // namespace tolvin::desktop
