/*
 * These tests run branch nodes through execute with a real context and executor. A node's
 * condition script yields an index, the children of that branch run in order, and the last output
 * is then shaped by the node's output mode and schema. The context is the shared record: during a
 * run it holds the branch input and the children's outputs, and afterwards the chosen index and
 * the execution log. Many cases use an empty branch, which returns its input and so isolates the
 * step under test.
 */
#include "Pipeline/Execution/ExecutableNode.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Pipeline/Execution/PipelineExecutor.hpp"
#include "TolvinCore/Pipeline/PipelineRunSupport.hpp"
#include "TolvinCore/Pipeline/PipelineTestSupport.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::LogCapture;
using tolvin::testing::jsonNode;
using tolvin::testing::testID;

namespace {

// Takes a copy of the support helper's node and replaces its condition, so the log lines checked
// below still name it "branch 1".
BranchNode branchWith(std::string condition, std::vector<std::vector<PipelineNode>> branches)
{
    auto node = *tolvin::testing::branchNode(1, std::move(branches)).as<BranchNode>();
    node.conditionScript = std::move(condition);
    return node;
}

struct BranchRun {
    // The context must stay declared before the executor, because members are initialised in
    // declaration order and the executor is built from it.
    std::shared_ptr<PipelineContext> context = std::make_shared<PipelineContext>();
    PipelineExecutor executor { context };

    NodeOutput run(const BranchNode& node, const NodeOutput& input)
    {
        return execute(node, input, *context, executor);
    }
};

// One string, one number and one array, so that leftover fields of different types have to be
// turned into text.
const AnyCodableValue& titledOutput()
{
    static const AnyCodableValue output = JsonObject { { "title", "T" }, { "n", 3 }, { "tags", JsonArray { "x" } } };
    return output;
}

} // namespace

TEST(BranchNodeRun, TheConditionChoosesTheBranch)
{
    struct Case {
        const char* condition;
        int64_t index;
    };
    // Fractions are cut toward zero: 1.7 picks branch 1, and -0.5 picks branch 0 instead of
    // failing as negative.
    const Case cases[] { { "return 0;", 0 }, { "return input.pick;", 1 }, { "return 1.7;", 1 }, { "return -0.5;", 0 } };
    for (const auto& testCase : cases) {
        BranchRun run;
        const auto node = branchWith(testCase.condition, { { jsonNode(10, "\"first\"") }, { jsonNode(20, "\"second\"") } });
        const auto output = run.run(node, NodeOutput::json(JsonObject { { "pick", 1 } }));
        EXPECT_EQ(output, NodeOutput::json(testCase.index == 0 ? "first" : "second")) << testCase.condition;
        EXPECT_EQ(run.context->selectedBranchIndices.get().at(node.id), testCase.index);
        // The branch input is there just while the branch runs; it must be gone afterwards, or
        // later nodes could read a stale value.
        EXPECT_EQ(run.context->branchInput.get(), std::nullopt);
    }
}

TEST(BranchNodeRun, BadConditionsFailWithoutRunningABranch)
{
    // The capture has to exist before the runs, since its contents are checked after the loop.
    const LogCapture log;
    const std::pair<const char*, PipelineError::Kind> cases[] {
        { "return 2;", PipelineError::Kind::branchIndexOutOfRange },
        { "return -1;", PipelineError::Kind::branchIndexOutOfRange },
        { "return 'left';", PipelineError::Kind::branchConditionFailed },
        { "const x = 1;", PipelineError::Kind::branchConditionFailed },
        // The condition gets no `files`.
        { "return files.x;", PipelineError::Kind::branchConditionFailed },
    };
    // An integer outside the range and a result that is no number are different error kinds. With
    // two branches 2 is the first index too high, while a script that returns nothing counts as a
    // failed condition.
    for (const auto& [condition, kind] : cases) {
        BranchRun run;
        try {
            run.run(branchWith(condition, { { jsonNode(10) }, { jsonNode(20) } }), NodeOutput::empty());
            ADD_FAILURE() << condition;
        } catch (const PipelineError& error) {
            EXPECT_EQ(error.kind(), kind) << condition;
        }
        // The index is checked before anything is recorded, so a failed choice leaves neither a
        // log entry nor a selected index behind.
        EXPECT_TRUE(run.context->executionLog.get().empty()) << condition;
        EXPECT_TRUE(run.context->selectedBranchIndices.get().empty()) << condition;
    }
    EXPECT_TRUE(log.contains("[Branch:branch 1] ERROR: Index 2 out of range (0..<2)"));
    EXPECT_TRUE(log.contains("[Branch:branch 1] ERROR: Condition failed - no valid index returned"));
    // Without an executor the call fails even though index 0 is valid and the branch has no
    // children to run.
    EXPECT_THROW(execute(branchWith("return 0;", { {} }), NodeOutput::empty(), *std::make_shared<PipelineContext>()), PipelineError);
}

TEST(BranchNodeRun, ChildrenRunInOrderOnTheBranchInput)
{
    BranchRun run;
    // The second child sees the first child's output under its own id while it runs.
    std::optional<NodeOutput> storedForSecond;
    std::optional<NodeOutput> branchInputSeen;
    auto client = std::make_shared<tolvin::testing::FakeChatClient>();
    // The hook fires in the middle of the second child's run, the moment when the branch input is
    // still set. The values are copied out here because the context drops the branch input when
    // the node ends.
    client->onSend = [&](const ChatRequest&) {
        storedForSecond = run.context->nodeOutputs.get().at(testID(20));
        branchInputSeen = run.context->branchInput.get();
    };
    run.context->llmClient = client;
    LLMRequestNode ask;
    ask.id = testID(20);
    ask.name = "ask";
    ask.userPromptTemplate = "{{input}}";

    const auto output = run.run(branchWith("return 0;", { { jsonNode(10, "\"one\""), ask } }), NodeOutput::string("in"));
    EXPECT_EQ(output, NodeOutput::string("answer"));
    EXPECT_EQ(storedForSecond, NodeOutput::json("one"));
    EXPECT_EQ(branchInputSeen, NodeOutput::string("in"));
    // A child without references receives the branch input.
    EXPECT_EQ(client->lastRequest().messages.back().content, "in");
    // One entry for each of the two children; the branch node itself adds none here.
    EXPECT_EQ(run.context->executionLog.get().size(), 2u);

    BranchRun empty;
    // With no child to produce an output, the branch hands its input on.
    EXPECT_EQ(empty.run(branchWith("return 0;", { {} }), NodeOutput::string("in")), NodeOutput::string("in"));
}

TEST(BranchNodeRun, AFailingChildStopsTheBranch)
{
    BranchRun run;
    // A strict validate node with neither a binding nor a schema text fails on any input, which
    // makes it a dependable failing child.
    const PipelineNode failing = ValidateNode { testID(11), "check", {}, {}, {}, true };
    EXPECT_THROW(run.run(branchWith("return 0;", { { failing, jsonNode(12) } }), NodeOutput::empty()), PipelineError);
    EXPECT_FALSE(run.context->nodeOutputs.get().contains(testID(12)));
    // The failed child is logged before the error leaves the branch; the second child is never
    // started, so it has neither an entry nor an output.
    EXPECT_EQ(run.context->executionLog.get().size(), 1u);
    EXPECT_EQ(run.context->executionLog.get()[0].status, ExecutionStatus::failed);
}

TEST(BranchNodeRun, TypedOutputKeepsTheDeclaredFields)
{
    struct Case {
        std::optional<std::string> schema;
        BranchNode::OutputMode mode;
        NodeOutput output;
        // No value here means that the run has to throw.
        std::optional<NodeOutput> expected;
    };
    const auto object = NodeOutput::json(titledOutput());
    // Declaring "other" makes it collect the undeclared fields as strings. For the titled output,
    // title stays, while n becomes "3" and tags becomes its indented JSON text. Required "other"
    // is met by the collected object itself, since the input has no such field.
    const std::string withOther = R"({"properties":{"title":{},"other":{}},"required":["title","other"]})";
    // Without "other" in the schema, undeclared fields are dropped; with it and nothing left over,
    // it is an empty object. A missing or unreadable schema, passthrough mode or an output that is
    // no object leaves the output as it was, even when fields are required.
    const Case cases[] {
        { withOther, BranchNode::OutputMode::typed, object,
            NodeOutput::json(JsonObject { { "title", "T" }, { "other", JsonObject { { "n", "3" }, { "tags", "[\n  \"x\"\n]" } } } }) },
        { R"({"properties":{"title":{}}})", BranchNode::OutputMode::typed, object, NodeOutput::json(JsonObject { { "title", "T" } }) },
        { R"({"properties":{"title":{},"other":{}}})", BranchNode::OutputMode::typed, NodeOutput::json(JsonObject { { "title", "T" } }),
            NodeOutput::json(JsonObject { { "title", "T" }, { "other", JsonObject {} } }) },
        { std::nullopt, BranchNode::OutputMode::typed, object, object },
        { withOther, BranchNode::OutputMode::passthrough, object, object },
        { "not json", BranchNode::OutputMode::typed, object, object },
        { R"({"properties":{"title":{}},"required":["title"]})", BranchNode::OutputMode::typed, NodeOutput::string("text"), NodeOutput::string("text") },
        // A required field must also be declared.
        { R"({"properties":{"n":{}},"required":["title"]})", BranchNode::OutputMode::typed, object, std::nullopt },
    };
    for (const auto& testCase : cases) {
        BranchRun run;
        // The empty branch returns the case's output untouched, so any difference comes from the
        // typed shaping.
        auto node = branchWith("return 0;", { {} });
        node.outputMode = testCase.mode;
        node.outputSchema = testCase.schema;
        if (!testCase.expected) {
            try {
                run.run(node, testCase.output);
                ADD_FAILURE() << testCase.schema.value_or("");
            } catch (const PipelineError& error) {
                // The schema requires title but declares only n. The object does have a title, yet
                // shaping has dropped it by the time required fields are checked.
                EXPECT_STREQ(error.what(), "Invalid input: Missing required field 'title' in branch output");
            }
            continue;
        }
        EXPECT_EQ(run.run(node, testCase.output), *testCase.expected) << testCase.schema.value_or("");
    }
}

TEST(BranchNodeRun, DoublesAreWrittenAsSwiftWouldInOther)
{
    BranchRun run;
    auto node = branchWith("return 0;", { {} });
    node.outputMode = BranchNode::OutputMode::typed;
    // None of the three input fields is declared, so all of them land in "other". There true is
    // written as "true" and null as an empty string, not as "null".
    node.outputSchema = R"({"properties":{"other":{}}})";
    const auto output = run.run(node, NodeOutput::json(JsonObject { { "d", 2.5 }, { "b", true }, { "z", nullptr } }));
    EXPECT_EQ(output, NodeOutput::json(JsonObject { { "other", JsonObject { { "d", "2.5" }, { "b", "true" }, { "z", "" } } } }));
}
