#include "Agent/Tools/CLIWorkspace/CLIWorkspaceGenerateImageTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentMutationOutcome.hpp"
#include "Agent/Workspace/Contracts/WorkspaceMutationContractSchemas.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpoint.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/WaiterCount.hpp"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <set>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view wrapperOnlyInputKeys[] = { "title", "placement", "idempotency_key" };

constexpr std::string_view notesText
    = "This runtime implementation chains image generation/editing and board insertion. `generate_image` supports text-to-image plus "
      "image-to-image editing/composition via `reference_images` (local or remote paths/URLs) and forwards that raw input contract, plus "
      "wrapper-only fields: title, placement, and idempotency_key. On success it returns created_card_ids, mutation summary, "
      "mutation_outcome, and project_checkpoint_ref. Do not call create_cards for the same generated output unless the user explicitly "
      "asks for duplicate placements.";

constexpr std::string_view missingCheckpointMessage = "create_cards did not return project_checkpoint_ref.";
constexpr std::string_view replayCheckpointMessage = "Replayed idempotent result; no new project mutation was applied.";

// A scalar as text: booleans, numbers, and strings trimmed (possibly empty); absent for
// arrays, objects, null and missing values.
std::optional<std::string> scalarString(const AnyCodableValue* value)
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

std::optional<std::string> lowercasedScalar(const AnyCodableValue* value)
{
    auto text = scalarString(value);
    return text ? std::optional(unicode::lowercased(*text)) : std::nullopt;
}

AnyCodableValue defaultMutation(int64_t changedCount)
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

AnyCodableValue unavailableProjectCheckpointRef(std::string_view message)
{
    return JsonObject { { "status", "unavailable" }, { "checkpoint", nullptr }, { "message", message } };
}

// "title", "placement" or "idempotency_key" may be absent or null; otherwise of one type.
std::optional<std::string> optionalString(std::string_view key, const JsonObject& input)
{
    const AnyCodableValue* value = input.find(key);
    if (!value || value->isNull())
        return std::nullopt;
    if (auto text = value->stringValue())
        return *text;
    throw AgentError::invalidPlan("generate_image " + std::string(key) + " must be a string when provided.");
}

// "auto:" + the whole input as compact JSON with sorted keys, so equal inputs share a key.
std::string derivedOperationKey(const AnyCodableValue& input)
{
    try {
        return "auto:" + input.serialized(JsonWriteOptions::canonical());
    } catch (const std::exception&) {
    }
    if (auto text = input.jsonString())
        return "auto:" + *text;
    return "auto:" + Uuid::random().uppercaseString();
}

JsonArray buildImageCards(const JsonArray& images, const std::string& title, const std::optional<AnyCodableValue>& placement)
{
    JsonArray cards;
    for (size_t index = 0; index < images.size(); ++index) {
        const AnyCodableValue* path = images[index]["path"];
        if (!path || !path->isString())
            throw AgentError::invalidPlan("generate_image output images[" + std::to_string(index) + "] is missing path.");
        std::string url = unicode::trimmingWhitespace(*path->stringValue());
        if (url.empty())
            throw AgentError::invalidPlan("generate_image output images[" + std::to_string(index) + "] has empty path.");
        JsonObject card { { "type", "image" }, { "url", std::move(url) } };
        if (!title.empty())
            card.set("title", images.size() == 1 ? title : title + " " + std::to_string(index + 1));
        if (placement)
            card.set("placement", *placement);
        cards.push_back(std::move(card));
    }
    return cards;
}

std::vector<std::string> createdCardIDs(const AnyCodableValue* results)
{
    std::vector<std::string> ids;
    const JsonArray* entries = results ? results->arrayValue() : nullptr;
    if (!entries)
        return ids;
    for (const AnyCodableValue& entry : *entries) {
        if (!entry.isObject() || lowercasedScalar(entry["status"]) != "ok")
            continue;
        auto cardID = scalarString(entry["card_id"]);
        if (cardID && !cardID->empty())
            ids.push_back(*cardID);
    }
    return ids;
}

std::optional<std::string> firstCreateError(const AnyCodableValue* results)
{
    const JsonArray* entries = results ? results->arrayValue() : nullptr;
    if (!entries)
        return std::nullopt;
    for (const AnyCodableValue& entry : *entries) {
        if (!entry.isObject() || lowercasedScalar(entry["status"]) != "error")
            continue;
        auto message = scalarString(entry["message"]);
        return message && !message->empty() ? *message : "create_cards reported an error.";
    }
    return std::nullopt;
}

// The image tool's own keys, taken over by every result.
AnyCodableValue generatedValue(const AnyCodableValue& generated, std::string_view key, AnyCodableValue fallback)
{
    const AnyCodableValue* value = generated.isObject() ? generated[key] : nullptr;
    return value ? *value : fallback;
}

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

AnyCodableValue errorResponse(std::string code, std::string message, const AnyCodableValue& generated, const std::string& operationKey)
{
    JsonObject result = resultBase(generated);
    const AnyCodableValue checkpointRef = unavailableProjectCheckpointRef(message);
    result.set("status", "error");
    result.set("error_code", std::move(code));
    result.set("message", std::move(message));
    result.set("created_card_ids", JsonArray {});
    result.set("created_cards", JsonArray {});
    result.set("mutation", defaultMutation(0));
    result.set("mutation_outcome", CLIWorkspaceGenerateImageTool::defaultMutationOutcome(defaultMutation(0), checkpointRef, {}));
    result.set("project_checkpoint_ref", checkpointRef);
    result.set("idempotency_key", operationKey);
    result.set("replayed", false);
    return result;
}

AnyCodableValue replayedOutput(const AnyCodableValue& stored, const std::string& operationKey)
{
    const JsonObject* object = stored.objectValue();
    if (!object)
        return stored;
    JsonObject replay = *object;
    const AnyCodableValue checkpointRef = unavailableProjectCheckpointRef(replayCheckpointMessage);
    replay.set("idempotency_key", operationKey);
    replay.set("replayed", true);
    replay.set("mutation", defaultMutation(0));
    replay.set("project_checkpoint_ref", checkpointRef);
    replay.set("mutation_outcome", CLIWorkspaceGenerateImageTool::defaultMutationOutcome(defaultMutation(0), checkpointRef, {}));
    return replay;
}

bool shouldCache(const AnyCodableValue& result)
{
    if (!result.isObject() || lowercasedScalar(result["status"]) != "ok")
        return false;
    const AnyCodableValue* ids = result["created_card_ids"];
    return ids && ids->arrayValue() && !ids->arrayValue()->empty();
}

// The image tool's schema as the base of the wrapper's: an object schema, or an empty one
// when there is none or it is not an object.
JsonObject baseSchema(const std::optional<AnyCodableValue>& schema, bool& usable)
{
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

// The part of the board file this tool reads: each entry's id, folder path and kind.
struct FilesystemWorkspaceEntry {
    Uuid id {};
    std::optional<std::string> relativePath {};
    std::string kindRawValue {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter().encode("id", id).encodeIfPresent("relativePath", relativePath).encode("kindRawValue", kindRawValue).finish();
    }
    static FilesystemWorkspaceEntry fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return {
            .id = reader.decode<Uuid>("id"),
            .relativePath = reader.decodeIfPresent<std::string>("relativePath"),
            .kindRawValue = reader.decode<std::string>("kindRawValue"),
        };
    }
};

} // namespace

struct CLIWorkspaceGenerateImageTool::WrapperOptions {
    // Trimmed; an empty title adds no card titles.
    std::string title {};
    std::optional<AnyCodableValue> placement {};
    // Trimmed and never empty.
    std::optional<std::string> idempotencyKey {};
};

// The results of the keys run so far, and the runs still going, under one lock: looking a
// key up in both and registering a new run is one step, so a second call with the same
// key always finds either the stored result or the running one.
class CLIWorkspaceGenerateImageTool::ReplayStore {
public:
    using Run = std::function<AnyCodableValue()>;

    AnyCodableValue result(const std::string& key, const Run& run, std::stop_token stopToken)
    {
        for (;;) {
            std::unique_lock lock(m_mutex);
            if (auto cached = m_cachedResults.find(key); cached != m_cachedResults.end())
                return replayedOutput(cached->second, key);
            auto running = m_inFlight.find(key);
            if (running == m_inFlight.end())
                return runAsOwner(key, run, lock);
            std::shared_future<AnyCodableValue> other = running->second;
            const WaiterCount::Scope waiting(m_waitingCalls);
            lock.unlock();
            // Whatever that run gave, the loop replays only what it stored; a run that
            // failed or was not stored leaves the key to this call.
            waitFor(other, stopToken);
        }
    }

    size_t waitingCallCount() const { return m_waitingCalls.count(); }

private:
    AnyCodableValue runAsOwner(const std::string& key, const Run& run, std::unique_lock<std::mutex>& lock)
    {
        std::promise<AnyCodableValue> promise;
        m_inFlight.emplace(key, promise.get_future().share());
        lock.unlock();
        try {
            AnyCodableValue value = run();
            {
                std::lock_guard guard(m_mutex);
                m_inFlight.erase(key);
                if (shouldCache(value))
                    m_cachedResults.insert_or_assign(key, value);
            }
            promise.set_value(value);
            return value;
        } catch (...) {
            {
                std::lock_guard guard(m_mutex);
                m_inFlight.erase(key);
            }
            promise.set_exception(std::current_exception());
            throw;
        }
    }

    static void waitFor(const std::shared_future<AnyCodableValue>& run, std::stop_token stopToken)
    {
        while (run.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (stopToken.stop_requested())
                throw CancellationError();
        }
    }

    std::mutex m_mutex;
    std::map<std::string, AnyCodableValue> m_cachedResults;
    std::map<std::string, std::shared_future<AnyCodableValue>> m_inFlight;
    WaiterCount m_waitingCalls;
};

CLIWorkspaceGenerateImageTool::CLIWorkspaceGenerateImageTool(
    std::shared_ptr<AgentTool> imageTool, std::shared_ptr<const RuntimeControlBridge> runtimeBridge, fs::path projectURL)
    : m_imageTool(std::move(imageTool))
    , m_runtimeBridge(std::move(runtimeBridge))
    , m_projectURL(std::move(projectURL))
    , m_replayStore(std::make_unique<ReplayStore>())
{
    const AgentToolSpec imageSpec = m_imageTool->spec();
    m_spec = AgentToolSpec {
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

CLIWorkspaceGenerateImageTool::~CLIWorkspaceGenerateImageTool() = default;

size_t CLIWorkspaceGenerateImageTool::waitingCallCount() const
{
    return m_replayStore->waitingCallCount();
}

AnyCodableValue CLIWorkspaceGenerateImageTool::run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken)
{
    const JsonObject* object = input.objectValue();
    if (!object)
        throw AgentError::invalidPlan("generate_image expects an object input.");
    const WrapperOptions wrapper = parseWrapperOptions(*object);
    const AnyCodableValue imageInput = generationInput(*object, stopToken);
    const std::string operationKey = wrapper.idempotencyKey.value_or(derivedOperationKey(input));
    return m_replayStore->result(
        operationKey, [&] { return executeGenerateAndCreate(imageInput, wrapper, context, operationKey, stopToken); }, stopToken);
}

CLIWorkspaceGenerateImageTool::WrapperOptions CLIWorkspaceGenerateImageTool::parseWrapperOptions(const JsonObject& input) const
{
    WrapperOptions options;
    auto title = optionalString("title", input);
    if (auto key = optionalString("idempotency_key", input)) {
        std::string trimmed = unicode::trimmingWhitespace(*key);
        if (trimmed.empty())
            throw AgentError::invalidPlan("generate_image idempotency_key cannot be empty.");
        options.idempotencyKey = std::move(trimmed);
    }
    if (const AnyCodableValue* placement = input.find("placement"); placement && !placement->isNull()) {
        if (!placement->isObject())
            throw AgentError::invalidPlan("generate_image placement must be an object when provided.");
        options.placement = *placement;
    }
    if (title)
        options.title = unicode::trimmingWhitespace(*title);
    return options;
}

AnyCodableValue CLIWorkspaceGenerateImageTool::generationInput(const JsonObject& input, std::stop_token stopToken) const
{
    JsonObject copy = input;
    for (std::string_view key : wrapperOnlyInputKeys)
        copy.erase(key);
    if (copy.contains("output_dir"))
        return copy;
    if (auto folder = currentFilesystemFolderRelativePath(stopToken))
        copy.set("output_dir", *folder);
    return copy;
}

std::optional<std::string> CLIWorkspaceGenerateImageTool::currentFilesystemFolderRelativePath(std::stop_token stopToken) const
{
    auto heartbeat = RuntimeHeartbeat::read(m_projectURL);
    if (!heartbeat || !heartbeat->isFresh(std::chrono::system_clock::now()))
        return std::nullopt;
    const RuntimeToolResponse reply = m_runtimeBridge->sendCommand(m_projectURL, "viewport_state", JsonObject {}, std::nullopt, viewportStateTimeout, stopToken);
    if (!reply.ok || !reply.payload || !reply.payload->isObject())
        return std::nullopt;
    auto folderText = scalarString((*reply.payload)["folder_id"]);
    auto folderID = folderText ? Uuid::fromString(*folderText) : std::nullopt;
    if (!folderID)
        return std::nullopt;

    std::vector<FilesystemWorkspaceEntry> entries;
    try {
        const AnyCodableValue board = AnyCodableValue::parse(FileSystem::readRegularFile(m_projectURL / ".tolvin" / "workspace.json"));
        entries = JsonKeyedReader(board).decode<std::vector<FilesystemWorkspaceEntry>>("entries");
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& candidate) { return candidate.id == *folderID; });
    if (entry == entries.end() || entry->kindRawValue != "folder")
        return std::nullopt;
    return normalizedFolderRelativePath(entry->relativePath);
}

AnyCodableValue CLIWorkspaceGenerateImageTool::executeGenerateAndCreate(const AnyCodableValue& generationInput, const WrapperOptions& wrapper,
    const AgentToolContext& context, const std::string& operationKey, std::stop_token stopToken) const
{
    const AnyCodableValue generated = m_imageTool->run(generationInput, context, stopToken);
    if (!generated.isObject())
        return errorResponse("invalid_generate_output", "generate_image returned a non-object response.", generated, operationKey);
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

    JsonArray cards;
    try {
        cards = buildImageCards(*images->arrayValue(), wrapper.title, wrapper.placement);
    } catch (const AgentError& error) {
        return errorResponse("invalid_generate_output", error.what(), generated, operationKey);
    }

    const RuntimeToolResponse reply = m_runtimeBridge->sendCommand(
        m_projectURL, "create_cards", JsonObject { { "cards", JsonArray(std::move(cards)) } }, std::nullopt, createCardsTimeout, stopToken);
    if (!reply.ok)
        return errorResponse(reply.errorCode.value_or("create_cards_failed"), reply.message.value_or("create_cards failed."), generated, operationKey);
    if (!reply.payload || !reply.payload->isObject())
        return errorResponse("invalid_create_output", "create_cards returned a non-object response.", generated, operationKey);

    const AnyCodableValue& payload = *reply.payload;
    const std::vector<std::string> created = createdCardIDs(payload["results"]);
    if (created.empty())
        return errorResponse("create_cards_failed", firstCreateError(payload["results"]).value_or("No cards were created."), generated, operationKey);

    const AnyCodableValue* results = payload["results"];
    const AnyCodableValue mutation = payload["mutation"] ? *payload["mutation"] : defaultMutation(static_cast<int64_t>(created.size()));
    const AnyCodableValue checkpointRef
        = payload["project_checkpoint_ref"] ? *payload["project_checkpoint_ref"] : unavailableProjectCheckpointRef(missingCheckpointMessage);
    const AnyCodableValue outcome = payload["mutation_outcome"] ? *payload["mutation_outcome"] : defaultMutationOutcome(mutation, checkpointRef, created);

    JsonObject result = resultBase(generated);
    result.set("status", "ok");
    result.set("error_code", nullptr);
    result.set("message", nullptr);
    result.set("images", *images);
    result.set("created_card_ids", JsonArray(created.begin(), created.end()));
    result.set("created_cards", results && results->isArray() ? *results : AnyCodableValue(JsonArray {}));
    result.set("mutation", mutation);
    result.set("mutation_outcome", outcome);
    result.set("project_checkpoint_ref", checkpointRef);
    result.set("idempotency_key", operationKey);
    result.set("replayed", false);
    return result;
}

std::optional<std::string> CLIWorkspaceGenerateImageTool::normalizedFolderRelativePath(const std::optional<std::string>& path)
{
    if (!path)
        return std::nullopt;
    const std::string trimmed = unicode::trimmingWhitespace(*path);
    if (trimmed.empty() || trimmed.front() == '/')
        return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= trimmed.size()) {
        const size_t end = std::min(trimmed.find('/', start), trimmed.size());
        if (end > start)
            parts.push_back(trimmed.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty() || parts.front() == ".tolvin")
        return std::nullopt;
    std::string joined;
    for (const std::string& part : parts) {
        if (part == "." || part == "..")
            return std::nullopt;
        joined += (joined.empty() ? "" : "/") + part;
    }
    return joined;
}

AnyCodableValue CLIWorkspaceGenerateImageTool::defaultMutationOutcome(const std::optional<AnyCodableValue>& mutation,
    const std::optional<AnyCodableValue>& projectCheckpointRef, const std::vector<std::string>& targetCardIDs)
{
    AgentMutationSummary summary;
    try {
        summary = AgentMutationSummary::fromJSON(mutation.value_or(defaultMutation(0)));
    } catch (const std::exception&) {
        summary = {};
    }
    auto envelope = WorkspaceProjectMutationCheckpointRefEnvelope::unavailable("checkpoint unavailable");
    try {
        envelope = WorkspaceProjectMutationCheckpointRefEnvelope::fromJSON(projectCheckpointRef.value_or(unavailableProjectCheckpointRef("checkpoint unavailable")));
    } catch (const std::exception&) {
    }

    AgentMutationOutcome outcome;
    outcome.status = summary.outcomeStatus();
    std::set<std::string> reasons;
    if (const auto reason = statusReasonCode(outcome.status))
        reasons.emplace(*reason);
    if (envelope.status == WorkspaceProjectCheckpointEnvelopeStatus::unavailable)
        reasons.insert("checkpoint_unavailable");
    else if (envelope.checkpoint && envelope.checkpoint->beforeStateHash == envelope.checkpoint->afterStateHash)
        reasons.insert("state_unchanged");
    outcome.reasonCodes.assign(reasons.begin(), reasons.end());
    outcome.targetCardIDs = targetCardIDs;
    if (summary.changedAny)
        outcome.changedCardIDs = targetCardIDs;
    if (envelope.checkpoint) {
        outcome.beforeStateHash = envelope.checkpoint->beforeStateHash;
        outcome.afterStateHash = envelope.checkpoint->afterStateHash;
    }
    for (const std::string& cardID : targetCardIDs)
        outcome.cardEffects.push_back({ .cardID = cardID, .changed = summary.changedAny });
    return outcome.toJSON();
}

} // namespace tolvin
