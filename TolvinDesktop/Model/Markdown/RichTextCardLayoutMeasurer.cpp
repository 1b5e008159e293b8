/*
 * Works out how high a text card must be by packing the markdown and its look into a
 * `MarkdownRenderState` and laying that out at the width left inside the padding. The `CardData`
 * overload only unpacks the card for the other one, which settles the width and adds the padding
 * back. Both ways to a layout go through `laidOutHeight`, which asks the shared cache first.
 */
#include "Model/Markdown/RichTextCardLayoutMeasurer.hpp"

#include "Model/Markdown/MarkdownRenderedText.hpp"
#include "Model/Markdown/MeasuredHeightCache.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

Rgba rgba(const std::optional<CodableColor>& color, Rgba fallback)
{
    return color ? Rgba { color->red, color->green, color->blue, color->opacity } : fallback;
}

// The laid-out height in whole points, at least 1; a text measured before at the same
// width and look is not laid out again.
double laidOutHeight(const MarkdownRenderState& state, double width)
{
    // The rounding sits inside the measure, so the cache keeps the finished height: a layout of
    // 40.2 is kept as 41.
    return MeasuredHeightCache::shared().height(
        state, width, [&] { return std::max(std::ceil(MarkdownRenderedText(state, width).measuredHeight()), 1.0); });
}

} // namespace

double RichTextCardLayoutMeasurer::measuredContentHeight(std::string_view markdown, double contentWidth)
{
    const MarkdownRenderState state = MarkdownRenderState::forMarkdown(markdown, 1, std::nullopt, defaultTextColor, defaultBackgroundColor, true,
        MarkdownRenderContext::card);
    // Finiteness is tested first because `std::max(NaN, 1.0)` gives NaN back.
    return laidOutHeight(state, std::isfinite(contentWidth) ? std::max(contentWidth, 1.0) : 1.0);
}

double RichTextCardLayoutMeasurer::measuredCardHeight(const CardData& card, double width, MarkdownRenderContext renderContext, double minimumHeight)
{
    return measuredCardHeight(card.richText(), width, card.richTextFontScale(), card.richTextFontName(),
        rgba(card.richTextTextColor(), defaultTextColor), rgba(card.richTextBackgroundColor(), defaultBackgroundColor), renderContext,
        minimumHeight);
}

double RichTextCardLayoutMeasurer::measuredCardHeight(std::string_view markdown, double width, double richTextFontScale,
    std::optional<std::string> baseFontName, Rgba textColor, Rgba backgroundColor, MarkdownRenderContext renderContext,
    double minimumHeight)
{
    // A NaN or infinite width counts as the least width. A width of 200 leaves 176 for the text; a
    // width of 10 becomes 30 and leaves 6.
    const double cardWidth = std::isfinite(width) ? std::max(width, CanvasViewModel::minWidth(CardKind::richText)) : CanvasViewModel::minWidth(CardKind::richText);
    const double contentWidth = std::max(cardWidth - 2 * cardPadding, 1.0);
    double height = 2 * cardPadding;
    if (!unicode::trimmingWhitespace(markdown).empty()) {
        // The stored text as it is: blank-line markers are not drawn as spaces here.
        const MarkdownRenderState state { std::string(markdown), richTextFontScale, std::move(baseFontName), textColor, backgroundColor, true,
            renderContext };
        height = laidOutHeight(state, contentWidth) + 2 * cardPadding;
    }
    // Text laid out 50 high gives 74, white space alone 24, each raised to `minimumHeight` if that
    // is more.
    return std::max(std::ceil(height), minimumHeight);
}

} // namespace tolvin::desktop
