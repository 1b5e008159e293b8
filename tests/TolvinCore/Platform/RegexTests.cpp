#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tolvin;

namespace {

// A searcher over `searched` finds in every text, from its start and from its second unit,
// what `reference` (ICU's own matcher) finds.
void expectSameMatches(const Regex& searched, const Regex& reference, const std::vector<std::u16string>& texts, const std::string& label)
{
    Regex::Utf16Searcher searcher(searched);
    for (const auto& text : texts) {
        SCOPED_TRACE(label + " in " + unicode::fromUTF16(text));
        EXPECT_EQ(searcher.matches(text), reference.utf16Matches(text));
        EXPECT_EQ(searcher.matches(text, 1), reference.utf16Matches(text, 1));
    }
}

} // namespace

TEST(Regex, MatchesGroupsAndReplacesOverUTF8)
{
    const Regex pattern = Regex::fixed(R"((a)|(é+)(x)?)", true);
    const std::string text = "zÉé a";
    const auto matches = pattern.allMatches(text);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].group(0), "Éé");
    EXPECT_EQ(matches[0].begin(), 1u);
    EXPECT_FALSE(matches[0].group(1));
    EXPECT_FALSE(matches[0].group(3));
    EXPECT_EQ(matches[1].group(1), "a");
    EXPECT_EQ(pattern.countMatches(text), 2u);
    EXPECT_EQ(Regex::fixed(R"(\s+)").replacingMatches(" a \u00a0\n b ", "$1"), "$1a$1b$1");
    EXPECT_FALSE(Regex::fixed("A").hasMatch("a"));
}

TEST(Regex, BadPatternsAreAbsentOrAProgrammingError)
{
    EXPECT_FALSE(Regex::compile("(unclosed"));
    EXPECT_THROW(Regex::fixed("[z-a]"), std::logic_error);
}

TEST(Regex, LiteralPatternsAndUTF16OffsetsForCallersThatCountLikeJavaScript)
{
    const auto literal = Regex::compile("a.b(", { .caseInsensitive = true, .literal = true });
    ASSERT_TRUE(literal);
    EXPECT_EQ(literal->countMatches("axb( A.B( a.b("), 2u);

    const Regex pattern = Regex::fixed("ab", true);
    const std::u16string text = u"\U0001F600ab\U0001F600AB ab";
    EXPECT_EQ(pattern.utf16Matches(text), (std::vector<Regex::Utf16Range> { { 2, 2 }, { 6, 2 }, { 9, 2 } }));
    EXPECT_EQ(pattern.utf16Matches(text, 2).size(), 2u);
    EXPECT_TRUE(pattern.utf16Matches(text, 0).empty());
    EXPECT_TRUE(pattern.utf16Matches(u"").empty());
}

// Patterns that backtrack exponentially (or polynomially with a high power) on a text that
// almost matches. Unbounded, the first takes about 15 s and doubles with each "a".
struct CatastrophicCase {
    const char* pattern;
    std::string text;
};

const std::vector<CatastrophicCase>& catastrophicCases()
{
    static const std::vector<CatastrophicCase> cases {
        { "(a+)+$", std::string(28, 'a') + "!" },
        { "(a|aa)+$", std::string(40, 'a') + "!" },
        { "(a|a)+$", std::string(40, 'a') + "!" },
        { R"((\w+\s?)+$)", std::string(40, 'w') + "!" },
        { "(.*a){20}", std::string(40, 'a') },
        { "((a|b)*)*c", "abababababababababababababababab" },
    };
    return cases;
}

TEST(Regex, OneUTF16SearcherFindsWhatFreshSearchesFindInEachText)
{
    const Regex pattern = *Regex::compile("\\bab+", { .caseInsensitive = true });
    Regex::Utf16Searcher searcher(pattern);
    const std::vector<std::u16string> texts { u"ab ABB xab", u"", u"\U0001F600 abbb ab", u"no match", u"AB" };
    for (const auto& text : texts) {
        EXPECT_EQ(searcher.matches(text), pattern.utf16Matches(text));
        EXPECT_EQ(searcher.matches(text, 1), pattern.utf16Matches(text, 1));
    }
    // Each text has its own bound: one that stops does not use up the next one's.
    Regex::Utf16Searcher nested(Regex::fixed("(x+x+)+y|ok"));
    EXPECT_THROW(nested.matches(std::u16string(30, u'x')), RegexError);
    EXPECT_EQ(nested.matches(u"ok"), (std::vector<Regex::Utf16Range> { { 0, 2 } }));
}

TEST(Regex, LiteralUTF16SearchesFindWhatICUFinds)
{
    // Literal patterns are searched without a matcher where that is exact; the same text
    // quoted inside a pattern is always ICU's.
    const std::vector<std::string> patterns { "k", "ss", "File", "a b", "aa", "\u00e9t\u00e9", "\U0001F600" };
    const std::vector<std::u16string> texts {
        u"Kk kK", u"aaa AAAA", u"A B a b ab", u"", u"KELVIN \u212A k", u"stra\u00dfe STRASSE \u017fs", u"\uFB01le FILE file",
        u"\u00c9T\u00c9 \u00e9t\u00e9", u"x\U0001F600y\U0001F600",
    };
    for (const auto& source : patterns) {
        for (const bool caseInsensitive : { false, true }) {
            expectSameMatches(*Regex::compile(source, { .caseInsensitive = caseInsensitive, .literal = true }),
                *Regex::compile("\\Q" + source + "\\E", { .caseInsensitive = caseInsensitive }), texts,
                source + (caseInsensitive ? " (any case)" : ""));
        }
    }
}

// Plain patterns (text, perhaps between word boundaries) are searched without a matcher
// where that is exact; the same pattern inside a group is always ICU's. The texts put every
// ASCII character and the characters beyond ASCII that decide differently (letters, digits
// of other scripts, combining marks, format characters, characters folding to ASCII) beside
// the text searched for.
TEST(Regex, PlainPatternSearchesFindWhatICUFinds)
{
    const std::vector<std::string> patterns { "\\bab\\b", "\\bAb", "b\\b", "\\b\\-ab\\b", "\\bab\\.\\b", "a b", "a_b-c,d'e",
        "\\bs\\b", "\\bss", "fi\\b", "\\bk\\b", "\\bst\\b", "\\\\b", "ffi" };
    std::vector<std::u16string> sides;
    for (char16_t unit = 1; unit < 0x80; ++unit)
        sides.push_back(std::u16string(1, unit));
    for (const char16_t* other : { u"\u00e9", u"\u0301", u"\u200d", u"\u00ad", u"\u2019", u"\u0663", u"\u203f", u"\u212a", u"\u017f", u"\u00df",
             u"\ufb01", u"\ufb06", u"\U0001F600", u"\u00a0" })
        sides.push_back(other);
    std::vector<std::u16string> texts { u"", u"ab", u"AB ab aB", u"a b a_b-c,d'e A B", u"s ss S\u017f\u00df k K \u212a st \ufb06 fi \ufb01", u"\\b \\\\b",
        u"\u00df", u"\ufb03" };
    for (const auto& side : sides) {
        for (const std::u16string word : { u"ab", u"-ab", u"ss", u"k" }) {
            texts.push_back(side + word + side);
            texts.push_back(word + side + word);
            texts.push_back(side + u"\u0301" + word + side + u"\u0301");
        }
    }
    for (const auto& source : patterns) {
        for (const bool caseInsensitive : { false, true }) {
            expectSameMatches(*Regex::compile(source, caseInsensitive), *Regex::compile("(?:" + source + ")", caseInsensitive), texts,
                source + (caseInsensitive ? " (any case)" : ""));
        }
    }
}

// An ASCII pattern matched in any case can match a character beyond ASCII only through
// that character's case folding: every character whose folding is ASCII must make the
// search ICU's.
TEST(Regex, CharactersFoldingToASCIIAreMatchedAsICUMatchesThem)
{
    size_t checked = 0;
    for (UChar32 codePoint = 0x80; codePoint <= 0x10FFFF; ++codePoint) {
        if (U_IS_SURROGATE(codePoint))
            continue;
        UChar source[2];
        int32_t length = 0;
        U16_APPEND_UNSAFE(source, length, codePoint);
        UChar folded[8];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t foldedLength = u_strFoldCase(folded, 8, source, length, U_FOLD_CASE_DEFAULT, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        const std::u16string folding(reinterpret_cast<const char16_t*>(folded), size_t(foldedLength));
        if (std::any_of(folding.begin(), folding.end(), [](char16_t unit) { return unit >= 0x80; }))
            continue;
        ++checked;
        const std::u16string character(reinterpret_cast<const char16_t*>(source), size_t(length));
        const std::string fold = unicode::fromUTF16(folding);
        const Regex literal = *Regex::compile(fold, { .caseInsensitive = true, .literal = true });
        for (const std::u16string& text : { u"x " + character + u" x", character }) {
            for (const std::string& pattern : { fold, "\\b" + fold + "\\b" }) {
                SCOPED_TRACE(pattern + " in " + unicode::fromUTF16(text));
                EXPECT_EQ(Regex::Utf16Searcher(*Regex::compile(pattern, true)).matches(text), Regex::compile("(?:" + pattern + ")", true)->utf16Matches(text));
            }
            EXPECT_EQ(Regex::Utf16Searcher(literal).matches(text), Regex::compile("\\Q" + fold + "\\E", true)->utf16Matches(text));
        }
    }
    EXPECT_GE(checked, 10u);
}

TEST(Regex, CatastrophicBacktrackingStopsWithAnErrorAtTheStepLimit)
{
    for (const auto& [source, text] : catastrophicCases()) {
        SCOPED_TRACE(source);
        const Regex pattern = Regex::fixed(source);
        try {
            pattern.allMatches(text);
            FAIL() << "expected RegexError";
        } catch (const RegexError& error) {
            EXPECT_EQ(error.kind(), RegexError::Kind::timedOut);
            EXPECT_STREQ(error.what(), "The regular expression took too long to match.");
        }
    }
    // Every kind of search is bounded, in UTF-16 text too.
    const Regex nested = Regex::fixed("(x+x+)+y");
    const std::string xs(30, 'x');
    EXPECT_THROW(nested.hasMatch(xs), RegexError);
    EXPECT_THROW(nested.replacingMatches(xs, ""), RegexError);
    EXPECT_THROW(nested.utf16Matches(std::u16string(30, u'x')), RegexError);
}

TEST(Regex, DeepBacktrackingStopsAtTheStackLimit)
{
    // Each "a" leaves a state to return to; a million of them outgrow the 8 MB stack long
    // before the step limit.
    try {
        Regex::fixed("(a|b)*c").hasMatch(std::string(1'000'000, 'a'));
        FAIL() << "expected RegexError";
    } catch (const RegexError& error) {
        EXPECT_EQ(error.kind(), RegexError::Kind::stackOverflow);
        EXPECT_STREQ(error.what(), "The regular expression needed too much memory to match.");
    }
}

TEST(Regex, LinearSearchesOverLargeTextsStayWithinTheLimit)
{
    // Three saved states a character: over 4 MB that is more than the fixed allowance,
    // and the share that grows with the text keeps it well inside the limit.
    EXPECT_TRUE(Regex::fixed("^(?:y|z|x)*?$").hasMatch(std::string(4'000'000, 'x')));

    std::string words;
    for (int i = 0; i < 200'000; ++i)
        words += "word  ";
    EXPECT_EQ(Regex::fixed(R"(\s+)").countMatches(words), 200'000u);
}
