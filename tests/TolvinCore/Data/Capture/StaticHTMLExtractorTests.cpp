/*
 * Checks how HTML text becomes a NormalizedPayload: reference decoding and the content score are
 * tested on their own, then whole pages go through extract. Two pages come from fixture files, the
 * rest are short inline snippets that isolate a rule. All are extracted against one shared base
 * address, so relative links come out under example.com.
 */
#include "Data/Capture/StaticHTMLExtractor.hpp"

#include "CaptureTestSupport.hpp"
#include "HtmlFixture.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::htmlFixture;
using tolvin::testing::imageURLs;

namespace {

// The parse result is dereferenced during static initialisation, so the literal has to stay a
// valid address. Changing it shifts the expected url, the fallback canonical and the resolved
// links below.
const Url base = *Url::parse("https://example.com/news/123");

} // namespace

TEST(StaticHTMLExtractor, DecodesCharacterReferences)
{
    // Curly quotes come out as plain ASCII quotes, while dashes and the ellipsis keep their
    // Unicode characters. In the double decoding "&amp;#65;" first becomes "&#65;" and then "A";
    // "&amp;eacute;" stops at "&eacute;" because names are not gone through again.
    const std::vector<std::pair<std::string_view, std::string_view>> cases {
        { "Tom &amp; Jerry", "Tom & Jerry" },
        { "&lt;b&gt; &quot;q&quot; &apos;a&#39;", "<b> \"q\" 'a'" },
        { "a&nbsp;b", "a b" },
        { "&lsquo;x&rsquo; &ldquo;y&rdquo; &ndash;&mdash;&hellip;", "'x' \"y\" \u2013\u2014\u2026" },
        { "&#65;&#x41;&#X41;&#x1F600;", "AAA\U0001F600" },
        // Surrogates, numbers past Unicode and past 32 bits stay as written.
        { "&#xD800; &#x110000; &#99999999999;", "&#xD800; &#x110000; &#99999999999;" },
        // Numeric references decode after the names, so an escaped one decodes twice.
        { "&amp;#65;", "A" },
        // Other standard names decode too, once.
        { "Caf&eacute; &copy; &AMP; &bogus;", "Caf\u00e9 \u00a9 & &bogus;" },
        { "&amp;eacute;", "&eacute;" },
        { "no references & no semicolon &amp", "no references & no semicolon &amp" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(StaticHTMLExtractor::htmlDecoded(input), expected) << input;
}

TEST(StaticHTMLExtractor, UsefulContentScore)
{
    std::string scripts;
    // Fifty-one script elements are enough to halve the score. A second "<body>" after the page
    // lifts the penalty again, as the fifth case shows.
    for (int i = 0; i < 51; ++i)
        scripts += "<script>x()</script>";
    // Five letters and the gap between the paragraphs count as 6 characters, so the score is 6 *
    // 0.001 + 2 * 2.0 = 4.006, or 2.003 when halved.
    const std::string content = "<p>abc</p><p>de</p>";
    const std::vector<std::pair<std::string, double>> cases {
        { "", 0 },
        { "<body>" + content + "</body>", 6 * 0.001 + 2 * 2.0 },
        { "<body>" + scripts + content + "</body>", 0.5 * (6 * 0.001 + 2 * 2.0) },
        { scripts + content, 0.5 * (6 * 0.001 + 2 * 2.0) },
        { "<body>" + scripts + content + "</body><body>", 6 * 0.001 + 2 * 2.0 },
        // Characters, not bytes; "<pre>" is no paragraph.
        { "<pre>\u00e9\u00e9</pre>", 2 * 0.001 },
    };
    for (const auto& [html, expected] : cases)
        EXPECT_DOUBLE_EQ(StaticHTMLExtractor::usefulContentScore(html), expected) << html;
}

TEST(StaticHTMLExtractor, ArticleWithOpenGraphAndTwitterTags)
{
    const std::string html = htmlFixture("article.html");
    const NormalizedPayload payload = StaticHTMLExtractor::extract(html, base);
    EXPECT_EQ(payload.url, "https://example.com/news/123");
    EXPECT_EQ(payload.canonical, "https://example.com/news/tom-and-jerry");
    EXPECT_EQ(payload.title, "Tom & Jerry return");
    EXPECT_EQ(payload.summary, "The cat & mouse are back \u2014 again.");
    EXPECT_EQ(payload.siteName, "Example News");
    EXPECT_EQ(payload.language, "en-GB");
    EXPECT_EQ(payload.iconURL, "https://example.com/favicon.ico");
    // Tracking parameters are ignored when images are compared for repeats, but the address handed
    // out keeps them.
    EXPECT_EQ(payload.logoURL, "https://example.com/media/hero.jpg?utm_source=feed");
    EXPECT_EQ(payload.html, html);
    // Meta images lead (twitter:image before og:image); the site mark is too small; the
    // regular expressions see inside noscript.
    EXPECT_EQ(imageURLs(payload), (std::vector<std::string> { "https://cdn.example.com/media/hero-twitter.jpg",
                                 "https://example.com/media/hero.jpg?utm_source=feed", "https://example.com/media/scene.jpg",
                                 "https://example.com/media/noscript-only.jpg" }));
    // Index 2 is the first image after the two meta images.
    EXPECT_EQ(payload.images[2].width, 800);
    EXPECT_EQ(payload.images[2].alt, "The pair on screen");
    EXPECT_EQ(payload.rawMeta.at("description"), "Plain description");
    EXPECT_EQ(payload.rawMeta.at("og:title"), "Tom & Jerry return");
    EXPECT_FALSE(payload.rawMeta.contains("article:author"));
}

TEST(StaticHTMLExtractor, PageWithOnlyATitleAndFavicons)
{
    const NormalizedPayload payload = StaticHTMLExtractor::extract(htmlFixture("title-only.html"), base);
    EXPECT_EQ(payload.title, "Just a title");
    // The regular expressions do not know the head: its title counts as visible text.
    EXPECT_EQ(payload.summary, "Just a title Hello there.");
    // Falls back to the address the page was extracted against.
    EXPECT_EQ(payload.canonical, "https://example.com/news/123");
    // "shortcut icon" has the part "icon", so the first search finds it.
    EXPECT_EQ(payload.iconURL, "https://example.com/favicon.ico");
    EXPECT_FALSE(payload.logoURL);
    EXPECT_TRUE(payload.images.empty());
    EXPECT_TRUE(payload.rawMeta.empty());
}

TEST(StaticHTMLExtractor, TitleAndSummaryFallbacks)
{
    const auto extract = [](const std::string& html) { return StaticHTMLExtractor::extract(html, base); };
    EXPECT_FALSE(extract("<title>  </title>").title);
    EXPECT_FALSE(extract("<script>var a = 1;</script><style>p{}</style>").summary);
    // The rel value matches regardless of case, and single quotes are accepted here, unlike around
    // the img src in ImageRules.
    EXPECT_EQ(extract("<link rel='Shortcut Icon' href='/s.ico'>").iconURL, "https://example.com/s.ico");
    std::string longText;
    for (int i = 0; i < 300; ++i)
        longText += "e\u0301";
    const auto summary = extract("<p>" + longText + "</p>").summary;
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, longText.substr(0, 260 * 3));
}

TEST(StaticHTMLExtractor, ImageRules)
{
    // The size rule looks at both dimensions: 100 by 100 is dropped, but a lone width or 100 by
    // 300 passes. og:image:url leads og:image even when it comes later in the page. Repeats are
    // compared without fragment and tracking parameters, so "/a.jpg#x" folds into "/a.jpg", while
    // "?v=2" makes a different image.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases {
        { R"h(<img src="/a.jpg" width="100" height="100">)h", {} },
        { R"h(<img src="/a.jpg" width="100">)h", { "https://example.com/a.jpg" } },
        { R"h(<img src="/a.jpg" width="100" height="300">)h", { "https://example.com/a.jpg" } },
        { R"h(<img src='/single.jpg'><img data-original="/lazy.jpg">)h", { "https://example.com/lazy.jpg" } },
        { R"h(<img src="/site-logo.png"><img src="/photo.svg">)h", {} },
        { R"h(<meta property="og:image" content="/og.jpg"><meta property="og:image:url" content="/og-url.jpg">)h",
            { "https://example.com/og-url.jpg", "https://example.com/og.jpg" } },
        { R"h(<img src="/a.jpg"><img src="/a.jpg#x"><img src="/a.jpg?utm_medium=m&amp;fbclid=1"><img src="/a.jpg?v=2">)h",
            { "https://example.com/a.jpg", "https://example.com/a.jpg?v=2" } },
        // References in attributes are decoded before the address is resolved.
        { R"h(<img src="/a.jpg?w=800&amp;h=600">)h", { "https://example.com/a.jpg?w=800&h=600" } },
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(imageURLs(StaticHTMLExtractor::extract(html, base)), expected) << html;
    const auto images = StaticHTMLExtractor::extract(R"h(<img src="/a.jpg" alt="Tom &amp; Jerry">)h", base).images;
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].alt, "Tom & Jerry");
}
