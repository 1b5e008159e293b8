// Where markdown is drawn, and how that place lays out its tables.
#pragma once

namespace tolvin::desktop {

enum class MarkdownTableDisplayPolicy {
    // The table is as wide as its container; the columns share that width.
    fitContainer,
    // Every column keeps its intrinsic width; a table wider than its container scrolls.
    intrinsicScrollableHorizontal,
};

enum class MarkdownRenderContext {
    // A text card on the canvas.
    card,
    // A chat message.
    chat,
    // The off-screen drawing of a text card for the canvas.
    snapshot,
};

constexpr MarkdownTableDisplayPolicy tableDisplayPolicy(MarkdownRenderContext context)
{
    return context == MarkdownRenderContext::chat ? MarkdownTableDisplayPolicy::intrinsicScrollableHorizontal
                                                  : MarkdownTableDisplayPolicy::fitContainer;
}

} // namespace tolvin::desktop
