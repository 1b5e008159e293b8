/*
 * Turns a project state checkpoint into a JSON object and back; toJSON and fromJSON share one set
 * of keys, so a key changed in one must change in the other.
 */
#include "Agent/Workspace/Checkpoints/WorkspaceProjectStateCheckpoint.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue WorkspaceProjectStateCheckpoint::toJSON() const
{
    return JsonKeyedWriter()
        .encode("checkpoint_id", checkpointID)
        .encode("created_at", createdAt)
        .encode("project_path", projectPath)
        .encode("trigger", trigger)
        .encodeIfPresent("reason", reason)
        .encode("state_hash", stateHash)
        .encode("project_fingerprint", projectFingerprint)
        .encode("card_count", cardCount)
        .encode("folder_count", folderCount)
        .encode("checked_files", checkedFiles)
        .encodeIfPresent("snapshot_path", snapshotPath)
        .finish();
}

WorkspaceProjectStateCheckpoint WorkspaceProjectStateCheckpoint::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The store's folder reader skips a record whose decoding throws, so a new field should be
    // optional here, or files written before it drop out of the lists. Dates follow the coding
    // strategy in force, which that reader sets to ISO 8601. The initializers must keep the
    // struct's declaration order.
    return {
        .checkpointID = reader.decode<std::string>("checkpoint_id"),
        .createdAt = reader.decode<Date>("created_at"),
        .projectPath = reader.decode<std::string>("project_path"),
        .trigger = reader.decode<WorkspaceProjectCheckpointTrigger>("trigger"),
        .reason = reader.decodeIfPresent<std::string>("reason"),
        .stateHash = reader.decode<std::string>("state_hash"),
        .projectFingerprint = reader.decode<std::string>("project_fingerprint"),
        .cardCount = reader.decode<int64_t>("card_count"),
        .folderCount = reader.decode<int64_t>("folder_count"),
        .checkedFiles = reader.decode<int64_t>("checked_files"),
        .snapshotPath = reader.decodeIfPresent<std::string>("snapshot_path"),
    };
}

} // namespace tolvin
