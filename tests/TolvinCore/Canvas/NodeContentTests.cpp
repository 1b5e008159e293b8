/*
 * Checks the payloads a canvas card can hold: how they compare, how they are written to JSON and
 * which records are refused, together with the card sizes derived from an aspect. A record names
 * its kind under type and keeps the payload under a key of the same name, and decoding picks the
 * payload by that tag. Required keys must be present and well formed, while optional ones may be
 * missing and are then left out on writing. Small builders at the top make the link and preview
 * values that the tests vary.
 */
#include "Canvas/CardSizeHelpers.hpp"
#include "Canvas/NodeContent.hpp"

#include "CanvasTestSupport.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using node::Content;
using node::LinkContent;
using node::MediaContent;
using tolvin::testing::sortedKeys;

namespace {

// Title and summary vary because the signature is built from them; url and category are fixed.
LinkPreview preview(std::string title, std::optional<std::string> summary = std::nullopt)
{
    LinkPreview preview;
    preview.title = std::move(title);
    preview.summary = std::move(summary);
    preview.url = "https://example.com/launch";
    preview.category = LPCategory::article;
    return preview;
}

// A link without any optional part, the starting point for tests that change one thing at a time.
LinkContent link()
{
    LinkContent link;
    link.url = "https://example.com/launch";
    link.previewStage = node::PreviewStage::generated;
    return link;
}

TEST(NodeContent, LinkPreviewSignature)
{
    EXPECT_EQ(LinkContent::previewSignature(std::nullopt), std::nullopt);
    // The signature is category, title and summary joined by bars. A missing summary leaves its
    // place empty, so the last bar stays.
    EXPECT_EQ(LinkContent::previewSignature(preview("Launch")), "article|Launch|");
    EXPECT_EQ(LinkContent::previewSignature(preview("Launch", "Soon")), "article|Launch|Soon");
}

TEST(NodeContent, LinksCompareTheirPreviewsOnlyBySignature)
{
    auto a = link();
    a.preview = preview("Launch");
    auto b = a;
    // Neither the image nor the url is part of the signature, so changing both leaves the links
    // equal, and their hashes have to agree as well.
    b.preview->image = LPImage { "https://example.com/hero.png", 1200, 800, std::nullopt };
    b.preview->url = "https://example.com/other";
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));

    auto retitled = a;
    retitled.preview->title = "Landing";
    EXPECT_NE(a, retitled);

    auto withoutPreview = a;
    // Having no preview differs from having one, whatever its contents.
    withoutPreview.preview.reset();
    EXPECT_NE(a, withoutPreview);

    auto zeroAspect = link();
    // Zero is a stored value and must not be taken for an absent aspect.
    zeroAspect.mediaAspect = 0;
    EXPECT_NE(link(), zeroAspect);

    auto chatting = link();
    // Even a chat without messages counts as present.
    chatting.chat = node::ChatContent {};
    EXPECT_NE(link(), chatting);
}

TEST(NodeContent, LinkJsonKeepsAbsentFieldsOut)
{
    const auto minimal = link().toJSON();
    // A link with no optional part set writes just these three keys; false is written out, not
    // dropped.
    EXPECT_EQ(sortedKeys(minimal), (std::vector<std::string> { "isLoading", "previewStage", "url" }));
    EXPECT_EQ(fromJSONValue<LinkContent>(minimal), link());

    auto full = link();
    full.preview = preview("Launch", "Soon");
    full.isLoading = true;
    full.previewStage = node::PreviewStage::loading;
    full.mediaAspect = 1.5;
    // The size is set through a method but appears in the JSON as the nested object mediaSize,
    // checked below.
    full.setResolvedMediaSize(Size { 300, 200 });
    full.chat = node::ChatContent {};
    full.chat->updatedAt = DateTime::referenceDate;
    const auto json = full.toJSON();
    EXPECT_EQ(tolvin::testing::valueAt(json, { "mediaSize" }).serialized(), R"({"width":300,"height":200})");
    const auto decoded = fromJSONValue<LinkContent>(json);
    // Link equality sees the preview's category, title and summary but not its url or image.
    EXPECT_EQ(decoded, full);
    EXPECT_EQ(decoded.preview->summary, "Soon");

    // Clearing the size has to remove the key altogether, not write it as null.
    full.setResolvedMediaSize(std::nullopt);
    EXPECT_FALSE(full.toJSON().objectValue()->contains("mediaSize"));
    EXPECT_EQ(full.resolvedMediaSize(), std::nullopt);
}

TEST(NodeContent, RecordsRefuseMissingOrBadRequiredKeys)
{
    struct Case {
        const char* json;
        const char* path;
    };
    // Paths start with the payload's own key, so a fault within a link reads link.previewStage. A
    // missing payload, or one of the wrong shape, is reported under the kind's name. A type that
    // is missing or not text fails, unlike an unknown text tag, which is read as an empty
    // document.
    const Case cases[] = {
        { R"({"type":"link","link":{"url":"u","isLoading":false}})", "link.previewStage" },
        { R"({"type":"link","link":{"url":"u","previewStage":"generated"}})", "link.isLoading" },
        { R"({"type":"link","link":{"url":"u","previewStage":"done","isLoading":false}})", "link.previewStage" },
        { R"({"type":"link","link":{"url":"u","previewStage":"loading","isLoading":false,"mediaSize":{"width":3}}})", "link.mediaSize.height" },
        { R"({"type":"link","link":{"url":"u","previewStage":"loading","isLoading":false,"chat":{"messages":[{}]}}})",
            "link.chat.messages.Index 0.role" },
        { R"({"type":"media","media":{"kind":"audio"}})", "media.kind" },
        { R"({"type":"media","media":{}})", "media.kind" },
        { R"({"type":"note","note":{}})", "note.text" },
        { R"({"type":"note","note":{"text":"t","rtfData":"not base64!"}})", "note.rtfData" },
        { R"({"type":"embed","embed":{"provider":"youtube"}})", "embed.url" },
        { R"({"type":"note"})", "note" },
        { R"({"type":"document","document":[]})", "document" },
        { R"({"document":{}})", "type" },
        { R"({"type":3,"document":{}})", "type" },
    };
    for (const auto& c : cases) {
        try {
            decodeJSON<Content>(c.json);
            ADD_FAILURE() << "decoded " << c.json;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.codingPathText(), c.path) << c.json;
        }
    }
}

TEST(NodeContent, SparseRecordsReadWithEmptyFields)
{
    const auto media = std::get<MediaContent>(decodeJSON<Content>(R"({"type":"media","media":{"kind":"image"}})"));
    // A media record that gives just the image kind equals a default MediaContent, so image is the
    // default kind.
    EXPECT_EQ(media, MediaContent {});
    EXPECT_EQ(std::get<node::DocumentContent>(decodeJSON<Content>(R"({"type":"document","document":{}})")).body, std::nullopt);
    EXPECT_EQ(std::get<node::FolderContent>(decodeJSON<Content>(R"({"type":"folder","folder":{"summary":null}})")).summary, std::nullopt);

    // Any other tag, case included, is an empty document and its payload is ignored.
    for (const char* json : { R"({"type":""})", R"({"type":"Note","Note":{"text":"x"}})", R"({"type":"whiteboard","note":{"text":"x"}})" })
        EXPECT_EQ(decodeJSON<Content>(json), Content(node::DocumentContent {})) << json;
}

TEST(NodeContent, ContentIsWrittenWithTheTypeFirst)
{
    EXPECT_EQ(toJSONValue(Content(node::DocumentContent {})).serialized(), R"({"type":"document","document":{}})");
    // Seven raw bytes make 12 base64 characters: two full groups of three, then one byte padded
    // with two equals signs.
    node::NoteContent note { "Hi", std::vector<uint8_t> { '{', '\\', 'r', 't', 'f', '1', '}' } };
    const auto json = toJSONValue(Content(note));
    EXPECT_EQ(json.serialized(), R"({"type":"note","note":{"text":"Hi","rtfData":"e1xydGYxfQ=="}})");
    EXPECT_EQ(fromJSONValue<Content>(json), Content(note));
}

TEST(NodeContent, ContentsOfDifferentKindsNeverCompareEqual)
{
    // Both payloads are empty, so nothing but the kind can tell them apart; equality and hash must
    // both take it into account.
    const Content folder = node::FolderContent {};
    const Content document = node::DocumentContent {};
    EXPECT_NE(folder, document);
    EXPECT_NE(hashValue(folder), hashValue(document));
    EXPECT_EQ(hashValue(Content(node::EmbedContent { "u", "p" })), hashValue(Content(node::EmbedContent { "u", "p" })));
}

TEST(CardSizeHelpers, DefaultsToPortraitAndAddsTheInfoSheetToLinks)
{
    EXPECT_EQ(CardSizeHelpers::cardSize(std::nullopt), (Size { 400, 500 }));
    // The size for no aspect is the one for 0.8, that is 400 / 500.
    EXPECT_EQ(CardSizeHelpers::cardSize(std::nullopt), CardSizeHelpers::cardSize(0.8));
    for (double aspect : { 0.5, 1.0, 1.5, 3.0 }) {
        const auto card = CardSizeHelpers::cardSize(aspect);
        const auto linkCard = CardSizeHelpers::linkCardSize(aspect);
        EXPECT_EQ(linkCard.width, card.width) << aspect;
        // A link card keeps the width and adds a fixed 168 in height. At the default size that
        // makes 500 + 168 = 668.
        EXPECT_EQ(linkCard.height, card.height + 168) << aspect;
    }
}

} // namespace
