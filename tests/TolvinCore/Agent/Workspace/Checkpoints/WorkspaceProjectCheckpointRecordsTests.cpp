/*
 * Pins the JSON form of the checkpoint records in both directions: the exact text written to a
 * mutation checkpoint file, the inputs that decoding refuses or tolerates, the raw strings of two
 * enumerations, and the envelopes and digest given to agents. Several tests start from one sample
 * checkpoint, encode it, then edit or decode the resulting text. Two date forms are in play: files
 * carry ISO 8601 text, while the digest carries seconds counted from a reference date. Decoding a
 * file therefore needs a date scope that decoding a digest does not.
 */
#include "Agent/Workspace/Checkpoints/WorkspaceProjectCheckpointDigest.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace tolvin;
using Store = WorkspaceProjectMutationCheckpointStore;
using ChangeType = WorkspaceProjectMutationCardDiff::ChangeType;

namespace {

// Falls on a whole second, which the file's date form can hold exactly. The round-trip equality
// below depends on that.
const Date may1 = *DateTime::parseISO8601("2024-05-01T09:30:00Z");

// Covers both shapes of a card diff: the updated card has a hash on each side, while the added
// card has no before hash. The totals agree with the diffs: one added, one updated, none removed,
// and two changed cards of which only the first was a target.
WorkspaceProjectMutationCheckpoint sampleCheckpoint()
{
    return {
        .checkpointID = "0f9e8d7c-6b5a-4938-8271-605f4e3d2c1b",
        .command = "edit_cards",
        .createdAt = may1,
        .projectPath = "/home/a/Board",
        .targetCardIDs = { "00000000-0000-4000-8000-000000000001" },
        .changedCardIDs = { "00000000-0000-4000-8000-000000000001", "00000000-0000-4000-8000-000000000002" },
        .addedCount = 1,
        .removedCount = 0,
        .updatedCount = 1,
        .changedAny = true,
        .beforeStateHash = "aa",
        .afterStateHash = "bb",
        .cardDiffs = {
            { "00000000-0000-4000-8000-000000000001", ChangeType::updated, "c1", "c2" },
            { "00000000-0000-4000-8000-000000000002", ChangeType::added, std::nullopt, "c3" },
        },
    };
}

template<typename Record>
Record decodeFile(std::string_view text)
{
    // Has to stay alive while fromJSON runs, since it selects how dates are read. Without it these
    // records use numeric dates, as the digest test shows.
    const DateCodingScope dates(DateCodingStrategy::iso8601);
    return Record::fromJSON(AnyCodableValue::parse(text));
}

TEST(WorkspaceProjectCheckpointRecords, MutationCheckpointFileHasSortedKeysAndReadsBack)
{
    const auto checkpoint = sampleCheckpoint();
    const auto text = Store::encodeCheckpointFile(checkpoint);
    // Compared as text, not as parsed JSON, so key order, escaped slashes and the missing
    // "before_hash" of the added card are all fixed. Keys are sorted inside each diff as well as
    // at the top level.
    EXPECT_EQ(text,
        R"({"added_count":1,"after_state_hash":"bb","before_state_hash":"aa",)"
        R"("card_diffs":[{"after_hash":"c2","before_hash":"c1","card_id":"00000000-0000-4000-8000-000000000001","change_type":"updated"},)"
        R"({"after_hash":"c3","card_id":"00000000-0000-4000-8000-000000000002","change_type":"added"}],)"
        R"("changed_any":true,"changed_card_ids":["00000000-0000-4000-8000-000000000001","00000000-0000-4000-8000-000000000002"],)"
        R"("checkpoint_id":"0f9e8d7c-6b5a-4938-8271-605f4e3d2c1b","command":"edit_cards","created_at":"2024-05-01T09:30:00Z",)"
        R"("project_path":"\/home\/a\/Board","removed_count":0,"target_card_ids":["00000000-0000-4000-8000-000000000001"],"updated_count":1})");
    EXPECT_EQ(decodeFile<WorkspaceProjectMutationCheckpoint>(text), checkpoint);
    // Records that compare equal must also hash equal, or unordered containers could hold the same
    // checkpoint twice.
    EXPECT_EQ(std::hash<WorkspaceProjectMutationCheckpoint>()(decodeFile<WorkspaceProjectMutationCheckpoint>(text)),
        std::hash<WorkspaceProjectMutationCheckpoint>()(checkpoint));

    // The file holds whole seconds: a fractional time does not survive the trip.
    auto fractional = checkpoint;
    // 09:30:00.250 is written as 09:30:00, so the record read back equals the unshifted checkpoint
    // and differs from the shifted one.
    fractional.createdAt += std::chrono::milliseconds(250);
    const auto readBack = decodeFile<WorkspaceProjectMutationCheckpoint>(Store::encodeCheckpointFile(fractional));
    EXPECT_NE(readBack, fractional);
    EXPECT_EQ(readBack, checkpoint);
}

TEST(WorkspaceProjectCheckpointRecords, EmptyMutationStillWritesEveryKey)
{
    const WorkspaceProjectMutationCheckpoint empty { .checkpointID = "x", .command = "resize_cards", .createdAt = may1,
        .projectPath = "/p", .beforeStateHash = "a", .afterStateHash = "b" };
    const auto json = AnyCodableValue::parse(Store::encodeCheckpointFile(empty));
    // Thirteen is one key for each field set in sampleCheckpoint. Zero counts, a false flag and
    // empty lists are written out; leaving a key out is reserved for optionals without a value.
    EXPECT_EQ(json.objectValue()->size(), 13u);
    EXPECT_EQ(*json["card_diffs"], AnyCodableValue(JsonArray {}));
    EXPECT_EQ(*json["changed_card_ids"], AnyCodableValue(JsonArray {}));
    EXPECT_EQ(*json["changed_any"], AnyCodableValue(false));
}

TEST(WorkspaceProjectCheckpointRecords, ReadingRejectsWholeDocumentsOnAnyBadField)
{
    const std::string good = Store::encodeCheckpointFile(sampleCheckpoint());
    // Edits the first match in a fresh copy of the good text, so cases do not build on each other.
    // If the pattern is absent, the expectation names it before replace throws std::out_of_range
    // for npos; an encoding change thus cannot turn a case into a silent no-op.
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Each case spoils one spot of a file that otherwise decodes. Two of them break a required
    // part of a single diff, which must reject the whole checkpoint and not just drop that diff.
    // The fractional second is refused on reading, in line with the writer, which emits whole
    // seconds.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        { "unknown change type", replaced(R"("change_type":"added")", R"("change_type":"moved")") },
        { "missing required key", replaced(R"("command":"edit_cards",)", "") },
        { "null required key", replaced(R"("command":"edit_cards")", R"("command":null)") },
        { "count of the wrong type", replaced(R"("added_count":1)", R"("added_count":"1")") },
        { "fractional count", replaced(R"("added_count":1)", R"("added_count":1.5)") },
        { "fractional second", replaced("09:30:00Z", "09:30:00.500Z") },
        { "time as a number", replaced(R"("2024-05-01T09:30:00Z")", "736248600") },
        { "diff without its card id", replaced(R"("card_id":"00000000-0000-4000-8000-000000000002",)", "") },
        { "optional of the wrong type", replaced(R"("before_hash":"c1")", R"("before_hash":7)") },
    };
    for (const auto& testCase : cases)
        EXPECT_THROW(decodeFile<WorkspaceProjectMutationCheckpoint>(testCase.text), DecodingError) << testCase.name;

    // Null optionals read as absent, like missing ones; unknown keys are ignored.
    const auto lenient = decodeFile<WorkspaceProjectMutationCheckpoint>(
        replaced(R"("before_hash":"c1")", R"("before_hash":null,"from_a_newer_writer":[1])"));
    // Both edits sit inside the first diff, so the tolerance holds for nested records and not just
    // for the outer object.
    EXPECT_EQ(lenient.cardDiffs[0].beforeHash, std::nullopt);

    // "manual" is not among the trigger strings listed in the next test. An unknown trigger fails
    // the decode instead of falling back to a default.
    EXPECT_THROW(decodeFile<WorkspaceProjectStateCheckpoint>(
                     R"({"checkpoint_id":"a","created_at":"2024-05-01T09:30:00Z","project_path":"/p","trigger":"manual",)"
                     R"("state_hash":"h","project_fingerprint":"f","card_count":0,"folder_count":1,"checked_files":0})"),
        DecodingError);
    // An unknown status is refused as well, although an envelope may lack its checkpoint.
    EXPECT_THROW(WorkspaceProjectMutationCheckpointRefEnvelope::fromJSON(AnyCodableValue::parse(R"({"status":"failed"})")), DecodingError);
}

TEST(WorkspaceProjectCheckpointRecords, RawTextsOfTheEnumerations)
{
    EXPECT_EQ(fromRawValue<ChangeType>("updated"), ChangeType::updated);
    // Matching is case-sensitive, and an unknown text gives nullopt here; it is the record
    // decoding that turns it into a DecodingError.
    EXPECT_EQ(fromRawValue<ChangeType>("Updated"), std::nullopt);
    const std::pair<WorkspaceProjectCheckpointTrigger, const char*> triggers[] = {
        { WorkspaceProjectCheckpointTrigger::periodic, "periodic" },
        { WorkspaceProjectCheckpointTrigger::onDemand, "on_demand" },
        { WorkspaceProjectCheckpointTrigger::turnStart, "turn_start" },
        { WorkspaceProjectCheckpointTrigger::turnEnd, "turn_end" },
        { WorkspaceProjectCheckpointTrigger::mutationBefore, "mutation_before" },
        { WorkspaceProjectCheckpointTrigger::mutationAfter, "mutation_after" },
    };
    // Checked in both directions: a text that could be written but not read back would make a
    // stored checkpoint undecodable.
    for (const auto& [trigger, text] : triggers) {
        EXPECT_EQ(rawValue(trigger), text);
        EXPECT_EQ(fromRawValue<WorkspaceProjectCheckpointTrigger>(text), trigger);
    }
}

TEST(WorkspaceProjectCheckpointRecords, EnvelopesCarryACheckpointOrAMessage)
{
    const auto checkpoint = sampleCheckpoint();
    const auto reference = checkpoint.reference();
    // The reference keeps the id, command, both state hashes and the changed flag. The path,
    // counts, card lists and diffs stay behind in the full checkpoint.
    EXPECT_EQ(reference, (WorkspaceProjectMutationCheckpointRef { checkpoint.checkpointID, "edit_cards", "aa", "bb", true }));

    // A successful envelope has no "message" key, and the unavailable one further down has no
    // "checkpoint" key; the unused half is left out, not written as null.
    const auto ok = WorkspaceProjectMutationCheckpointRefEnvelope::ok(reference).toJSON();
    EXPECT_EQ(ok.serialized(JsonWriteOptions::canonical()),
        R"({"checkpoint":{"after_state_hash":"bb","before_state_hash":"aa","changed_any":true,)"
        R"("checkpoint_id":"0f9e8d7c-6b5a-4938-8271-605f4e3d2c1b","command":"edit_cards"},"status":"ok"})");
    EXPECT_EQ(WorkspaceProjectMutationCheckpointRefEnvelope::fromJSON(ok), WorkspaceProjectMutationCheckpointRefEnvelope::ok(reference));

    const auto unavailable = WorkspaceProjectMutationCheckpointEnvelope::unavailable("Pre-mutation project snapshot unavailable.").toJSON();
    EXPECT_EQ(unavailable.serialized(JsonWriteOptions::canonical()),
        R"({"message":"Pre-mutation project snapshot unavailable.","status":"unavailable"})");
    // Decoding takes the keys as they stand, without enforcing the pairing.
    const auto odd = WorkspaceProjectMutationCheckpointRefEnvelope::fromJSON(AnyCodableValue::parse(R"({"status":"ok","checkpoint":null})"));
    // A null checkpoint reads as absent, so an "ok" status can arrive with nothing attached. Code
    // that decodes an envelope must test the optional itself and not rely on the status.
    EXPECT_EQ(odd.status, WorkspaceProjectCheckpointEnvelopeStatus::ok);
    EXPECT_FALSE(odd.checkpoint);
}

TEST(WorkspaceProjectCheckpointRecords, DigestReachesAgentsWithTimesInSecondsSince2001)
{
    // 1500 ms after the reference date must come out as 1.5, which shows that the numeric form
    // keeps fractions of a second that the file form drops.
    const WorkspaceProjectStateCheckpoint state { .checkpointID = "s", .createdAt = DateTime::referenceDate + std::chrono::milliseconds(1500),
        .projectPath = "/p", .trigger = WorkspaceProjectCheckpointTrigger::turnEnd, .stateHash = "h", .projectFingerprint = "f",
        .folderCount = 1 };
    const WorkspaceProjectCardCheckpointSummary untouched { .cardID = "C", .presentInCurrentSnapshot = true, .currentHash = "h1" };
    const WorkspaceProjectCheckpointDigest digest { .projectPath = "/p", .latestProjectCheckpoint = state, .recentProjectCheckpoints = { state },
        .cardCheckpointSummaries = { untouched }, .generatedAt = DateTime::referenceDate + std::chrono::seconds(60) };

    // No date scope is active here, so toJSON uses the numeric form.
    const auto json = digest.toJSON();
    EXPECT_EQ(*json["generated_at"], AnyCodableValue(60.0));
    EXPECT_EQ(*(*json["latest_project_checkpoint"])["created_at"], AnyCodableValue(1.5));
    // Neither a reason nor an archive: both keys left out.
    EXPECT_FALSE((*json["latest_project_checkpoint"])["reason"]);
    EXPECT_FALSE((*json["latest_project_checkpoint"])["snapshot_path"]);
    // The counters nobody set appear as zeros, whereas optional fields without a value leave no
    // key.
    EXPECT_EQ((*json["card_checkpoint_summaries"])[0]->serialized(JsonWriteOptions::canonical()),
        R"({"added_count":0,"card_id":"C","current_hash":"h1","mutation_count":0,"present_in_current_snapshot":true,"removed_count":0,"updated_count":0})");
    EXPECT_EQ(WorkspaceProjectCheckpointDigest::fromJSON(json), digest);

    // A digest without checkpoints omits the single latest one but still writes the recent list as
    // an empty array, so readers can iterate over it without a presence check.
    const WorkspaceProjectCheckpointDigest empty { .projectPath = "/p" };
    EXPECT_FALSE(empty.toJSON()["latest_project_checkpoint"]);
    EXPECT_EQ(*empty.toJSON()["recent_project_checkpoints"], AnyCodableValue(JsonArray {}));
}

} // namespace
