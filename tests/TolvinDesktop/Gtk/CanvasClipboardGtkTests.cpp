// The canvas's clipboard on a display: Ctrl+C offers the selected cards to other programs
// under the application's card type alone, and Ctrl+V turns what another program offers
// into cards. xdotool types the keys, xclip plays the other program.
#include "CanvasGtkSupport.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "UI/Kit/X11ClipboardTypeServer.hpp"
#include "UI/Views/Chat/ImageContentReader.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>

namespace tolvin::desktop::testing {
namespace {

// xdotool runs while this process's main loop waits for it: first hand the X server every
// request still buffered here (the window's title among them), or the search never ends.
bool xdotool(const std::string& arguments)
{
    gdk_display_sync(gdk_display_get_default());
    return std::system(("timeout 60 xdotool " + arguments).c_str()) == 0;
}

bool offers(CanvasScrollView& view, std::string_view type)
{
    const auto formats = view.get_clipboard()->get_formats();
    return formats && formats->contain_mime_type(std::string(type));
}

TEST(ClipboardWidgets, CtrlCOffersTheCardsAndCtrlVPastesWhatOthersOffer)
{
    tolvin::testing::TestFolder folder;
    const auto board = folder.path() / "board";
    copyTwelveCardBoard(board);
    CanvasHarnessWindow harness(board);
    ASSERT_TRUE(harness.loaded());
    harness.window().set_title("canvas-clipboard");
    CanvasViewModel& model = harness.model();
    CanvasScrollView& view = harness.scrollView();
    ASSERT_TRUE(runMainLoopUntil([&] { return view.get_mapped(); }));
    const Uuid copied = model.cards().front()->id;
    model.setSelectedCardIds({ copied });
    view.grab_focus();

    ASSERT_TRUE(runMainLoopUntil([&] { return view.clipboardActions().isCopyEnabled(); }));
    ASSERT_TRUE(xdotool("search --sync --name 'canvas-clipboard' windowfocus --sync key --clearmodifiers ctrl+c"));
    ASSERT_TRUE(runMainLoopUntil([&] { return offers(view, ClipboardTypes::tolvinCanvasCards); }));
    EXPECT_EQ(view.get_clipboard()->get_formats()->get_mime_types().size(), 1u);
    // Another program sees the type offered and reads the cards' JSON under it.
    const auto targets = outputOf("timeout 60 xclip -selection clipboard -t TARGETS -o");
    ASSERT_TRUE(targets);
    EXPECT_NE(targets->find("com.tolvin.canvas-cards"), std::string::npos) << *targets;
    const auto json = outputOf("timeout 60 xclip -selection clipboard -t com.tolvin.canvas-cards -o");
    ASSERT_TRUE(json);
    const auto cards = CanvasClipboardCard::decodeArray(*json);
    ASSERT_TRUE(cards) << *json;
    ASSERT_EQ(cards->size(), 1u);
    EXPECT_EQ(cards->front().id, copied);

    // Another program offers a pipe table as text.
    // xclip stays behind to serve the selection: it must not hold the test's output open.
    ASSERT_EQ(std::system("printf '| A | B |\\n|---|---|\\n| 1 | 2 |\\n' | xclip -selection clipboard -i >/dev/null 2>&1"), 0);
    ASSERT_TRUE(runMainLoopUntil([&] { return PasteboardSnapshot::offersText(OfferedContent::clipboard(view.get_clipboard())->mimeTypes()); }));
    ASSERT_TRUE(runMainLoopUntil([&] { return view.clipboardActions().isPasteEnabled(); }));
    const size_t before = model.cards().size();
    ASSERT_TRUE(xdotool("search --sync --name 'canvas-clipboard' windowfocus --sync key --clearmodifiers ctrl+v"));
    ASSERT_TRUE(runMainLoopUntil([&] { return model.cards().size() == before + 1; }));
    EXPECT_EQ(model.cards().back()->card.kind, CardKind::table);
    EXPECT_EQ(model.cards().back()->card.payload.as<TableCardContent>()->columns, (std::vector<std::string> { "A", "B" }));

    // Text with RTF beside it keeps its RTF.
    const std::string text = "Rich words";
    const std::string rtf = R"({\rtf1\ansi{\fonttbl\f0 Helvetica;}\f0 Rich \b words\b0})";
    GBytes* textBytes = g_bytes_new(text.data(), text.size());
    GBytes* rtfBytes = g_bytes_new(rtf.data(), rtf.size());
    GdkContentProvider* providers[] { gdk_content_provider_new_for_bytes("text/plain;charset=utf-8", textBytes),
        gdk_content_provider_new_for_bytes("text/rtf", rtfBytes) };
    GdkContentProvider* both = gdk_content_provider_new_union(providers, 2);
    gdk_clipboard_set_content(view.get_clipboard()->gobj(), both);
    g_object_unref(both);
    g_bytes_unref(textBytes);
    g_bytes_unref(rtfBytes);
    std::optional<bool> pasted;
    view.clipboardActions().paste([&](bool result) { pasted = result; });
    ASSERT_TRUE(runMainLoopUntil([&] { return pasted.has_value(); }));
    EXPECT_TRUE(*pasted);
    const CardData& richText = model.cards().back()->card;
    EXPECT_EQ(richText.kind, CardKind::richText);
    EXPECT_EQ(richText.payload.as<RichTextCardContent>()->markdown, text);
    EXPECT_EQ(richText.richTextRTFData(), std::vector<uint8_t>(rtf.begin(), rtf.end()));
}

// A content larger than one property reaches the other program in pieces, whole.
TEST(ClipboardWidgets, ALargeCardContentIsHandedOverInPieces)
{
    tolvin::testing::TestFolder folder;
    const auto board = folder.path() / "board";
    copyTwelveCardBoard(board);
    CanvasHarnessWindow harness(board);
    ASSERT_TRUE(harness.loaded());
    CanvasScrollView& view = harness.scrollView();
    ASSERT_TRUE(runMainLoopUntil([&] { return view.get_mapped(); }));

    std::string content;
    for (size_t index = 0; content.size() < 4 * X11ClipboardTypeServer::largestPiece + 123; ++index)
        content += std::to_string(index) + ",";
    GBytes* bytes = g_bytes_new(content.data(), content.size());
    GdkContentProvider* provider = gdk_content_provider_new_for_bytes(ClipboardTypes::tolvinCanvasCards.data(), bytes);
    gdk_clipboard_set_content(view.get_clipboard()->gobj(), provider);
    g_object_unref(provider);
    g_bytes_unref(bytes);

    const auto read = outputOf("timeout 60 xclip -selection clipboard -t com.tolvin.canvas-cards -o");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), content.size());
    EXPECT_TRUE(*read == content) << "the pieces came back out of order or incomplete";
}

} // namespace
} // namespace tolvin::desktop::testing
