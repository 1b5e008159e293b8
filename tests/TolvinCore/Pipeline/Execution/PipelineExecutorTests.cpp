/*
 * Runs PipelineExecutor over small hand-built pipelines and checks what a run leaves behind in its
 * PipelineContext: outputs by node ID, the execution log, the executing flag and the cancelled
 * flag. The executor reports through that shared context, so the tests read it after execute
 * returns, and one changes it from inside a model request. Log text is caught by a LogCapture
 * created before the run. The last test calls the preview formatter directly, without a run.
 */
#include "Pipeline/Pipeline.hpp"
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

Pipeline pipelineOf(std::vector<PipelineNode> nodes)
{
    return { .id = testID(100), .name = "Test run", .nodes = std::move(nodes) };
}

// The empty schema together with the final true makes this node fail when it runs, which gives the
// tests a dependable failure halfway through a pipeline.
PipelineNode strictValidateNode(unsigned n)
{
    return ValidateNode { testID(n), "check " + std::to_string(n), {}, {}, {}, true };
}

PipelineNode llmNode(unsigned n)
{
    LLMRequestNode node;
    node.id = testID(n);
    node.name = "ask " + std::to_string(n);
    node.userPromptTemplate = "question";
    return node;
}

} // namespace

TEST(PipelineExecutor, AnEmptyPipelineLogsItsStartAndFinish)
{
    const LogCapture log;
    auto context = std::make_shared<PipelineContext>();
    // Seeded so that the empty result below proves the run clears old outputs, even when there is
    // no node to replace them.
    context->nodeOutputs = { { testID(1), NodeOutput::string("stale") } };
    PipelineExecutor(context).execute(pipelineOf({}));
    EXPECT_TRUE(context->nodeOutputs.get().empty());
    EXPECT_TRUE(context->executionLog.get().empty());
    EXPECT_FALSE(context->isExecuting.get());
    EXPECT_TRUE(log.contains("[Pipeline] Starting: Test run"));
    EXPECT_TRUE(log.contains("[Pipeline] Finished: Test run"));
}

TEST(PipelineExecutor, AFailingNodeStopsTheRunAndIsLogged)
{
    const LogCapture log;
    auto context = std::make_shared<PipelineContext>();
    PipelineExecutor(context).execute(pipelineOf({ jsonNode(1, R"({"a":1})"), strictValidateNode(2), jsonNode(3) }));

    const auto& entries = context->executionLog.get();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].status, ExecutionStatus::completed);
    EXPECT_TRUE(entries[0].completedAt);
    EXPECT_EQ(entries[1].status, ExecutionStatus::failed);
    EXPECT_EQ(entries[1].nodeName, "check 2");
    EXPECT_EQ(entries[1].error, "ValidateNode: No valid schema configured");
    // The failing node gets a log entry but no output, and node 3 gets neither.
    EXPECT_EQ(context->nodeOutputs.get().size(), 1u);
    EXPECT_EQ(context->nodeOutputs.get().at(testID(1)), NodeOutput::json(JsonObject { { "a", 1 } }));
    EXPECT_FALSE(context->isExecuting.get());
    EXPECT_EQ(context->currentNodeID.get(), std::nullopt);
    EXPECT_TRUE(log.contains("[Node:check 2] ValidateNode: No valid schema configured"));
    // The text is escaped twice: the preview turns a line break into \n, then the log line escapes
    // backslashes and quotes again. The 13 counts the pretty-printed JSON before any escaping,
    // with its two line breaks as one character each.
    EXPECT_TRUE(log.contains(R"(OUTPUT[13]: {\\n  \"a\" : 1\\n})")) << ::testing::PrintToString(log.lines());
}

TEST(PipelineExecutor, CancellationStopsBeforeTheNextNodeOnly)
{
    auto context = std::make_shared<PipelineContext>();
    PipelineExecutor executor(context);
    const auto pipeline = pipelineOf({ jsonNode(1), llmNode(2), jsonNode(3) });

    // Lets one client serve both runs: the first completes, the second is cancelled from within
    // node 2's request.
    bool cancelsWhileAsking = false;
    auto client = std::make_shared<tolvin::testing::FakeChatClient>();
    client->onSend = [&](const ChatRequest&) {
        EXPECT_TRUE(context->isExecuting.get());
        if (cancelsWhileAsking)
            context->cancel();
    };
    context->llmClient = client;

    // A cancellation before the run is cleared by its reset.
    context->cancel();
    executor.execute(pipeline);
    EXPECT_EQ(context->executionLog.get().size(), 3u);

    // The second run starts its log afresh, so its size is 2 and not 3 + 2.
    cancelsWhileAsking = true;
    executor.execute(pipeline);
    // The running node finishes and keeps its output; the next one never starts.
    EXPECT_EQ(context->executionLog.get().size(), 2u);
    EXPECT_EQ(context->nodeOutputs.get().at(testID(2)), NodeOutput::string("answer"));
    EXPECT_FALSE(context->nodeOutputs.get().contains(testID(3)));
    EXPECT_TRUE(context->isCancelled());
}

TEST(PipelineExecutor, PreviewsCountCharactersAndStayOnOneLine)
{
    struct Case {
        NodeOutput output;
        std::string expected;
    };
    // The bracketed number is the full length before cutting and escaping: 301 characters keep 300
    // and gain "...", while exactly 300 stay whole. "a\nb" counts 3 although it prints as four
    // characters. An empty element is left out of an array's text.
    const Case cases[] {
        { NodeOutput::string(std::string(301, 'x')), "OUTPUT[301]: " + std::string(300, 'x') + "..." },
        { NodeOutput::string(std::string(300, 'x')), "OUTPUT[300]: " + std::string(300, 'x') },
        { NodeOutput::string("a\nb"), "OUTPUT[3]: a\\nb" },
        { NodeOutput::empty(), "OUTPUT[7]: <empty>" },
        { NodeOutput::json(JsonArray { 1 }), "OUTPUT[7]: [\\n  1\\n]" },
        { NodeOutput::array({ NodeOutput::string("x"), NodeOutput::empty() }), "OUTPUT[9]: [\\n  \"x\"\\n]" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(PipelineExecutor::trimmedPreview(testCase.output, "OUTPUT", 300), testCase.expected);
}
