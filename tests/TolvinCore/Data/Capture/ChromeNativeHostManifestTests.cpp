/*
 * Checks the JSON manifest through which Chrome finds the native messaging host, from merging the
 * allowed origins to writing the bytes and reading them back. Building passes the caller's origins
 * through the configuration's merge, so the manifest must carry the same list as a direct call to
 * that merge. Decoding is tested apart from building, because it keeps the origins it reads as
 * they stand. The folder test depends on an environment variable being set before the call.
 */
#include "Data/Capture/ChromeNativeHostConfiguration.hpp"
#include "Data/Capture/ChromeNativeHostManifest.hpp"

#include "Platform/CodingError.hpp"
#include "support/GoldenFile.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

// The merge puts this origin first in every case below, and the store address checked later ends
// in the same 32 letter id.
const std::string published = "chrome-extension://ocnbaihmdgpfjlekoanbhcpigmfdljke/";
const std::string other = "chrome-extension://abcdefghijklmnopabcdefghijklmnop/";

} // namespace

TEST(ChromeNativeHostManifest, MatchesItsGoldenBytes)
{
    // The path holds a space and the list a second origin, so the golden bytes cover both.
    const auto manifest = ChromeNativeHostManifest::make("/opt/Tolvin App/bin/TolvinChromeHost", { other });
    const std::string bytes = manifest.jsonData();
    tolvin::testing::expectMatchesGolden(bytes, "Data/com.merisandu.tolvin.json");
    // A second serialisation must give the same bytes, so writing an unchanged manifest again does
    // not alter its content.
    EXPECT_EQ(bytes, manifest.jsonData());
    EXPECT_EQ(ChromeNativeHostManifest::fromJSON(AnyCodableValue::parse(bytes)), manifest);
}

TEST(ChromeNativeHostManifest, MergesAllowedOrigins)
{
    // To survive, an origin must be, once trimmed, the lower case scheme, 32 letters and a final
    // slash. Upper case, a digit, or 31 or 33 letters drop it without repair or error. For {
    // other, published, other } the result is { published, other }: the published origin moves to
    // the front and the repeat vanishes.
    const struct {
        const char* name;
        std::vector<std::string> existing;
        std::vector<std::string> merged;
    } cases[] = {
        { "none", {}, { published } },
        { "published with blanks", { "  " + published + "\n" }, { published } },
        { "other before published", { other, published }, { published, other } },
        { "other trimmed", { "\t" + other + " " }, { published, other } },
        { "duplicates", { other, published, other }, { published, other } },
        { "upper case", { "chrome-extension://ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP/" }, { published } },
        { "no final slash", { "chrome-extension://abcdefghijklmnopabcdefghijklmnop" }, { published } },
        { "31 letters", { "chrome-extension://abcdefghijklmnopabcdefghijklmno/" }, { published } },
        { "33 letters", { "chrome-extension://abcdefghijklmnopabcdefghijklmnopq/" }, { published } },
        { "digit", { "chrome-extension://abcdefghijklmnopabcdefghijklmno1/" }, { published } },
        { "prefix alone", { "chrome-extension://" }, { published } },
        { "prefix and slash", { "chrome-extension:///" }, { published } },
        { "other scheme", { "moz-extension://abcdefghijklmnopabcdefghijklmnop/" }, { published } },
        { "path after id", { "chrome-extension://abcdefghijklmnopabcdefghijklmnop/x/" }, { published } },
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ChromeNativeHostConfiguration::mergedAllowedOrigins(testCase.existing), testCase.merged) << testCase.name;
        const auto manifest = ChromeNativeHostManifest::make("/usr/bin/host", testCase.existing);
        EXPECT_EQ(manifest.allowedOrigins, testCase.merged) << testCase.name;
    }
}

TEST(ChromeNativeHostManifest, BuildsFromTheHostIdentity)
{
    const auto manifest = ChromeNativeHostManifest::make("/p");
    EXPECT_EQ(manifest.name, "com.merisandu.tolvin");
    EXPECT_EQ(manifest.description, "Tolvin native messaging host");
    EXPECT_EQ(manifest.path, "/p");
    EXPECT_EQ(manifest.type, "stdio");
    EXPECT_EQ(ChromeNativeHostConfiguration::manifestFilename, std::string(ChromeNativeHostConfiguration::hostName) + ".json");
    EXPECT_EQ(ChromeNativeHostConfiguration::publishedWebStoreURLString(),
        "https://chromewebstore.google.com/detail/ocnbaihmdgpfjlekoanbhcpigmfdljke");
}

TEST(ChromeNativeHostManifest, DecodingNeedsAllFiveKeys)
{
    const AnyCodableValue full = AnyCodableValue::parse(
        R"({"name":"n","description":"d","path":"/p","type":"stdio","allowed_origins":["o"],"extra":true})");
    // The unknown key is ignored, and the origin "o" comes back as it was: decoding neither checks
    // its form nor adds the published origin, as make would.
    EXPECT_EQ(ChromeNativeHostManifest::fromJSON(full),
        (ChromeNativeHostManifest { .name = "n", .description = "d", .path = "/p", .type = "stdio", .allowedOrigins = { "o" } }));
    // A missing key and a value of the wrong type, such as 1 for the path or a bare string for the
    // origins, throw the same error type.
    for (const char* json : {
             R"({"description":"d","path":"/p","type":"stdio","allowed_origins":[]})",
             R"({"name":"n","description":"d","path":"/p","type":"stdio"})",
             R"({"name":"n","description":"d","path":1,"type":"stdio","allowed_origins":[]})",
             R"({"name":"n","description":"d","path":"/p","type":"stdio","allowed_origins":"o"})",
         })
        EXPECT_THROW(ChromeNativeHostManifest::fromJSON(AnyCodableValue::parse(json)), DecodingError) << json;
}

TEST(ChromeNativeHostManifest, ManifestFoldersFollowTheConfigHome)
{
    // The object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the folders are read.
    const tolvin::testing::ScopedEnvironmentVariable configHome("XDG_CONFIG_HOME", "/tmp/tolvin-config-home");
    EXPECT_EQ(ChromeNativeHostConfiguration::manifestDirectories(),
        (std::vector<std::filesystem::path> { "/tmp/tolvin-config-home/google-chrome/NativeMessagingHosts",
            "/tmp/tolvin-config-home/chromium/NativeMessagingHosts" }));
}
