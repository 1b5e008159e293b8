// The read-only markdown view on a display: the same pixels as the text-card painter, a
// restyle only when its render state changes, and tables as grids over their lines.
#include "Render/Painters/RichTextCardSnapshotRenderer.hpp"
#include "UI/Views/Markdown/BlockClipboard.hpp"
#include "UI/Views/Markdown/MarkdownRenderView.hpp"

#include "CanvasGtkSupport.hpp"
#include "ToolbarKitGtkSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tolvin::desktop {
namespace {

using testing::CapturedPixels;
using testing::WidgetWindow;

constexpr Rgba textColor { 0.2, 0.2, 0.2, 1 };
constexpr Rgba clear { 0, 0, 0, 0 };

MarkdownRenderState stateOf(const std::string& markdown, Rgba color = textColor)
{
    return MarkdownRenderState::forMarkdown(markdown, 1, std::nullopt, color, clear, true, MarkdownRenderContext::snapshot);
}

TEST(MarkdownRenderWidget, DrawsThePixelsOfTheSnapshotPainter)
{
    const std::string markdown = "# Notes\n\nSome **bold** and *italic* text that wraps onto a second line here.\n\n- one\n- two\n\n> quoted";
    MarkdownRenderView view;
    // The 300-point card below less 12 points on each side leaves 276, so both drawings wrap their
    // lines at the same places.
    view.set_size_request(276, -1);
    view.applyRenderState(stateOf(markdown));
    WidgetWindow window(view);
    ASSERT_TRUE(window.waitUntilShown(view));
    ASSERT_EQ(view.get_width(), 276);
    const CapturedPixels widget = CapturedPixels::of(view);

    // The painter draws the same text 12 points in, on a card without a background.
    CardCreationParameters parameters;
    parameters.richText = markdown;
    CardData card = CardData::create(CardKind::richText, "", parameters);
    card.setRichTextBackgroundColor(std::nullopt);
    const auto snapshot = RichTextCardSnapshotRenderer::renderSnapshotImage(card, { 300, double(widget.height) + 24 }, 1, false);
    ASSERT_TRUE(snapshot);
    const SnapshotBitmap& painted = *snapshot->image;
    EXPECT_EQ(view.get_height(), int(RichTextCardSnapshotRenderer::measuredContentHeight(card, 276)));

    int maximum = 0;
    double total = 0;
    for (int y = 0; y < widget.height; ++y) {
        // Skips 12 rows and then 12 pixels of 4 bytes, so for y = 0 the row starts 12 strides and
        // 48 bytes in. The painted rows are stepped by their stride, while the widget's bytes are
        // packed at width * 4 per row.
        const unsigned char* row = painted.pixels() + size_t(y + 12) * painted.stride() + 12 * 4;
        for (int x = 0; x < widget.width * 4; ++x) {
            const int difference = std::abs(int(row[x]) - int(widget.bytes[size_t(y) * size_t(widget.width) * 4 + size_t(x)]));
            maximum = std::max(maximum, difference);
            total += difference;
        }
    }
    // The mean hides a single bad byte: in a picture 276 by 100, one byte off by 200 adds only 200
    // / 110400, about 0.002. The maximum below bounds each byte by itself.
    EXPECT_LT(total / (double(widget.width) * widget.height * 4), 1.0);
    EXPECT_LE(maximum, 96);
}

TEST(MarkdownRenderWidget, StylesAgainOnlyWhenTheRenderStateChanges)
{
    MarkdownRenderView view;
    view.applyRenderState(stateOf("a<!--tolvin:blank-line:v1-->b"));
    EXPECT_EQ(view.restyleCount(), 1);
    EXPECT_EQ(view.appliedRenderState()->markdown, "a\u200Bb");

    // Equal inputs made anew do not style again; any change does.
    view.applyRenderState(stateOf("a<!--tolvin:blank-line:v1-->b", Rgba { 0.2, 0.2, 0.2, 1 }));
    EXPECT_EQ(view.restyleCount(), 1);
    view.applyRenderState(stateOf("a<!--tolvin:blank-line:v1-->b", Rgba { 0.2, 0.2, 0.3, 1 }));
    EXPECT_EQ(view.restyleCount(), 2);
    // Starts from the colour applied last, so that isSelectable is the only difference and the
    // third restyle can come from nothing else.
    MarkdownRenderState selectable = stateOf("a<!--tolvin:blank-line:v1-->b", Rgba { 0.2, 0.2, 0.3, 1 });
    selectable.isSelectable = false;
    view.applyRenderState(selectable);
    EXPECT_EQ(view.restyleCount(), 3);

    // Laying out at a new width does not style either.
    view.set_size_request(200, -1);
    WidgetWindow window(view);
    ASSERT_TRUE(window.waitUntilShown(view));
    view.set_size_request(120, -1);
    // The new width takes effect in a later frame; without this wait the count would be read
    // before the second layout and prove nothing about it.
    ASSERT_TRUE(window.waitForFrame());
    EXPECT_EQ(view.restyleCount(), 3);
    EXPECT_GE(view.get_height(), 1);
}

TEST(MarkdownRenderWidget, TablesAreGridsOverTheirLines)
{
    MarkdownRenderView view;
    view.set_size_request(300, -1);
    // Grid rows count the header as 0, alpha as 1 and beta as 2; the line of dashes gets no row.
    view.applyRenderState(stateOf("Intro\n\n| Name | Value |\n|---|---|\n| alpha | 1 |\n| beta | 2 |"));
    WidgetWindow window(view);
    ASSERT_TRUE(window.waitUntilShown(view));
    ASSERT_EQ(view.tableViews().size(), 1u);
    MarkdownTableGridView& grid = *view.tableViews()[0];
    const auto& frame = view.renderedText()->tableFrames().at(0).frame;
    const Rect bounds = window.boundsOf(grid);
    const Rect viewBounds = window.boundsOf(view);
    // Both bounds are in window coordinates, so their difference is the grid's offset inside the
    // view. It must equal the top that the text layout keeps for the table, or the grid would
    // cover other lines.
    EXPECT_EQ(bounds.minY() - viewBounds.minY(), frame.minY());
    EXPECT_GT(frame.minY(), 0);
    EXPECT_GE(view.get_height(), int(frame.maxY()));
    ASSERT_TRUE(grid.cell(0, 1) && grid.cell(2, 0));
    EXPECT_EQ(grid.cellText(0, 1), "Value");
    EXPECT_EQ(grid.cellText(2, 0), "beta");
    const auto* label = dynamic_cast<Gtk::Label*>(grid.cell(1, 0));
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->get_selectable());
    EXPECT_EQ(grid.cell(3, 0), nullptr);
}

// The clipboard's data under one MIME type, read back as a receiver reads it.
std::string readClipboard(const Glib::RefPtr<Gdk::Clipboard>& clipboard, const char* mimeType)
{
    // Both callbacks write here through a pointer into this stack frame, and done is set last so
    // that data is complete once the wait sees it.
    struct Read {
        bool done = false;
        std::string data;
    } read;
    const char* types[] = { mimeType, nullptr };
    gdk_clipboard_read_async(clipboard->gobj(), types, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto& read = *static_cast<Read*>(data);
            GInputStream* stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
            // No stream means the read failed, for instance because the type is not offered.
            // Setting done ends the wait at once, and the caller gets an empty string.
            if (!stream) {
                read.done = true;
                return;
            }
            // The clipboard's own content is written on this loop: read without blocking it.
            GOutputStream* memory = g_memory_output_stream_new_resizable();
            g_output_stream_splice_async(memory, stream,
                GOutputStreamSpliceFlags(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET), G_PRIORITY_DEFAULT, nullptr,
                [](GObject* target, GAsyncResult* spliced, gpointer data) {
                    auto& read = *static_cast<Read*>(data);
                    g_output_stream_splice_finish(G_OUTPUT_STREAM(target), spliced, nullptr);
                    GMemoryOutputStream* output = G_MEMORY_OUTPUT_STREAM(target);
                    // The size is passed because the stream's bytes carry no terminator, and the
                    // copy comes before the unref, which may free the buffer.
                    read.data.assign(static_cast<const char*>(g_memory_output_stream_get_data(output)),
                        g_memory_output_stream_get_data_size(output));
                    g_object_unref(target);
                    read.done = true;
                },
                &read);
            // The running splice holds its own reference to the source stream, so this one can go
            // now.
            g_object_unref(stream);
        },
        &read);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return read.done; }));
    return read.data;
}

TEST(MarkdownRenderWidget, CopiedBlocksOfferPlainPrivateRtfAndHtmlInThatOrder)
{
    const auto clipboard = Gdk::Display::get_default()->get_clipboard();
    const BlockPasteboardContent content({ { 0, "Title", "# Title", false }, { 1, "- a", "- a", true }, { 2, "- b [x](javascript:alert(1))", "- b [x](javascript:alert(1))", true } });
    BlockClipboard::write(clipboard, content);

    std::vector<std::string> types;
    for (const auto& type : clipboard->get_formats()->get_mime_types())
        types.push_back(type);
    EXPECT_EQ(types, (std::vector<std::string> { "text/plain;charset=utf-8", "com.tolvin.llm-markdown", "text/rtf", "text/html" }));
    EXPECT_EQ(readClipboard(clipboard, "text/plain;charset=utf-8"), "Title\n\n- a\n\n- b [x](javascript:alert(1))");
    // The two blocks flagged true are joined by a single newline here, while the plain text above
    // puts a blank line between all three.
    EXPECT_EQ(readClipboard(clipboard, "com.tolvin.llm-markdown"), "# Title\n\n- a\n- b [x](javascript:alert(1))");
    EXPECT_TRUE(readClipboard(clipboard, "text/rtf").starts_with("{\\rtf1"));
    const std::string html = readClipboard(clipboard, "text/html");
    EXPECT_NE(html.find("<h1>Title</h1>"), std::string::npos) << html;
    // The link's target is dropped from the HTML alone; the plain text and the private markdown
    // keep it as written.
    EXPECT_EQ(html.find("javascript"), std::string::npos) << html;
}

} // namespace
} // namespace tolvin::desktop
