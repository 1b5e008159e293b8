// The styling pass end to end: run dumps of styled fixtures against their goldens
// (tests/fixtures/Desktop/Markdown; TOLVIN_UPDATE_GOLDENS=1 rewrites them), table overlay
// ids, typing attributes and bad input.
#include "MarkdownTestSupport.hpp"

#include "Model/Models/SystemColors.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tolvin::desktop {
namespace {

using MarkdownStylingPass = testing::MarkdownStylingTest;

const std::filesystem::path fixtures = std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Markdown";

std::string readText(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST_F(MarkdownStylingPass, MatchesTheRunDumpGoldens)
{
    MarkdownTextViewState editor;
    editor.isEditable = true;
    editor.editorFontScale = 2;
    editor.editorBaseFontName = "Noto Sans Mono";
    editor.editorTextColor = { 0.9, 0.9, 0.9, 1 };
    editor.editorBackgroundColor = { 0.1, 0.1, 0.2, 1 };
    editor.markdownRenderContext = MarkdownRenderContext::chat;
    const std::pair<const char*, MarkdownTextViewState> cases[] = {
        { "headings", {} },
        { "lists", {} },
        { "spans", {} },
        { "tables", {} },
        // An editable view with a scale, a monospaced base font (no italic face) and dark colours.
        { "editor", editor },
    };
    const bool isUpdating = std::getenv("TOLVIN_UPDATE_GOLDENS") != nullptr;
    for (const auto& [name, view] : cases) {
        SCOPED_TRACE(name);
        const std::string dump = style(readText(fixtures / (std::string(name) + ".md")), view).runDump();
        const std::filesystem::path golden = fixtures / (std::string(name) + ".runs.txt");
        if (isUpdating)
            std::ofstream(golden, std::ios::binary) << dump;
        EXPECT_EQ(dump, readText(golden));
    }
}

// A pipe table of exactly `length` UTF-16 units.
std::string tableOfLength(size_t length)
{
    const std::string head = "| a | b |\n|---|---|\n| x | ";
    return head + std::string(length - head.size() - 2, 'y') + " |";
}

TEST_F(MarkdownStylingPass, GivesTablesOfOneTextDistinctOverlayIds)
{
    // (length × 31) XOR location would give both tables 3100.
    const std::string text = tableOfLength(100) + "\n\n" + std::string(2017 - 104, 'p') + "\n\n" + tableOfLength(99) + "\n";
    const StyledMarkdown styled = style(text);
    ASSERT_EQ(styled.tableOverlays.size(), 2u);
    EXPECT_EQ(styled.tableOverlays[0].range, (TextRange { 0, 100 }));
    EXPECT_EQ(styled.tableOverlays[1].range, (TextRange { 2017, 99 }));
    EXPECT_NE(styled.tableOverlays[0].id, styled.tableOverlays[1].id);
    EXPECT_EQ(styled.tableOverlays[0].signature().rows, (std::vector<std::vector<std::string>> { { "x", std::string(72, 'y') } }));
}

TEST_F(MarkdownStylingPass, StylesAnEmptyTextWithScaledTypingAttributesOnly)
{
    MarkdownTextViewState view;
    view.editorFontScale = 2;
    const StyledMarkdown styled = style("", view);
    EXPECT_TRUE(styled.runs.empty());
    EXPECT_TRUE(styled.tableOverlays.empty());
    EXPECT_EQ(styled.typingAttributes.font, TextFont::system(32));
    EXPECT_EQ(styled.typingAttributes.foregroundColor, defaultMarkdownTextColor);

    // A plain text view takes the defaults whatever the editor fields say.
    view.isEditorView = false;
    view.editorTextColor = { 1, 0, 0, 1 };
    view.markdownRenderContext = MarkdownRenderContext::chat;
    const StyledMarkdown plain = style("| a | b |\n|---|---|\n| 1 | 2 |", view);
    EXPECT_EQ(plain.typingAttributes.font, TextFont::system(16));
    ASSERT_EQ(plain.tableOverlays.size(), 1u);
    EXPECT_EQ(plain.tableOverlays[0].displayPolicy, MarkdownTableDisplayPolicy::fitContainer);
    EXPECT_EQ(plain.tableOverlays[0].theme.surface, (Rgba { 1, 1, 1, 1 }));
}

TEST_F(MarkdownStylingPass, TypesWithTheNearestVisibleAttributes)
{
    MarkdownTextViewState view;
    // After a link's hidden ")": the link text's attributes, the left one winning a tie.
    view.selectedRange = { 6, 0 };
    const StyledMarkdown styled = style("[a](b)", view);
    EXPECT_EQ(styled.typingAttributes.foregroundColor, systemBlue);
    EXPECT_EQ(styled.typingAttributes.link, "https://b");
    // A selection takes the attributes at its start.
    view.selectedRange = { 2, 3 };
    EXPECT_EQ(style("**bold** x", view).typingAttributes.font->weight, TextFont::bold);
}

TEST_F(MarkdownStylingPass, StylesBadInputWithoutFailing)
{
    // Ill-formed UTF-8 and a NUL become U+FFFD, which the ranges then count.
    const StyledMarkdown repaired = style(std::string("# a\xff\0b", 6));
    EXPECT_EQ(repaired.source, "# a\uFFFD\uFFFDb");
    EXPECT_EQ(repaired.length, 6u);
    ASSERT_FALSE(repaired.runs.empty());
    EXPECT_EQ(repaired.runs.back().range.end(), 6u);

    // Nesting as deep as the text asks for.
    std::string nested;
    for (int level = 0; level < 20000; ++level)
        nested += "- ";
    nested += "x\n\n";
    for (int level = 0; level < 20000; ++level)
        nested += ">";
    EXPECT_FALSE(style(nested + " *deep*").runs.empty());

    // Unclosed tags keep the text; the source is never changed.
    const std::string unclosed = "<span data-tq-font-scale=\"2\">open <u>and open";
    EXPECT_EQ(style(unclosed).source, unclosed);
}

} // namespace
} // namespace tolvin::desktop
