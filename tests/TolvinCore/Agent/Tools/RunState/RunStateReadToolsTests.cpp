// The read tools over the run-state stores: specs, answers (as goldens) and their edges.
#include "RunStateTestSupport.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/RunState/ReadConversationMemoryTool.hpp"
#include "Agent/Tools/RunState/ReadConversationStateTool.hpp"
#include "Agent/Tools/RunState/ReadObservationArtifactTool.hpp"
#include "Agent/Tools/RunState/ReadProjectCheckpointStateTool.hpp"
#include "Agent/Tools/RunState/ReadTaskStateTool.hpp"
#include "Agent/Tools/RunState/RunStateToolError.hpp"
#include "Platform/Unicode.hpp"
#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tolvin {
namespace {

using namespace testing;

// Seeds run-state stores with fixed data, runs the read tools over them and checks the answers.
// Short facts are asserted in place, while whole answers are gathered under labels and compared
// with one golden per test once the body has ended. The fixtures build on each other: the base
// holds clock and answers, and derived ones add a store and then the tool reading it, so
// construction order matters. Golden answers stay repeatable because run ids, times and texts are
// fixed and the random artifact id is replaced. Malformed input is expected to throw, while an
// unknown artifact is answered with a status.
const Uuid runID = *Uuid::fromString("5D1E2C3B-4A59-4687-9A0B-1C2D3E4F5A6B");

// Gives the text of the exception the call throws, or "" when it returns normally, so comparing
// with "" asserts that the call was accepted. An exception not derived from std::exception passes
// through.
std::string message(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

// Collects one field from each item of a list in the answer, keeping the list's order, so a single
// comparison checks both selection and order. The list and the field must be present, since both
// are dereferenced without a check.
JsonArray texts(const AnyCodableValue& answer, std::string_view listKey, std::string_view key)
{
    JsonArray values;
    for (const auto& item : *answer[listKey]->arrayValue())
        values.push_back(*item[key]);
    return values;
}

// Every spec of the five tools, in one golden.
TEST(RunStateReadTools, SpecsMatchTheirGolden)
{
    // One store serves both run-state tools, and no run is recorded because only the specs are
    // asked for. The order of the vector below matters: the checks on notes pick specs by
    // position, 0 for artifacts, 2 for checkpoints, 3 for conversation state and 4 for task state.
    const auto runState = std::make_shared<AgentRunStateStore>(runID, "q", std::vector<AgentHistoryItem> {}, std::vector<std::string> {}, Date {});
    const std::vector<AgentToolSpec> specs {
        ReadObservationArtifactTool(std::make_shared<AgentObservationArtifactStore>(8, 4000, "obs_")).spec(),
        ReadConversationMemoryTool(std::make_shared<AgentConversationMemoryStore>(10), "chat").spec(),
        ReadProjectCheckpointStateTool("/tmp/project", nullptr).spec(),
        ReadConversationStateTool(runState).spec(),
        ReadTaskStateTool(runState).spec(),
    };
    JsonArray all;
    for (const auto& spec : specs) {
        EXPECT_EQ(spec.execution, AgentToolExecutionMode::serial) << spec.name;
        EXPECT_FALSE(spec.mediaOutputPaths) << spec.name;
        all.push_back(spec.toJSON());
    }
    // These counts are in user-perceived characters, not bytes, so rewording the notes means
    // updating both the number here and the golden.
    EXPECT_EQ(unicode::graphemeCount(*specs[0].notes), 149u);
    EXPECT_EQ(unicode::graphemeCount(*specs[3].notes), 288u);
    EXPECT_EQ(unicode::graphemeCount(*specs[4].notes), 412u);
    EXPECT_FALSE(specs[2].notes->ends_with("\n"));
    expectMatchesGolden(*AnyCodableValue(all).jsonString() + "\n", "Agent/RunState/read_tool_specs.json");
}

// Shared base that turns recorded answers into a golden. A derived fixture supplies the tool name,
// and the test body calls record() for each answer worth keeping whole.
class RunStateReadToolsAnswers : public ::testing::Test {
protected:
    void record(std::string label, AnyCodableValue answer) { m_answers.set(std::move(label), std::move(answer)); }
    // One golden per test that records answers: "<tool>.<test>.json".
    void TearDown() override
    {
        // A test that records nothing needs no golden. After a failed assertion the recorded
        // answers may be incomplete or wrong, so the comparison is skipped and the first failure
        // stays the one reported.
        if (m_answers.empty() || HasFailure())
            return;
        // The running test's name is part of the golden's path, so renaming a test, or changing
        // toolName(), means renaming its golden as well.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        expectMatchesGolden(*AnyCodableValue(m_answers).jsonString() + "\n", "Agent/RunState/" + toolName() + "." + test + ".json");
    }
    virtual std::string toolName() const = 0;

    // Lives in the base so that it is constructed before the derived members and constructors that
    // take its function. The stores draw their times from it, and an extra store call early in a
    // test shifts the later times seen in the golden.
    SteppingClock m_clock;
    JsonObject m_answers;
};

// Reads artifacts back from a store that keeps 8 of them, at up to 20000 characters each. The
// store is declared before the tool because the tool's initialiser uses it.
class ReadObservationArtifactAnswers : public RunStateReadToolsAnswers {
protected:
    std::string toolName() const override { return "read_observation_artifact"; }
    // The answer with the random id replaced, for the golden.
    AnyCodableValue call(const AnyCodableValue& input, const std::string& id)
    {
        auto answer = m_tool.run(input, context(), {});
        // The id is replaced only when it equals the expected one. A different id, such as
        // "obs_missing" in the not-found answer, stays visible and reaches the golden unchanged.
        if (answer["artifact_id"] && *answer["artifact_id"] == AnyCodableValue(id))
            answer.objectValue()->set("artifact_id", "obs_ID");
        return answer;
    }

    std::shared_ptr<AgentObservationArtifactStore> m_store = std::make_shared<AgentObservationArtifactStore>(8, 20000, "obs_", m_clock.function());
    ReadObservationArtifactTool m_tool { m_store };
};

TEST_F(ReadObservationArtifactAnswers, PagesThroughTheStoredText)
{
    // 10000 letters fit under the store's limit of 20000, so nothing is cut. The repeating
    // alphabet makes a shifted page visible: offset 4000 falls on 'w' (4000 % 26 = 22) and offset
    // 8000 on 's' (8000 % 26 = 18).
    std::string text;
    for (int index = 0; index < 10000; ++index)
        text += char('a' + index % 26);
    const auto artifact = m_store->store("fetch_url", text);
    const auto id = artifact.id;
    const auto input = [&](JsonObject extra) {
        extra.set("artifact_id", id);
        return AnyCodableValue(std::move(extra));
    };

    // With no size given, a page holds 4000 characters. 6000 of the 10000 remain after it, so
    // has_more is true and the next offset is 4000.
    const auto first = call(input({}), id);
    EXPECT_EQ(*first["content"], AnyCodableValue(text.substr(0, 4000)));
    EXPECT_EQ(*first["has_more"], AnyCodableValue(true));
    EXPECT_EQ(*first["next_offset_chars"], AnyCodableValue(4000));
    EXPECT_TRUE(first["created_at"]->isDouble() || first["created_at"]->isInt());
    // The golden takes chosen fields only. The content was already compared above, and leaving it
    // out keeps 4000 letters from the file.
    record("first page", AnyCodableValue(JsonObject { { "status", *first["status"] }, { "chars", *first["chars"] }, { "returned_chars", *first["returned_chars"] },
                                   { "has_more", *first["has_more"] }, { "next_offset_chars", *first["next_offset_chars"] }, { "created_at", *first["created_at"] } }));

    // Only 2000 characters are left from offset 8000, less than a default page, so this page is
    // the last and the key for the next offset is absent rather than null.
    const auto last = call(input({ { "offset_chars", 8000 } }), id);
    EXPECT_EQ(*last["content"], AnyCodableValue(text.substr(8000)));
    EXPECT_EQ(*last["has_more"], AnyCodableValue(false));
    EXPECT_FALSE(last["next_offset_chars"]);

    // Sizes clamp to 256...8000, offsets to 0 and up; past the end is an empty chunk.
    for (const auto& [asked, effective] : std::vector<std::pair<int64_t, int64_t>> { { 100, 256 }, { 0, 256 }, { -5, 256 }, { 20000, 8000 }, { 300, 300 } })
        EXPECT_EQ(*call(input({ { "max_chars", asked } }), id)["max_chars"], AnyCodableValue(effective)) << asked;
    // Offset -5 is read as 0 and does not shorten the page: all 256 characters asked for come
    // back.
    const auto negative = call(input({ { "offset_chars", -5 }, { "max_chars", 256 } }), id);
    EXPECT_EQ(*negative["offset_chars"], AnyCodableValue(0));
    EXPECT_EQ(*negative["returned_chars"], AnyCodableValue(256));
    // This is the largest int64_t, so adding even the smallest page size of 256 to it would
    // overflow. The expected answer is still an ordinary "ok" with an empty chunk.
    const auto beyond = call(input({ { "offset_chars", int64_t(9223372036854775807) } }), id);
    record("beyond the end", JsonObject { { "content", *beyond["content"] }, { "returned_chars", *beyond["returned_chars"] }, { "has_more", *beyond["has_more"] } });
    EXPECT_EQ(*beyond["status"], AnyCodableValue("ok"));
    EXPECT_EQ(*beyond["content"], AnyCodableValue(""));

    // Never stored, or asked for in another spelling: not found, answered.
    record("not found", call(JsonObject { { "artifact_id", "obs_missing" }, { "offset_chars", -3 }, { "max_chars", 9000 } }, id));
    // The same store still answers for the real id, so the miss above comes from the id alone. Ids
    // are matched by exact case, which is why the uppercased spelling is not found.
    EXPECT_EQ(*call(input({}), id)["status"], AnyCodableValue("ok"));
    EXPECT_EQ(*call(JsonObject { { "artifact_id", unicode::uppercased(id) } }, id)["status"], AnyCodableValue("not_found"));

    // A missing id or a size given as a string is a malformed request and throws, unlike a
    // well-formed id that nothing is stored under.
    EXPECT_THROW(m_tool.run(JsonObject {}, context(), {}), DecodingError);
    EXPECT_THROW(m_tool.run(input({ { "max_chars", "100" } }), context(), {}), DecodingError);
}

TEST_F(ReadObservationArtifactAnswers, EmptyAndCutArtifactsAndWholeCharacters)
{
    const auto empty = m_store->store("t", "");
    record("empty artifact", call(JsonObject { { "artifact_id", empty.id } }, empty.id));

    // Of 500 characters the store keeps 300 and marks the artifact as truncated. has_more refers
    // to the stored text, so it is false once those 300 are returned: the 200 dropped characters
    // cannot be reached by paging.
    const auto cut = std::make_shared<AgentObservationArtifactStore>(1, 300, "obs_", m_clock.function());
    const auto stored = cut->store("big", std::string(500, 'z'));
    ReadObservationArtifactTool tool(cut);
    const auto answer = tool.run(JsonObject { { "artifact_id", stored.id } }, context(), {});
    EXPECT_EQ(*answer["chars"], AnyCodableValue(300));
    EXPECT_EQ(*answer["truncated"], AnyCodableValue(true));
    EXPECT_EQ(*answer["has_more"], AnyCodableValue(false));

    // Two emoji joined by a zero-width joiner: 11 bytes and three code points, but one character
    // to the reader.
    const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    // Arguments are text, offset and count, both in characters. In this text 'a' is 0, 'b' is 1,
    // the family is 2 and 'c' is 3, so offset 1 with count 3 gives 'b', the family and 'c'. A
    // count of 1 is honoured here, so the minimum of 256 is not applied at this level.
    EXPECT_EQ(ReadObservationArtifactTool::chunk("ab" + family + "cd", 2, 1), family);
    EXPECT_EQ(ReadObservationArtifactTool::chunk("ab" + family + "cd", 1, 3), "b" + family + "c");
    // An offset equal to the length is the first one past the text and gives an empty chunk, as
    // does a count of 0.
    EXPECT_EQ(ReadObservationArtifactTool::chunk("abc", 3, 5), "");
    EXPECT_EQ(ReadObservationArtifactTool::chunk("abc", 0, 0), "");
}

class ReadConversationMemoryAnswers : public RunStateReadToolsAnswers {
protected:
    std::string toolName() const override { return "read_conversation_memory"; }

    // Records runs 1 to count with predictable contents. The count must stay at 9 or below,
    // because the run number fills the single last digit of the UUID string and the parsed result
    // is dereferenced unchecked. Run 3, for example, gets an id ending in 3, "query 3", a start at
    // 30 and an end at 35.
    void recordRuns(int count)
    {
        for (int run = 1; run <= count; ++run) {
            const AgentResult result { .outcome = AgentOutcome::answer, .message = "done " + std::to_string(run), .steps = { AgentStep {} },
                .observations = { observation("edit_cards", JsonObject { { "mutation", JsonObject { { "attempted", 1 }, { "succeeded", 1 }, { "failed", 0 }, { "changed_count", 1 }, { "changed_any", true } } },
                                                                    { "results", JsonArray { JsonObject { { "card_id", "C" + std::to_string(run) }, { "changed", true } } } } }) } };
            m_store->recordRun("chat", *Uuid::fromString("00000000-0000-4000-8000-00000000000" + std::to_string(run)), "query " + std::to_string(run),
                SteppingClock::at(run * 10), SteppingClock::at(run * 10 + 5), result);
        }
    }

    // The limit of 10 exceeds the five runs recorded below, so a shorter answer comes from the
    // tool's limit and not from the store forgetting runs.
    std::shared_ptr<AgentConversationMemoryStore> m_store = std::make_shared<AgentConversationMemoryStore>(10);
    ReadConversationMemoryTool m_tool { m_store, "chat" };
};

TEST_F(ReadConversationMemoryAnswers, ReturnsTheLatestRunsOldestFirst)
{
    // Must come before recordRuns(), since it captures the answer for a conversation with nothing
    // recorded.
    record("no runs", m_tool.run(JsonObject { { "limit", 3 } }, context(), {}));
    recordRuns(5);
    const auto queries = [&](const AnyCodableValue& input) { return texts(m_tool.run(input, context(), {}), "runs", "query"); };
    EXPECT_EQ(queries(JsonObject {}).size(), 5u);
    EXPECT_EQ(queries(JsonObject { { "limit", 2 } }), (JsonArray { "query 4", "query 5" }));
    // Zero and negative limits are raised to 1 and give the newest run. A limit of 100 gives the
    // five there are, and null behaves like a missing limit.
    EXPECT_EQ(queries(JsonObject { { "limit", 0 } }), JsonArray { "query 5" });
    EXPECT_EQ(queries(JsonObject { { "limit", -4 } }), JsonArray { "query 5" });
    EXPECT_EQ(queries(JsonObject { { "limit", 100 } }).size(), 5u);
    EXPECT_EQ(queries(JsonObject { { "limit", nullptr } }).size(), 5u);
    record("limit 1", m_tool.run(JsonObject { { "limit", 1 } }, context(), {}));
    // The total counts the stored runs and not the returned ones, so a caller can tell that four
    // more exist.
    EXPECT_EQ(*m_tool.run(JsonObject { { "limit", 1 } }, context(), {})["total_runs"], AnyCodableValue(5));
    EXPECT_THROW(m_tool.run(JsonObject { { "limit", "2" } }, context(), {}), DecodingError);
    EXPECT_THROW(m_tool.run(JsonArray {}, context(), {}), DecodingError);
}

// Seeds the run-state store that the conversation-state and task-state tests share: a history of
// "turn 1" to "turn 20" and a run started at -50.
class RunStateToolsAnswers : public RunStateReadToolsAnswers {
protected:
    RunStateToolsAnswers()
    {
        std::vector<AgentHistoryItem> history;
        for (int number = 1; number <= 20; ++number)
            history.push_back(historyItem(number));
        // Index 19 is "turn 20", the item that stays in the answer at any history limit. Giving it
        // a timestamp and an image brings both into the golden that keeps the latest two turns.
        history[19].timestamp = SteppingClock::at(-100);
        history[19].imageSources = std::vector<std::string> { "/tmp/shot.png" };
        // The store is created in the constructor body, which finishes before a derived fixture
        // initialises its tool, so the tool receives this pointer and not a null one.
        m_store = std::make_shared<AgentRunStateStore>(runID, "arrange the slides", std::move(history), std::vector<std::string> { "/tmp/q.png" },
            SteppingClock::at(-50), m_clock.function());
    }

    AnyCodableValue call(AgentTool& tool, const AnyCodableValue& input) { return tool.run(input, context(), {}); }

    std::shared_ptr<AgentRunStateStore> m_store;
};

class ReadConversationStateAnswers : public RunStateToolsAnswers {
protected:
    std::string toolName() const override { return "read_conversation_state"; }
    ReadConversationStateTool m_tool { m_store };
};

TEST_F(ReadConversationStateAnswers, ReturnsTheLatestHistoryAndProgress)
{
    const auto contents = [&](const AnyCodableValue& input) { return texts(call(m_tool, input), "history", "content"); };
    // The default limit is 12, so of 20 turns the answer starts at turn 9 (20 - 12 + 1) and ends
    // at turn 20, while history_count still reports 20.
    const auto defaults = call(m_tool, JsonObject {});
    EXPECT_EQ(*defaults["history_count"], AnyCodableValue(20));
    EXPECT_EQ(texts(defaults, "history", "content").front(), AnyCodableValue("turn 9"));
    EXPECT_EQ(texts(defaults, "history", "content").size(), 12u);
    EXPECT_TRUE(defaults["started_at"]->isDouble() || defaults["started_at"]->isInt());
    // Before an outcome is recorded both outcome keys are left out. These checks have to run ahead
    // of the recordOutcome() call further down.
    EXPECT_FALSE(defaults["outcome"] || defaults["outcome_message"]);
    EXPECT_EQ(*defaults["total_steps"], AnyCodableValue(0));
    EXPECT_EQ(*defaults["current_step_index"], AnyCodableValue(0));
    EXPECT_EQ(contents(JsonObject { { "history_limit", 100 } }).size(), 20u);
    EXPECT_EQ(contents(JsonObject { { "history_limit", 0 } }), JsonArray { "turn 20" });
    EXPECT_EQ(contents(JsonObject { { "history_limit", -3 } }), JsonArray { "turn 20" });
    EXPECT_EQ(contents(JsonObject { { "history_limit", nullptr } }).size(), 12u);
    // Leaving the history out removes the list but not its count, and the limit of 1 has no effect
    // on that count.
    const auto without = call(m_tool, JsonObject { { "include_history", false }, { "history_limit", 1 } });
    EXPECT_FALSE(without["history"]);
    EXPECT_EQ(*without["history_count"], AnyCodableValue(20));
    EXPECT_THROW(call(m_tool, JsonObject { { "history_limit", "5" } }), DecodingError);

    m_store->recordPlan(0, callPlan("search_cards"), 1, std::nullopt, 0);
    m_store->recordOutcome(AgentOutcome::askUser, "Which deck?");
    record("latest two with an outcome", call(m_tool, JsonObject { { "history_limit", 2 } }));

    const auto empty = std::make_shared<AgentRunStateStore>(runID, "q", std::vector<AgentHistoryItem> {}, std::vector<std::string> {}, SteppingClock::at(0));
    ReadConversationStateTool emptyTool(empty);
    record("no history", call(emptyTool, JsonObject {}));
}

class ReadTaskStateAnswers : public RunStateToolsAnswers {
protected:
    std::string toolName() const override { return "read_task_state"; }

    // Steps 0 to 3 with plans; step 1 with observations; current step 2.
    void recordSteps()
    {
        m_store->recordPlan(0, callPlan("search_cards", JsonObject { { "query", "roadmap" } }, AgentToolCallMode::serial), 1, "be brief", 0);
        m_store->recordPlan(1, callPlan("edit_cards", nullptr), std::nullopt, std::nullopt, 1);
        AgentObservation done = observation("edit_cards", JsonObject { { "ok", true } });
        done.startedAt = SteppingClock::at(100);
        done.completedAt = SteppingClock::at(101);
        // Both observations go in with one call because a second call for the same step would
        // replace the first. One has output and times, the other has an error and no output.
        m_store->recordObservations(1, { done, observation("edit_cards", std::nullopt, "Card not found.") });
        m_store->recordPlan(3, { .decision = AgentPlanDecision::answer, .confidence = 1, .answer = "Done." }, 2, std::nullopt, 0);
        m_store->recordPlan(2, callPlan("resize_cards"), std::nullopt, std::nullopt, 0);
    }

    std::vector<int64_t> steps(const AnyCodableValue& input)
    {
        std::vector<int64_t> result;
        for (const auto& index : texts(call(m_tool, input), "steps", "step_index"))
            result.push_back(*index.intValue());
        return result;
    }

    // Gives the tool's error text for the input, or "" when the input is accepted.
    std::string refusal(const AnyCodableValue& input)
    {
        return message([&] { call(m_tool, input); });
    }

    ReadTaskStateTool m_tool { m_store };
};

TEST_F(ReadTaskStateAnswers, SelectsStepsByScope)
{
    // These cases need the store still empty. Scopes that select a range answer with an empty
    // list, whereas asking for one particular step that does not exist throws.
    record("no steps", call(m_tool, JsonObject {}));
    for (const auto* scope : { "current", "all", "latest_completed" })
        EXPECT_TRUE(steps(JsonObject { { "scope", scope } }).empty()) << scope;
    EXPECT_EQ(refusal(JsonObject { { "scope", "step" }, { "step_index", 3 } }), "No step found for step_index=3.");

    recordSteps();
    // Without arguments the scope is "latest_completed". The current step is 2, so step 1 below it
    // is chosen, even though step 3 has a record.
    EXPECT_EQ(steps(JsonObject {}), std::vector<int64_t> { 1 });
    EXPECT_EQ(*call(m_tool, JsonObject {})["selected_scope"], AnyCodableValue("latest_completed"));
    EXPECT_EQ(*call(m_tool, JsonObject {})["total_steps"], AnyCodableValue(4));
    EXPECT_EQ(steps(JsonObject { { "scope", "current" } }), std::vector<int64_t> { 3 });
    // An explicit "all" wins over step_index. With the scope absent or null, a step_index alone
    // selects that one step.
    EXPECT_EQ(steps(JsonObject { { "scope", "all" }, { "step_index", 1 } }), (std::vector<int64_t> { 0, 1, 2, 3 }));
    EXPECT_EQ(*call(m_tool, JsonObject { { "scope", "all" }, { "step_index", 1 } })["selected_scope"], AnyCodableValue("all"));
    EXPECT_EQ(steps(JsonObject { { "step_index", 1 } }), std::vector<int64_t> { 1 });
    EXPECT_EQ(steps(JsonObject { { "scope", nullptr }, { "step_index", 2 } }), std::vector<int64_t> { 2 });

    // The current step moved back: "current" is still the highest record.
    m_store->recordPlan(1, callPlan("edit_cards", nullptr), std::nullopt, std::nullopt, 1);
    EXPECT_EQ(steps(JsonObject { { "scope", "current" } }), std::vector<int64_t> { 3 });
    // Recording plan 1 again moved the current step to 1, so step 0 is now the latest completed.
    // It has no observations, so completion is judged by position and not by results. Recording
    // plan 0 next leaves nothing below the current step, and the default answer is empty.
    EXPECT_EQ(steps(JsonObject { { "scope", "latest_completed" } }), std::vector<int64_t> { 0 });
    m_store->recordPlan(0, callPlan("search_cards", JsonObject { { "query", "roadmap" } }, AgentToolCallMode::serial), 1, "be brief", 0);
    EXPECT_TRUE(steps(JsonObject {}).empty());
}

TEST_F(ReadTaskStateAnswers, RefusesOtherRunsAndMissingSteps)
{
    recordSteps();
    EXPECT_EQ(refusal(JsonObject { { "scope", "step" } }), "step_index is required when scope=step.");
    EXPECT_EQ(refusal(JsonObject { { "scope", "step" }, { "step_index", nullptr } }), "step_index is required when scope=step.");
    // A negative index is looked up like another index and simply has no record, so the message
    // names it instead of calling the input malformed.
    EXPECT_EQ(refusal(JsonObject { { "scope", "step" }, { "step_index", -1 } }), "No step found for step_index=-1.");
    EXPECT_EQ(refusal(JsonObject { { "run_id", Uuid::random().uppercaseString() } }), "run_id does not match current run.");
    // The run id is compared as a UUID and not as text, so the lowercase spelling is accepted and
    // no message comes back. A string that is no UUID, such as "run-1", already fails at decoding.
    EXPECT_EQ(refusal(JsonObject { { "run_id", runID.lowercaseString() } }), "");
    EXPECT_THROW(call(m_tool, JsonObject { { "run_id", "run-1" } }), DecodingError);
    EXPECT_THROW(call(m_tool, JsonObject { { "scope", "latest" } }), DecodingError);
    EXPECT_THROW(call(m_tool, JsonObject { { "include_payload", "yes" } }), DecodingError);
    // Pins the error type behind the messages above: requests that decode but cannot be met throw
    // RunStateToolError, and malformed ones throw DecodingError.
    EXPECT_THROW(call(m_tool, JsonObject { { "scope", "step" } }), RunStateToolError);
}

TEST_F(ReadTaskStateAnswers, IncludesArgumentsAndPayloadsOnlyWhenAsked)
{
    recordSteps();
    // Creates step 5 from observations alone, without moving the current step, so the golden also
    // covers a record with no plan.
    m_store->recordObservations(5, { observation("fetch_url", JsonObject { { "n", 1 } }) });
    m_store->recordOutcome(AgentOutcome::answer, "Done.");
    record("all, bare", call(m_tool, JsonObject { { "scope", "all" } }));
    // Step 1 holds one successful and one failed observation, so asking for payloads shows both
    // forms. The matching run_id must not change what is returned.
    record("step 1 with payloads and arguments",
        call(m_tool, JsonObject { { "step_index", 1 }, { "include_payload", true }, { "include_tool_args", true }, { "run_id", runID.lowercaseString() } }));
    // Arguments belong to a plan and step 5 has none, so this captures the answer when they are
    // asked for but do not exist.
    record("observations without a plan", call(m_tool, JsonObject { { "scope", "step" }, { "step_index", 5 }, { "include_tool_args", true } }));
}

} // namespace
} // namespace tolvin
