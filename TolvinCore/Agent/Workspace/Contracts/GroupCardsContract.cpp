// The group_cards contract of WorkspaceRuntimeToolContracts: its spec and the payload
// that answers a call the live board could not answer.
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Contracts/RuntimeBridgeFailureValues.hpp"

namespace tolvin {

namespace {

// Describes the group_cards tool and builds the error answer for a call that could not be carried
// out. One call performs one operation on one group, so the answer is a single flat object and not
// a list of rows. The failure path reads the request fields back with fallbacks for missing ones,
// lists the group and its cards as targets and passes everything to the shared envelope builder.
AnyCodableValue inputSchema()
{
    // Only operation is required, because the other fields depend on which operation is chosen.
    // That dependence is explained in the notes, not expressed in the schema.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "operation": { "type": "string", "enum": ["create_group", "add_to_group", "set_layout", "sort"] },
            "card_ids": { "type": "array", "items": { "type": "string" } },
            "group_id": { "type": "string" },
            "title": { "type": "string", "description": "Optional title for create_group. Omit for other operations." },
            "layout": { "type": "string", "enum": ["freeform", "horizontal", "vertical", "grid"] },
            "display_mode": {
                "type": "string",
                "enum": ["all_cards", "slider"],
                "description": "Optional visual presentation mode for the target group."
            },
            "grid_columns": { "type": "integer", "description": "Fixed column count for grid layouts. Range: 2..5." },
            "sort_by": { "type": "string", "enum": ["name", "date"] }
        },
        "required": ["operation"]
    })json");
    return schema;
}

// The three mutation fields are typed as plain objects, so this text has no references and the
// parse needs no second argument. The column count is called grid_column_count here but
// grid_columns in the input, and it may be null.
AnyCodableValue outputSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "status": { "type": "string" },
            "operation": { "type": "string" },
            "group_id": { "type": "string" },
            "layout": { "type": "string" },
            "display_mode": { "type": "string" },
            "grid_column_count": { "type": ["integer", "null"] },
            "ordered_child_ids": { "type": "array", "items": { "type": "string" } },
            "child_count": { "type": "integer" },
            "message": { "type": "string" },
            "mutation": { "type": "object" },
            "mutation_outcome": { "type": "object" },
            "project_checkpoint_ref": { "type": "object" }
        },
        "required": ["status", "operation", "group_id", "layout", "display_mode", "ordered_child_ids", "child_count", "message", "mutation", "mutation_outcome", "project_checkpoint_ref"]
    })json");
    return schema;
}

// Shows one call for each of the four operations, in the order of the enum. The arguments stand at
// the top level, with no wrapper as in edit_cards.
JsonArray examples()
{
    return {
        JsonObject {
            { "operation", "create_group" },
            { "title", "Q2 Rollup" },
            { "layout", "grid" },
            { "display_mode", "slider" },
            { "grid_columns", 4 },
            { "card_ids", JsonArray { "CARD_ID_1", "CARD_ID_2", "CARD_ID_3", "CARD_ID_4" } },
        },
        JsonObject { { "operation", "add_to_group" }, { "group_id", "GROUP_ID" }, { "card_ids", JsonArray { "CARD_ID_5", "CARD_ID_6" } } },
        JsonObject { { "operation", "set_layout" }, { "group_id", "GROUP_ID" }, { "layout", "freeform" }, { "display_mode", "all_cards" } },
        JsonObject { { "operation", "sort" }, { "group_id", "GROUP_ID" }, { "sort_by", "name" }, { "display_mode", "slider" } },
    };
}

// Adjacent literals form one string, so the space that ends each inner piece separates the
// sentences. Allowed values and the 2..5 range repeat the input schema and must be kept in step
// with it.
constexpr const char* notes
    = "Use for grouping existing cards into a new visual group, adding cards into an existing visual group, changing an existing group's layout mode, changing group presentation mode, or sorting an auto-layout group. "
      "For create_group, optional `title` sets the group title at creation time so no follow-up rename is needed. "
      "layout is strict: freeform, horizontal, vertical, or grid. "
      "display_mode is strict: all_cards or slider. "
      "grid_columns is only valid when layout=grid and is clamped to 2..5. "
      "sort_by is strict: name or date and applies only to auto-layout groups. "
      "add_to_group appends cards deterministically: auto-layout groups add at the end of the current layout order, while freeform groups place the incoming cards as a connected block to the right of the current rightmost child and record right-side snap constraints. "
      "This tool is preferable to manually combining create_cards + edit_cards.parent_id when the intent is explicitly grouping, add-to-group placement, or relayout.";

} // namespace

// Both schemas come from their caches, while the samples are built again for each spec.
AgentToolSpec WorkspaceRuntimeToolContracts::groupCardsSpec()
{
    return {
        .name = "group_cards",
        .summary = "Create or modify visual groups: create titled groups, add cards, relayout including freeform, change display mode, or sort auto-layout groups.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = examples(),
        .notes = notes,
        .execution = AgentToolExecutionMode::serial,
    };
}

AnyCodableValue WorkspaceRuntimeToolContracts::groupCardsRuntimeBridgeFailurePayload(const AnyCodableValue* input,
    const std::optional<std::string>& errorCode, std::string message)
{
    using Values = RuntimeBridgeFailureValues;
    const JsonObject arguments = Values::objectValue(input);
    // The output schema requires these fields as strings, so each one gets a fallback when it
    // cannot be read. "unknown" is not one of the input operations, so it cannot be mistaken for
    // one.
    const std::string operation = Values::scalarString(arguments.find("operation")).value_or("unknown");
    const std::string layout = Values::scalarString(arguments.find("layout")).value_or("");
    const std::string displayMode = Values::scalarString(arguments.find("display_mode")).value_or("all_cards");
    const std::string groupID = Values::scalarString(arguments.find("group_id")).value_or("");
    const std::vector<std::string> cardIDs = Values::stringArrayField("card_ids", arguments);

    std::vector<std::string> targets;
    // A create_group call normally has no group id yet, and the check keeps an empty id out of the
    // targets.
    if (!groupID.empty())
        targets.push_back(groupID);
    // The group comes first, then the cards in request order. Adding CARD_ID_5 and CARD_ID_6 to
    // GROUP_ID gives three targets.
    targets.insert(targets.end(), cardIDs.begin(), cardIDs.end());

    // The child list and count repeat the requested card_ids, not the group's actual content. A
    // sort call without card_ids therefore reports a child_count of 0.
    JsonObject extra {
        { "status", "error" },
        { "operation", operation },
        { "group_id", groupID },
        { "layout", layout },
        { "display_mode", displayMode },
        { "grid_column_count", nullptr },
        { "ordered_child_ids", Values::stringValues(cardIDs) },
        { "child_count", static_cast<int64_t>(cardIDs.size()) },
    };
    // attempted is 1 however many cards are named, because the operation counts as a whole. There
    // is no result list, so its key and value stay unset and the fields travel in extra.
    return Values::mutationFailureEnvelope({
        .errorCode = errorCode,
        .message = std::move(message),
        .attempted = 1,
        .targetCardIDs = std::move(targets),
        .resultKey = std::nullopt,
        .resultValue = std::nullopt,
        .extra = std::move(extra),
    });
}

} // namespace tolvin
