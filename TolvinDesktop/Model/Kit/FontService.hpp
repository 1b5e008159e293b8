// What the model needs to know of fonts to lay text out without a display: the metrics of
// a font, the width of a text, whether a font name is known, and whether a family has an
// italic face. Answers come from Pango over fontconfig's current configuration (the
// application loads the project's fonts.conf at start-up; tests point FONTCONFIG_FILE at
// it), unhinted (`configurePangoContext`), so that what is measured here is what a layout
// drawn under the same settings shows. One service per process, safe from any thread;
// answers are cached.
#pragma once

#include "Model/Kit/FontMetrics.hpp"
#include "Model/Kit/TextFont.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class FontService {
public:
    static const FontService& shared();

    // The metrics of the face `font` resolves to.
    FontMetrics metrics(const TextFont& font) const;
    // The advance of `text` laid out on one line in `font`, trailing spaces included.
    double textWidth(std::string_view text, const TextFont& font) const;
    // Whether `name` is a family installed or one the font configuration maps to another
    // (the names the application's styles use, "Georgia" or "RobotoSerif-Regular" say).
    // Otherwise text asked for in it would only fall back to the default face.
    bool hasFont(std::string_view name) const;
    // The installed family `font` resolves to.
    std::string resolvedFamily(const TextFont& font) const;
    // Whether the family `font` resolves to has an italic or oblique face of its own, so
    // italic text need not be slanted by the renderer.
    bool hasItalicFace(const TextFont& font) const;

    FontService(const FontService&) = delete;
    FontService& operator=(const FontService&) = delete;

private:
    FontService();
    ~FontService();

    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tolvin::desktop
