// The blank-line marker and the state that decides when a read-only view styles again.
#include "Model/Markdown/MarkdownBlankLineContract.hpp"
#include "Model/Markdown/MarkdownRenderState.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

// The marker is matched by its exact lower-case spelling, so the TOLVIN one stays as plain text in
// both results. In visibleContent only the marker goes and the line feeds around it stay, which
// leaves "a\n\nb" with a truly blank line. In renderableMarkdown that line holds U+200B, which
// Markdown does not count as blank.
TEST(MarkdownRenderState, BlankLineMarkersAreRemovedOrDrawnAsZeroWidthSpaces)
{
    const std::string stored = "a\n<!--tolvin:blank-line:v1-->\nb<!--TOLVIN:blank-line:v1-->";
    EXPECT_EQ(MarkdownBlankLineContract::visibleContent(stored), "a\n\nb<!--TOLVIN:blank-line:v1-->");
    EXPECT_EQ(MarkdownBlankLineContract::renderableMarkdown(stored), "a\n\u200B\nb<!--TOLVIN:blank-line:v1-->");
}

TEST(MarkdownRenderState, StatesOfEqualInputsAreEqualAndTheViewStateClampsTheScale)
{
    // Only the scale and the text colour vary; the other inputs are fixed, so an unequal pair can
    // differ by nothing else.
    const auto state = [](double scale, Rgba text) {
        return MarkdownRenderState::forMarkdown("a<!--tolvin:blank-line:v1-->b", scale, "Georgia", text, { 1, 1, 1, 1 }, true,
            MarkdownRenderContext::snapshot);
    };
    EXPECT_EQ(state(1, { 0.2, 0.2, 0.2, 1 }), state(1, Rgba { 0.2, 0.2, 0.2, 1 }));
    EXPECT_NE(state(1, { 0.2, 0.2, 0.2, 1 }), state(1, { 0.2, 0.2, 0.2, 0.5 }));
    // The state already holds the renderable form, and a marker inside a line is replaced just
    // like one on its own line.
    EXPECT_EQ(state(1, {}).markdown, "a\u200Bb");

    // The scale is clamped to 0.3 to 12 on the way to the view state: 20 becomes 12 and 0.1
    // becomes 0.3.
    const MarkdownTextViewState view = state(20, { 0, 0, 1, 1 }).textViewState();
    EXPECT_EQ(view.editorFontScale, 12);
    EXPECT_EQ(state(0.1, {}).textViewState().editorFontScale, 0.3);
    EXPECT_FALSE(view.isEditable);
    EXPECT_EQ(view.tableThemeTextColor, (Rgba { 0, 0, 1, 1 }));
    EXPECT_EQ(view.editorBaseFontName, "Georgia");
    EXPECT_EQ(view.markdownRenderContext, MarkdownRenderContext::snapshot);
}

} // namespace
} // namespace tolvin::desktop
