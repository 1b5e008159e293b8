/*
 * Checks that hashing and value equality agree: values that compare equal must hash alike, or
 * hashed containers would hold duplicates and miss lookups. Text counts as equal across Unicode
 * spellings, so the hash cannot simply run over the stored bytes of a string. Raw bytes fed
 * through combineBytes form one stream in which call boundaries leave no trace, whereas whole
 * values passed to combine keep theirs.
 */
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

using namespace tolvin;

namespace {

// Feeds the values to one hasher from left to right, the order a comma fold guarantees, so the
// result covers their sequence and not just their contents.
template<typename... T>
uint64_t hashOf(const T&... values)
{
    Hasher hasher;
    (hasher.combine(values), ...);
    return hasher.finalize();
}

TEST(Hasher, AgreesWithTextAndNumberEquality)
{
    // One é is the single code point U+00E9, the other is e followed by the combining accent
    // U+0301. The bytes differ but the text is equal.
    const std::string composed = "caf\u00e9";
    const std::string decomposed = "cafe\u0301";
    EXPECT_TRUE(valuesEqual(composed, decomposed));
    EXPECT_EQ(hashOf(composed), hashOf(decomposed));
    // The two zeros compare equal although their bit patterns differ by the sign bit.
    EXPECT_EQ(hashOf(0.0), hashOf(-0.0));
    EXPECT_EQ(hashOf(std::string("abc")), hashOf(std::string("abc")));
}

TEST(Hasher, SeparatesValuesThatMerelyConcatenateAlike)
{
    // Both pairs join to "abc", so the hash has to take in where each string ends. In the same way
    // an absent optional must differ from one holding 0, and an empty list from a list of one 0.
    EXPECT_NE(hashOf(std::string("ab"), std::string("c")), hashOf(std::string("a"), std::string("bc")));
    EXPECT_NE(hashOf(std::optional<int>()), hashOf(std::optional<int>(0)));
    EXPECT_NE(hashOf(std::vector<int> {}), hashOf(std::vector<int> { 0 }));
    // Every length of tail, so the last partial block counts.
    for (size_t length = 0; length < 17; ++length)
        EXPECT_NE(hashOf(std::string(length, 'x')), hashOf(std::string(length + 1, 'x'))) << length;
}

TEST(Hasher, BytesHashAlikeHoweverTheyAreSplitIntoCalls)
{
    // One byte a call takes the byte-wise path only; longer calls take whole blocks.
    std::vector<unsigned char> bytes(41);
    // Because 37 is odd, the 41 values are all different modulo 256 (11, 48, 85 and so on), so a
    // byte read from the wrong place changes the input.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    Hasher byteByByte;
    for (const unsigned char byte : bytes)
        byteByByte.combineBytes(&byte, 1);
    const uint64_t expected = byteByByte.finalize();
    // Two cut points make three pieces that always add up to 41 bytes. A piece may be empty, as
    // the first is when first is 0, and an empty call must leave the state unchanged.
    for (size_t first = 0; first <= bytes.size(); ++first) {
        for (size_t second = first; second <= bytes.size(); second += 3) {
            Hasher split;
            split.combineBytes(bytes.data(), first);
            split.combineBytes(bytes.data() + first, second - first);
            split.combineBytes(bytes.data() + second, bytes.size() - second);
            ASSERT_EQ(split.finalize(), expected) << first << " " << second;
        }
    }
}

// Equality and hash both go through name by the same text rules; a field added to one has to be
// added to the other.
struct Tag {
    std::string name;
    friend bool operator==(const Tag& a, const Tag& b) { return valuesEqual(a.name, b.name); }
    void hash(Hasher& hasher) const { hasher.combine(name); }
};

TEST(Hasher, GivesStdHashToRecordsThatHashThemselves)
{
    // The first two tags are one name in two Unicode spellings, so the set keeps 2 of 3. Tag has
    // no std::hash of its own here; the included headers provide it on the strength of the hash
    // method.
    const std::unordered_set<Tag> tags { { "caf\u00e9" }, { "cafe\u0301" }, { "tea" } };
    EXPECT_EQ(tags.size(), 2u);
}

TEST(ValueEquality, ComparesOptionalsListsAndTuplesMemberwise)
{
    using Record = std::tuple<std::optional<std::string>, std::vector<std::string>, int>;
    // The two records differ only in how é is spelled, so text equality has to reach through the
    // tuple and the optional. Each later comparison changes one member: the optional, the list
    // length, then the number.
    const Record a { "e\u0301", { "x" }, 1 };
    const Record b { "\u00e9", { "x" }, 1 };
    EXPECT_TRUE(valuesEqual(a, b));
    EXPECT_FALSE(valuesEqual(a, Record { std::nullopt, { "x" }, 1 }));
    EXPECT_FALSE(valuesEqual(a, Record { "\u00e9", { "x", "y" }, 1 }));
    EXPECT_FALSE(valuesEqual(a, Record { "\u00e9", { "x" }, 2 }));
}

} // namespace
