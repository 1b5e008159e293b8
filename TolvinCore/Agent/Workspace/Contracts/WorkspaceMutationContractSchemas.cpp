/*
 * Supplies the schema fragments that board-changing tools embed in their output schemas. Each
 * function parses its text once, on first use, and returns a copy of the cached value. A contract
 * passes the fragments to its own parse call under reference names, as the resize contract does
 * for the outcome and the checkpoint. The builders in RuntimeBridgeFailureValues write objects of
 * these shapes by hand, so a change to a required key or a status value here has to be made there
 * too.
 */
#include "Agent/Workspace/Contracts/WorkspaceMutationContractSchemas.hpp"

#include "Agent/ContractSchemaText.hpp"

namespace tolvin {

// All seven members are required, so a call that changed nothing still reports empty arrays and
// null hashes. The failure builder does this with status "failed".
AnyCodableValue WorkspaceMutationContractSchemas::mutationOutcomeSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "status": { "type": "string", "enum": ["applied", "no_effect", "partial", "failed"] },
            "reason_codes": { "type": "array", "items": { "type": "string" } },
            "target_card_ids": { "type": "array", "items": { "type": "string" } },
            "changed_card_ids": { "type": "array", "items": { "type": "string" } },
            "before_state_hash": { "type": ["string", "null"] },
            "after_state_hash": { "type": ["string", "null"] },
            "card_effects": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "card_id": { "type": "string" },
                        "changed": { "type": "boolean" },
                        "change_type": { "type": ["string", "null"] },
                        "before_hash": { "type": ["string", "null"] },
                        "after_hash": { "type": ["string", "null"] }
                    },
                    "required": ["card_id", "changed", "change_type", "before_hash", "after_hash"]
                }
            }
        },
        "required": ["status", "reason_codes", "target_card_ids", "changed_card_ids", "before_state_hash", "after_state_hash", "card_effects"]
    })json");
    return schema;
}

// The inner `required` list applies only when `checkpoint` is an object, since JSON Schema ignores
// that keyword for other kinds. A null checkpoint with status "unavailable" therefore passes,
// while a checkpoint object must have all five members, none of them null.
AnyCodableValue WorkspaceMutationContractSchemas::checkpointRefSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "status": { "type": "string", "enum": ["ok", "unavailable"] },
            "checkpoint": {
                "type": ["object", "null"],
                "properties": {
                    "checkpoint_id": { "type": "string" },
                    "command": { "type": "string" },
                    "before_state_hash": { "type": "string" },
                    "after_state_hash": { "type": "string" },
                    "changed_any": { "type": "boolean" }
                },
                "required": ["checkpoint_id", "command", "before_state_hash", "after_state_hash", "changed_any"]
            },
            "message": { "type": ["string", "null"] }
        },
        "required": ["status", "checkpoint", "message"]
    })json");
    return schema;
}

// The three id lists have to be present even when empty, and `message` even when null. The schema
// does not tie the lists to the status, so keeping them consistent is up to whoever builds the
// object.
AnyCodableValue WorkspaceMutationContractSchemas::persistenceVerificationSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "status": { "type": "string", "enum": ["verified", "partial", "missing", "unverified"] },
            "expected_card_ids": { "type": "array", "items": { "type": "string" } },
            "verified_card_ids": { "type": "array", "items": { "type": "string" } },
            "missing_card_ids": { "type": "array", "items": { "type": "string" } },
            "message": { "type": ["string", "null"] }
        },
        "required": ["status", "expected_card_ids", "verified_card_ids", "missing_card_ids", "message"]
    })json");
    return schema;
}

} // namespace tolvin
