// A face of the interface's fonts at an absolute size in points (1 point = 1 pixel):
// the system font ("system-ui", Noto Sans through the project's fonts.conf) or its
// monospaced design ("ui-monospace", Noto Sans Mono).
#pragma once

#include <string>

namespace tolvin::desktop {

struct TextFont {
    // CSS/Pango weights.
    static constexpr int regular = 400;
    static constexpr int medium = 500;
    static constexpr int semibold = 600;
    static constexpr int bold = 700;

    std::string family = "system-ui";
    double size = 14;
    int weight = regular;

    static TextFont system(double size, int weight = regular) { return { "system-ui", size, weight }; }
    static TextFont monospaced(double size, int weight = regular) { return { "ui-monospace", size, weight }; }

    bool operator==(const TextFont&) const = default;
};

} // namespace tolvin::desktop
