/*
 * Turns mutation checkpoints, their card differences, the short references and the envelopes
 * around them into keyed JSON and back. Each toJSON and fromJSON pair has to spell its keys alike,
 * because files already on disk are read back through the same names. Records nest: a checkpoint
 * carries its card differences, and an envelope carries whichever of the two checkpoint forms it
 * is instantiated for. Reading checks keys and types but does not compare one field with another.
 */
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpoint.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

// An added card comes out with card_id, change_type "added" and after_hash; before_hash is left
// out rather than written as null.
AnyCodableValue WorkspaceProjectMutationCardDiff::toJSON() const
{
    return JsonKeyedWriter()
        .encode("card_id", cardID)
        .encode("change_type", changeType)
        .encodeIfPresent("before_hash", beforeHash)
        .encodeIfPresent("after_hash", afterHash)
        .finish();
}

WorkspaceProjectMutationCardDiff WorkspaceProjectMutationCardDiff::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Designated initialisers must follow the order in which the struct declares its members, and
    // they are evaluated in that order, so a new member needs its place here as well as in the
    // header.
    return {
        .cardID = reader.decode<std::string>("card_id"),
        .changeType = reader.decode<ChangeType>("change_type"),
        .beforeHash = reader.decodeIfPresent<std::string>("before_hash"),
        .afterHash = reader.decodeIfPresent<std::string>("after_hash"),
    };
}

AnyCodableValue WorkspaceProjectMutationCheckpointRef::toJSON() const
{
    return JsonKeyedWriter()
        .encode("checkpoint_id", checkpointID)
        .encode("command", command)
        .encode("before_state_hash", beforeStateHash)
        .encode("after_state_hash", afterStateHash)
        .encode("changed_any", changedAny)
        .finish();
}

WorkspaceProjectMutationCheckpointRef WorkspaceProjectMutationCheckpointRef::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .checkpointID = reader.decode<std::string>("checkpoint_id"),
        .command = reader.decode<std::string>("command"),
        .beforeStateHash = reader.decode<std::string>("before_state_hash"),
        .afterStateHash = reader.decode<std::string>("after_state_hash"),
        .changedAny = reader.decode<bool>("changed_any"),
    };
}

AnyCodableValue WorkspaceProjectMutationCheckpoint::toJSON() const
{
    // The created_at text depends on the date scope open at the time. Under the store's
    // whole-second form, a checkpoint read back can differ from the one in memory by its fraction
    // of a second.
    return JsonKeyedWriter()
        .encode("checkpoint_id", checkpointID)
        .encode("command", command)
        .encode("created_at", createdAt)
        .encode("project_path", projectPath)
        .encode("target_card_ids", targetCardIDs)
        .encode("changed_card_ids", changedCardIDs)
        .encode("added_count", addedCount)
        .encode("removed_count", removedCount)
        .encode("updated_count", updatedCount)
        .encode("changed_any", changedAny)
        .encode("before_state_hash", beforeStateHash)
        .encode("after_state_hash", afterStateHash)
        .encode("card_diffs", cardDiffs)
        .finish();
}

WorkspaceProjectMutationCheckpoint WorkspaceProjectMutationCheckpoint::fromJSON(const AnyCodableValue& json)
{
    // The counts, changed_any and changed_card_ids are taken as stored and not worked out again
    // from card_diffs.
    const JsonKeyedReader reader(json);
    return {
        .checkpointID = reader.decode<std::string>("checkpoint_id"),
        .command = reader.decode<std::string>("command"),
        .createdAt = reader.decode<Date>("created_at"),
        .projectPath = reader.decode<std::string>("project_path"),
        .targetCardIDs = reader.decode<std::vector<std::string>>("target_card_ids"),
        .changedCardIDs = reader.decode<std::vector<std::string>>("changed_card_ids"),
        .addedCount = reader.decode<int64_t>("added_count"),
        .removedCount = reader.decode<int64_t>("removed_count"),
        .updatedCount = reader.decode<int64_t>("updated_count"),
        .changedAny = reader.decode<bool>("changed_any"),
        .beforeStateHash = reader.decode<std::string>("before_state_hash"),
        .afterStateHash = reader.decode<std::string>("after_state_hash"),
        .cardDiffs = reader.decode<std::vector<WorkspaceProjectMutationCardDiff>>("card_diffs"),
    };
}

template<typename Checkpoint>
AnyCodableValue WorkspaceProjectCheckpointEnvelope<Checkpoint>::toJSON() const
{
    return JsonKeyedWriter()
        .encode("status", status)
        .encodeIfPresent("checkpoint", checkpoint)
        .encodeIfPresent("message", message)
        .finish();
}

template<typename Checkpoint>
WorkspaceProjectCheckpointEnvelope<Checkpoint> WorkspaceProjectCheckpointEnvelope<Checkpoint>::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .status = reader.decode<Status>("status"),
        .checkpoint = reader.decodeIfPresent<Checkpoint>("checkpoint"),
        .message = reader.decodeIfPresent<std::string>("message"),
    };
}

// The header declares these two instantiations extern, and the member templates are defined only
// here, so other source files link against this code. An envelope for another record type needs a
// line here and a matching extern line there.
template struct WorkspaceProjectCheckpointEnvelope<WorkspaceProjectMutationCheckpoint>;
template struct WorkspaceProjectCheckpointEnvelope<WorkspaceProjectMutationCheckpointRef>;

} // namespace tolvin
