#include "Platform/Unicode.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

TEST(Unicode, CanonicalEquivalence)
{
    EXPECT_TRUE(unicode::canonicallyEqual("caf\u00e9", "cafe\u0301"));
    EXPECT_FALSE(unicode::canonicallyEqual("cafe", "caf\u00e9"));
    EXPECT_EQ(unicode::canonicalHash("caf\u00e9"), unicode::canonicalHash("cafe\u0301"));
    EXPECT_EQ(unicode::nfc("cafe\u0301"), "caf\u00e9");
    EXPECT_FALSE(unicode::isValidUTF8("\xc3"));
    EXPECT_TRUE(unicode::isValidUTF8("\xc3\xa9"));
}

TEST(Unicode, GraphemesCountUserPerceivedCharacters)
{
    struct Case {
        const char* text;
        size_t count;
    };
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
    EXPECT_EQ(unicode::prefixGraphemes("cafe\u0301s", 4), "cafe\u0301");
    EXPECT_EQ(unicode::prefixGraphemes("ab", 5), "ab");
}

TEST(Unicode, GraphemeClustersAreViewsOfWholeCharacters)
{
    const std::string text = "a\r\n\"\u0301e\u0301🇫🇷!";
    const auto clusters = unicode::graphemeClusters(text);
    const std::vector<std::string_view> expected { "a", "\r\n", "\"\u0301", "e\u0301", "🇫🇷", "!" };
    EXPECT_EQ(clusters, expected);
    EXPECT_EQ(clusters.size(), unicode::graphemeCount(text));
    EXPECT_EQ(clusters[1].data(), text.data() + 1);
    EXPECT_EQ(unicode::graphemeClusters("x\r\ny"), (std::vector<std::string_view> { "x", "\r\n", "y" }));
    EXPECT_TRUE(unicode::graphemeClusters("").empty());
}

TEST(Unicode, CaseAndTrimming)
{
    EXPECT_EQ(unicode::lowercased("\u00c9COLE Stra\u00dfe"), "\u00e9cole stra\u00dfe");
    EXPECT_EQ(unicode::uppercased("stra\u00dfe"), "STRASSE");
    EXPECT_EQ(unicode::trimmingWhitespace(" \t\n\u00a0\u2003hi there\u3000\r\n"), "hi there");
    EXPECT_EQ(unicode::trimmingWhitespace(" \n "), "");
}

TEST(Unicode, UTF16Offsets)
{
    const std::string text = "a\u00e9\U0001F600b";
    EXPECT_EQ(unicode::utf16Length(text), 5u);
    EXPECT_EQ(unicode::utf8Offset(text, 0), 0u);
    EXPECT_EQ(unicode::utf8Offset(text, 2), 3u);
    EXPECT_EQ(unicode::utf8Offset(text, 3), std::nullopt); // inside the surrogate pair
    EXPECT_EQ(unicode::utf8Offset(text, 4), 7u);
    EXPECT_EQ(unicode::utf8Offset(text, 6), std::nullopt);
    EXPECT_EQ(unicode::utf16Offset(text, 7), 4u);
    EXPECT_EQ(unicode::fromUTF16(unicode::toUTF16(text)), text);
}

} // namespace
