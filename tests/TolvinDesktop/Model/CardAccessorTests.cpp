// The card accessors: fallbacks on other kinds, normalising setters, derived values and
// the flat initializer.
#include "CardCodingTestSupport.hpp"
#include "CardSamples.hpp"

#include "Model/Models/CardAction.hpp"
#include "Model/Models/CardData.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace tolvin::desktop {
namespace {

using namespace testing;

// Checks how a card behaves when its accessors are used on the kind they serve and on the others.
// Cards come from the samples or from CardData::create, are changed through setters and are then
// compared by value or by single accessors. The loops over allKinds cross the samples with the
// setters from foreignSetters, while the later tests look at normalising, titles, domains,
// signatures and creation one by one. The list is kept by hand, so a new kind is left out of these
// loops until it is added here.
constexpr std::array allKinds { CardKind::link, CardKind::image, CardKind::chat, CardKind::richText, CardKind::html, CardKind::browser,
    CardKind::folder, CardKind::table, CardKind::video };

// One setter per kind that serves only that kind.
std::vector<std::pair<CardKind, std::function<void(CardData&)>>> foreignSetters()
{
    // Only setters that serve a single kind belong here. The summary setter also works on image
    // cards, and the chat and rich text setters on link cards, so they are left out. Video has no
    // entry and is only written to by the others.
    return {
        { CardKind::link, [](CardData& card) { card.setNote("x"); card.setIsTemplate(true); card.setRowItems({ CardRowItem::todo(true) }); } },
        { CardKind::image, [](CardData& card) { card.setImageRotation(90); card.setImageURL("https://example.com/x.png"); card.setImageCropRect(Rect(0, 0, 0.5, 0.5)); } },
        { CardKind::chat, [](CardData& card) { card.setChatDraftText("draft"); card.setIsInvisibleChat(true); } },
        { CardKind::richText, [](CardData& card) { card.setRichTextFontScale(2); card.setRichTextFontName("Serif"); } },
        { CardKind::html, [](CardData& card) { card.setHtmlDocument("<b>"); card.setHtmlAllowRemoteAssets(false); } },
        { CardKind::browser, [](CardData& card) { card.setBrowserURL("https://example.org"); card.setBrowserLastError("x"); } },
        { CardKind::folder, [](CardData& card) { card.setSlideVersion(9); card.setIsDropbox(true); card.setFolderColor(RawCardColor("#FFFFFF")); } },
        { CardKind::table, [](CardData& card) { card.setTableFontSize(30); card.setTableColumns({ "Z" }); } },
    };
}

CardData withAssistantReply(std::string reply)
{
    node::ChatContent chat;
    node::ChatMessage question;
    question.role = node::ChatMessage::Role::user;
    question.text = "Question";
    node::ChatMessage answer;
    answer.role = node::ChatMessage::Role::assistant;
    answer.text = std::move(reply);
    // The answer comes first and the user's question last, so a title taken from the last message
    // would read "Question" and fail.
    chat.messages = { answer, question };
    return CardData::create(CardKind::chat, "", { .chat = chat });
}

TEST(CardModelAccessors, OtherKindsReadFallbacksAndIgnoreWrites)
{
    for (const CardKind kind : allKinds) {
        SCOPED_TRACE(std::string(rawValue(kind)));
        // The sample stays const, so every comparison below is against an untouched card.
        const CardData card = sampleCard(kind);
        // Each block covers the accessors of one kind and is skipped for that kind, where the
        // sample holds real values.
        if (kind != CardKind::link) {
            EXPECT_EQ(card.link(), "");
            EXPECT_EQ(card.linkSource(), LinkCardSource::remote);
            EXPECT_TRUE(card.images().empty());
            EXPECT_EQ(card.currentImageIndex(), 0);
            EXPECT_FALSE(card.isTemplate() || card.isLoading() || card.isTitleHidden() || card.linkUsesManualSize());
            EXPECT_FALSE(card.currentImageURL());
            EXPECT_EQ(card.displayDomain(), "");
        }
        if (kind != CardKind::image) {
            EXPECT_FALSE(card.imageURL());
            EXPECT_EQ(card.imageRotation(), 0);
            EXPECT_EQ(card.imageAdjustments(), ImageCardContent::Adjustments {});
        }
        if (kind != CardKind::richText) {
            EXPECT_EQ(card.richTextFontScale(), 1.0);
            EXPECT_FALSE(card.richTextRTFData());
        }
        if (kind != CardKind::html) {
            EXPECT_TRUE(card.htmlAllowRemoteAssets());
            EXPECT_EQ(card.htmlRuntimeSourceSignature(), 0);
        }
        if (kind != CardKind::folder) {
            // Folder and group colours fall back to different presets, blue and gray, although
            // both belong to folder cards.
            EXPECT_EQ(card.folderColor(), FolderColorPreset::blue().color);
            EXPECT_EQ(card.groupColor(), GroupColorPreset::gray().color);
            EXPECT_EQ(card.folderAppearance(), FolderAppearance::transparent);
            // The role falls back to folder, yet isFolderNode() is false. The predicate also asks
            // for the card's kind, so the role alone must not be used to recognise a folder.
            EXPECT_EQ(card.folderNodeRole(), FolderNodeRole::folder);
            EXPECT_FALSE(card.isFolderNode());
        }
        if (kind != CardKind::table) {
            EXPECT_EQ(card.tableFontSize(), 15);
        }
        if (kind != CardKind::chat) {
            EXPECT_FALSE(card.isDedicatedAgentChat() || card.isInvisibleChat());
        }

        // Every setter of another kind leaves the card as it was.
        for (const auto& [setterKind, set] : foreignSetters()) {
            if (setterKind == kind)
                continue;
            // A new copy for each entry, so a setter that does write cannot spoil the checks after
            // it.
            CardData written = card;
            set(written);
            EXPECT_EQ(written, card) << "setter of " << rawValue(setterKind);
        }
    }

    CardData image = sampleCard(CardKind::image);
    const CardData before = image;
    image.setNote("A note");
    EXPECT_EQ(image, before);
    // The summary belongs to image cards too, so this write has to take effect without changing
    // the kind.
    image.setSummary("New summary");
    EXPECT_EQ(image.summary(), "New summary");
    EXPECT_EQ(image.kind, CardKind::image);
    // An image card needs an address, so clearing it keeps the old one.
    image.setImageURL(std::nullopt);
    EXPECT_EQ(image.imageURL(), before.imageURL());
}

TEST(CardModelAccessors, SettersNormalise)
{
    CardData image = sampleCard(CardKind::image);
    // Angles are brought into 0 to 359: -90 becomes 270 and 450 becomes 90. The smallest int64
    // leaves a remainder of -8, which gives 352. It has no positive counterpart, so negating it
    // first would overflow.
    for (const auto& [degrees, stored] : { std::pair<int64_t, int64_t> { -90, 270 }, { 360, 0 }, { 450, 90 }, { -720, 0 },
             { std::numeric_limits<int64_t>::min(), 352 } }) {
        image.setImageRotation(degrees);
        EXPECT_EQ(image.imageRotation(), stored) << degrees;
    }
    // Values this close to zero count as no adjustment, and nothing is stored in the payload,
    // while 0.002 below is kept. The getter still answers with default adjustments.
    image.setImageAdjustments({ 0.0005, 0, -0.0009, 0 });
    EXPECT_FALSE(image.payload.as<ImageCardContent>()->adjustments);
    EXPECT_EQ(image.imageAdjustments(), ImageCardContent::Adjustments {});
    image.setImageAdjustments({ 0.002, 0, 0, 0 });
    EXPECT_EQ(image.payload.as<ImageCardContent>()->adjustments, (ImageCardContent::Adjustments { 0.002, 0, 0, 0 }));
    // The crop is held to the unit square. A left edge at 1.2 lies outside it, so nothing remains
    // and no crop is kept. The next one would reach 1.5 and is cut at 1, leaving half the width
    // and height.
    image.setImageCropRect(Rect(1.2, 0, 0.3, 0.3));
    EXPECT_FALSE(image.imageCropRect());
    image.setImageCropRect(Rect(0.5, 0.5, 1, 1));
    EXPECT_EQ(image.imageCropRect(), Rect(0.5, 0.5, 0.5, 0.5));

    CardData text = sampleCard(CardKind::richText);
    // The scale is held between 0.5 and 3. NaN compares false with everything, so it needs a
    // defined result and ends at the lower bound.
    for (const auto& [scale, stored] : { std::pair { 5.0, 3.0 }, { 0.1, 0.5 }, { std::nan(""), 0.5 }, { 1.5, 1.5 } }) {
        text.setRichTextFontScale(scale);
        EXPECT_EQ(text.richTextFontScale(), stored) << scale;
    }
    // Writes past the setter straight into the payload. The getter has to limit the value as well,
    // so 10 still reads as 3.
    text.payload.as<RichTextCardContent>()->fontScale = 10;
    EXPECT_EQ(text.richTextFontScale(), 3.0);

    // Setting the same text keeps the RTF data and the source address. Different text drops both,
    // since they would describe the old text.
    text.setRichText(text.richText());
    EXPECT_TRUE(text.richTextRTFData() && text.richTextSourceURL());
    text.setRichText("Other text");
    EXPECT_FALSE(text.richTextRTFData() || text.richTextSourceURL());
    EXPECT_EQ(text.richText(), "Other text");

    CardData folder = sampleCard(CardKind::folder);
    folder.setSlideVersion(-3);
    EXPECT_EQ(folder.slideVersion(), 0);
}

TEST(CardModelAccessors, ChatsOnChatAndLinkCards)
{
    CardData chat = sampleCard(CardKind::chat);
    // A chat card cannot be without its chat, so clearing is ignored. On a link card the chat is
    // optional, and the same call removes it.
    chat.setChat(std::nullopt);
    EXPECT_EQ(chat.chat(), sampleConversation());
    CardData link = sampleCard(CardKind::link);
    EXPECT_EQ(link.chat(), sampleConversation());
    link.setChat(std::nullopt);
    EXPECT_FALSE(link.chat());
    link.setRichText("Link body");
    EXPECT_EQ(link.richText(), "Link body");
    EXPECT_EQ(chat.dedicatedAgentAccentID(), "mint");
    EXPECT_EQ(chat.dedicatedAgentInputModeRawValue(), "codex_agent");
    // Unlike the chat itself, the agent can be taken off a chat card.
    chat.setChatDedicatedAgent(std::nullopt);
    EXPECT_FALSE(chat.isDedicatedAgentChat());
}

TEST(CardModelAccessors, GroupPredicates)
{
    CardData group = CardData::create(CardKind::folder, "G");
    // The three settings answer separate predicates: the role makes it a group, the grid an
    // automatic layout, and the display mode a slider.
    group.setFolderNodeRole(FolderNodeRole::group);
    group.setFolderLayout(FolderLayout::grid);
    group.setGroupDisplayMode(GroupDisplayMode::slider);
    // isFolder() is about the card's kind and holds for groups too. isFolderNode() also needs the
    // folder role, so it is false here.
    EXPECT_TRUE(group.isGroupNode() && group.isAutoLayoutGroupNode() && group.isSliderGroupNode() && group.isFolder());
    EXPECT_FALSE(group.isFolderNode() || group.isFreeformGroupNode() || group.isSlideGroupNode());
    EXPECT_FALSE(group.groupChromePrefixSymbol());
    group.setIsDropbox(true);
    EXPECT_EQ(group.groupChromePrefixSymbol(), "\u2193");

    const CardData folder = CardData::create(CardKind::folder, "");
    EXPECT_TRUE(folder.isFolder() && folder.isFolderNode());
    // Only an empty title is replaced. Two spaces count as a title and are kept.
    EXPECT_EQ(folder.groupChromeTitle(), "Group");
    EXPECT_EQ(CardData::create(CardKind::folder, "  ").groupChromeTitle(), "  ");
    EXPECT_FALSE(sampleCard(CardKind::table).isFolder());
}

TEST(CardModelAccessors, ChatDisplayTitles)
{
    struct Case {
        const char* reply;
        const char* title;
    };
    // Emphasis and code marks are removed, along with a heading, bullet or number at the start,
    // and the title stops after ten words. In "Ends ## with a marker" the marks are inside the
    // text and stay. A reply with nothing left, such as "**", falls back to "New chat".
    const Case cases[] {
        { "## The **quick** _brown_ ~~fox~~ `jumps` over the lazy dog and keeps running", "The quick brown fox jumps over the lazy dog and" },
        { "3. Ship the build today", "Ship the build today" },
        { "- Bullet point", "Bullet point" },
        { "* Starred point", "Starred point" },
        { "Title\nSecond line words", "Title\nSecond line words" },
        { "  \n  ", "New chat" },
        { "**", "New chat" },
        { "one\u00a0two\tthree", "one two three" },
        { "#hashtag first", "hashtag first" },
        { "Ends ## with a marker", "Ends ## with a marker" },
    };
    for (const auto& [reply, title] : cases)
        EXPECT_EQ(withAssistantReply(reply).chatDisplayTitle(), title) << reply;

    node::ChatContent onlyUser;
    // Without an answer from the assistant there is nothing to take a title from, and the user's
    // own words are not used.
    onlyUser.messages = { node::ChatMessage { .role = node::ChatMessage::Role::user, .text = "Hi" } };
    EXPECT_EQ(CardData::create(CardKind::chat, "", { .chat = onlyUser }).chatDisplayTitle(), "New chat");
    EXPECT_EQ(CardData::create(CardKind::chat, "").chatDisplayTitle(), "New chat");
    // A link card with a conversation gets its title the same way as a chat card.
    EXPECT_EQ(sampleCard(CardKind::link).chatDisplayTitle(), "Summary\nThe board loads faster.");
    EXPECT_EQ(sampleCard(CardKind::image).chatDisplayTitle(), "New chat");

    CardData agent = sampleCard(CardKind::chat);
    EXPECT_EQ(agent.chatDisplayTitle(), "Scout");
    // An agent's name comes before the conversation. A blank name falls back to the first field,
    // hence "scout" in lower case, and a name with spaces around it is trimmed.
    agent.setChatDedicatedAgent(DedicatedAgentMetadata { "scout", "  \n", "mint", "codex_agent" });
    EXPECT_EQ(agent.chatDisplayTitle(), "scout");
    agent.setChatDedicatedAgent(DedicatedAgentMetadata { "scout", " Ranger ", "mint", "codex_agent" });
    EXPECT_EQ(agent.chatDisplayTitle(), "Ranger");
}

TEST(CardModelAccessors, DisplayDomains)
{
    struct Case {
        const char* link;
        LinkCardSource source;
        const char* domain;
    };
    const Case cases[] {
        { "https://www.example.com/path", LinkCardSource::remote, "example.com" },
        { "https://docs.www.example.com", LinkCardSource::remote, "docs.example.com" },
        { "https://WWW.example.com", LinkCardSource::remote, "WWW.example.com" },
        { "file:///home/user/Report%20Q1.pdf", LinkCardSource::local, "Report Q1.pdf" },
        { "file:///", LinkCardSource::local, "/" },
        { "not a url", LinkCardSource::remote, "not a url" },
        { "/home/user/My Notes.md", LinkCardSource::local, "My Notes.md" },
        { "   ", LinkCardSource::local, "   " },
        { "docs/readme", LinkCardSource::remote, "docs/readme" },
        { "", LinkCardSource::remote, "" },
    };
    for (const auto& [link, source, domain] : cases)
        EXPECT_EQ(CardData::create(CardKind::link, "", { .link = link, .linkSource = source }).displayDomain(), domain) << link;
}

TEST(CardModelAccessors, CurrentImagesOfLinkCardsOnly)
{
    CardData link = CardData::create(CardKind::link, "", { .images = { "https://a/1", "https://a/2", "https://a/3" } });
    EXPECT_TRUE(link.hasMultipleImages());
    // Indexes outside the list are accepted by the setter and give no image; they are not moved to
    // the nearest one. With three images, 3 is the first index past the end. Negative values must
    // be caught before any use as an unsigned position.
    for (const auto& [index, expected] : { std::pair<int64_t, std::optional<std::string>> { 1, "https://a/2" }, { 3, std::nullopt },
             { -1, std::nullopt }, { std::numeric_limits<int64_t>::min(), std::nullopt } }) {
        link.setCurrentImageIndex(index);
        EXPECT_EQ(link.currentImageURL(), expected) << index;
    }
    EXPECT_FALSE(sampleCard(CardKind::image).currentImageURL());
    EXPECT_FALSE(sampleCard(CardKind::image).hasMultipleImages());
}

TEST(CardModelAccessors, SignaturesFollowTheirInputs)
{
    CardData html = sampleCard(CardKind::html);
    const int64_t signature = html.htmlRuntimeSourceSignature();
    // Saved state, summary and public functions do not feed the signature, so changing all three
    // leaves it as it was.
    html.setHtmlPersistedStateJSON("{\"n\":4}");
    html.setSummary("Changed");
    html.setHtmlPublicFunctions({});
    EXPECT_EQ(html.htmlRuntimeSourceSignature(), signature);
    // This is a change only because the sample starts with remote assets turned off.
    html.setHtmlAllowRemoteAssets(true);
    EXPECT_NE(html.htmlRuntimeSourceSignature(), signature);

    const CardData table = sampleCard(CardKind::table);
    CardData resized = table;
    // An equal copy has an equal signature, so the difference below comes from the widths alone.
    EXPECT_EQ(resized.contentSignature(), table.contentSignature());
    resized.setTableColumnWidths({ 1, 2 });
    EXPECT_NE(resized.contentSignature(), table.contentSignature());
}

TEST(CardModelAccessors, PublicFunctionsBySemanticKey)
{
    // The id is trimmed, put in lower case and its underscore turned into a hyphen, so " Save_File
    // " is found as save-file. The key passed to the lookup is not treated this way, and
    // "Save-File" finds nothing.
    HTMLCardPublicFunction save { .id = " Save_File ", .name = "save", .jsFunction = "save" };
    const CardData card = CardData::create(CardKind::html, "", { .htmlPublicFunctions = { save } });
    EXPECT_EQ(card.htmlPublicFunction("html-public:save-file"), save);
    EXPECT_FALSE(card.htmlPublicFunction("html-public:Save-File"));
    EXPECT_FALSE(sampleCard(CardKind::link).htmlPublicFunction("html-public:save-file"));
}

TEST(CardModelAccessors, TheFlatInitializer)
{
    const CardData chat = CardData::create(CardKind::chat, "");
    EXPECT_TRUE(chat.chat()->messages.empty());
    // An empty card title gives the chat the title "Chat", while any other is passed on to it.
    EXPECT_EQ(chat.chat()->title, "Chat");
    EXPECT_EQ(CardData::create(CardKind::chat, "Research").chat()->title, "Research");
    // An image card created without an address gets a placeholder, since it cannot have none.
    EXPECT_EQ(CardData::create(CardKind::image, "").imageURL(), "about:blank");

    // The link, chat and columns belong to other kinds, so they are dropped and the payload equals
    // that of a new folder.
    const CardData folder = CardData::create(CardKind::folder, "F", { .link = "https://example.com", .chat = sampleConversation(), .tableColumns = { "A" } });
    EXPECT_EQ(*folder.payload.as<FolderCardContent>(), FolderCardContent::newFolder());
    // A new folder is opaque, while other kinds report transparent as their fallback.
    EXPECT_EQ(folder.folderAppearance(), FolderAppearance::opaque);

    const CardData text = CardData::create(CardKind::richText, "T", { .richText = "# Hi", .richTextFontScale = 2 });
    EXPECT_EQ(text.richTextBackgroundColor(), (CodableColor { 1, 1, 1, 1 }));
    EXPECT_EQ(text.richTextFontScale(), 2);

    const Uuid id = fixedId(77);
    // The id and shadow settings belong to every kind and are taken over, whatever the payload.
    const CardData link = CardData::create(CardKind::link, "L", { .id = id, .link = "https://example.com", .shadowEnabled = false });
    EXPECT_EQ(link.id, id);
    EXPECT_FALSE(link.shadowEnabled);
    EXPECT_FALSE(link.isTemplate() || link.linkUsesManualSize());
    // Creation with no options at all has to work for each kind in the list and must not fall back
    // to another one.
    for (const CardKind kind : allKinds)
        EXPECT_EQ(CardData::create(kind, "").kind, kind);
}

} // namespace
} // namespace tolvin::desktop
