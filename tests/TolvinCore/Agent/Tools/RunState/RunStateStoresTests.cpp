// The three run-state stores: step records, conversation memory with its mutation
// events, and parked observation artifacts.
#include "RunStateTestSupport.hpp"

#include "Agent/Tools/RunState/AgentConversationMemoryStore.hpp"
#include "Agent/Tools/RunState/AgentObservationArtifactStore.hpp"
#include "Agent/Tools/RunState/AgentRunStateStore.hpp"
#include "Platform/Regex.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace tolvin {
namespace {

using namespace testing;

// Drives the three run-state stores directly, writing through their record and store calls and
// checking what they give back. Step records are read through snapshots, whose step numbers the
// helper here extracts in stored order. Conversation memory is checked for its limit per
// conversation and for the summaries and mutation events it derives from tool observations.
// Artifacts are checked for their size limit, ids and order of removal. Several expectations
// depend on the exact sequence of earlier calls, because clock readings and the number of stored
// items carry on through a test.
std::vector<int64_t> indices(const AgentRunStateStore::Snapshot& snapshot)
{
    std::vector<int64_t> result;
    for (const auto& step : snapshot.steps)
        result.push_back(step.stepIndex);
    return result;
}

TEST(AgentRunStateStore, KeepsOneRecordPerStepInIndexOrder)
{
    SteppingClock clock;
    const auto runID = Uuid::random();
    AgentRunStateStore store(runID, "lay out the cards", { historyItem(1) }, { "/tmp/a.png" }, SteppingClock::at(-10), clock.function());

    const auto fresh = store.snapshot();
    EXPECT_EQ(fresh.runID, runID);
    EXPECT_EQ(fresh.currentStepIndex, 0);
    EXPECT_TRUE(fresh.steps.empty());
    EXPECT_FALSE(fresh.outcome || fresh.outcomeMessage);

    // After the step come the plan, planner attempt, feedback and expansion level. The steps
    // arrive as 3, 1, -2, 2 and must come back sorted, with the negative one accepted. The current
    // step is 2 because that plan was recorded last, although 3 is higher.
    store.recordPlan(3, callPlan("a"), 1, "first", 0);
    store.recordPlan(1, callPlan("b"), std::nullopt, std::nullopt, 0);
    store.recordPlan(-2, callPlan("c"), std::nullopt, std::nullopt, 0);
    store.recordPlan(2, callPlan("d"), std::nullopt, std::nullopt, 1);
    auto snapshot = store.snapshot();
    EXPECT_EQ(indices(snapshot), (std::vector<int64_t> { -2, 1, 2, 3 }));
    EXPECT_EQ(snapshot.currentStepIndex, 2);

    // Observations for a step without a record create it and leave the current step.
    store.recordObservations(7, { observation("x") });
    snapshot = store.snapshot();
    EXPECT_EQ(snapshot.currentStepIndex, 2);
    // Refers into the local snapshot, so later store calls do not affect it, but assigning to
    // snapshot again before the checks below would invalidate it.
    const auto& seventh = snapshot.steps.back();
    EXPECT_EQ(seventh.stepIndex, 7);
    EXPECT_FALSE(seventh.plan || seventh.plannerAttempt || seventh.feedback || seventh.expansionLevel);
    ASSERT_EQ(seventh.observations.size(), 1u);

    // A later plan keeps the observations and replaces everything else, absent values too.
    store.recordObservations(3, { observation("y"), observation("z") });
    // The clock's readings count up from 0, so the number taken so far names the next one. The
    // updated time must therefore come from the recordPlan() call that follows.
    const auto before = clock.readings();
    store.recordPlan(3, callPlan("e"), std::nullopt, std::nullopt, 4);
    // Position 3 holds step 3 only because the records are now -2, 1, 2, 3, 7. Adding or removing
    // a lower step above would make the index point at another record.
    const auto third = store.snapshot().steps[3];
    EXPECT_EQ(third.plan, callPlan("e"));
    EXPECT_EQ(third.observations.size(), 2u);
    EXPECT_FALSE(third.plannerAttempt || third.feedback);
    EXPECT_EQ(third.expansionLevel, 4);
    EXPECT_EQ(third.updatedAt, SteppingClock::at(before));

    // Observations replace, never append; an empty list clears.
    store.recordObservations(3, { observation("w") });
    EXPECT_EQ(store.snapshot().steps[3].observations.size(), 1u);
    store.recordObservations(3, {});
    EXPECT_TRUE(store.snapshot().steps[3].observations.empty());

    // The latest outcome replaces the earlier one as a whole, even when the earlier one was a
    // failure.
    store.recordOutcome(AgentOutcome::failed, "first");
    store.recordOutcome(AgentOutcome::answer, "done");
    const auto ended = store.snapshot();
    EXPECT_EQ(ended.outcome, AgentOutcome::answer);
    EXPECT_EQ(ended.outcomeMessage, "done");
    // A snapshot is a copy.
    EXPECT_EQ(snapshot.steps.size(), 5u);
    // This snapshot was taken after step 7 was added but before step 3 received observations, so
    // it still has five steps and an empty list at position 3.
    EXPECT_EQ(snapshot.steps[3].observations.size(), 0u);
}

// Builds a tool output around a mutation summary. A part that is not given is left out as a key,
// not written as null, so the tests can exercise absent parts separately from malformed ones.
AnyCodableValue mutationOutput(AnyCodableValue mutation, std::optional<AnyCodableValue> outcome = std::nullopt,
    std::optional<AnyCodableValue> results = std::nullopt, std::optional<AnyCodableValue> reference = std::nullopt)
{
    JsonObject output { { "mutation", std::move(mutation) } };
    if (outcome)
        output.set("mutation_outcome", std::move(*outcome));
    if (results)
        output.set("results", std::move(*results));
    if (reference)
        output.set("project_checkpoint_ref", std::move(*reference));
    return output;
}

// A complete summary with all the fields needed to decode it. Tests copy it and erase a field to
// get one that does not decode.
const AnyCodableValue counts = JsonObject { { "attempted", 2 }, { "succeeded", 2 }, { "failed", 0 }, { "changed_count", 1 }, { "changed_any", true } };

TEST(AgentConversationMemoryStore, KeepsTheLatestRunsOfEachConversation)
{
    AgentConversationMemoryStore store(3);
    std::vector<Uuid> ids;
    for (int run = 1; run <= 5; ++run) {
        ids.push_back(Uuid::random());
        store.recordRun("chat", ids.back(), "query " + std::to_string(run), SteppingClock::at(run), SteppingClock::at(run + 1), {});
    }
    store.recordRun("Chat", Uuid::random(), "other", SteppingClock::at(0), SteppingClock::at(1), {});
    const auto runs = store.runs("chat");
    ASSERT_EQ(runs.size(), 3u);
    // With a limit of 3, runs 1 and 2 of five are forgotten, so the oldest left is run 3 at
    // ids[2]. Conversation names differ by case: the run stored under "Chat" neither shows up here
    // nor pushes one out.
    EXPECT_EQ(runs[0].runID, ids[2]);
    EXPECT_EQ(runs[2].runID, ids[4]);
    EXPECT_EQ(store.runs("Chat").size(), 1u);
    EXPECT_TRUE(store.runs("").empty());

    // A limit of 0 is raised to 1, so the second run replaces the first. The empty string works as
    // an ordinary conversation name.
    AgentConversationMemoryStore single(0);
    EXPECT_EQ(single.maxRunsPerConversation(), 1);
    single.recordRun("", ids[0], "a", {}, {}, {});
    single.recordRun("", ids[1], "b", {}, {}, {});
    ASSERT_EQ(single.runs("").size(), 1u);
    EXPECT_EQ(single.runs("")[0].query, "b");
}

// Checks the summary made from one result. Names are sorted and listed once, and an error counts
// as a failure even when its text is empty, as in the second use of "b".
TEST(AgentConversationMemoryStore, SummarisesToolsAndMutations)
{
    AgentConversationMemoryStore store(10);
    const AgentResult result {
        .outcome = AgentOutcome::askUser,
        .message = "Which one?",
        .steps = { AgentStep {}, AgentStep {} },
        .observations = {
            observation("b"),
            observation("a", mutationOutput(counts)),
            observation("b", std::nullopt, ""),
            // "e\u0301" and "é" are one name.
            observation("\xC3\xA9"),
            observation("e\xCC\x81", std::nullopt, "failed"),
        },
    };
    store.recordRun("c", Uuid::random(), "q", {}, {}, result);
    const auto memory = store.runs("c").at(0);
    EXPECT_EQ(memory.outcome, AgentOutcome::askUser);
    EXPECT_EQ(memory.stepCount, 2);
    EXPECT_EQ(memory.observationCount, 5);
    // The two spellings of é merge into the one seen first. Only the decomposed spelling failed,
    // so the failed list keeps that one: names are compared as equal but not rewritten.
    EXPECT_EQ(memory.toolsUsed, (std::vector<std::string> { "a", "b", "\xC3\xA9" }));
    EXPECT_EQ(memory.failedTools, (std::vector<std::string> { "b", "e\xCC\x81" }));
    ASSERT_EQ(memory.mutationEvents.size(), 1u);
    EXPECT_EQ(memory.mutationEvents[0],
        (AgentConversationMemoryStore::MutationEvent { .toolName = "a", .attempted = 2, .succeeded = 2, .changedCount = 1 }));
}

TEST(AgentConversationMemoryStore, ExtractsMutationEventsOnlyFromDecodableSummaries)
{
    using Store = AgentConversationMemoryStore;
    // A copy of the complete summary lacking one field, which is enough for the observation to
    // yield no event even when its outcome and results are usable.
    JsonObject withoutChangedAny = *counts.objectValue();
    withoutChangedAny.erase("changed_any");
    // Each entry tests one rule: " c2 " is trimmed, the second "c1" merges with the first, and the
    // number 7, the empty object and the bare string give no id. "c3" and "c4" count as targets
    // but not as changed, because "true" and 1 are not the boolean true.
    const AnyCodableValue results = JsonArray {
        JsonObject { { "card_id", " c2 " } },
        JsonObject { { "card_id", "c1" }, { "changed", true } },
        JsonObject { { "card_id", "c1" } },
        JsonObject { { "card_id", 7 } },
        JsonObject { { "card_id", "c3" }, { "changed", "true" } },
        JsonObject { { "card_id", "c4" }, { "changed", 1 } },
        JsonObject {},
        "c5",
    };
    const AnyCodableValue blankOutcome = JsonObject { { "status", "applied" }, { "reason_codes", JsonArray { "z", "a" } },
        { "target_card_ids", JsonArray { "  ", "" } }, { "changed_card_ids", JsonArray { "x" } }, { "card_effects", JsonArray {} } };
    const AnyCodableValue reference = JsonObject { { "status", "ok" },
        { "checkpoint", JsonObject { { "checkpoint_id", "k" }, { "command", "edit_cards" }, { "before_state_hash", "b" }, { "after_state_hash", "a" }, { "changed_any", true } } } };
    // Works on a copy, so the complete reference stays usable for the "outcome" observation. Only
    // the nested checkpoint loses its field.
    JsonObject referenceWithoutChangedAny = *reference.objectValue();
    (*referenceWithoutChangedAny.find("checkpoint")->objectValue()).erase("changed_any");

    const auto events = Store::extractMutationEvents({
        observation("none"),
        observation("empty", JsonObject {}),
        observation("array", JsonArray { counts }),
        observation("partial counts", mutationOutput(withoutChangedAny, blankOutcome, results)),
        observation("results", mutationOutput(counts, std::nullopt, results)),
        observation("outcome", mutationOutput(counts, blankOutcome, results, reference)),
        observation("broken outcome", mutationOutput(counts, JsonObject { { "status", "applied" } }, "not an array",
                                          JsonObject { { "status", "unavailable" }, { "message", "no board" } })),
        observation("ok without checkpoint", mutationOutput(counts, std::nullopt, std::nullopt, JsonObject { { "status", "ok" } })),
        observation("checkpoint without changed_any", mutationOutput(counts, std::nullopt, std::nullopt, referenceWithoutChangedAny)),
    });
    // Nine observations go in. The first four have no decodable summary and give nothing, so
    // events[0] belongs to "results" and the other positions follow the input order.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].toolName, "results");
    EXPECT_EQ(events[0].targetCardIDs, (std::vector<std::string> { "c1", "c2", "c3", "c4" }));
    EXPECT_EQ(events[0].changedCardIDs, std::vector<std::string> { "c1" });
    EXPECT_FALSE(events[0].outcomeStatus);

    // Blank outcome targets fall back to the results; its changed ids stand.
    EXPECT_EQ(events[1].outcomeStatus, AgentMutationOutcomeStatus::applied);
    // Reason codes keep the order they came in, unlike card ids, which are sorted.
    EXPECT_EQ(events[1].outcomeReasonCodes, (std::vector<std::string> { "z", "a" }));
    EXPECT_EQ(events[1].targetCardIDs, (std::vector<std::string> { "c1", "c2", "c3", "c4" }));
    EXPECT_EQ(events[1].changedCardIDs, std::vector<std::string> { "x" });
    EXPECT_EQ(events[1].projectCheckpointRef, (WorkspaceProjectMutationCheckpointRef { "k", "edit_cards", "b", "a", true }));

    // A broken outcome, results that are no array or an unusable checkpoint reference cost only
    // that part. The event itself remains, since its counts decoded.
    for (size_t index = 2; index < 5; ++index) {
        EXPECT_FALSE(events[index].outcomeStatus || events[index].projectCheckpointRef) << events[index].toolName;
        EXPECT_TRUE(events[index].targetCardIDs.empty() && events[index].outcomeReasonCodes.empty()) << events[index].toolName;
    }

    // Left-out keys stay out when written; reading requires the lists.
    const auto written = events[2].toJSON();
    EXPECT_FALSE(written["outcome_status"] || written["project_checkpoint_ref"]);
    EXPECT_EQ(Store::MutationEvent::fromJSON(written), events[2]);
    JsonObject withoutCodes = *written.objectValue();
    withoutCodes.erase("outcome_reason_codes");
    EXPECT_THROW(Store::MutationEvent::fromJSON(withoutCodes), DecodingError);

    // Ids are trimmed, blanks dropped and duplicates merged after trimming, so " b" and "b" become
    // one. Case is kept and sorting is by byte, which puts "B" ahead of "a".
    EXPECT_EQ(Store::normalizedCardIDs({ " b", "a\n", "b", "", "  ", "B" }), (std::vector<std::string> { "B", "a", "b" }));
}

TEST(AgentObservationArtifactStore, KeepsBoundedArtifactsOldestForgottenFirst)
{
    SteppingClock clock;
    AgentObservationArtifactStore store(8, 4000, "obs_", clock.function());
    const auto first = store.store("fetch_url", std::string(5000, 'x'));
    // The prefix is followed by a lowercase version 4 UUID: the fixed 4 is the version digit and
    // [89ab] the variant.
    EXPECT_TRUE(Regex::fixed("^obs_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$").hasMatch(first.id)) << first.id;
    EXPECT_EQ(first.charCount, 4000);
    EXPECT_TRUE(first.truncated);
    EXPECT_EQ(first.content, std::string(4000, 'x'));
    EXPECT_EQ(first.createdAt, SteppingClock::at(0));

    // Exactly 4000 characters is still within the limit. Only longer text is cut and marked.
    const auto exact = store.store("t", std::string(4000, 'y'));
    EXPECT_FALSE(exact.truncated);
    const auto empty = store.store("t", "");
    EXPECT_EQ(empty.charCount, 0);
    EXPECT_FALSE(empty.truncated);
    // Equal text is not shared: each call makes a new artifact with its own id and takes up its
    // own place in the store.
    EXPECT_NE(store.store("t", "same").id, store.store("t", "same").id);

    EXPECT_EQ(store.artifact(first.id), first);
    // Lookup needs the full id in its exact spelling. Dropping the four characters of "obs_" or
    // changing the case finds nothing.
    EXPECT_FALSE(store.artifact(first.id.substr(4)));
    std::string upper = first.id;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    EXPECT_FALSE(store.artifact(upper));

    // Eight kept: the ninth store forgets the first.
    for (int more = 0; more < 3; ++more)
        store.store("t", "more");
    // Five artifacts were stored above and three in the loop, which makes eight. This lookup reads
    // the first one just before the ninth arrives, and it is still forgotten: age counts from
    // storing, not from reading. Another store call earlier in the test would upset this count.
    EXPECT_TRUE(store.artifact(first.id));
    store.store("t", "ninth");
    EXPECT_FALSE(store.artifact(first.id));
    EXPECT_TRUE(store.artifact(exact.id));

    // Characters, not bytes or code points, are counted and never split.
    AgentObservationArtifactStore small(0, 3, "", clock.function());
    const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // woman, joiner, girl
    const std::string accented = "e\xCC\x81";
    // The text has four characters, the family, the accented e, 'a' and 'b', in 16 bytes. Three
    // are kept, so only 'b' goes and neither combined character is broken up.
    const auto cut = small.store("t", family + accented + "ab");
    EXPECT_EQ(cut.content, family + accented + "a");
    EXPECT_EQ(cut.charCount, 3);
    // The prefix is empty, so the id is the bare UUID of 36 characters.
    EXPECT_TRUE(cut.id.size() == 36);
    // With room for one artifact, storing the next one immediately forgets the previous.
    const auto newest = small.store("t", "x");
    EXPECT_FALSE(small.artifact(cut.id));
    EXPECT_TRUE(small.artifact(newest.id));
}

} // namespace
} // namespace tolvin
