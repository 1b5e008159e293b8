// The heights kept for text measured before: what tells two measures apart, and the
// limits that bound what is kept.
#include "Model/Markdown/MeasuredHeightCache.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvin::desktop {
namespace {

TEST(MarkdownRenderHeightCache, TheSameTextWidthAndLookIsMeasuredOnce)
{
    MeasuredHeightCache cache;
    int measures = 0;
    // The callback returns the running count of measures as the height, so a result shows which
    // measure it came from: a kept height repeats its old number, a new one counts up.
    const auto height = [&](const MarkdownRenderState& state, double width) {
        return cache.height(state, width, [&] { return double(++measures); });
    };
    const MarkdownRenderState note { "# Notes\n\nSome **bold** text." };
    EXPECT_EQ(height(note, 336), 1);
    EXPECT_EQ(height(note, 336), 1) << "kept";
    EXPECT_EQ(measures, 1);

    // Each copy changes one field of the note, so a field left out of the comparison would return
    // the kept height and fail its round of the loop.
    MarkdownRenderState otherText = note;
    otherText.markdown += "!";
    MarkdownRenderState larger = note;
    larger.fontScale = 1.5;
    MarkdownRenderState otherFont = note;
    otherFont.baseFontName = "Noto Serif";
    MarkdownRenderState otherContext = note;
    otherContext.renderContext = MarkdownRenderContext::chat;
    MarkdownRenderState otherColor = note;
    otherColor.textColor = { 1, 0, 0, 1 };
    for (const MarkdownRenderState* changed : { &otherText, &larger, &otherFont, &otherContext, &otherColor }) {
        const int before = measures;
        height(*changed, 336);
        EXPECT_EQ(measures, before + 1) << changed->markdown;
    }
    // One measure for the note, five for the changed states and one for this width make 7.
    height(note, 200);
    EXPECT_EQ(measures, 7) << "another width is another measure";
    EXPECT_EQ(height(note, 336), 1) << "the first measure is still kept";
}

TEST(MarkdownRenderHeightCache, TheLeastRecentlyUsedGoBeyondTheLimitsAndALongTextIsNotKept)
{
    // Two entries at most, and a single text may take up to a tenth of the 1000 bytes, that is
    // 100.
    MeasuredHeightCache cache({ .entries = 2, .textBytes = 1000 });
    int measures = 0;
    const auto height = [&](const std::string& text) { return cache.height({ text }, 100, [&] { return double(++measures); }); };
    height("a");
    height("b");
    // Served from the cache, so the count stays at 2, but the use still moves "a" ahead of "b".
    // Without that, "c" would push out "a".
    height("a"); // "b" is now the least recently used
    height("c");
    EXPECT_EQ(cache.size(), 2u);
    height("a");
    EXPECT_EQ(measures, 3) << "\"a\" stayed";
    height("b");
    EXPECT_EQ(measures, 4) << "\"b\" went";

    // 101 bytes is one above the tenth, so both calls measure and the count goes from 4 to 6.
    height(std::string(101, 'x'));
    height(std::string(101, 'x'));
    EXPECT_EQ(measures, 6) << "above a tenth of the byte limit nothing is kept";

    // Here the bytes are the limit that bites. Each text of 20 bytes is exactly a tenth of 200 and
    // is still kept; of the twenty texts, 400 bytes in all, ten fit.
    MeasuredHeightCache byBytes({ .entries = 100, .textBytes = 200 });
    for (char letter = 'a'; letter < 'u'; ++letter)
        byBytes.height({ std::string(20, letter) }, 100, [] { return 1.0; });
    EXPECT_EQ(byBytes.textBytes(), 200u);
    EXPECT_EQ(byBytes.size(), 10u);
}

} // namespace
} // namespace tolvin::desktop
