/*
 * Checks the selector language against one fixed page. Selectors look like CSS but form a smaller
 * language with some meanings of its own, so knowledge of CSS does not carry over in full. The
 * page pairs elements that should match with near misses, such as a second preload link or an
 * anchor without href. Results are compared as lists of ids, which checks membership, order and
 * duplicates at once.
 */
#include "Platform/HtmlDocument.hpp"
#include "Platform/HtmlSelector.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

// Every element carries an id; a selection is written as its ids in order.
constexpr std::string_view page = R"h(<html id="html"><head id="head">
<meta id="m1" property="og:title" name="x" content="A">
<meta id="m2" name="description" content="B">
<meta id="m3" http-equiv=" Content-Language " content="de">
<link id="l1" rel=" Canonical " href="/c">
<link id="l2" rel="shortcut icon" href="/f.ico">
<link id="l3" rel="Apple-Touch-Icon" href="/a.png">
<link id="l4" rel="ICON" href="/upper.png">
<link id="l5" rel="preload" as="image" href="/p.jpg">
<link id="l6" rel="preload" as="font" href="/f.woff">
</head><body id="body">
<article id="art"><figure id="fig"><img id="i1" src="/1.jpg"><div id="d1"><img id="i2" src="/2.jpg"></div></figure></article>
<picture id="pic"><source id="s1" srcset="/a.webp"><img id="i3" src="/3.jpg"></picture>
<div id="d2" style="BACKGROUND: url(/b.png)" class="ltx_authors"><span id="n1" class="ltx_personname">Ann</span>
<span id="c1" class="ltx_contact ltx_role_affiliation">Uni</span><span id="c2" class="ltx_contact">Other</span></div>
<h1 id="h1" class="ltx_title ltx_title_document">T</h1><section id="sec" class="abstract"><p id="p1">Abs</p></section>
<a id="a1" href="https://doi.org/10.1/x">doi</a><a id="a2">no href</a>
<input id="in1" type="Image" src="/in.png"><input id="in2" type="text">
<svg id="svg"><image id="im1" href="/h.png"></image><image id="im2" xlink:href="/x.png"></image><image id="im3"></image></svg>
<object id="o1" data="/o.png"></object><embed id="e1" src="/e.png"><video id="v1" poster="/v.jpg"></video>
<span id="sp1" the_link="/t"></span><span id="sp2" data-link="/d"></span>
<script id="sc"></script><style id="st"></style><noscript id="ns"></noscript>
</body></html>)h";

// Writes a selection as its ids with single spaces between them; an empty selection gives an empty
// string.
std::string ids(const std::vector<HtmlNode*>& elements)
{
    std::string out;
    for (const HtmlNode* element : elements)
        out += (out.empty() ? "" : " ") + element->attribute("id");
    return out;
}

} // namespace

// Each selector runs on its own against the same parsed page, so the cases do not depend on their
// order.
TEST(HtmlSelector, EveryFormTheExtractorsUse)
{
    const HtmlDocument document = HtmlDocument::parse(page);
    // Order follows the page and not the selector: "article, main, body" gives body before art.
    // The element m1 has both property and name but is listed once. The operator ~= searches by
    // regular expression instead of matching whole words as in CSS, so "icon" finds "shortcut
    // icon" but neither "ICON" nor "Apple-Touch-Icon", while = would ignore case. The colon in
    // xlink:href needs a backslash, since a bare one is not part of a name. The image elements sit
    // inside svg because an HTML parser turns image into img elsewhere.
    const std::vector<std::pair<std::string_view, std::string_view>> cases {
        // Tags, descendants and lists; a list gives document order, each element once.
        { "img", "i1 i2 i3" },
        { "figure img", "i1 i2" },
        { "head link", "l1 l2 l3 l4 l5 l6" },
        { "meta[property], meta[name]", "m1 m2" },
        { "script, style, noscript", "sc st ns" },
        // Bare attribute tests.
        { "[the_link]", "sp1" },
        { "[data-link]", "sp2" },
        { "a[href]", "a1" },
        { "video[poster]", "v1" },
        { "object[data], embed[src]", "o1 e1" },
        { R"(image[href], image[xlink\:href])", "im1 im2" },
        // "=": trimmed, case-insensitive, quotes removed.
        { "link[rel=canonical]", "l1" },
        { "link[rel='shortcut icon']", "l2" },
        { "link[rel=apple-touch-icon]", "l3" },
        { "meta[http-equiv=content-language]", "m3" },
        { "input[type=image]", "in1" },
        { "link[rel=preload][as=image]", "l5" },
        // "~=": a regular expression found anywhere, case counts.
        { "link[rel~=icon]", "l2" },
        { "link[rel~=^(shortcut|ICON)]", "l2 l4" },
        // "*=": contains, ignoring case.
        { "[style*=background]", "d2" },
        { "a[href*=doi.org]", "a1" },
        // Classes.
        { ".ltx_abstract, .ltx_authors, .ltx_bibliography", "d2" },
        { ".ltx_authors .ltx_personname", "n1" },
        { ".ltx_authors .ltx_contact.ltx_role_affiliation", "c1" },
        { "h1.ltx_title_document", "h1" },
        { "section.abstract p", "p1" },
        { "article, main, body", "body art" },
    };
    for (const auto& [selector, expected] : cases)
        EXPECT_EQ(ids(document.select(selector)), expected) << selector;
}

TEST(HtmlSelector, TextOutsideTheLanguageMatchesNothing)
{
    const HtmlDocument document = HtmlDocument::parse(page);
    // One bad part spoils the whole text: "img," matches nothing although "img" alone finds three
    // elements. "[x~=(]" has the right form but holds a broken regular expression. The child
    // combinator, :first-child and |= are valid CSS that this language leaves out.
    for (const auto selector : { "", ",", "img,", "a[", "a[href", "[x~=(]", "a > b", "a:first-child", "[x|=y]" }) {
        EXPECT_FALSE(HtmlSelector::parse(selector)) << selector;
        // Selecting with such text gives an empty result rather than an error, so a caller who
        // needs to tell a bad selector from no match has to parse it first.
        EXPECT_TRUE(document.select(selector).empty()) << selector;
    }
}

TEST(HtmlSelector, SelectionBelowAnElementStaysBelowIt)
{
    const HtmlDocument document = HtmlDocument::parse(page);
    // The page has three img elements, but only i3 lies in the picture.
    const HtmlNode* picture = document.selectFirst("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(ids(picture->select("img")), "i3");
    EXPECT_EQ(ids(picture->select("source")), "s1");
    // The figure is above the div, so "figure img" below the div finds nothing.
    const HtmlNode* div = document.selectFirst("figure div");
    // The browser's querySelectorAll would find i2 here, since it also tests ancestors above the
    // starting element. This select wants every part of the selector matched below it.
    ASSERT_NE(div, nullptr);
    EXPECT_EQ(ids(div->select("figure img")), "");
    // A plain "img" finds i2 inside the div but not i1, which stands beside the div in the figure.
    EXPECT_EQ(ids(div->select("img")), "i2");
}
