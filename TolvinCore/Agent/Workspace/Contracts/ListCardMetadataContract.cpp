// The two list_card_metadata contracts of WorkspaceRuntimeToolContracts (live and
// board-snapshot), their shared schemas, and the payload that answers a live call the
// board could not answer.
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Contracts/RuntimeBridgeFailureValues.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

// Both variants come from one template, differing only in the permitted scopes: true gives
// ["auto","selection","board"], false gives ["auto","board"]. No property is required, so a call
// may name a scope, card_ids, both or neither.
AnyCodableValue inputSchema(bool allowsSelectionScope)
{
    // Parsed on the first call and reused afterwards; initialization of a local static is
    // thread-safe. The empty "enum" is a placeholder that must be filled before the schema is
    // returned, since an empty list would admit no scope at all.
    static const AnyCodableValue base = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "scope": { "type": "string", "enum": [], "description": "Which scope to inspect." },
            "card_ids": { "type": "array", "items": { "type": "string" }, "description": "Explicit card IDs to inspect." },
            "max_cards": { "type": "integer", "description": "Max cards to return when using scope." }
        }
    })json");
    // The scopes are written into a local copy, because the const template serves later calls that
    // may ask for the other variant.
    AnyCodableValue schema = base;
    // Each lookup result is dereferenced without a check, which relies on the literal above
    // containing "properties" and "scope". Renaming or moving either key there requires changing
    // this path too.
    AnyCodableValue& scope = *schema.objectValue()->find("properties")->objectValue()->find("scope");
    scope.objectValue()->set("enum", allowsSelectionScope ? JsonArray { "auto", "selection", "board" } : JsonArray { "auto", "board" });
    return schema;
}

// Serves both variants, so it may only use scopes they share. An example with "selection" would
// contradict the enum of the board-only schema.
JsonArray examples()
{
    return {
        JsonObject { { "scope", "board" }, { "max_cards", 20 } },
        JsonObject { { "card_ids", JsonArray { "CARD_ID" } } },
    };
}

// Common to both notes, so the advice on links stays identical in the live and the snapshot
// variant.
constexpr const char* deepLinkNote = "Use `deep_link_url` for user-facing Tolvin markdown links instead of reconstructing `tolvin://` URLs manually.";

// The closing sentence on font sizes refers to the richtext_* font fields of
// listCardMetadataMetadataSchema and should change along with them.
std::string liveNotes()
{
    // The leading std::string is needed: adjacent literals are joined by the compiler, but
    // deepLinkNote is a pointer, and two character pointers cannot be added. Starting from a
    // string makes each following + a string concatenation.
    return std::string("Returns lightweight metadata per card without full content. "
                       "Includes ownership/editability fields (`owner`, `runtime_managed`, `edit_policy`), per-card `deep_link_url`, and `board_health` so callers can distinguish empty boards from degraded loads. ")
        + deepLinkNote + " For rich_text cards, metadata includes current font size plus recommended min/max hints for quick bulk style updates.";
}

// The last sentence must agree with inputSchema(false), which leaves "selection" out of the enum.
std::string boardOnlyNotes()
{
    return std::string("Returns lightweight metadata per card without full content from the current project snapshot. "
                       "Includes ownership/editability fields (`owner`, `runtime_managed`, `edit_policy`), per-card `deep_link_url`, and board-level `board_health` so callers can distinguish empty boards from degraded loads. ")
        + deepLinkNote + " This board-snapshot variant supports only `scope=auto|board`; `scope=selection` requires the live runtime.";
}

} // namespace

// One flat schema covers the details of all card types. Every field accepts null and none is
// required, so a producer can either omit what does not apply or send it as null: {"table_rows":3}
// and {"table_rows":3,"note_length":null} both conform.
AnyCodableValue WorkspaceRuntimeToolContracts::listCardMetadataMetadataSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "item_url": { "type": ["string", "null"] },
            "item_source": { "type": ["string", "null"] },
            "item_properties_count": { "type": ["integer", "null"] },
            "image_url": { "type": ["string", "null"] },
            "images_count": { "type": ["integer", "null"] },
            "note_length": { "type": ["integer", "null"] },
            "row_items_count": { "type": ["integer", "null"] },
            "available_fields_count": { "type": ["integer", "null"] },
            "hidden_fields_count": { "type": ["integer", "null"] },
            "table_columns": { "type": ["integer", "null"] },
            "table_rows": { "type": ["integer", "null"] },
            "table_shows_row_headers": { "type": ["boolean", "null"] },
            "table_column_headers": { "type": ["array", "null"], "items": { "type": "string" } },
            "chat_message_count": { "type": ["integer", "null"] },
            "richtext_length": { "type": ["integer", "null"] },
            "richtext_line_count": { "type": ["integer", "null"] },
            "html_length": { "type": ["integer", "null"] },
            "html_css_length": { "type": ["integer", "null"] },
            "html_js_length": { "type": ["integer", "null"] },
            "html_allow_remote_assets": { "type": ["boolean", "null"] },
            "html_persisted_state_length": { "type": ["integer", "null"] },
            "richtext_current_font_size": { "type": ["number", "null"] },
            "richtext_default_font_size": { "type": ["number", "null"] },
            "richtext_recommended_min_font_size": { "type": ["number", "null"] },
            "richtext_recommended_max_font_size": { "type": ["number", "null"] },
            "richtext_suggested_role": { "type": ["string", "null"] },
            "folder_layout": { "type": ["string", "null"] },
            "folder_node_role": { "type": ["string", "null"] },
            "folder_child_count": { "type": ["integer", "null"] }
        }
    })json");
    return schema;
}

// All three fields are mandatory, so a board without load problems still reports a count and a
// diagnostics array. The name in "$ref" must match the key in the table passed to parse, which
// pairs it with the diagnostic schema.
AnyCodableValue WorkspaceRuntimeToolContracts::listCardMetadataBoardHealthSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "status": { "type": "string", "enum": ["ok", "empty", "degraded", "error"] },
            "load_error_count": { "type": "integer" },
            "load_diagnostics": { "type": "array", "items": { "$ref": "project_diagnostic" } }
        },
        "required": ["status", "load_error_count", "load_diagnostics"]
    })json",
        { { "project_diagnostic", workspaceProjectDiagnosticSchema() } });
    return schema;
}

// Joins the health and metadata schemas into the full result. Initializing this static calls both
// of their methods, so neither may call back here, or the initialization would re-enter itself.
// Among the card fields, "deep_link_url" is nullable yet required, meaning the key must be present
// even when it is null, whereas "summary" and "parent_id" may be left out entirely.
AnyCodableValue WorkspaceRuntimeToolContracts::listCardMetadataOutputSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "scope_requested": { "type": "string" },
            "scope_used": { "type": "string" },
            "scope_label": { "type": "string" },
            "total_cards": { "type": "integer" },
            "board_health": { "$ref": "board_health" },
            "results": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "owner": { "type": "string" },
                        "runtime_managed": { "type": "boolean" },
                        "edit_policy": { "type": "string" },
                        "card_id": { "type": "string" },
                        "deep_link_url": {
                            "type": ["string", "null"],
                            "description": "Local Tolvin deep link that opens this board and centers the app on the card."
                        },
                        "type": { "type": "string" },
                        "payload_type": {
                            "type": "string",
                            "description": "Canonical on-disk payload.type value (`link`, `richText`, `html`, etc.). Useful when switching from tool calls to direct envelope edits."
                        },
                        "title": { "type": "string" },
                        "summary": { "type": ["string", "null"] },
                        "parent_id": { "type": ["string", "null"] },
                        "is_loading": { "type": "boolean" },
                        "metadata": { "$ref": "metadata" }
                    },
                    "required": ["owner", "runtime_managed", "edit_policy", "card_id", "deep_link_url", "type", "payload_type", "title", "is_loading", "metadata"]
                }
            },
            "not_found": { "type": "array", "items": { "type": "string" } }
        },
        "required": ["scope_requested", "scope_used", "scope_label", "total_cards", "board_health", "results", "not_found"]
    })json",
        {
            { "board_health", listCardMetadataBoardHealthSchema() },
            { "metadata", listCardMetadataMetadataSchema() },
        });
    return schema;
}

// Passes true to admit the selection scope. Marked parallel, in contrast to the serial parse_pdf
// and guided-chat tools.
AgentToolSpec WorkspaceRuntimeToolContracts::listCardMetadataSpec()
{
    return {
        .name = "list_card_metadata",
        .summary = "List metadata for cards in the current scope or by card_id.",
        .inputSchema = inputSchema(true),
        .outputSchema = listCardMetadataOutputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = examples(),
        .notes = liveNotes(),
        .execution = AgentToolExecutionMode::parallel,
    };
}

// Carries the same tool name and output schema as the live spec, so a caller can read either
// result the same way. The summary, the scope enum and the notes are what differ.
AgentToolSpec WorkspaceRuntimeToolContracts::listCardMetadataBoardOnlySpec()
{
    return {
        .name = "list_card_metadata",
        .summary = "List metadata for board cards or by card_id from the current project snapshot.",
        .inputSchema = inputSchema(false),
        .outputSchema = listCardMetadataOutputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = examples(),
        .notes = boardOnlyNotes(),
        .execution = AgentToolExecutionMode::parallel,
    };
}

// Fills every top-level key that listCardMetadataOutputSchema requires, so a failed call still has
// the shape of a normal listing. The failure shows in "board_health", whose error count of 1
// matches its single diagnostic.
AnyCodableValue WorkspaceRuntimeToolContracts::listCardMetadataRuntimeBridgeFailurePayload(const AnyCodableValue* input,
    const std::optional<std::string>& errorCode, std::string message)
{
    using Values = RuntimeBridgeFailureValues;
    const JsonObject arguments = Values::objectValue(input);
    const auto scope = Values::scalarString(arguments.find("scope"));
    // Lowercasing lets "Selection" and "SELECTION" match the comparison below. When no scope can
    // be read, the request counts as "auto", the same word the input schema offers.
    const std::string requested = scope ? unicode::lowercased(*scope) : "auto";
    // Everything except "selection" is reported as the board. A request for "auto" thus gives
    // scope_requested "auto", scope_used "board" and scope_label "Board"; an unknown word is
    // echoed as requested and also falls to the board.
    const bool isSelection = requested == "selection";

    // An "error" health, unlike the "empty" of a board without cards, tells the agent the
    // listing itself failed.
    JsonObject boardHealth {
        { "status", "error" },
        { "load_error_count", 1 },
        { "load_diagnostics", JsonArray { Values::projectDiagnostic(errorCode, message) } },
    };
    // "not_found" stays empty even if the input named card_ids: no lookup took place, so listing
    // them would wrongly say that the cards do not exist.
    return JsonObject {
        { "scope_requested", requested },
        { "scope_used", isSelection ? "selection" : "board" },
        { "scope_label", isSelection ? "Selection" : "Board" },
        { "total_cards", 0 },
        { "board_health", std::move(boardHealth) },
        { "results", JsonArray {} },
        { "not_found", JsonArray {} },
    };
}

} // namespace tolvin
