// Link cards to and from the document of their markdown file.
#include "Model/Utilities/DesktopFilesystemMarkdownLinkBridge.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using Bridge = DesktopFilesystemMarkdownLinkBridge;

// Takes a link card to its file document, through the codec's text and back, and pins what
// survives the trip. The sample fills the fields with distinct values, so a lost one shows up in
// the comparison. Row items get new ids when read, so rowsOf reduces them to label and content.
// The second test builds a document by hand, with values no card would write, to show how reading
// settles them.
LinkCardContent sampleLink()
{
    return {
        .source = LinkCardSource::local,
        .url = "file:///tmp/a.pdf",
        .images = { "https://a.example/1.png", "https://a.example/2.png" },
        .heroImageAspectRatio = 1.5,
        .currentImageIndex = 1,
        .note = "Note",
        .summary = "Summary",
        .richText = "Body",
        .sanitizedHTML = "<p>x</p>",
        .rowItems = { CardRowItem::keyValue("Price", "$5"), CardRowItem::todo(true) },
        .availableFields = { CardRowItem::rating(4) },
        .availableImages = { "https://a.example/3.png" },
        .hiddenRowItems = { CardRowItem::expandableList("Tags", { "a", "b" }, true) },
        .isLoading = true,
        .isImageHidden = true,
        .isTemplate = true,
        .usesManualSize = true,
    };
}

std::vector<std::pair<std::string, CardRowContent>> rowsOf(const std::vector<CardRowItem>& items)
{
    std::vector<std::pair<std::string, CardRowContent>> rows;
    for (const auto& item : items)
        rows.emplace_back(item.label, item.content);
    return rows;
}

TEST(ProjectStoreLinkBridge, RoundTripKeepsWhatTheFileHolds)
{
    const LinkCardContent original = sampleLink();
    const FilesystemMarkdownLinkCardDocument document = Bridge::document(original);
    EXPECT_EQ(document.source, "local");
    EXPECT_EQ(document.rowItems[1].type, "todo");
    // A row carries only the payload that its type names.
    EXPECT_TRUE(document.rowItems[1].todo && !document.rowItems[1].keyValue && !document.rowItems[1].rating);

    const LinkCardContent back = Bridge::content(FilesystemMarkdownLinkCardCodec::decode(FilesystemMarkdownLinkCardCodec::encode(document)));
    LinkCardContent expected = original;
    // The file does not hold the HTML or these three flags, so they come back unset. isTemplate is
    // not listed here and must survive as true.
    expected.sanitizedHTML.reset();
    expected.isLoading = expected.isImageHidden = expected.usesManualSize = false;
    // Taking the rows from the result keeps their new ids out of the whole-card comparison; their
    // contents are compared separately below.
    expected.rowItems = back.rowItems;
    expected.availableFields = back.availableFields;
    expected.hiddenRowItems = back.hiddenRowItems;
    EXPECT_EQ(back, expected);
    EXPECT_EQ(rowsOf(back.rowItems), rowsOf(original.rowItems));
    EXPECT_EQ(rowsOf(back.availableFields), rowsOf(original.availableFields));
    EXPECT_EQ(rowsOf(back.hiddenRowItems), rowsOf(original.hiddenRowItems));
    EXPECT_NE(back.rowItems[0].id, original.rowItems[0].id);
}

TEST(ProjectStoreLinkBridge, ReadingIsLenient)
{
    using Row = WorkspaceRowItem;
    FilesystemMarkdownLinkCardDocument document;
    // The match is case-sensitive, so "Local" is not "local" and reads as remote.
    document.source = "Local";
    document.images = { "", "https://a.example/1.png", "not a url at all" };
    // Kept as it stands: the index stays 5 although only one image is left after the empty and
    // malformed ones are dropped.
    document.currentImageIndex = 5;
    document.rowItems = {
        Row("Stars", "rating", std::nullopt, std::nullopt, std::nullopt, std::nullopt),
        Row("List", "expandable_list", std::nullopt, std::nullopt, std::nullopt, std::nullopt),
        Row("Other", "unknown", Row::KeyValuePayload { "v" }, std::nullopt, Row::TodoPayload { true }, std::nullopt),
    };
    const LinkCardContent content = Bridge::content(document);
    EXPECT_EQ(content.source, LinkCardSource::remote);
    EXPECT_EQ(content.images, (std::vector<std::string> { "https://a.example/1.png" }));
    EXPECT_EQ(content.currentImageIndex, 5);
    EXPECT_EQ(content.rowItems[0].content, (CardRowContent { CardRowContent::Rating { 0 } }));
    EXPECT_EQ(content.rowItems[1].content, (CardRowContent { CardRowContent::ExpandableList {} }));
    EXPECT_EQ(content.rowItems[2].content, (CardRowContent { CardRowContent::KeyValue { "v" } }));
}

} // namespace
} // namespace tolvin::desktop
