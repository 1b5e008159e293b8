// The delete_cards contract of WorkspaceRuntimeToolContracts: its spec and the payload
// that answers a call the live board could not answer.
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Contracts/RuntimeBridgeFailureValues.hpp"
#include "Agent/Workspace/Contracts/WorkspaceMutationContractSchemas.hpp"

namespace tolvin {

namespace {

// Builds the delete_cards tool description and, for a call that could not be carried out, an error
// answer shaped like a normal one. The spec joins two schemas, each parsed once and kept. The
// failure path reads card_ids back out of the call, writes one error row for each id and hands the
// rows to a shared envelope builder. Rows, attempted count and targets all come from that one id
// list, so they agree.
AnyCodableValue inputSchema()
{
    // A function-local static is initialized on the first call, under the language's thread-safe
    // guard, so later calls skip the parse.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "card_ids": { "type": "array", "items": { "type": "string" }, "minItems": 1 }
        },
        "required": ["card_ids"]
    })json");
    return schema;
}

AnyCodableValue outputSchema()
{
    // The second argument supplies the schemas that the "$ref" names stand for, so a name changed
    // in the text must change in this list too. Unlike the edit_cards output, this one also
    // requires persistence.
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
                        "message": { "type": "string" }
                    },
                    "required": ["card_id", "status", "message"]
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
            "persistence": { "$ref": "persistence" },
            "project_checkpoint_ref": { "$ref": "checkpoint_ref" }
        },
        "required": ["results", "mutation", "mutation_outcome", "persistence", "project_checkpoint_ref"]
    })json",
        {
            { "mutation_outcome", WorkspaceMutationContractSchemas::mutationOutcomeSchema() },
            { "persistence", WorkspaceMutationContractSchemas::persistenceVerificationSchema() },
            { "checkpoint_ref", WorkspaceMutationContractSchemas::checkpointRefSchema() },
        });
    return schema;
}

} // namespace

AgentToolSpec WorkspaceRuntimeToolContracts::deleteCardsSpec()
{
    // The input takes explicit card ids only, so the summary names no selection.
    return {
        .name = "delete_cards",
        .summary = "Delete cards from the current board by card_id.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = JsonArray { JsonObject { { "card_ids", JsonArray { "CARD_ID" } } } },
        .notes = "Canonical delete API. Provide explicit card_ids only.",
        .execution = AgentToolExecutionMode::serial,
    };
}

AnyCodableValue WorkspaceRuntimeToolContracts::deleteCardsRuntimeBridgeFailurePayload(const AnyCodableValue* input,
    const std::optional<std::string>& errorCode, std::string message)
{
    using Values = RuntimeBridgeFailureValues;
    // Ids A and B lead to two error rows and an attempted count of 2, while an empty list gives no
    // rows and 0.
    const std::vector<std::string> cardIDs = Values::stringArrayField("card_ids", Values::objectValue(input));
    JsonArray results;
    results.reserve(cardIDs.size());
    for (const std::string& cardID : cardIDs)
        results.push_back(JsonObject { { "card_id", cardID }, { "status", "error" }, { "message", message } });

    // Built before the envelope call because it still needs the message text, which is moved away
    // there. It fills the persistence key that the output schema requires.
    JsonObject extra { { "persistence", Values::persistenceVerification(cardIDs, message) } };
    // The designated initializers must keep the member order of the struct they fill. cardIDs is
    // const and is copied into the targets.
    return Values::mutationFailureEnvelope({
        .errorCode = errorCode,
        .message = std::move(message),
        .attempted = static_cast<int64_t>(cardIDs.size()),
        .targetCardIDs = cardIDs,
        .resultKey = "results",
        .resultValue = std::move(results),
        .extra = std::move(extra),
    });
}

} // namespace tolvin
