/*
 * Checks that sentence::closed adds a full stop to text with no closing mark and leaves closed
 * text as it is.
 */
#include "Platform/Sentence.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

TEST(Sentence, ClosesTextOnlyWhenItIsStillOpen)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "Checksum mismatch", "Checksum mismatch." },
        { "Checksum mismatch.", "Checksum mismatch." },
        { "Found a number instead!", "Found a number instead!" },
        { "Is it there?", "Is it there?" },
        { "Shortened \u2026", "Shortened \u2026" },
        { "Version 1.0", "Version 1.0." },
    };
    // The dot within "1.0" does not count, as the text ends in a digit.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(sentence::closed(text), expected) << text;
}

} // namespace
} // namespace tolvin
