// One fully populated card of each kind, with fixed ids and whole-second dates, so their
// JSON is byte-stable and survives every store's date form.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop::testing {

// The number fills the last group, so 901 gives an id ending in 000000000901. It must not be
// negative: a minus sign is no hex digit, and the parsed result is dereferenced without a check.
inline Uuid fixedId(int number)
{
    // A UUID's text is 32 hex digits and 4 hyphens, plus the terminating null. An int has at most
    // 10 digits, so the 12-digit group never overflows the buffer.
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", number);
    return *Uuid::fromString(text);
}

// 2024-03-05T10:20:30Z.
inline Date sampleDate(int offsetSeconds = 0)
{
    // The offset counts from the start of 2001 in UTC: 8464 days of 86400 seconds make 731289600,
    // and 10:20:30 adds 37230. Whole seconds are kept because a store with a coarser date form
    // would lose any fraction.
    return DateTime::referenceDate + std::chrono::seconds(731326830 + offsetSeconds);
}

// Used by both the link and the chat card, so a change here alters the JSON of both.
inline node::ChatContent sampleConversation()
{
    node::ChatContent chat;
    chat.title = "Research";
    chat.updatedAt = sampleDate(60);
    node::ChatMessage question;
    question.id = fixedId(901);
    question.role = node::ChatMessage::Role::user;
    question.text = "What changed?";
    node::ChatMessage answer;
    answer.id = fixedId(902);
    answer.role = node::ChatMessage::Role::assistant;
    // The line break and the Markdown marks make the text pass through JSON escaping.
    answer.text = "## Summary\nThe **board** loads faster.";
    // The braces copy both messages, so they must be complete before this line; later changes to
    // the locals would not reach the chat.
    chat.messages = { question, answer };
    chat.preferredInputModeRawValue = "claude_agent";
    return chat;
}

// Values that differ from the defaults are the point of these cards: a member left at its default
// could be dropped by the coding without any comparison noticing. A new member should be set here
// too.
inline CardData sampleCard(CardKind kind)
{
    // The id follows the enumerator's value, so reordering CardKind changes the ids and with them
    // the JSON. The other ids start at 101, which keeps them apart from the card ids.
    const Uuid id = fixedId(static_cast<int>(kind) + 1);
    // There is no default label, so compilers can warn about a kind that is not handled. Video
    // leaves the switch and is built below it, which also gives the function a return on every
    // path.
    switch (kind) {
    case CardKind::link: {
        LinkCardContent link;
        link.url = "https://example.com/articles/launch?ref=board";
        link.images = { "https://example.com/hero.jpg", "https://example.com/second.png" };
        link.heroImageAspectRatio = 1.5;
        // Index 1 is the second of the two images above; with a single image it would point past
        // the end.
        link.currentImageIndex = 1;
        link.note = "Launch notes";
        link.summary = "A launch article.";
        link.richText = "Body text";
        link.sanitizedHTML = "<p>Launch</p>";
        link.chat = sampleConversation();
        // The last member is an optional flag, and across the three row lists it is unset, true
        // and false, so an encoder that confuses unset with false is caught. The lists also cover
        // four kinds of row content.
        link.rowItems = { CardRowItem { fixedId(101), "Author", { CardRowContent::KeyValue { "Ada" } }, std::nullopt },
            CardRowItem { fixedId(102), "Rating", { CardRowContent::Rating { 4 } }, true } };
        link.availableFields = { CardRowItem { fixedId(103), "Topics", { CardRowContent::ExpandableList { { "space", "launch" }, true } }, false } };
        link.availableImages = { "https://example.com/third.webp" };
        link.hiddenRowItems = { CardRowItem { fixedId(104), "Todo", { CardRowContent::Todo { true } }, std::nullopt } };
        link.showsExpandedImages = true;
        link.isNoteHidden = true;
        link.usesManualSize = true;
        // The only kind that passes an id as the fourth argument; the others pass none, so both
        // forms are covered.
        return CardData(id, "Launch", true, fixedId(900), link);
    }
    case CardKind::image: {
        ImageCardContent image;
        image.summary = "A photo.";
        image.url = "file:///home/user/board/resources/photo.png";
        image.cropRect = ImageCardContent::CropRect { 0.1, 0.2, 0.5, 0.25 };
        image.rotation = 90;
        image.flipHorizontal = true;
        image.drawings = { ImageDrawingStroke { { { 0.1, 0.2 }, { 0.3, 0.4 } }, "#000000", 3 } };
        // These fractions are sums of powers of two, so they are exact in binary and keep their
        // text form.
        image.adjustments = ImageCardContent::Adjustments { 0.25, -0.5, 0.125, 0 };
        return CardData(id, "Photo", false, std::nullopt, image);
    }
    case CardKind::chat: {
        ChatCardContent chat;
        chat.chat = sampleConversation();
        chat.isInvisible = true;
        // One minute later than the conversation's own date, so swapping the two dates would show.
        chat.updatedAt = sampleDate(120);
        chat.draftText = "Next question";
        chat.draftImagePaths = { "/tmp/shot.png" };
        chat.agentGuideMarkdown = "Be brief.";
        chat.dedicatedAgent = DedicatedAgentMetadata { "scout", "Scout", "mint", "codex_agent" };
        return CardData(id, "Scout", true, std::nullopt, chat);
    }
    case CardKind::richText: {
        RichTextCardContent text;
        text.markdown = "# Plan\n\n- one\n- two";
        // Raw bytes without a terminating null, unlike a string literal.
        text.rtfData = std::vector<uint8_t> { '{', '\\', 'r', 't', 'f', '1', '}' };
        text.backgroundColor = CodableColor { 1, 0.5, 0.25, 1 };
        text.fontScale = 1.25;
        text.fontName = "Noto Serif";
        text.textColor = CodableColor { 0, 0, 0, 0.75 };
        text.sourceURL = "file:///home/user/notes/plan.md";
        return CardData(id, "Plan", true, std::nullopt, text);
    }
    case CardKind::html: {
        HTMLCardContent html;
        html.summary = "A counter.";
        html.html = "<button id=\"b\">0</button>";
        html.css = "button { font-size: 2em; }";
        html.js = "let n = 0;";
        html.allowRemoteAssets = false;
        // JSON held as text. Its quotes are escaped once more when the card is encoded, and it
        // must come back as the same string, not as an object.
        html.persistedState = "{\"n\":3}";
        html.publicFunctions = { HTMLCardPublicFunction { "set_count", "set count", "Set the counter.", "setCount", { "count" },
            { HTMLCardPublicFunctionParameter { "value", "New value.", HTMLCardPublicFunctionParameterType::integer, true, { "n" },
                { "1", "2" }, HTMLCardPublicFunctionParameterFormat::ordinalIndex } } } };
        return CardData(id, "Counter", true, std::nullopt, html);
    }
    case CardKind::browser:
        return CardData(id, "Docs", true, std::nullopt,
            BrowserCardContent { "Docs site.", "https://docs.example.com/", "Docs", "https://docs.example.com/favicon.ico", "Timed out." });
    case CardKind::folder: {
        FolderCardContent folder;
        folder.summary = "Sprint";
        folder.nodeRole = FolderNodeRole::group;
        folder.layout = FolderLayout::horizontal;
        folder.appearance = FolderAppearance::transparent;
        folder.color = FolderColorPreset::green().color;
        folder.groupColor = GroupColorPreset::mint().color;
        folder.gridColumnCount = 3;
        // The stack and the active child below refer to these same two ids, so the folder is
        // consistent in itself.
        folder.orderedChildIDs = { fixedId(201), fixedId(202) };
        folder.groupStacks = { GroupStack { GroupStackAxis::vertical, fixedId(201), { fixedId(201), fixedId(202) }, 12.5 } };
        folder.groupKind = GroupKind::slide;
        folder.groupDisplayMode = GroupDisplayMode::slider;
        folder.isDropbox = true;
        folder.activeChildID = fixedId(202);
        folder.slideLayoutMode = SlideLayoutMode::fixed;
        folder.slideTemplateId = "title-and-body";
        folder.slideThemeId = "paper";
        folder.slideVersion = 4;
        folder.slideUpdatedAt = sampleDate(180);
        folder.slideSlotBindings = { { "body", fixedId(202) }, { "title", fixedId(201) } };
        return CardData(id, "Sprint", true, std::nullopt, folder);
    }
    case CardKind::table: {
        TableCardContent table;
        table.summary = "Scores";
        table.columns = { "Name", "Score" };
        // The second row is one cell short on purpose: coding must keep it as it is, since only
        // table edits pad rows.
        table.rows = { { "Ada", "10" }, { "Grace" } };
        table.showsRowHeaders = true;
        table.usesManualSize = true;
        table.columnWidths = { 120, 90.5 };
        table.rowHeights = { 28 };
        table.fontSize = 13;
        // An empty string stands for a row without a colour and keeps the later entries at their
        // row's index.
        table.rowColors = { "#FFEEAA", "" };
        return CardData(id, "Scores", true, std::nullopt, table);
    }
    case CardKind::video:
        break;
    }
    VideoCardContent video;
    video.summary = "A reel.";
    video.url = "https://www.instagram.com/reel/Abc123/";
    video.sourceType = VideoCardContent::VideoSourceType::instagramEmbed;
    video.thumbnailURL = "https://example.com/thumb.jpg";
    video.autoplay = true;
    video.looping = true;
    // Built from the same reel id as the address above; the two have to change together.
    video.embedHTML = VideoCardContent::generateInstagramEmbed("Abc123");
    return CardData(id, "Reel", true, std::nullopt, video);
}

} // namespace tolvin::desktop::testing
