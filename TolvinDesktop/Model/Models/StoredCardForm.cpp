/*
 * Works out, without touching the disk, what a card looks like after a save and a load, and makes
 * the texts of the card's own files. `of` copies a card, replaces what the board file does not
 * keep, and passes file-backed content through readBackFileContent, which encodes links and tables
 * to text and decodes them again. The same text builders serve sideFileTexts, so the compared form
 * and the store's own file form stay in step. keepingFormOf then adapts such a text to the style
 * of the bytes a file already holds.
 */
#include "Model/Models/StoredCardForm.hpp"

#include "Agent/Workspace/Cards/FilesystemMarkdownLinkCardCodec.hpp"
#include "Agent/Workspace/Cards/TableCSV.hpp"
#include "Model/Models/HTMLCardContent.hpp"
#include "Model/Models/ProjectFileNames.hpp"
#include "Model/Models/RichTextCardContent.hpp"
#include "Model/Utilities/CSVParser.hpp"
#include "Model/Utilities/DesktopFilesystemMarkdownLinkBridge.hpp"
#include "Platform/Unicode.hpp"

#include <exception>

namespace tolvin::desktop {

namespace {

void clearRowIds(std::vector<CardRowItem>& rows)
{
    for (auto& row : rows)
        row.id = Uuid();
}

// Changes `payload` in place. `kind` has to be the payload's own, because the cases dereference
// the result of `as` without testing it.
void readBackFileContent(CardPayload& payload, CardKind kind)
{
    switch (kind) {
    case CardKind::richText:
        payload.as<RichTextCardContent>()->sourceURL.reset();
        return;
    case CardKind::link: {
        LinkCardContent& link = *payload.as<LinkCardContent>();
        try {
            // The assignment comes last, so a throw while encoding or decoding leaves `link` with
            // its original content and row ids.
            link = DesktopFilesystemMarkdownLinkBridge::content(FilesystemMarkdownLinkCardCodec::decode(StoredCardForm::linkFileText(link)));
        } catch (const std::exception&) {
            // A load leaves such a card out (or reads it as a note): it will not compare equal.
            return;
        }
        // Has to follow the decode, which replaces the whole content, row ids included.
        clearRowIds(link.rowItems);
        clearRowIds(link.availableFields);
        clearRowIds(link.hiddenRowItems);
        return;
    }
    case CardKind::table: {
        TableCardContent& table = *payload.as<TableCardContent>();
        // Text that does not parse counts as an empty table. Only columns and rows are replaced;
        // widths, heights, colours and font size are not in the CSV and stay as the card has them.
        auto read = CSVParser::parse(StoredCardForm::tableFileText(table)).value_or(CSVParser::Table {});
        table.columns = std::move(read.columns);
        table.rows = std::move(read.rows);
        return;
    }
    case CardKind::html: {
        HTMLCardContent& html = *payload.as<HTMLCardContent>();
        if (StoredCardForm::isOnlyLineBreaks(html.css))
            html.css.clear();
        if (StoredCardForm::isOnlyLineBreaks(html.js))
            html.js.clear();
        return;
    }
    case CardKind::folder:
    case CardKind::image:
    case CardKind::chat:
    case CardKind::browser:
    case CardKind::video:
        return;
    }
}

} // namespace

// Each branch tests the payload's type and `kind` together; when they disagree, or for a kind not
// named here, the whole payload is kept.
CardPayload StoredCardForm::boardFilePayload(const CardPayload& payload, CardKind kind)
{
    CardPayload stored = payload;
    if (auto* link = stored.as<LinkCardContent>(); link && kind == CardKind::link) {
        *link = LinkCardContent { .source = link->source, .url = link->url };
    } else if (auto* text = stored.as<RichTextCardContent>(); text && kind == CardKind::richText) {
        // The summary, RTF data, colours and font settings stay, since the markdown file holds
        // only the text.
        text->markdown.clear();
        text->sourceURL.reset();
    } else if (auto* table = stored.as<TableCardContent>(); table && kind == CardKind::table) {
        table->columns.clear();
        table->rows.clear();
    } else if (auto* html = stored.as<HTMLCardContent>(); html && kind == CardKind::html) {
        html->html.clear();
        html->css.clear();
        html->js.clear();
    }
    return stored;
}

std::optional<CardData> StoredCardForm::of(const CardData& card, const FilesystemCardBinding* binding)
{
    const auto fileKind = ProjectFileNames::filesystemBackedKind(card.payload, binding);
    const bool blankTitle = unicode::trimmingWhitespace(card.title).empty();
    // These three are the only reasons for a card to change below, so other cards return before
    // the copy and the comparison.
    if (!fileKind && !blankTitle && !card.responsibleAgentChatId)
        return std::nullopt;
    CardData stored = card;
    stored.responsibleAgentChatId.reset();
    // Reading `binding` here relies on filesystemBackedKind giving a kind only when there is a
    // binding. Without a kind the title is made from the card's kind alone.
    if (blankTitle)
        stored.title = ProjectFileNames::defaultFilesystemEntryTitle(fileKind ? std::optional(binding->relativePath) : std::nullopt, card.kind);
    if (fileKind)
        readBackFileContent(stored.payload, *fileKind);
    // A file-backed card gets this far even if its content reads back unchanged; only the full
    // comparison can tell.
    if (stored == card)
        return std::nullopt;
    return stored;
}

std::string StoredCardForm::linkFileText(const LinkCardContent& content)
{
    return FilesystemMarkdownLinkCardCodec::encode(DesktopFilesystemMarkdownLinkBridge::document(content));
}

std::string StoredCardForm::tableFileText(const TableCardContent& content)
{
    return renderCSV(content.columns, content.rows, CSVWriteStyle::minimalQuoting);
}

std::vector<StoredCardForm::SideFileText> StoredCardForm::sideFileTexts(const CardPayload& payload, CardKind kind, std::string_view relativePath)
{
    // For a link, a note or a table this is the file itself; for an HTML card it is a folder, so
    // "a/b" gives "a/b/index.html" and its two neighbours.
    const std::string path(relativePath);
    switch (kind) {
    case CardKind::link:
        if (const auto* link = payload.as<LinkCardContent>())
            return { { path, linkFileText(*link) } };
        return {};
    case CardKind::richText:
        if (const auto* text = payload.as<RichTextCardContent>())
            return { { path, text->markdown } };
        return {};
    case CardKind::table:
        if (const auto* table = payload.as<TableCardContent>())
            return { { path, tableFileText(*table) } };
        return {};
    case CardKind::html: {
        const auto* html = payload.as<HTMLCardContent>();
        if (!html)
            return {};
        // No text means that no file is to be kept, which differs from an empty one: the page is
        // listed with its text even when that is empty.
        auto optional = [](const std::string& text) { return isOnlyLineBreaks(text) ? std::nullopt : std::optional(text); };
        return { { path + "/index.html", html->html }, { path + "/styles.css", optional(html->css) }, { path + "/script.js", optional(html->js) } };
    }
    case CardKind::folder:
    case CardKind::image:
    case CardKind::chat:
    case CardKind::browser:
    case CardKind::video:
        return {};
    }
    return {};
}

namespace {

// Every line of `text` ends with CR LF (and it has one at least).
bool endsLinesWithCarriageReturns(std::string_view text)
{
    // Stays false for text without a line end, such as "abc", which has no style to copy. A last
    // line without an end is not held against the text: "a\r\nb" passes, "a\r\nb\n" does not.
    bool sawLine = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n')
            continue;
        if (i == 0 || text[i - 1] != '\r')
            return false;
        sawLine = true;
    }
    return sawLine;
}

// Adds a CR only where one is missing, so existing pairs are not doubled: "a\nb\r\n" becomes
// "a\r\nb\r\n".
std::string withCarriageReturns(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';
        result += text[i];
    }
    return result;
}

} // namespace

// Links and tables are rendered anew from `payload` and ignore `text`; for other kinds `text` is
// the content and only its line ends may change.
std::string StoredCardForm::keepingFormOf(std::string_view previous, const CardPayload& payload, CardKind kind, std::string text)
{
    if (const auto* link = payload.as<LinkCardContent>(); link && kind == CardKind::link)
        return FilesystemMarkdownLinkCardCodec::encode(DesktopFilesystemMarkdownLinkBridge::document(*link), previous);
    if (const auto* table = payload.as<TableCardContent>(); table && kind == CardKind::table)
        return renderCSV(table->columns, table->rows, CSVTextForm::of(previous));
    // A file with mixed line ends does not qualify, and `text` is then returned as it came.
    if (endsLinesWithCarriageReturns(previous))
        return withCarriageReturns(text);
    return text;
}

// True for empty text as well, as the loop finds nothing to object to. A space or a tab makes it
// false.
bool StoredCardForm::isOnlyLineBreaks(std::string_view text)
{
    for (const auto& point : unicode::CodePoints(text)) {
        const char32_t c = point.value;
        if (!((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029))
            return false;
    }
    return true;
}

} // namespace tolvin::desktop
