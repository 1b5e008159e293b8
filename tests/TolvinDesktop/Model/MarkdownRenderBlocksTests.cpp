// Markdown split into selectable blocks, and the four forms copying them offers.
#include "Model/Markdown/BlockPasteboardContent.hpp"
#include "Model/Markdown/ChatRichText.hpp"
#include "Model/Markdown/MarkdownRtfWriter.hpp"
#include "Model/Markdown/MarkdownSelectableBlockBuilder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvin::desktop {
namespace {

using Block = MarkdownSelectableBlock;
using Blocks = std::vector<Block>;

// Returns the list by value for comparing contents. The cache test below keeps the returned
// handles instead, because there identity matters.
Blocks blocksOf(std::string_view text)
{
    return *MarkdownSelectableBlockBuilder::blocks(text);
}

TEST(MarkdownRenderBlocks, TextsSplitIntoTopLevelBlocksAndListItems)
{
    // The fields of an expected block are its index, its plain text, its Markdown source and
    // whether it is a list item.
    const struct {
        std::string text;
        Blocks expected;
    } cases[] = {
        { "", {} },
        { " \t\n\n  ", {} },
        { "word", { { 0, "word", "word", false } } },
        { "# Title\n\nSome *emphasis* and ``a`b``.",
            { { 0, "Title", "# Title", false }, { 1, "Some emphasis and `a`b`.", "Some *emphasis* and ``a`b``.", false } } },
        { "- one\n- two\n\n1. three\n",
            { { 0, "- one", "- one", true }, { 1, "- two", "- two", true }, { 2, "1. three", "1. three", true } } },
        { "- outer\n  - inner\n  - more\n", { { 0, "- outer\n  - inner\n  - more", "- outer\n  - inner\n  - more", true } } },
        { "```\ncode\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n> one\n>\n> two",
            { { 0, "```\ncode\n```", "```\ncode\n```", false }, { 1, "| a | b |\n|---|---|\n| 1 | 2 |", "| a | b |\n|---|---|\n| 1 | 2 |", false },
                { 2, "> one\n>\n> two", "> one\n>\n> two", false } } },
        { "Say \"hi\" -- [there](https://x.test) ![pic](p.png)\nnext  \nline <b>x</b>",
            { { 0, "Say \u201chi\u201d \u2013 there pic next\nline <b>x</b>", "Say \"hi\" -- [there](https://x.test) ![pic](p.png)\nnext  \nline <b>x</b>", false } } },
        { "[ref]: https://x.test\n", { { 0, "[ref]: https://x.test", "[ref]: https://x.test", false } } },
        { "<!-- note -->\n\ntext", { { 0, "<!-- note -->", "<!-- note -->", false }, { 1, "text", "text", false } } },
    };
    // A nested list stays inside its outer item, so it gives one block. In the plain text, quotes
    // and dashes become typographic, a link leaves its label, an image its alt text, and a soft
    // line break becomes a space, while two trailing spaces keep the break. Code, tables and
    // quotes keep their source in both forms.
    for (const auto& testCase : cases)
        EXPECT_EQ(blocksOf(testCase.text), testCase.expected) << testCase.text;
}

TEST(MarkdownRenderBlocks, WindowsLineEndsGiveTheSameBlocksUnderTheirOwnKey)
{
    const auto unix = MarkdownSelectableBlockBuilder::blocks("a\n\n- b\n- c\n");
    const auto windows = MarkdownSelectableBlockBuilder::blocks("a\r\n\r\n- b\r\n- c\r\n");
    // With the dereference the contents are compared; without it, below, the handles are. Equal
    // blocks under different handles show that each spelling of the line ends has its own cache
    // entry.
    EXPECT_EQ(*windows, *unix);
    EXPECT_NE(windows, unix);
    EXPECT_EQ(MarkdownSelectableBlockBuilder::blocks("a\n\n- b\n- c\n"), unix);

    // Once enough other texts were split the entry is gone; splitting again agrees.
    for (size_t index = 0; index < MarkdownSelectableBlockBuilder::cacheLimit; ++index)
        MarkdownSelectableBlockBuilder::blocks("text " + std::to_string(index));
    const auto again = MarkdownSelectableBlockBuilder::blocks("a\n\n- b\n- c\n");
    // The old list is still held by `unix`, so the new one cannot reuse its address, and unequal
    // handles prove a fresh split.
    EXPECT_NE(again, unix);
    EXPECT_EQ(*again, *unix);
}

TEST(MarkdownRenderBlocks, DeepNestingAndBadBytesSplitWithoutFailing)
{
    // Each "- " opens a list inside the item before it, 20000 levels on one line. Code that
    // recursed once per level could run out of stack here.
    std::string nested;
    for (int level = 0; level < 20000; ++level)
        nested += "- ";
    nested += "x";
    EXPECT_EQ(blocksOf(nested).size(), 1u);
    // The invalid byte and the NUL each become U+FFFD. The string is joined from pieces because a
    // NUL inside a literal would end it early, and "\xff" directly followed by "b" would be read
    // as one longer hex escape.
    EXPECT_EQ(blocksOf(std::string("a\xff") + '\0' + "b"), (Blocks { { 0, "a\uFFFD\uFFFDb", "a\uFFFD\uFFFDb", false } }));
}

TEST(MarkdownRenderBlocks, CopiedTextsJoinListItemsByOneLineAndOtherBlocksByABlankLine)
{
    const Block first { 0, "One", "One", false };
    // The two items have indexes 1 and 4, so a join that asked for consecutive indexes would fail
    // the Markdown check below.
    const Block itemA { 1, "- a", "- a", true };
    const Block itemB { 4, "- b", "- b", true };
    const Block last { 5, "Two", "**Two**", false };
    const BlockPasteboardContent content({ first, itemA, itemB, last });
    EXPECT_EQ(content.plainText(), "One\n\n- a\n\n- b\n\nTwo");
    // One line break joins two neighbouring list items; a blank line separates the other pairs.
    // The plain text above uses a blank line throughout.
    EXPECT_EQ(content.markdownText(), "One\n\n- a\n- b\n\n**Two**");
    EXPECT_EQ(BlockPasteboardContent({ last }).markdownText(), "**Two**");
    EXPECT_EQ(BlockPasteboardContent({}).plainText(), "");

    std::vector<std::string_view> types;
    for (const auto& representation : content.representations())
        types.push_back(representation.mimeType);
    EXPECT_EQ(types, (std::vector<std::string_view> { "text/plain;charset=utf-8", "com.tolvin.llm-markdown", "text/rtf", "text/html" }));
}

TEST(MarkdownRenderBlocks, HtmlDropsRawHtmlAndScriptLinks)
{
    // The plain text is left empty, so whatever the HTML contains must come from the Markdown
    // source.
    const BlockPasteboardContent content({ { 0, "", "[click](javascript:alert(1)) <script>alert(2)</script> [ok](https://x.test)\n\n| a |\n|---|\n| b |", false } });
    const std::string html = content.html();
    EXPECT_EQ(html.find("javascript"), std::string::npos) << html;
    EXPECT_EQ(html.find("<script"), std::string::npos) << html;
    // The ordinary link has to survive, otherwise dropping all links would satisfy the checks
    // above.
    EXPECT_NE(html.find("<a href=\"https://x.test\">ok</a>"), std::string::npos) << html;
    EXPECT_NE(html.find("<table>"), std::string::npos) << html;
}

TEST(MarkdownRenderBlocks, RtfCarriesStylesListsAndEscapedText)
{
    const std::string rtf = MarkdownRtfWriter::rtf("# Head\n\n*it* **bold** `c{o}de` [web](https://x.test) [js](javascript:x)\n\n3. é😀\n4. b\n");
    EXPECT_TRUE(rtf.starts_with("{\\rtf1")) << rtf;
    EXPECT_TRUE(rtf.ends_with("}")) << rtf;
    for (const std::string_view expected : { "{\\b\\fs36 Head}", "{\\i it}", "{\\b bold}", "{\\f1 c\\{o\\}de}",
             "HYPERLINK \"https://x.test\"", " js\\par", "3.\\tab", "4.\\tab", "\\u233 \\u-10179 \\u-8704 " }) {
        EXPECT_NE(rtf.find(expected), std::string::npos) << expected << "\n" << rtf;
    }
    EXPECT_EQ(rtf.find("javascript"), std::string::npos) << rtf;
    // Braces balance, so readers see one document.
    int depth = 0;
    for (size_t index = 0; index < rtf.size(); ++index) {
        // Skips the character after a backslash, so an escaped brace such as the one in "c\{o" is
        // not counted as a group.
        if (rtf[index] == '\\') {
            ++index;
            continue;
        }
        depth += rtf[index] == '{' ? 1 : rtf[index] == '}' ? -1 : 0;
        // Checked at each step, because a closing brace ahead of its opening one, as in "}{",
        // would still add up to 0 at the end.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST(MarkdownRenderBlocks, ChatMessagesShowTheirFirstParagraphsThroughTheRendererTheirSwitchesPick)
{
    const struct {
        std::string text;
        std::optional<int64_t> maxBlocks;
        std::string expected;
    } cuts[] = {
        { "a\r\n\r\nb", std::nullopt, "a\r\n\r\nb" },
        { "a\n\nb", 0, "" },
        { "a\n\nb", -3, "" },
        { "one\n\ntwo\n\nthree", 2, "one\n\ntwo" },
        { "one\r\n\r\ntwo\r\n\r\nthree", 2, "one\n\ntwo" },
        { "one\ntwo", 2, "one\ntwo" },
        { "a\n\n\n\nb", 2, "a\n\n" },
        { "```\nx\n\ny\n```", 1, "```\nx" },
    };
    // The cut goes by blank lines, not by Markdown blocks, so a fence can be cut open.
    // "a\n\n\n\nb" splits into "a", "" and "b", and the first two rejoin as "a\n\n". Without a
    // limit the text keeps its CR LF; in the limited case with CR LF, the result has plain line
    // feeds. Zero or a negative limit shows nothing.
    for (const auto& cut : cuts)
        EXPECT_EQ(ChatRichText::displayMarkdown(cut.text, cut.maxBlocks), cut.expected) << cut.text;

    using Renderer = ChatRichTextRenderer;
    // Having nothing to show is decided before the selection switches are looked at.
    EXPECT_EQ(ChatRichText::renderer(" \n\t", { .allowsSelection = true }), Renderer::empty);
    EXPECT_EQ(ChatRichText::renderer("a\n\nb", { .maxBlocks = 0 }), Renderer::empty);
    // With selection off, the request for a selectable text view has no effect.
    EXPECT_EQ(ChatRichText::renderer("a", { .allowsSelection = false, .useSelectableTextView = true }), Renderer::renderView);
    EXPECT_EQ(ChatRichText::renderer("a", { .allowsSelection = true, .combineTextBlocks = true }), Renderer::selectableRenderView);
    EXPECT_EQ(ChatRichText::renderer("a", { .allowsSelection = true }), Renderer::blocks);

    // The chat switches have other names in the selection configuration: block drag sets the drag
    // to external targets, and the selection handle sets debug selection.
    const BlockSelectionConfiguration blocks = ChatRichText::blockSelectionConfiguration({ .allowsBlockDrag = false, .showsSelectionHandle = true });
    EXPECT_FALSE(blocks.allowsDragToExternal);
    EXPECT_TRUE(blocks.debugSelectionEnabled);
    EXPECT_EQ(blocks.dragThreshold, 6);

    EXPECT_EQ(ChatRichText::rtfData(""), std::nullopt);
    // The empty fallback turns a missing result into a failed check instead of a read of an empty
    // optional.
    EXPECT_TRUE(ChatRichText::rtfData("**hi**").value_or("").starts_with("{\\rtf1"));
}

} // namespace
} // namespace tolvin::desktop
