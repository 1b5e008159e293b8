// A font as the model names it: a family (or a font name the font configuration maps to a
// family), an absolute size in points (1 point = 1 pixel), a weight and an italic style.
// "system-ui" is the system font and "ui-monospace" its monospaced design (Noto Sans and
// Noto Sans Mono through the project's fonts.conf). It names a font and never loads one;
// `FontService` answers what it measures.
#pragma once

#include <string>
#include <string_view>

namespace tolvin::desktop {

struct TextFont {
    // Weights on the OpenType scale (100 to 1000), as CSS and Pango count them.
    static constexpr int regular = 400;
    static constexpr int medium = 500;
    static constexpr int semibold = 600;
    static constexpr int bold = 700;

    std::string family = "system-ui";
    double size = 14;
    int weight = regular;
    bool italic = false;

    static TextFont system(double size, int weight = regular) { return { "system-ui", size, weight }; }
    static TextFont monospaced(double size, int weight = regular) { return { "ui-monospace", size, weight }; }
    static TextFont named(std::string_view name, double size) { return { std::string(name), size }; }

    TextFont withSize(double newSize) const
    {
        TextFont font = *this;
        font.size = newSize;
        return font;
    }

    bool operator==(const TextFont&) const = default;
};

} // namespace tolvin::desktop
