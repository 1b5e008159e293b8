/*
 * Builds card records from a flat set of parameters and converts them to and from JSON. create has
 * flatPayload move the fields that the requested kind needs into a payload, then hands that
 * payload to the constructor. The constructor takes the kind from the payload, and fromJSON goes
 * through the same constructor, so a new card's kind follows its content on either route.
 */
#include "Model/Models/CardData.hpp"

#include "Platform/JsonCoding.hpp"

#include <chrono>

namespace tolvin::desktop {

// The kind is never passed separately, so it cannot disagree with the payload at construction.
// Members are initialised in declaration order, so kind must be declared ahead of payload;
// otherwise payload.kind() would read the parameter after it had been moved from.
CardData::CardData(Uuid id, std::string title, bool shadowEnabled, std::optional<Uuid> responsibleAgentChatId, CardPayload payload)
    : id(id)
    , kind(payload.kind())
    , title(std::move(title))
    , shadowEnabled(shadowEnabled)
    , responsibleAgentChatId(responsibleAgentChatId)
    , payload(std::move(payload))
{
}

namespace {

// Moves strings, lists and other large fields out of `p`, so the caller must not read those
// afterwards. Parameters that the requested kind does not use are dropped without an error.
CardPayload flatPayload(CardKind kind, const std::string& title, CardData::Parameters& p)
{
    switch (kind) {
    case CardKind::link:
        // Designated initialisers must keep the order in which the content type declares its
        // fields, here and in the cases below.
        return LinkCardContent {
            .source = p.linkSource,
            .url = std::move(p.link),
            .images = std::move(p.images),
            .heroImageAspectRatio = p.heroImageAspectRatio,
            .currentImageIndex = p.currentImageIndex,
            .note = std::move(p.note),
            .summary = std::move(p.summary),
            .richText = std::move(p.richText),
            .sanitizedHTML = std::move(p.sanitizedHTML),
            .chat = std::move(p.chat),
            .rowItems = std::move(p.rowItems),
            .availableFields = std::move(p.availableFields),
            .availableImages = std::move(p.availableImages),
            .hiddenRowItems = std::move(p.hiddenRowItems),
            .isLoading = p.isLoading,
            .showsExpandedImages = p.showsExpandedImages,
            .isImageHidden = p.isImageHidden,
            .isTitleHidden = p.isTitleHidden,
            .isNoteHidden = p.isNoteHidden,
            .isLinkHidden = p.isLinkHidden,
        };
    case CardKind::image:
        // Without an image URL the card gets "about:blank", so its url field is still filled.
        return ImageCardContent { .summary = std::move(p.summary), .url = p.imageURL.value_or("about:blank") };
    case CardKind::chat: {
        // Read once, so a newly made conversation and the card around it carry exactly the same
        // time.
        const auto now = std::chrono::system_clock::now();
        node::ChatContent conversation;
        if (p.chat) {
            // A supplied conversation keeps its own title and time; only the card's updatedAt
            // becomes the present moment.
            conversation = std::move(*p.chat);
        } else {
            // Only the conversation gets the "Chat" fallback; a card created with an empty title
            // keeps it empty.
            conversation.title = title.empty() ? "Chat" : title;
            conversation.updatedAt = now;
        }
        return ChatCardContent {
            .summary = std::move(p.summary),
            .chat = std::move(conversation),
            .isInvisible = p.chatIsInvisible,
            .updatedAt = now,
            .agentGuideMarkdown = std::move(p.chatAgentGuideMarkdown),
            .dedicatedAgent = std::move(p.chatDedicatedAgent),
        };
    }
    case CardKind::richText:
        // The markdown comes from the same richText parameter that link cards use. The background
        // is fixed at all ones and cannot be set through the parameters.
        return RichTextCardContent {
            .summary = std::move(p.summary),
            .markdown = std::move(p.richText),
            .backgroundColor = CodableColor { 1, 1, 1, 1 },
            .fontScale = p.richTextFontScale,
            .fontName = std::move(p.richTextFontName),
            .textColor = p.richTextTextColor,
        };
    case CardKind::html:
        return HTMLCardContent {
            .summary = std::move(p.summary),
            .html = std::move(p.htmlDocument),
            .css = std::move(p.htmlCSS),
            .js = std::move(p.htmlJS),
            .allowRemoteAssets = p.htmlAllowRemoteAssets,
            .persistedState = std::move(p.htmlPersistedState),
            .publicFunctions = std::move(p.htmlPublicFunctions),
        };
    case CardKind::browser:
        return BrowserCardContent {
            .summary = std::move(p.summary),
            .currentURL = std::move(p.browserURL),
            .pageTitle = std::move(p.browserPageTitle),
            .faviconURL = std::move(p.browserFaviconURL),
            .lastError = std::move(p.browserLastError),
        };
    case CardKind::folder:
        // The summary is the only parameter a folder takes; newFolder supplies the rest.
        return FolderCardContent::newFolder(std::move(p.summary));
    case CardKind::table:
        return TableCardContent {
            .summary = std::move(p.summary),
            .columns = std::move(p.tableColumns),
            .rows = std::move(p.tableRows),
            .showsRowHeaders = p.tableShowsRowHeaders,
            .usesManualSize = p.tableUsesManualSize,
            .columnWidths = std::move(p.tableColumnWidths),
            .rowHeights = std::move(p.tableRowHeights),
            .fontSize = p.tableFontSize,
            .rowColors = std::move(p.tableRowColors),
        };
    // Leaves the switch for the return below it, which uses imageURL as the video's address.
    case CardKind::video:
        break;
    }
    // Video cards are made from their content; this keeps the kind at least.
    return VideoCardContent { .summary = std::move(p.summary), .url = p.imageURL.value_or("about:blank") };
}

} // namespace

CardData CardData::create(CardKind kind, std::string title, Parameters parameters)
{
    // This has to come before the title is moved in the next statement, because a chat payload may
    // copy the title into its conversation.
    CardPayload payload = flatPayload(kind, title, parameters);
    // Reading `parameters` again is fine for these three fields, since flatPayload leaves id,
    // shadowEnabled and responsibleAgentChatId untouched.
    return CardData(parameters.id, std::move(title), parameters.shadowEnabled, parameters.responsibleAgentChatId, std::move(payload));
}

void CardData::hash(Hasher& hasher) const
{
    // Covers the same six fields that the constructor sets, so a field added to the card's
    // identity needs a line here too.
    hasher.combine(id);
    hasher.combine(rawValue(kind));
    hasher.combine(title);
    hasher.combine(shadowEnabled);
    hasher.combine(responsibleAgentChatId);
    hasher.combine(payload);
}

AnyCodableValue CardData::toJSON() const
{
    // The written kind is asked of the payload rather than taken from the kind field, so the two
    // entries in the JSON describe the same content.
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("kind", payload.kind())
        .encode("title", title)
        .encode("shadowEnabled", shadowEnabled)
        .encodeIfPresent("responsibleAgentChatId", responsibleAgentChatId)
        .encode("payload", payload)
        .finish();
}

CardData CardData::fromJSON(const AnyCodableValue& json)
{
    // The "kind" entry is not read, because the constructor derives it from the decoded payload.
    // The id and payload have no default here, while a missing title becomes empty and a missing
    // shadowEnabled becomes true.
    const JsonKeyedReader reader(json);
    auto id = reader.decode<Uuid>("id");
    auto title = reader.decode("title", std::string());
    const bool shadowEnabled = reader.decode("shadowEnabled", true);
    auto responsibleAgentChatId = reader.decodeIfPresent<Uuid>("responsibleAgentChatId");
    return CardData(id, std::move(title), shadowEnabled, responsibleAgentChatId, reader.decode<CardPayload>("payload"));
}

} // namespace tolvin::desktop
