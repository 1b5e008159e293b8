/*
 * Checks the replies built when the runtime bridge fails before a tool has returned its own
 * payload. Each reply is made from the tool name, the raw arguments, an optional error code and an
 * optional message; it must fit that tool's output schema, echo what can be read from the
 * arguments and claim no change. Unusable arguments lead to blanks, empty lists or defaults
 * instead of a second failure. The tests share small helpers that build a reply and step into its
 * JSON, throwing when a tool has no payload or a key is missing.
 */
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "support/JsonSchemaCheck.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::schemaViolations;

namespace {

using Contracts = WorkspaceRuntimeToolContracts;

// Pairs each tool name with the function that builds its contract. The schema test runs over this
// table alone, so a further tool with a failure payload is checked against its schema only once it
// is listed here.
const std::vector<std::pair<const char*, AgentToolSpec (*)()>> payloadTools {
    { "create_cards", &Contracts::createCardsSpec },
    { "group_cards", &Contracts::groupCardsSpec },
    { "edit_cards", &Contracts::editCardsSpec },
    { "delete_cards", &Contracts::deleteCardsSpec },
    { "resize_cards", &Contracts::resizeCardsSpec },
    { "compile_html", &Contracts::compileHTMLSpec },
    { "list_card_metadata", &Contracts::listCardMetadataSpec },
    { "parse_pdf", &Contracts::parsePDFSpec },
};

// Defaults stand for an ordinary failure with a code. Passing std::nullopt as the code is a case
// of its own: group_cards then reports a null "error_code" but still gives a fallback reason code.
// A tool without a payload raises an exception naming it, so callers can use the result directly.
AnyCodableValue payload(const std::string& tool, const AnyCodableValue& input, std::optional<std::string> errorCode = "tool_failed",
    std::optional<std::string> message = "Boom.")
{
    auto result = Contracts::runtimeBridgeFailurePayload(tool, input, errorCode, message);
    if (!result)
        throw std::logic_error("no payload for " + tool);
    return *result;
}

AnyCodableValue json(std::string_view text)
{
    return AnyCodableValue::parse(text);
}

// Tells a missing key from a null value: the lookup gives a null pointer only when the key is
// absent, and that becomes an exception naming the key. A member holding JSON null is returned
// like any other.
const AnyCodableValue& at(const AnyCodableValue& value, std::string_view key)
{
    const AnyCodableValue* member = value[key];
    if (!member)
        throw std::logic_error("missing key " + std::string(key));
    return *member;
}

// The index must exist; unlike the overload for keys, this one does not check the lookup before
// dereferencing it.
const AnyCodableValue& at(const AnyCodableValue& value, int index)
{
    return *value[index];
}

AnyCodableValue strings(std::initializer_list<const char*> texts)
{
    JsonArray array;
    for (const char* text : texts)
        array.emplace_back(text);
    return array;
}

} // namespace

TEST(RuntimeBridgeFailurePayload, EveryToolAnswersInItsOwnOutputShape)
{
    for (const auto& [tool, spec] : payloadTools) {
        SCOPED_TRACE(tool);
        const AgentToolSpec contract = spec();
        // The contract's own examples serve as arguments, so the replies are checked with input
        // shaped the way agents are told to send it.
        for (const AnyCodableValue& example : *contract.examples) {
            const AnyCodableValue result = payload(tool, example);
            EXPECT_TRUE(schemaViolations(*contract.outputSchema, result).empty()) << *result.jsonString();
        }
        // A missing input, a non-object and an empty object all read as no arguments.
        const AnyCodableValue empty = payload(tool, JsonObject {});
        // Calls the contract function directly because the helper takes a value and cannot pass a
        // missing input.
        EXPECT_EQ(*Contracts::runtimeBridgeFailurePayload(tool, std::nullopt, "tool_failed", "Boom."), empty);
        EXPECT_EQ(payload(tool, nullptr), empty);
        EXPECT_EQ(payload(tool, "edits"), empty);
        // An array is not unwrapped, even when it holds just one object.
        EXPECT_EQ(payload(tool, JsonArray { JsonObject {} }), empty);
    }
}

TEST(RuntimeBridgeFailurePayload, ToolsWithoutAPayloadGetNone)
{
    // The helper would throw here, so the optional is tested directly. "focus_card" shows that
    // having no payload is a normal answer.
    EXPECT_FALSE(Contracts::runtimeBridgeFailurePayload("focus_card", JsonObject {}, "tool_failed", "Boom."));
    // Tool names match case-sensitively: "Create_Cards" is not taken for create_cards.
    EXPECT_FALSE(Contracts::runtimeBridgeFailurePayload("Create_Cards", JsonObject {}, "tool_failed", "Boom."));
}

TEST(RuntimeBridgeFailurePayload, BlankMessagesNameTheTool)
{
    struct Case {
        std::optional<std::string> message;
        const char* expected;
    };
    // A message made only of whitespace counts as missing and gets the fallback with the tool's
    // name. Other messages lose their outer whitespace, so the third case starts at "Canvas" and
    // ends at the full stop.
    const Case cases[] {
        { std::nullopt, "group_cards failed before returning a payload." },
        { " \n\t ", "group_cards failed before returning a payload." },
        { "\n Canvas view model unavailable.  ", "Canvas view model unavailable." },
    };
    for (const auto& testCase : cases) {
        const AnyCodableValue result = payload("group_cards", JsonObject {}, "runtime_unavailable", testCase.message);
        EXPECT_EQ(at(result, "message"), AnyCodableValue(testCase.expected));
        // The checkpoint reference must repeat the cleaned message, not the raw one.
        EXPECT_EQ(at(at(result, "project_checkpoint_ref"), "message"), AnyCodableValue(testCase.expected));
    }
}

TEST(RuntimeBridgeFailurePayload, GroupCardsEnvelopeInFull)
{
    // Of the seven card ids three survive: "A" as it is, 7 as "7" and true as "true". The empty
    // string, null, the array and the object have no usable text and are dropped, and the group id
    // is trimmed to "G".
    const AnyCodableValue result = payload("group_cards", json(R"({"operation": "add_to_group", "group_id": " G ", "card_ids": ["A", "", 7, true, null, ["x"], {"y": 1}]})"),
        std::nullopt, "Boom.");
    // "attempted" is 1 because grouping counts as one operation, although three children are
    // listed. The group itself comes first among the targets, which gives four card effects.
    // Without an error code "error_code" is null, while "reason_codes" falls back to
    // "runtime_bridge_failed".
    EXPECT_EQ(result, json(R"({
        "status": "error", "operation": "add_to_group", "group_id": "G", "layout": "", "display_mode": "all_cards",
        "grid_column_count": null, "ordered_child_ids": ["A", "7", "true"], "child_count": 3,
        "mutation": {"attempted": 1, "succeeded": 0, "failed": 1, "changed_count": 0, "changed_any": false},
        "mutation_outcome": {
            "status": "failed", "reason_codes": ["runtime_bridge_failed"], "target_card_ids": ["G", "A", "7", "true"], "changed_card_ids": [],
            "before_state_hash": null, "after_state_hash": null,
            "card_effects": [
                {"card_id": "G", "changed": false, "change_type": null, "before_hash": null, "after_hash": null},
                {"card_id": "A", "changed": false, "change_type": null, "before_hash": null, "after_hash": null},
                {"card_id": "7", "changed": false, "change_type": null, "before_hash": null, "after_hash": null},
                {"card_id": "true", "changed": false, "change_type": null, "before_hash": null, "after_hash": null}
            ]
        },
        "project_checkpoint_ref": {"status": "unavailable", "checkpoint": null, "message": "Boom."},
        "error_code": null,
        "message": "Boom."
    })"));

    // Blank strings act like missing ones: the operation becomes "unknown", the display mode takes
    // its default, and a blank group id adds no target. This call does pass an error code, and
    // that code replaces the fallback reason.
    const AnyCodableValue defaults = payload("group_cards", json(R"({"group_id": "  ", "display_mode": " "})"));
    EXPECT_EQ(at(defaults, "operation"), AnyCodableValue("unknown"));
    EXPECT_EQ(at(defaults, "display_mode"), AnyCodableValue("all_cards"));
    EXPECT_EQ(at(defaults, "group_id"), AnyCodableValue(""));
    EXPECT_EQ(at(at(defaults, "mutation_outcome"), "target_card_ids"), JsonArray {});
    EXPECT_EQ(at(at(defaults, "mutation_outcome"), "reason_codes"), strings({ "tool_failed" }));
}

TEST(RuntimeBridgeFailurePayload, CreateCardsTimeOutsTellTheAgentHowToRetry)
{
    const std::string unknown = " Mutation completion is unknown.";
    struct Case {
        const char* input;
        const char* errorCode;
        AnyCodableValue key;
        std::string message;
    };
    // After a timeout the cards may or may not exist, so the message must steer the agent away
    // from creating duplicates. A usable key makes repeating the identical request the advice,
    // with the trimmed key quoted: "  batch-1 \n" becomes batch-1 and the number 42 becomes "42".
    // A blank or missing key leads to the warning to check the board first. The last two cases
    // show that other error codes add no advice, even with a key present.
    const Case cases[] {
        { R"({"idempotency_key": "  batch-1 \n", "cards": []})", "runtime_timeout", "batch-1",
            "Late." + unknown + " Re-run the exact same create_cards request with idempotency_key=batch-1 before changing arguments." },
        { R"({"idempotency_key": 42})", "runtime_timeout", "42",
            "Late." + unknown + " Re-run the exact same create_cards request with idempotency_key=42 before changing arguments." },
        { R"({"idempotency_key": "   "})", "runtime_timeout", nullptr,
            "Late." + unknown + " Do not blindly resend create_cards with changed arguments; confirm board state first, or retry with an explicit idempotency_key." },
        { R"({})", "runtime_timeout", nullptr,
            "Late." + unknown + " Do not blindly resend create_cards with changed arguments; confirm board state first, or retry with an explicit idempotency_key." },
        { R"({"idempotency_key": "batch-1"})", "runtime_unavailable", "batch-1", "Late." },
        { R"({"idempotency_key": "batch-1"})", "tool_failed", "batch-1", "Late." },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.input);
        const AnyCodableValue result = payload("create_cards", json(testCase.input), testCase.errorCode, "Late.");
        EXPECT_EQ(at(result, "idempotency_key"), testCase.key);
        EXPECT_EQ(at(result, "message"), AnyCodableValue(testCase.message));
        // The persistence section must carry the same advice, as an agent may read only that part.
        EXPECT_EQ(at(at(result, "persistence"), "message"), AnyCodableValue(testCase.message));
        EXPECT_EQ(at(result, "replayed"), AnyCodableValue(false));
    }
}

TEST(RuntimeBridgeFailurePayload, CreateCardsAnswersEveryRequestedCard)
{
    // The string and the null are no valid cards, yet each gets its own result. Three items in
    // give indexes 0, 1 and 2 out, so the agent can match answers to its request by position.
    const AnyCodableValue result = payload("create_cards", json(R"({"cards": [{"type": "item"}, "text", null]})"));
    const JsonArray& results = *at(result, "results").arrayValue();
    ASSERT_EQ(results.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // No card id is known after a failure, so it stays an empty string and the link is null.
        EXPECT_EQ(results[i], (JsonObject { { "request_index", i }, { "card_id", "" }, { "deep_link_url", nullptr }, { "status", "error" }, { "message", "Boom." } }));
    }
    EXPECT_EQ(at(at(result, "mutation"), "attempted"), AnyCodableValue(3));
    EXPECT_EQ(at(at(result, "mutation"), "failed"), AnyCodableValue(3));
    // With no ids to name, the list of card effects is empty although three attempts are reported
    // as failed.
    EXPECT_EQ(at(at(result, "mutation_outcome"), "card_effects"), JsonArray {});
    EXPECT_EQ(at(at(result, "persistence"), "status"), AnyCodableValue("unverified"));

    // A missing list and an object in its place both mean zero requested cards; the object is not
    // treated as a list of one.
    for (const char* input : { R"({})", R"({"cards": {"type": "item"}})" }) {
        const AnyCodableValue none = payload("create_cards", json(input));
        EXPECT_EQ(at(none, "results"), JsonArray {});
        EXPECT_EQ(at(at(none, "mutation"), "attempted"), AnyCodableValue(0));
    }
}

TEST(RuntimeBridgeFailurePayload, EditCardsReadsEditsBeforeTheAlias)
{
    // Results and targets are kept apart because they differ for unusable ids: a result keeps its
    // place with a blank id, while the targets leave it out.
    struct Case {
        AnyCodableValue input;
        AnyCodableValue cardIDs;
        AnyCodableValue targets;
    };
    // Written by hand: JSON text would read 4.0 as the integer 4.
    const auto edit = [](AnyCodableValue cardID) { return JsonObject { { "card_id", std::move(cardID) } }; };
    // The presence of "edits" decides, not whether it is usable: in the second case it is an
    // object, and the valid list under "cards" is still ignored. In the last case eight edits give
    // eight results but five targets, since the blank string, the array and the missing id have no
    // text to offer.
    const Case cases[] {
        { json(R"({"edits": [{"card_id": "A"}], "cards": [{"card_id": "B"}]})"), strings({ "A" }), strings({ "A" }) },
        { json(R"({"edits": {"card_id": "A"}, "cards": [{"card_id": "B"}]})"), JsonArray {}, JsonArray {} },
        { json(R"({"cards": [{"card_id": "B"}, "not an edit"]})"), strings({ "B", "" }), strings({ "B" }) },
        // Scalars keep their text: an integer its digits, a double its ".0", a flag its word.
        { JsonObject { { "edits", JsonArray { edit(12), edit(4.0), edit(4.5), edit(true), edit("  C  "), edit("  "), edit(JsonArray { "D" }), JsonObject {} } } },
            strings({ "12", "4.0", "4.5", "true", "C", "", "", "" }), strings({ "12", "4.0", "4.5", "true", "C" }) },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(*testCase.input.jsonString());
        const AnyCodableValue result = payload("edit_cards", testCase.input);
        JsonArray cardIDs;
        // Serves as the expected request index during the loop and afterwards as the number of
        // results, which "attempted" must equal.
        int64_t index = 0;
        for (const AnyCodableValue& entry : *at(result, "results").arrayValue()) {
            EXPECT_EQ(at(entry, "request_index"), AnyCodableValue(index++));
            EXPECT_EQ(at(entry, "changed"), AnyCodableValue(false));
            cardIDs.push_back(at(entry, "card_id"));
        }
        EXPECT_EQ(AnyCodableValue(cardIDs), testCase.cardIDs);
        EXPECT_EQ(at(at(result, "mutation_outcome"), "target_card_ids"), testCase.targets);
        EXPECT_EQ(at(at(result, "mutation"), "attempted"), AnyCodableValue(index));
        // Fixes the number of top-level keys, so an extra key in the reply fails here even if the
        // other checks do not look at it.
        EXPECT_EQ(result.objectValue()->size(), 6u);
    }
}

TEST(RuntimeBridgeFailurePayload, DeleteCountsOnlyUsableIdsWhileResizeCountsEveryItem)
{
    // Six items go in and three usable ids remain, and results, persistence and "attempted" all
    // follow that smaller number.
    const AnyCodableValue deleted = payload("delete_cards", json(R"({"card_ids": ["a", "", 7, true, null, {"b": 1}]})"), std::nullopt);
    EXPECT_EQ(at(deleted, "results"), json(R"([
        {"card_id": "a", "status": "error", "message": "Boom."},
        {"card_id": "7", "status": "error", "message": "Boom."},
        {"card_id": "true", "status": "error", "message": "Boom."}])"));
    // Since nothing could be verified, the expected ids are listed again as missing and the
    // verified list is empty. The status is "unverified", which does not claim that the cards are
    // still there.
    EXPECT_EQ(at(deleted, "persistence"), json(R"({"status": "unverified", "expected_card_ids": ["a", "7", "true"], "verified_card_ids": [],
        "missing_card_ids": ["a", "7", "true"], "message": "Boom."})"));
    EXPECT_EQ(at(at(deleted, "mutation"), "attempted"), AnyCodableValue(3));
    EXPECT_EQ(at(deleted, "error_code"), AnyCodableValue(nullptr));

    // Here the string "b" and the object without an id still count, so three items give three
    // attempts. Only "a" has an id and becomes a target.
    const AnyCodableValue resized = payload("resize_cards", json(R"({"resizes": [{"card_id": "a", "width": 1, "height": 2}, "b", {"width": 3}]})"));
    const JsonArray& results = *at(resized, "results").arrayValue();
    ASSERT_EQ(results.size(), 3u);
    // The requested 1 by 2 is not echoed: the applied size stays null because no resize is known
    // to have taken place.
    EXPECT_EQ(results[0], json(R"({"card_id": "a", "status": "error", "message": "Boom.", "changed": false,
        "card_type": null, "resize_mode": null, "applied_width": null, "applied_height": null})"));
    EXPECT_EQ(at(results[1], "card_id"), AnyCodableValue(""));
    EXPECT_EQ(at(results[2], "card_id"), AnyCodableValue(""));
    EXPECT_EQ(at(at(resized, "mutation"), "attempted"), AnyCodableValue(3));
    EXPECT_EQ(at(at(resized, "mutation_outcome"), "target_card_ids"), strings({ "a" }));
    // Deleting reports a persistence section and resizing does not; the key is absent, not null.
    EXPECT_FALSE(resized["persistence"]);

    // A single object in place of the list gives no results, just as with create_cards.
    EXPECT_EQ(at(payload("resize_cards", json(R"({"resizes": {"card_id": "a"}})")), "results"), JsonArray {});
}

TEST(RuntimeBridgeFailurePayload, CompileHTMLReportsOneRuntimeDiagnostic)
{
    // A card id of spaces counts as none, so the reply falls to "source" mode with a null id, even
    // though both sources are empty. With no error code the diagnostic still needs a code and uses
    // "runtime_bridge_failed", while the top-level "error_code" stays null.
    const AnyCodableValue bySource = payload("compile_html", json(R"({"card_id": "   ", "source": {"html": "", "css": ""}})"), std::nullopt);
    EXPECT_EQ(bySource, json(R"({
        "status": "error", "mode": "source", "card_id": null, "error_count": 1, "warning_count": 0, "message": "Boom.",
        "diagnostics": [{"severity": "error", "phase": "runtime", "code": "runtime_bridge_failed", "message": "Boom.",
                         "line": null, "column": null, "source_url": null}],
        "error_code": null
    })"));

    // A numeric id is turned into text and is enough to select "card" mode. Given an error code,
    // the diagnostic and the top level both carry it.
    const AnyCodableValue byCard = payload("compile_html", json(R"({"card_id": 42})"), "runtime_unavailable");
    EXPECT_EQ(at(byCard, "mode"), AnyCodableValue("card"));
    EXPECT_EQ(at(byCard, "card_id"), AnyCodableValue("42"));
    EXPECT_EQ(at(at(at(byCard, "diagnostics"), 0), "code"), AnyCodableValue("runtime_unavailable"));
    EXPECT_EQ(at(byCard, "error_code"), AnyCodableValue("runtime_unavailable"));
}

TEST(RuntimeBridgeFailurePayload, ParsePDFEchoesTheOperation)
{
    struct Case {
        const char* input;
        const char* operation;
    };
    // A missing or blank operation becomes "inspect", while an unknown one such as "shred" is
    // echoed unchanged. The reply thus repeats what was asked without judging whether it exists.
    const Case cases[] {
        { R"({})", "inspect" },
        { R"({"operation": " "})", "inspect" },
        { R"({"operation": "render_page_image"})", "render_page_image" },
        { R"({"operation": "shred"})", "shred" },
    };
    for (const auto& testCase : cases) {
        const AnyCodableValue result = payload("parse_pdf", json(testCase.input));
        EXPECT_EQ(at(result, "operation"), AnyCodableValue(testCase.operation));
        // One attempt is reported whatever the operation, even for an empty request.
        EXPECT_EQ(at(result, "mutation"), json(R"({"attempted": 1, "succeeded": 0, "failed": 1, "changed_count": 0, "changed_any": false})"));
        EXPECT_EQ(at(at(result, "mutation_outcome"), "target_card_ids"), JsonArray {});
        // With nothing rendered this is an empty object and not null, so reading it needs no null
        // check.
        EXPECT_EQ(at(result, "rendered_page"), JsonObject {});
        EXPECT_EQ(at(result, "error_code"), AnyCodableValue("tool_failed"));
    }
}

TEST(RuntimeBridgeFailurePayload, ListCardMetadataReportsAnErrorHealth)
{
    struct Case {
        const char* input;
        const char* requested;
        const char* used;
        const char* label;
    };
    // The requested scope is trimmed and lowercased but otherwise kept, so the agent sees its own
    // word: " BOARD " gives "board" and "Everything" gives "everything". The used scope is
    // resolved separately, and both "auto" and an unknown word end at the board. The label follows
    // the used scope.
    const Case cases[] {
        { R"({})", "auto", "board", "Board" },
        { R"({"scope": "Selection"})", "selection", "selection", "Selection" },
        { R"({"scope": " BOARD "})", "board", "board", "Board" },
        { R"({"scope": "Everything"})", "everything", "board", "Board" },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.input);
        const AnyCodableValue result = payload("list_card_metadata", json(testCase.input));
        EXPECT_EQ(at(result, "scope_requested"), AnyCodableValue(testCase.requested));
        EXPECT_EQ(at(result, "scope_used"), AnyCodableValue(testCase.used));
        EXPECT_EQ(at(result, "scope_label"), AnyCodableValue(testCase.label));
    }
    const AnyCodableValue result = payload("list_card_metadata", json(R"({"card_ids": ["A"]})"), std::nullopt, "Canvas view model unavailable.");
    // The requested card "A" is not listed as not found: the lookup failed, which says nothing
    // about whether the card exists.
    EXPECT_EQ(at(result, "not_found"), JsonArray {});
    // Called without an error code, this tool leaves the key out, whereas group_cards,
    // delete_cards and compile_html write it as null.
    EXPECT_FALSE(result["error_code"]);
    // The failure is reported as one load error in the board's health, so an agent that reads only
    // this section cannot take the missing metadata for an empty, healthy board. The diagnostic
    // repeats the caller's message and uses the fallback code.
    EXPECT_EQ(at(result, "board_health"), json(R"({"status": "error", "load_error_count": 1, "load_diagnostics": [{
        "severity": "error", "code": "runtime_bridge_failed", "message": "Canvas view model unavailable.", "path": "", "card_id": null,
        "hint": "Retry once the live Tolvin runtime is available.", "owner": "runtime", "actionability": "inspect"}]})"));
}
