// The text kit under styled text: the index of UTF-16 offsets and character boundaries,
// and attributes kept as runs.
#include "Model/Kit/AttributedText.hpp"
#include "Model/Kit/TextOffsetIndex.hpp"
#include "Model/Kit/TextOffsets.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tolvin::desktop;

TEST(TextOffsetIndex, AgreesWithAWalkOfTheText)
{
    // Long enough for several 64-byte blocks, with code points across their edges:
    // two-, three- and four-byte characters, a combining mark and a CR LF.
    std::string text;
    for (int index = 0; index < 40; ++index)
        text += "a\u00e9\u20ac\U0001F600e\u0301\r\n";
    const TextOffsetIndex offsets(text);
    ASSERT_EQ(offsets.utf16Length(), TextOffsets::utf16Length(text));
    size_t units = 0;
    for (size_t byte = 0; byte < text.size();) {
        EXPECT_EQ(offsets.utf16Offset(byte), units) << byte;
        EXPECT_EQ(offsets.byteOffset(units), byte) << units;
        const auto lead = static_cast<unsigned char>(text[byte]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length == 4) {
            EXPECT_EQ(offsets.byteOffset(units + 1), byte) << "the second half of a pair gives its start";
        }
        units += length == 4 ? 2 : 1;
        byte += length;
    }
    EXPECT_EQ(offsets.byteOffset(units + 10), text.size());

    // Characters: after "e" comes its combining mark, after "\r" its "\n".
    const size_t mark = text.find("e\u0301");
    EXPECT_TRUE(offsets.isCharacterBoundary(mark));
    EXPECT_FALSE(offsets.isCharacterBoundary(mark + 1));
    EXPECT_FALSE(offsets.isCharacterBoundary(text.find("\r\n") + 1));
    EXPECT_FALSE(offsets.isCharacterBoundary(text.find("\U0001F600") + 2));
    EXPECT_TRUE(offsets.isCharacterBoundary(text.size()));
    EXPECT_FALSE(TextOffsetIndex("a\r\nb").isCharacterBoundary(2)) << "ASCII too";
    EXPECT_TRUE(TextOffsetIndex("a\r\nb").isCharacterBoundary(3));
}

TEST(AttributedText, SetsAddsAndReadsRuns)
{
    AttributedText text(10, TextAttributes { .kern = 0.0 });
    text.set(&TextAttributes::underlineStyle, { 2, 4 }, std::optional(1));
    text.addAttributes({ 4, 10 }, TextAttributes { .foregroundColor = Rgba { 1, 0, 0, 1 } });
    text.set(&TextAttributes::kern, { 0, 3 }, std::optional(-0.9));

    const auto runs = text.runs();
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].range, (TextRange { 0, 2 }));
    EXPECT_EQ(runs[1].range, (TextRange { 2, 1 }));
    EXPECT_EQ(runs[2].range, (TextRange { 3, 1 }));
    EXPECT_EQ(runs[3].range, (TextRange { 4, 2 }));
    EXPECT_EQ(runs[4].range, (TextRange { 6, 4 })) << "added past the end is cut to the text";
    EXPECT_EQ(text.attributeSets()[runs[3].attributeSet], (TextAttributes { .foregroundColor = Rgba { 1, 0, 0, 1 }, .kern = 0.0, .underlineStyle = 1 }));
    EXPECT_EQ(text.attributes(5), text.attributeSets()[runs[3].attributeSet]);
    EXPECT_NE(runs[0].attributeSet, runs[1].attributeSet);
    // A set made again by other changes is the same set.
    text.set(&TextAttributes::underlineStyle, { 4, 1 }, std::optional<int>());
    text.set(&TextAttributes::underlineStyle, { 4, 1 }, std::optional(1));
    EXPECT_EQ(text.runs()[3], runs[3]);

    // One attribute's runs join stretches that differ only in others.
    const auto kerns = text.runs(&TextAttributes::kern, { 1, 9 });
    ASSERT_EQ(kerns.size(), 2u);
    EXPECT_EQ(kerns[0], (std::pair { TextRange { 1, 2 }, std::optional(-0.9) }));
    EXPECT_EQ(kerns[1], (std::pair { TextRange { 3, 7 }, std::optional(0.0) }));

    // Replacing every attribute of a range joins it back into its neighbours.
    text.setAttributes({ 0, 10 }, TextAttributes {});
    EXPECT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.attributes(99), TextAttributes {});
    EXPECT_TRUE(AttributedText(0).runs().empty());
}
