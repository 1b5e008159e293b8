#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using tolvin::testing::expectMatchesGolden;

namespace {

using Registry = HTMLCardRuntimeRegistry;

std::string cardPage(std::string_view html, std::string_view css, std::string_view js, bool allowRemoteAssets,
    const std::optional<std::string>& state = std::nullopt)
{
    return Registry::composedDocument(html, css, js, allowRemoteAssets, state, HTMLCardDocumentParts {});
}

void name(std::string& page, const std::string& script, const std::string& label)
{
    const size_t at = page.find(script);
    ASSERT_NE(at, std::string::npos) << label;
    page.replace(at, script.size(), "<!-- " + label + " -->");
}

// The editor's script file is long and has tests of its own in the engine; the goldens
// show the constants written before it.
std::string withEditorNamed(std::string page)
{
    name(page, Registry::inlineTextEditorBody(), "inline editor");
    return page;
}

// The page with its fixed bridge scripts named instead, so that a golden shows what its
// case changes; fragment-local.html pins the scripts themselves.
std::string withBridgesNamed(std::string page, const std::optional<std::string>& state = std::nullopt)
{
    page = withEditorNamed(std::move(page));
    const auto name = [&page](const std::string& script, const std::string& label) { ::name(page, script, label); };
    name(Registry::inlineTextEditStyleTag(), "inline editor style");
    name(Registry::publicFunctionsBridgeScriptTag(), "public functions bridge");
    name(Registry::stateBridgeScriptTag(state), "state bridge, stored " + (state ? *state : "null"));
    name(Registry::sizeBridgeScriptTag(), "size bridge");
    return page;
}

size_t count(std::string_view text, std::string_view needle)
{
    size_t found = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1))
        ++found;
    return found;
}

} // namespace

TEST(HTMLRuntimeDocument, ComposedPagesMatchTheirGoldens)
{
    // A plain fragment without remote assets: the policy comes first in the head, the
    // card style is there though empty, and no card script element is made.
    expectMatchesGolden(withEditorNamed(cardPage("Hello", "", "", false)), "Desktop/HTMLRuntime/fragment-local.html");
    // With remote assets there is no policy at all; the script follows the markup.
    expectMatchesGolden(withBridgesNamed(cardPage("<p id=\"x\">Hi</p>", "p { color: red; }", "document.body.dataset.ready = 1;", true, R"({"n":1})"), R"({"n":1})"),
        "Desktop/HTMLRuntime/fragment-remote.html");
    // A whole document whose head tag is in capitals with an attribute: the head content
    // goes right after that tag, the script before the closing body tag.
    expectMatchesGolden(withBridgesNamed(cardPage("<!DOCTYPE html><HTML><HEAD lang=\"en\"><title>T</title></HEAD><BODY><p>x</p></BODY></HTML>", "p{}", "go();", false)),
        "Desktop/HTMLRuntime/document-head-attributes.html");
    // A header element is no head: the fragment keeps its wrapper and its policy.
    expectMatchesGolden(withBridgesNamed(cardPage("<header>Top</header><p>Body</p>", "", "", false)), "Desktop/HTMLRuntime/header-fragment.html");
}

TEST(HTMLRuntimeDocument, TellsWholeDocumentsByWholeTagNames)
{
    const std::vector<std::pair<std::string_view, bool>> cases {
        { "<!DOCTYPE html><p>x</p>", true },
        { "<html><p>x</p></html>", true },
        { "<HEAD>", true },
        { "<body class=\"a\">x", true },
        { "<body\n>x", true },
        { "<header>Top</header>", false },
        { "<headline>", false },
        { "<bodyguard>", false },
        { "<htmlish>", false },
        { "text about <html", true },
        { "plain text", false },
    };
    for (const auto& [html, isDocument] : cases)
        EXPECT_EQ(Registry::looksLikeFullDocument(html), isDocument) << html;
}

TEST(HTMLRuntimeDocument, PutsHeadContentAndScriptsWhereTheDocumentAllows)
{
    // After the head's opening tag, past a header element that stands before it.
    EXPECT_EQ(Registry::injectHeadContent("C", "<header></header><head id=\"h\"><title>t</title></head>"),
        "<header></header><head id=\"h\">\nC\n<title>t</title></head>");
    // No head but a body: a new head before the body.
    EXPECT_EQ(Registry::injectHeadContent("C", "<html><BODY>x</BODY></html>"), "<html><head>\nC\n</head>\n<BODY>x</BODY></html>");
    // Neither: a new head at the very start.
    EXPECT_EQ(Registry::injectHeadContent("C", "<html>x</html>"), "<head>\nC\n</head>\n<html>x</html>");
    EXPECT_EQ(Registry::injectHeadContent("", "<html>x</html>"), "<html>x</html>");

    // Before the last of two closing body tags; appended without one.
    EXPECT_EQ(Registry::injectScript("S", "<body>a</body>b</BODY>"), "<body>a</body>b\nS\n</BODY>");
    EXPECT_EQ(Registry::injectScript("S", "<html>x"), "<html>x\nS");
    EXPECT_EQ(Registry::injectScript("", "<html>x"), "<html>x");
}

TEST(HTMLRuntimeDocument, KeepsScriptTextInsideItsElements)
{
    // JSON with every "/" escaped, so a closing script tag in text cannot end an element.
    EXPECT_EQ(Registry::javaScriptStringLiteral("a\"b\\c</script>\n"), R"("a\"b\\c<\/script>\n")");
    EXPECT_EQ(Registry::javaScriptStringLiteral(""), R"("")");
    EXPECT_EQ(Registry::javaScriptStringLiteral("\xff"), R"("")");

    const std::string page = cardPage("x", "", " \n\t ", false, R"({"html":"</script><script>alert(1)</script>"})");
    EXPECT_EQ(count(page, "</script>"), 4u) << "public functions, state and size bridges and the inline editor only";
    EXPECT_NE(page.find(R"(const storedState = "{\"html\":\"<\/script><script>alert(1)<\/script>\"}";)"), std::string::npos);
    EXPECT_NE(cardPage("x", "", "", false).find("const storedState = null;"), std::string::npos);
}

TEST(HTMLRuntimeDocument, LeavesBridgesOutWhenAsked)
{
    const std::string page = Registry::composedDocument("x", "", "", false, std::nullopt,
        HTMLCardDocumentParts {
            .includeStateBridge = false,
            .includeSizeBridge = false,
            .includeInlineTextEditBridge = false,
            .additionalHeadContent = { "", "<meta name=\"extra\">" },
            .additionalBodyScripts = { "<script>a()</script>", "<script>b()</script>" },
        });
    EXPECT_EQ(page.find("TolvinState"), std::string::npos);
    EXPECT_EQ(page.find("TolvinSizeBridge"), std::string::npos);
    EXPECT_EQ(page.find("TolvinInlineTextEdit"), std::string::npos);
    EXPECT_EQ(page.find("tolvin-inline-text-selected"), std::string::npos);
    EXPECT_NE(page.find("<style></style>\n<meta name=\"extra\">\n</head>"), std::string::npos);
    EXPECT_TRUE(page.ends_with("<script>a()</script>\n<script>b()</script>\n</body>\n</html>"));
}
