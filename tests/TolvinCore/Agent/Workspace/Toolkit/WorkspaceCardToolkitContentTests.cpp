// The content builder: full, summary and type-specific views under a content request.
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"
#include "WorkspaceCardToolkitTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::makeCard;
using Toolkit = WorkspaceCardToolkit;
using Strings = std::vector<std::string>;

namespace {

// Checks what Toolkit::content returns for a card, a request and an optional context. In full and
// summary mode the result is one text cut to the request's limit; in type-specific mode it is a
// record shaped by the kind of card, with options that choose fields, items and windows. A limit
// inside the options wins over the request's limit, which is the fallback. The tests compare
// either the serialized payload, which also pins key order and left-out keys, or single members of
// the record. A null context is accepted and drops the keys that depend on other cards or on the
// board folder.
constexpr auto none = std::nullopt;

// The request carries an options object even when the caller passes none, so the defaults seen in
// these tests are those of an object with no member set.
WorkspaceCardContentRequest typeSpecific(WorkspaceCardTypeOptions options = {}, std::optional<int64_t> maxChars = none)
{
    return { WorkspaceCardContentMode::typeSpecific, maxChars, options };
}

// With these settings the output stays on one line and keeps the keys in the payload's own order,
// so a reordered key fails a test just as a wrong value does.
std::string compact(const WorkspaceCardContentPayload& payload)
{
    return payload.toJSON().serialized({ false, false, false });
}

// The rich text and the row and image lists are all filled, so their absence from a result comes
// from the selection and not from missing data. Index 2 points at the last of three images, which
// makes 3 the first index out of range.
const WorkspaceLinkPayload gallery {
    .url = "https://a.example",
    .note = "a long note",
    .richText = "# Title",
    .rowItems = { WorkspaceRowItem("Price", "$4") },
    .availableFields = { WorkspaceRowItem("Currency", "USD") },
    .hiddenRowItems = { WorkspaceRowItem("Code", "X") },
    .images = { "a.png", "b.png", "c.png" },
    .currentImageIndex = 2,
    .availableImages = { "d.png" },
};

TEST(WorkspaceCardToolkitContent, FullAndSummaryViewsAreCutTexts)
{
    const auto card = makeCard(WorkspaceRichTextPayload { .markdown = "body text" }, "Plan");
    // The title goes first on a line of its own, then the body.
    EXPECT_EQ(compact(Toolkit::content(card, { WorkspaceCardContentMode::full, none, none }, nullptr)), R"({"mode":"full","text":"Plan\nbody text"})");
    // The ellipsis counts towards the limit, so a limit of 1 leaves room for nothing else.
    EXPECT_EQ(compact(Toolkit::content(card, { WorkspaceCardContentMode::summary, 1, none }, nullptr)), R"({"mode":"summary","text":"…"})");
    // Six characters are the four of "Plan", the line break and the ellipsis. Type options given
    // in full mode leave no trace in the result.
    EXPECT_EQ(compact(Toolkit::content(card, { WorkspaceCardContentMode::full, 6, typeSpecific().typeOptions }, nullptr)),
        R"({"mode":"full","text":"Plan\n…"})");
}

TEST(WorkspaceCardToolkitContent, LinkFieldsDefaultsAndSelections)
{
    const auto card = makeCard(gallery);
    // The limit of 6 turns "a long note" into five characters plus the ellipsis, while the longer
    // URL stays whole because a cut address would no longer work. Without a field list, the rich
    // text, images, available fields and hidden rows are left out.
    EXPECT_EQ(compact(Toolkit::content(card, typeSpecific({}, 6), nullptr)),
        R"({"mode":"type_specific","item":{"source":"remote","url":"https://a.example","note":"a lon…",)"
        R"("row_items":[{"label":"Price","type":"key_value","key_value":{"value":"$4"},"value":"$4"}]}})");

    const WorkspaceCardTypeOptions everything { .link = WorkspaceCardLinkOptions {
        .fields = Strings { "rich_text", "sanitized_html", "available_fields", "hidden_fields", "images", "primary_image", "available_images", "bogus" },
        .maxItems = 0,
        .maxChars = 3 } };
    // The link is copied out of the temporary payload, so it stays valid after this statement.
    const auto link = *Toolkit::content(card, typeSpecific(everything, 100), nullptr).link;
    // The options' limit of 3 applies here, not the request's 100: two characters and the
    // ellipsis.
    EXPECT_EQ(link.richText, "# …");
    // A field that was asked for but has no data comes back as an empty string, unlike the fields
    // below that were not asked for and stay unset. The unknown name "bogus" does no harm to the
    // others.
    EXPECT_EQ(link.sanitizedHTML, "");
    // A maxItems of 0 empties the lists; it does not mean "no limit".
    EXPECT_EQ(link.availableFields, std::vector<WorkspaceRowItem> {});
    EXPECT_EQ(link.images, Strings {});
    EXPECT_EQ(link.availableImages, Strings {});
    // The primary image is looked up by the zero-based index 2 in the card's full list, so the
    // item limit does not touch it.
    EXPECT_EQ(link.primaryImage, "c.png");
    // An explicit field list replaces the default fields instead of adding to them.
    EXPECT_FALSE(link.url);
    EXPECT_FALSE(link.summary);

    auto primary = [&](int64_t index) {
        auto payload = gallery;
        payload.currentImageIndex = index;
        const WorkspaceCardTypeOptions options { .link = WorkspaceCardLinkOptions { .fields = Strings { "primary_image" } } };
        return Toolkit::content(makeCard(payload), typeSpecific(options), nullptr).link->primaryImage;
    };
    EXPECT_EQ(primary(1), "b.png");
    // An index outside 0 to 2 falls back to the first image, whether it is negative, one past the
    // end or at the integer limit.
    EXPECT_EQ(primary(-1), "a.png");
    EXPECT_EQ(primary(3), "a.png");
    EXPECT_EQ(primary(INT64_MIN), "a.png");

    // An empty field list selects nothing, which differs from a missing list that selects the
    // defaults.
    const WorkspaceCardTypeOptions noFields { .link = WorkspaceCardLinkOptions { .fields = Strings {} } };
    EXPECT_EQ(compact(Toolkit::content(card, typeSpecific(noFields), nullptr)), R"({"mode":"type_specific","item":{}})");
    // A negative item count acts like 0 and must not reach the list code as a huge unsigned size.
    const WorkspaceCardTypeOptions negative { .link = WorkspaceCardLinkOptions { .fields = Strings { "images" }, .maxItems = -3 } };
    EXPECT_EQ(Toolkit::content(card, typeSpecific(negative), nullptr).link->images, Strings {});
}

// The tool's own notes name the selector "hidden_row_items"; both spellings must give the
// hidden rows, under the content key "hidden_fields".
TEST(WorkspaceCardToolkitContent, HiddenRowsAnswerBothSelectors)
{
    for (const char* selector : { "hidden_fields", "hidden_row_items" }) {
        const WorkspaceCardTypeOptions options { .link = WorkspaceCardLinkOptions { .fields = Strings { selector } } };
        const auto payload = Toolkit::content(makeCard(gallery), typeSpecific(options), nullptr);
        EXPECT_EQ(compact(payload), R"({"mode":"type_specific","item":{"hidden_fields":[{"label":"Code","type":"key_value","key_value":{"value":"X"},"value":"X"}]}})");
    }
}

TEST(WorkspaceCardToolkitContent, ChatAndRichTextSlices)
{
    WorkspaceChatPayload chat;
    for (int i = 1; i <= 10; ++i)
        chat.messages.push_back({ "user", "message " + std::to_string(i) });
    const WorkspaceCardTypeOptions lastThree { .chat = WorkspaceCardChatOptions { .lastN = 3, .maxChars = 4 } };
    // The last three of ten messages are numbers 8 to 10, counted from 1. Each text is cut on its
    // own, to the options' 4 characters.
    const auto content = *Toolkit::content(makeCard(chat), typeSpecific(lastThree, 100), nullptr).chat;
    EXPECT_EQ(content.messageRange, (WorkspaceCardRange { 8, 10 }));
    EXPECT_EQ(content.messages.front(), (WorkspaceChatMessage { "user", "mes…" }));
    // A lastN of 0 counts as not given, so the message range decides. With no limit in the
    // options, the request's 3 cuts the text.
    const WorkspaceCardTypeOptions fallback { .chat = WorkspaceCardChatOptions { .messageRange = WorkspaceCardRange { 2, 2 }, .lastN = 0 } };
    EXPECT_EQ(Toolkit::content(makeCard(chat), typeSpecific(fallback, 3), nullptr).chat->messages,
        (std::vector<WorkspaceChatMessage> { { "user", "me…" } }));
    // With no messages there is no valid range to report, so that key is left out while the empty
    // list stays.
    EXPECT_EQ(compact(Toolkit::content(makeCard(WorkspaceChatPayload {}), typeSpecific(), nullptr)), R"({"mode":"type_specific","chat":{"messages":[]}})");

    const auto card = makeCard(WorkspaceRichTextPayload { .markdown = "one\r\ntwo\nthree" });
    const WorkspaceCardTypeOptions lines { .richText = WorkspaceCardRichTextOptions { .lineRange = WorkspaceCardRange { 2, none } } };
    EXPECT_EQ(compact(Toolkit::content(card, typeSpecific(lines, 6), nullptr)),
        R"({"mode":"type_specific","rich_text":{"markdown":"two\nt…","line_range":{"start":2,"end":3}}})");
}

TEST(WorkspaceCardToolkitContent, HTMLSourcesInWindows)
{
    const WorkspaceHTMLPayload html {
        .html = std::string(120, 'h'),
        .css = "body{}",
        .js = "",
        .allowRemoteAssets = false,
        .publicFunctions = { WorkspaceHTMLPublicFunction { .id = "f", .name = "F", .jsFunction = "f" } },
    };
    const WorkspaceCardTypeOptions window { .html = WorkspaceCardHTMLOptions { .maxChars = 10, .sourceRange = WorkspaceCardRange { 100, none } } };
    // One window is applied to each source separately and clamped to that source's length. The
    // options' 10 beats the request's 3, and source text gets no ellipsis.
    const auto content = *Toolkit::content(makeCard(html), typeSpecific(window, 3), nullptr).html;
    EXPECT_EQ(content.html, std::string(10, 'h'));
    // The values are start, exclusive end, total length, whether source remains after the end, and
    // the offset to continue from.
    EXPECT_EQ(content.htmlWindow, (WorkspaceHTMLSourceWindow { 100, 110, 120, true, 110 }));
    EXPECT_EQ(content.css, "");
    // The start of 100 lies past the six characters of "body{}", so the window collapses to an
    // empty one at the end with nothing left to read.
    EXPECT_EQ(content.cssWindow, (WorkspaceHTMLSourceWindow { 6, 6, 6, false, none }));
    EXPECT_EQ(content.jsWindow, (WorkspaceHTMLSourceWindow { 0, 0, 0, false, none }));
    EXPECT_EQ(content.allowRemoteAssets, false);
    // A card without persisted state gets neither the text nor a window, whereas the empty script
    // above still gets a window of zeros.
    EXPECT_FALSE(content.persistedState);
    EXPECT_FALSE(content.persistedStateWindow);
    EXPECT_EQ(content.publicFunctions->size(), 1u);

    // Without options the request's budget cuts the window.
    auto withState = html;
    withState.persistedState = "{}";
    const auto budgeted = *Toolkit::content(makeCard(withState), typeSpecific({}, 50), nullptr).html;
    EXPECT_EQ(budgeted.htmlWindow, (WorkspaceHTMLSourceWindow { 0, 50, 120, true, 50 }));
    EXPECT_EQ(budgeted.persistedState, "{}");

    const WorkspaceCardTypeOptions onlyFlag { .html = WorkspaceCardHTMLOptions { .fields = Strings { "allow_remote_assets" } } };
    // A flag that is false is still written when selected, so a reader can tell it from one that
    // was not asked for.
    EXPECT_EQ(compact(Toolkit::content(makeCard(html), typeSpecific(onlyFlag), nullptr)), R"({"mode":"type_specific","html":{"allow_remote_assets":false}})");
}

TEST(WorkspaceCardToolkitContent, TextForBrowserAndVideoCards)
{
    auto text = [](WorkspaceBrowserPayload browser, std::optional<int64_t> maxChars = none) {
        return *Toolkit::content(makeCard(std::move(browser)), typeSpecific({}, maxChars), nullptr).text;
    };
    EXPECT_EQ(text({}), "Blank browser card.");
    // The fixed sentence for a blank card is not cut by the limit, unlike the text built from card
    // data below.
    EXPECT_EQ(text({}, 3), "Blank browser card.");
    EXPECT_EQ(text({ .lastError = "timeout" }), "Last error: timeout");
    // A title that is set but empty still gets its line; only an unset one is skipped.
    EXPECT_EQ(text({ .currentURL = "https://a", .pageTitle = "" }), "Page title: \nBrowser URL: https://a");
    EXPECT_EQ(text({ .currentURL = "https://a", .pageTitle = "Home" }, 8), "Page ti…");
    EXPECT_EQ(compact(Toolkit::content(makeCard(WorkspaceVideoPayload { .url = "v" }), typeSpecific(), nullptr)),
        R"({"mode":"type_specific","text":"Video card."})");
}

TEST(WorkspaceCardToolkitContent, ImagesAndFoldersUseTheContext)
{
    auto folder = makeCard(WorkspaceFolderPayload { .summary = "About", .layout = "grid", .nodeRole = "group" }, "F", none, 1);
    auto image = makeCard(WorkspaceImagePayload { .url = "/boards/x/resources/a.png", .summary = "A" }, "I", none, 2);
    // The parent must be set before the context is built, since the context finds a folder's
    // children through it.
    image.parentID = folder.id;
    const WorkspaceCardContext context({ folder, image }, std::filesystem::path("/boards/x"));

    EXPECT_EQ(compact(Toolkit::content(folder, typeSpecific(), nullptr)),
        R"({"mode":"type_specific","folder":{"layout":"grid","node_role":"group","summary":"About"}})");
    EXPECT_EQ(compact(Toolkit::content(folder, typeSpecific(), &context)),
        R"({"mode":"type_specific","folder":{"layout":"grid","node_role":"group","summary":"About","child_ids":["00000000-0000-4000-8000-000000000002"],"child_count":1}})");
    // With a context that holds no children the folder reports zero and an empty list. Without any
    // context those keys are missing, which means unknown and not none. The output order does not
    // follow the order of the selectors.
    const WorkspaceCardContext empty({ folder }, std::nullopt);
    const WorkspaceCardTypeOptions counts { .folder = WorkspaceCardFolderOptions { .fields = Strings { "child_count", "child_ids" } } };
    EXPECT_EQ(compact(Toolkit::content(folder, typeSpecific(counts), &empty)), R"({"mode":"type_specific","folder":{"child_ids":[],"child_count":0}})");

    // The resource address keeps the part of the path below the board folder: "/boards/x" is taken
    // off and "resources/a.png" remains. Without the context the folder is unknown and the key is
    // dropped.
    EXPECT_EQ(compact(Toolkit::content(image, typeSpecific(), &context)),
        R"({"mode":"type_specific","image":{"url":"/boards/x/resources/a.png","summary":"A","board_resource_url":"tolvin-resource://resources/a.png"}})");
    EXPECT_EQ(compact(Toolkit::content(image, typeSpecific(), nullptr)), R"({"mode":"type_specific","image":{"url":"/boards/x/resources/a.png","summary":"A"}})");
}

TEST(WorkspaceCardToolkitContent, TablesGoThroughTheTableRules)
{
    const auto card = makeCard(WorkspaceTablePayload { .columns = { "A", "B" }, .rows = { { "1", "2" } }, .showsRowHeaders = true });
    const WorkspaceCardTypeOptions options { .table = WorkspaceCardTableOptions { .columnNames = Strings { "b" } } };
    // The totals describe the whole table, the counts only the slice: one of two columns is
    // returned. The requested name is echoed as "b" although the header is "B".
    EXPECT_EQ(compact(Toolkit::content(card, typeSpecific(options), nullptr)),
        R"({"mode":"type_specific","table":{"columns":["B"],"rows":[["2"]],"row_range":{"start":1,"end":1},"shows_row_headers":true,)"
        R"("total_rows":1,"total_columns":2,"row_count":1,"column_count":1,"column_names_requested":["b"]}})");
}

} // namespace
