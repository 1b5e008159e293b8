/*
 * Checks that sha256Hex gives known digests, that sha256 holds the same digest as raw bytes, and
 * that randomBytes honours the requested length and does not repeat itself.
 */
#include "Platform/Crypto.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace std::string_view_literals;

namespace {

TEST(Crypto, Sha256MatchesPublishedVectors)
{
    const struct {
        std::string_view bytes;
        const char* hex;
    } cases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        // A NUL byte is data, not the end of the input.
        { "\0"sv, "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(sha256Hex(testCase.bytes), testCase.hex) << testCase.hex;
}

TEST(Crypto, Sha256DigestIsTheBytesOfTheHexText)
{
    const Sha256Digest digest = sha256("abc");
    // The hex digest of "abc" starts with ba and ends with ad, so these two checks catch a
    // reversed byte order.
    EXPECT_EQ(digest.front(), 0xba);
    EXPECT_EQ(digest.back(), 0xad);
}

TEST(Crypto, RandomBytesHaveTheRequestedLengthAndDiffer)
{
    EXPECT_TRUE(randomBytes(0).empty());
    const auto first = randomBytes(32);
    const auto second = randomBytes(32);
    EXPECT_EQ(first.size(), 32u);
    // Two independent 32-byte draws match with probability 2^-256, so equality here means the
    // generator repeats.
    EXPECT_NE(first, second);
    EXPECT_EQ(randomBytes(100'000).size(), 100'000u);
}

} // namespace
