/*
 * Checks that a normalized page payload, its images and its metadata record survive JSON under
 * snake_case keys. Reading ignores extra keys and treats null optionals as absent, but throws on
 * missing required keys and wrong types. Values are kept as given, without trimming or resolving.
 * Equality and hashing are tested together because payloads are stored in an unordered_set.
 */
#include "Data/Model/NormalizedPayload.hpp"

#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tolvin {
namespace {

TEST(NormalizedPayloadTest, MinimalPayloadWritesThreeKeys)
{
    // The images and raw_meta keys are written even when empty, since reading requires them.
    const NormalizedPayload payload { .url = "https://e.com/" };
    EXPECT_EQ(payload.toJSON().serialized(), R"({"url":"https:\/\/e.com\/","images":[],"raw_meta":{}})");
}

TEST(NormalizedPayloadTest, FullPayloadRoundTripsUnderSnakeCaseKeys)
{
    // The awkward values are deliberate test data: a padded title, a relative image url and a zero
    // height must all come back unchanged.
    const NormalizedPayload payload {
        .url = "https://e.com/a",
        .canonical = "https://e.com/a",
        .siteName = "E",
        .language = "en",
        .title = " Title ",
        .summary = "S",
        .html = "<p/>",
        .images = { { .url = "https://e.com/i.png", .width = 640, .height = 0, .alt = "i" }, { .url = "rel.png" } },
        .logoURL = "https://e.com/logo.png",
        .iconURL = "https://e.com/favicon.ico",
        .rawMeta = { { "og:image", "https://e.com/i.png" } },
    };
    const AnyCodableValue json = payload.toJSON();
    EXPECT_EQ(json.objectValue()->keys(),
        (std::vector<std::string> { "url", "canonical", "site_name", "language", "title", "summary", "html", "images", "logo_url", "icon_url", "raw_meta" }));
    const auto read = decodeJSON<NormalizedPayload>(json.serialized());
    EXPECT_EQ(read, payload);
    EXPECT_EQ(read.title, " Title ");
    EXPECT_EQ(read.images[0].width, 640);
    // The height of 0 was read back, but it allows no aspect.
    EXPECT_FALSE(read.images[0].aspect());
}

TEST(NormalizedPayloadTest, ReadingIsStrictAboutRequiredKeysAndTypes)
{
    // Extra keys appear both at the top level and inside an image, and neither disturbs reading.
    // The image's aspect is 300 / 150, which is 2.
    const std::string_view valid = R"({"url":"u","images":[{"url":"i","width":300,"height":150,"extra":1}],"raw_meta":{},"title":null,"other":true})";
    const auto payload = decodeJSON<NormalizedPayload>(valid);
    EXPECT_FALSE(payload.title);
    EXPECT_EQ(payload.images[0].aspect(), 2);
    EXPECT_FALSE(payload.toJSON().objectValue()->contains("title"));

    // Each input breaks one rule: a missing images or raw_meta key, a null url, an image without a
    // url, a non-string meta value, a numeric title.
    for (std::string_view bad : {
             R"({"url":"u","raw_meta":{}})",
             R"({"url":"u","images":[]})",
             R"({"url":null,"images":[],"raw_meta":{}})",
             R"({"url":"u","images":[{"width":1}],"raw_meta":{}})",
             R"({"url":"u","images":[],"raw_meta":{"a":1}})",
             R"({"url":"u","images":[],"raw_meta":{},"title":5})",
         })
        EXPECT_THROW(decodeJSON<NormalizedPayload>(bad), DecodingError) << bad;
}

TEST(NormalizedPayloadTest, EqualityAndHashingFollowFieldValues)
{
    // The second payload reorders only the meta keys, which must not matter; the third reorders
    // the images, which must.
    const auto a = decodeJSON<NormalizedPayload>(R"({"url":"u","images":[{"url":"1"},{"url":"2"}],"raw_meta":{"a":"1","b":"2"}})");
    const auto sameMetaOtherOrder = decodeJSON<NormalizedPayload>(R"({"url":"u","images":[{"url":"1"},{"url":"2"}],"raw_meta":{"b":"2","a":"1"}})");
    const auto imagesSwapped = decodeJSON<NormalizedPayload>(R"({"url":"u","images":[{"url":"2"},{"url":"1"}],"raw_meta":{"a":"1","b":"2"}})");
    EXPECT_EQ(a, sameMetaOtherOrder);
    // Equal payloads need equal hashes, or the set below could keep both. Three payloads go in and
    // two remain.
    EXPECT_EQ(std::hash<NormalizedPayload> {}(a), std::hash<NormalizedPayload> {}(sameMetaOtherOrder));
    EXPECT_NE(a, imagesSwapped);
    const std::unordered_set<NormalizedPayload> set { a, sameMetaOtherOrder, imagesSwapped };
    EXPECT_EQ(set.size(), 2u);
}

TEST(NormalizedMetaTest, AllKeysOptionalAndOgMustHoldStrings)
{
    // Only site_name is read; the camel-case spelling is ignored and not written back.
    const auto meta = decodeJSON<NormalizedMeta>(R"({"site_name":"E","og":{"og:image":"x"},"siteName":"ignored"})");
    EXPECT_EQ(meta.siteName, "E");
    EXPECT_EQ(meta.og, (std::map<std::string, std::string> { { "og:image", "x" } }));
    EXPECT_EQ(meta.toJSON().serialized(), R"({"site_name":"E","og":{"og:image":"x"}})");
    EXPECT_EQ(decodeJSON<NormalizedMeta>("{}").toJSON().serialized(), "{}");
    // One non-string value in og fails the whole record.
    EXPECT_THROW(decodeJSON<NormalizedMeta>(R"({"og":{"a":true}})"), DecodingError);
}

} // namespace
} // namespace tolvin
