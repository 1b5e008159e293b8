// The height a text card needs to show its markdown at a card width: the laid-out text
// (and tables) at the width less the card's padding of 12 points on each side, plus that
// padding, never below the minimum. Measured with the same styling and layout that draw
// the card, so the height fits what is drawn.
#pragma once

#include "Model/Markdown/MarkdownRenderContext.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Models/Rgba.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct RichTextCardLayoutMeasurer {
    RichTextCardLayoutMeasurer() = delete;

    static constexpr Rgba defaultTextColor { 0.2, 0.2, 0.2, 1 };
    static constexpr Rgba defaultBackgroundColor { 0, 0, 0, 0 };
    // Padding on each side of a card's text.
    static constexpr double cardPadding = 12;

    // The laid-out height of stored markdown in a new card's default look (scale 1, no
    // font name, the default colours) at a content width: whole points, at least 1.
    static double measuredContentHeight(std::string_view markdown, double contentWidth);
    // The card's text, scale, font and colours (the defaults where it stores none).
    static double measuredCardHeight(const CardData& card, double width, MarkdownRenderContext renderContext, double minimumHeight);
    // The width is raised to a text card's least width (30) first; markdown of white space
    // alone needs the padding only.
    static double measuredCardHeight(std::string_view markdown, double width, double richTextFontScale,
        std::optional<std::string> baseFontName, Rgba textColor, Rgba backgroundColor, MarkdownRenderContext renderContext,
        double minimumHeight);
};

} // namespace tolvin::desktop
