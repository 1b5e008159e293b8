#include "Platform/NumericText.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

TEST(NumericText, EveryCharacterMustStartWithANumeral)
{
    const struct {
        const char* text;
        bool isNumeric;
    } cases[] = {
        { "1234567890", true },
        { "\xD9\xA1\xD9\xA2", true },        // Arabic-Indic digits
        { "\xE2\x85\xA7", true },            // Roman numeral eight
        { "\xC2\xBD", true },                // one half
        { "\xE4\xB8\x83", true },            // the numeral ideograph seven
        { "1\xCC\x81", true },               // a digit with a combining mark is one character
        { "12a", false },
        { "1 2", false },
        { "-1", false },
        { "", true },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(unicode::isNumericText(testCase.text), testCase.isNumeric) << testCase.text;
}

} // namespace
} // namespace tolvin
