/*
 * Gives a planner a bounded digest of the checkpoints recorded for one project. run() decodes the
 * request, clamps its limits, asks the checkpoint store for a digest and, at the "digest" detail
 * level, shortens the list of card summaries. The clamped limits go both into the store query and
 * into the answer, so the planner sees what was really applied. Exceptions from the store become
 * an "unavailable" answer carrying their text, while a request that cannot be decoded throws to
 * the caller. The project is fixed at construction; a request can only narrow what is read of it.
 */
#include "Agent/Tools/RunState/ReadProjectCheckpointStateTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/ContractSchemaText.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <set>

namespace tolvin {

namespace {

// Uses the fallback for an absent value, then caps at the maximum and raises to at least 1. With
// fallback 5 and maximum 20, absent gives 5, 50 gives 20, and 0 or -3 gives 1. The fallback passes
// through the same cap, so a default above its maximum would be lowered too.
int64_t clamped(std::optional<int64_t> value, int64_t fallback, int64_t maximum)
{
    return std::max<int64_t>(1, std::min(value.value_or(fallback), maximum));
}

// What people read of an error: a decoding error's own description, else its text.
std::string describe(const std::exception& error)
{
    // The pointer form of dynamic_cast yields null for other exception types instead of throwing,
    // so those fall through to what().
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->localizedDescription();
    return error.what();
}

} // namespace

AnyCodableValue ReadProjectCheckpointStateTool::Request::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("state_limit", stateLimit)
        .encodeIfPresent("mutation_limit", mutationLimit)
        .encodeIfPresent("mutation_window_for_cards", mutationWindowForCards)
        .encodeIfPresent("max_card_summaries", maxCardSummaries)
        .encodeIfPresent("detail_level", detailLevel)
        .encodeIfPresent("card_ids", cardIDs)
        .encodeIfPresent("triggers", triggers)
        .finish();
}

// Absent fields stay absent, and run() chooses the defaults. An empty "card_ids" or "triggers"
// list is present but empty, which is not the same as a missing one.
ReadProjectCheckpointStateTool::Request ReadProjectCheckpointStateTool::Request::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .stateLimit = reader.decodeIfPresent<int64_t>("state_limit"),
        .mutationLimit = reader.decodeIfPresent<int64_t>("mutation_limit"),
        .mutationWindowForCards = reader.decodeIfPresent<int64_t>("mutation_window_for_cards"),
        .maxCardSummaries = reader.decodeIfPresent<int64_t>("max_card_summaries"),
        .detailLevel = reader.decodeIfPresent<DetailLevel>("detail_level"),
        .cardIDs = reader.decodeIfPresent<std::vector<std::string>>("card_ids"),
        .triggers = reader.decodeIfPresent<std::vector<WorkspaceProjectCheckpointTrigger>>("triggers"),
    };
}

// The three limits passed to the store are always written. The card cap appears only when it
// applied, that is, at the "digest" detail level.
AnyCodableValue ReadProjectCheckpointStateTool::Response::Limits::toJSON() const
{
    return JsonKeyedWriter()
        .encode("state_limit", stateLimit)
        .encode("mutation_limit", mutationLimit)
        .encode("mutation_window_for_cards", mutationWindowForCards)
        .encodeIfPresent("max_card_summaries", maxCardSummaries)
        .finish();
}

// The card cap is read as optional because limits reported for a "full" answer do not have it.
ReadProjectCheckpointStateTool::Response::Limits ReadProjectCheckpointStateTool::Response::Limits::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .stateLimit = reader.decode<int64_t>("state_limit"),
        .mutationLimit = reader.decode<int64_t>("mutation_limit"),
        .mutationWindowForCards = reader.decode<int64_t>("mutation_window_for_cards"),
        .maxCardSummaries = reader.decodeIfPresent<int64_t>("max_card_summaries"),
    };
}

// The limits form a nested object with its own toJSON(), so a new limit is added there and not
// here.
AnyCodableValue ReadProjectCheckpointStateTool::Response::toJSON() const
{
    return JsonKeyedWriter()
        .encode("status", status)
        .encode("project_path", projectPath)
        .encodeIfPresent("message", message)
        .encode("detail_level", detailLevel)
        .encode("truncated", truncated)
        .encode("limits", limits)
        .encodeIfPresent("digest", digest)
        .finish();
}

// Reads the keys toJSON() writes, with the same fields optional; a key changed on one side only
// would break the round trip.
ReadProjectCheckpointStateTool::Response ReadProjectCheckpointStateTool::Response::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .status = reader.decode<Status>("status"),
        .projectPath = reader.decode<std::string>("project_path"),
        .message = reader.decodeIfPresent<std::string>("message"),
        .detailLevel = reader.decode<DetailLevel>("detail_level"),
        .truncated = reader.decode<bool>("truncated"),
        .limits = reader.decode<Limits>("limits"),
        .digest = reader.decodeIfPresent<WorkspaceProjectCheckpointDigest>("digest"),
    };
}

// The path is standardized once here, so the store lookup and the reported "project_path" use the
// same spelling. The property names in the input schema are repeated by hand in
// Request::fromJSON() and must match it.
ReadProjectCheckpointStateTool::ReadProjectCheckpointStateTool(const std::filesystem::path& projectURL,
    std::shared_ptr<const WorkspaceProjectMutationCheckpointStore> store)
    : m_spec {
        .name = "read_project_checkpoint_state",
        .summary = "Read canonical project checkpoints with compact, bounded digest output for planner state recall.",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "state_limit": {"type": "integer", "minimum": 1, "description": "Maximum number of recent project checkpoints to return."},
                "mutation_limit": {"type": "integer", "minimum": 1, "description": "Maximum number of recent mutation checkpoint summaries to return."},
                "mutation_window_for_cards": {"type": "integer", "minimum": 1, "description": "Mutation history window used to derive per-card checkpoint summaries."},
                "max_card_summaries": {"type": "integer", "minimum": 1, "description": "Applies only when detail_level=digest. Caps returned card_checkpoint_summaries to keep context compact."},
                "detail_level": {"type": "string", "enum": ["digest", "full"], "description": "digest (default) keeps output bounded for planner context; full returns untrimmed digest within requested limits."},
                "card_ids": {"type": "array", "items": {"type": "string"}, "description": "Optional target card ids for scoped per-card summaries."},
                "triggers": {"type": "array", "items": {"type": "string", "enum": ["periodic", "on_demand", "turn_start", "turn_end", "mutation_before", "mutation_after"]}, "description": "Optional filter for project checkpoint trigger types."}
            }
        })"),
        .outputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "required": ["status", "project_path", "message", "detail_level", "truncated", "limits", "digest"],
            "properties": {
                "status": {"type": "string", "enum": ["ok", "unavailable"]},
                "project_path": {"type": "string"},
                "message": {"type": ["string", "null"]},
                "detail_level": {"type": "string", "enum": ["digest", "full"]},
                "truncated": {"type": "boolean"},
                "limits": {
                    "type": "object",
                    "properties": {
                        "state_limit": {"type": "integer"},
                        "mutation_limit": {"type": "integer"},
                        "mutation_window_for_cards": {"type": "integer"},
                        "max_card_summaries": {"type": ["integer", "null"]}
                    },
                    "required": ["state_limit", "mutation_limit", "mutation_window_for_cards"]
                },
                "digest": {"type": ["object", "null"]}
            }
        })"),
        .examples = JsonArray {
            JsonObject {},
            JsonObject {
                { "card_ids", JsonArray { "CARD_ID" } },
                { "state_limit", 4 },
                { "mutation_limit", 8 },
                { "mutation_window_for_cards", 48 },
                { "max_card_summaries", 12 },
                { "detail_level", "digest" },
            },
        },
        .notes = "Use this as canonical board progress memory.\n"
                 "It returns:\n"
                 "- latest project-level checkpoint state hash,\n"
                 "- recent mutation checkpoint summaries,\n"
                 "- derived per-card summaries (last change + current hash/presence).\n"
                 "Use card_ids to scope idempotency checks for specific targets before re-applying a mutation.\n"
                 "Default output is bounded (`detail_level=digest`) so large board history does not bloat planner context.",
        .execution = AgentToolExecutionMode::serial,
    }
    , m_projectURL(FileSystem::standardized(projectURL))
    , m_store(std::move(store))
{
}

AnyCodableValue ReadProjectCheckpointStateTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    // Decoded outside the try block on purpose of the error split: a malformed request reaches the
    // caller as an exception and is not reported as an unavailable project.
    const auto request = decode<Request>(input);
    const auto detailLevel = request.detailLevel.value_or(DetailLevel::digest);
    const bool isDigest = detailLevel == DetailLevel::digest;
    // Computed at either detail level, but used and reported only for "digest".
    const int64_t maxCardSummaries = clamped(request.maxCardSummaries, defaultMaxCardSummaries, maxMaxCardSummaries);
    // Built before the store is asked, so that the success and the failure answer report the same
    // limits. At the "full" level these three bounds still hold; only the card cap falls away.
    const Response::Limits limits {
        .stateLimit = clamped(request.stateLimit, defaultStateLimit, maxStateLimit),
        .mutationLimit = clamped(request.mutationLimit, defaultMutationLimit, maxMutationLimit),
        .mutationWindowForCards = clamped(request.mutationWindowForCards, defaultMutationWindowForCards, maxMutationWindowForCards),
        .maxCardSummaries = isDigest ? std::optional(maxCardSummaries) : std::nullopt,
    };
    // Stays empty when the request names no triggers, so the store can tell "no filter given" from
    // a given list. An empty list becomes an empty set, not an absent one.
    std::optional<std::set<WorkspaceProjectCheckpointTrigger>> triggers;
    // The set drops repeated triggers; the card ids below are passed on as they came.
    if (request.triggers)
        triggers.emplace(request.triggers->begin(), request.triggers->end());

    Response response { .projectPath = m_projectURL.string(), .detailLevel = detailLevel, .limits = limits };
    try {
        // The card list is not limited by this call's arguments except through the mutation window
        // and the requested ids, hence the separate cap below.
        auto digest = m_store->checkpointDigest(m_projectURL, limits.stateLimit, limits.mutationLimit, limits.mutationWindowForCards,
            request.cardIDs, triggers);
        // A reference into the digest, so shortening it changes the digest itself; this has to
        // happen before the digest is moved into the response.
        auto& cards = digest.cardCheckpointSummaries;
        // Compared as signed numbers, matching the type of the cap. A list exactly as long as the
        // cap is left whole and not marked.
        if (isDigest && int64_t(cards.size()) > maxCardSummaries) {
            // Keeps the front of the list in the order the store gave it: 30 summaries with a cap
            // of 12 lose the last 18.
            cards.resize(size_t(maxCardSummaries));
            // Marks dropped card summaries only. Checkpoints or mutations left out because of
            // their own limits do not set it.
            response.truncated = true;
        }
        response.digest = std::move(digest);
        // Encoding happens inside the try block, so a standard exception thrown here is also
        // answered as "unavailable".
        return fromEncodable(response);
    } catch (const std::exception& error) {
        // Starts from a fresh Response, because the one above may already hold a truncation mark
        // or a digest when the exception arrives. The message is the only trace of the error, as
        // the exception itself ends here.
        return fromEncodable(Response {
            .status = Response::Status::unavailable,
            .projectPath = m_projectURL.string(),
            .message = describe(error),
            .detailLevel = detailLevel,
            .limits = limits,
        });
    }
}

} // namespace tolvin
