// Observation compaction, the planner scratchpad and the no-progress fingerprints.
#include "Agent/Runner/NoProgressDetection.hpp"
#include "Agent/Runner/ObservationCompaction.hpp"
#include "Agent/Runner/PlannerScratchpad.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

// Checks how tool results are shortened for the planner and how a run that repeats itself is
// noticed. The tests build observations with observation(), often from JSON text read by json(),
// and compare the results with exact strings. Compaction puts the full text in an artifact store
// and leaves a reference behind, so one test follows that reference back. The scratchpad and the
// set of seen fingerprints keep state between calls, so the order of calls matters there.
AnyCodableValue json(std::string_view text)
{
    return AnyCodableValue::parse(text);
}

AgentObservation observation(std::string tool, AnyCodableValue output)
{
    return { .toolName = std::move(tool), .input = JsonObject { { "q", "x" } }, .output = std::move(output) };
}

TEST(ObservationCompactionTests, AnOutputIsParkedOnlyWhenItsTextIsLongerThanTheLimit)
{
    AgentObservationArtifactStore store(8, 4000, "obs_");
    // {"status":"ok","count":3,"items":[...]} pretty-printed is far over 40 characters.
    const auto output = json(R"({"status":"ok","count":3,"items":["a","b","c"]})");
    const auto length = static_cast<int64_t>(output.jsonString()->size());

    // A text exactly as long as the limit stays whole, so only a strictly longer one is parked. A
    // limit of 0 parks nothing instead of everything, which is why the next line also expects the
    // output unchanged.
    EXPECT_EQ(ObservationCompaction::compactForPlanner(observation("read", output), store, length).output, output);
    EXPECT_EQ(ObservationCompaction::compactForPlanner(observation("read", output), store, 0).output, output);

    const auto parked = ObservationCompaction::compactForPlanner(observation("read", output), store, length - 1);
    const auto& compacted = *parked.output;
    EXPECT_EQ(compacted.objectValue()->size(), 3u);
    EXPECT_EQ(*compacted["summary"], AnyCodableValue("status=ok, count=3"));
    // The ellipsis comes on top of the limit: first length - 1 characters of the JSON text, then
    // one more sign. Bytes and characters agree in the cut because this text is plain ASCII.
    EXPECT_EQ(*compacted["preview"]->stringValue(), output.jsonString()->substr(0, static_cast<size_t>(length - 1)) + "…");
    const auto artifact = store.artifact(*compacted["artifact_ref"]->operator[]("id")->stringValue());
    ASSERT_TRUE(artifact);
    EXPECT_EQ(artifact->content, *output.jsonString());
    EXPECT_EQ(*(*compacted["artifact_ref"])["chars"], AnyCodableValue(length));
    EXPECT_EQ(parked.input, AnyCodableValue(JsonObject { { "q", "x" } }));
}

TEST(ObservationCompactionTests, SummariesUseKnownMembersElseTheCutJsonText)
{
    EXPECT_EQ(ObservationCompaction::summary(json(R"({"message":" hi ","created":[1,2],"updated":[],"deleted":{"status":"ok"},"image_path":"x"})")),
        "message=hi, created=[1, …], updated=[], deleted={status=ok}");
    // Members come out in a fixed order, not that of the JSON: count is first in the text but last
    // in the summary. The nested object has nothing to show and shrinks to {…}, and a parsed 2.0
    // prints as 2, unlike the double 2.0 below.
    EXPECT_EQ(ObservationCompaction::summary(json(R"({"count":2.0,"summary":{"a":1}})")), "summary={…}, count=2");
    EXPECT_EQ(ObservationCompaction::summary(json(R"({"ratio":1.5})")), "{\n  \"ratio\" : 1.5\n}");
    EXPECT_EQ(ObservationCompaction::compactScalarValue(AnyCodableValue(2.0)), "2.0");
    EXPECT_EQ(ObservationCompaction::compactScalarValue(AnyCodableValue(1.5)), "1.5");
    const std::string longText(300, 'x');
    // The JSON text has 302 characters, 300 x and two quotes. What stays is the opening quote, 178
    // x and the ellipsis, 180 characters in all; size() counts bytes, so the ellipsis adds 3
    // there.
    EXPECT_EQ(ObservationCompaction::summary(AnyCodableValue(longText)).size(), std::string("\"").size() + 178 + std::string("…").size());
}

TEST(ObservationCompactionTests, ArtifactReadsAreCappedAtTheLimitOrAtLeast256Characters)
{
    const auto read = [](std::string content, JsonObject extra = {}) {
        extra.set("content", std::move(content));
        return observation("read_observation_artifact", std::move(extra));
    };
    const auto shortRead = ObservationCompaction::compactArtifactRead(read(std::string(256, 'a')), 0);
    EXPECT_FALSE((*shortRead.output)["content_truncated_in_observation"]);

    // Unlike in compactForPlanner, 0 does not switch the cut off: the limit is raised to 256, so
    // 300 characters lose 44. has_more turns true because the read did not carry one.
    const auto capped = ObservationCompaction::compactArtifactRead(read(std::string(300, 'a')), 0);
    EXPECT_EQ(*(*capped.output)["content"], AnyCodableValue(std::string(256, 'a') + "…"));
    EXPECT_EQ(*(*capped.output)["content_truncated_in_observation"], AnyCodableValue(true));
    EXPECT_EQ(*(*capped.output)["has_more"], AnyCodableValue(true));

    // A has_more already in the output wins, even though 100 of the 600 characters are cut here.
    const auto keepsHasMore = ObservationCompaction::compactArtifactRead(read(std::string(600, 'a'), { { "has_more", false } }), 500);
    EXPECT_EQ(*(*keepsHasMore.output)["has_more"], AnyCodableValue(false));
    EXPECT_EQ((*keepsHasMore.output)["content"]->stringValue()->size(), 500 + std::string("…").size());
}

TEST(PlannerScratchpadTests, EntriesDigestOutputsAndTheNewestComeFirst)
{
    PlannerScratchpad scratchpad;
    EXPECT_EQ(scratchpad.rendered(), "none yet");

    scratchpad.record(observation("create_cards", json(R"({"status":"ok","created_card_ids":["A","B"],"mutation":{"changed_any":true}})")));
    scratchpad.record({ .toolName = "fetch_url", .error = "timeout" });
    scratchpad.record(observation("list_card_layouts", json(R"({"results":[{"card_id":"A","status":"ok"}],"zoom":0.5})")));
    scratchpad.record(observation("screenshot", json(R"({"other":1})")));
    scratchpad.record({ .toolName = "noop" });
    // A list shows its count and first element, the mutation object its number of keys, a fraction
    // three decimals. Where no member is picked out the JSON text is used, and without output or
    // error the entry is just ok.
    EXPECT_EQ(scratchpad.rendered(),
        "- noop: ok\n"
        "- screenshot: {\n  \"other\" : 1\n}\n"
        "- list_card_layouts: zoom=0.500, results=1 items; first{card_id=A,status=ok}\n"
        "- fetch_url: error timeout\n"
        "- board_update via create_cards: status=ok, created_card_ids=2 items; first=\"A\", mutation=1 keys");

    for (int i = 0; i < 25; ++i)
        scratchpad.append("entry " + std::to_string(i));
    // Five recorded entries and 25 appended ones make 30; the oldest ten go, which leaves entry 5
    // to entry 24. entries() runs oldest first, the rendering the other way round.
    EXPECT_EQ(scratchpad.entries().size(), 20u);
    EXPECT_EQ(scratchpad.entries().front(), "entry 5");
    EXPECT_TRUE(scratchpad.rendered().starts_with("- entry 24\n- entry 23\n"));
}

TEST(PlannerScratchpadTests, RenderingTakesWholeLinesUpTo2000Characters)
{
    PlannerScratchpad scratchpad;
    for (int i = 0; i < 20; ++i)
        scratchpad.append(std::string(1, char('a' + i)) + std::string(300, '.'));
    // Each line is "- " + 220 characters: eight lines and their line breaks fit (1783),
    // a ninth would pass 2000.
    const auto rendered = scratchpad.rendered();
    EXPECT_EQ(std::count(rendered.begin(), rendered.end(), '\n'), 7);
    EXPECT_TRUE(rendered.starts_with("- t"));
    EXPECT_EQ(scratchpad.entries().front().size(), 219 + std::string("…").size());
}

TEST(NoProgressDetectionTests, FingerprintsIgnoreIdsTimesAndStateHashes)
{
    const auto first = observation("read", json(R"({"rows":["a"],"Request_ID":"r1","nested":{"created_at":"x","ref":"6F9619FF-8B86-D011-B42D-00C04FC964FF"},)"
                                                R"("when":"2026-01-01T10:00:00Z","artifact_ref":{"id":"obs_1"}})"));
    const auto second = observation("read", json(R"({"rows":["a"],"Request_ID":"r2","nested":{"created_at":"y","ref":"0e2c4a2e-8b86-4011-b42d-00c04fc964ff"},)"
                                                 R"("when":"2026-03-01T10:00:00.125+02:00","artifact_ref":{"id":"obs_2"}})"));
    EXPECT_EQ(NoProgressDetection::observationFingerprint(first), NoProgressDetection::observationFingerprint(second));
    // Keys are sorted; Request_ID, created_at and artifact_ref disappear, and a UUID or timestamp
    // under another key becomes a placeholder. Real content such as rows stays, so a change there
    // gives a new fingerprint.
    EXPECT_EQ(NoProgressDetection::observationFingerprint(first),
        R"(read|{"q":"x"}|{"nested":{"ref":"<uuid>"},"rows":["a"],"when":"<timestamp>"}|null)");

    auto changed = second;
    changed.output = json(R"({"rows":["b"]})");
    EXPECT_NE(NoProgressDetection::observationFingerprint(first), NoProgressDetection::observationFingerprint(changed));
}

TEST(NoProgressDetectionTests, AStepWithoutNewFingerprintsOrObservationsMakesNoProgress)
{
    std::set<std::string> seen;
    const std::vector<AgentObservation> step { observation("read", json(R"({"rows":1})")) };
    // The call adds what it finds to seen, so these lines depend on their order: the first call
    // meets a new fingerprint, the second finds it already there. Passing true counts as progress
    // even then.
    EXPECT_FALSE(NoProgressDetection::stepNoProgressSummary(step, false, seen).noProgress);
    EXPECT_TRUE(NoProgressDetection::stepNoProgressSummary(step, false, seen).noProgress);
    EXPECT_FALSE(NoProgressDetection::stepNoProgressSummary(step, true, seen).noProgress);
    EXPECT_TRUE(NoProgressDetection::stepNoProgressSummary({}, false, seen).noProgress);
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
} // namespace tolvin
