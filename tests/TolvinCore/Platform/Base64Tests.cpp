/*
 * Runs the Base64 codec both ways over a table of plain and encoded pairs, then checks that decode
 * returns an empty optional for malformed text.
 */
#include "Platform/Base64.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace std::string_view_literals;

namespace {

std::vector<uint8_t> bytes(std::string_view text)
{
    return { text.begin(), text.end() };
}

TEST(Base64, EncodesTheStandardVectorsAndReadsThemBack)
{
    // The sv suffix keeps the trailing NUL, so ff fe 00 fills one whole group and encodes without
    // padding.
    const std::pair<std::string_view, const char*> cases[] = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" }, { "\xff\xfe\x00"sv, "//4A" },
    };
    for (const auto& [plain, encoded] : cases) {
        const auto data = bytes(plain);
        EXPECT_EQ(Base64::encode(data), encoded) << encoded;
        EXPECT_EQ(Base64::decode(encoded), data) << encoded;
    }
}

TEST(Base64, RefusesAnythingButPaddedGroups)
{
    // "Zg==Zg==" fails because padding may only end the text.
    for (const char* text : { "Zg", "Zg=", "Zg===", "Z===", "Zm9v\n", " Zm9v", "Zm=v", "Zg==Zg==", "Zm9*", "Zm9v-_==" })
        EXPECT_FALSE(Base64::decode(text).has_value()) << text;
}

} // namespace
