// The attributes of a stretch of styled text, as the model's styled text carries them and
// a renderer turns them into its own: font, colours, letter spacing, paragraph layout,
// decorations, a link, a slant, and the application's own key that marks markdown source
// drawn invisibly. Every field may be absent; absent means the renderer's default.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Models/Rgba.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct TextTabStop {
    enum class Alignment { left, right, center, natural };

    Alignment alignment = Alignment::left;
    double location = 0;

    bool operator==(const TextTabStop&) const = default;
};

// How the lines of a paragraph are laid out, in points. A paragraph takes the style of
// its first character.
struct TextParagraphStyle {
    // Extra space below each line, and below the paragraph's last line.
    double lineSpacing = 0;
    double paragraphSpacing = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    // Bounds of every line's height; 0 means no bound.
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    // Absent: the renderer's default stops.
    std::optional<std::vector<TextTabStop>> tabStops;

    bool operator==(const TextParagraphStyle&) const = default;
};

// Underline and strikethrough styles: 1 is a single line.
inline constexpr int singleLineStyle = 1;

struct TextAttributes {
    // The application's key for markdown syntax that is kept in the text but shown
    // invisibly; the styled text records it as `markdownHiddenSource`.
    static constexpr std::string_view hiddenMarkdownAttribute = "TolvinMarkdownHiddenSource";

    std::optional<TextFont> font;
    std::optional<Rgba> foregroundColor;
    std::optional<Rgba> backgroundColor;
    // Extra space after each character, in points (negative tightens).
    std::optional<double> kern;
    std::optional<TextParagraphStyle> paragraphStyle;
    std::optional<int> underlineStyle;
    std::optional<int> strikethroughStyle;
    std::optional<std::string> link;
    // The slant a renderer gives a face that has no italic of its own.
    std::optional<double> obliqueness;
    std::optional<bool> markdownHiddenSource;

    bool operator==(const TextAttributes&) const = default;
};

} // namespace tolvin::desktop
