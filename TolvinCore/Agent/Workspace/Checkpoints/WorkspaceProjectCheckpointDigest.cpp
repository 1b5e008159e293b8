/*
 * Converts the checkpoint digest and its two summary records to and from JSON, and reduces a full
 * mutation checkpoint to its summary. The digest sits on top: its lists carry the summaries, so a
 * key changed in a summary also changes the digest's JSON. Each writer and reader pair spells its
 * keys separately, so a rename has to be made in both. Nothing is computed or cross-checked here;
 * values pass through as given, and the functions share no state.
 */
#include "Agent/Workspace/Checkpoints/WorkspaceProjectCheckpointDigest.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

using ChangeType = WorkspaceProjectMutationCardDiff::ChangeType;

// Copies field by field, taking the counts, `changedAny` and both hashes as the checkpoint
// recorded them. The summary drops the card differences, so the counts can't be worked out again
// from it afterwards.
WorkspaceProjectMutationCheckpointSummary WorkspaceProjectMutationCheckpointSummary::of(const WorkspaceProjectMutationCheckpoint& checkpoint)
{
    // Designated initialisers must follow the order in which the struct declares its members. A
    // member left out still compiles and silently keeps its default, such as 0 or an empty string,
    // so a new summary field needs a line here too.
    return {
        .checkpointID = checkpoint.checkpointID,
        .command = checkpoint.command,
        .createdAt = checkpoint.createdAt,
        .targetCardIDs = checkpoint.targetCardIDs,
        .changedCardIDs = checkpoint.changedCardIDs,
        .addedCount = checkpoint.addedCount,
        .removedCount = checkpoint.removedCount,
        .updatedCount = checkpoint.updatedCount,
        .changedAny = checkpoint.changedAny,
        .beforeStateHash = checkpoint.beforeStateHash,
        .afterStateHash = checkpoint.afterStateHash,
    };
}

// Writes all eleven fields unconditionally, so empty ID lists and zero counts still get their
// keys, which the reader asks for as required.
AnyCodableValue WorkspaceProjectMutationCheckpointSummary::toJSON() const
{
    return JsonKeyedWriter()
        .encode("checkpoint_id", checkpointID)
        .encode("command", command)
        .encode("created_at", createdAt)
        .encode("target_card_ids", targetCardIDs)
        .encode("changed_card_ids", changedCardIDs)
        .encode("added_count", addedCount)
        .encode("removed_count", removedCount)
        .encode("updated_count", updatedCount)
        .encode("changed_any", changedAny)
        .encode("before_state_hash", beforeStateHash)
        .encode("after_state_hash", afterStateHash)
        .finish();
}

// The counts and `changed_any` are read independently, with no check that they agree with each
// other or with the length of `changed_card_ids`.
WorkspaceProjectMutationCheckpointSummary WorkspaceProjectMutationCheckpointSummary::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Braced initialisers run left to right, so the keys are read in declaration order, and with
    // several bad keys the first in that order is met first.
    return {
        .checkpointID = reader.decode<std::string>("checkpoint_id"),
        .command = reader.decode<std::string>("command"),
        .createdAt = reader.decode<Date>("created_at"),
        .targetCardIDs = reader.decode<std::vector<std::string>>("target_card_ids"),
        .changedCardIDs = reader.decode<std::vector<std::string>>("changed_card_ids"),
        .addedCount = reader.decode<int64_t>("added_count"),
        .removedCount = reader.decode<int64_t>("removed_count"),
        .updatedCount = reader.decode<int64_t>("updated_count"),
        .changedAny = reader.decode<bool>("changed_any"),
        .beforeStateHash = reader.decode<std::string>("before_state_hash"),
        .afterStateHash = reader.decode<std::string>("after_state_hash"),
    };
}

// Seven of the thirteen fields are optional: the current hash and the six "last" values. For a
// card that no checkpoint in the window touched, the six are absent while the four counts are
// still written as 0.
AnyCodableValue WorkspaceProjectCardCheckpointSummary::toJSON() const
{
    return JsonKeyedWriter()
        .encode("card_id", cardID)
        .encode("present_in_current_snapshot", presentInCurrentSnapshot)
        .encodeIfPresent("current_hash", currentHash)
        .encodeIfPresent("last_mutation_checkpoint_id", lastMutationCheckpointID)
        .encodeIfPresent("last_mutation_command", lastMutationCommand)
        .encodeIfPresent("last_mutation_at", lastMutationAt)
        .encodeIfPresent("last_change_type", lastChangeType)
        .encodeIfPresent("last_before_hash", lastBeforeHash)
        .encodeIfPresent("last_after_hash", lastAfterHash)
        .encode("mutation_count", mutationCount)
        .encode("added_count", addedCount)
        .encode("removed_count", removedCount)
        .encode("updated_count", updatedCount)
        .finish();
}

// Uses `decodeIfPresent` for exactly the fields written with `encodeIfPresent`; moving a field
// from one kind to the other has to happen on both sides. The "last" fields are read one by one,
// so a partly filled group is not rejected here.
WorkspaceProjectCardCheckpointSummary WorkspaceProjectCardCheckpointSummary::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .cardID = reader.decode<std::string>("card_id"),
        .presentInCurrentSnapshot = reader.decode<bool>("present_in_current_snapshot"),
        .currentHash = reader.decodeIfPresent<std::string>("current_hash"),
        .lastMutationCheckpointID = reader.decodeIfPresent<std::string>("last_mutation_checkpoint_id"),
        .lastMutationCommand = reader.decodeIfPresent<std::string>("last_mutation_command"),
        .lastMutationAt = reader.decodeIfPresent<Date>("last_mutation_at"),
        .lastChangeType = reader.decodeIfPresent<ChangeType>("last_change_type"),
        .lastBeforeHash = reader.decodeIfPresent<std::string>("last_before_hash"),
        .lastAfterHash = reader.decodeIfPresent<std::string>("last_after_hash"),
        .mutationCount = reader.decode<int64_t>("mutation_count"),
        .addedCount = reader.decode<int64_t>("added_count"),
        .removedCount = reader.decode<int64_t>("removed_count"),
        .updatedCount = reader.decode<int64_t>("updated_count"),
    };
}

// The newest project checkpoint goes out twice, under its own key and as the first entry of the
// recent list. With three recent checkpoints the JSON therefore holds four checkpoint objects, two
// of them equal.
AnyCodableValue WorkspaceProjectCheckpointDigest::toJSON() const
{
    return JsonKeyedWriter()
        .encode("project_path", projectPath)
        .encodeIfPresent("latest_project_checkpoint", latestProjectCheckpoint)
        .encode("recent_project_checkpoints", recentProjectCheckpoints)
        .encode("recent_mutation_checkpoints", recentMutationCheckpoints)
        .encode("card_checkpoint_summaries", cardCheckpointSummaries)
        .encode("generated_at", generatedAt)
        .finish();
}

// Reads the latest checkpoint from its own key and doesn't derive it from the list, so the match
// between the two holds only if the JSON already had it. Dates need the same date coding scope as
// when they were written: by default 86400.5 means half a second into 2 January 2001 UTC.
WorkspaceProjectCheckpointDigest WorkspaceProjectCheckpointDigest::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .projectPath = reader.decode<std::string>("project_path"),
        .latestProjectCheckpoint = reader.decodeIfPresent<WorkspaceProjectStateCheckpoint>("latest_project_checkpoint"),
        .recentProjectCheckpoints = reader.decode<std::vector<WorkspaceProjectStateCheckpoint>>("recent_project_checkpoints"),
        .recentMutationCheckpoints = reader.decode<std::vector<WorkspaceProjectMutationCheckpointSummary>>("recent_mutation_checkpoints"),
        .cardCheckpointSummaries = reader.decode<std::vector<WorkspaceProjectCardCheckpointSummary>>("card_checkpoint_summaries"),
        .generatedAt = reader.decode<Date>("generated_at"),
    };
}

} // namespace tolvin
