/*
 * Reads tool input of unknown shape into plain values and builds the JSON that reports a mutation
 * as not applied. The readers take possibly null pointers and return copies, so what they give
 * does not depend on the input's lifetime. A tool's payload function uses them to collect its
 * targets and rows, then passes a MutationFailure to `mutationFailureEnvelope`, which joins the
 * summary, outcome, checkpoint and error code fragments. The persistence and diagnostic fragments
 * are not part of that envelope; a tool that wants them has to add them itself. No state is kept
 * between calls.
 */
#include "Agent/Workspace/Contracts/RuntimeBridgeFailureValues.hpp"

#include "Agent/AgentMutationOutcome.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

JsonObject RuntimeBridgeFailureValues::objectValue(const AnyCodableValue* value)
{
    const JsonObject* object = value ? value->objectValue() : nullptr;
    return object ? *object : JsonObject {};
}

JsonArray RuntimeBridgeFailureValues::arrayField(std::string_view key, const JsonObject& object)
{
    const AnyCodableValue* member = object.find(key);
    const JsonArray* array = member ? member->arrayValue() : nullptr;
    return array ? *array : JsonArray {};
}

// The integer test comes before the double test so that an integer 5 reads as "5", while a double
// 5 reads as "5.0".
std::optional<std::string> RuntimeBridgeFailureValues::scalarString(const AnyCodableValue* value)
{
    if (!value)
        return std::nullopt;
    if (auto flag = value->boolValue())
        return *flag ? "true" : "false";
    if (auto integer = value->intValue())
        return std::to_string(*integer);
    if (auto number = value->doubleValue())
        return NumberText::swiftDescription(*number);
    const std::string* text = value->stringValue();
    if (!text)
        return std::nullopt;
    // Only the ends are trimmed: "  a b " gives "a b", and a string of blanks gives no value at
    // all.
    std::string trimmed = unicode::trimmingWhitespace(*text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

// Positions are not kept: ["a", 7, " ", null] gives "a" and "7". Use `arrayEntries` where results
// must line up with the input.
std::vector<std::string> RuntimeBridgeFailureValues::stringArrayField(std::string_view key, const JsonObject& object)
{
    std::vector<std::string> texts;
    for (const AnyCodableValue& element : arrayField(key, object)) {
        if (auto text = scalarString(&element))
            texts.push_back(std::move(*text));
    }
    return texts;
}

std::vector<JsonObject> RuntimeBridgeFailureValues::arrayEntries(const AnyCodableValue* value)
{
    const JsonArray* array = value ? value->arrayValue() : nullptr;
    if (!array)
        return {};
    std::vector<JsonObject> entries;
    entries.reserve(array->size());
    for (const AnyCodableValue& element : *array)
        entries.push_back(objectValue(element));
    return entries;
}

JsonArray RuntimeBridgeFailureValues::stringValues(const std::vector<std::string>& texts)
{
    return { texts.begin(), texts.end() };
}

// An absent code stays null here, while `mutationOutcome` and `projectDiagnostic` put the default
// in its place. One envelope can therefore have a null `error_code` next to the reason
// "runtime_bridge_failed".
AnyCodableValue RuntimeBridgeFailureValues::errorCodeValue(const std::optional<std::string>& errorCode)
{
    return errorCode ? AnyCodableValue(*errorCode) : AnyCodableValue::null();
}

// Effects follow the order of the targets, and a target named twice gets two effects. The hashes
// are null because no board state is available to this function.
AnyCodableValue RuntimeBridgeFailureValues::mutationOutcome(const std::optional<std::string>& errorCode, const std::vector<std::string>& targetCardIDs)
{
    JsonArray effects;
    effects.reserve(targetCardIDs.size());
    for (const std::string& cardID : targetCardIDs) {
        effects.push_back(JsonObject {
            { "card_id", cardID },
            { "changed", false },
            { "change_type", nullptr },
            { "before_hash", nullptr },
            { "after_hash", nullptr },
        });
    }
    return JsonObject {
        { "status", "failed" },
        { "reason_codes", JsonArray { errorCode.value_or(std::string(defaultErrorCode)) } },
        { "target_card_ids", stringValues(targetCardIDs) },
        { "changed_card_ids", JsonArray {} },
        { "before_state_hash", nullptr },
        { "after_state_hash", nullptr },
        { "card_effects", std::move(effects) },
    };
}

AnyCodableValue RuntimeBridgeFailureValues::checkpointRef(const std::string& message)
{
    return JsonObject { { "status", "unavailable" }, { "checkpoint", nullptr }, { "message", message } };
}

// The same ids appear as expected and as missing because none was confirmed; the status
// "unverified" tells this apart from a check that found them gone.
AnyCodableValue RuntimeBridgeFailureValues::persistenceVerification(const std::vector<std::string>& expectedCardIDs, const std::string& message)
{
    return JsonObject {
        { "status", "unverified" },
        { "expected_card_ids", stringValues(expectedCardIDs) },
        { "verified_card_ids", JsonArray {} },
        { "missing_card_ids", stringValues(expectedCardIDs) },
        { "message", message },
    };
}

AnyCodableValue RuntimeBridgeFailureValues::mutationSummary(int64_t attempted)
{
    const AgentMutationSummary summary { .attempted = attempted, .succeeded = 0, .failed = attempted, .changedCount = 0, .changedAny = false };
    // Encoding the summary can throw. Catching it here lets the rest of the failure payload still
    // reach the caller, with an empty `mutation` object.
    try {
        return AnyCodableValue::from(summary);
    } catch (const EncodingError&) {
        return JsonObject {};
    }
}

AnyCodableValue RuntimeBridgeFailureValues::projectDiagnostic(const std::optional<std::string>& errorCode, const std::string& message)
{
    return JsonObject {
        { "severity", "error" },
        { "code", errorCode.value_or(std::string(defaultErrorCode)) },
        { "message", message },
        { "path", "" },
        { "card_id", nullptr },
        { "hint", "Retry once the live Tolvin runtime is available." },
        { "owner", "runtime" },
        { "actionability", "inspect" },
    };
}

// The order of the steps decides which entry wins. The tool's extras go in first, then its
// results, then the envelope's fixed keys, each replacing an earlier entry of the same name. Only
// `message` is checked first, so a tool's own text survives at the top level while the checkpoint
// fragment still carries the failure's message.
AnyCodableValue RuntimeBridgeFailureValues::mutationFailureEnvelope(MutationFailure failure)
{
    JsonObject payload = std::move(failure.extra);
    // A key without a value, or a value without a key, adds nothing.
    if (failure.resultKey && failure.resultValue)
        payload.set(*failure.resultKey, std::move(*failure.resultValue));
    payload.set("mutation", mutationSummary(failure.attempted));
    payload.set("mutation_outcome", mutationOutcome(failure.errorCode, failure.targetCardIDs));
    payload.set("project_checkpoint_ref", checkpointRef(failure.message));
    payload.set("error_code", errorCodeValue(failure.errorCode));
    if (!payload.contains("message"))
        payload.set("message", failure.message);
    return payload;
}

} // namespace tolvin
