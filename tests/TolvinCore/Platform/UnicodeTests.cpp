/*
 * Checks the text functions against fixed expectations: canonical equality, graphemes, case,
 * trimming, folding, offsets between encodings, and code point properties. The inputs mix ASCII
 * with composed and decomposed accents, emoji and malformed bytes. Two rules run through the
 * tests: returned pieces are views into the caller's text, and malformed bytes become U+FFFD
 * unless the function's name says that it keeps them.
 */
#include "Platform/TextFolding.hpp"
#include "Platform/Unicode.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

TEST(Unicode, CanonicalEquivalence)
{
    EXPECT_TRUE(unicode::canonicallyEqual("caf\u00e9", "cafe\u0301"));
    EXPECT_FALSE(unicode::canonicallyEqual("cafe", "caf\u00e9"));
    // Texts that compare equal must hash alike, or a hash table keyed on canonical equality would
    // miss entries.
    EXPECT_EQ(unicode::canonicalHash("caf\u00e9"), unicode::canonicalHash("cafe\u0301"));
    EXPECT_EQ(unicode::nfc("cafe\u0301"), "caf\u00e9");
    // The byte 0xC3 opens a two-byte sequence, so alone it is incomplete.
    EXPECT_FALSE(unicode::isValidUTF8("\xc3"));
    EXPECT_TRUE(unicode::isValidUTF8("\xc3\xa9"));
}

TEST(Unicode, GraphemesCountUserPerceivedCharacters)
{
    struct Case {
        const char* text;
        size_t count;
    };
    // CR LF counts as one character, and so do a letter with its combining accent, a family joined
    // by zero-width joiners, and a flag made of two regional indicators.
    const Case cases[] = {
        { "", 0 },
        { "abc", 3 },
        { "a\r\nb", 3 },
        { "cafe\u0301", 4 },
        { "\U0001F468\u200D\U0001F469\u200D\U0001F467", 1 },
        { "\U0001F1EB\U0001F1F7x", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unicode::graphemeCount(c.text), c.count);
    }
    // Four graphemes are six bytes here, since the accent takes two bytes and goes with its "e".
    // Asking for more than there is gives the whole text.
    EXPECT_EQ(unicode::prefixGraphemes("cafe\u0301s", 4), "cafe\u0301");
    EXPECT_EQ(unicode::prefixGraphemes("ab", 5), "ab");
}

TEST(Unicode, GraphemeClustersAreViewsOfWholeCharacters)
{
    // The quotation mark carries a combining accent, so an ASCII character cannot be taken as a
    // full cluster before looking at what follows it.
    const std::string text = "a\r\n\"\u0301e\u0301🇫🇷!";
    const auto clusters = unicode::graphemeClusters(text);
    const std::vector<std::string_view> expected { "a", "\r\n", "\"\u0301", "e\u0301", "🇫🇷", "!" };
    EXPECT_EQ(clusters, expected);
    EXPECT_EQ(clusters.size(), unicode::graphemeCount(text));
    // Comparing addresses shows that the clusters point into the text and are not copies, so the
    // text has to outlive them.
    EXPECT_EQ(clusters[1].data(), text.data() + 1);
    EXPECT_EQ(unicode::graphemeClusters("x\r\ny"), (std::vector<std::string_view> { "x", "\r\n", "y" }));
    EXPECT_TRUE(unicode::graphemeClusters("").empty());
}

TEST(Unicode, CaseAndTrimming)
{
    // Lowercasing leaves the sharp s alone, whereas uppercasing turns it into two letters, so the
    // length of a text can change.
    EXPECT_EQ(unicode::lowercased("\u00c9COLE Stra\u00dfe"), "\u00e9cole stra\u00dfe");
    EXPECT_EQ(unicode::uppercased("stra\u00dfe"), "STRASSE");
    EXPECT_EQ(unicode::trimmingWhitespace(" \t\n\u00a0\u2003hi there\u3000\r\n"), "hi there");
    EXPECT_EQ(unicode::trimmingWhitespace(" \n "), "");
    // Horizontal white space only: line breaks stay, wide and no-break spaces go.
    EXPECT_EQ(unicode::trimmingHorizontalWhitespace(" \t\u00a0\u2003\nhi\u2028\u3000 "), "\nhi\u2028");
    EXPECT_EQ(unicode::trimmingHorizontalWhitespace("\u3000 \t"), "");
    // U+0085 is a line break and therefore not horizontal, while U+202F is a narrow no-break
    // space.
    EXPECT_FALSE(unicode::isHorizontalWhitespace(0x85));
    EXPECT_TRUE(unicode::isHorizontalWhitespace(0x202F));
}

TEST(Unicode, FoldingCaseAndDiacritics)
{
    EXPECT_EQ(foldingCaseAndDiacritics("Light BLUE_1"), "light blue_1");
    // The composed and the decomposed spelling must fold to the same text, so that a search finds
    // either one.
    EXPECT_EQ(foldingCaseAndDiacritics("R\u00e9sum\u00e9"), "resume");
    EXPECT_EQ(foldingCaseAndDiacritics("Re\u0301SUME\u0301"), "resume");
    EXPECT_EQ(foldingCaseAndDiacritics("Stra\u00dfe"), "strasse");
    EXPECT_EQ(foldingCaseAndDiacritics("\u00c5ngstr\u00f6m \U0001F600"), "angstrom \U0001F600");
}

TEST(Unicode, UTF16Offsets)
{
    // In UTF-8 the characters take 1, 2, 4 and 1 bytes, in UTF-16 1, 1, 2 and 1 units. Unit offset
    // 2 is therefore byte 1 + 2 = 3, and offset 4 is byte 3 + 4 = 7.
    const std::string text = "a\u00e9\U0001F600b";
    EXPECT_EQ(unicode::utf16Length(text), 5u);
    EXPECT_EQ(unicode::utf8Offset(text, 0), 0u);
    EXPECT_EQ(unicode::utf8Offset(text, 2), 3u);
    EXPECT_EQ(unicode::utf8Offset(text, 3), std::nullopt); // inside the surrogate pair
    EXPECT_EQ(unicode::utf8Offset(text, 4), 7u);
    // The text has five units, so 6 lies beyond its end and has no byte offset.
    EXPECT_EQ(unicode::utf8Offset(text, 6), std::nullopt);
    EXPECT_EQ(unicode::utf16Offset(text, 7), 4u);
    EXPECT_EQ(unicode::fromUTF16(unicode::toUTF16(text)), text);
}

TEST(Unicode, UTF16ConversionWidensASCIIAndReplacesMalformedSequencesAsICUDoes)
{
    // A truncated sequence yields one U+FFFD however many of its bytes are present, and the ASCII
    // character after it survives: "\xc3z" becomes the replacement and then "z".
    const std::vector<std::pair<std::string, std::u16string>> cases {
        { "", u"" },
        { "plain ascii", u"plain ascii" },
        { "ab\u00e9\U0001F600c", u"ab\u00e9\U0001F600" u"c" },
        // A lone continuation byte, a truncated sequence before ASCII and at the end.
        { "a\x80" "b\xc3z\xe2\x82", u"a\uFFFDb\uFFFDz\uFFFD" },
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(unicode::toUTF16(text), expected);
        // Starting from "x" shows that the conversion adds to what is there and does not overwrite
        // it.
        std::u16string appended = u"x";
        unicode::appendUTF16(appended, text);
        EXPECT_EQ(appended, u"x" + expected);
    }
}

TEST(Unicode, CodePointsCarryTheirBytesAndReadMalformedSequencesAsReplacement)
{
    // "a", "é", a lone continuation byte, "😀", a truncated two-byte sequence.
    const std::string text = "a\u00e9\x80\U0001F600\xc3";
    struct Expected {
        char32_t value;
        std::string_view bytes;
    };
    const std::vector<Expected> expected {
        { U'a', "a" },
        { U'\u00e9', "\u00e9" },
        { U'\uFFFD', "\x80" },
        { U'\U0001F600', "\U0001F600" },
        { U'\uFFFD', "\xc3" },
    };
    // The two iterators come from separate CodePoints objects over the same text, so they have to
    // compare by their place in the text.
    std::vector<unicode::CodePoint> found(unicode::CodePoints(text).begin(), unicode::CodePoints(text).end());
    // A wrong count must stop the test here, because the loop indexes both lists.
    ASSERT_EQ(found.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(found[index].value, expected[index].value);
        EXPECT_EQ(found[index].bytes, expected[index].bytes);
    }
    // The emoji starts at byte 4, after 1 byte for "a", 2 for "é" and 1 for the stray byte.
    EXPECT_EQ(found[3].bytes.data(), text.data() + 4) << "the bytes are a view into the text";
    EXPECT_EQ(unicode::codePointAt(text, 1).value, U'\u00e9');
    EXPECT_EQ(unicode::CodePoints("").begin(), unicode::CodePoints("").end());
}

TEST(Unicode, CodePointProperties)
{
    using Category = unicode::GeneralCategory;
    struct Case {
        char32_t codePoint;
        Category category;
        bool isAlphabetic;
        bool hasNumericValue;
    };
    // The category does not settle the other two properties. A letter may have a numeric value, a
    // number may be alphabetic, and marks differ among themselves.
    const Case cases[] = {
        { U'A', Category::letter, true, false },
        { U'\u4E00', Category::letter, true, true }, // 一, a letter with a numeric value
        { U'7', Category::number, false, true },
        { U'\u0663', Category::number, false, true }, // Arabic-Indic three
        { U'\u216B', Category::number, true, true }, // Ⅻ, a letter number
        { U'\u00BD', Category::number, false, true }, // ½
        { U'\u0301', Category::mark, false, false },
        { U'\u0903', Category::mark, true, false }, // a Devanagari vowel sign is part of letters
        { U'-', Category::punctuation, false, false },
        { U'$', Category::symbol, false, false },
        { U'\uFFFD', Category::symbol, false, false },
        { U' ', Category::separator, false, false },
        { U'\n', Category::other, false, false },
        { U'\U000E0FFF', Category::other, false, false }, // unassigned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(uint32_t(c.codePoint));
        EXPECT_EQ(unicode::generalCategory(c.codePoint), c.category);
        EXPECT_EQ(unicode::isAlphabetic(c.codePoint), c.isAlphabetic);
        EXPECT_EQ(unicode::hasNumericValue(c.codePoint), c.hasNumericValue);
    }
}

TEST(Unicode, ByteKeepingFormsAgreeOnValidTextAndLeaveMalformedBytesAlone)
{
    const char* valid[] = { "", "Plain ASCII", "\u00c9COLE Stra\u00dfe", "Cafe\u0301 \u0130", "\U0001F600 \u03A3\u0391" };
    for (const char* text : valid) {
        SCOPED_TRACE(text);
        EXPECT_EQ(unicode::lowercasedKeepingMalformedBytes(text), unicode::lowercased(text));
        EXPECT_EQ(unicode::nfcKeepingMalformedBytes(text), unicode::nfc(text));
    }
    // The stray byte stays in place and the letters on both sides are still lowercased; the plain
    // form below replaces that byte.
    EXPECT_EQ(unicode::lowercasedKeepingMalformedBytes("A\xff\u00c9"), "a\xff\u00e9");
    EXPECT_EQ(unicode::lowercased("A\xff\u00c9"), "a\uFFFD\u00e9");
    EXPECT_EQ(unicode::nfcKeepingMalformedBytes("\xff" "e\u0301"), "\xff\u00e9");
}

TEST(Unicode, SurrogatePairSplits)
{
    // The units are "a", the high half, the low half and "b". Index 2 falls between the halves;
    // index 4 is the end of the text and 5 is past it, and both must answer false.
    const std::u16string text = u"a\U0001F600b";
    const bool splits[] = { false, false, true, false, false, false };
    for (size_t index = 0; index < std::size(splits); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(unicode::splitsSurrogatePair(text, index), splits[index]);
    }
}

} // namespace
