/*
 * Turns an image generator's output into cards for create_cards, and the output of create_cards
 * into one combined response. Neither tool is called here: the caller runs them and hands each
 * output to the next step, together with the wrapper options and the operation key. Bad wrapper
 * options throw, whereas a failure in either tool's output becomes an error response with the same
 * keys as a success. Finished responses can then be tested for caching and rewritten for a replay.
 * Nothing is remembered between calls, so storing responses is left to the caller.
 */
#include "Agent/Tools/GenerateImageCards/GenerateImageCardsFlow.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentMutationOutcome.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpoint.hpp"
#include "Agent/Workspace/Contracts/WorkspaceMutationContractSchemas.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"

#include <set>

namespace tolvin {

namespace {

using Flow = GenerateImageCardsFlow;

constexpr std::string_view notesText
    = "This runtime implementation chains image generation/editing and board insertion. `generate_image` supports text-to-image plus "
      "image-to-image editing/composition via `reference_images` (local or remote paths/URLs) and forwards that raw input contract, plus "
      "wrapper-only fields: title, placement, and idempotency_key. On success it returns created_card_ids, mutation summary, "
      "mutation_outcome, and project_checkpoint_ref. Do not call create_cards for the same generated output unless the user explicitly "
      "asks for duplicate placements.";

// Makes status tests tolerant: scalarString trims the text, so " OK " compares equal to "ok". A
// missing value stays empty and matches no status.
std::optional<std::string> lowercasedScalar(const AnyCodableValue* value)
{
    auto text = Flow::scalarString(value);
    return text ? std::optional(unicode::lowercased(*text)) : std::nullopt;
}

// "title" or "idempotency_key": absent or null, else a string.
std::optional<std::string> optionalString(std::string_view key, const JsonObject& input)
{
    const AnyCodableValue* value = input.find(key);
    if (!value || value->isNull())
        return std::nullopt;
    if (auto text = value->stringValue())
        return *text;
    throw AgentError::invalidPlan("generate_image " + std::string(key) + " must be a string when provided.");
}

// Builds one card per image, in the same order. The first image without a usable path throws and
// discards the cards built so far, so a partial list is never returned; cardsToCreate turns the
// throw into an error response.
JsonArray buildImageCards(const JsonArray& images, const std::string& title, const std::optional<AnyCodableValue>& placement)
{
    JsonArray cards;
    for (size_t index = 0; index < images.size(); ++index) {
        const AnyCodableValue* path = images[index].isObject() ? images[index]["path"] : nullptr;
        if (!path || !path->isString())
            throw AgentError::invalidPlan("generate_image output images[" + std::to_string(index) + "] is missing path.");
        std::string url = unicode::trimmingWhitespace(*path->stringValue());
        if (url.empty())
            throw AgentError::invalidPlan("generate_image output images[" + std::to_string(index) + "] has empty path.");
        JsonObject card { { "type", "image" }, { "url", std::move(url) } };
        // Several images get numbered titles: "Cafe" with three images gives "Cafe 1", "Cafe 2"
        // and "Cafe 3", while a single image keeps plain "Cafe". With an empty title the card has
        // no "title" key at all.
        if (!title.empty())
            card.set("title", images.size() == 1 ? title : title + " " + std::to_string(index + 1));
        // Each card gets the same placement value; nothing here spreads the cards out.
        if (placement)
            card.set("placement", *placement);
        cards.push_back(std::move(card));
    }
    return cards;
}

// Keeps the ids of entries that are ok and carry a non-empty id, skipping others without
// complaint. Entries of ok A, error, ok B give A and B. Absent or non-array results give an empty
// list, which responseForCreatedCards treats as failure.
std::vector<std::string> createdCardIDs(const AnyCodableValue* results)
{
    std::vector<std::string> ids;
    const JsonArray* entries = results ? results->arrayValue() : nullptr;
    if (!entries)
        return ids;
    for (const AnyCodableValue& entry : *entries) {
        if (!entry.isObject() || lowercasedScalar(entry["status"]) != "ok")
            continue;
        auto cardID = Flow::scalarString(entry["card_id"]);
        if (cardID && !cardID->empty())
            ids.push_back(*cardID);
    }
    return ids;
}

// An empty result means that no entry reported an error, so the caller supplies its own text. An
// error entry without a message still counts and gets the stock sentence. Later error entries are
// not looked at.
std::optional<std::string> firstCreateError(const AnyCodableValue* results)
{
    const JsonArray* entries = results ? results->arrayValue() : nullptr;
    if (!entries)
        return std::nullopt;
    for (const AnyCodableValue& entry : *entries) {
        if (!entry.isObject() || lowercasedScalar(entry["status"]) != "error")
            continue;
        auto message = Flow::scalarString(entry["message"]);
        return message && !message->empty() ? *message : "create_cards reported an error.";
    }
    return std::nullopt;
}

// The generator's own keys, which every response carries.
AnyCodableValue generatedValue(const AnyCodableValue& generated, std::string_view key, AnyCodableValue fallback)
{
    // The fallback also covers a generator output that is not an object, so error responses can be
    // built from any value.
    const AnyCodableValue* value = generated.isObject() ? generated[key] : nullptr;
    return value ? *value : fallback;
}

// Copies chosen keys instead of the whole output, so the generator's own status or error keys do
// not leak into the response. Errors use this base too, which keeps the generated images visible
// when creating the cards fails.
JsonObject resultBase(const AnyCodableValue& generated)
{
    return JsonObject {
        { "prompt", generatedValue(generated, "prompt", "") },
        { "model", generatedValue(generated, "model", "") },
        { "text", generatedValue(generated, "text", "") },
        { "sources", generatedValue(generated, "sources", JsonArray {}) },
        { "images", generatedValue(generated, "images", JsonArray {}) },
    };
}

// The image tool's schema as the base of the wrapper's: an object schema, or an empty one
// when there is none or it is not an object.
JsonObject baseSchema(const std::optional<AnyCodableValue>& schema, bool& usable)
{
    // An absent schema counts as usable and is extended from the empty object schema. One that is
    // present but not an object is not usable: the callers then return the empty schema without
    // adding the wrapper's keys.
    usable = !schema || schema->isObject();
    if (schema && schema->isObject())
        return *schema->objectValue();
    return JsonObject { { "type", "object" }, { "properties", JsonObject {} }, { "required", JsonArray {} } };
}

JsonObject propertiesOf(const JsonObject& schema)
{
    const AnyCodableValue* properties = schema.find("properties");
    return properties && properties->isObject() ? *properties->objectValue() : JsonObject {};
}

// Adds the wrapper's options to the image tool's properties, replacing any of the same name.
// "required" is left as it was, so the additions do not become mandatory. Their types include null
// because the parser treats null as absent.
AnyCodableValue inputSchema(const std::optional<AnyCodableValue>& imageSchema)
{
    bool usable = true;
    JsonObject schema = baseSchema(imageSchema, usable);
    if (!usable)
        return schema;
    JsonObject properties = propertiesOf(schema);
    properties.set("title", JsonObject { { "type", JsonArray { "string", "null" } }, { "description", "Optional board card title for created image card(s)." } });
    properties.set("placement", JsonObject { { "type", JsonArray { "object", "null" } }, { "description", "Optional placement object forwarded to create_cards." } });
    properties.set("idempotency_key",
        JsonObject {
            { "type", JsonArray { "string", "null" } },
            { "description",
                "Optional deterministic operation key. Repeated calls with the same key in one run replay prior materialized results instead of "
                "generating again." },
        });
    schema.set("properties", std::move(properties));
    return schema;
}

// Unlike the input schema, this one also makes its added keys required. Success and error
// responses must therefore both set each of them.
AnyCodableValue outputSchema(const std::optional<AnyCodableValue>& imageSchema)
{
    bool usable = true;
    JsonObject schema = baseSchema(imageSchema, usable);
    if (!usable)
        return schema;
    JsonObject properties = propertiesOf(schema);
    properties.set("created_card_ids", JsonObject { { "type", "array" }, { "items", JsonObject { { "type", "string" } } } });
    properties.set("created_cards", JsonObject { { "type", "array" } });
    properties.set("mutation", JsonObject { { "type", "object" } });
    properties.set("mutation_outcome", WorkspaceMutationContractSchemas::mutationOutcomeSchema());
    properties.set("project_checkpoint_ref", WorkspaceMutationContractSchemas::checkpointRefSchema());
    properties.set("idempotency_key", JsonObject { { "type", "string" } });
    properties.set("replayed", JsonObject { { "type", "boolean" } });
    schema.set("properties", std::move(properties));

    // The set merges the wrapper's names with those of the image tool, so a name in both appears
    // once, and the list comes out sorted whatever order the base had. Base entries that are not
    // strings are dropped.
    std::set<std::string> required { "created_card_ids", "created_cards", "mutation", "mutation_outcome", "project_checkpoint_ref", "idempotency_key", "replayed" };
    if (const AnyCodableValue* base = schema.find("required"); base && base->arrayValue()) {
        for (const AnyCodableValue& name : *base->arrayValue()) {
            if (auto text = name.stringValue())
                required.insert(*text);
        }
    }
    schema.set("required", JsonArray(required.begin(), required.end()));
    return schema;
}

AnyCodableValue exampleInput()
{
    return JsonObject {
        { "prompt", "3D render of the same character having lunch at a modern outdoor cafe, cinematic lighting." },
        { "reference_images", JsonArray { "base-look-01.jpg" } },
        { "aspect_ratio", "3:4" },
        { "title", "Lunch Scene" },
        { "idempotency_key", "scene-lunch-v1" },
    };
}

} // namespace

// Reads a value as text whatever scalar type it has: an error code sent as the number 429 becomes
// "429". Only strings are trimmed, and a blank one gives an empty string, not an empty optional,
// so callers that need real text must test for that. Objects, arrays and null pointers give
// nothing.
std::optional<std::string> GenerateImageCardsFlow::scalarString(const AnyCodableValue* value)
{
    if (!value)
        return std::nullopt;
    if (auto flag = value->boolValue())
        return *flag ? "true" : "false";
    if (auto integer = value->intValue())
        return std::to_string(*integer);
    if (auto number = value->doubleValue())
        return NumberText::swiftDescription(*number);
    if (auto text = value->stringValue())
        return unicode::trimmingWhitespace(*text);
    return std::nullopt;
}

// Checks the options that the generator does not see. A blank title is accepted and means no
// title, but a blank idempotency key throws, since it could not tell one operation from another.
// Placement is handed to the caller's reader, whose errors pass through.
GenerateImageCardsFlow::WrapperOptions GenerateImageCardsFlow::parseWrapperOptions(const JsonObject& input, const PlacementReader& readPlacement)
{
    WrapperOptions options;
    auto title = optionalString("title", input);
    if (auto key = optionalString("idempotency_key", input)) {
        std::string trimmed = unicode::trimmingWhitespace(*key);
        if (trimmed.empty())
            throw AgentError::invalidPlan("generate_image idempotency_key cannot be empty.");
        options.idempotencyKey = std::move(trimmed);
    }
    if (const AnyCodableValue* placement = input.find("placement"); placement && !placement->isNull())
        options.placement = readPlacement(*placement);
    if (title)
        options.title = unicode::trimmingWhitespace(*title);
    return options;
}

// Strips the wrapper's keys from a copy, so the caller's input stays whole for reading the options
// and deriving a key.
JsonObject GenerateImageCardsFlow::generationInput(const JsonObject& input)
{
    JsonObject copy = input;
    for (std::string_view key : wrapperOnlyInputKeys)
        copy.erase(key);
    return copy;
}

// Supplies a key when the caller gave none. Canonical serialization comes first so that the same
// input leads to the same key; the plain JSON text is the second choice. A random UUID is the last
// resort, and such a key will not match a later call. The "auto:" prefix marks keys made here.
std::string GenerateImageCardsFlow::derivedOperationKey(const AnyCodableValue& input)
{
    try {
        return "auto:" + input.serialized(JsonWriteOptions::canonical());
    } catch (const std::exception&) {
    }
    if (auto text = input.jsonString())
        return "auto:" + *text;
    return "auto:" + Uuid::random().uppercaseString();
}

// The variant tells the caller how to go on: a JsonArray holds the cards to pass to create_cards,
// while an AnyCodableValue is a finished error response and ends the operation.
std::variant<AnyCodableValue, JsonArray> GenerateImageCardsFlow::cardsToCreate(const AnyCodableValue& generated, const WrapperOptions& wrapper,
    const std::string& operationKey)
{
    if (!generated.isObject())
        return errorResponse("invalid_generate_output", "generate_image returned a non-object response.", generated, operationKey);
    // The error text is looked for in "message", then in "text", and last comes a stock sentence.
    // With a null message and the text "Try a shorter prompt", the latter is used. An empty
    // message string still counts as found and is kept.
    if (lowercasedScalar(generated["status"]) == "error") {
        auto message = scalarString(generated["message"]);
        if (!message)
            message = scalarString(generated["text"]);
        return errorResponse(scalarString(generated["error_code"]).value_or("generate_image_failed"), message.value_or("Image generation failed."),
            generated, operationKey);
    }
    const AnyCodableValue* images = generated["images"];
    if (!images || !images->arrayValue() || images->arrayValue()->empty())
        return errorResponse("no_image_output", "generate_image returned no images.", generated, operationKey);
    // Only AgentError is turned into a response, which is the type buildImageCards throws for a
    // bad path; other exceptions pass on to the caller.
    try {
        return buildImageCards(*images->arrayValue(), wrapper.title, wrapper.placement);
    } catch (const AgentError& error) {
        return errorResponse("invalid_generate_output", error.what(), generated, operationKey);
    }
}

// One created card is enough for success: if two of three entries failed, the status is still
// "ok", "created_card_ids" has one id, and "created_cards" keeps all three entries so the failures
// can be seen.
AnyCodableValue GenerateImageCardsFlow::responseForCreatedCards(const AnyCodableValue& generated, const AnyCodableValue& createOutput,
    const std::string& operationKey)
{
    if (!createOutput.isObject())
        return errorResponse("invalid_create_output", "create_cards returned a non-object response.", generated, operationKey);
    const AnyCodableValue* results = createOutput["results"];
    const std::vector<std::string> created = createdCardIDs(results);
    if (created.empty())
        return errorResponse("create_cards_failed", firstCreateError(results).value_or("No cards were created."), generated, operationKey);

    // What create_cards reports about its own change takes precedence. The default knows only the
    // created ids, so two of them become two attempted, two succeeded and none failed.
    const AnyCodableValue mutation = createOutput["mutation"] ? *createOutput["mutation"] : defaultMutation(static_cast<int64_t>(created.size()));
    const AnyCodableValue checkpointRef = createOutput["project_checkpoint_ref"] ? *createOutput["project_checkpoint_ref"]
                                                                                 : unavailableProjectCheckpointRef(missingCheckpointMessage);
    // Built from the two values chosen just above, so it has to follow them; otherwise the outcome
    // could disagree with the mutation and checkpoint in the same response.
    const AnyCodableValue outcome
        = createOutput["mutation_outcome"] ? *createOutput["mutation_outcome"] : defaultMutationOutcome(mutation, checkpointRef, created);

    JsonObject result = resultBase(generated);
    result.set("status", "ok");
    // Set to null explicitly so that a success has the same keys as an error.
    result.set("error_code", nullptr);
    result.set("message", nullptr);
    result.set("created_card_ids", JsonArray(created.begin(), created.end()));
    result.set("created_cards", results && results->isArray() ? *results : AnyCodableValue(JsonArray {}));
    result.set("mutation", mutation);
    result.set("mutation_outcome", outcome);
    result.set("project_checkpoint_ref", checkpointRef);
    result.set("idempotency_key", operationKey);
    result.set("replayed", false);
    return result;
}

// Reports a failure as an operation that changed nothing: no cards, zero counts and no checkpoint,
// with the operation key kept so the caller can match it to its request.
AnyCodableValue GenerateImageCardsFlow::errorResponse(std::string code, std::string message, const AnyCodableValue& generated,
    const std::string& operationKey)
{
    JsonObject result = resultBase(generated);
    // The message doubles as the reason why there is no checkpoint. This must be built before the
    // message is moved into the result below.
    const AnyCodableValue checkpointRef = unavailableProjectCheckpointRef(message);
    result.set("status", "error");
    result.set("error_code", std::move(code));
    result.set("message", std::move(message));
    result.set("created_card_ids", JsonArray {});
    result.set("created_cards", JsonArray {});
    result.set("mutation", defaultMutation(0));
    result.set("mutation_outcome", defaultMutationOutcome(defaultMutation(0), checkpointRef, {}));
    result.set("project_checkpoint_ref", checkpointRef);
    result.set("idempotency_key", operationKey);
    result.set("replayed", false);
    return result;
}

// Reuses a stored response for a repeated key. The images and the created ids stay, but the
// mutation data is replaced because this call itself changed nothing: a stored count of two
// becomes zero while both ids are still listed.
AnyCodableValue GenerateImageCardsFlow::replayedOutput(const AnyCodableValue& stored, const std::string& operationKey)
{
    const JsonObject* object = stored.objectValue();
    // A value that is not an object cannot carry the replay keys and is returned as it was stored.
    if (!object)
        return stored;
    JsonObject replay = *object;
    const AnyCodableValue checkpointRef = unavailableProjectCheckpointRef(replayCheckpointMessage);
    replay.set("idempotency_key", operationKey);
    replay.set("replayed", true);
    replay.set("mutation", defaultMutation(0));
    replay.set("project_checkpoint_ref", checkpointRef);
    replay.set("mutation_outcome", defaultMutationOutcome(defaultMutation(0), checkpointRef, {}));
    return replay;
}

// Accepts only a success that names at least one created card. Errors are turned down, so that a
// repeated key is not answered with an old failure.
bool GenerateImageCardsFlow::shouldCache(const AnyCodableValue& response)
{
    if (!response.isObject() || lowercasedScalar(response["status"]) != "ok")
        return false;
    const AnyCodableValue* ids = response["created_card_ids"];
    return ids && ids->arrayValue() && !ids->arrayValue()->empty();
}

// Assumes that nothing failed, as only a count of changes is known. Zero gives an empty summary
// with `changedAny` false, which error and replay responses use.
AnyCodableValue GenerateImageCardsFlow::defaultMutation(int64_t changedCount)
{
    return AgentMutationSummary {
        .attempted = changedCount,
        .succeeded = changedCount,
        .failed = 0,
        .changedCount = changedCount,
        .changedAny = changedCount > 0,
    }
        .toJSON();
}

AnyCodableValue GenerateImageCardsFlow::unavailableProjectCheckpointRef(std::string_view message)
{
    return JsonObject { { "status", "unavailable" }, { "checkpoint", nullptr }, { "message", message } };
}

// Derives an outcome from the mutation counts and the checkpoint reference. Input that is absent
// or cannot be parsed does not throw: the summary falls back to its default values and the
// checkpoint to unavailable, so a response can still be built around a malformed create_cards
// output.
AnyCodableValue GenerateImageCardsFlow::defaultMutationOutcome(const std::optional<AnyCodableValue>& mutation,
    const std::optional<AnyCodableValue>& projectCheckpointRef, const std::vector<std::string>& targetCardIDs)
{
    AgentMutationSummary summary;
    try {
        summary = AgentMutationSummary::fromJSON(mutation.value_or(defaultMutation(0)));
    } catch (const std::exception&) {
        summary = {};
    }
    // Starts as unavailable, so a parsing error below can be swallowed and leaves this value in
    // place.
    auto envelope = WorkspaceProjectMutationCheckpointRefEnvelope::unavailable("checkpoint unavailable");
    try {
        envelope = WorkspaceProjectMutationCheckpointRefEnvelope::fromJSON(projectCheckpointRef.value_or(unavailableProjectCheckpointRef("checkpoint unavailable")));
    } catch (const std::exception&) {
    }

    AgentMutationOutcome outcome;
    outcome.status = summary.outcomeStatus();
    // The set keeps the reason codes free of duplicates and in a fixed, sorted order.
    std::set<std::string> reasons;
    if (const auto reason = statusReasonCode(outcome.status))
        reasons.emplace(*reason);
    // An unchanged state is claimed only when the envelope is ok and its checkpoint has equal
    // hashes before and after. Without a usable checkpoint there is nothing to compare, so the two
    // reasons exclude each other.
    if (envelope.status != WorkspaceProjectCheckpointEnvelopeStatus::ok)
        reasons.insert("checkpoint_unavailable");
    else if (envelope.checkpoint && envelope.checkpoint->beforeStateHash == envelope.checkpoint->afterStateHash)
        reasons.insert("state_unchanged");
    outcome.reasonCodes.assign(reasons.begin(), reasons.end());
    outcome.targetCardIDs = targetCardIDs;
    // The summary has one flag for the whole operation, so the targets are listed as changed
    // either all together or not at all.
    if (summary.changedAny)
        outcome.changedCardIDs = targetCardIDs;
    if (envelope.checkpoint) {
        outcome.beforeStateHash = envelope.checkpoint->beforeStateHash;
        outcome.afterStateHash = envelope.checkpoint->afterStateHash;
    }
    // Each target gets the same flag: for cards A and B with `changedAny` true, both effects say
    // changed.
    for (const std::string& cardID : targetCardIDs)
        outcome.cardEffects.push_back({ .cardID = cardID, .changed = summary.changedAny });
    return outcome.toJSON();
}

// Wraps the image tool's spec under the name "generate_image". Only the two schemas are taken from
// `imageSpec`, so its properties show through to the caller; its summary, notes and examples are
// replaced by the wrapper's own.
AgentToolSpec GenerateImageCardsFlow::spec(const AgentToolSpec& imageSpec)
{
    return AgentToolSpec {
        .name = "generate_image",
        .summary = "Generate a new image or edit/composite from input images (`reference_images`), then add the result to the board in one "
                   "atomic step.",
        .inputSchema = inputSchema(imageSpec.inputSchema),
        .outputSchema = outputSchema(imageSpec.outputSchema),
        .mediaOutputPaths = std::vector<std::string> { "images[*].path" },
        .examples = JsonArray { exampleInput() },
        .notes = std::string(notesText),
        .execution = AgentToolExecutionMode::parallel,
    };
}

} // namespace tolvin
