/*
 * Brackets a board mutation between two saves and turns the difference into the reports a tool
 * answers with. begin saves the project and captures the state before; the caller then changes the
 * model; finish or finishReadingOnWorker saves again and reads the project back into an envelope
 * that holds a checkpoint or a message. The reporting functions work from that envelope and so
 * come last. A failed capture does not stop the tool: it travels on as an empty session or an
 * unavailable envelope.
 */
#include "Model/Agent/Tools/WorkspaceMutationCheckpointReporter.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace tolvin::desktop {

namespace {

using Store = WorkspaceProjectMutationCheckpointStore;
using Envelope = WorkspaceProjectMutationCheckpointEnvelope;

// Borrows the store's rule, so ids from a tool and ids from a checkpoint take one form before they
// are merged or reported.
std::vector<std::string> normalized(const std::vector<std::string>& ids)
{
    return Store::normalizedCardIDs(ids);
}

// Takes pointers because an initializer_list of vectors would copy each of them. Repeats are kept,
// and the caller normalizes the result.
std::vector<std::string> concatenated(std::initializer_list<const std::vector<std::string>*> lists)
{
    std::vector<std::string> all;
    for (const auto* list : lists)
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

// The checkpoint names cards by upper-case UUID text; an id given in another letter case
// names the same card.
std::string canonicalCardID(const std::string& id)
{
    const auto uuid = Uuid::fromString(id);
    // Text that is no UUID comes back unchanged and can still match by exact text.
    return uuid ? uuid->uppercaseString() : id;
}

std::string conflictsMessage(const std::set<Uuid>& cards)
{
    std::vector<std::string> ids;
    for (const auto& id : cards)
        ids.push_back(id.uppercaseString());
    std::sort(ids.begin(), ids.end());
    std::string joined;
    for (const auto& id : ids)
        joined += (joined.empty() ? "" : ", ") + id;
    return "Failed to persist project after mutation due to unresolved external card conflicts: " + joined;
}

} // namespace

// The three id lists are written even when empty; only the message can be missing, as it is for
// the status "verified".
AnyCodableValue WorkspaceMutationCheckpointReporter::PersistenceVerification::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("status", status)
        .encode("expected_card_ids", expectedCardIDs)
        .encode("verified_card_ids", verifiedCardIDs)
        .encode("missing_card_ids", missingCardIDs)
        .encodeIfPresent("message", message);
    return writer.finish();
}

WorkspaceMutationCheckpointReporter::PersistenceVerification WorkspaceMutationCheckpointReporter::PersistenceVerification::fromJSON(
    const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .status = reader.decode<std::string>("status"),
        .expectedCardIDs = reader.decode<std::vector<std::string>>("expected_card_ids"),
        .verifiedCardIDs = reader.decode<std::vector<std::string>>("verified_card_ids"),
        .missingCardIDs = reader.decode<std::vector<std::string>>("missing_card_ids"),
        .message = reader.decodeIfPresent<std::string>("message"),
    };
}

std::optional<WorkspaceMutationCheckpointReporter::Session> WorkspaceMutationCheckpointReporter::begin(CanvasViewModel& viewModel,
    const std::string& command, const std::vector<std::string>& targetCardIDs)
{
    // Kept in the session, so the captures before and after the mutation name the project by the
    // same path.
    const std::filesystem::path projectURL = viewModel.projectURL().lexically_normal();
    // Saved before the captures, which read the stored project: changes still only in memory would
    // otherwise show up later as part of this mutation.
    viewModel.saveProject(true, false);
    auto store = std::make_shared<const Store>(std::make_shared<const WorkspaceProjectSnapshotStore>(), Store::desktopMaxEntriesPerProject);
    try {
        store->captureProjectCheckpoint(projectURL, WorkspaceProjectCheckpointTrigger::mutationBefore, command, true);
    } catch (const std::exception&) {
        // The state checkpoint is a convenience; the capture below decides.
    }
    try {
        // The context is what finishCapture compares the later state with. If it cannot be made,
        // the empty session lets the mutation go on, and its end reports the missing snapshot.
        auto context = store->beginCapture(projectURL, command, targetCardIDs);
        return Session { projectURL, command, std::move(store), std::move(context) };
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// The failed save that closes a session, as the envelope.
Envelope saveFailure(const CanvasViewModel& viewModel)
{
    // A recorded block reason names the cards in conflict; without one, only the general message
    // is left.
    const auto& reason = viewModel.lastProjectSaveBlockReason();
    return Envelope::unavailable(reason ? conflictsMessage(reason->unresolvedExternalCardConflicts) : "Failed to persist project after mutation.");
}

// The saved project read back into the checkpoint; any thread.
Envelope capturedAfterMutation(const std::optional<WorkspaceMutationCheckpointReporter::Session>& session)
{
    // Without the state from before there is nothing to compare, so the answer is unavailable even
    // though the save went through.
    if (!session)
        return Envelope::unavailable("Pre-mutation project snapshot unavailable.");
    try {
        // A failure here is passed over, as in begin, because the diff below does not need this
        // checkpoint.
        session->store->captureProjectCheckpoint(session->projectURL, WorkspaceProjectCheckpointTrigger::mutationAfter, session->command, true);
    } catch (const std::exception&) {
    }
    try {
        return Envelope::ok(session->store->finishCapture(session->context));
    } catch (const std::exception& error) {
        // The error becomes a message instead of leaving the function: the board is already
        // changed and saved, and the tool can still answer.
        return Envelope::unavailable(std::string("Failed to capture project checkpoint diff: ") + error.what());
    }
}

} // namespace

// The save comes first, because the capture reads the project back: after a failed save it would
// find the old state and show no change.
Envelope WorkspaceMutationCheckpointReporter::finish(const std::optional<Session>& session, CanvasViewModel& viewModel)
{
    if (!viewModel.saveProject(true, true, HistoryPersistenceMode::synchronous))
        return saveFailure(viewModel);
    return capturedAfterMutation(session);
}

// The session is taken by value, so that it lives in the coroutine across both waits. The order is
// the same as in finish: save, then capture.
Task<Envelope> WorkspaceMutationCheckpointReporter::finishReadingOnWorker(std::optional<Session> session, CanvasViewModel& viewModel)
{
    // The board is written while the main loop goes on (the model's own task: dropped,
    // and this one with it, when the board goes meanwhile), the undo history on its queue;
    // the checkpoint reads only the board.
    if (!co_await viewModel.forceSaveProjectWaitingOnWorker())
        co_return saveFailure(viewModel);
    // The work in a local: GCC 12 destroys what a lambda temporary of a co_await
    // expression holds twice.
    auto capture = [session = std::move(session)] { return capturedAfterMutation(session); };
    // The worker gets the session alone and never touches the view model.
    Envelope envelope = co_await onWorker(std::move(capture));
    co_return envelope;
}

// Compares the cards a tool meant to change with those the checkpoint saw change on disk.
WorkspaceMutationCheckpointReporter::PersistenceVerification WorkspaceMutationCheckpointReporter::persistenceVerification(
    const std::vector<std::string>& cardIDs, WorkspaceProjectMutationCardDiff::ChangeType changeType, const Envelope& projectCheckpoint)
{
    PersistenceVerification verification;
    verification.expectedCardIDs = normalized(cardIDs);
    // Without a checkpoint nothing was observed, so all expected cards are listed as missing, and
    // the status "unverified" keeps this apart from a change that was looked for and not found.
    if (!projectCheckpoint.checkpoint) {
        verification.status = "unverified";
        verification.missingCardIDs = verification.expectedCardIDs;
        verification.message = projectCheckpoint.message.value_or("Persistence could not be verified.");
        return verification;
    }
    std::set<std::string> observed;
    for (const auto& diff : projectCheckpoint.checkpoint->cardDiffs) {
        // Only the expected kind of change counts; a card that changed in another way still ends
        // up as missing.
        if (diff.changeType == changeType)
            observed.insert(canonicalCardID(diff.cardID));
    }
    // Both sides are compared in canonical form, but the lists keep the text of the expected id.
    for (const auto& id : verification.expectedCardIDs)
        (observed.contains(canonicalCardID(id)) ? verification.verifiedCardIDs : verification.missingCardIDs).push_back(id);
    // Of three expected cards, three observed give "verified", one or two "partial" and none
    // "missing". An empty expectation is "verified", since nothing is missing.
    if (verification.missingCardIDs.empty()) {
        verification.status = "verified";
    } else if (!verification.verifiedCardIDs.empty()) {
        verification.status = "partial";
        verification.message = "Some expected on-disk changes were not observed after the mutation completed.";
    } else {
        verification.status = "missing";
        verification.message = "Mutation completed in memory, but the expected on-disk change was not observed.";
    }
    return verification;
}

// Merges three sources: the summary gives the status, the checkpoint what changed on disk, and the
// tool's entries fill in where the checkpoint has no word on a card.
AgentMutationOutcome WorkspaceMutationCheckpointReporter::mutationOutcome(const AgentMutationSummary& mutation, const Envelope& projectCheckpoint,
    const std::vector<std::string>& targetCardIDs, const std::vector<MutationResultEntry>& resultEntries)
{
    const auto& checkpoint = projectCheckpoint.checkpoint;
    std::vector<std::string> targets = normalized(targetCardIDs);
    std::vector<std::string> entryIDs;
    std::vector<std::string> changedByEntries;
    std::map<std::string, bool> entryChanged;
    for (const auto& entry : resultEntries) {
        entryIDs.push_back(entry.cardID);
        if (entry.changed)
            changedByEntries.push_back(entry.cardID);
        // The lookup creates a first entry as false, and the "or" keeps a true once seen: false,
        // true, false for one card ends as changed.
        entryChanged[entry.cardID] = entryChanged[entry.cardID] || entry.changed;
    }
    entryIDs = normalized(entryIDs);
    // The checkpoint's list wins outright when there is one; the entries supply it only without a
    // checkpoint.
    const std::vector<std::string> changed = normalized(checkpoint ? checkpoint->changedCardIDs : changedByEntries);

    AgentMutationOutcome outcome;
    outcome.status = mutation.outcomeStatus();
    // The set keeps each code once and in sorted order, whatever order the checks add them in.
    std::set<std::string> reasons;
    if (const auto reason = statusReasonCode(outcome.status))
        reasons.emplace(*reason);
    if (projectCheckpoint.status == Envelope::Status::unavailable)
        reasons.insert("checkpoint_unavailable");
    else if (checkpoint && checkpoint->beforeStateHash == checkpoint->afterStateHash)
        reasons.insert("state_unchanged");
    outcome.reasonCodes.assign(reasons.begin(), reasons.end());

    // The pointers lead into the checkpoint's own list, which the caller's envelope keeps alive
    // for the whole call.
    std::map<std::string, const WorkspaceProjectMutationCardDiff*> diffs;
    std::vector<std::string> diffIDs;
    if (checkpoint) {
        for (const auto& diff : checkpoint->cardDiffs) {
            diffs[diff.cardID] = &diff;
            diffIDs.push_back(diff.cardID);
        }
    }
    const std::set<std::string> changedSet(changed.begin(), changed.end());
    // Covers the ids of all sources, so a card that changed without being a target still gets an
    // effect, and so does a target that did not change.
    for (const auto& id : normalized(concatenated({ &targets, &entryIDs, &changed, &diffIDs }))) {
        AgentMutationCardEffect effect { .cardID = id };
        // A diff settles the effect and brings the change type and hashes. Without one, those stay
        // unset, and the entries or the changed list decide.
        if (const auto found = diffs.find(id); found != diffs.end()) {
            effect.changed = true;
            effect.changeType = std::string(rawValue(found->second->changeType));
            effect.beforeHash = found->second->beforeHash;
            effect.afterHash = found->second->afterHash;
        } else {
            const auto entry = entryChanged.find(id);
            effect.changed = (entry != entryChanged.end() && entry->second) || changedSet.contains(id);
        }
        outcome.cardEffects.push_back(std::move(effect));
    }
    // Filled in after the loop, so targets known only from the checkpoint are reported without
    // adding effects of their own.
    if (targets.empty() && checkpoint)
        targets = normalized(checkpoint->targetCardIDs);
    outcome.targetCardIDs = std::move(targets);
    outcome.changedCardIDs = changed;
    if (checkpoint) {
        outcome.beforeStateHash = checkpoint->beforeStateHash;
        outcome.afterStateHash = checkpoint->afterStateHash;
    }
    return outcome;
}

// Gives the short reference in place of the full diff. It needs both the ok status and a
// checkpoint; otherwise the envelope's message is passed on.
WorkspaceProjectMutationCheckpointRefEnvelope WorkspaceMutationCheckpointReporter::checkpointRef(const Envelope& projectCheckpoint)
{
    if (projectCheckpoint.status == Envelope::Status::ok && projectCheckpoint.checkpoint)
        return WorkspaceProjectMutationCheckpointRefEnvelope::ok(projectCheckpoint.checkpoint->reference());
    return WorkspaceProjectMutationCheckpointRefEnvelope::unavailable(projectCheckpoint.message.value_or("Project checkpoint unavailable."));
}

// The failures are what is left of the attempts, never below 0: 5 attempted and 3 succeeded give
// 2, while 2 and 3 give 0, not -1.
AgentMutationSummary WorkspaceMutationCheckpointReporter::summary(int64_t attempted, int64_t succeeded, int64_t changedCount)
{
    return {
        .attempted = attempted,
        .succeeded = succeeded,
        .failed = std::max<int64_t>(attempted - succeeded, 0),
        .changedCount = changedCount,
        .changedAny = changedCount > 0,
    };
}

} // namespace tolvin::desktop
