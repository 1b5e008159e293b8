/*
 * Pins down how a link preview is written to JSON, read back and queried. Tests start either from
 * minimalPreview(), built in memory, or from minimalJSON, parsed into a tree that is edited before
 * it is read. Expected results are often exact text or key lists, so key order counts as part of
 * the outcome. Other tests cover the loosely typed property values, the lookups that try fields
 * and then extras, and the image and category helpers.
 */
#include "Data/Model/LinkPreviewModels.hpp"

#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvin {
namespace {

// Leaves the collections empty and the optionals unset. Empty collections are still written as []
// or {}, while unset optionals leave no key behind.
LinkPreview minimalPreview()
{
    return {
        .title = "A page",
        .url = "https://example.com/a",
        .source = { .domain = "example.com" },
        .category = LPCategory::article,
    };
}

AnyCodableValue parse(std::string_view text)
{
    return AnyCodableValue::parse(text);
}

// Holds exactly the seven required keys, so erasing any one of them must make reading fail.
constexpr std::string_view minimalJSON = R"({"title":"T","url":"https://e.com","additionalImages":[],"source":{"domain":"e.com"},"category":"news","fields":{},"extras":{}})";

TEST(LinkPreviewTest, MinimalPreviewWritesRequiredKeysOnlyInOrder)
{
    EXPECT_EQ(minimalPreview().toJSON().serialized(),
        R"({"title":"A page","url":"https:\/\/example.com\/a","additionalImages":[],"source":{"domain":"example.com"},"category":"article","fields":{},"extras":{}})");
}

TEST(LinkPreviewTest, FullPreviewRoundTripsWithKeysInStoredOrder)
{
    LinkPreview preview = minimalPreview();
    preview.summary = "Sum";
    preview.image = LPImage { .url = "https://e.com/i.png", .width = 640, .height = 480, .alt = "alt" };
    preview.additionalImages = { LPImage { .url = "https://e.com/j.png" } };
    preview.source = { .domain = "e.com", .siteName = "E", .favicon = "https://e.com/f.ico" };
    preview.sanitizedHTML = "<p>x</p>";
    preview.fields = { { "price", PropertyValue::number(19.5) }, { "tags", PropertyValue::list({ "a", "b" }) } };
    preview.extras = { { "note", PropertyValue::text("n") } };
    preview.confidence = 0.75;
    preview.subtags = std::vector<std::string> { "s" };
    // An empty list is not the same as an unset one: the contextTags key is still written, and it
    // reads back as an empty vector rather than nullopt.
    preview.contextTags = std::vector<std::string> {};

    const AnyCodableValue json = preview.toJSON();
    // The order comes from toJSON(), not from the order of the assignments above.
    EXPECT_EQ(json.objectValue()->keys(),
        (std::vector<std::string> { "title", "summary", "url", "image", "additionalImages", "source", "sanitizedHTML", "category", "fields", "extras", "confidence", "subtags", "contextTags" }));
    EXPECT_EQ(json["source"]->objectValue()->keys(), (std::vector<std::string> { "domain", "site_name", "favicon" }));

    // Goes through text instead of handing over the tree, so the parser and number formatting take
    // part. Comparing the re-encoded tree also covers members not compared singly below, such as
    // confidence and subtags.
    const LinkPreview read = decodeJSON<LinkPreview>(json.serialized());
    EXPECT_EQ(read.toJSON(), json);
    EXPECT_EQ(read.image, preview.image);
    EXPECT_EQ(read.source, preview.source);
    EXPECT_EQ(read.fields, preview.fields);
    EXPECT_EQ(read.contextTags, std::vector<std::string> {});
}

TEST(LinkPreviewTest, ReadingFailsOnMissingRequiredKeysAndUnknownCategories)
{
    EXPECT_NO_THROW(LinkPreview::fromJSON(parse(minimalJSON)));
    for (std::string_view key : { "title", "url", "additionalImages", "source", "category", "fields", "extras" }) {
        // Parsed afresh on each pass, so exactly one key is missing at a time.
        AnyCodableValue json = parse(minimalJSON);
        json.objectValue()->erase(key);
        EXPECT_THROW(LinkPreview::fromJSON(json), DecodingError) << key;
    }
    // Category matching is exact: "News" differs from the accepted "news" only in case, yet it
    // throws instead of falling back to generic.
    for (std::string_view category : { "News", "blog", "" }) {
        AnyCodableValue json = parse(minimalJSON);
        json.objectValue()->set("category", std::string(category));
        EXPECT_THROW(LinkPreview::fromJSON(json), DecodingError) << category;
    }
}

TEST(LinkPreviewTest, NullOptionalsReadAsAbsentAndSourceReadsSnakeCaseSiteName)
{
    AnyCodableValue json = parse(minimalJSON);
    // An explicit null counts as absent, and writing the preview again omits the key instead of
    // repeating the null.
    json.objectValue()->set("summary", nullptr);
    // Both spellings are present to show that site_name is the one read and that siteName is
    // ignored.
    json.objectValue()->set("source", parse(R"({"domain":"e.com","siteName":"camel","site_name":"snake"})"));
    const LinkPreview preview = LinkPreview::fromJSON(json);
    EXPECT_FALSE(preview.summary);
    EXPECT_EQ(preview.source.siteName, "snake");
    EXPECT_FALSE(preview.toJSON().objectValue()->contains("summary"));
}

TEST(PropertyValueTest, ReadsStringNumberOrStringArrayAndNothingElse)
{
    EXPECT_EQ(PropertyValue::fromJSON(parse("5")), PropertyValue::number(5));
    EXPECT_EQ(PropertyValue::fromJSON(parse(R"("5")")), PropertyValue::text("5"));
    EXPECT_EQ(PropertyValue::fromJSON(parse(R"(["a","b"])")), PropertyValue::list({ "a", "b" }));
    // The last input shows that a single non-string element rejects the whole list.
    for (std::string_view bad : { "true", "null", "{}", R"(["a",1])" }) {
        // A plain try block is used because the error's kind and description are checked too. If
        // nothing is thrown, ADD_FAILURE records it and the loop goes on to the next input.
        try {
            PropertyValue::fromJSON(parse(bad));
            ADD_FAILURE() << bad;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << bad;
            EXPECT_EQ(error.debugDescription(), "Expected String, Double, or [String]");
        }
    }
    // A bad value inside fields fails the whole preview; the entry is not silently dropped.
    AnyCodableValue json = parse(minimalJSON);
    (*json.objectValue()->find("fields")).objectValue()->set("bad", true);
    EXPECT_THROW(LinkPreview::fromJSON(json), DecodingError);
}

TEST(PropertyValueTest, ReadOuts)
{
    // stringValue() gives numbers two decimals, so 12 becomes "12.00", whereas displayValue()
    // shows a whole number without a fraction, so 4 becomes "4".
    EXPECT_EQ(PropertyValue::number(4.5).stringValue(), "4.50");
    EXPECT_EQ(PropertyValue::number(12).stringValue(), "12.00");
    EXPECT_EQ(PropertyValue::number(4).displayValue(), "4");
    EXPECT_EQ(PropertyValue::number(4.25).displayValue(), "4.25");
    EXPECT_EQ(PropertyValue::list({ "a", "b" }).displayValue(), "a, b");
    // The accessors do not convert between text and list: a one-element list has no string value,
    // and a text is not wrapped into a list.
    EXPECT_FALSE(PropertyValue::list({ "a" }).stringValue());
    EXPECT_FALSE(PropertyValue::text("a").listValue());

    // The whole text must be a number, so surrounding spaces and a decimal comma give nullopt. A
    // leading plus, exponents and hexadecimal are accepted: 0x1.8p1 is 1.5 times 2, which is 3.
    const std::vector<std::pair<std::string, std::optional<double>>> numbers {
        { "19.99", 19.99 }, { "-2e3", -2000 }, { "+1.5", 1.5 }, { "0x10", 16 }, { "0x1.8p1", 3 },
        { "", std::nullopt }, { " 1", std::nullopt }, { "1 ", std::nullopt }, { "1,5", std::nullopt }, { "abc", std::nullopt },
    };
    for (const auto& [text, expected] : numbers)
        EXPECT_EQ(PropertyValue::text(text).numberValue(), expected) << text;
    // Non-finite texts are accepted as well, so callers can receive infinity or NaN. NaN needs its
    // own check because it never compares equal, not even to itself.
    EXPECT_TRUE(std::isinf(*PropertyValue::text("inf").numberValue()));
    EXPECT_TRUE(std::isnan(*PropertyValue::text("nan").numberValue()));
}

TEST(LinkPreviewTest, LookUpsFallThroughFromFieldsToExtras)
{
    LinkPreview preview = minimalPreview();
    // Apart from price and currency, each value here has a form its accessor cannot use, which is
    // what sends the lookup on to extras.
    preview.fields = {
        { "price", PropertyValue::text("19.99") },
        { "rating", PropertyValue::text("great") },
        { "rating_count", PropertyValue::text("many") },
        { "currency", PropertyValue::number(4.5) },
        { "tags", PropertyValue::text("one") },
        { "seller", PropertyValue::list({ "x" }) },
    };
    preview.extras = {
        { "rating", PropertyValue::number(4) },
        { "seller", PropertyValue::text("Shop") },
        { "tags", PropertyValue::list({ "a", "b" }) },
    };
    // A lookup moves on when the value cannot be converted, not just when the key is missing.
    // "great" is no number, so rating() takes 4 from extras; "many" has no counterpart there, so
    // ratingCount() is empty. The numeric currency passes through stringValue() and becomes
    // "4.50".
    EXPECT_EQ(preview.price(), 19.99);
    EXPECT_EQ(preview.rating(), 4);
    EXPECT_FALSE(preview.ratingCount());
    EXPECT_EQ(preview.currency(), "4.50");
    EXPECT_EQ(preview.seller(), "Shop");
    EXPECT_EQ(preview.tags(), (std::vector<std::string> { "a", "b" }));
    EXPECT_FALSE(preview.author());

    // With extras gone, the unusable entries left in fields yield nothing rather than a forced
    // conversion.
    preview.extras.clear();
    EXPECT_FALSE(preview.tags());
    EXPECT_FALSE(preview.seller());
    EXPECT_FALSE(preview.rating());
}

TEST(LinkPreviewTest, CopiesReplaceOneFieldAndLeaveTheReceiver)
{
    const LinkPreview preview = minimalPreview();
    const LinkPreview withImage = preview.withImage(LPImage { .url = "u" });
    EXPECT_FALSE(preview.image);
    EXPECT_EQ(withImage.image->url, "u");
    EXPECT_EQ(withImage.title, preview.title);
    EXPECT_EQ(preview.withAdditionalImages({ LPImage { .url = "v" } }).additionalImages.size(), 1u);
    EXPECT_EQ(preview.withSanitizedHTML("<b/>").sanitizedHTML, "<b/>");
}

TEST(LPImageTest, AspectNeedsBothSidesAndPositiveHeight)
{
    // 300 / 150 gives 2. A zero height gives no aspect instead of a division by zero, and so does
    // a missing width.
    EXPECT_EQ((LPImage { .url = "u", .width = 300, .height = 150 }).aspect(), 2);
    EXPECT_FALSE((LPImage { .url = "u", .width = 300, .height = 0 }).aspect());
    EXPECT_FALSE((LPImage { .url = "u", .height = 100 }).aspect());
}

TEST(LPCategoryTest, RawValuesInOrder)
{
    const auto cases = allCases<LPCategory>();
    // ASSERT ends the test on a mismatch, so front() and back() are never called on an empty list.
    ASSERT_EQ(cases.size(), 14u);
    EXPECT_EQ(rawValue(cases.front()), "commerce");
    EXPECT_EQ(rawValue(cases.back()), "generic");
    EXPECT_EQ(fromRawValue<LPCategory>("places"), LPCategory::places);
    EXPECT_FALSE(fromRawValue<LPCategory>("Places"));
}

} // namespace
} // namespace tolvin
