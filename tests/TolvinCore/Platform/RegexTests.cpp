#include "Platform/Regex.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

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
