// A font as the model names it: a family (or a font name the font configuration maps to a
// family), an absolute size in points (1 point = 1 pixel), a weight and an italic style.
// It names a font and never loads one; `FontService` answers what it measures.
#pragma once

#include <string>
#include <string_view>

namespace tolvin::desktop {

struct TextFont {
    // Weights on the OpenType scale (100 to 1000).
    static constexpr int regular = 400;
    static constexpr int medium = 500;
    static constexpr int semibold = 600;
    static constexpr int bold = 700;

    // The names the project's font configuration maps to Noto Sans and Noto Sans Mono.
    static constexpr std::string_view systemFamily = "system-ui";
    static constexpr std::string_view monospacedSystemFamily = "ui-monospace";

    std::string family { systemFamily };
    double size = 16;
    int weight = regular;
    bool italic = false;

    static TextFont system(double size, int weight = regular) { return { std::string(systemFamily), size, weight, false }; }
    static TextFont monospacedSystem(double size, int weight = regular)
    {
        return { std::string(monospacedSystemFamily), size, weight, false };
    }
    static TextFont named(std::string_view name, double size) { return { std::string(name), size, regular, false }; }

    TextFont withSize(double newSize) const
    {
        TextFont font = *this;
        font.size = newSize;
        return font;
    }

    bool operator==(const TextFont&) const = default;
};

} // namespace tolvin::desktop
