// edit_cards: the request decoder's messages and paths, the source edit engine on UTF-16
// offsets with its hints and its bounded patterns, HTML sizes, row and table edits counted
// from 1, rich-text font edits over RTF runs, and the executor on a canvas model saving
// into a temporary project: a user's change made while an image check waits, folder moves,
// edits that cancel out, batched parent placements and refusals joined per edit.
#include "BoardTestSupport.hpp"

#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Agent/Tools/WorkspaceEditCardContentEdits.hpp"
#include "Model/Agent/Tools/WorkspaceEditCardRequest.hpp"
#include "Model/Agent/Tools/WorkspaceEditCardSourceEdits.hpp"
#include "Model/Agent/Tools/WorkspaceEditCardTool.hpp"
#include "Model/Kit/RTFText.hpp"
#include "Model/Models/CardColors.hpp"

#include "Agent/AgentError.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <limits>

namespace tolvin::desktop::testing {
namespace {

using namespace editcards;
using Tool = WorkspaceEditCardTool;

// MARK: Request

std::string decodeMessage(std::string_view json)
{
    // A refusal from decodeRequest arrives as an AgentError; the decoded request itself is
    // dropped, because the callers compare text. An exception of another type passes through to
    // the test framework.
    try {
        decodeRequest(AnyCodableValue::parse(json));
    } catch (const AgentError& error) {
        return error.message();
    }
    // A request that decodes returns this fixed word, so a row that expects a refusal fails with a
    // readable text difference.
    return "decoded";
}

// Puts the decoder's own prefix and suffix around the detail, so the rows below spell out just the
// part that differs from case to case.
std::string invalid(std::string detail)
{
    return std::string(decodeErrorPrefix) + detail + std::string(decodeErrorSuffix);
}

// Paths count edits from 0 and name the key the caller used: the second edit without an id is
// $.edits[1].card_id, and a request sent through the alias reports $.cards[0].
TEST(EditCardsRequest, MalformedArgumentsGiveTheirExactMessages)
{
    // The whole message is compared, not a part of it, so any change of wording in the decoder has
    // to be repeated here. An empty edits list next to an empty cards list is still refused: it is
    // the presence of both keys that counts, not their content.
    const struct {
        std::string_view json;
        std::string message;
    } cases[] = {
        { R"({})", invalid("missing required key at $.edits (`edits` (or alias `cards`) is required.)") },
        { R"({"edits": [], "cards": []})", invalid("invalid value at $.cards (Use either `edits` or `cards`, not both.)") },
        { R"([])", invalid("type mismatch at $: expected Dictionary<String, Any> (Expected to decode Dictionary<String, Any> but found an array instead.)") },
        { R"({"edits": [{"card_id": "a", "title": "x"}, {"title": "y"}]})",
            invalid(R"(missing required key at $.edits[1].card_id (No value associated with key "card_id".))") },
        { R"({"edits": [{"card_id": null}]})", invalid("missing value at $.edits[0].card_id: expected String (Expected String value but found null instead.)") },
        { R"({"edits": [{"card_id": "a", "allow_remote_assets": "true"}]})",
            invalid("type mismatch at $.edits[0].allow_remote_assets: expected Bool (Expected to decode Bool but found a string instead.)") },
        { R"({"edits": [{"card_id": "a", "size": {"width": 10}}]})",
            invalid(R"(missing required key at $.edits[0].size.height (No value associated with key "height".))") },
        { R"({"edits": [{"card_id": "a", "row_item": {"type": "todo"}}]})",
            invalid(R"(missing required key at $.edits[0].row_item.label (No value associated with key "label".))") },
        { R"({"cards": [{"card_id": "a", "source_edits": {"css": []}}]})",
            invalid("type mismatch at $.cards[0].source_edits: expected Array<Any> (Expected to decode Array<Any> but found a dictionary instead.)") },
    };
    // The JSON is streamed into the failure text, since the loop would otherwise not show which
    // row broke.
    for (const auto& row : cases)
        EXPECT_EQ(decodeMessage(row.json), row.message) << row.json;

    // An enumeration's unknown value names its place; the description is the decoder's.
    EXPECT_TRUE(decodeMessage(R"({"edits": [{"card_id": "a", "source_edits": [{"target": "css", "operation": "insert", "position": "middle"}]}]})")
                    .starts_with(std::string(decodeErrorPrefix) + "invalid value at $.edits[0].source_edits[0].position ("));
}

// The shape message has to win over earlier decoding errors. In the first request edits[0] has no
// card_id and would stop the decoder, yet the answer is about edits[2], where source_edits is an
// object.
TEST(EditCardsRequest, AnObjectOfSourceEditsGetsTheShapeMessageWhateverStoppedTheDecoding)
{
    // The tail starts with a space because it follows directly after a full stop, with or without
    // the sentence on received keys.
    const std::string tail = " Use `source_edits` like `[{\"target\":\"css\",\"operation\":\"find_replace\",...}]` for incremental edits. For "
                             "full-source rewrites, set top-level `html`/`css`/`js`/`persisted_state` directly.";
    // The keys are sent as html, css and reported as css, html, so the message lists them in
    // sorted order.
    EXPECT_EQ(decodeMessage(R"({"edits": [{"title": "no id"}, {"card_id": "b"}, {"card_id": "c", "source_edits": {"html": 1, "css": 2}}]})"),
        "edit_cards.edits[2].source_edits must be an array of operations, not an object. Received object keys: css, html." + tail);
    // An object without keys leaves out the sentence on received keys instead of ending it with an
    // empty list.
    EXPECT_EQ(decodeMessage(R"({"edits": [{"card_id": "c", "source_edits": {}}]})"),
        "edit_cards.edits[0].source_edits must be an array of operations, not an object." + tail);
}

// A null edits key counts as absent, so it may stand beside cards without the refusal for using
// both. The unknown content key is ignored, and a null parent_id reads as not set.
TEST(EditCardsRequest, DecodesTheAliasAndWritesRecordsBackWithoutUnsetFields)
{
    const Request request = decodeRequest(AnyCodableValue::parse(
        R"({"edits": null, "cards": [{"card_id": "a", "content": "ignored", "group_style": {"appearance": "glass"},
            "table_row": {"action": "delete", "row_index": 2}, "parent_id": null}]})"));
    ASSERT_EQ(request.edits.size(), 1u);
    const CardEdit& edit = request.edits[0];
    EXPECT_EQ(edit.groupStyle->appearance, "glass");
    EXPECT_EQ(edit.tableRow->action, TableRowAction::remove);
    EXPECT_FALSE(edit.parentId);
    // The action travels as "delete" in JSON and is TableRowAction::remove in code. Writing it
    // back must give the word of the request, and neither content nor parent_id may reappear.
    EXPECT_EQ(edit.toJSON().jsonString(), AnyCodableValue::parse(R"({"card_id": "a", "group_style": {"appearance": "glass"},
        "table_row": {"action": "delete", "row_index": 2}})").jsonString());
    // Reading a written record and writing it again gives the same text, so a stored edit does not
    // drift with repeated round trips.
    EXPECT_EQ(CardEdit::fromJSON(edit.toJSON()).toJSON().jsonString(), edit.toJSON().jsonString());
    // changed is written even though it was left at its default of false, while the result's other
    // unset fields are omitted.
    const EditResult result { .cardId = "a", .status = "ok", .message = "Applied edits." };
    EXPECT_EQ(result.toJSON().jsonString(), AnyCodableValue::parse(R"({"card_id": "a", "status": "ok", "message": "Applied edits.", "changed": false})").jsonString());
}

// MARK: Source edits

SourceEdit findReplace(std::string find, std::string replace, SourceEdit::MatchMode mode = SourceEdit::MatchMode::literal)
{
    // The target is css for the list tests, where it selects the buffer. applyHTMLSourceEdit gets
    // its source text as an argument, which is why some edits further down leave the target at its
    // default.
    return { .target = SourceEdit::Target::css, .operation = SourceEdit::Operation::findReplace, .find = std::move(find),
        .replace = std::move(replace), .matchMode = mode };
}

// Folds both alternatives of the result into one string, so that successes and refusals can share
// the expected column of a table. The prefix keeps a refusal from passing for edited source.
std::string outcome(const SourceEditResult& result)
{
    if (const auto* error = std::get_if<HTMLSourceEditError>(&result))
        return "error: " + error->message;
    return std::get<std::string>(result);
}

// Each row applies one edit to one source. Ranges and offsets are UTF-16 indexes from 0 with an
// exclusive end, while occurrences count from 1.
TEST(EditCardsSourceEdits, OperationsTable)
{
    // Matches do not overlap: "aaaa" holds "aa" at 0 and at 2, so replacing both gives "bb".
    auto all = findReplace("aa", "b");
    all.replaceAll = true;
    // The second occurrence is the match at offset 2, which gives "aab". If overlapping matches
    // counted, the second would start at offset 1 and the result would be "aba".
    auto second = findReplace("aa", "b");
    second.occurrence = 2;
    // $1 stands for the captured group in regex mode, so 12px becomes 12em and 3px becomes 3em.
    // The literal row with the same replacement keeps "$1em" as plain text.
    auto regexGroup = findReplace("(\\d+)px", "$1em", SourceEdit::MatchMode::regex);
    regexGroup.replaceAll = true;
    // Occurrence 0 is refused rather than read as the first match, and the message still reports
    // the 3 matches found in "aaa".
    auto zeroOccurrence = findReplace("a", "b", SourceEdit::MatchMode::regex);
    zeroOccurrence.occurrence = 0;
    // No position is set, so the content goes to the end. The offset and the anchor are filled in
    // to show that they have no effect without a matching position.
    const SourceEdit insertEnd { .operation = SourceEdit::Operation::insert, .content = "!", .offset = 0, .anchor = "a" };
    // The anchor is matched without its outer spaces. The X therefore lands directly after the
    // first ".card {", before the space that follows it in the source, and the second rule stays
    // as it is.
    const SourceEdit anchored { .operation = SourceEdit::Operation::insert, .content = "X", .position = SourceEdit::InsertPosition::afterAnchor,
        .anchor = "  .card {  " };
    // The source "a-a" has two anchors, so asking for the third is refused with the number found
    // instead of falling back to the last one.
    const SourceEdit thirdAnchor { .operation = SourceEdit::Operation::insert, .content = "X", .position = SourceEdit::InsertPosition::beforeAnchor,
        .anchor = "a", .occurrence = 3 };
    // End 4 lies past the three units of "abc". The range is refused and not shortened to fit.
    const SourceEdit pastEnd { .operation = SourceEdit::Operation::replaceRange, .start = 1, .end = 4, .content = "" };
    // Start and end both equal the length of 3. Such an empty range is valid and acts as an
    // append, giving "abcd".
    const SourceEdit append { .operation = SourceEdit::Operation::replaceRange, .start = 3, .end = 3, .content = "d" };
    // U+1F600 is two UTF-16 units; "e" + U+0301 is one character of two units.
    const SourceEdit insideEmoji { .operation = SourceEdit::Operation::insert, .content = "X", .position = SourceEdit::InsertPosition::offset, .offset = 2 };
    // The range covers the "e" and would leave its accent U+0301 behind. Index 1 is a valid UTF-16
    // index but lies inside a character, and that is enough for a refusal. The emoji edit above
    // fails likewise: its two units are 1 and 2, so offset 2 falls between them.
    const SourceEdit beforeMark { .operation = SourceEdit::Operation::replaceRange, .start = 0, .end = 1, .content = "E" };

    const struct {
        SourceEdit edit;
        std::string_view source;
        std::string expected;
    } cases[] = {
        { all, "aaaa", "bb" },
        { second, "aaaa", "aab" },
        { regexGroup, "a{width:12px;height:3px}", "a{width:12em;height:3em}" },
        { findReplace("12px", "$1em"), "a{12px}", "a{$1em}" },
        { findReplace("caf\u00E9", "tea"), "a caf" "e\u0301!", "a tea!" },
        { insertEnd, "abc", "abc!" },
        { insertEnd, "a\xFF" "b", "a\uFFFDb!" },
        { anchored, "x .card { y } .card { z }", "x .card {X y } .card { z }" },
        { thirdAnchor, "a-a", "error: insert anchor occurrence 3 not found (matches: 2)." },
        { pastEnd, "abc", "error: replace_range end (4) exceeds source length (3)." },
        { append, "abc", "abcd" },
        { insideEmoji, "a\U0001F600b", "error: insert location is not aligned to a valid character boundary." },
        { beforeMark, "e\u0301x", "error: replace_range boundaries are not aligned to valid character boundaries." },
        { zeroOccurrence, "aaa", "error: find_replace occurrence 0 is out of range (matches: 3)." },
        { findReplace("", "x"), "abc", "error: find_replace find must be non-empty." },
        { findReplace("(", "x", SourceEdit::MatchMode::regex), "abc",
            "error: find_replace regex is invalid: The pattern is not a valid regular expression." },
        { findReplace("zz", "x", SourceEdit::MatchMode::regex), "abc",
            "error: find_replace could not find any regex matches. Tip: validate regex pattern/flags or use match_mode=\"literal\" when targeting exact text." },
    };
    // A refusal is an ordinary result here, so one row that fails does not keep the later rows
    // from running.
    for (const auto& row : cases)
        EXPECT_EQ(outcome(applyHTMLSourceEdit(row.edit, row.source)), row.expected) << row.source;
}

TEST(EditCardsSourceEdits, MissesCarryLocatedHints)
{
    // The text holds one match on each of the first two lines and three on the third, so 5 against
    // the expected 3. The message locates the first two, counting lines and columns from 1, and
    // sums up the others as "+3 more".
    auto counted = findReplace("a1", "b");
    counted.expectedMatches = 3;
    EXPECT_EQ(outcome(applyHTMLSourceEdit(counted, "a1\na1\nxa1 a1 a1")),
        "error: find_replace expected_matches=3, but found 5. Matched at line 1, col 1: \"a1\\na1\\nxa1 a1 a1\"; line 2, col 1: "
        "\"a1\\na1\\nxa1 a1 a1\" (+3 more).");

    const std::string source = "body {}\n.x {}\n.card { font-size: 12px; }";
    EXPECT_EQ(outcome(applyHTMLSourceEdit(findReplace("font-size:12px", "x"), source)),
        "error: find_replace could not find any literal matches. Nearby source hints: line 3, col 9: "
        "\"body {}\\n.x {}\\n.card { font-size: 12px; }\"; line 3, col 14: \"body {}\\n.x {}\\n.card { font-size: 12px; }\". "
        "Tip: try match_mode=\"regex\" for tolerant matching when literals differ by encoding.");
    // The entity and the character it stands for count as equivalent for the hint alone. The edit
    // is still refused, so the caller has to send the form that the source really contains.
    EXPECT_EQ(outcome(applyHTMLSourceEdit(findReplace("&middot;", "x"), "a \u00B7 b")),
        "error: find_replace could not find any literal matches. Entity/Unicode-normalized "
        "comparison found 1 potential equivalent match(es) (for example `\u00B7` vs `&middot;`). Tip: try match_mode=\"regex\" for tolerant "
        "matching when literals differ by encoding.");
    // One-letter pieces are dropped, which leaves nothing of "a-b-c". Repeats are found ignoring
    // case and keep their first spelling, so "font" goes, and the list ends after five tokens,
    // before "three".
    EXPECT_TRUE(candidateLiteralTokens("a-b-c").empty());
    EXPECT_EQ(candidateLiteralTokens("Font font size 12px one two three"), (std::vector<std::string> { "Font", "size", "12px", "one", "two" }));
}

// A pattern that backtracks without end must come back as a refusal within a bounded time, not
// block the caller.
TEST(EditCardsSourceEdits, CatastrophicPatternsAreRefusedWithTheBoundsText)
{
    // The nested repeats can divide a run of 5000 letters in an exponential number of ways, and
    // the final b means that $ cannot match after any of them. The engine's limit stops the
    // search, and its text is reported through the invalid regex message instead of as a missing
    // match.
    auto pattern = findReplace("(a+)+$", "x", SourceEdit::MatchMode::regex);
    EXPECT_EQ(outcome(applyHTMLSourceEdit(pattern, std::string(5000, 'a') + "b")),
        "error: find_replace regex is invalid: The regular expression took too long to match.");
}

// A refusal inside a list is prefixed with the edit's index counted from 0, so source_edits[1] is
// the second edit.
TEST(EditCardsSourceEdits, ListsStopAtTheirFirstRefusalAndSkipEditsThatChangeNothing)
{
    CardData card = CardData::create(CardKind::html, "H");
    card.setHtmlCSS(".a { color: red; }");
    HTMLSourceBuffers buffers(card);
    SourceEdit first = findReplace("red", "blue");
    SourceEdit second = findReplace("green", "x");
    // The first edit applies and the second finds no "green", so the list as a whole gives an
    // error and no impact.
    auto refused = applyHTMLSourceEdits({ first, second }, buffers);
    ASSERT_TRUE(std::holds_alternative<HTMLSourceEditError>(refused));
    EXPECT_TRUE(std::get<HTMLSourceEditError>(refused).message.starts_with("source_edits[1] find_replace could not find any literal matches."));

    // New buffers are taken from the card, because the test makes no claim about what a refused
    // list leaves in the ones it was given. The card's own CSS still says red.
    HTMLSourceBuffers fresh(card);
    SourceEdit same = findReplace("red", "red");
    // Replacing red with red leaves the CSS equal to what it was. The insert does fill the
    // persisted state, yet the impact still equals a default one, so a change of persisted state
    // alone is not reported in it.
    SourceEdit state { .target = SourceEdit::Target::persistedState, .operation = SourceEdit::Operation::insert, .content = "{}" };
    const auto impact = applyHTMLSourceEdits({ same, state }, fresh);
    EXPECT_EQ(std::get<HTMLSourceEditImpact>(impact), HTMLSourceEditImpact {});
    EXPECT_EQ(fresh.persistedState, "{}");
}

// A requested size outside the limits is refused, while a card's current size is repaired. The two
// functions must not be swapped.
TEST(EditCardsSourceEdits, HTMLSizesHaveAMinimumAndAFallback)
{
    // Turns the result into text, with "accepted" for a size that passed, so both outcomes are
    // checked in the same way.
    const auto refusalOf = [](double width, double height) {
        const auto size = resolveRequestedHTMLSize({ width, height });
        const auto* error = std::get_if<HTMLSourceEditError>(&size);
        return error ? error->message : "accepted";
    };
    // The limits include their ends: 40 and 16384 pass, 39.5 and 16384.5 do not. Zero gets the
    // message for non-positive numbers and not the one for the minimum.
    EXPECT_EQ(refusalOf(39.5, 300), "html card size must be at least 40x40.");
    EXPECT_EQ(refusalOf(0, 300), "size.width and size.height must be finite numbers > 0.");
    EXPECT_EQ(refusalOf(40, 40), "accepted");
    EXPECT_EQ(refusalOf(16384, 16384), "accepted");
    EXPECT_EQ(refusalOf(16384.5, 300), "html card size must be at most 16384x16384.") << "no card is larger than the board allows";

    // Neither measure is finite here, so the card falls back to 640 by 420.
    CanvasCard card = makeCard({ .kind = CardKind::html });
    card.actualWidth = std::numeric_limits<double>::quiet_NaN();
    card.actualHeight = std::numeric_limits<double>::infinity();
    EXPECT_EQ(currentHTMLCardSize(card), (tolvin::Size { 640, 420 }));
    // The finite measures are handled one by one: the width of 30 is raised to the minimum of 40,
    // while the height of 500 stays.
    card.actualWidth = 30;
    card.actualHeight = 500;
    EXPECT_EQ(currentHTMLCardSize(card), (tolvin::Size { 40, 500 }));
}

// MARK: Rows, tables, styles

TEST(EditCardsContentEdits, TableEditsCountFromOne)
{
    // A table without columns and rows grows to hold the addressed cell. Editing cell 1, 1 creates
    // a column named A and one row.
    CardData table = CardData::create(CardKind::table, "T");
    table.setTableColumns({});
    table.setTableRows({});
    EXPECT_EQ(applyTableCellEdit(table, { .rowIndex = 1, .columnIndex = 1, .value = "v" }), std::nullopt);
    EXPECT_EQ(table.tableColumns(), std::vector<std::string> { "A" });
    EXPECT_EQ(table.tableRows(), std::vector<std::vector<std::string>> { { "v" } });

    // The table has a single row at this point, so "open" fills it and the second value is
    // dropped. Values of a new column do not create rows.
    EXPECT_EQ(applyTableColumnEdit(table, { .action = TableColumnAction::append, .name = "Status", .values = std::vector<std::string> { "open", "x" } }),
        std::nullopt);
    // Inserting at 1 puts the row before the present first one. It has one value for two columns,
    // so the missing cell becomes an empty string.
    EXPECT_EQ(applyTableRowEdit(table, { .action = TableRowAction::insert, .rowIndex = 1, .values = std::vector<std::string> { "first" } }), std::nullopt);
    // An insert index past the end, here 99, means append. The third value has no column and is
    // cut, which leaves l and m.
    EXPECT_EQ(applyTableRowEdit(table, { .action = TableRowAction::insert, .rowIndex = 99, .values = std::vector<std::string> { "l", "m", "n" } }),
        std::nullopt);
    // Row 2 is the old first row, pushed down by the insert above. The column name matches
    // "Status" ignoring case, and "done" replaces "open".
    EXPECT_EQ(applyTableCellEdit(table, { .rowIndex = 2, .columnName = "status", .value = "done" }), std::nullopt);
    // With both an index and a name the index wins: "one" goes into column A, not into Status.
    EXPECT_EQ(applyTableCellEdit(table, { .rowIndex = 1, .columnIndex = 1, .columnName = "status", .value = "one" }), std::nullopt);
    EXPECT_EQ(table.tableColumns(), (std::vector<std::string> { "A", "Status" }));
    EXPECT_EQ(table.tableRows(), (std::vector<std::vector<std::string>> { { "one", "" }, { "v", "done" }, { "l", "m" } }));

    // The rows run in order on the table of three rows built above. The first three are refused,
    // so the final move from 3 to 1 still finds l, m in last place.
    const struct {
        TableRowEdit edit;
        std::optional<std::string> message;
    } rows[] = {
        { { .action = TableRowAction::remove, .rowIndex = 4 }, "Table row_index out of range." },
        { { .action = TableRowAction::move, .rowIndex = 1 }, "Table row_index and to_index are required for move." },
        { { .action = TableRowAction::update, .rowIndex = 1 }, "Table row update requires values." },
        { { .action = TableRowAction::move, .rowIndex = 3, .toIndex = 1 }, std::nullopt },
    };
    for (const auto& row : rows)
        EXPECT_EQ(applyTableRowEdit(table, row.edit), row.message);
    // Row 3 now stands first, which shows that to_index counts from 1 as well.
    EXPECT_EQ(table.tableRows().front(), (std::vector<std::string> { "l", "m" }));

    // A table keeps at least one row and one column. The range is checked before that rule:
    // removing row 2 of a single row is out of range, while removing row 1 meets the last-row
    // refusal.
    CardData single = CardData::create(CardKind::table, "S");
    single.setTableColumns({ "A" });
    single.setTableRows({ { "x" } });
    EXPECT_EQ(applyTableRowEdit(single, { .action = TableRowAction::remove, .rowIndex = 1 }), "Cannot delete the last row.");
    EXPECT_EQ(applyTableRowEdit(single, { .action = TableRowAction::remove, .rowIndex = 2 }), "Table row_index out of range.");
    EXPECT_EQ(applyTableColumnEdit(single, { .action = TableColumnAction::remove, .columnIndex = 1 }), "Cannot delete the last column.");
    CardData text = CardData::create(CardKind::richText, "R");
    EXPECT_EQ(applyTableCellEdit(text, { .rowIndex = 1, .value = "v" }), "Table edit not supported for this card.");
}

// The label is the key for finding an item, compared without outer white space and ignoring case.
TEST(EditCardsContentEdits, RowItemsMatchLabelsIgnoringCaseAndKeepValuesOfTheirType)
{
    CardData card = CardData::create(CardKind::link, "L");
    card.setRowItems({ CardRowItem::rating("Score", 4), CardRowItem::keyValue("Owner", "Ann") });
    // Kept for comparison, because an update replaces the item and gives the new one its own id.
    // Code must not hold on to a row item's id across an edit.
    const Uuid scoreId = card.rowItems()[0].id;

    // The request carries neither type nor value, so the rating of 4 survives. The label takes the
    // spelling of the request, trimmed to "score".
    EXPECT_EQ(applyRowEdit(card, { .label = "  score\n" }, RowAction::update, RowTarget::rowItems), std::nullopt);
    EXPECT_EQ(card.rowItems()[0].label, "score");
    EXPECT_EQ(card.rowItems()[0].content.value, (CardRowContent { CardRowContent::Rating { 4 } }).value);
    EXPECT_NE(card.rowItems()[0].id, scoreId);
    EXPECT_EQ(applyRowEdit(card, { .label = "Score", .type = "TODO" }, RowAction::upsert, RowTarget::rowItems), std::nullopt);
    EXPECT_EQ(card.rowItems()[0].content.value, (CardRowContent { CardRowContent::Todo { false } }).value);
    // Append does not look for an item with the same label. The visible Owner stays, and the
    // hidden one starts with an empty value instead of taking over "Ann".
    EXPECT_EQ(applyRowEdit(card, { .label = "Owner", .type = "key value" }, RowAction::append, RowTarget::hiddenRowItems), std::nullopt);
    EXPECT_EQ(card.rowItems().size(), 2u);
    ASSERT_EQ(card.hiddenRowItems().size(), 1u);
    EXPECT_EQ(card.hiddenRowItems()[0].content.value, (CardRowContent { CardRowContent::KeyValue { "" } }).value);
    // Removing an unknown label is refused, unlike upsert, which does not need the item to exist.
    // A label of spaces alone counts as empty.
    EXPECT_EQ(applyRowEdit(card, { .label = "Nobody" }, RowAction::remove, RowTarget::rowItems), "Row item not found for removal.");
    EXPECT_EQ(applyRowEdit(card, { .label = " " }, RowAction::upsert, RowTarget::rowItems), "Row item label must be non-empty.");
}

TEST(EditCardsContentEdits, StyledRunsSurviveTheirRTFRoundTrip)
{
    // The runs hold what RTF has to escape or encode: braces, a backslash, a line break, a tab,
    // and characters outside ASCII, one of them outside the 16-bit range. RTF counts font sizes in
    // half points, so 20.5 is stored as 41 and returns exactly.
    const std::vector<RTFText::Run> runs {
        { .text = "Plain {braces} \\ back", .family = "Times New Roman", .pointSize = 14 },
        { .text = "bold caf\u00E9 \U0001F600\nnext", .family = "system-ui", .pointSize = 20.5, .bold = true },
        { .text = "\tunder", .family = "Times New Roman", .pointSize = 9, .italic = true, .underline = true },
    };
    EXPECT_EQ(RTFText::styledRuns(RTFText::fromStyledRuns(runs)), runs);
    // The plain text is the runs' text joined without separators, so "back" and "bold" meet
    // directly. The family name and size do not leak into it.
    EXPECT_EQ(RTFText::plainText(RTFText::fromStyledRuns(runs)), "Plain {braces} \\ backbold caf\u00E9 \U0001F600\nnext\tunder");
    // A document of another writer: its font table, "\'hh" bytes and skipped destinations.
    EXPECT_EQ(RTFText::styledRuns("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1 Courier;}}{\\colortbl;\\red0\\green0\\blue0;}"
                                  "\\f0\\fs24 A\\b B\\b0 {\\f1\\ul C\\'e9}\\ulnone D}"),
        (std::vector<RTFText::Run> { { .text = "A", .family = "Helvetica", .pointSize = 12 }, { .text = "B", .family = "Helvetica", .pointSize = 12, .bold = true },
            { .text = "C\u00E9", .family = "Courier", .pointSize = 12, .underline = true }, { .text = "D", .family = "Helvetica", .pointSize = 12 } }));
}

// A font edit sets the traits as a group: naming one of bold, italic and underline switches the
// unnamed ones off. Family and size stay with each run unless the edit gives them.
TEST(EditCardsContentEdits, FontEditsRestyleEveryRunAndAnUnderlineAloneClearsBoldAndItalic)
{
    CardData card = CardData::create(CardKind::richText, "R");
    card.setRichText("# Notes");
    // The second run uses a family that is not installed, to show that an edit does not replace a
    // name it cannot resolve.
    const std::string styled = RTFText::fromStyledRuns({ { .text = "Bold", .family = "system-ui", .pointSize = 18, .bold = true },
        { .text = " italic", .family = "NoSuchFamily", .pointSize = 11, .italic = true } });
    card.setRichTextRTFData(std::vector<uint8_t>(styled.begin(), styled.end()));

    // Only underline is given, so the first run loses its bold and the second its italic, while
    // sizes 18 and 11 remain.
    EXPECT_EQ(applyRichTextStyleEdit(card, { .font = RichTextStyleEdit::FontEdit { .underline = true } }), std::nullopt);
    EXPECT_EQ(richTextRuns(card), (std::vector<RTFText::Run> { { .text = "Bold", .family = "system-ui", .pointSize = 18, .underline = true },
                                      { .text = " italic", .family = "NoSuchFamily", .pointSize = 11, .underline = true } }));
    // With RTF present the card's text is rewritten from the runs, so "# Notes" gives way to "Bold
    // italic".
    EXPECT_EQ(card.richText(), "Bold italic");

    // The size is out of range, so the edit is refused as a whole and the valid family "mono" is
    // not applied either. The family check further down would notice it.
    EXPECT_EQ(applyRichTextStyleEdit(card, { .font = RichTextStyleEdit::FontEdit { .family = "mono", .size = 200 } }),
        "rich_text_style.font.size must be in [8,192].");
    // An unknown family is no error. The runs keep the family they have and the size of 30 is
    // still applied.
    EXPECT_EQ(applyRichTextStyleEdit(card, { .font = RichTextStyleEdit::FontEdit { .family = "Not Installed Anywhere", .size = 30 } }), std::nullopt);
    EXPECT_EQ(richTextRuns(card)[1].family, "NoSuchFamily");
    EXPECT_EQ(richTextRuns(card)[1].pointSize, 30);

    // Without RTF: the markdown in the system font of 14 points, the markdown kept.
    CardData plain = CardData::create(CardKind::richText, "P");
    plain.setRichText("**hi**");
    // "mono" is a short name that is stored as ui-monospace. The asterisks stay in the run as
    // text: the markdown is taken as it stands and not turned into bold.
    EXPECT_EQ(applyRichTextStyleEdit(plain, { .font = RichTextStyleEdit::FontEdit { .family = "mono", .bold = true } }), std::nullopt);
    EXPECT_EQ(plain.richText(), "**hi**");
    EXPECT_EQ(richTextRuns(plain), (std::vector<RTFText::Run> { { .text = "**hi**", .family = "ui-monospace", .pointSize = 14, .bold = true } }));

    // A missing mode means set, and set needs red, green and blue together. The mode is compared
    // ignoring case but not trimmed, so "CLEAR" works and " set" does not. Clear ignores a colour
    // sent along, even a red of 5 that lies outside the range.
    const struct {
        RichTextStyleEdit::BackgroundEdit background;
        std::optional<std::string> message;
    } backgrounds[] = {
        { { .mode = "CLEAR", .red = 5 }, std::nullopt },
        { { .mode = " set" }, "rich_text_style.background.mode must be 'set' or 'clear'." },
        { { .red = 0, .green = 1 }, "rich_text_style.background set mode requires red, green, blue." },
        { { .red = 0, .green = 1, .blue = 1.01 }, "rich_text_style.background color values must be in [0,1]." },
        { { .red = 0, .green = 1, .blue = 1, .opacity = -0.1 }, "rich_text_style.background.opacity must be in [0,1]." },
        { { .red = 0, .green = 1, .blue = 0.5 }, std::nullopt },
    };
    for (const auto& row : backgrounds)
        EXPECT_EQ(applyRichTextStyleEdit(card, { .background = row.background }), row.message);
    // The last row is the one that set a colour, and its missing opacity became 1.
    EXPECT_EQ(card.richTextBackgroundColor(), (CodableColor { 0, 1, 0.5, 1 }));
}

// Preset names and appearances are read without outer spaces and ignoring case.
TEST(EditCardsContentEdits, GroupStylesTakePresetsAndHexColours)
{
    CardData folder = CardData::create(CardKind::folder, "F");
    EXPECT_EQ(applyGroupStyleEdit(folder, { .color = " LightBlue ", .appearance = " OPAQUE " }), std::nullopt);
    EXPECT_EQ(folder.folderAppearance(), FolderAppearance::opaque);
    EXPECT_EQ(folder.groupColor().hex, GroupColorPreset::lightBlue().color.hex);
    // Hex colours are stored in capitals. An empty appearance counts as not given, so it is
    // neither refused nor applied.
    EXPECT_EQ(applyGroupStyleEdit(folder, { .color = "#a1b2c3", .appearance = "" }), std::nullopt);
    EXPECT_EQ(folder.groupColor().hex, "#A1B2C3");
    // The short three-digit form of CSS is not accepted: "#abc" is refused and not expanded.
    EXPECT_EQ(applyGroupStyleEdit(folder, { .color = "#abc" }), "group_style.color is invalid. Use hex (#RRGGBB or #RRGGBBAA) or a known preset name.");
    EXPECT_EQ(applyGroupStyleEdit(folder, { .appearance = "glass" }), "group_style.appearance must be 'transparent' or 'opaque'.");
    // The colour itself would do for a folder; it is the card's kind that causes this refusal.
    CardData table = CardData::create(CardKind::table, "T");
    EXPECT_EQ(applyGroupStyleEdit(table, { .color = "gray" }), "group_style is only supported for folder/group cards.");
}

// MARK: Executor

constexpr std::string_view localLinkMessageForTests =
    "item_url must be a local path (file://, absolute path, project-relative path, or existing legacy resources/...) when item_source=local.";

Tool::Services fakeServices()
{
    // Stands in for the compiler and the image checks, so the executor runs without a network. The
    // compile passes whatever it is given, and the image services return their list unchanged. The
    // home folder does not exist, so a local path can be accepted through the project folder
    // alone.
    return {
        .compileHTML = [](HTMLCardCompileSource, std::filesystem::path) -> Task<HTMLCardCompileResult> {
            // This coroutine does not suspend, so the compile finishes as soon as it is awaited.
            // Tests that need a change during the compile supply their own service.
            co_return HTMLCardCompileResult { .status = "ok", .message = "HTML compile passed with no diagnostics." };
        },
        .validateImages = [](std::vector<Url> urls) { return CardImageHelper::ValidationResult { .validURLs = urls }; },
        .normalizeSVGImages = [](std::vector<Url> urls, std::string, bool) -> Task<std::vector<Url>> { co_return urls; },
        .homeFolder = "/nonexistent",
    };
}

// Runs the real tool against the fixture's model and returns its JSON response, so the tests can
// check both the answer and the board.
class EditCardsBoard : public BoardModelTest {
protected:
    // Runs one request to its end on the test's own loop. The services are taken by value, so a
    // test may pass the same set to several calls.
    AnyCodableValue edited(std::string_view json, Tool::Services services = fakeServices())
    {
        // The tool, the outcome and the failure text are locals that the running task or its
        // callbacks refer to. They must stay in scope until the loop below has finished.
        Tool tool(model, std::nullopt, std::move(services));
        std::optional<AnyCodableValue> outcome;
        std::string failure;
        pump.scheduler().start(
            tool.run(AnyCodableValue::parse(json), AgentToolContext(Uuid::random(), 0, 1, Date {}, {})),
            [&](AnyCodableValue value) { outcome = std::move(value); },
            [&](std::exception_ptr error) {
                // The exception pointer has to be rethrown to read its message.
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& thrown) {
                    failure = thrown.what();
                    // An empty object ends the wait after a failure. Without it the loop would go
                    // on waiting for an outcome that cannot come.
                    outcome = JsonObject {};
                }
            });
        pump.runUntil([&] { return outcome.has_value(); });
        // A refusal of a single edit is part of the response. An exception from the tool is a
        // failure of the whole call and is reported here.
        EXPECT_EQ(failure, "");
        return std::move(*outcome);
    }

    static std::string result(const AnyCodableValue& response, int index, std::string_view key)
    {
        const AnyCodableValue* value = (*(*response["results"])[index])[key];
        if (!value)
            return "<none>";
        // Booleans become words and strings come without quotes. Anything else is returned as its
        // JSON text, so a request_index of 3 reads "3".
        if (value->boolValue())
            return *value->boolValue() ? "true" : "false";
        return value->stringValue() ? *value->stringValue() : value->jsonString().value_or("");
    }

    static std::string id(const Uuid& uuid) { return uuid.uppercaseString(); }

    // The card must be on the board, as the lookup is dereferenced without a check.
    const CanvasCard& at(const Uuid& cardId) const { return *model.card(cardId); }

    // Gives the card a known size. The tests need it because move_to names the centre of a card
    // while position is its corner, and the two differ by half the size.
    static CanvasCard sized(CardSpec spec, tolvin::Size size)
    {
        CanvasCard card = makeCard(spec);
        card.actualWidth = size.width;
        card.actualHeight = size.height;
        return card;
    }
};

// The tool must write its change into the card as it is after the wait, not put back a copy taken
// before it.
TEST_F(EditCardsBoard, AUserChangeMadeWhileAnImageIsCheckedSurvives)
{
    const Uuid image = fixedId(1);
    placeSaved({ sized({ .id = image, .kind = CardKind::image }, { 200, 200 }) });
    Tool::Services services = fakeServices();
    // The check waits for the user's change on the main loop, as a slow server would.
    auto userChanged = std::make_shared<std::promise<void>>();
    // The promise is shared because both this function and the posted one use it, and because a
    // promise cannot be copied while the service holding it may be.
    services.validateImages = [this, userChanged, image](std::vector<Url> urls) {
        pump.executor().post([this, userChanged, image] {
            model.updateCard(image, [](CardData& card) { card.title = "Renamed by the user"; });
            userChanged->set_value();
        });
        // Blocks until the posted change has run. This works because the check runs off the main
        // loop; on the loop's own thread the wait would hold up the very task it is waiting for.
        userChanged->get_future().wait();
        return CardImageHelper::ValidationResult { .validURLs = urls };
    };
    const auto response = edited(R"({"edits": [{"card_id": ")" + id(image) + R"(", "images": ["https://example.com/new.png", "https://example.com/b.png"]}]})",
        std::move(services));
    EXPECT_EQ(result(response, 0, "status"), "ok");
    EXPECT_EQ(at(image).card.title, "Renamed by the user");
    // Of several images the first one becomes the card's image URL.
    EXPECT_EQ(at(image).card.imageURL(), "https://example.com/new.png");
}

TEST_F(EditCardsBoard, AFolderMoveShiftsItsDescendantsAsOneStep)
{
    // The leaf lies two levels down, inside the inner folder, so a move that shifted direct
    // children alone would be noticed.
    const Uuid folder = fixedId(1), inner = fixedId(2), leaf = fixedId(3), outside = fixedId(4);
    placeSaved({ sized({ .id = folder, .kind = CardKind::folder, .position = { 1000, 1000 } }, { 400, 300 }),
        sized({ .id = inner, .kind = CardKind::folder, .position = { 1020, 1020 }, .parent = folder }, { 200, 200 }),
        sized({ .id = leaf, .position = { 1040, 1040 }, .parent = inner }, { 100, 100 }),
        sized({ .id = outside, .position = { 5000, 5000 } }, { 100, 100 }) });
    const size_t undoBefore = model.history().undoStack().size();

    // The point is the folder's new centre. Half of 400 by 300 is taken off, so the corner goes
    // from 1000, 1000 to 2000, 3000, and the descendants shift by the same 1000, 2000.
    const auto response = edited(R"({"edits": [{"card_id": ")" + id(folder) + R"(", "move_to": {"x": 2200, "y": 3150}}]})");
    EXPECT_EQ(result(response, 0, "message"), "Applied edits.");
    EXPECT_EQ(result(response, 0, "changed"), "true");
    EXPECT_EQ(at(folder).position, (Point { 2000, 3000 }));
    EXPECT_EQ(at(inner).position, (Point { 2020, 3020 }));
    // The leaf moves by the same distance once, not a second time because its parent moved too.
    EXPECT_EQ(at(leaf).position, (Point { 2040, 3040 }));
    EXPECT_EQ(at(outside).position, (Point { 5000, 5000 }));
    // The three cards move in one undo step, so a single undo brings the folder back with its
    // content.
    ASSERT_EQ(model.history().undoStack().size(), undoBefore + 1);
    EXPECT_EQ(model.history().undoStack().back().label, "Move Cards");

    // Two faults in one edit are both reported, joined by a space. The point is shown rounded,
    // -12.4 as -12, and the negative x already puts it outside the canvas.
    const auto refused = edited(R"({"edits": [{"card_id": ")" + id(leaf) + R"(", "move_to": {"x": -12.4, "y": 90000}, "parent_id": ")" + id(leaf) + R"("}]})");
    EXPECT_EQ(result(refused, 0, "message"),
        "parent_id cannot be the same as card_id. Requested move_to (-12, 90000) is outside canvas bounds x:[0...90000], y:[0...90000].");
    // Placing a folder inside its own descendant would close a loop in the parent chain.
    const auto descendant = edited(R"({"edits": [{"card_id": ")" + id(folder) + R"(", "parent_id": ")" + id(inner) + R"("}]})");
    EXPECT_EQ(result(descendant, 0, "message"), "parent_id cannot point to a descendant of the edited card.");
}

// Whether an edit changed something is judged over the whole request, by comparing the card at the
// end with the card at the start.
TEST_F(EditCardsBoard, EditsThatRestoreAValueReportNoChanges)
{
    const Uuid card = fixedId(1), table = fixedId(2);
    placeSaved({ sized({ .id = card }, { 300, 200 }), sized({ .id = table, .kind = CardKind::table }, { 300, 200 }) });
    const std::string title = at(card).card.title;
    // The first two edits change a title and put it back, the third has two faults, the fourth
    // names no card, and the fifth gives a row action without a row.
    const auto response = edited(R"({"edits": [{"card_id": ")" + id(card) + R"(", "title": "Changed"}, {"card_id": ")" + id(card) + R"(", "title": ")"
        + title + R"("}, {"card_id": ")" + id(table) + R"(", "images": [], "table_font_size": 50}, {"card_id": "nope", "title": "x"},
        {"card_id": ")" + id(table) + R"(", "row_action": "append"}]})");
    // Both title edits report no change, including the first, which would have counted on its own.
    for (int index : { 0, 1 }) {
        EXPECT_EQ(result(response, index, "status"), "ok");
        EXPECT_EQ(result(response, index, "message"), "No changes applied.");
        EXPECT_EQ(result(response, index, "changed"), "false");
    }
    EXPECT_EQ(result(response, 2, "message"), "Images are only supported for item or image cards. table_font_size must be between 9 and 28.");
    EXPECT_EQ(result(response, 3, "message"), "Invalid card_id.");
    // request_index gives the edit's place in the request, counted from 0, so a caller can match a
    // refusal even when the card id is useless.
    EXPECT_EQ(result(response, 3, "request_index"), "3");
    EXPECT_TRUE(result(response, 4, "message").starts_with("No supported edit fields provided."));
    // Edits without a lasting effect still count as succeeded, which is why two succeed while
    // nothing changed.
    EXPECT_EQ((*response["mutation"]).jsonString(),
        AnyCodableValue::parse(R"({"attempted": 5, "succeeded": 2, "failed": 3, "changed_count": 0, "changed_any": false})").jsonString());
    EXPECT_EQ(at(card).card.title, title);
}

TEST_F(EditCardsBoard, CompileErrorsKeepTheOldSourcesAndWarningsAreReported)
{
    const Uuid html = fixedId(1);
    placeSaved({ sized({ .id = html, .kind = CardKind::html }, { 320, 240 }) });
    const std::string before = at(html).card.htmlJS();
    // Counted through a pointer, so the copies of the service made for each call add to the same
    // number.
    int compiles = 0;
    Tool::Services services = fakeServices();
    // The service is a coroutine that reads its captures through the closure, so the closure has
    // to live until the compile is finished.
    services.compileHTML = [counter = &compiles, board = &model, html](HTMLCardCompileSource source, std::filesystem::path) -> Task<HTMLCardCompileResult> {
        ++*counter;
        // The user renames the card while it compiles.
        if (source.css.find(".renamed") != std::string::npos)
            board->updateCard(html, [](CardData& card) { card.title = "Named while compiling"; });
        // The same warning goes into both results. Whether the sources are kept is decided by the
        // status, not by the diagnostic's severity.
        const HTMLCardCompileDiagnostic diagnostic { .severity = HTMLCardCompileDiagnostic::Severity::warning,
            .phase = HTMLCardCompileDiagnostic::Phase::runtime, .code = "c", .message = "m" };
        if (source.js.find("throw") != std::string::npos)
            co_return HTMLCardCompileResult { .status = "error", .errorCount = 1, .message = "Compile failed.", .diagnostics = { diagnostic } };
        co_return HTMLCardCompileResult { .status = "ok", .warningCount = 1, .message = "One warning.", .diagnostics = { diagnostic } };
    };
    // The three edits address the same card. The first fails to compile and must not keep the
    // later two from being applied.
    const auto response = edited(R"({"edits": [{"card_id": ")" + id(html) + R"(", "js": "throw 1;"}, {"card_id": ")" + id(html)
            + R"(", "css": "p { color: red; }"}, {"card_id": ")" + id(html) + R"(", "allow_remote_assets": false}]})",
        services);
    EXPECT_EQ(result(response, 0, "status"), "error");
    EXPECT_EQ(result(response, 0, "message"), "Compile failed.");
    EXPECT_NE(result(response, 0, "diagnostics"), "<none>");
    // The rejected script did not reach the card.
    EXPECT_EQ(at(html).card.htmlJS(), before);
    // Warnings do not block an edit; their message is added to the usual one.
    EXPECT_EQ(result(response, 1, "message"), "Applied edits. Warning: One warning.");
    // Compared by its beginning, because the size lock is part of the stored CSS as well.
    EXPECT_TRUE(at(html).card.htmlCSS().starts_with("p { color: red; }"));
    // Remote assets alone compile nothing; the size lock is written for the card's size.
    EXPECT_EQ(compiles, 2);
    EXPECT_FALSE(at(html).card.htmlAllowRemoteAssets());
    EXPECT_EQ(HTMLCardSizingContract::lockedSize(at(html).card.htmlCSS()), (tolvin::Size { 320, 240 }));

    const auto renamed = edited(R"({"edits": [{"card_id": ")" + id(html) + R"(", "css": ".renamed {}"}]})", services);
    EXPECT_EQ(result(renamed, 0, "status"), "ok");
    // The rename happened during the compile and the edit wrote its CSS afterwards. Both survive,
    // so the tool does not overwrite the card with an older copy.
    EXPECT_EQ(at(html).card.title, "Named while compiling");
    EXPECT_TRUE(at(html).card.htmlCSS().starts_with(".renamed {}"));
}

TEST_F(EditCardsBoard, AParentWithAPointPlacesTheCardFirstAndAnEmptyRequestStillCheckpoints)
{
    const Uuid folder = fixedId(1), card = fixedId(2);
    placeSaved({ sized({ .id = folder, .kind = CardKind::folder, .position = { 0, 0 } }, { 600, 600 }),
        sized({ .id = card, .position = { 4000, 4000 } }, { 100, 80 }) });
    // The point is a centre on the canvas, not relative to the folder. With a size of 100 by 80
    // the corner becomes 250, 160.
    const auto placed = edited(R"({"edits": [{"card_id": ")" + id(card) + R"(", "parent_id": ")" + id(folder) + R"(", "move_to": {"x": 300, "y": 200}}]})");
    EXPECT_EQ(result(placed, 0, "message"), "Applied edits.");
    EXPECT_EQ(at(card).parentID, folder);
    EXPECT_EQ(at(card).position, (Point { 250, 160 }));

    // A point on the card's centre moves nothing.
    const size_t undoBefore = model.history().undoStack().size();
    // The card's centre is already at 300, 200, so this must leave no empty undo step behind.
    const auto still = edited(R"({"edits": [{"card_id": ")" + id(card) + R"(", "move_to": {"x": 300, "y": 200}}]})");
    EXPECT_EQ(result(still, 0, "message"), "No changes applied.");
    EXPECT_EQ(model.history().undoStack().size(), undoBefore);

    // An empty list is a valid request: it gives no results and zero counts, and the project
    // checkpoint is still made and reported as ok.
    const auto empty = edited(R"({"edits": []})");
    EXPECT_EQ((*empty["results"]).jsonString(), AnyCodableValue(JsonArray {}).jsonString());
    EXPECT_EQ((*empty["mutation"]).jsonString(),
        AnyCodableValue::parse(R"({"attempted": 0, "succeeded": 0, "failed": 0, "changed_count": 0, "changed_any": false})").jsonString());
    EXPECT_EQ(*(*empty["project_checkpoint_ref"])["status"], AnyCodableValue("ok"));
}

TEST_F(EditCardsBoard, LocalItemPathsStayInsideTheProjectOrTheHomeFolder)
{
    const Uuid item = fixedId(1);
    placeSaved({ sized({ .id = item }, { 300, 200 }) });
    // This folder is the fixture's project folder. Several tests above have a local card id of the
    // same name that hides it.
    std::filesystem::create_directories(folder.path() / "docs");
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the tool looks for it.
    std::ofstream(folder.path() / "docs" / "notes.txt") << "notes";
    const std::string local = std::string(localLinkMessageForTests);
    const auto edit = [&](std::string_view url) {
        return edited(R"({"edits": [{"card_id": ")" + id(item) + R"(", "item_source": "local", "item_url": ")" + std::string(url) + R"("}]})");
    };
    // /etc/hostname exists but lies outside both folders; dot components are refused.
    EXPECT_EQ(result(edit("/etc/hostname"), 0, "message"), local);
    // The path leads back to an existing file inside the project and is refused all the same,
    // because of its dot components.
    EXPECT_EQ(result(edit("docs/../docs/notes.txt"), 0, "message"), local);
    // The refused edits also left the link's source alone, though each of them asked for local.
    EXPECT_EQ(at(item).card.linkSource(), LinkCardSource::remote);

    // Spaces around the path are trimmed. The relative path is resolved against the project folder
    // and stored as a file URL.
    EXPECT_EQ(result(edit(" docs/notes.txt "), 0, "status"), "ok");
    EXPECT_EQ(at(item).card.linkSource(), LinkCardSource::local);
    EXPECT_EQ(at(item).card.link(), Url::fromFilePath((model.projectURL() / "docs" / "notes.txt").lexically_normal()).string());

    // A local card is checked again on every edit: its file gone, a title alone is refused.
    std::filesystem::remove(folder.path() / "docs" / "notes.txt");
    // The message speaks of item_url although this edit sends none, since it is the stored link
    // that fails the check.
    EXPECT_EQ(result(edited(R"({"edits": [{"card_id": ")" + id(item) + R"(", "title": "T"}]})"), 0, "message"), local);
}

// Four edits on different cards go through the alias in one request, each with its own result.
TEST_F(EditCardsBoard, RetitlesRecoloursAndPlacesCardsIntoAFolderInOneBatch)
{
    const Uuid group = fixedId(1), a = fixedId(2), b = fixedId(3), html = fixedId(4);
    placeSaved({ sized({ .id = group, .position = { 0, 0 }, .group = true }, { 400, 400 }), sized({ .id = a, .position = { 3000, 0 } }, { 100, 100 }),
        sized({ .id = b, .position = { 3300, 0 } }, { 100, 100 }), sized({ .id = html, .kind = CardKind::html, .position = { 6000, 0 } }, { 300, 200 }) });
    // The selected card is one that the batch edits. The selection must come out as it went in.
    model.setSelectedCardIds({ html });
    const size_t undoBefore = model.history().undoStack().size();
    const auto response = edited(R"({"cards": [{"card_id": ")" + id(group) + R"(", "title": "Reading", "group_style": {"color": "mint"}},
        {"card_id": ")" + id(a) + R"(", "parent_id": ")" + id(group) + R"("}, {"card_id": ")" + id(b) + R"(", "parent_id": ")" + id(group) + R"("},
        {"card_id": ")" + id(html) + R"(", "size": {"width": 500, "height": 250}, "source_edits": [{"target": "css", "operation": "insert", "content": "p{}"}]}]})");
    // The html edit combines a size with a source insert and still gives a single result.
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(result(response, index, "message"), "Applied edits.") << index;
    EXPECT_EQ(at(group).card.title, "Reading");
    EXPECT_EQ(at(group).card.groupColor().hex, GroupColorPreset::mint().color.hex);
    EXPECT_EQ(at(a).parentID, group);
    EXPECT_EQ(at(b).parentID, group);
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { html });
    const auto labels = undoLabels();
    // Both cards entered the folder in one step. Counting from undoBefore leaves out what setting
    // up the board may have recorded.
    EXPECT_EQ(std::count(labels.begin() + static_cast<std::ptrdiff_t>(undoBefore), labels.end(), "Move Cards"), 1);
    // The lock in the CSS follows the requested 500 by 250, not the old 300 by 200, so the source
    // and the card on the board agree.
    EXPECT_EQ(HTMLCardSizingContract::lockedSize(at(html).card.htmlCSS()), (tolvin::Size { 500, 250 }));
    EXPECT_EQ(at(html).actualWidth, 500);
    // Counts cards with a lasting change; all four edits had one.
    EXPECT_EQ((*(*response["mutation"])["changed_count"]).jsonString(), "4");
    EXPECT_EQ(result(response, 0, "changed"), "true");
}

} // namespace
} // namespace tolvin::desktop::testing
