/*
 * Checks how a page's HTML becomes metadata, text and a ranked list of images, using both fixture
 * pages and one-line snippets. Metadata is picked by precedence among competing tags, and
 * addresses are resolved against the page's own. Images are filtered, scored by context, position,
 * size, alternative text and class names, then sorted with the best first. Images named in meta
 * tags skip the filter and the scoring sum. The last test covers the junk filter by itself.
 */
#include "Data/Capture/HTMLContentExtractor.hpp"
#include "Data/Capture/ImageJunkFilter.hpp"

#include "HtmlFixture.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::htmlFixture;

namespace {

// Relative addresses in the snippets resolve against this one: "a.jpg" becomes /news/a.jpg,
// "/a.jpg" sits at the root, and "../other" becomes /other.
const Url base = *Url::parse("https://example.com/news/123");

ExtractedContent extract(std::string_view html)
{
    return HTMLContentExtractor::extract(html, base);
}

// The extractor's order is kept, so comparing this list with an expected one checks the ranking as
// well as the scores.
std::vector<std::pair<std::string, double>> ranked(const ExtractedContent& content)
{
    std::vector<std::pair<std::string, double>> result;
    for (const auto& image : content.images)
        result.emplace_back(image.url, image.score);
    return result;
}

// No value means that the image was left out, which differs from a score of 0: a hidden image
// scores 0 and stays in the list.
std::optional<double> scoreOf(std::string_view html, std::string_view url)
{
    for (const auto& image : extract(html).images) {
        if (image.url == url)
            return image.score;
    }
    return std::nullopt;
}

} // namespace

TEST(HTMLContentExtractor, ArticleWithOpenGraphAndTwitterTags)
{
    const ExtractedContent content = extract(htmlFixture("article.html"));
    EXPECT_EQ(content.title, "Tom & Jerry return");
    EXPECT_EQ(content.description, "The cat & mouse are back \u2014 again.");
    EXPECT_EQ(content.siteName, "Example News");
    EXPECT_EQ(content.canonical, "https://example.com/news/tom-and-jerry");
    EXPECT_EQ(content.language, "en-GB");
    EXPECT_EQ(content.favicons, std::vector<std::string> { "https://example.com/favicon.ico" });
    EXPECT_EQ(content.iconURL, "https://example.com/favicon.ico");
    // The logo is the first meta image, with its query string left in place.
    EXPECT_EQ(content.logoURL, "https://example.com/media/hero.jpg?utm_source=feed");
    EXPECT_EQ(content.text, "Tom & Jerry return The famous pair are back. A scene Read the review. About");
    // The meta map keeps contents untrimmed and skips empty ones.
    EXPECT_EQ(content.meta.at("og:title"), "  Tom & Jerry return  ");
    // The map still holds the plain description, although the Open Graph one was chosen above.
    EXPECT_EQ(content.meta.at("description"), " Plain description ");
    EXPECT_FALSE(content.meta.contains("article:author"));
    // Meta images score 100; the figure image 30 + 20 + 15 + 10; the site mark is too
    // small and the noscript image was removed with its element.
    EXPECT_EQ(ranked(content), (std::vector<std::pair<std::string, double>> {
                                   { "https://example.com/media/hero.jpg?utm_source=feed", 100 },
                                   { "https://cdn.example.com/media/hero-twitter.jpg", 100 },
                                   { "https://example.com/media/scene.jpg", 75 },
                               }));
    EXPECT_EQ(content.images[2].width, 800);
    EXPECT_EQ(content.images[2].alt, "The pair on screen");
    EXPECT_TRUE(content.backgroundImages.empty());
}

TEST(HTMLContentExtractor, PageWithOnlyATitleAndFavicons)
{
    const ExtractedContent content = extract(htmlFixture("title-only.html"));
    EXPECT_EQ(content.title, "Just a title");
    EXPECT_FALSE(content.description);
    // Without a canonical link the page's own address is used.
    EXPECT_EQ(content.canonical, "https://example.com/news/123");
    EXPECT_FALSE(content.language);
    EXPECT_EQ(content.text, "Hello there.");
    // Seven icon links, six addresses: the first five distinct ones in collection order.
    EXPECT_EQ(content.favicons, (std::vector<std::string> { "https://example.com/favicon.ico", "https://example.com/icons/32.png",
                                    "https://example.com/icons/mask.svg", "https://example.com/icons/pre.png",
                                    "https://example.com/icons/64.png" }));
    EXPECT_EQ(content.iconURL, "https://example.com/favicon.ico");
    EXPECT_TRUE(content.images.empty());
    // The logo does not fall back to a favicon: it stays absent when the page has no image.
    EXPECT_FALSE(content.logoURL);
}

TEST(HTMLContentExtractor, MetadataRules)
{
    // A later tag replaces an earlier one with the same key, unless its content is empty. That is
    // why B wins in the first line and A survives in the second.
    EXPECT_EQ(extract(R"h(<meta property="og:title" content="A"><meta property="og:title" content="B">)h").title, "B");
    EXPECT_EQ(extract(R"h(<meta property="og:title" content="A"><meta property="og:title" content="">)h").title, "A");
    // A title made of spaces wins and then becomes absent, without falling back.
    EXPECT_FALSE(extract(R"h(<title>Page</title><meta property="og:title" content="  ">)h").title);
    EXPECT_FALSE(extract("<p>no title").title);

    // A tag is filed under its property if it has one, so the first tag adds no "description" key.
    // A property of blanks counts as missing, and the second tag is filed under its name.
    const auto keyed = extract(R"h(<meta property="og:description" name="description" content="P">
        <meta property="  " name="twitter:description" content="N">)h");
    EXPECT_EQ(keyed.meta, (std::map<std::string, std::string> { { "og:description", "P" }, { "twitter:description", "N" } }));

    // An empty lang attribute counts as missing and lets the http-equiv tag decide.
    EXPECT_EQ(extract(R"h(<html lang=""><meta http-equiv="Content-Language" content="de">)h").language, "de");
    EXPECT_EQ(extract(R"h(<link rel="canonical" href="../other">)h").canonical, "https://example.com/other");
    // The rel value is matched without regard to case, and a page that links an icon gets no
    // default favicon.ico beside it.
    EXPECT_EQ(extract(R"h(<link rel="Apple-Touch-Icon" href="/a.png">)h").favicons, std::vector<std::string> { "https://example.com/a.png" });
    // Script source is not page text, and text that ends up empty is reported as absent.
    EXPECT_FALSE(extract("<body><script>only()</script></body>").text);
    // A meta image whose address cannot be parsed is passed over, so the next one becomes the
    // logo.
    EXPECT_EQ(extract(R"h(<meta property="og:image" content="http://[bad"><meta name="twitter:image" content="/t.jpg">)h").logoURL,
        "https://example.com/t.jpg");
}

TEST(HTMLContentExtractor, GalleryWithSrcsetAndLazyImages)
{
    // The final slash in the base matters: without it, relative addresses would resolve against
    // the root instead of /gallery/.
    const ExtractedContent content = HTMLContentExtractor::extract(htmlFixture("gallery.html"), *Url::parse("https://example.com/gallery/"));
    // Scores fall down the list, and the hidden image is kept at the end with 0 instead of being
    // removed.
    EXPECT_EQ(ranked(content), (std::vector<std::pair<std::string, double>> {
                                   { "https://example.com/p/a.jpg", 70 },
                                   { "https://example.com/preload/lead.jpg", 70 },
                                   { "https://example.com/photos/poster.jpg", 60 },
                                   { "https://example.com/photos/lake.jpg", 58 },
                                   { "https://example.com/photos/c.jpg", 53 },
                                   { "https://example.com/photos/hidden.jpg", 0 },
                               }));
    const auto& picture = content.images[0];
    EXPECT_EQ(picture.width, 1600);
    EXPECT_EQ(picture.alt, "Mountain at dawn");
    // The variants may be in another format than the chosen address: here they are webp files
    // while the image itself is a jpg.
    EXPECT_EQ(picture.srcsetVariants, (std::vector<SrcsetEntry> { { "https://example.com/p/a-800.webp", "800w" },
                                          { "https://example.com/p/a-1600.webp", "1600w" } }));
    EXPECT_EQ(content.images[3].srcsetVariants, (std::vector<SrcsetEntry> { { "https://example.com/photos/lake-1x.jpg", "1x" },
                                                    { "https://example.com/photos/lake-2x.jpg", "2x" } }));
    EXPECT_EQ(content.images[2].alt, "Video poster");
    // Background images have a list of their own and do not appear in the ranking above.
    EXPECT_EQ(content.backgroundImages, std::vector<std::string> { "https://example.com/photos/bg.jpg" });
}

TEST(HTMLContentExtractor, ImageSourceChoice)
{
    // Lazy-loading attributes come before src, but a placeholder such as spacer.gif is passed over
    // for a better address. A blank.gif is still used when nothing else is offered. A data-src
    // that holds a whole candidate list is not taken as an address. From a srcset the first usable
    // entry is chosen, not the largest: c.jpg at 1x wins over d.jpg at 2x.
    const std::vector<std::pair<std::string_view, std::string_view>> cases {
        { R"h(<img data-src="/a.jpg" src="/blank.gif">)h", "https://example.com/a.jpg" },
        { R"h(<img src="/blank.gif">)h", "https://example.com/blank.gif" },
        { R"h(<img data-src="/spacer.gif" src="/photo.jpg">)h", "https://example.com/photo.jpg" },
        { R"h(<img data-src="a.jpg 480w, b.jpg 800w" srcset="c.jpg 1x, d.jpg 2x">)h", "https://example.com/news/c.jpg" },
        { R"h(<img data-srcset=" , /first.jpg 2x" src="/src.jpg">)h", "https://example.com/first.jpg" },
    };
    for (const auto& [html, expected] : cases) {
        const auto images = extract(html).images;
        // This has to stop the test on failure, since the next line reads the first image.
        ASSERT_EQ(images.size(), 1u) << html;
        EXPECT_EQ(images[0].url, expected) << html;
    }
    // An entry without a descriptor is given 1x, the default in HTML.
    EXPECT_EQ(extract(R"h(<img src="/x.jpg" srcset="a.jpg">)h").images[0].srcsetVariants,
        (std::vector<SrcsetEntry> { { "https://example.com/news/a.jpg", "1x" } }));
    EXPECT_FALSE(extract(R"h(<img src="/x.jpg">)h").images[0].srcsetVariants);
    // One entry per line, as pages often write them: no entry is lost.
    EXPECT_EQ(extract("<img src=\"/x.jpg\" srcset=\"a.jpg 480w,\n\t b.jpg\n800w\">").images[0].srcsetVariants,
        (std::vector<SrcsetEntry> { { "https://example.com/news/a.jpg", "480w" }, { "https://example.com/news/b.jpg", "800w" } }));
}

TEST(HTMLContentExtractor, ImageScoring)
{
    // An img alone in the body: context 10, position 20, size 15.
    EXPECT_EQ(scoreOf(R"h(<img src="/a.jpg">)h", "https://example.com/a.jpg"), 45);
    // Position is judged by the image's place among all img elements. Of ten, number 0 earns 20,
    // number 3 earns 10 and number 6 earns nothing, which with 10 for context and 15 for size
    // gives 45, 35 and 25.
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += "<img src=\"/" + std::to_string(i) + ".jpg\">";
    EXPECT_EQ(scoreOf(ten, "https://example.com/0.jpg"), 45);
    EXPECT_EQ(scoreOf(ten, "https://example.com/3.jpg"), 35);
    EXPECT_EQ(scoreOf(ten, "https://example.com/6.jpg"), 25);
    // With no img elements at all, position gives 10 (an embed scores its fixed 25).
    const std::vector<std::pair<std::string_view, std::optional<double>>> cases {
        { R"h(<img src="/a.jpg" width="150" height="150">)h", std::nullopt },
        { R"h(<img src="/a.jpg" width="150">)h", 10 + 20 + 5 },
        { R"h(<img src="/a.jpg" width="100%">)h", 10 + 20 + 15 },
        { R"h(<img src="/a.jpg" width="640px" alt="A long description">)h", 10 + 20 + 15 + 10 },
        { R"h(<img src="/a.jpg" alt="short">)h", 10 + 20 + 15 + 5 },
        { R"h(<img src="/a.jpg" aria-hidden="TRUE">)h", 45 },
        { R"h(<img src="/a.jpg" aria-hidden="true">)h", 0 },
        { R"h(<img src="/a.jpg" style="opacity:0.8">)h", 0 },
        { R"h(<img src="/a.jpg" class="hero lazyload-blur">)h", 45 + 25 - 30 },
        { R"h(<img src="/a.jpg" class="cover-thumb">)h", 45 + 25 - 15 },
        { R"h(<img src="/a.jpg" class="post-image">)h", 22 + 20 + 15 },
        { R"h(<nav><img src="/a.jpg"></nav>)h", -20 + 20 + 15 },
        { R"h(<article><div><img src="/a.jpg"></div></article>)h", 30 + 20 + 15 },
        { R"h(<figure><img src="/a.jpg"></figure>)h", 30 + 20 + 15 },
        { R"h(<embed src="/p/img.png">)h", 25 },
        { R"h(<object data="/movie.swf"></object>)h", std::nullopt },
        { R"h(<input type="image" src="/in.png">)h", 20 },
        { R"h(<svg><image xlink:href="/s.png"></image></svg>)h", 30 },
    };
    for (const auto& [html, expected] : cases) {
        const auto images = extract(html).images;
        // No expected score means that the image must be dropped altogether, so there is no first
        // image to compare.
        if (!expected) {
            EXPECT_TRUE(images.empty()) << html;
            continue;
        }
        ASSERT_EQ(images.size(), 1u) << html;
        EXPECT_EQ(images[0].score, *expected) << html;
    }
}

TEST(HTMLContentExtractor, MetaImagesBypassFiltersAndWinDuplicates)
{
    // The first meta image has "logo" in its name, which the junk filter would refuse in an
    // ordinary img. The img for second.jpg is the same picture as the second meta image, because
    // tracking parameters and fragments are ignored when comparing.
    const auto content = extract(R"h(<meta property="og:image" content="/brand-logo.png">
        <meta property="og:image" content="/second.jpg?utm_source=x">
        <img src="/second.jpg#frag" width="900"><img src="/a.jpg"><img src="/b.jpg">)h");
    // The meta entry wins with its address as written. The duplicate img still counts for
    // position: a.jpg is second of three and gets 10 + 10 + 15 = 35, where being first would have
    // given 45.
    EXPECT_EQ(ranked(content), (std::vector<std::pair<std::string, double>> {
                                   { "https://example.com/brand-logo.png", 100 },
                                   { "https://example.com/second.jpg?utm_source=x", 100 },
                                   { "https://example.com/a.jpg", 35 },
                                   { "https://example.com/b.jpg", 25 },
                               }));
}

TEST(ImageJunkFilter, TellsFurnitureFromContent)
{
    // Words are matched as whole parts of a path or file name and without regard to case, so /ADS/
    // is junk.
    for (const auto junk : { "https://x.org/nav/x.jpg", "https://x.org/my-logo-big.png", "https://x.org/pic.svg", "https://x.org/ADS/x.png",
             "data:image/gif;base64,R0lGODlhAQABAAAAACw=", "https://www.google-analytics.com/g/collect?v=2", "https://x.org/loading.jpg" })
        EXPECT_TRUE(ImageJunkFilter::isJunk(junk)) << junk;
    // The "ads" inside "loads" does not match, since it is not a folder name of its own. The svg
    // rule looks at the end of the whole address, so a query after it lets the image pass.
    for (const auto content : { "https://x.org/canvas.jpg", "https://x.org/pic.svg?v=1", "https://x.org/loads/x.jpg", "https://x.org/bg-photo.jpg" })
        EXPECT_FALSE(ImageJunkFilter::isJunk(content)) << content;
}
