// The quick-add link entry's reading of the clipboard: whole-text addresses, bare hosts,
// links found among words, and what is no address.
#include "Model/ViewModels/CanvasScreen/CanvasQuickAddController.hpp"
#include "Model/ViewModels/CanvasScreen/QuickAddLinks.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

// Turns clipboard content into one web address or none. A table runs whole texts through
// extractFirstURLString, and a second test hands clipboardURLString snapshots to show which
// clipboard type it reads first and when it falls back.
TEST(CanvasScreenQuickAddLinks, ClipboardTextBecomesOneAddressOrNone)
{
    struct Case {
        const char* text;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        { "  https://example.com/a?b=1 \n", "https://example.com/a?b=1" },
        { "HTTP://Example.com/X", "HTTP://Example.com/X" },
        { "example.com/path", "https://example.com/path" },
        { "example.com", "https://example.com" },
        { "localhost", "https://localhost" },
        { "Read this: https://news.example/story, it is good", "https://news.example/story" },
        { "see www.example.org.", "https://www.example.org" },
        { "notes about (docs.example.com/guide) today", "https://docs.example.com/guide" },
        { "hello world", std::nullopt },
        { "version 1.2 is out", std::nullopt },
        { "", std::nullopt },
        { " \n\t ", std::nullopt },
        { "ftp://files.example/a b", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuickAddLinks::extractFirstURLString(c.text), c.url);
    }
}

TEST(CanvasScreenQuickAddLinks, TheURLTypeIsReadBeforeThePlainText)
{
    PasteboardSnapshot clipboard;
    clipboard.offeredTypes = { "text/uri-list", "text/plain" };
    // Lines in a URI list end in CRLF, which must not become part of the address.
    clipboard.dataByType["text/uri-list"] = "https://typed.example/page\r\n";
    clipboard.plainText = "https://plain.example";
    EXPECT_EQ(CanvasQuickAddController::clipboardURLString(clipboard), "https://typed.example/page");

    clipboard.dataByType.erase("text/uri-list");
    // The offered types are cut down along with the data, so the snapshot stays consistent.
    clipboard.offeredTypes = { "text/plain" };
    EXPECT_EQ(CanvasQuickAddController::clipboardURLString(clipboard), "https://plain.example");
    clipboard.plainText = "nothing here";
    EXPECT_FALSE(CanvasQuickAddController::clipboardURLString(clipboard));
    EXPECT_FALSE(CanvasQuickAddController::clipboardURLString(PasteboardSnapshot {}));
}

} // namespace
} // namespace tolvin::desktop::testing
