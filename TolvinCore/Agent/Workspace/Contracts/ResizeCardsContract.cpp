// The resize_cards contract of WorkspaceRuntimeToolContracts: its spec and the payload
// that answers a call the live board could not answer.
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Contracts/RuntimeBridgeFailureValues.hpp"
#include "Agent/Workspace/Contracts/WorkspaceMutationContractSchemas.hpp"

namespace tolvin {

namespace {

AnyCodableValue inputSchema()
{
    // The function-local static is parsed on the first call only, and C++ makes concurrent first
    // calls wait for that one initialisation. The return hands out a copy, so a caller that edits
    // its value leaves the cached one alone. `minItems` rules out an empty list, yet the failure
    // payload below still copes with an empty, missing or malformed `resizes`.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "resizes": {
                "type": "array",
                "minItems": 1,
                "items": {
                    "type": "object",
                    "properties": {
                        "card_id": { "type": "string" },
                        "width": { "type": "number" },
                        "height": { "type": "number" }
                    },
                    "required": ["card_id", "width", "height"]
                }
            }
        },
        "required": ["resizes"]
    })json");
    return schema;
}

// The last four members of a result row are nullable but still required, so a failed row has to
// carry them as null instead of leaving them out. The failure payload also adds top-level
// `error_code` and `message`; neither is listed here, and JSON Schema accepts unlisted members
// unless they are forbidden.
AnyCodableValue outputSchema()
{
    // The two `$ref` names are the keys of the map passed as the second argument, which supplies
    // the shared fragments. Rename a reference and its key together.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "results": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "card_id": { "type": "string" },
                        "status": { "type": "string" },
                        "message": { "type": "string" },
                        "changed": { "type": "boolean" },
                        "card_type": { "type": ["string", "null"] },
                        "resize_mode": { "type": ["string", "null"] },
                        "applied_width": { "type": ["number", "null"] },
                        "applied_height": { "type": ["number", "null"] }
                    },
                    "required": ["card_id", "status", "message", "changed", "card_type", "resize_mode", "applied_width", "applied_height"]
                }
            },
            "mutation": {
                "type": "object",
                "properties": {
                    "attempted": { "type": "integer" },
                    "succeeded": { "type": "integer" },
                    "failed": { "type": "integer" },
                    "changed_count": { "type": "integer" },
                    "changed_any": { "type": "boolean" }
                },
                "required": ["attempted", "succeeded", "failed", "changed_count", "changed_any"]
            },
            "mutation_outcome": { "$ref": "mutation_outcome" },
            "project_checkpoint_ref": { "$ref": "checkpoint_ref" }
        },
        "required": ["results", "mutation", "mutation_outcome", "project_checkpoint_ref"]
    })json",
        {
            { "mutation_outcome", WorkspaceMutationContractSchemas::mutationOutcomeSchema() },
            { "checkpoint_ref", WorkspaceMutationContractSchemas::checkpointRefSchema() },
        });
    return schema;
}

// Builds one example item for the spec. Its three keys are the ones `inputSchema` requires, so a
// change to the item's shape has to be made in both places.
AnyCodableValue resize(const char* cardID, double width, double height)
{
    return JsonObject { { "card_id", cardID }, { "width", width }, { "height", height } };
}

} // namespace

AgentToolSpec WorkspaceRuntimeToolContracts::resizeCardsSpec()
{
    // Designated initialisers must follow the order in which AgentToolSpec declares its members,
    // so a new entry cannot go just anywhere. The examples show one item and then two, to make
    // clear that a single resize uses the same array form.
    return {
        .name = "resize_cards",
        .summary = "Resize cards in one mutation call using explicit per-card resize items.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = JsonArray {
            JsonObject { { "resizes", JsonArray { resize("CARD_ID_1", 1600.0, 900.0) } } },
            JsonObject { { "resizes", JsonArray { resize("CARD_ID_1", 1600.0, 900.0), resize("CARD_ID_2", 1200.0, 675.0) } } },
        },
        .notes = "Canonical resize API. Provide one or many resizes[] items (single-card resize is one item).",
        .execution = AgentToolExecutionMode::serial,
    };
}

// For `resizes` holding {"card_id": " A "} and {"width": 5}, the payload has two result rows, with
// card ids "A" and "", and counts 2 attempted and 2 failed. Only "A" becomes a target, so
// `mutation_outcome` has one card effect. Input without a `resizes` array gives no rows and zero
// counts.
AnyCodableValue WorkspaceRuntimeToolContracts::resizeCardsRuntimeBridgeFailurePayload(const AnyCodableValue* input,
    const std::optional<std::string>& errorCode, std::string message)
{
    using Values = RuntimeBridgeFailureValues;
    // Every element counts, malformed ones included, so the results line up with the request.
    const JsonArray items = Values::arrayField("resizes", Values::objectValue(input));
    // Holds only the readable ids, so it can be shorter than `results` and must not be indexed in
    // step with it. Repeated ids are kept.
    std::vector<std::string> targets;
    JsonArray results;
    results.reserve(items.size());
    for (const AnyCodableValue& item : items) {
        // `objectValue` returns a temporary copy and `find` points into it. The pointer is valid
        // only until the end of this statement, so the text has to be extracted here and the
        // pointer not stored.
        const auto cardID = Values::scalarString(Values::objectValue(item).find("card_id"));
        if (cardID)
            targets.push_back(*cardID);
        // The schema types `card_id` as a plain string, so an unreadable id becomes empty text,
        // not null.
        results.push_back(JsonObject {
            { "card_id", cardID.value_or("") },
            { "status", "error" },
            { "message", message },
            { "changed", false },
            { "card_type", nullptr },
            { "resize_mode", nullptr },
            { "applied_width", nullptr },
            { "applied_height", nullptr },
        });
    }
    // `message` is copied into each row above and can be moved only now, after the loop. The
    // attempted count comes from `items`, not `targets`, so that it covers items without an id.
    return Values::mutationFailureEnvelope({
        .errorCode = errorCode,
        .message = std::move(message),
        .attempted = static_cast<int64_t>(items.size()),
        .targetCardIDs = std::move(targets),
        .resultKey = "results",
        .resultValue = std::move(results),
        .extra = {},
    });
}

} // namespace tolvin
