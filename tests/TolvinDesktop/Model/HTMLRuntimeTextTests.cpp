/*
 * Covers the text helpers behind HTML cards: finding resource references in free text, reading and
 * fitting the size of an SVG drawing, and reading a size lock from CSS. Nearly all cases are plain
 * strings in and values out. One test goes through real files and a local HTTP server, where
 * loading, measuring and fitting come together in a single call.
 */
#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Utilities/LocalResourceTextScanner.hpp"
#include "Model/Utilities/SVGSnapshotSizing.hpp"

#include "support/LoopbackServer.hpp"
#include "support/TestFolder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

// Keeps just the matched text, in the order found. The positions have a test of their own.
std::vector<std::string> tokens(std::string_view text, bool includeFileURLs)
{
    std::vector<std::string> found;
    for (const auto& match : LocalResourceTextScanner::matches(text, includeFileURLs))
        found.push_back(match.token);
    return found;
}

using Tokens = std::vector<std::string>;

} // namespace

TEST(HTMLRuntimeScanner, FindsResourceTokensOutsideWebAddresses)
{
    // A match may begin inside a word, as "myresources/a.png" shows, but not inside a web address.
    // Tokens keep the case they were written in.
    const std::vector<std::tuple<std::string_view, bool, Tokens>> cases {
        // The resource URL keeps the closing parenthesis; the relative path stops before it.
        { "![a](tolvin-resource://resources/a.png)", false, { "tolvin-resource://resources/a.png)" } },
        { "![a](resources/a.png)", false, { "resources/a.png" } },
        { "see https://example.com/resources/a.png", false, {} },
        { "see \"/resources/a.png\" and (./resources/b.png) or [resources/c.png]", false,
            { "/resources/a.png", "./resources/b.png", "resources/c.png" } },
        { "RESOURCES/Logo.PNG", false, { "RESOURCES/Logo.PNG" } },
        { "myresources/a.png", false, { "resources/a.png" } },
        { "tolvin-resource:///resources/x.css", false, { "tolvin-resource:///resources/x.css" } },
        // With file URLs the whole URL is one token; without, its tail lies inside it.
        { "file:///Users/me/resources/a.png", true, { "file:///Users/me/resources/a.png" } },
        { "file:///Users/me/resources/a.png", false, {} },
        { "no tokens here", true, {} },
        { "", true, {} },
    };
    for (const auto& [text, includeFileURLs, expected] : cases)
        EXPECT_EQ(tokens(text, includeFileURLs), expected) << text;
}

TEST(HTMLRuntimeScanner, ReportsUTF16AndByteRanges)
{
    // The emoji takes two UTF-16 units but four bytes, and é one unit but two bytes. With the two
    // spaces the token starts at unit 2+1+1+1 = 5 and at byte 4+1+2+1 = 8. Its length is 15 in
    // both, being ASCII.
    const auto matches = LocalResourceTextScanner::matches("😀 é resources/a.png", false);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].nsRange, (LocalResourceTextMatch::Range { 5, 15 }));
    EXPECT_EQ(matches[0].range, (LocalResourceTextMatch::Range { 8, 15 }));
}

TEST(HTMLRuntimeSVGSizing, MeasuresTheRootTag)
{
    // Width and height win over the viewBox, which fills in a missing side by its ratio: width 100
    // with a 50 by 25 box gives height 100 × 25 / 50 = 50. Units are dropped, so "2em" counts as
    // 2, but a percentage is ignored. A viewBox needs four numbers with a positive width and
    // height, separated by commas or any of the white space shown.
    const std::vector<std::pair<std::string_view, std::optional<Size>>> cases {
        { R"(<svg width="120" height="80" viewBox="0 0 10 10">)", Size { 120, 80 } },
        { R"(<svg width="100px" viewBox="0 0 50 25">)", Size { 100, 50 } },
        { R"(<svg height="2em" viewBox="0,0,300,150">)", Size { 4, 2 } },
        { R"(<svg width="50%" viewBox="0 0 640 480">)", Size { 640, 480 } },
        { "<svg viewBox='0 0\r\n32\r\n16'>", Size { 32, 16 } },
        { R"(<SVG WIDTH='7' HEIGHT='9'>)", Size { 7, 9 } },
        { R"(<svg viewBox="0 0 10">)", std::nullopt },
        { R"(<svg viewBox="0 0 0 10">)", std::nullopt },
        { R"(<svg viewBox="0 0 -5 10">)", std::nullopt },
        { R"(<svg width="abc" height="10">)", std::nullopt },
        { R"(<svgx width="1" height="1">)", std::nullopt },
        // Only whole attribute names count: a stroke width is no width.
        { R"(<svg stroke-width="3" data-height="9" width="30" height="20">)", Size { 30, 20 } },
        { R"(<svg stroke-width="3" viewBox="0 0 40 10">)", Size { 40, 10 } },
    };
    for (const auto& [svg, expected] : cases)
        EXPECT_EQ(SVGSnapshotSizing::intrinsicSize(svg), expected) << svg;
}

TEST(HTMLRuntimeSVGSizing, FitsTheLongerSideAndDecodes)
{
    // The longer side becomes the limit and the other follows: 50 × 1024 / 100 = 512.
    EXPECT_EQ(SVGSnapshotSizing::fittedRasterizationSize({ 100, 50 }, 1024), (Size { 1024, 512 }));
    // The width would be 3 × 100 / 1000 = 0.3, but no side may shrink below 1.
    EXPECT_EQ(SVGSnapshotSizing::fittedRasterizationSize({ 3, 1000 }, 100), (Size { 1, 100 }));
    // Zero and NaN sides count as 1, so 0 by 0 gives a square and NaN by 10 is fitted as 1 by 10.
    EXPECT_EQ(SVGSnapshotSizing::fittedRasterizationSize({ 0, 0 }, 64), (Size { 64, 64 }));
    EXPECT_EQ(SVGSnapshotSizing::fittedRasterizationSize({ std::nan(""), 10 }, 20), (Size { 2, 20 }));
    EXPECT_EQ(SVGSnapshotSizing::fittedRasterizationSize({ 3, 2 }, 5), (Size { 5, 3 })) << "3.333 rounds down, 1.5 would round up";

    EXPECT_EQ(SVGSnapshotSizing::decodeText(""), std::nullopt);
    EXPECT_EQ(SVGSnapshotSizing::decodeText("<svg/>"), "<svg/>");
    // The length is given because the text contains NUL bytes, at which a plain literal would end.
    // The byte order mark selects little-endian UTF-16 and is not part of the result.
    EXPECT_EQ(SVGSnapshotSizing::decodeText(std::string("\xff\xfe<\0s\0", 6)), "<s");
    // A lone 0xE9 byte is not valid UTF-8, so it is read as Latin-1, where it means é.
    EXPECT_EQ(SVGSnapshotSizing::decodeText("caf\xe9!"), "café!") << "odd length: not UTF-16";
}

TEST(HTMLRuntimeSVGSizing, ReadsDrawingsFromFilesAndWebAddressesOnly)
{
    const tolvin::testing::TestFolder folder;
    const auto file = folder.write("a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"/>)");
    const tolvin::testing::LoopbackServer server([](httplib::Server& http) {
        http.Get("/a.svg", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<svg width="10" height="40"/>)", "image/svg+xml");
        });
        // Announced larger than a drawing may be: cut off at its first bytes.
        http.Get("/huge.svg", [](const httplib::Request&, httplib::Response& response) {
            // The provider is called again with a growing offset until the announced length is
            // reached. The first chunk holds a measurable tag, so the nullopt expected below comes
            // from the announced size and not from unreadable content.
            response.set_content_provider(SVGSnapshotSizing::maximumDocumentBytes + 1, "image/svg+xml", [](size_t offset, size_t, httplib::DataSink& sink) {
                const std::string chunk = offset == 0 ? std::string(R"(<svg width="1" height="1">)") : std::string(64 * 1024, ' ');
                // The last chunk is shortened so that no more than the announced length is
                // written.
                sink.write(chunk.data(), std::min(chunk.size(), SVGSnapshotSizing::maximumDocumentBytes + 1 - offset));
                return true;
            });
        });
    });
    const HttpClient client(HttpClient::Options { .proxy = "" });
    EXPECT_EQ(SVGSnapshotSizing::rasterizationSize(Url::fromFilePath(file), 1400, client), (Size { 1400, 700 }));
    // The height is the longer side here: 10 × 100 / 40 = 25.
    EXPECT_EQ(SVGSnapshotSizing::rasterizationSize(*Url::parse(server.url("/a.svg")), 100, client), (Size { 25, 100 }));
    EXPECT_EQ(SVGSnapshotSizing::rasterizationSize(*Url::parse(server.url("/huge.svg")), 100, client), std::nullopt);
    EXPECT_EQ(SVGSnapshotSizing::rasterizationSize(*Url::parse("ftp://127.0.0.1/a.svg"), 100, client), std::nullopt);
    // A file that cannot be read gives no size instead of throwing.
    EXPECT_EQ(SVGSnapshotSizing::rasterizationSize(Url::fromFilePath(folder.path() / "missing.svg"), 100, client), std::nullopt);
}

TEST(HTMLRuntimeSizingContract, ReadsTheMarkedSizeLock)
{
    // The markers differ in case, and so does the unit of the height, to show that neither
    // matters.
    const std::string lock = "/* TOLVIN-HTML-SIZE-LOCK:START */\nhtml, body { width: 320px !important; height: 200.5PX  !important; }\n"
                             "/* tolvin-html-size-lock:end */";
    // The rule before the lock also has an important width, so the section must begin at the start
    // marker and not sooner. Both marker comments belong to it.
    const std::string css = "p { width: 10px !important; }\n" + lock + "\nb {}";
    EXPECT_TRUE(HTMLCardSizingContract::containsMarkedSizeLock(css));
    EXPECT_EQ(HTMLCardSizingContract::markedSizeLockSection(css), lock);
    EXPECT_EQ(HTMLCardSizingContract::parseSizeLockDimensions(lock), (Size { 320, 200.5 }));

    // Both markers are present but the end comes first, which counts as no lock, like a start
    // without an end.
    const std::string reversed = "/* tolvin-html-size-lock:end */ /* tolvin-html-size-lock:start */";
    EXPECT_FALSE(HTMLCardSizingContract::containsMarkedSizeLock(reversed));
    EXPECT_EQ(HTMLCardSizingContract::markedSizeLockSection(reversed), std::nullopt);
    EXPECT_FALSE(HTMLCardSizingContract::containsMarkedSizeLock("/* tolvin-html-size-lock:start */"));

    // Both sides must be above zero and marked important, otherwise neither is returned.
    EXPECT_EQ(HTMLCardSizingContract::parseSizeLockDimensions("width: 0px !important; height: 5px !important"), std::nullopt);
    EXPECT_EQ(HTMLCardSizingContract::parseSizeLockDimensions("width: -5px !important; height: 5px !important"), std::nullopt);
    EXPECT_EQ(HTMLCardSizingContract::parseSizeLockDimensions("width: 5px; height: 5px !important"), std::nullopt);
    // Parsing needs no markers, selector or spaces, and it accepts a leading dot or plus sign.
    EXPECT_EQ(HTMLCardSizingContract::parseSizeLockDimensions("width:.5px!important;height:+2px!important"), (Size { 0.5, 2 }));
}
