// What the board search reads of each card kind: search texts, search nodes, signatures,
// the word splitter and result rows.
#include "Model/ViewModels/OpenQuickly/CardSearchDocuments.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

// The default position serves the tests that do not look at it; the node test passes its own to
// find it again in x and y.
CanvasCard placed(CardData card, Point position = { 10, 20 })
{
    return CanvasCard(std::move(card), position);
}

TEST(CanvasScreenSearchDocuments, SearchTextPerKind)
{
    CardData rows = CardData::create(CardKind::link, "Boots", { .link = "https://shop.example/boots" });
    rows.setRowItems({ CardRowItem::rating("Stars", 4), CardRowItem::rating("Once", 1), CardRowItem::todo(true),
        CardRowItem::keyValue("Size", "42"), CardRowItem::expandableList("", { "red", "blue" }, false) });
    struct Case {
        const char* name;
        CardData card;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        { "a link without details", CardData::create(CardKind::link, "Title", { .link = "https://www.example.com/a" }),
            "Title\nexample.com\nlink\nhttps://www.example.com/a" },
        { "an untitled link starts with its host", CardData::create(CardKind::link, "", { .link = "https://www.example.com/a" }),
            "example.com\nlink\nhttps://www.example.com/a" },
        { "a link still loading", CardData::create(CardKind::link, "Title", { .link = "https://example.com", .isLoading = true }), std::nullopt },
        { "summary and note come first", CardData::create(CardKind::link, "T", { .link = "https://a.example", .note = "my note", .summary = "sum" }),
            "T\nsum my note a.example\nlink\nhttps://a.example" },
        { "row labels and values", rows,
            "Boots\nStars 4 stars Once 1 stars Todo complete Size 42  red blue shop.example\nlink\nhttps://shop.example/boots" },
        { "an HTML card is searched as a link", CardData::create(CardKind::html, "Widget", { .summary = "A clock" }), "Widget\nA clock\nlink" },
        { "rich text with empty markdown", CardData::create(CardKind::richText, "Notes"), "Notes\nrich_text" },
        { "rich text body", CardData::create(CardKind::richText, "Notes", { .richText = "# Plan" }), "Notes\n# Plan\nrich_text" },
        { "a table", CardData::create(CardKind::table, "Prices", { .tableColumns = { "Item", "Cost" }, .tableRows = { { "Tea", "3" } } }),
            "Prices\nItem | Cost\nTea | 3\ntable" },
        { "an empty table", CardData::create(CardKind::table, "Empty"), "Empty\ntable" },
        { "blank pieces stay", CardData::create(CardKind::richText, "  "), "  \nrich_text" },
        { "folders", CardData::create(CardKind::folder, "Trip", { .summary = "plans" }), std::nullopt },
        { "images", CardData::create(CardKind::image, "Photo", { .imageURL = "file:///a.png" }), std::nullopt },
        { "chats", CardData::create(CardKind::chat, "Chat"), std::nullopt },
    };
    // The three functions must agree on which cards are searched: one without a search text has no
    // node and adds no signature, rather than an empty one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasCard card = placed(c.card);
        EXPECT_EQ(CardSearchDocuments::searchText(card), c.text);
        EXPECT_EQ(CardSearchDocuments::searchNode(card) != nullptr, c.text.has_value());
        EXPECT_EQ(CardSearchDocuments::searchIndexSignatures({ makeSharedCard(card) }).size(), c.text ? 1u : 0u);
    }
}

TEST(CanvasScreenSearchDocuments, SearchNodesCarryTheFamilyAndTheBody)
{
    const CanvasCard link = placed(CardData::create(CardKind::link, "Shoes", { .link = "https://www.example.com/s", .summary = "Trail" }), { 5, 7 });
    const auto linkNode = CardSearchDocuments::searchNode(link);
    ASSERT_TRUE(linkNode);
    EXPECT_EQ(linkNode->id, link.id);
    // The kind is the family name used for searching, kept apart from the node's type: a table has
    // the kind "table" but the type document.
    EXPECT_EQ(linkNode->kind, "link");
    EXPECT_EQ(linkNode->type(), NodeType::link);
    EXPECT_EQ(linkNode->details(), "https://www.example.com/s");
    // The host follows the summary, so a search for the site finds the card even when its title
    // and summary do not name it.
    EXPECT_EQ(linkNode->summary, "Trail example.com");
    // The card was given no size, so these are the default measures.
    EXPECT_EQ(linkNode->size, (Size { 200, 300 }));
    EXPECT_EQ(linkNode->x, 5);
    EXPECT_EQ(linkNode->y, 7);

    // Cards without a domain still join the empty one.
    EXPECT_EQ(CardSearchDocuments::searchNode(placed(CardData::create(CardKind::video, "Clip", { .summary = "Talk" })))->summary, "Talk ");
    // With neither summary nor address the node's texts are empty strings, not missing, and the
    // kind is "link" as in the search text.
    const auto html = CardSearchDocuments::searchNode(placed(CardData::create(CardKind::html, "Clock")));
    EXPECT_EQ(html->summary, "");
    EXPECT_EQ(html->details(), "");
    EXPECT_EQ(html->kind, "link");

    const auto table = CardSearchDocuments::searchNode(placed(CardData::create(CardKind::table, "T", { .tableColumns = { "A", "B" } })));
    EXPECT_EQ(table->kind, "table");
    EXPECT_EQ(table->type(), NodeType::document);
    // A table without rows still gives its header line, the columns joined by " | ".
    EXPECT_EQ(table->summary, "A | B");
    const auto text = CardSearchDocuments::searchNode(placed(CardData::create(CardKind::richText, "N", { .richText = "body" })));
    EXPECT_EQ(text->kind, "rich_text");
    EXPECT_EQ(text->summary, "body");
}

TEST(CanvasScreenSearchDocuments, SignaturesFollowTheSearchText)
{
    const CanvasCard card = placed(CardData::create(CardKind::richText, "Plan", { .richText = "one" }));
    // Both variants are copies of one card, so a signature can differ only through the text or the
    // position changed below, not through a newly created card.
    CanvasCard edited = card;
    edited.card.setRichText("two");
    CanvasCard moved = card;
    moved.position = { 400, 400 };
    const auto before = CardSearchDocuments::searchIndexSignatures({ makeSharedCard(card) });
    EXPECT_NE(before, CardSearchDocuments::searchIndexSignatures({ makeSharedCard(edited) }));
    // Every call wraps its card in a new shared card, so equality here has to come from the
    // content. Dragging a card about therefore leaves its signature as it was.
    EXPECT_EQ(before, CardSearchDocuments::searchIndexSignatures({ makeSharedCard(moved) })) << "the position is not searched";
}

TEST(CanvasScreenSearchDocuments, TokenizeSplitsAtEverythingButLettersMarksAndDigits)
{
    using Tokens = std::vector<std::string>;
    // Words are lower-cased but keep their order and their repeats: "hello" comes out twice.
    EXPECT_EQ(CardSearchDocuments::tokenize("Hello, World! hello"), (Tokens { "hello", "world", "hello" }));
    // Letters beyond ASCII belong to words, and digits join the letters beside them, so "3D-Druck"
    // splits at the hyphen alone, into "3d" and "druck".
    EXPECT_EQ(CardSearchDocuments::tokenize("Grüße aus 3D-Druck"), (Tokens { "grüße", "aus", "3d", "druck" }));
    // The bytes CC 81 are the combining acute accent U+0301 in UTF-8. The word comes back in the
    // same decomposed form, not composed into a single accented letter.
    EXPECT_EQ(CardSearchDocuments::tokenize("cafe\xCC\x81 ok"), (Tokens { "cafe\xCC\x81", "ok" })) << "a combining mark stays in its word";
    // A run of separators yields no empty words, so a text of punctuation alone gives an empty
    // list.
    EXPECT_TRUE(CardSearchDocuments::tokenize(" ?! -- ").empty());
}

TEST(CanvasScreenSearchDocuments, ResultRowsWithAndWithoutTheCard)
{
    CardData card = CardData::create(CardKind::link, "Shoes", { .link = "https://www.example.com/s", .images = { "https://img.example/a.jpg" } });
    const auto node = CardSearchDocuments::searchNode(placed(card));
    // The image address comes from the card: the bare node further down, built without one, yields
    // none.
    const SearchResultItem withCard(*node, 1.5F, "shoes", card);
    EXPECT_EQ(withCard.title, "Shoes");
    EXPECT_EQ(withCard.subtitle, "example.com");
    EXPECT_EQ(withCard.domain, "example.com");
    EXPECT_EQ(withCard.imageURL, "https://img.example/a.jpg");
    EXPECT_EQ(withCard.score, 1.5F);

    const auto bare = Node::createWithDetails({ .title = "A", .details = "https://www.shop.www.example.com/x", .type = NodeType::link });
    const SearchResultItem withoutCard(*bare, 1, "a", std::nullopt);
    EXPECT_EQ(withoutCard.domain, "shop.example.com") << "every www. goes";
    EXPECT_FALSE(withoutCard.imageURL);
    EXPECT_FALSE(withoutCard.cardData);

    // A document node has no address to take a host from, so the domain is absent.
    const auto document = Node::createWithDetails({ .title = "Doc", .summary = "text", .type = NodeType::document });
    EXPECT_FALSE(SearchResultItem(*document, 1, "doc", std::nullopt).domain);
    // This node counts as a link but its details are empty; the domain must then be absent too,
    // not an empty string.
    const auto html = CardSearchDocuments::searchNode(placed(CardData::create(CardKind::html, "Clock")));
    EXPECT_FALSE(SearchResultItem(*html, 1, "clock", std::nullopt).domain) << "an empty address has no host";
}

} // namespace
} // namespace tolvin::desktop::testing
