/*
 * Checks the static helpers of LinkPreviewService that turn an address or an already loaded page
 * into a preview without a renderer or a model. One group works from the address alone: previews
 * of media and document files, the extension and the title read from it. The other works from page
 * metadata: the fallback preview and the clipping of the HTML stored with it. The tests share no
 * state, so their order does not matter. Expected values are literals, which makes the case tables
 * the place to look up how an odd address is treated.
 */
#include "Data/Generation/LinkPreviewService.hpp"

#include "TolvinCore/Data/Capture/HtmlFixture.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

// Throws instead of dereferencing a failed parse, so a mistyped address in a table fails its test
// with a clear message.
Url url(std::string_view text)
{
    auto parsed = Url::parse(text);
    if (!parsed)
        throw std::invalid_argument("test URL does not parse");
    return *parsed;
}

} // namespace

TEST(LinkPreviewServiceDirect, RecognisesFilesByExtension)
{
    // The category column has two uses: std::nullopt means that directPreview must return nothing,
    // and the remaining columns of that row are then not checked. The /#clip.MP4?t=3 row has its
    // extension in the fragment: it still counts as a video, while its title comes from the path
    // "/".
    const struct {
        const char* url;
        std::optional<LPCategory> category;
        const char* title;
        std::optional<std::string> summary;
        bool hasImage;
    } cases[] = {
        { "https://www.example.com/files/Report.PDF", LPCategory::documentation, "Report", "PDF document \u2014 example.com", false },
        { "https://cdn.example.com/a/holiday_photo.JPeG?w=800", LPCategory::gallery, "Holiday Photo", "cdn.example.com", true },
        { "https://media.example.org/v/launch-day.webm", LPCategory::gallery, "Launch Day", "media.example.org", true },
        { "https://www.example.com/my_new-track.mp3", LPCategory::generic, "MY New Track", "Audio file \u2014 example.com", false },
        { "file:///music/song.flac", LPCategory::generic, "Song", "Audio file", false },
        { "/local/scan.pdf", LPCategory::documentation, "Scan", "PDF document", false },
        { "https://example.com/#clip.MP4?t=3", LPCategory::gallery, "/", "example.com", true },
        { "https://example.com/page.html", std::nullopt, "", std::nullopt, false },
        { "https://example.com/archive.tar.gz", std::nullopt, "", std::nullopt, false },
        { "https://example.com/download", std::nullopt, "", std::nullopt, false },
        { "https://example.com/.mp3", std::nullopt, "", std::nullopt, false },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.url);
        const auto preview = LinkPreviewService::directPreview(url(testCase.url));
        // Stops the test on a mismatch, because the lines below dereference both the preview and
        // the expected category.
        ASSERT_EQ(preview.has_value(), testCase.category.has_value());
        if (!preview)
            continue;
        EXPECT_EQ(preview->category, *testCase.category);
        EXPECT_EQ(preview->title, testCase.title);
        EXPECT_EQ(preview->summary, testCase.summary);
        EXPECT_EQ(preview->url, testCase.url);
        // Gallery files, videos included, carry an image, while documents and audio files do not.
        EXPECT_EQ(preview->image.has_value(), testCase.hasImage);
        if (preview->image) {
            // The file serves as its own image. It is never opened, so its size and alternative
            // text stay unknown.
            EXPECT_EQ(preview->image->url, testCase.url);
            EXPECT_FALSE(preview->image->width || preview->image->height || preview->image->alt);
        }
        EXPECT_TRUE(preview->additionalImages.empty());
        EXPECT_FALSE(preview->sanitizedHTML || preview->confidence || preview->subtags || preview->contextTags);
        EXPECT_TRUE(preview->fields.empty() && preview->extras.empty());
        EXPECT_FALSE(preview->source.favicon);
    }
}

TEST(LinkPreviewServiceDirect, SourceNamesTheHostAndTheBareHost)
{
    const auto preview = LinkPreviewService::directPreview(url("https://www.www.example.com/a.png")).value();
    EXPECT_EQ(preview.source.domain, "www.www.example.com");
    EXPECT_EQ(preview.source.siteName, "example.com");
    // A path without a host still gives a preview. The domain is then an empty string, but the
    // site name and the summary, which for an image is just the host, are absent.
    const auto hostless = LinkPreviewService::directPreview(url("/a.png")).value();
    EXPECT_EQ(hostless.source.domain, "");
    EXPECT_FALSE(hostless.source.siteName);
    EXPECT_FALSE(hostless.summary);
}

TEST(LinkPreviewServiceDirect, ExtensionFallsBackToTheTextBeforeTheQuery)
{
    EXPECT_EQ(LinkPreviewService::normalizedExtension(url("https://example.com/a/b.JPG")), "jpg");
    // The trailing slash is ignored, so the directory name dir.v2 yields "v2" although it is no
    // file.
    EXPECT_EQ(LinkPreviewService::normalizedExtension(url("https://example.com/dir.v2/")), "v2");
    // The path here is just "/", so the extension has to come from the whole text cut at the
    // question mark, which ends in #/scan.pdf.
    EXPECT_EQ(LinkPreviewService::normalizedExtension(url("https://example.com/#/scan.pdf?page=2")), "pdf");
    // A file name inside the query must not count: the text before the question mark ends in
    // /download, which has no extension.
    EXPECT_EQ(LinkPreviewService::normalizedExtension(url("https://example.com/download?file=scan.pdf")), "");
    EXPECT_EQ(LinkPreviewService::normalizedExtensionFromString(std::string("?") + "?/x/y.GIF?z"), "gif");
    EXPECT_EQ(LinkPreviewService::normalizedExtensionFromString(""), "");
}

TEST(LinkPreviewServiceDirect, InfersTitlesFromTheAddress)
{
    const struct {
        const char* url;
        const char* title;
    } cases[] = {
        { "https://example.com/files/my_new-track.mp3", "MY New Track" },
        { "https://example.com/a/of-mice_and--men.pdf", "OF Mice And Men" },
        { "https://example.com/NASA-report-2024.pdf", "NASA Report 2024" },
        { "https://example.com/x/iPhone_15_PRO", "Iphone 15 PRO" },
        { "https://example.com/posts/hello-world/", "Hello World" },
        { "https://example.com/%C3%A9t%C3%A9-%C3%A0-paris.jpg", "Été À Paris" },
        { "https://example.com/", "/" },
        { "https://www.example-site.co.uk", "Example-Site.Co.Uk" },
        { "https://example.com/___.png", "Example.Com" },
        { "mailto:", "mailto:" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(LinkPreviewService::inferredTitle(url(testCase.url)), testCase.title) << testCase.url;
}

TEST(LinkPreviewServiceDirect, FallbackPreviewFromPageMetadata)
{
    // The images are chosen to separate the filters. logo.png has the same 800 by 600 size as
    // photo.jpg, so size alone cannot be what leaves it out, while small.jpg is an ordinary name
    // at 100 by 100. That leaves wide.jpg as the main image and photo.jpg as the one additional
    // image.
    NormalizedPayload page {
        .url = "https://news.example.com/story",
        .siteName = "Example News",
        .title = "A Story",
        .summary = "What happened.",
        .html = "<p>a\u00A0b</p>",
        .images = {
            { .url = "https://news.example.com/logo.png", .width = 800, .height = 600 },
            { .url = "https://news.example.com/small.jpg", .width = 100, .height = 100 },
            { .url = "https://news.example.com/wide.jpg", .width = 1600, .height = 900, .alt = "Wide" },
            { .url = "https://news.example.com/photo.jpg", .width = 800, .height = 600 },
        },
        .logoURL = "https://news.example.com/og.png",
        .iconURL = "https://news.example.com/favicon.ico",
    };
    const LinkPreview preview = LinkPreviewService::buildFallbackPreview(page);
    EXPECT_EQ(preview.title, "A Story");
    EXPECT_EQ(preview.summary, "What happened.");
    EXPECT_EQ(preview.url, page.url);
    EXPECT_EQ(preview.category, LPCategory::generic);
    ASSERT_TRUE(preview.image);
    EXPECT_EQ(*preview.image, (LPImage { .url = "https://news.example.com/wide.jpg", .width = 1600, .height = 900, .alt = "Wide" }));
    ASSERT_EQ(preview.additionalImages.size(), 1u);
    EXPECT_EQ(preview.additionalImages[0].url, "https://news.example.com/photo.jpg");
    // Both a logo and an icon are set, and the logo wins as favicon.
    EXPECT_EQ(preview.source, (LPSource { .domain = "news.example.com", .siteName = "Example News", .favicon = page.logoURL }));
    // The no-break space in the input comes out as an ordinary space.
    EXPECT_EQ(preview.sanitizedHTML, "<p>a b</p>");
    EXPECT_FALSE(preview.confidence);

    // The same page is now changed one field at a time. Without its logo, the icon takes over as
    // favicon.
    page.logoURL.reset();
    EXPECT_EQ(LinkPreviewService::buildFallbackPreview(page).source.favicon, page.iconURL);
    page.title = "";
    EXPECT_EQ(LinkPreviewService::buildFallbackPreview(page).title, "");
    // A title that is present is used as it stands. Just an absent one is replaced by the host.
    page.title.reset();
    EXPECT_EQ(LinkPreviewService::buildFallbackPreview(page).title, "news.example.com");
}

TEST(LinkPreviewServiceDirect, FallbackPreviewWithoutImagesOrAddress)
{
    // The payload holds its address as plain text, so it may not parse. The preview is still
    // built, with an empty title and domain instead of an exception.
    const LinkPreview preview = LinkPreviewService::buildFallbackPreview(NormalizedPayload { .url = "not a url" });
    EXPECT_EQ(preview.title, "");
    EXPECT_EQ(preview.source.domain, "");
    EXPECT_FALSE(preview.image);
    EXPECT_TRUE(preview.additionalImages.empty());
    EXPECT_FALSE(preview.sanitizedHTML);
}

TEST(LinkPreviewServiceDirect, FallbackPreviewIsTheResearchExtractorsWhenItRecognisesThePage)
{
    const NormalizedPayload page {
        .url = "https://journal.example.com/articles/deep",
        .title = "Deep Things | Journal of Examples",
        .html = tolvin::testing::htmlFixture("research-paper.html"),
    };
    const LinkPreview preview = LinkPreviewService::buildFallbackPreview(page);
    EXPECT_EQ(preview.category, LPCategory::research);
    // This wording differs from the title given in the payload, so it can only have come from the
    // HTML.
    EXPECT_EQ(preview.title, "Deep Things in Shallow Water");
}

TEST(LinkPreviewServiceDirect, ClipsStoredHTML)
{
    EXPECT_FALSE(LinkPreviewService::clipHTML(std::nullopt));
    EXPECT_FALSE(LinkPreviewService::clipHTML(""));
    // 20000 characters is the limit itself: a text of that length is unchanged, and one of 20002
    // loses its last two.
    const std::string exact(20000, 'x');
    EXPECT_EQ(LinkPreviewService::clipHTML(exact), exact);
    EXPECT_EQ(LinkPreviewService::clipHTML(exact + "yz"), exact);
    // Characters, not bytes: 20000 two-byte letters stay whole.
    std::string accented;
    for (int i = 0; i < 20001; ++i)
        accented += "\u00E9";
    // The input is 20001 letters of two bytes, 40002 bytes in all. Cutting it to 20000 letters
    // leaves 40000 bytes, whereas a limit counted in bytes would leave 20000.
    EXPECT_EQ(LinkPreviewService::clipHTML(accented)->size(), 40000u);
    // No-break spaces are replaced one for one, so a run of them is not collapsed.
    EXPECT_EQ(LinkPreviewService::clipHTML("a\u00A0\u00A0b"), "a  b");
}
