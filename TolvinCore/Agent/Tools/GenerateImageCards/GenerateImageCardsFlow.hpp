// What the two board forms of `generate_image` share (the command line's, which reaches
// the application's "create_cards" over the control channel, and the application's own,
// which runs its create_cards tool in process): the wrapper's input fields, the
// operation key, the image card inputs built from the generator's answer, the
// fifteen-key response, the replayed form of a stored response and the mutation outcome
// derived when create_cards reports none. Card creation itself is the caller's: the flow
// stops after `cardsToCreate` and goes on in `responseForCreatedCards`.
#pragma once

#include "Agent/AgentToolSpec.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvin {

struct GenerateImageCardsFlow {
    GenerateImageCardsFlow() = delete;

    // The input fields that never reach the generator.
    static constexpr std::array<std::string_view, 3> wrapperOnlyInputKeys { "title", "placement", "idempotency_key" };
    static constexpr std::string_view missingCheckpointMessage = "create_cards did not return project_checkpoint_ref.";
    static constexpr std::string_view replayCheckpointMessage = "Replayed idempotent result; no new project mutation was applied.";

    struct WrapperOptions {
        // Trimmed; an empty title gives untitled cards.
        std::string title {};
        // What each card input carries under "placement".
        std::optional<AnyCodableValue> placement {};
        // Trimmed and never empty.
        std::optional<std::string> idempotencyKey {};
    };

    // Turns a present, non-null "placement" into the value the cards carry, or throws
    // the error that refuses it.
    using PlacementReader = std::function<AnyCodableValue(const AnyCodableValue& placement)>;

    // "title", then "idempotency_key" (trimmed; empty throws "generate_image
    // idempotency_key cannot be empty."), then "placement"; a title or key that is
    // neither absent, null nor a string throws "generate_image <key> must be a string
    // when provided.". All as AgentError::invalidPlan, except what `readPlacement` throws.
    static WrapperOptions parseWrapperOptions(const JsonObject& input, const PlacementReader& readPlacement);
    // The input without the wrapper-only keys; everything else as sent.
    static JsonObject generationInput(const JsonObject& input);
    // "auto:" followed by the whole input as compact JSON with sorted keys: equal inputs,
    // in any key order, share a key.
    static std::string derivedOperationKey(const AnyCodableValue& input);

    // The generator's answer either ends the call (an error response: not an object, a
    // status "error", no images, an image without a path) or gives the card inputs to
    // create, one image card per image in order.
    static std::variant<AnyCodableValue, JsonArray> cardsToCreate(const AnyCodableValue& generated, const WrapperOptions& wrapper,
        const std::string& operationKey);
    // The answer once create_cards answered `createOutput`: "ok" with the created ids
    // when some card was created, else "create_cards_failed" (or "invalid_create_output"
    // for an answer that is not an object).
    static AnyCodableValue responseForCreatedCards(const AnyCodableValue& generated, const AnyCodableValue& createOutput,
        const std::string& operationKey);

    // The fifteen keys with "status" "error"; the generator's own keys kept when it
    // answered an object.
    static AnyCodableValue errorResponse(std::string code, std::string message, const AnyCodableValue& generated, const std::string& operationKey);
    // A copy of a stored response claiming no mutation of its own: the key, "replayed"
    // true, a zero mutation, an unavailable checkpoint and the outcome they give.
    static AnyCodableValue replayedOutput(const AnyCodableValue& stored, const std::string& operationKey);
    // Status "ok" (any letter case) with at least one created card id.
    static bool shouldCache(const AnyCodableValue& response);

    static AnyCodableValue defaultMutation(int64_t changedCount);
    static AnyCodableValue unavailableProjectCheckpointRef(std::string_view message);
    // The AgentMutationOutcome (as JSON) that a mutation summary and a checkpoint
    // reference imply for the given cards; values that do not decode count as zero
    // counts and an unavailable checkpoint.
    static AnyCodableValue defaultMutationOutcome(const std::optional<AnyCodableValue>& mutation,
        const std::optional<AnyCodableValue>& projectCheckpointRef, const std::vector<std::string>& targetCardIDs);
    // Booleans, numbers (shortest round-trip text) and strings (trimmed, possibly empty)
    // as text; none for anything else.
    static std::optional<std::string> scalarString(const AnyCodableValue* value);

    // The wrapper's contract over the generator's: its input and output schemas extended
    // by the wrapper's fields.
    static AgentToolSpec spec(const AgentToolSpec& imageSpec);
};

} // namespace tolvin
