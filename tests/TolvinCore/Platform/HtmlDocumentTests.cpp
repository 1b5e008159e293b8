/*
 * Checks the HTML tree: parsing whole documents and fragments, reading text and attributes,
 * removing nodes and writing the tree back out. The parser repairs its input as browsers do, so
 * the tree often holds elements the source never mentions. Nodes are handed out as plain pointers,
 * which have to stay readable after their node is removed while the document lives.
 */
#include "Platform/HtmlDocument.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

TEST(HtmlDocument, ParsesLikeABrowserAndKeepsTheTreeParts)
{
    // The source has no html, head or body tag, yet head() and body() must find the elements the
    // parser adds.
    const HtmlDocument document = HtmlDocument::parse("<title> A &amp; B </title><p>x");
    ASSERT_NE(document.head(), nullptr);
    ASSERT_NE(document.body(), nullptr);
    // The title is decoded and trimmed, unlike attribute values, which keep their outer spaces.
    EXPECT_EQ(document.title(), "A & B");
    EXPECT_EQ(HtmlDocument::parse("<p>no title").title(), "");
    const HtmlDocument withMeta = HtmlDocument::parse(R"(<meta NAME="x" content=" y ">)");
    const HtmlNode* meta = withMeta.selectFirst("meta");
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->attribute("name"), "x");
    EXPECT_EQ(meta->attribute("content"), " y ");
    // A missing attribute reads as an empty string, so only hasAttribute tells it from one that is
    // present but empty.
    EXPECT_EQ(meta->attribute("missing"), "");
    EXPECT_FALSE(meta->hasAttribute("missing"));
}

// The sanitiser's text keeps the serializer's escapes, so they are pinned here.
TEST(HtmlDocument, SerializerEscapesAFixedSet)
{
    const HtmlDocument document = HtmlDocument::parse(
        "<!DOCTYPE html><p title='a\"b&amp;c<d>e&#39;'>1 &lt; 2 &amp;&amp; 3 &gt; 2 \"q\" 'a' &nbsp;&copy;</p>"
        "<script>if (a < b && c) {}</script><br><img src=x>");
    // Double quotes are escaped in attribute values but not in text, while &, < and > are escaped
    // in both. Script content is written raw. Other references are not restored: &#39; becomes a
    // plain apostrophe, and &nbsp; and &copy; become the characters themselves.
    EXPECT_EQ(document.html(),
        "<!DOCTYPE html><html><head></head><body>"
        "<p title=\"a&quot;b&amp;c&lt;d&gt;e'\">1 &lt; 2 &amp;&amp; 3 &gt; 2 \"q\" 'a' \u00a0\u00a9</p>"
        "<script>if (a < b && c) {}</script><br><img src=\"x\"></body></html>");
}

TEST(HtmlDocument, TextReadsAsAReaderSeesIt)
{
    const HtmlDocument document = HtmlDocument::parse(
        "<body> <p>One\n  two</p><p>three<b>four</b></p><script>no()</script><style>p{}</style>five<br>six </body>");
    // Block boundaries and br read as one space, but an inline element adds none, hence
    // "threefour". Script and style contribute nothing. ownText, in contrast, keeps the line break
    // and the indentation.
    EXPECT_EQ(document.body()->text(), "One two threefour five six");
    EXPECT_EQ(document.selectFirst("p")->ownText(), "One\n  two");
}

TEST(HtmlDocument, RemovedNodesStaySafeToTouch)
{
    HtmlDocument document = HtmlDocument::parse("<div><noscript><img src=a></noscript><p>kept</p></div>");
    // Selecting the img works only because noscript content is parsed into elements rather than
    // kept as text.
    const auto selected = document.select("noscript, img");
    ASSERT_EQ(selected.size(), 2u);
    for (HtmlNode* node : selected)
        document.remove(*node);
    // Document order puts noscript first, so the loop removed the img from a subtree that was
    // already detached. This call removes the same node twice, which must do no harm.
    document.remove(*selected[0]);
    EXPECT_EQ(selected[1]->attribute("src"), "a");
    EXPECT_EQ(document.body()->innerHtml(), "<div><p>kept</p></div>");
}

TEST(HtmlDocument, FragmentsParseInTheirContext)
{
    const auto nodes = HtmlDocument::parseFragment(R"(<link rel="preload" as="image" href="/a.jpg">)", "head");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->tagName(), "link");
    // The fragment's own html and body tags are dropped along with the class, and text after the
    // closing tags still lands in the body.
    const HtmlDocument body = HtmlDocument::parseBodyFragment("<html><body class=x><p>a</p></body></html>b");
    EXPECT_EQ(body.body()->outerHtml(), "<body><p>a</p>b</body>");
}

// Unbounded, 20,000 unclosed divs cost gigabytes in parse-error records and the tree
// walks would run out of stack.
TEST(HtmlDocument, HostileNestingIsFlattenedNotFatal)
{
    std::string html;
    for (int i = 0; i < 20000; ++i)
        html += "<div>";
    html += "deep";
    const HtmlDocument document = HtmlDocument::parse(html);
    EXPECT_EQ(document.body()->text(), "deep");
    // Flattening limits the depth, not the content: all 20,000 elements and the innermost text
    // have to survive it.
    EXPECT_EQ(document.select("div").size(), 20000u);
    EXPECT_FALSE(document.html().empty());
}
