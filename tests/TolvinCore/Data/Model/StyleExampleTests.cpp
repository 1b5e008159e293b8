/*
 * Checks that a StyleExample is built from field labels, printed as compact JSON and read back to
 * equal values. The JSON tests feed the text from jsonString() to decodeJSON, so writer and reader
 * are held to each other.
 */
#include "Data/Model/StyleExample.hpp"

#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tolvin {
namespace {

TEST(StyleExampleTest, FieldLabelsFillBothLists)
{
    const auto example = StyleExample::withFieldLabels("Card", std::nullopt, { "Price", "Seller" }, 0.5f);
    EXPECT_EQ(example.visibleFields, (std::vector<std::string> { "Price", "Seller" }));
    EXPECT_EQ(example.allFields, example.visibleFields);
}

TEST(StyleExampleTest, CompactJsonPrintsTheScoreAsAFloat)
{
    // pageType is left unset here, so its key must be missing from the text, not written as null.
    const StyleExample example { .title = "T", .visibleFields = {}, .allFields = { "a" }, .similarityScore = 0.1f };
    EXPECT_EQ(example.jsonString(), R"({"title":"T","visibleFields":[],"allFields":["a"],"similarityScore":0.1})");
    const auto read = decodeJSON<StyleExample>(*example.jsonString());
    EXPECT_EQ(read.similarityScore, 0.1f);
    EXPECT_FALSE(read.pageType);
    EXPECT_TRUE(read.visibleFields.empty());

    StyleExample typed = example;
    typed.pageType = "news";
    typed.similarityScore = 0.87654321f;
    // Exact equality holds only if the text carries enough digits to restore the same float.
    EXPECT_EQ(decodeJSON<StyleExample>(*typed.jsonString()).similarityScore, typed.similarityScore);
    EXPECT_EQ(decodeJSON<StyleExample>(*typed.jsonString()).pageType, "news");

    // JSON has no NaN, so the result is an empty optional.
    typed.similarityScore = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(typed.jsonString());
}

TEST(StyleExampleTest, ReadingRequiresEveryKeyButPageType)
{
    // An explicit null reads like a missing pageType, and the integer 1 is accepted as the score.
    EXPECT_FALSE(decodeJSON<StyleExample>(R"({"title":"T","pageType":null,"visibleFields":[],"allFields":[],"similarityScore":1})").pageType);
    // In order: visibleFields missing, score missing, a number among strings, a quoted score.
    for (std::string_view bad : {
             R"({"title":"T","allFields":[],"similarityScore":1})",
             R"({"title":"T","visibleFields":[],"allFields":[]})",
             R"({"title":"T","visibleFields":[1],"allFields":[],"similarityScore":1})",
             R"({"title":"T","visibleFields":[],"allFields":[],"similarityScore":"1"})" })
        EXPECT_THROW(decodeJSON<StyleExample>(bad), DecodingError) << bad;
}

} // namespace
} // namespace tolvin
