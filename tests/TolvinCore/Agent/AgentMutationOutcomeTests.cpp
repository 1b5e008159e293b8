#include "Agent/AgentMutationOutcome.hpp"
#include "AgentTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::sortedKeys;
using Status = AgentMutationOutcomeStatus;

namespace {

AgentMutationOutcome sampleOutcome()
{
    return {
        .status = Status::partial,
        .reasonCodes = { "partial_failure" },
        .targetCardIDs = { "A", "B" },
        .changedCardIDs = { "A", "B" },
        .beforeStateHash = "h1",
        .afterStateHash = "h2",
        .cardEffects = { { .cardID = "A", .changed = true, .changeType = "content", .beforeHash = "a1", .afterHash = "a2" }, { .cardID = "B", .changed = false } },
    };
}

TEST(AgentMutationSummary, StatusFollowsTheFirstMatchingRule)
{
    struct Case {
        int64_t attempted, succeeded, failed;
        bool changedAny;
        Status status;
    };
    const Case cases[] = {
        { 0, 0, 0, false, Status::noEffect },
        { 3, 3, 0, true, Status::applied },
        { 3, 3, 0, false, Status::noEffect },
        { 3, 0, 3, false, Status::failed },
        { 3, 2, 1, true, Status::partial },
        { 3, 0, 1, true, Status::partial },
        { 3, 0, 1, false, Status::failed },
        { 0, 0, 1, false, Status::noEffect },
        { 2, 0, 0, false, Status::failed },
        { 3, 1, 2, false, Status::partial },
        { 2, 2, 2, true, Status::failed },
        { 0, 0, 0, true, Status::applied },
        { 0, 1, 0, false, Status::noEffect },
        { -1, 0, 0, false, Status::failed },
        { 1, 0, -1, true, Status::applied },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.attempted << "," << c.succeeded << "," << c.failed << "," << c.changedAny);
        // changedCount plays no part.
        for (int64_t changedCount : { int64_t(0), int64_t(7) }) {
            const AgentMutationSummary summary { c.attempted, c.succeeded, c.failed, changedCount, c.changedAny };
            EXPECT_EQ(summary.outcomeStatus(), c.status);
        }
    }
}

TEST(AgentMutationSummary, RoundTripsWithSnakeCaseKeys)
{
    const AgentMutationSummary summary { 3, 2, 1, 2, true };
    EXPECT_EQ(summary.toJSON().serialized(), R"({"attempted":3,"succeeded":2,"failed":1,"changed_count":2,"changed_any":true})");
    EXPECT_EQ(AgentMutationSummary::fromJSON(summary.toJSON()), summary);
    EXPECT_THROW(decodeJSON<AgentMutationSummary>(R"({"attempted":3,"succeeded":2,"failed":1,"changed_count":2,"changed_any":1})"), DecodingError);
    EXPECT_THROW(decodeJSON<AgentMutationSummary>(R"({"attempted":3,"succeeded":2,"failed":1,"changed_any":true})"), DecodingError);
}

TEST(AgentMutationOutcome, WritesRequiredKeysAndOmitsAbsentHashes)
{
    const AgentMutationOutcome bare { .status = Status::noEffect };
    EXPECT_EQ(bare.toJSON().serialized(), R"({"status":"no_effect","reason_codes":[],"target_card_ids":[],"changed_card_ids":[],"card_effects":[]})");
    EXPECT_EQ(AgentMutationOutcome::fromJSON(bare.toJSON()), bare);

    const AgentMutationCardEffect effect { .cardID = "X", .changed = false };
    EXPECT_EQ(effect.toJSON().serialized(), R"({"card_id":"X","changed":false})");

    const auto full = sampleOutcome();
    const auto json = full.toJSON();
    EXPECT_EQ(json.objectValue()->keys(),
        (std::vector<std::string> { "status", "reason_codes", "target_card_ids", "changed_card_ids", "before_state_hash", "after_state_hash", "card_effects" }));
    EXPECT_EQ(decodeJSON<AgentMutationOutcome>(json.serialized()), full);
}

TEST(AgentMutationOutcome, ReadsNullHashesAsAbsentAndStatusStrictly)
{
    const auto outcome = decodeJSON<AgentMutationOutcome>(
        R"({"status":"no_effect","reason_codes":[],"target_card_ids":[],"changed_card_ids":[],"card_effects":[{"card_id":"A","changed":true,"after_hash":null}],"after_state_hash":null,"x":1})");
    EXPECT_EQ(outcome.status, Status::noEffect);
    EXPECT_FALSE(outcome.afterStateHash);
    EXPECT_FALSE(outcome.cardEffects.at(0).afterHash);

    const char* failing[] = {
        R"({"status":"noEffect","reason_codes":[],"target_card_ids":[],"changed_card_ids":[],"card_effects":[]})",
        R"({"status":"Applied","reason_codes":[],"target_card_ids":[],"changed_card_ids":[],"card_effects":[]})",
        R"({"status":"applied","target_card_ids":[],"changed_card_ids":[],"card_effects":[]})",
        R"({"status":"applied","reason_codes":[1],"target_card_ids":[],"changed_card_ids":[],"card_effects":[]})",
        R"({"status":"applied","reason_codes":[],"target_card_ids":[],"changed_card_ids":[],"card_effects":[{"changed":true}]})",
        R"({"status":"applied","reason_codes":[],"target_card_ids":[],"changed_card_ids":[],"card_effects":[],"before_state_hash":3})",
    };
    for (const char* text : failing) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJSON<AgentMutationOutcome>(text), DecodingError);
    }
}

TEST(AgentMutationOutcome, EqualityAndHashFollowEveryFieldInOrder)
{
    const auto a = sampleOutcome();
    auto reordered = a;
    std::swap(reordered.changedCardIDs[0], reordered.changedCardIDs[1]);
    EXPECT_NE(a, reordered);
    auto noHash = a;
    noHash.beforeStateHash.reset();
    EXPECT_NE(a, noHash);
    EXPECT_EQ(std::hash<AgentMutationOutcome> {}(a), std::hash<AgentMutationOutcome> {}(sampleOutcome()));
}

} // namespace
