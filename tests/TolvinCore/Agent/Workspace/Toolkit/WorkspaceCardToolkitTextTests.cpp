// The toolkit's text views: truncation, context and summary texts, search chunks,
// metadata and board resource URLs.
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"
#include "Platform/Paths.hpp"
#include "WorkspaceCardToolkitTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::makeCard;
using Toolkit = WorkspaceCardToolkit;

namespace {

// One character but three bytes in UTF-8, so a limit counted in bytes would fail the expectations
// below.
const std::string ellipsis = "\u2026";

std::string repeated(std::string_view piece, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::vector<std::string> labels(const std::vector<WorkspaceCardSearchChunk>& chunks)
{
    std::vector<std::string> result;
    for (const auto& chunk : chunks)
        result.push_back(chunk.label);
    return result;
}

// The limit covers the ellipsis too: cutting "abcd" to 3 keeps two letters and adds the mark.
TEST(WorkspaceCardToolkitText, TruncatesByCharacters)
{
    struct Case {
        std::optional<int64_t> limit;
        std::string expected;
    };
    // A limit of 1 leaves room for the ellipsis alone, and 4 equals the length, so nothing is cut.
    // Zero, negative and absent limits all mean no limit, and the two extreme values guard the
    // arithmetic around the limit against overflow.
    const Case cases[] = {
        { 3, "ab" + ellipsis }, { 1, ellipsis }, { 4, "abcd" }, { 0, "abcd" }, { -2, "abcd" }, { std::nullopt, "abcd" },
        { INT64_MAX, "abcd" }, { INT64_MIN, "abcd" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Toolkit::truncate("abcd", c.limit), c.expected);
    // Characters, not bytes: a family emoji and an accented letter written with a combining mark count once each.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    // The text holds five visible characters: the emoji, the accented e, x, y and z. A limit of 3
    // therefore keeps the first two whole and spends the third place on the ellipsis.
    EXPECT_EQ(Toolkit::truncate(family + "e\u0301xyz", 3), family + "e\u0301" + ellipsis);
    // Two characters against a limit of 2 stay uncut, although the string holds seven code points.
    EXPECT_EQ(Toolkit::truncate(family + "e\u0301", 2), family + "e\u0301");
}

// Pins the exact text for each kind with a null context, which contextText accepts. Line order,
// separators and the sentences used for empty cards are all part of the expectation.
TEST(WorkspaceCardToolkitText, ContextTextOfEveryKind)
{
    WorkspaceLinkPayload bareLink;
    // A link with nothing filled in still names its source, and the default source is remote.
    EXPECT_EQ(Toolkit::contextText(makeCard(bareLink), nullptr), "Source: remote");

    WorkspaceLinkPayload link {
        .source = WorkspaceLinkSource::local,
        .url = "file:///a.pdf",
        .note = "read me",
        .summary = "",
        .rowItems = { WorkspaceRowItem("Price", "$4"), WorkspaceRowItem("Seats", "") },
    };
    // The empty summary gets no line of its own, while a row item with an empty value keeps its
    // name and separator, hence the trailing space after "Seats:".
    EXPECT_EQ(Toolkit::contextText(makeCard(link, "Doc"), nullptr),
        "Title: Doc\nSource: local\nItem URL: file:///a.pdf\nNotes: read me\nFields: Price: $4, Seats: ");

    // With neither title nor URL the image gets a fixed sentence; with just one of them, that one
    // follows the prefix. The form with both is checked in the resource URL test at the end.
    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceImagePayload {}), nullptr), "Image card.");
    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceImagePayload {}, "Logo"), nullptr), "Image: Logo");
    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceImagePayload { .url = "x.png" }), nullptr), "Image: x.png");

    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceChatPayload {}), nullptr), "Chat");
    const WorkspaceChatPayload chat { .messages = { { "user", "hi" }, { "assistant", "hello" } } };
    EXPECT_EQ(Toolkit::contextText(makeCard(chat, "Talk"), nullptr), "Chat: Talk\nuser: hi\nassistant: hello");

    // The title is followed by a line feed even when the markdown is empty; without a title the
    // markdown stands alone.
    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceRichTextPayload {}, "Plan"), nullptr), "Plan\n");
    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceRichTextPayload { .markdown = "# A" }), nullptr), "# A");

    // Code parts holding nothing but white space are left out, and an empty persisted state gets
    // no size line. The remote assets line stays, so the text is not empty.
    const WorkspaceHTMLPayload blankHTML { .html = " \n", .css = "", .js = "\t", .allowRemoteAssets = false, .persistedState = "" };
    EXPECT_EQ(Toolkit::contextText(makeCard(blankHTML), nullptr), "Remote assets: blocked");
    // The state is nine characters long, but é takes two bytes in UTF-8, so the reported size is
    // 10. Its content is not shown, just the size.
    const WorkspaceHTMLPayload html { .summary = "S", .html = "<p>é</p>", .css = "  ", .js = "go()", .persistedState = "{\"n\":\"é\"}" };
    EXPECT_EQ(Toolkit::contextText(makeCard(html, "Widget"), nullptr),
        "Title: Widget\nSummary: S\n<p>é</p>\ngo()\nRemote assets: allowed\nPersisted state bytes: 10");

    // An empty page title and an empty error count as absent, so this card is as blank as one
    // without them.
    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceBrowserPayload { .pageTitle = "", .lastError = "" }), nullptr), "Blank browser card.");
    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceBrowserPayload { .currentURL = "https://a", .lastError = "boom" }, "B"), nullptr),
        "Title: B\nBrowser URL: https://a\nLast error: boom");

    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceFolderPayload { .layout = "grid" }), nullptr), "Folder (grid).");
    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceFolderPayload { .layout = "grid" }, "Ideas"), nullptr), "Folder: Ideas (grid)");

    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceTablePayload {}), nullptr), "Table.");
    // The second row has one cell for two columns; it is printed as it is, without padding or a
    // trailing separator.
    const WorkspaceTablePayload table { .columns = { "A", "B" }, .rows = { { "1", "2" }, { "3" } } };
    EXPECT_EQ(Toolkit::contextText(makeCard(table, "T"), nullptr), "Title: T\nColumns: A, B\nRows:\n1 | 2\n3");

    // Unlike the image, an empty video has no sentence of its own: the prefix remains with nothing
    // after it.
    EXPECT_EQ(Toolkit::contextText(makeCard(WorkspaceVideoPayload {}), nullptr), "Video: ");
}

// The limit applies to the joined code, not to each part, and the remote assets line is added
// outside it.
TEST(WorkspaceCardToolkitText, HTMLCodeEntryIsCutAt1200Characters)
{
    // 600 letters, one line feed and 599 letters make exactly 1200 characters, the longest code
    // that passes uncut.
    const WorkspaceHTMLPayload exact { .html = repeated("a", 600), .css = repeated("b", 599) };
    const std::string exactText = Toolkit::contextText(makeCard(exact), nullptr);
    EXPECT_EQ(exactText, repeated("a", 600) + "\n" + repeated("b", 599) + "\nRemote assets: allowed");

    // 1300 characters are cut to 1199 plus the ellipsis, 1200 in all. Since é is two bytes, a
    // limit counted in bytes would keep about half as many.
    const WorkspaceHTMLPayload longer { .html = repeated("é", 1300) };
    const std::string longerText = Toolkit::contextText(makeCard(longer), nullptr);
    EXPECT_EQ(longerText, repeated("é", 1199) + ellipsis + "\nRemote assets: allowed");
}

// The card's own summary comes first; without one, the text is built from the payload, and a
// payload with nothing to show gives a fixed sentence for its kind.
TEST(WorkspaceCardToolkitText, SummaryTextFallsBackByKind)
{
    // A single space is not empty, so it is returned unchanged; the next case shows that an empty
    // summary falls through to the payload.
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceLinkPayload {}, "", " ")), " ");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceLinkPayload {}, "", "")), "Item card.");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceLinkPayload { .url = "https://a" })), "Item URL: https://a");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceImagePayload { .url = "i.png" })), "Image: i.png");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceImagePayload {})), "Image card.");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceChatPayload {})), "Chat card.");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceRichTextPayload {})), "Text card.");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceHTMLPayload {})), "HTML card.");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceBrowserPayload {})), "Browser card.");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceBrowserPayload { .currentURL = "https://b" })), "Browser URL: https://b");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceFolderPayload { .layout = "stack" })), "Folder (stack).");
    // The wording has no singular form, so one row still reads "1 rows".
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceTablePayload { .columns = { "A" }, .rows = { { "1" } } })), "Table with 1 rows and 1 columns.");
    EXPECT_EQ(Toolkit::summaryText(makeCard(WorkspaceVideoPayload { .url = "v.mp4" })), "Video: v.mp4");
}

// Numbering is relative to the messages kept, so a label does not give a message's place in the
// whole chat.
TEST(WorkspaceCardToolkitChunks, ChatKeepsTheLast30MessagesNumberedFromOne)
{
    WorkspaceChatPayload chat;
    // Odd numbers come from the user and even ones from the assistant, which lets the checks below
    // tie a label's role to the right message.
    for (int i = 1; i <= 45; ++i)
        chat.messages.push_back({ i % 2 ? "user" : "assistant", "message " + std::to_string(i) });
    const auto chunks = Toolkit::searchChunks(makeCard(chat), WorkspaceCardSearchOptions::boardSearch());
    ASSERT_EQ(chunks.size(), 30u);
    // Of 45 messages the first 15 are dropped, so the first chunk holds message 16, an even one
    // and thus the assistant's, under the label for 1.
    EXPECT_EQ(chunks.front(), (WorkspaceCardSearchChunk { "Message 1 (assistant)", "message 16" }));
    EXPECT_EQ(chunks.back(), (WorkspaceCardSearchChunk { "Message 30 (user)", "message 45" }));
}

TEST(WorkspaceCardToolkitChunks, ParagraphsSpendALineBudget)
{
    // Three paragraphs of 50, 40 and 10 lines. The first two use up the line budget that
    // boardSearch sets, so the third gets no chunk.
    const std::string markdown = repeated("line\n", 49) + "line\n\n" + repeated("more\n", 39) + "more\n\n" + repeated("last\n", 10);
    const auto chunks = Toolkit::searchChunks(makeCard(WorkspaceRichTextPayload { .markdown = markdown }), WorkspaceCardSearchOptions::boardSearch());
    EXPECT_EQ(labels(chunks), (std::vector<std::string> { "Paragraph 1", "Paragraph 2" }));

    // A blank line made of CRLF pairs separates paragraphs just as line feeds do, and a run of
    // three line feeds is one separation. The closing paragraph of white space gets neither a
    // chunk nor a number.
    const auto crlf = Toolkit::searchChunks(makeCard(WorkspaceRichTextPayload { .markdown = "a\r\n\r\nb\n\n\nc\n\n \n\n" }, "Note"),
        WorkspaceCardSearchOptions::boardSearch());
    EXPECT_EQ(crlf, (std::vector<WorkspaceCardSearchChunk> { { "Title", "Note" }, { "Paragraph 1", "a" }, { "Paragraph 2", "b" }, { "Paragraph 3", "c" } }));

    auto options = WorkspaceCardSearchOptions::boardSearch();
    // Here zero means no lines at all, whereas truncate takes a limit of zero as no limit.
    options.maxRichTextLines = 0;
    EXPECT_TRUE(Toolkit::searchChunks(makeCard(WorkspaceRichTextPayload { .markdown = "a" }), options).empty());
}

TEST(WorkspaceCardToolkitChunks, ParagraphsAreTrimmedOfWhiteSpaceAndCountEveryLineBreak)
{
    // Unicode white space goes at both ends (a blank paragraph is skipped); control
    // characters that are not white space stay.
    const auto trimmed = Toolkit::searchChunks(makeCard(WorkspaceRichTextPayload { .markdown = "\u00A0 x \u2003\n\n\x1Fy\x1F\n\ncaf\u00E9\n\n\u3000\n\n\tz" }),
        WorkspaceCardSearchOptions::boardSearch());
    // The paragraph holding just an ideographic space is skipped without using up a number, so "z"
    // is the fourth and not the fifth.
    EXPECT_EQ(trimmed, (std::vector<WorkspaceCardSearchChunk> { { "Paragraph 1", "x" }, { "Paragraph 2", "\x1Fy\x1F" }, { "Paragraph 3", "caf\u00E9" }, { "Paragraph 4", "z" } }));

    // NEL, LS, PS, VT, FF and CR break lines; other characters that share their first
    // bytes (U+00A2, U+20AC) do not.
    auto options = WorkspaceCardSearchOptions::boardSearch();
    // The six breaks make seven lines, exactly the budget, so "next" is left out. Were one of the
    // breaks not counted, a line would remain and a second label would appear.
    options.maxRichTextLines = 7;
    const auto breaks = Toolkit::searchChunks(makeCard(WorkspaceRichTextPayload { .markdown = "a\u0085b\u2028c\u2029d\ve\ff\rg\n\nnext" }), options);
    EXPECT_EQ(labels(breaks), (std::vector<std::string> { "Paragraph 1" }));
    // The first paragraph must count as one line to leave the other for "next"; taking a shared
    // first byte for a break would spend the budget early.
    options.maxRichTextLines = 2;
    EXPECT_EQ(labels(Toolkit::searchChunks(makeCard(WorkspaceRichTextPayload { .markdown = "\u00A2\u20AC\u00A2\n\nnext" }), options)),
        (std::vector<std::string> { "Paragraph 1", "Paragraph 2" }));
}

// Rows and columns have separate caps, and the header chunk comes on top of the row cap.
TEST(WorkspaceCardToolkitChunks, TablesAndRows)
{
    WorkspaceTablePayload table;
    for (int i = 1; i <= 12; ++i)
        table.columns.push_back("C" + std::to_string(i));
    // 60 rows of 12 cells exceed both caps: 50 rows and the header line give 51 chunks, each
    // showing ten columns.
    table.rows.assign(60, std::vector<std::string>(12, "v"));
    const auto chunks = Toolkit::searchChunks(makeCard(table), WorkspaceCardSearchOptions::boardSearch());
    ASSERT_EQ(chunks.size(), 51u);
    EXPECT_EQ(chunks[0].text, "C1, C2, C3, C4, C5, C6, C7, C8, C9, C10");
    EXPECT_EQ(chunks[1].label, "Row 1");
    EXPECT_EQ(chunks[1].text, "C1: v; C2: v; C3: v; C4: v; C5: v; C6: v; C7: v; C8: v; C9: v; C10: v");
    EXPECT_EQ(chunks[50].label, "Row 50");

    // A cell beyond the last header is printed without a name, so "c" stands alone.
    EXPECT_EQ(Toolkit::renderRow({ "a", "b", "c" }, { "Name", "Age" }, 10), "Name: a; Age: b; c");
    // A header without a cell keeps its place with an empty value, so short rows still show which
    // columns exist.
    EXPECT_EQ(Toolkit::renderRow({ "a" }, { "Name", "Age" }, 10), "Name: a; Age: ");
    // A column limit of zero or below yields no cells, not an unlimited row.
    EXPECT_EQ(Toolkit::renderRow({ "a" }, { "Name", "Age" }, 0), "");
    EXPECT_EQ(Toolkit::renderRow({ "a" }, { "Name", "Age" }, -3), "");

    // One header with an empty name still counts as a column, so the chunk is present with empty
    // text.
    const auto emptyHeaders = Toolkit::searchChunks(makeCard(WorkspaceTablePayload { .columns = { "" } }), WorkspaceCardSearchOptions::boardSearch());
    EXPECT_EQ(emptyHeaders, (std::vector<WorkspaceCardSearchChunk> { { "Columns", "" } }));
}

// Free text such as notes, fields and HTML obeys maxChunkChars, while titles, URLs and fixed words
// such as the source stay whole.
TEST(WorkspaceCardToolkitChunks, KindsLabelsAndWhatIsNeverCut)
{
    auto options = WorkspaceCardSearchOptions::boardSearch();
    // Small enough that nearly every value below would be cut if the limit applied to it.
    options.maxChunkChars = 5;
    const WorkspaceLinkPayload link {
        .url = "https://example.com/long",
        .note = "a long note",
        .rowItems = { WorkspaceRowItem("Price", ""), WorkspaceRowItem("Plan", "Pro") },
    };
    // The field with an empty value is its bare name, without the colon that contextText prints,
    // and "Price" just fits in five characters. "Plan: Pro" does not, so four letters and the
    // ellipsis remain.
    EXPECT_EQ(Toolkit::searchChunks(makeCard(link, "A long title"), options),
        (std::vector<WorkspaceCardSearchChunk> {
            { "Title", "A long title" }, { "URL", "https://example.com/long" }, { "Source", "remote" }, { "Note", "a lo" + ellipsis },
            { "Field", "Price" }, { "Field", "Plan…" } }));

    // A video yields its URL chunk even when the URL is empty; the empty image at the end of this
    // test yields nothing.
    EXPECT_EQ(Toolkit::searchChunks(makeCard(WorkspaceVideoPayload {}), options), (std::vector<WorkspaceCardSearchChunk> { { "Video URL", "" } }));
    EXPECT_EQ(Toolkit::searchChunks(makeCard(WorkspaceHTMLPayload { .html = "<b>x</b>" }), options),
        (std::vector<WorkspaceCardSearchChunk> { { "HTML", "<b>x" + ellipsis }, { "Remote Assets", "allowed" } }));
    // The empty summary makes no chunk, and the address stays whole at twelve characters.
    EXPECT_EQ(Toolkit::searchChunks(makeCard(WorkspaceBrowserPayload { .summary = "", .currentURL = "https://docs", .pageTitle = "Docs" }), options),
        (std::vector<WorkspaceCardSearchChunk> { { "Browser URL", "https://docs" }, { "Page Title", "Docs" } }));
    EXPECT_EQ(Toolkit::searchChunks(makeCard(WorkspaceFolderPayload { .summary = "About", .layout = "freeform" }), options),
        (std::vector<WorkspaceCardSearchChunk> { { "Summary", "About" }, { "Layout", "freeform" } }));
    EXPECT_TRUE(Toolkit::searchChunks(makeCard(WorkspaceImagePayload {}), options).empty());
}

// Role, length and line count come from the markdown, while the font sizes come from the payload
// or its defaults.
TEST(WorkspaceCardToolkitMetadata, RichTextSizesAndRoles)
{
    auto metadata = [](std::string markdown, std::optional<double> fontSize = std::nullopt) {
        return Toolkit::metadata(makeCard(WorkspaceRichTextPayload { .markdown = std::move(markdown), .fontSize = fontSize }), nullptr);
    };
    // One line of up to 120 characters counts as a heading; one character more, or a second line,
    // makes it body text.
    EXPECT_EQ(metadata(repeated("x", 120)).richTextSuggestedRole, "title_or_heading");
    EXPECT_EQ(metadata(repeated("x", 121)).richTextSuggestedRole, "body");
    EXPECT_EQ(metadata("a\nb").richTextSuggestedRole, "body");

    const auto empty = metadata("");
    EXPECT_EQ(empty.richTextLength, 0);
    // A text card reports one line even for empty markdown, although lineCount itself gives no
    // value for an empty string, as checked below.
    EXPECT_EQ(empty.richTextLineCount, 1);
    EXPECT_EQ(empty.richTextSuggestedRole, "title_or_heading");
    EXPECT_EQ(empty.richTextCurrentFontSize, 14.0);
    EXPECT_EQ(empty.richTextDefaultFontSize, 14.0);
    EXPECT_EQ(empty.richTextRecommendedMinFontSize, 12.0);
    EXPECT_EQ(empty.richTextRecommendedMaxFontSize, 64.0);
    // A size set on the payload is reported as the default too, in place of 14.
    EXPECT_EQ(metadata("x", 18).richTextDefaultFontSize, 18.0);

    // Text without anything but white space has no line count, which differs from a count of zero.
    EXPECT_EQ(Toolkit::lineCount(""), std::nullopt);
    EXPECT_EQ(Toolkit::lineCount(" \n\n "), std::nullopt);
    // Empty lines are not counted, so only a, b and c remain, with CRLF or a plain line feed
    // alike.
    EXPECT_EQ(Toolkit::lineCount("a\n\nb\r\n\r\nc\n"), 3);
    EXPECT_EQ(Toolkit::lineCount("a\u2028b\u0085c\vd\fe\u2029f\rg"), 7);
    // A line of spaces is not empty and does count, unlike the empty lines above.
    EXPECT_EQ(Toolkit::lineCount("a\n  \nb"), 3);
}

TEST(WorkspaceCardToolkitMetadata, OnlyTheFieldsOfTheKind)
{
    // Counts are written even when they are zero, but the absent note and the fields of other
    // kinds do not appear as keys at all.
    const auto link = Toolkit::metadata(makeCard(WorkspaceLinkPayload { .images = { "a" } }), nullptr);
    EXPECT_EQ(link.toJSON().serialized({ false, true, false }),
        R"({"available_fields_count":0,"hidden_fields_count":0,"images_count":1,"item_properties_count":0,"item_source":"remote","row_items_count":0})");
    // Lengths are in characters, so "héllo" gives 5 and not its 6 bytes. Two spaces have a length
    // but no line count, and a link does not fall back to one line as a text card does.
    const auto linkWithText = Toolkit::metadata(makeCard(WorkspaceLinkPayload { .note = "héllo", .richText = "  " }), nullptr);
    EXPECT_EQ(linkWithText.noteLength, 5);
    EXPECT_EQ(linkWithText.richTextLength, 2);
    EXPECT_FALSE(linkWithText.richTextLineCount);

    // An empty persisted state reports length 0, while an absent one reports no length, so callers
    // can tell the two apart.
    const auto html = Toolkit::metadata(makeCard(WorkspaceHTMLPayload { .html = "é", .persistedState = "" }), nullptr);
    EXPECT_EQ(html.htmlLength, 1);
    EXPECT_EQ(html.htmlPersistedStateLength, 0);
    EXPECT_FALSE(Toolkit::metadata(makeCard(WorkspaceHTMLPayload {}), nullptr).htmlPersistedStateLength);

    // Folder and child need different numbers, since makeCard's default would give both the same
    // id.
    WorkspaceCard folder = makeCard(WorkspaceFolderPayload { .layout = "grid", .nodeRole = "group" }, "F", std::nullopt, 1);
    WorkspaceCard child = makeCard(WorkspaceImagePayload {}, "", std::nullopt, 2);
    child.parentID = folder.id;
    // The child is listed twice on purpose: the count goes by entries whose parent is the folder,
    // so it is 2 below, and without a context there is no count.
    const WorkspaceCardContext context({ folder, child, child }, std::nullopt);
    EXPECT_FALSE(Toolkit::metadata(folder, nullptr).folderChildCount);
    EXPECT_EQ(Toolkit::metadata(folder, nullptr).folderLayout, "grid");
    EXPECT_EQ(Toolkit::metadata(folder, &context).folderChildCount, 2);
    EXPECT_EQ(Toolkit::metadata(child, &context).imageUrl, "");
    // Card 3 is not in the context, yet with a context given its count is 0 and not absent.
    EXPECT_EQ(Toolkit::metadata(makeCard(WorkspaceFolderPayload {}, "", std::nullopt, 3), &context).folderChildCount, 0);

    // The column count follows the headers, not the widest row, so three cells under one header
    // still give 1.
    const auto table = Toolkit::metadata(makeCard(WorkspaceTablePayload { .columns = { "A" }, .rows = { { "1", "2", "3" } } }), nullptr);
    EXPECT_EQ(table.tableColumns, 1);
    EXPECT_EQ(table.tableColumnHeaders, std::vector<std::string> { "A" });
    EXPECT_EQ(Toolkit::metadata(makeCard(WorkspaceBrowserPayload {}), nullptr), WorkspaceCardMetadataPayload {});
    EXPECT_EQ(Toolkit::metadata(makeCard(WorkspaceVideoPayload {}), nullptr), WorkspaceCardMetadataPayload {});
}

TEST(WorkspaceCardToolkitResourceURL, OnlyFilesInsideTheResourcesFolder)
{
    // The project lies below the home folder so that the "~" form in the list can name the same
    // file as the absolute path. The test creates none of these files.
    const std::filesystem::path home = Paths::homeDirectory();
    const std::filesystem::path project = home / "boards" / "launch";
    const WorkspaceCardContext context({}, project);
    const std::string logo = (project / "resources/img/my logo.png").string();
    const std::string expected = "tolvin-resource://resources/img/my%20logo.png";

    // Five spellings of one file: plain, with white space around it, as a percent-encoded file
    // URL, from the home folder, and with dot segments. All must give the same URL, with the space
    // encoded once.
    const std::string accepted[] = {
        logo,
        "  " + logo + "\n",
        "file://" + (project / "resources/img/my%20logo.png").string(),
        "~/boards/launch/resources/img/my logo.png",
        (project / "resources/./img/../img/my logo.png").string(),
    };
    for (const auto& value : accepted)
        EXPECT_EQ(Toolkit::boardResourceURL(value, &context), expected) << value;
    // Each segment is percent-encoded while the slashes stay: "#" becomes %23, and ü becomes the
    // two bytes of its UTF-8 form.
    EXPECT_EQ(Toolkit::boardResourceURL((project / "resources/a#b/ü[1].png").string(), &context), "tolvin-resource://resources/a%23b/%C3%BC%5B1%5D.png");

    // Relative paths, other schemes and blank text are refused, and so is the folder itself. The
    // ".." case shows that dots are resolved before the folder check, and resourcesX that a shared
    // name prefix is not enough.
    const std::string refused[] = {
        "resources/img/x.png",
        "https://example.com/x.png",
        " \n",
        (project / "resources/../secret.png").string(),
        (project / "resources").string(),
        (project / "resources/").string(),
        (project / "resourcesX/a.png").string(),
    };
    for (const auto& value : refused)
        EXPECT_EQ(Toolkit::boardResourceURL(value, &context), std::nullopt) << value;
    // Without a context, or with one that has no project, there is no folder to measure against,
    // so even the valid path gives nothing.
    EXPECT_EQ(Toolkit::boardResourceURL(logo, nullptr), std::nullopt);
    const WorkspaceCardContext noProject({}, std::nullopt);
    EXPECT_EQ(Toolkit::boardResourceURL(logo, &noProject), std::nullopt);

    const WorkspaceImagePayload image { .url = logo };
    // Title and URL together use the bracketed form. The resource URL line is added only where the
    // context can supply one, and the original path stays in the text.
    EXPECT_EQ(Toolkit::contextText(makeCard(image, "Logo"), &context),
        "Image (Logo): " + logo + "\nBoard Resource URL (preferred for HTML img src): " + expected);
    EXPECT_EQ(Toolkit::contextText(makeCard(image, "Logo"), nullptr), "Image (Logo): " + logo);
}

} // namespace
