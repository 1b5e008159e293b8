/*
 * Checks how Uuid turns text into bytes and back, how it makes random values, how it orders and
 * hashes, and how it passes through JSON. Parsing is compared with fixed bytes first, because the
 * later tests build their expected values with fromString and dereference its result without a
 * check. The JSON tests then separate the two ways decoding fails: a value of the wrong type and a
 * string that is no UUID.
 */
#include "Platform/JsonCoding.hpp"
#include "Platform/Uuid.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tolvin {
namespace {

TEST(Uuid, ReadsEitherCaseAndWritesCanonicalText)
{
    // The bytes stand in reading order: the first group E621E1F8 must give E6 21 E1 F8, so storing
    // a group little-endian would fail here.
    const Uuid::Bytes expected { 0xE6, 0x21, 0xE1, 0xF8, 0xC3, 0x6C, 0x49, 0x5A, 0x93, 0xFC, 0x0C, 0x24, 0x7A, 0x3E, 0x6E, 0x5F };
    for (const char* text : { "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "e621E1F8-c36C-495a-93Fc-0C247a3E6e5F" }) {
        SCOPED_TRACE(text);
        const auto uuid = Uuid::fromString(text);
        ASSERT_TRUE(uuid);
        EXPECT_EQ(uuid->bytes(), expected);
        EXPECT_EQ(uuid->uppercaseString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        EXPECT_EQ(uuid->lowercaseString(), "e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    }
}

TEST(Uuid, RejectsAnythingButTheCanonicalForm)
{
    // Length alone cannot decide: the text with its first hyphen one place early has the right 36
    // characters, as do those with a G or a plus sign.
    for (const char* text : {
             "",
             "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
             "E621E1F8C36C495A93FC0C247A3E6E5F",
             "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",
             " E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
             "E621E1F8+C36C-495A-93FC-0C247A3E6E5F",
             "urn:uuid:E621E1F8-C36C-495A-93FC-0C247A3E6",
         }) {
        EXPECT_FALSE(Uuid::fromString(text)) << text;
    }
}

TEST(Uuid, RandomIsVersionFourAndDistinct)
{
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    EXPECT_NE(first, second);
    for (const Uuid& uuid : { first, second }) {
        EXPECT_FALSE(uuid.isNil());
        // The version is the high half of byte 6 and the variant the top two bits of byte 8, so
        // 0x4A >> 4 gives 4 and 0xB3 >> 6 gives 2.
        EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
        EXPECT_EQ(uuid.bytes()[8] >> 6, 2);
        EXPECT_EQ(Uuid::fromString(uuid.lowercaseString()), uuid);
        // Eight digits, a hyphen, four digits and a hyphen come before index 14, so this is the
        // version digit again, seen in the text.
        EXPECT_EQ(uuid.uppercaseString()[14], '4');
    }
}

TEST(Uuid, OrdersByBytesAndHashesByValue)
{
    const Uuid nil;
    // Only the last byte of low and the first byte of high are set, so a comparison that began at
    // the end would put them the wrong way round.
    const auto low = *Uuid::fromString("00000000-0000-0000-0000-0000000000FF");
    const auto high = *Uuid::fromString("01000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(nil.isNil());
    EXPECT_EQ(nil.uppercaseString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_LT(nil, low);
    EXPECT_LT(low, high);

    // The third element is parsed separately but equals high, so a size of 2 needs equal values to
    // hash and compare alike.
    const std::unordered_set<Uuid> set { low, high, *Uuid::fromString("01000000-0000-0000-0000-000000000000") };
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.contains(*Uuid::fromString("00000000-0000-0000-0000-0000000000ff")));
}

TEST(Uuid, CodesAsUppercaseJSONText)
{
    const auto uuid = *Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(toJSONValue(uuid), AnyCodableValue("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(fromJSONValue<Uuid>(AnyCodableValue("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")), uuid);
    EXPECT_EQ(fromJSONValue<std::vector<Uuid>>(AnyCodableValue(JsonArray { uuid.toJSON() })), std::vector { uuid });
}

TEST(Uuid, DecodingErrors)
{
    try {
        fromJSONValue<Uuid>(AnyCodableValue(int64_t(7)));
        FAIL() << "a number decoded as a UUID";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
    }
    try {
        fromJSONValue<Uuid>(AnyCodableValue("{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"));
        FAIL() << "a braced UUID decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.debugDescription(), "Attempted to decode UUID from invalid UUID string.");
    }
}

} // namespace
} // namespace tolvin
