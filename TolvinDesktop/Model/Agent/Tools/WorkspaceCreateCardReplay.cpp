/*
 * Runs a create_cards request at most once at a time per board and idempotency key, and answers
 * repeats from the stored or running result. runWithReplay asks the store what the key already
 * has; a new key starts a separate task, and both the starter and later callers wait on the same
 * in-flight entry. When the task ends, complete removes the entry, stores a value worth replaying
 * and wakes the waiters. Repeats get that value rewritten to claim no new mutation. The maps have
 * no lock, so use of the store must stay on the main thread.
 */
#include "Model/Agent/Tools/WorkspaceCreateCardReplay.hpp"

#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/TaskGroup.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentMutationOutcome.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpoint.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

CreateCardsReplayStore& CreateCardsReplayStore::shared()
{
    static CreateCardsReplayStore store;
    return store;
}

CreateCardsReplayStore::Visit CreateCardsReplayStore::visit(const std::string& scopedKey, const std::string& fingerprint)
{
    // Both maps are checked for a different fingerprint before either answers, so a changed
    // request can't receive an answer made for another one.
    const auto cached = m_cached.find(scopedKey);
    const auto running = m_inFlight.find(scopedKey);
    if ((cached != m_cached.end() && cached->second.fingerprint != fingerprint)
        || (running != m_inFlight.end() && running->second->fingerprint != fingerprint))
        return { .kind = Visit::Kind::conflict };
    if (cached != m_cached.end())
        return { .kind = Visit::Kind::cached, .cached = cached->second.value };
    if (running != m_inFlight.end())
        return { .kind = Visit::Kind::joined, .inFlight = running->second };
    // Recorded before returning, so a second call arriving before the run has finished joins it
    // instead of creating the cards twice.
    auto entry = std::make_shared<InFlight>(InFlight { fingerprint });
    m_inFlight.emplace(scopedKey, entry);
    return { .kind = Visit::Kind::started, .inFlight = std::move(entry) };
}

void CreateCardsReplayStore::complete(const std::string& scopedKey, const std::shared_ptr<InFlight>& entry, Outcome outcome)
{
    // The entry is removed only if it is still the one registered under the key, so finishing one
    // run can't drop another's entry.
    if (const auto running = m_inFlight.find(scopedKey); running != m_inFlight.end() && running->second == entry)
        m_inFlight.erase(running);
    // Errors and answers without a landed card aren't stored, so a later call with the same key
    // runs again.
    if (outcome.value && shouldCache(*outcome.value))
        m_cached.insert_or_assign(scopedKey, Cached { entry->fingerprint, *outcome.value });
    // The list is taken out of the entry before any callback runs, so a callback that touches the
    // entry can't disturb this loop. The maps are already up to date by then.
    for (auto& waiter : std::exchange(entry->waiters, {}))
        waiter(outcome);
}

std::string CreateCardsReplayStore::scopedOperationKey(const std::string& idempotencyKey, const fs::path& projectURL)
{
    // Normalizing is purely textual: /boards/./a and /boards/x/../a both become /boards/a, while
    // symbolic links aren't followed.
    return projectURL.lexically_normal().string() + "#" + unicode::trimmingWhitespace(idempotencyKey);
}

// Tries the stable form, then the plain JSON text. With the random fallback, a repeat that finds
// the key stored or running is a conflict, not a replay.
std::string CreateCardsReplayStore::fingerprint(const AnyCodableValue& input)
{
    if (auto stable = createcards::stableJSONString(input))
        return *stable;
    if (auto text = input.jsonString())
        return *text;
    return Uuid::random().uppercaseString();
}

// One landed card is enough: results with card_id "" and "A1" are stored, since running them again
// would create the second card twice.
bool CreateCardsReplayStore::shouldCache(const AnyCodableValue& output)
{
    const AnyCodableValue* results = output["results"];
    if (!results || !results->arrayValue())
        return false;
    for (const auto& result : *results->arrayValue()) {
        const AnyCodableValue* id = result["card_id"];
        if (id && id->stringValue() && !id->stringValue()->empty())
            return true;
    }
    return false;
}

// Counts every attempt as a success: 3 gives attempted 3, succeeded 3, failed 0. With 0,
// changed_any is false.
AnyCodableValue CreateCardsReplayStore::defaultMutation(int64_t changedCount)
{
    return JsonObject {
        { "attempted", changedCount },
        { "succeeded", changedCount },
        { "failed", 0 },
        { "changed_count", changedCount },
        { "changed_any", changedCount > 0 },
    };
}

AnyCodableValue CreateCardsReplayStore::unavailableProjectCheckpointRef(std::string message)
{
    return JsonObject { { "status", "unavailable" }, { "checkpoint", nullptr }, { "message", std::move(message) } };
}

AnyCodableValue CreateCardsReplayStore::defaultMutationOutcome(const std::optional<AnyCodableValue>& mutation,
    const std::optional<AnyCodableValue>& projectCheckpointRef, const std::vector<std::string>& targetCardIDs)
{
    AgentMutationSummary summary;
    try {
        // Missing or undecodable input falls back to an empty summary here and to the unavailable
        // reference below, so building the outcome doesn't fail on malformed parts.
        summary = decodeJSONValue<AgentMutationSummary>(mutation.value_or(defaultMutation(0)));
    } catch (const std::exception&) {
        summary = {};
    }
    WorkspaceProjectMutationCheckpointRefEnvelope reference = WorkspaceProjectMutationCheckpointRefEnvelope::unavailable("checkpoint unavailable");
    try {
        reference = decodeJSONValue<WorkspaceProjectMutationCheckpointRefEnvelope>(
            projectCheckpointRef.value_or(unavailableProjectCheckpointRef("checkpoint unavailable")));
    } catch (const std::exception&) {
    }

    using Status = AgentMutationOutcomeStatus;
    const Status status = summary.outcomeStatus();
    // Reasons can add up: the status gives at most one, then a checkpoint that isn't ok and equal
    // state hashes may each add another.
    JsonArray reasons;
    if (status == Status::partial)
        reasons.emplace_back("partial_failure");
    else if (status == Status::failed)
        reasons.emplace_back("operation_failed");
    else if (status == Status::noEffect)
        reasons.emplace_back("no_change");
    if (reference.status != WorkspaceProjectCheckpointEnvelopeStatus::ok)
        reasons.emplace_back("checkpoint_unavailable");
    if (reference.checkpoint && reference.checkpoint->beforeStateHash == reference.checkpoint->afterStateHash)
        reasons.emplace_back("state_unchanged");
    JsonArray targets;
    for (const auto& id : targetCardIDs)
        targets.emplace_back(id);
    // changed_card_ids is always empty here, and both hashes are null without a checkpoint.
    return JsonObject {
        { "status", rawValue(status) },
        { "reason_codes", std::move(reasons) },
        { "target_card_ids", std::move(targets) },
        { "changed_card_ids", JsonArray {} },
        { "before_state_hash", reference.checkpoint ? AnyCodableValue(reference.checkpoint->beforeStateHash) : AnyCodableValue() },
        { "after_state_hash", reference.checkpoint ? AnyCodableValue(reference.checkpoint->afterStateHash) : AnyCodableValue() },
    };
}

AnyCodableValue CreateCardsReplayStore::replayedOutput(AnyCodableValue output, const std::string& idempotencyKey)
{
    // An answer that isn't a JSON object can't carry the replay fields and is returned as it is.
    JsonObject* object = output.objectValue();
    if (!object)
        return output;
    object->set("idempotency_key", idempotencyKey);
    object->set("replayed", true);
    object->set("mutation", defaultMutation(0));
    object->set("project_checkpoint_ref", unavailableProjectCheckpointRef("Replayed idempotent result; no new project mutation was applied."));
    // Must follow the two set calls above: the outcome is derived from the fields they wrote, and
    // the dereferenced look-ups rely on both being present.
    object->set("mutation_outcome", defaultMutationOutcome(*object->find("mutation"), *object->find("project_checkpoint_ref"), {}));
    return output;
}

std::string CreateCardsReplayStore::conflictMessage(const std::string& idempotencyKey)
{
    return "create_cards idempotency_key '" + idempotencyKey
        + "' was already used for a different request in this board. Reuse an idempotency_key only with the exact same create_cards payload.";
}

namespace {

using Outcome = CreateCardsReplayStore::Outcome;

// The execution behind a key, not tied to the call that started it: it finishes, and is
// recorded, even when that call is gone.
Task<void> executeForKey(std::shared_ptr<WorkspaceCreateCardTool> tool, createcards::Request request, AgentToolContext context,
    fs::path projectURL, std::string scopedKey, std::shared_ptr<CreateCardsReplayStore::InFlight> entry)
{
    // Holds either a value or an error by the time complete is called; runWithReplay relies on
    // this when it reads the value after checking the error.
    Outcome outcome;
    try {
        auto value = co_await tool->executeCreate(std::move(request), std::move(context), std::move(projectURL));
        outcome.value = std::move(value);
    } catch (...) {
        // Catching everything ensures complete is reached. An escaping exception would leave the
        // entry registered and its waiters, along with later callers of the key, waiting for good.
        outcome.error = std::current_exception();
    }
    CreateCardsReplayStore::shared().complete(scopedKey, entry, std::move(outcome));
}

} // namespace

// Requires request.idempotencyKey to be set, as it is read without a check. The fingerprint comes
// from the raw input, not from the parsed request.
Task<AnyCodableValue> WorkspaceCreateCardTool::runWithReplay(createcards::Request request, AnyCodableValue input, AgentToolContext context,
    fs::path projectURL)
{
    const std::string key = *request.idempotencyKey;
    const std::string scopedKey = CreateCardsReplayStore::scopedOperationKey(key, projectURL);
    // Plain locals only across the suspensions below (GCC 12 coroutines).
    std::optional<AnyCodableValue> answer;
    std::shared_ptr<CreateCardsReplayStore::InFlight> entry;
    bool joined = false;
    {
        CreateCardsReplayStore::Visit visit = CreateCardsReplayStore::shared().visit(scopedKey, CreateCardsReplayStore::fingerprint(input));
        if (visit.kind == CreateCardsReplayStore::Visit::Kind::conflict)
            throw AgentError::invalidPlan(CreateCardsReplayStore::conflictMessage(key));
        // Only a cached visit carries an answer, and only joined and started visits carry an
        // entry.
        answer = std::move(visit.cached);
        entry = std::move(visit.inFlight);
        joined = visit.kind == CreateCardsReplayStore::Visit::Kind::joined;
    }
    if (answer)
        co_return CreateCardsReplayStore::replayedOutput(std::move(*answer), key);
    if (!joined) {
        TaskScheduler& scheduler = co_await currentScheduler();
        // The task gets its own copy of the tool and owns its arguments, so it doesn't depend on
        // this object or this frame. The entry is shared because it is still awaited below.
        scheduler.start(executeForKey(std::make_shared<WorkspaceCreateCardTool>(*this), std::move(request), std::move(context),
            std::move(projectURL), scopedKey, entry));
    }
    // The entry outlives the wait (this frame holds it); the callable captures only its
    // address, as GCC 12 destroys a co_await operand's captured owners twice.
    CreateCardsReplayStore::InFlight* waitingOn = entry.get();
    // The starter waits through the same list as joined calls. complete empties that list once, so
    // the callback has to be on it before then.
    auto join = [waitingOn](std::function<void(CreateCardsReplayStore::Outcome)> done) { waitingOn->waiters.push_back(std::move(done)); };
    CreateCardsReplayStore::Outcome outcome = co_await completionOf<CreateCardsReplayStore::Outcome>(std::move(join));
    // A failed run raises the same exception in the starter and in each call that joined it.
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    // Only the call that started the run returns the original answer with its real mutation;
    // joined calls get the replayed form.
    if (joined)
        co_return CreateCardsReplayStore::replayedOutput(std::move(*outcome.value), key);
    co_return std::move(*outcome.value);
}

} // namespace tolvin::desktop
