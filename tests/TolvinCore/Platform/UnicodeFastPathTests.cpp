// The answers the platform layer gives without the Unicode module (ASCII text, UTF-8 and
// UTF-16 conversion) against the module's and ICU's own.
#include "Platform/LocalizedCaseInsensitiveCompare.hpp"
#include "Platform/UTF8.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/UnicodeModule.hpp"

#include <gtest/gtest.h>

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <array>
#include <random>

namespace tolvin {

namespace {

// ASCII of every kind, then text that only the module may answer: letters with special
// case rules, decomposed and composed forms, spaces beyond ASCII, emoji sequences and
// malformed bytes.
const std::vector<std::string> sampleTexts {
    "", "plain ascii", "MiXeD CaSe 123", "  \t padded \r\n", "\r\nCR LF\r\n\r", "www.example.com", "3d", "I", "i",
    "_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$", std::string("\x01\x00\x7f control", 11), "\v\f\x1c\x1f",
    "\xC3\x9Cn\xC3\xAF", "\xC4\xB0stanbul \xC4\xB1i", "stra\xC3\x9F" "e", "\xC7\x85ungla", "e\xCC\x81", "\xC3\xA9",
    "\xC2\xA0nbsp\xE2\x80\x83", "  \xE3\x80\x80ideographic space\xE3\x80\x80 ", "a\xCC\x88\xCC\xA3", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD emoji",
    "\xEF\xAC\x81 ligature", "\xFF\xFE bad", "ok \xC3", " \xC3 ", "\xED\xA0\x80 surrogate", "\xCE\xA3\xCE\x91\xCE\xA3", "x\r\n\xCC\x81",
};

// Calls each text function twice, through the unicode namespace and directly on the module, and
// expects equal answers. A shortcut that claims a text it cannot handle shows up as a difference
// between the two.
TEST(UnicodeFastPaths, TextFunctionsGiveTheModulesAnswers)
{
    const auto& module = unicodeModule();
    for (const auto& text : sampleTexts) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(unicode::lowercased(text), module.lowercased(text));
        EXPECT_EQ(unicode::uppercased(text), module.uppercased(text));
        EXPECT_EQ(unicode::lowercasedKeepingMalformedBytes(text), module.lowercasedKeepingMalformedBytes(text));
        EXPECT_EQ(unicode::nfc(text), module.nfc(text));
        EXPECT_EQ(unicode::nfcKeepingMalformedBytes(text), module.nfcKeepingMalformedBytes(text));
        EXPECT_EQ(unicode::capitalized(text), module.capitalized(text));
        EXPECT_EQ(unicode::trimmingWhitespace(text), module.trimmingWhitespace(text));
        EXPECT_EQ(unicode::graphemeCount(text), module.graphemeCount(text));
        // Counts run to one more than the byte length. A text never has more graphemes than bytes,
        // so this covers the empty prefix, every cut and a request beyond the end.
        for (size_t count = 0; count <= text.size() + 1; ++count)
            EXPECT_EQ(unicode::prefixGraphemes(text, count), module.prefixGraphemes(text, count)) << count;
        std::vector<size_t> ends;
        // The module reports where clusters end, while this call returns views. The distance from
        // the start of the text plus the view's size turns one into the other: "\r\n" at offset 1
        // ends at 3.
        for (const auto cluster : unicode::graphemeClusters(text))
            ends.push_back(size_t(cluster.data() - text.data()) + cluster.size());
        EXPECT_EQ(ends, module.graphemeEnds(text));
        // The hash must be that of the composed form, so that canonically equal texts hash alike
        // whichever path computed it.
        EXPECT_EQ(unicode::canonicalHash(text), std::hash<std::string> {}(module.nfc(text)));
    }
}

// Covers the 128 ASCII code points one by one, so a wrong entry for a single character is caught.
TEST(UnicodeFastPaths, PropertiesOfASCIIAreTheModules)
{
    const auto& module = unicodeModule();
    for (char32_t c = 0; c < 0x80; ++c) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(unicode::generalCategory(c), module.generalCategory(c));
        EXPECT_EQ(unicode::isAlphabetic(c), module.isAlphabetic(c));
        EXPECT_EQ(unicode::hasNumericValue(c), module.hasNumericValue(c));
        EXPECT_EQ(unicode::isWhitespaceOrNewline(c), module.isWhitespace(c));
    }
}

// Compares texts in ordered pairs, so both directions are checked and each text also meets itself.
TEST(UnicodeFastPaths, ASCIICollationIsTheModules)
{
    std::vector<std::string> texts { "", "a", "A", "ab", "a-b", "a b", "a\tb", "a\x01" "b", "\x7f", "Zeta", "zeta ", "10", "9", "a_", "_a" };
    // Adds each ASCII character as a text of its own, control characters and NUL included.
    for (int c = 0; c < 0x80; ++c)
        texts.emplace_back(1, char(c));
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(38);
    for (int i = 0; i < 300; ++i) {
        std::string text(random() % 6, ' ');
        // The literal holds fourteen characters and its closing NUL, so the index 14 draws a NUL
        // as well. Changing the literal means changing the 15 with it.
        for (char& c : text)
            c = "aAbB0 -_.\x01\t~zZ"[random() % 15];
        texts.push_back(text);
    }
    const auto& module = unicodeModule();
    for (const auto& a : texts) {
        for (const auto& b : texts)
            ASSERT_EQ(localizedCaseInsensitiveCompare(a, b), module.compareIgnoringCase(a, b)) << testing::PrintToString(a) << " " << testing::PrintToString(b);
    }
    // The accented text sorts after the plain one, so the two are not treated as equal.
    EXPECT_EQ(localizedCaseInsensitiveCompare("\xC3\xA9t\xC3\xA9", "ete"), std::weak_ordering::greater) << "beyond ASCII the module decides";
}

// Every sequence of up to four bytes drawn from the bytes where the rules change.
std::vector<std::string> byteSequences()
{
    constexpr std::array<unsigned char, 24> bytes { 0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
        0xDF, 0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xF8, 0xFF };
    // The list grows by length: each round extends the sequences of the round before by each of
    // the 24 bytes. That makes 1 + 24 + 576 + 13824 + 331776 = 346201 texts.
    std::vector<std::string> sequences { "" };
    for (size_t length = 1, from = 0; length <= 4; ++length) {
        // The end is taken before anything is added, as the loop below appends to the same vector
        // and would otherwise chase its own output.
        const size_t to = sequences.size();
        for (size_t i = from; i < to; ++i) {
            for (const unsigned char byte : bytes)
                sequences.push_back(sequences[i] + char(byte));
        }
        from = to;
    }
    return sequences;
}

TEST(UnicodeFastPaths, UTF8ReadsAndConvertsAsICUDoes)
{
    for (const auto& text : byteSequences()) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        // There is no step in the loop header because U8_NEXT moves the offset itself. Our reader
        // starts from the same place and must stop at the same place, so the two agree on how many
        // bytes a malformed sequence takes as well as on its value.
        for (int32_t offset = 0; offset < int32_t(text.size());) {
            size_t ours = size_t(offset);
            const int32_t c = utf8::next(text, ours);
            UChar32 icu;
            U8_NEXT(bytes, offset, int32_t(text.size()), icu);
            // ICU reports a malformed sequence as a negative value, which is matched to our -1.
            ASSERT_EQ(c, icu < 0 ? -1 : icu) << testing::PrintToString(text);
            ASSERT_EQ(ours, size_t(offset)) << testing::PrintToString(text);
        }
        // ICU puts U+FFFD where the bytes are malformed, so this also compares how many
        // replacement characters come out.
        const auto icuText = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
        const auto utf16 = unicode::toUTF16(text);
        ASSERT_EQ(utf16, std::u16string_view(reinterpret_cast<const char16_t*>(icuText.getBuffer()), size_t(icuText.length()))) << testing::PrintToString(text);
        ASSERT_EQ(unicode::utf16Length(text), size_t(icuText.length()));
    }
}

TEST(UnicodeFastPaths, UTF16AndScalarsWriteAsICUDoes)
{
    std::mt19937 random(38);
    // The units sit where the encoded length changes, or are surrogates. 0xD800 before 0xDC00
    // makes a pair and one four-byte character; in the reverse order both are unpaired and each
    // becomes U+FFFD.
    constexpr std::array<char16_t, 8> units { u'a', 0x7F, 0xE9, 0x800, 0xD800, 0xDBFF, 0xDC00, 0xFFFF };
    for (int i = 0; i < 20000; ++i) {
        std::u16string text(random() % 5, u' ');
        for (char16_t& unit : text)
            unit = units[random() % units.size()];
        std::string expected;
        icu::UnicodeString(text.data(), int32_t(text.size())).toUTF8String(expected);
        ASSERT_EQ(unicode::fromUTF16(text), expected);
    }
    // Goes through the first 0x10000 values one by one, then samples the higher ones in steps of
    // 97.
    for (char32_t c = 0; c <= 0x110001; c += (c < 0x10000 ? 1 : 97)) {
        std::string ours;
        utf8::append(ours, c);
        char buffer[U8_MAX_LENGTH];
        int32_t size = 0;
        UBool isError = false;
        U8_APPEND(buffer, size, U8_MAX_LENGTH, UChar32(c), isError);
        // Surrogates have no UTF-8 form. ICU flags them as an error, where our function must
        // append the three bytes of U+FFFD.
        ASSERT_EQ(ours, isError ? std::string("\xEF\xBF\xBD") : std::string(buffer, size_t(size))) << int(c);
    }
}

} // namespace

} // namespace tolvin
