/*
 * Pins the tool specs that the contract functions return, along with the schema fragments they
 * share. One table of spec functions drives both the per-spec checks and the golden file
 * comparison, so a row added there is covered by both. Further tests feed hand-built inputs
 * through schemaViolations to show what the schemas accept and reject. The last test turns on the
 * checker itself, since the other results mean little unless it catches bad values.
 */
#include "Agent/Workspace/Contracts/WorkspaceMutationContractSchemas.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "TolvinCore/Agent/AgentTestSupport.hpp"
#include "support/GoldenFile.hpp"
#include "support/JsonSchemaCheck.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::schemaStyleViolations;
using tolvin::testing::schemaViolations;
using tolvin::testing::sortedKeys;

namespace {

using Contracts = WorkspaceRuntimeToolContracts;

// The function text labels failures and serves as the golden file key, while name is the tool name
// the spec must carry. The two are kept apart because two functions may yield the same tool name.
struct ContractCase {
    const char* function;
    AgentToolSpec (*spec)();
    const char* name;
    AgentToolExecutionMode execution;
    size_t exampleCount;
};

// The last two rows both expect list_card_metadata, so only the function text tells them apart. A
// changed number of examples in a spec must be matched in its row here.
const std::vector<ContractCase> contractCases {
    { "createCardsSpec", &Contracts::createCardsSpec, "create_cards", AgentToolExecutionMode::serial, 6 },
    { "groupCardsSpec", &Contracts::groupCardsSpec, "group_cards", AgentToolExecutionMode::serial, 4 },
    { "editCardsSpec", &Contracts::editCardsSpec, "edit_cards", AgentToolExecutionMode::serial, 8 },
    { "deleteCardsSpec", &Contracts::deleteCardsSpec, "delete_cards", AgentToolExecutionMode::serial, 1 },
    { "resizeCardsSpec", &Contracts::resizeCardsSpec, "resize_cards", AgentToolExecutionMode::serial, 2 },
    { "compileHTMLSpec", &Contracts::compileHTMLSpec, "compile_html", AgentToolExecutionMode::serial, 2 },
    { "parsePDFSpec", &Contracts::parsePDFSpec, "parse_pdf", AgentToolExecutionMode::serial, 4 },
    { "listCardMetadataSpec", &Contracts::listCardMetadataSpec, "list_card_metadata", AgentToolExecutionMode::parallel, 2 },
    { "listCardMetadataBoardOnlySpec", &Contracts::listCardMetadataBoardOnlySpec, "list_card_metadata", AgentToolExecutionMode::parallel, 2 },
};

// Comparing this text with "" rather than testing for an empty list makes a failure print each
// violation on its own line.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// Both lookups are dereferenced unchecked, so the schema must have "properties" and the key must
// be in it. The result refers into the schema passed in; with a temporary schema it has to be
// copied within the same full expression.
const AnyCodableValue& property(const AnyCodableValue& schema, std::string_view key)
{
    return *(*schema["properties"])[key];
}

} // namespace

TEST(WorkspaceRuntimeToolContracts, EverySpecHasItsFrameAndItsExamplesFitItsInputSchema)
{
    for (const auto& contract : contractCases) {
        SCOPED_TRACE(contract.function);
        const AgentToolSpec spec = contract.spec();
        EXPECT_EQ(spec.name, contract.name);
        EXPECT_EQ(spec.execution, contract.execution);
        EXPECT_FALSE(spec.summary.empty());
        // A missing note and an empty one fail alike, because value_or turns the first into the
        // second.
        EXPECT_FALSE(spec.notes.value_or("").empty());
        // An assertion that ends the test, because the lines below dereference both schemas.
        ASSERT_TRUE(spec.inputSchema && spec.outputSchema);
        EXPECT_EQ(*(*spec.inputSchema)["type"], AnyCodableValue("object"));
        EXPECT_EQ(*(*spec.outputSchema)["type"], AnyCodableValue("object"));
        EXPECT_EQ(joined(schemaStyleViolations(*spec.inputSchema)), "");
        EXPECT_EQ(joined(schemaStyleViolations(*spec.outputSchema)), "");

        // Missing examples count as zero. Each row expects at least one, so passing this assertion
        // also proves that the optional is set before the loop dereferences it. A mismatch ends
        // the whole test, leaving later rows unchecked.
        ASSERT_EQ(spec.examples.value_or(JsonArray {}).size(), contract.exampleCount);
        for (size_t i = 0; i < spec.examples->size(); ++i)
            EXPECT_EQ(joined(schemaViolations(*spec.inputSchema, (*spec.examples)[i])), "") << "example " << i;

        // Both sides of the control channel build the spec independently.
        EXPECT_EQ(contract.spec(), spec);
    }
    EXPECT_EQ(Contracts::parsePDFSpec().mediaOutputPaths, (std::vector<std::string> { "rendered_page.path", "embedded_images[*].path" }));
    EXPECT_FALSE(Contracts::createCardsSpec().mediaOutputPaths);
}

// The exact bytes both programs show agents: any change here is a contract change.
TEST(WorkspaceRuntimeToolContracts, SpecsAndFragmentsMatchTheirGoldenFile)
{
    // Keyed by function text, not tool name: the two list_card_metadata specs would otherwise
    // compete for one key.
    JsonObject all;
    for (const auto& contract : contractCases)
        all.set(contract.function, contract.spec().toJSON());
    all.set("mutationOutcomeSchema", WorkspaceMutationContractSchemas::mutationOutcomeSchema());
    all.set("checkpointRefSchema", WorkspaceMutationContractSchemas::checkpointRefSchema());
    all.set("persistenceVerificationSchema", WorkspaceMutationContractSchemas::persistenceVerificationSchema());
    tolvin::testing::expectMatchesGolden(*AnyCodableValue(all).jsonString(), "Agent/workspace_runtime_tool_contracts.json");
}

TEST(WorkspaceRuntimeToolContracts, SchemasRejectInputsOutsideTheirRules)
{
    // A list of edits may come under "cards" instead of "edits", but an input with both lists or
    // with neither is rejected. An edit with a title and no card_id is rejected too.
    const AnyCodableValue editInput = *Contracts::editCardsSpec().inputSchema;
    const AnyCodableValue edit = JsonObject { { "card_id", "A" } };
    EXPECT_TRUE(schemaViolations(editInput, JsonObject { { "cards", JsonArray { edit } } }).empty());
    EXPECT_FALSE(schemaViolations(editInput, JsonObject { { "edits", JsonArray { edit } }, { "cards", JsonArray { edit } } }).empty());
    EXPECT_FALSE(schemaViolations(editInput, JsonObject {}).empty());
    EXPECT_FALSE(schemaViolations(editInput, JsonObject { { "edits", JsonArray { JsonObject { { "title", "no id" } } } } }).empty());

    // An empty list is a violation here, not a request that does nothing.
    EXPECT_FALSE(schemaViolations(*Contracts::deleteCardsSpec().inputSchema, JsonObject { { "card_ids", JsonArray {} } }).empty());
    EXPECT_FALSE(schemaViolations(*Contracts::resizeCardsSpec().inputSchema, JsonObject { { "resizes", JsonArray {} } }).empty());
    // Naming a stored card and passing inline source in one call must fail, and so must an input
    // that holds nothing but timeout_ms.
    const AnyCodableValue compileInput = *Contracts::compileHTMLSpec().inputSchema;
    EXPECT_FALSE(schemaViolations(compileInput, JsonObject { { "card_id", "A" }, { "source", JsonObject { { "html", "" }, { "css", "" } } } }).empty());
    EXPECT_FALSE(schemaViolations(compileInput, JsonObject { { "timeout_ms", 10 } }).empty());
    EXPECT_FALSE(schemaViolations(*Contracts::createCardsSpec().inputSchema, JsonObject { { "cards", JsonArray { JsonObject { { "type", "link" } } } } }).empty());
}

TEST(WorkspaceRuntimeToolContracts, ExampleNumbersWithAFractionStayDoubles)
{
    // The examples are moved into a local first because moveTo below refers into them; the spec
    // itself is a temporary that is gone after this line. Index 7 is the last of the eight
    // examples the table expects.
    const auto edits = *Contracts::editCardsSpec().examples;
    const AnyCodableValue& moveTo = *(*(*edits[7]["edits"])[0])["move_to"];
    EXPECT_EQ(*moveTo["x"], AnyCodableValue(24000.0));
    EXPECT_TRUE(moveTo["x"]->isDouble() && moveTo["y"]->isDouble());

    const auto resizes = *Contracts::resizeCardsSpec().examples;
    EXPECT_TRUE((*(*resizes[1]["resizes"])[1])["height"]->isDouble());
    const auto compile = *Contracts::compileHTMLSpec().examples;
    // The counterpart to the double checks: a whole number must stay an integer.
    EXPECT_TRUE(compile[1]["timeout_ms"]->isInt());
    EXPECT_TRUE((*(*compile[1]["source"])["size"])["width"]->isDouble());
    // The state is a string that holds JSON text, not a nested object.
    EXPECT_EQ(*(*compile[1]["source"])["persisted_state"], AnyCodableValue("{\"ready\":true}"));
    EXPECT_TRUE((*(*Contracts::parsePDFSpec().examples)[3]["position"])["x"]->isDouble());
}

TEST(WorkspaceRuntimeToolContracts, SharedFragments)
{
    // Without an argument the description key is left out altogether, not written as an empty
    // text.
    EXPECT_EQ(sortedKeys(Contracts::nullableSizeObjectSchema()), (std::vector<std::string> { "properties", "type" }));
    const AnyCodableValue described = Contracts::nullableSizeObjectSchema("Card size.");
    EXPECT_EQ(*described["description"], AnyCodableValue("Card size."));
    EXPECT_EQ(*described["type"], AnyCodableValue(JsonArray { "object", "null" }));
    EXPECT_TRUE(schemaViolations(described, nullptr).empty());

    // The argument may affect nothing but the description: the two schemas differ at first and
    // must be equal once that key is erased from both.
    AnyCodableValue first = Contracts::htmlPublicFunctionsSchema("One.");
    AnyCodableValue second = Contracts::htmlPublicFunctionsSchema("Two.");
    EXPECT_NE(first, second);
    first.objectValue()->erase("description");
    second.objectValue()->erase("description");
    EXPECT_EQ(first, second);

    const AnyCodableValue diagnostic = Contracts::workspaceCompileDiagnosticSchema();
    EXPECT_TRUE(schemaViolations(diagnostic, JsonObject { { "severity", "warning" }, { "phase", "css" }, { "code", "c" }, { "message", "m" } }).empty());
    EXPECT_FALSE(schemaViolations(diagnostic, JsonObject { { "severity", "info" }, { "phase", "css" }, { "code", "c" }, { "message", "m" } }).empty());

    // A mutation result must carry both state hashes, null where there is none.
    const AnyCodableValue outcome = WorkspaceMutationContractSchemas::mutationOutcomeSchema();
    // Starts as a valid result with a null before_state_hash. Erasing that one key later must make
    // it fail, which shows that null and absent are treated differently.
    JsonObject result { { "status", "no_effect" }, { "reason_codes", JsonArray {} }, { "target_card_ids", JsonArray {} }, { "changed_card_ids", JsonArray {} },
        { "before_state_hash", nullptr }, { "after_state_hash", "h" }, { "card_effects", JsonArray {} } };
    EXPECT_TRUE(schemaViolations(outcome, result).empty());
    result.erase("before_state_hash");
    EXPECT_FALSE(schemaViolations(outcome, result).empty());

    const AnyCodableValue checkpoint = property(WorkspaceMutationContractSchemas::checkpointRefSchema(), "checkpoint");
    EXPECT_EQ(*checkpoint["type"], AnyCodableValue(JsonArray { "object", "null" }));
    EXPECT_EQ(checkpoint["required"]->arrayValue()->size(), 5u);
}

TEST(WorkspaceRuntimeToolContracts, ListCardMetadataScopesDifferOnlyInSelection)
{
    const AnyCodableValue live = *Contracts::listCardMetadataSpec().inputSchema;
    const AnyCodableValue board = *Contracts::listCardMetadataBoardOnlySpec().inputSchema;
    // Only the variant built for boards drops "selection"; the order of the enum values is part of
    // the comparison.
    EXPECT_EQ(*property(live, "scope")["enum"], AnyCodableValue(JsonArray { "auto", "selection", "board" }));
    EXPECT_EQ(*property(board, "scope")["enum"], AnyCodableValue(JsonArray { "auto", "board" }));
    EXPECT_FALSE(live["required"]);
    EXPECT_EQ(Contracts::listCardMetadataSpec().outputSchema, Contracts::listCardMetadataBoardOnlySpec().outputSchema);
}

TEST(JsonSchemaCheck, CatchesEachKindOfViolation)
{
    const AnyCodableValue schema = AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "kind": { "type": "string", "enum": ["a", "b"] },
            "count": { "type": ["integer", "null"] },
            "ratio": { "type": "number" },
            "tags": { "type": "array", "minItems": 1, "items": { "type": "string" } }
        },
        "required": ["kind"]
    })");
    struct Case {
        const char* json;
        bool valid;
    };
    // The valid rows show that an integer such as 2 satisfies "number" and that an undeclared key
    // such as "other" passes when additionalProperties is not given. The invalid rows each break
    // one rule: required, enum, integer, number, minItems, item type and, last, the top-level
    // type.
    const Case cases[] {
        { R"({"kind": "a"})", true },
        { R"({"kind": "a", "count": null, "ratio": 2, "tags": ["x"]})", true },
        { R"({"kind": "a", "ratio": 0.5, "other": [1]})", true },
        { R"({})", false },
        { R"({"kind": "c"})", false },
        { R"({"kind": "a", "count": 1.5})", false },
        { R"({"kind": "a", "ratio": "2"})", false },
        { R"({"kind": "a", "tags": []})", false },
        { R"({"kind": "a", "tags": [1]})", false },
        { R"(["kind"])", false },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(schemaViolations(schema, AnyCodableValue::parse(testCase.json)).empty(), testCase.valid) << testCase.json;

    // A keyword the checker does not know is a violation, never silently passed.
    EXPECT_FALSE(schemaViolations(AnyCodableValue::parse(R"({"type": "string", "pattern": "^a"})"), "a").empty());
    const AnyCodableValue closed = AnyCodableValue::parse(R"({"type": "object", "properties": {"a": {"type": "string"}}, "additionalProperties": false})");
    EXPECT_TRUE(schemaViolations(closed, JsonObject { { "a", "x" } }).empty());
    EXPECT_FALSE(schemaViolations(closed, JsonObject { { "a", "x" }, { "b", 1 } }).empty());
    // Here additionalProperties is a schema, so an undeclared key is allowed only if its value
    // fits: 1 passes as an integer, "1" does not.
    const AnyCodableValue typedRest = AnyCodableValue::parse(R"({"type": "object", "additionalProperties": {"type": "integer"}})");
    EXPECT_TRUE(schemaViolations(typedRest, JsonObject { { "b", 1 } }).empty());
    EXPECT_FALSE(schemaViolations(typedRest, JsonObject { { "b", "1" } }).empty());
    // The contracts themselves keep to the smaller set of keywords.
    EXPECT_FALSE(schemaStyleViolations(closed).empty());
    // Every required name must also be declared under properties; "x" is not.
    EXPECT_FALSE(schemaStyleViolations(AnyCodableValue::parse(R"({"type": "object", "properties": {}, "required": ["x"]})")).empty());
    // The order of a type list matters to the style check: null may not come first, and the
    // fragments above write "object" before "null".
    EXPECT_FALSE(schemaStyleViolations(AnyCodableValue::parse(R"({"type": ["null", "string"]})")).empty());
}
