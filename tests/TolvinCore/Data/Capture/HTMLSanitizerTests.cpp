#include "Data/Capture/HTMLLLMCleaner.hpp"
#include "Data/Capture/HTMLSanitizer.hpp"
#include "Platform/HtmlDocument.hpp"

#include "HtmlFixture.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::htmlFixture;

TEST(HTMLSanitizer, ReducesPagesToTextAndLinks)
{
    struct Case {
        std::string_view html;
        std::string_view text;
    };
    const std::vector<Case> cases {
        { "", "" },
        { R"h(<a href="https://x.org/p">Read</a>)h", "Read https://x.org/p" },
        // One address, listed once, whatever carries it.
        { R"h(<a href="https://x.org/p">a</a> <a href="https://x.org/p">b</a><span data-link="https://x.org/p">c</span>)h", "a b c https://x.org/p" },
        // Relative hrefs are cleaned away; span link attributes keep any value.
        { R"h(<a href="/rel">r</a><span the_link="/t">t</span><span data-link=" /d ">d</span>)h", "r t d /t /d" },
        { R"h(<div><h1>Head</h1><table><tr><td>cell</td><td>two</td></tr></table></div><script>bad()</script><style>p{}</style>)h", "Headcelltwo" },
        { "<p>one</p>\n\n<p>  two  </p>", "one two" },
        { R"h(<span data-link="/only"></span>)h", "/only" },
    };
    for (const auto& [html, text] : cases) {
        const SanitizedHTML sanitized = HTMLSanitizer::sanitize(html);
        EXPECT_EQ(sanitized.text, text) << html;
        EXPECT_EQ(sanitized.html, "<body>\n" + std::string(text) + "\n</body>") << html;
    }
}

// The text is plain (references decoded, fit for a summary) and the body is its escaped
// form, so neither the page's text nor a link value can smuggle markup into it.
TEST(HTMLSanitizer, TextIsDecodedAndHtmlCarriesNoMarkup)
{
    const SanitizedHTML sanitized = HTMLSanitizer::sanitize(
        R"h(<p>Tom &amp; Jerry &lt;3 &lt;body&gt;</p><a href="https://x.org/?a=1&amp;b=2">l</a><span data-link="<img src=x onerror=alert(1)>">s</span>)h");
    EXPECT_EQ(sanitized.text, "Tom & Jerry <3 <body> l s https://x.org/?a=1&b=2 <img src=x onerror=alert(1)>");
    EXPECT_EQ(sanitized.html,
        "<body>\nTom &amp; Jerry &lt;3 &lt;body&gt; l s https://x.org/?a=1&amp;b=2 &lt;img src=x onerror=alert(1)&gt;\n</body>");
    const HtmlDocument reparsed = HtmlDocument::parse(sanitized.html);
    EXPECT_TRUE(reparsed.select("img").empty());
    EXPECT_EQ(reparsed.body()->text(), sanitized.text);
}

TEST(HTMLSanitizer, SanitisingTwiceChangesNothing)
{
    const SanitizedHTML once = HTMLSanitizer::sanitize(htmlFixture("article.html"));
    EXPECT_EQ(once.text, "Fallback title | Example News Tom & Jerry return The famous pair are back. A scene Read the review . About https://example.com/review");
    EXPECT_EQ(HTMLSanitizer::sanitize(once.html), once);
    EXPECT_EQ(HTMLSanitizer::plainText("<p>a &amp;  <b>b</b></p>\n"), "a &amp; b");
}

TEST(HTMLLLMCleaner, KeepsImagesAndDropsTheRest)
{
    EXPECT_EQ(HTMLLLMCleaner::cleanForLLM(" \n\t "), " \n\t ");
    const std::string cleaned = HTMLLLMCleaner::cleanForLLM(R"h(<!DOCTYPE html><html><head>
<title>T</title><meta name="description" content="D">
<link rel="preload" as="image" href="/hero.jpg"><link rel="stylesheet" href="/s.css"><link rel="preload" as="font" href="/f.woff">
<script>x()</script><style>p{}</style></head>
<body id="b" onload="go()">
<div id="main" class="c" style="color:red" onclick="x()">Text<br><hr>
<a href="/x" title="t" target="_blank">link</a><a href="/empty"></a>
<img src="/i.jpg" onclick="zoom()" data-x="1" style="s">
<form action="/f"><img src="/in-form.jpg"><input name="q"></form><form><button>Go</button></form>
<table><tr><td></td><td>cell</td></tr></table>
<video src="/v.mp4"><source src="/v.webm" type="video/webm"></video>
<iframe src="https://e"></iframe><noscript><img src="/ns.jpg"></noscript><svg><circle></circle></svg>
</div></body></html>)h");
    // The image preload hint moves to the end of the head; every other link, script,
    // style, iframe and svg goes, as do form controls and the form without an image;
    // br, hr, the empty cell and link, and the video left with no text all go.
    EXPECT_EQ(cleaned,
        "<!DOCTYPE html><html><head>\n<title>T</title><meta name=\"description\" content=\"D\">\n\n"
        "<link rel=\"preload\" as=\"image\" href=\"/hero.jpg\"></head>\n"
        "<body>\n<div class=\"c\">Text\n<a href=\"/x\" title=\"t\">link</a>\n"
        "<img src=\"/i.jpg\" onclick=\"zoom()\" data-x=\"1\" style=\"s\">\n"
        "<form><img src=\"/in-form.jpg\"></form>\n"
        "<table><tbody><tr><td>cell</td></tr></tbody></table>\n\n"
        "<noscript><img src=\"/ns.jpg\"></noscript>\n</div></body></html>");
}
