// What the runner reads from tool outputs: in-band failures, the failure feedback, the
// mutation summary and the after-state hash, and the bookkeeping built on them.
#include "Agent/Runner/MutationBookkeeping.hpp"
#include "Agent/Runner/ToolOutputReading.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

AnyCodableValue json(std::string_view text)
{
    return AnyCodableValue::parse(text);
}

// In the table, an empty optional means the output counts as no failure. The status is compared
// trimmed and in any letter case, and only as a string on an object, so a bare array or a true
// status passes. A message wins over text, a blank message counts as missing, and error_code goes
// in front. An ok status does not hide failing results: entries a to d all fail, and the message
// keeps a, b and c.
TEST(ToolOutputReadingTests, InBandFailuresAreReadFromTheStatusAndTheResults)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases {
        { R"({"status":"Error"})", "status=error" },
        { R"({"status":" error ","error_code":"not_found","message":"No card."})", "not_found: No card." },
        { R"({"status":"error","message":"  ","text":"From text."})", "From text." },
        { R"({"status":"error","message":"From message.","text":"From text."})", "From message." },
        { R"({"status":"ok","results":[{"status":"error","card_id":"a","message":"m1"},{"status":"error","card_id":"b","message":"m2"},)"
          R"({"status":"error","card_id":"c","message":"m3"},{"status":"error","card_id":"d","message":"m4"}]})",
            "results=a: m1 | b: m2 | c: m3" },
        { R"({"results":[{"status":"error"},{"status":"error","card_id":7,"message":"bad"},{"status":"error","card_id":"","message":"m"}]})",
            "results=unknown error | 7: bad | m" },
        { R"({"results":[{"status":"failed","message":"m"},"error",{"status":null},{"status":["error"]}]})", std::nullopt },
        { R"({"status":"error","error_code":"partial","results":[{"status":"ERROR","message":"m"}]})", "partial; results=m" },
        { R"([{"status":"error"}])", std::nullopt },
        { R"({"status":true})", std::nullopt },
        { R"({"status":"ok"})", std::nullopt },
    };
    // Prints the JSON of a failing case, since the cases have no names.
    for (const auto& [output, message] : cases)
        EXPECT_EQ(ToolOutputReading::inBandToolErrorMessage(json(output)), message) << output;
}

TEST(ToolOutputReadingTests, FeedbackListsTheFirstThreeFailuresThenTheAdvice)
{
    std::vector<AgentObservation> failures;
    for (int i = 1; i <= 5; ++i)
        failures.push_back({ .toolName = "tool" + std::to_string(i), .error = "error " + std::to_string(i) });
    // The second failure loses its error text, so it must read "unknown error" and still take one
    // of the three listed places; failures four and five are dropped.
    failures[1].error.reset();
    EXPECT_EQ(ToolOutputReading::buildToolErrorFeedback(failures),
        "Tool tool1 failed with error: error 1\nTool tool2 failed with error: unknown error\nTool tool3 failed with error: error 3\n"
        "Adjust tool arguments or choose different tools. If unsure, request tool_details and try again with valid JSON arguments.");
}

TEST(ToolOutputReadingTests, SummariesAndHashesNeedTheirWholeShape)
{
    const auto summary = ToolOutputReading::mutationSummary(
        json(R"({"mutation":{"attempted":2,"succeeded":2,"failed":0,"changed_count":1,"changed_any":true}})"));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->changedAny);
    // The same object without changed_any gives no summary at all, rather than one with a default
    // filled in.
    EXPECT_FALSE(ToolOutputReading::mutationSummary(json(R"({"mutation":{"attempted":2,"succeeded":2,"failed":0,"changed_count":1}})")));
    EXPECT_FALSE(ToolOutputReading::mutationSummary(std::nullopt));

    const auto hash = [](std::string_view output) { return ToolOutputReading::mutationCheckpointAfterStateHash(json(output)); };
    EXPECT_EQ(hash(R"({"mutation_outcome":{"after_state_hash":"  abc  "}})"), "abc");
    // A blank hash in mutation_outcome counts as missing, so the lookup moves on to the
    // checkpoint's hash. The case above shows that a found hash is trimmed.
    EXPECT_EQ(hash(R"({"mutation_outcome":{"after_state_hash":" "},"project_checkpoint_ref":{"checkpoint":{"after_state_hash":"def"}}})"), "def");
    EXPECT_EQ(hash(R"({"project_checkpoint_ref":{"checkpoint":null}})"), std::nullopt);
    EXPECT_EQ(hash(R"("abc")"), std::nullopt);
}

TEST(ToolOutputReadingTests, TheRedundantOutputReportsANoEffectMutation)
{
    // The skipped call counts as attempted and succeeded but changed nothing, so its mutation
    // object has all the fields a summary needs, with changed_any false. The given message appears
    // both at the top and in the checkpoint reference.
    EXPECT_EQ(ToolOutputReading::redundantMutationOutput("Skipped."),
        json(R"({"status":"ok","message":"Skipped.","mutation":{"attempted":1,"succeeded":1,"failed":0,"changed_count":0,"changed_any":false},)"
             R"("mutation_outcome":{"status":"no_effect","reason_codes":["redundant_skip"],"target_card_ids":[],"changed_card_ids":[],)"
             R"("before_state_hash":null,"after_state_hash":null,"card_effects":[]},)"
             R"("project_checkpoint_ref":{"status":"unavailable","checkpoint":null,"message":"Skipped."}})"));
}

// Builds an edit_cards observation. Without a hash, mutation_outcome is left out altogether. A
// failed one keeps the same output, with succeeded at 1, so only its error field marks the
// failure.
AgentObservation mutation(bool changed, std::optional<std::string> hash, bool failed = false)
{
    JsonObject output { { "mutation", JsonObject { { "attempted", 1 }, { "succeeded", 1 }, { "failed", 0 }, { "changed_count", changed ? 1 : 0 }, { "changed_any", changed } } } };
    if (hash)
        output.set("mutation_outcome", JsonObject { { "after_state_hash", *hash } });
    AgentObservation observation { .toolName = "edit_cards", .output = AnyCodableValue(std::move(output)) };
    if (failed)
        observation.error = "failed";
    return observation;
}

TEST(MutationBookkeepingTests, RecordsDecideRedundancyByHashWhenBothAreKnownElseByRevision)
{
    MutationBookkeeping bookkeeping;
    auto first = mutation(true, "hash-one-0123456789");
    // A step is a list of signature and observation pointer pairs, so the observation must outlive
    // the call. The result is true here because the step changed something.
    EXPECT_TRUE(bookkeeping.recordStep({ { "sig", &first } }));
    EXPECT_TRUE(bookkeeping.isRedundant("sig"));
    // The message shows only the first 12 characters of the 19-character hash.
    EXPECT_EQ(bookkeeping.skipMessage(), "Skipped redundant mutation call at unchanged checkpoint state hash hash-one-012.");

    // A change without a hash clears the current hash; records then compare by revision.
    auto other = mutation(true, std::nullopt);
    // This second change moves the state from revision 1 to 2. "sig" was recorded at 1 and is
    // stale, while "other" was recorded at 2 and still matches.
    bookkeeping.recordStep({ { "other", &other } });
    EXPECT_FALSE(bookkeeping.currentStateHash());
    EXPECT_FALSE(bookkeeping.isRedundant("sig"));
    EXPECT_TRUE(bookkeeping.isRedundant("other"));
    EXPECT_EQ(bookkeeping.skipMessage(), "Skipped redundant mutation call at unchanged state revision 2.");

    // Differing hashes win over equal revisions; a failed call is never redundant.
    MutationBookkeeping hashes;
    auto hashed = mutation(true, "h1");
    hashes.recordStep({ { "a", &hashed } });
    auto unchanged = mutation(false, "h2");
    // A step without a change leaves the current hash at h1, though the record of "b" keeps its
    // own h2. The two hashes differ, so "b" may run again.
    hashes.recordStep({ { "b", &unchanged } });
    EXPECT_EQ(hashes.records().at("b").stateHash, "h2");
    EXPECT_EQ(hashes.currentStateHash(), "h1");
    EXPECT_FALSE(hashes.isRedundant("b"));
    auto failing = mutation(false, std::nullopt, true);
    EXPECT_FALSE(hashes.recordStep({ { "c", &failing } }));
    EXPECT_FALSE(hashes.isRedundant("c"));
    // The failed call had no hash of its own, so its record took the current h1. Its hash
    // therefore matches the current state, and only the failure keeps "c" from being redundant.
    EXPECT_EQ(hashes.records().at("c").stateHash, "h1");
}

} // namespace
} // namespace tolvin
