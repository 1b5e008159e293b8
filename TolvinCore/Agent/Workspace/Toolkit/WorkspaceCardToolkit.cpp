// The toolkit's text views of a card: truncation, context and summary texts, search
// chunks, metadata and board resource URLs. Slicing, tables and the content builder live
// in the WorkspaceCardToolkit*.cpp files beside this one.
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"

#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>

namespace tolvin {

namespace {

// One character but three bytes in UTF-8, so truncated() reserves one character of the limit for
// it.
constexpr std::string_view ellipsis = "\u2026";
// Applies to the HTML, CSS and JS of a card joined together, not to each of them.
constexpr int64_t htmlCodeEntryLimit = 1200;
// Inclusive: a single line of 120 characters still counts as a title or heading, one of 121 is
// body text.
constexpr size_t titleOrHeadingMaxCharacters = 120;

// Merges several lambdas into one visitor for std::visit by inheriting the call operator of each.
// A payload type that no lambda accepts is a compile error, so a new card kind has to be handled
// in each visit below before the code builds.
template<typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
template<typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

bool isPresentAndNotEmpty(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

// Counts grapheme clusters, not bytes: an "e" followed by a combining accent takes three bytes in
// UTF-8 but counts as 1.
int64_t characterCount(std::string_view text)
{
    return static_cast<int64_t>(unicode::graphemeCount(text));
}

// Gives for example "Fields: Price: 10, Color: red". The caller checks for an empty list first, as
// otherwise the bare prefix would remain.
std::string fieldsLine(const std::vector<WorkspaceRowItem>& rows)
{
    std::vector<std::string> rendered;
    rendered.reserve(rows.size());
    for (const auto& row : rows)
        rendered.push_back(row.label + ": " + row.value());
    return "Fields: " + cardtext::joined(rendered, ", ");
}

std::string remoteAssetsWord(bool allowRemoteAssets)
{
    return allowRemoteAssets ? "allowed" : "blocked";
}

// MARK: Context text per kind

std::string describe(const WorkspaceCard& card, const WorkspaceLinkPayload& link)
{
    // The source line is added unconditionally, so this text is never empty and needs no fallback,
    // unlike the browser and table versions.
    std::vector<std::string> lines;
    if (!card.title.empty())
        lines.push_back("Title: " + card.title);
    lines.push_back("Source: " + std::string(rawValue(link.source)));
    if (!link.url.empty())
        lines.push_back("Item URL: " + link.url);
    if (isPresentAndNotEmpty(link.summary))
        lines.push_back("Summary: " + *link.summary);
    if (!link.note.empty())
        lines.push_back("Notes: " + link.note);
    if (!link.rowItems.empty())
        lines.push_back(fieldsLine(link.rowItems));
    return cardtext::joined(lines, "\n");
}

// Without a URL the text is the title or a fixed phrase, and the context is not consulted. With
// one, a second line is added only if boardResourceURL can map the URL to a file in the project's
// resources folder.
std::string describe(const WorkspaceCard& card, const WorkspaceImagePayload& image, const WorkspaceCardContext* context)
{
    if (image.url.empty())
        return card.title.empty() ? "Image card." : "Image: " + card.title;
    std::string text = card.title.empty() ? "Image: " + image.url : "Image (" + card.title + "): " + image.url;
    if (auto resourceURL = WorkspaceCardToolkit::boardResourceURL(image.url, context))
        text += "\nBoard Resource URL (preferred for HTML img src): " + *resourceURL;
    return text;
}

// Takes the whole transcript, with no limit on messages or characters; the search chunks of a chat
// are limited in both.
std::string describe(const WorkspaceCard& card, const WorkspaceChatPayload& chat)
{
    std::string heading = card.title.empty() ? "Chat" : "Chat: " + card.title;
    std::vector<std::string> lines;
    lines.reserve(chat.messages.size());
    for (const auto& message : chat.messages)
        lines.push_back(message.role + ": " + message.text);
    std::string transcript = cardtext::joined(lines, "\n");
    // The transcript is empty only when there are no messages, because even a message with no role
    // and no text yields ": ".
    return transcript.empty() ? heading : heading + "\n" + transcript;
}

std::string describe(const WorkspaceCard& card, const WorkspaceHTMLPayload& html)
{
    std::vector<std::string> lines;
    if (!card.title.empty())
        lines.push_back("Title: " + card.title);
    if (isPresentAndNotEmpty(html.summary))
        lines.push_back("Summary: " + *html.summary);
    // The non-blank sources are joined in the order HTML, CSS, JS and then cut as one text. Long
    // HTML therefore pushes the others out: 1500 characters of HTML leave its first 1199 plus the
    // ellipsis, and no CSS or JS.
    std::vector<std::string> sources;
    for (const std::string* source : { &html.html, &html.css, &html.js }) {
        if (!cardtext::isBlank(*source))
            sources.push_back(*source);
    }
    if (std::string code = cardtext::joined(sources, "\n"); !code.empty())
        lines.push_back(WorkspaceCardToolkit::truncate(code, htmlCodeEntryLimit));
    lines.push_back("Remote assets: " + remoteAssetsWord(html.allowRemoteAssets));
    // An empty state gets no line here, while htmlMetadata reports it with a length of 0.
    if (html.persistedState && !html.persistedState->empty())
        lines.push_back("Persisted state bytes: " + std::to_string(html.persistedState->size()));
    return cardtext::joined(lines, "\n");
}

std::string describe(const WorkspaceCard& card, const WorkspaceBrowserPayload& browser)
{
    std::vector<std::string> lines;
    if (!card.title.empty())
        lines.push_back("Title: " + card.title);
    if (isPresentAndNotEmpty(browser.pageTitle))
        lines.push_back("Page title: " + *browser.pageTitle);
    if (!browser.currentURL.empty())
        lines.push_back("Browser URL: " + browser.currentURL);
    if (isPresentAndNotEmpty(browser.lastError))
        lines.push_back("Last error: " + *browser.lastError);
    // The fallback appears only when the title, page title, URL and last error are all missing or
    // empty.
    return lines.empty() ? "Blank browser card." : cardtext::joined(lines, "\n");
}

// Lists all columns and rows without a limit. The column names appear once, above the rows,
// whereas renderRow repeats them in each cell.
std::string describe(const WorkspaceCard& card, const WorkspaceTablePayload& table)
{
    std::vector<std::string> lines;
    if (!card.title.empty())
        lines.push_back("Title: " + card.title);
    if (!table.columns.empty())
        lines.push_back("Columns: " + cardtext::joined(table.columns, ", "));
    if (!table.rows.empty()) {
        std::vector<std::string> rows;
        rows.reserve(table.rows.size());
        // A row with the cells a and b becomes "a | b". Rows are not padded, so a short row simply
        // has fewer cells.
        for (const auto& row : table.rows)
            rows.push_back(cardtext::joined(row, " | "));
        lines.push_back("Rows:\n" + cardtext::joined(rows, "\n"));
    }
    return lines.empty() ? "Table." : cardtext::joined(lines, "\n");
}

// MARK: Search chunks per kind

// Hands each chunk to the sink as it is cut; a text that needs no cut is passed as it
// stands, without a copy.
class ChunkList {
public:
    ChunkList(int64_t maxChunkChars, const WorkspaceCardToolkit::ChunkSink& sink)
        : m_maxChunkChars(maxChunkChars)
        , m_sink(sink)
    {
    }

    // Untruncated, added only when the text is not empty.
    void addWhole(std::string_view label, std::string_view text)
    {
        if (!text.empty())
            m_sink(label, text);
    }
    // Sends the text even when it is empty, and uncut even when it exceeds the chunk budget.
    void addWholeAlways(std::string_view label, std::string_view text) { m_sink(label, text); }
    // Truncated to the chunk budget, added only when the text is not empty.
    void addCut(std::string_view label, const std::optional<std::string>& text)
    {
        if (text && !text->empty())
            addCutAlways(label, *text);
    }
    void addCutAlways(std::string_view label, std::string_view text)
    {
        // Holds the shortened text, if there is one, only until this method returns. The view
        // given to the sink may point into it, so a sink that keeps the text has to copy it.
        std::string cut;
        m_sink(label, WorkspaceCardToolkit::truncated(text, m_maxChunkChars, cut));
    }

private:
    int64_t m_maxChunkChars;
    // A reference, not a copy: the sink must outlive this object. forEachSearchChunk meets this by
    // creating the list as a local and using it only during its own call.
    const WorkspaceCardToolkit::ChunkSink& m_sink;
};

// Splits the markdown at blank lines and sends each paragraph as its own chunk until the line
// budget is used up. The budget decides only whether a paragraph is started, not where it ends.
// With a limit of 3 and paragraphs of 2, 5 and 1 lines, the first leaves 1, the second is still
// taken and leaves -4, and the third is dropped.
void addParagraphChunks(ChunkList& chunks, std::string_view markdown, int64_t maxRichTextLines)
{
    std::string normalized;
    std::string_view text = markdown;
    // With Windows line endings a blank line reads "\r\n\r\n", which the split at "\n\n" would
    // miss. The view then points into normalized, which is why that string is declared outside
    // this block.
    if (markdown.find("\r\n") != std::string_view::npos) {
        normalized = cardtext::replacingAll(markdown, "\r\n", "\n");
        text = normalized;
    }
    int64_t budget = maxRichTextLines;
    int64_t number = 0;
    std::string trimmedPiece;
    for (auto piece : cardtext::split(text, "\n\n")) {
        const std::string_view paragraph = cardtext::trimmed(piece, trimmedPiece);
        // Blank pieces, such as those from a run of several empty lines, take neither a number nor
        // any budget, so the labels stay consecutive.
        if (paragraph.empty())
            continue;
        if (budget < 1)
            return;
        chunks.addCutAlways("Paragraph " + std::to_string(++number), paragraph);
        // Charges the lines of the full paragraph, even if the chunk budget cut its text. The
        // minimum of 1 makes each paragraph sent reduce the budget.
        budget -= std::max<int64_t>(1, static_cast<int64_t>(cardtext::nonEmptyLineCount(paragraph)));
    }
}

// Turns a signed limit into a count that never exceeds what is available: limit 50 with 7 rows
// gives 7. The test for less than 1 comes before the cast, since a negative number would become a
// huge size_t. Below 1 means nothing here, whereas for truncated() it means no cut.
size_t clampedCount(int64_t limit, size_t available)
{
    return limit < 1 ? 0 : std::min(static_cast<size_t>(limit), available);
}

// Sends the chunks of one payload in a fixed order per kind. The "Always" calls produce a chunk
// even for an empty text; the others skip it.
void addKindChunks(ChunkList& chunks, const WorkspaceCardPayload& payload, const WorkspaceCardSearchOptions& options)
{
    std::visit(Overloaded {
                   [&](const WorkspaceLinkPayload& link) {
                       chunks.addWhole("URL", link.url);
                       chunks.addWholeAlways("Source", rawValue(link.source));
                       chunks.addCut("Summary", link.summary);
                       chunks.addCut("Note", link.note);
                       for (const auto& row : link.rowItems) {
                           const std::string value = row.value();
                           // A row without a value is sent as its label alone, so no dangling ": "
                           // ends up in the searchable text.
                           chunks.addCutAlways("Field", value.empty() ? row.label : row.label + ": " + value);
                       }
                   },
                   [&](const WorkspaceImagePayload& image) {
                       chunks.addWhole("Image URL", image.url);
                       chunks.addCut("Summary", image.summary);
                   },
                   [&](const WorkspaceChatPayload& chat) {
                       const size_t count = clampedCount(options.maxChatMessages, chat.messages.size());
                       // Keeps the latest messages, not the first ones. With 45 messages and a
                       // limit of 30, first is 15, and the message at index 15 is labelled
                       // "Message 1": the numbers count within the selection, not within the chat.
                       const size_t first = chat.messages.size() - count;
                       for (size_t i = 0; i < count; ++i) {
                           const auto& message = chat.messages[first + i];
                           chunks.addCutAlways("Message " + std::to_string(i + 1) + " (" + message.role + ")", message.text);
                       }
                   },
                   [&](const WorkspaceRichTextPayload& richText) { addParagraphChunks(chunks, richText.markdown, options.maxRichTextLines); },
                   [&](const WorkspaceHTMLPayload& html) {
                       chunks.addCut("HTML", html.html);
                       chunks.addCut("CSS", html.css);
                       chunks.addCut("JS", html.js);
                       chunks.addWholeAlways("Remote Assets", remoteAssetsWord(html.allowRemoteAssets));
                   },
                   [&](const WorkspaceBrowserPayload& browser) {
                       chunks.addWhole("Browser URL", browser.currentURL);
                       chunks.addCut("Page Title", browser.pageTitle);
                       chunks.addCut("Summary", browser.summary);
                   },
                   [&](const WorkspaceFolderPayload& folder) {
                       chunks.addCut("Summary", folder.summary);
                       chunks.addWholeAlways("Layout", folder.layout);
                   },
                   [&](const WorkspaceTablePayload& table) {
                       if (!table.columns.empty()) {
                           const size_t shown = clampedCount(options.maxTableColumns, table.columns.size());
                           // The slice stays within the vector because shown is at most the number
                           // of columns.
                           chunks.addCutAlways("Columns", cardtext::joined(std::vector<std::string>(table.columns.begin(), table.columns.begin() + shown), ", "));
                       }
                       const size_t rows = clampedCount(options.maxTableRows, table.rows.size());
                       // Rows are taken from the top and numbered from 1; the column names are not
                       // counted as a row.
                       for (size_t i = 0; i < rows; ++i)
                           chunks.addCutAlways("Row " + std::to_string(i + 1), WorkspaceCardToolkit::renderRow(table.rows[i], table.columns, options.maxTableColumns));
                   },
                   [&](const WorkspaceVideoPayload& video) {
                       chunks.addWholeAlways("Video URL", video.url);
                       chunks.addCut("Summary", video.summary);
                   },
               },
        payload.storage());
}

// MARK: Metadata per kind

WorkspaceCardMetadataPayload linkMetadata(const WorkspaceLinkPayload& link)
{
    WorkspaceCardMetadataPayload metadata;
    // An empty URL leaves the member unset, so that no URL and an empty one look the same to the
    // reader.
    if (!link.url.empty())
        metadata.linkUrl = link.url;
    metadata.linkSource = std::string(rawValue(link.source));
    metadata.rowItemsCount = static_cast<int64_t>(link.rowItems.size());
    metadata.availableFieldsCount = static_cast<int64_t>(link.availableFields.size());
    metadata.hiddenFieldsCount = static_cast<int64_t>(link.hiddenRowItems.size());
    // Must come after the three counts above, which it dereferences. For example, 2 row items, 3
    // available fields and 1 hidden row give 6.
    metadata.linkPropertiesCount = *metadata.rowItemsCount + *metadata.availableFieldsCount + *metadata.hiddenFieldsCount;
    metadata.imagesCount = static_cast<int64_t>(link.images.size());
    if (!link.note.empty())
        metadata.noteLength = characterCount(link.note);
    if (!link.richText.empty())
        metadata.richTextLength = characterCount(link.richText);
    // lineCount gives no value for blank text, while the length above is skipped only for empty
    // text. A rich text of three spaces thus has a length of 3 and no line count.
    metadata.richTextLineCount = WorkspaceCardToolkit::lineCount(link.richText);
    return metadata;
}

WorkspaceCardMetadataPayload richTextMetadata(const WorkspaceRichTextPayload& richText)
{
    WorkspaceCardMetadataPayload metadata;
    const int64_t length = characterCount(richText.markdown);
    // Blank text counts as one line here, so that the role below can be chosen from a plain
    // number.
    const int64_t lines = WorkspaceCardToolkit::lineCount(richText.markdown).value_or(1);
    // An unset size is read as 14. The result fills both the current and the default size below.
    const double fontSize = richText.fontSize.value_or(14.0);
    metadata.richTextLength = length;
    metadata.richTextLineCount = lines;
    // More than one non-empty line means body at any length. A single line is a title or heading
    // up to 120 characters and body from 121, so an empty card is suggested as a title or heading.
    metadata.richTextSuggestedRole = lines > 1 ? "body" : length <= int64_t(titleOrHeadingMaxCharacters) ? "title_or_heading" : "body";
    metadata.richTextCurrentFontSize = fontSize;
    metadata.richTextDefaultFontSize = fontSize;
    metadata.richTextRecommendedMinFontSize = 12.0;
    metadata.richTextRecommendedMaxFontSize = 64.0;
    return metadata;
}

WorkspaceCardMetadataPayload htmlMetadata(const WorkspaceHTMLPayload& html)
{
    WorkspaceCardMetadataPayload metadata;
    metadata.htmlLength = characterCount(html.html);
    metadata.htmlCSSLength = characterCount(html.css);
    metadata.htmlJSLength = characterCount(html.js);
    metadata.htmlAllowRemoteAssets = html.allowRemoteAssets;
    // No state leaves the member unset and an empty state gives 0. This length is the size of the
    // stored state, whereas the three source lengths above count characters.
    if (html.persistedState)
        metadata.htmlPersistedStateLength = static_cast<int64_t>(html.persistedState->size());
    return metadata;
}

// MARK: Board resource URLs

// The file a value names: a file URL, or an absolute or "~" path. Other values (relative
// paths, web addresses) name no file of the board.
std::optional<std::filesystem::path> referencedFile(std::string_view value, const std::string& trimmedValue)
{
    // File URLs are tried first. A value that parses as another kind of URL falls through to the
    // path tests, which it fails unless it starts with "/" or "~/".
    if (auto url = Url::parse(value); url && url->isFileURL())
        return url->filePath();
    if (trimmedValue.starts_with("/"))
        return std::filesystem::path(trimmedValue);
    // Only the plain home forms are expanded; "~name/a.png" names no file here. Removing just the
    // "~" keeps the slash: with the home folder /home/me, "~/a.png" becomes /home/me/a.png.
    if (trimmedValue == "~" || trimmedValue.starts_with("~/")) {
        // If the home folder cannot be determined and an exception is thrown, the value counts as
        // naming no file, and the caller's text is still built.
        try {
            return std::filesystem::path(Paths::homeDirectory().string() + trimmedValue.substr(1));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

// MARK: - Truncation, context and summary texts

std::string WorkspaceCardToolkit::truncate(std::string_view text, std::optional<int64_t> maxChars)
{
    std::string cut;
    const std::string_view result = truncated(text, maxChars, cut);
    // If the text was cut, the result points into cut, which can be moved out. Otherwise it points
    // into the caller's text and has to be copied.
    return result.data() == cut.data() ? std::move(cut) : std::string(result);
}

// Returns a view either of the text itself or, after a cut, of storage, so the caller must keep
// both alive while using the result. Storage is written only when something is cut. No limit, or
// one below 1, returns the text unchanged.
std::string_view WorkspaceCardToolkit::truncated(std::string_view text, std::optional<int64_t> maxChars, std::string& storage)
{
    if (!maxChars || *maxChars < 1)
        return text;
    const auto limit = static_cast<uint64_t>(*maxChars);
    // A text has at most as many characters as bytes.
    if (text.size() <= limit || unicode::graphemeCount(text) <= limit)
        return text;
    // The ellipsis counts towards the limit: "abcdefgh" with limit 5 becomes "abcd…". With limit 1
    // no room is left for text, so only the ellipsis remains.
    storage = limit == 1 ? std::string(ellipsis) : unicode::prefixGraphemes(text, static_cast<size_t>(limit - 1)) + std::string(ellipsis);
    return storage;
}

// The context matters only for image cards, which may gain a board resource URL from it. It may be
// null, and the text then lacks that line.
std::string WorkspaceCardToolkit::contextText(const WorkspaceCard& card, const WorkspaceCardContext* context)
{
    return std::visit(Overloaded {
                          [&](const WorkspaceLinkPayload& link) { return describe(card, link); },
                          [&](const WorkspaceImagePayload& image) { return describe(card, image, context); },
                          [&](const WorkspaceChatPayload& chat) { return describe(card, chat); },
                          [&](const WorkspaceRichTextPayload& richText) {
                              return card.title.empty() ? richText.markdown : card.title + "\n" + richText.markdown;
                          },
                          [&](const WorkspaceHTMLPayload& html) { return describe(card, html); },
                          [&](const WorkspaceBrowserPayload& browser) { return describe(card, browser); },
                          [&](const WorkspaceFolderPayload& folder) {
                              return card.title.empty() ? "Folder (" + folder.layout + ")." : "Folder: " + card.title + " (" + folder.layout + ")";
                          },
                          [&](const WorkspaceTablePayload& table) { return describe(card, table); },
                          [&](const WorkspaceVideoPayload& video) { return "Video: " + video.url; },
                      },
        card.payload.storage());
}

std::string WorkspaceCardToolkit::summaryText(const WorkspaceCard& card)
{
    // A stored summary takes precedence over the line derived from the payload; an empty one
    // counts as missing.
    if (isPresentAndNotEmpty(card.summary))
        return *card.summary;
    // std::visit requires the same return type from all lambdas. The fixed phrases are wrapped in
    // std::string because a bare literal would be deduced as const char*.
    return std::visit(Overloaded {
                          [](const WorkspaceLinkPayload& link) { return link.url.empty() ? std::string("Item card.") : "Item URL: " + link.url; },
                          [](const WorkspaceImagePayload& image) { return image.url.empty() ? std::string("Image card.") : "Image: " + image.url; },
                          [](const WorkspaceChatPayload&) { return std::string("Chat card."); },
                          [](const WorkspaceRichTextPayload&) { return std::string("Text card."); },
                          [](const WorkspaceHTMLPayload&) { return std::string("HTML card."); },
                          [](const WorkspaceBrowserPayload& browser) {
                              return browser.currentURL.empty() ? std::string("Browser card.") : "Browser URL: " + browser.currentURL;
                          },
                          [](const WorkspaceFolderPayload& folder) { return "Folder (" + folder.layout + ")."; },
                          [](const WorkspaceTablePayload& table) {
                              return "Table with " + std::to_string(table.rows.size()) + " rows and " + std::to_string(table.columns.size()) + " columns.";
                          },
                          [](const WorkspaceVideoPayload& video) { return "Video: " + video.url; },
                      },
        card.payload.storage());
}

// MARK: - Search chunks

std::vector<WorkspaceCardSearchChunk> WorkspaceCardToolkit::searchChunks(const WorkspaceCard& card, const WorkspaceCardSearchOptions& options)
{
    std::vector<WorkspaceCardSearchChunk> chunks;
    // The views are valid only during the sink call, so both label and text are copied into owned
    // strings.
    forEachSearchChunk(card, options, [&](std::string_view label, std::string_view text) { chunks.push_back({ std::string(label), std::string(text) }); });
    return chunks;
}

// Sends the title first, in full, and then the chunks of the card's kind, all before returning.
// The card's own summary is not among them; the "Summary" chunks come from the payload.
void WorkspaceCardToolkit::forEachSearchChunk(const WorkspaceCard& card, const WorkspaceCardSearchOptions& options, const ChunkSink& sink)
{
    ChunkList chunks(options.maxChunkChars, sink);
    chunks.addWhole("Title", card.title);
    addKindChunks(chunks, card.payload, options);
}

std::string WorkspaceCardToolkit::renderRow(const std::vector<std::string>& row, const std::vector<std::string>& columns, int64_t maxColumns)
{
    // Uses the longer of the two lists, so no cell is lost when a row and the columns differ in
    // length. With the columns X and Y, the row a, b, c gives "X: a; Y: b; c", and the row a gives
    // "X: a; Y: ".
    const size_t count = clampedCount(maxColumns, std::max(row.size(), columns.size()));
    std::vector<std::string> cells;
    cells.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string cell = i < row.size() ? row[i] : std::string();
        cells.push_back(i < columns.size() ? columns[i] + ": " + cell : cell);
    }
    return cardtext::joined(cells, "; ");
}

// MARK: - Metadata

WorkspaceCardMetadataPayload WorkspaceCardToolkit::metadata(const WorkspaceCard& card, const WorkspaceCardContext* context)
{
    // Only folders need the context, for their child count, which stays unset without one. Browser
    // and video cards give a record with nothing set. An image card's URL is set even when it is
    // empty, unlike that of a link card.
    return std::visit(Overloaded {
                          [](const WorkspaceLinkPayload& link) { return linkMetadata(link); },
                          [](const WorkspaceImagePayload& image) { return WorkspaceCardMetadataPayload { .imageUrl = image.url }; },
                          [](const WorkspaceChatPayload& chat) {
                              return WorkspaceCardMetadataPayload { .chatMessageCount = static_cast<int64_t>(chat.messages.size()) };
                          },
                          [](const WorkspaceRichTextPayload& richText) { return richTextMetadata(richText); },
                          [](const WorkspaceHTMLPayload& html) { return htmlMetadata(html); },
                          [](const WorkspaceBrowserPayload&) { return WorkspaceCardMetadataPayload {}; },
                          [&](const WorkspaceFolderPayload& folder) {
                              return WorkspaceCardMetadataPayload {
                                  .folderLayout = folder.layout,
                                  .folderNodeRole = folder.nodeRole,
                                  .folderChildCount = context ? std::optional<int64_t>(context->childCount(card.id)) : std::nullopt,
                              };
                          },
                          [](const WorkspaceTablePayload& table) {
                              return WorkspaceCardMetadataPayload {
                                  .tableColumns = static_cast<int64_t>(table.columns.size()),
                                  .tableRows = static_cast<int64_t>(table.rows.size()),
                                  .tableShowsRowHeaders = table.showsRowHeaders,
                                  .tableColumnHeaders = table.columns,
                              };
                          },
                          [](const WorkspaceVideoPayload&) { return WorkspaceCardMetadataPayload {}; },
                      },
        card.payload.storage());
}

// Counts only non-empty lines, so "a\n\nb" gives 2. Blank text gives no value rather than 0, which
// leaves the fallback to the caller.
std::optional<int64_t> WorkspaceCardToolkit::lineCount(std::string_view text)
{
    const std::string content = cardtext::trimmed(text);
    if (content.empty())
        return std::nullopt;
    return static_cast<int64_t>(cardtext::nonEmptyLineCount(content));
}

std::optional<std::string> WorkspaceCardToolkit::boardResourceURL(std::string_view value, const WorkspaceCardContext* context)
{
    const std::string trimmedValue = cardtext::trimmed(value);
    if (trimmedValue.empty() || !context || !context->projectURL())
        return std::nullopt;
    const auto file = referencedFile(value, trimmedValue);
    if (!file)
        return std::nullopt;
    // Normalizing resolves ".." before the prefix test: "/p/resources/../x.png" becomes "/p/x.png"
    // and is rejected. This is done on the text alone, so symbolic links are not followed.
    const std::string filePath = file->lexically_normal().string();
    std::string rootPath = (*context->projectURL() / "resources").lexically_normal().string();
    // Without the closing slash, "/p/resources-old/a.png" would pass the prefix test below.
    if (!rootPath.ends_with('/'))
        rootPath += '/';
    // The size test rejects the resources folder itself, which leaves no path to put in the URL.
    if (!filePath.starts_with(rootPath) || filePath.size() <= rootPath.size())
        return std::nullopt;
    std::vector<std::string> segments;
    for (auto piece : cardtext::split(std::string_view(filePath).substr(rootPath.size()), "/")) {
        // Each segment is encoded separately and the slashes are added again when joining, so they
        // remain separators in the URL.
        if (!piece.empty())
            segments.push_back(Url::percentEncoded(piece, Url::Component::path));
    }
    if (segments.empty())
        return std::nullopt;
    return "tolvin-resource://resources/" + cardtext::joined(segments, "/");
}

} // namespace tolvin
