// The runner's log texts: stage lines and the clipping of long arguments.
#include "Agent/Runner/AgentRunnerLog.hpp"
#include "Agent/Runner/RunnerText.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

// An event without a step index, attempt, tool, decision or outcome still fills all its columns:
// -1 for the step, 0 for the attempt and a dash for the rest.
TEST(AgentRunnerLogTests, StageLinesShowAbsentFieldsAndLeaveDeltasOut)
{
    AgentRunnerEvent started { .stage = AgentRunnerStage::started, .message = "Agent run started." };
    EXPECT_EQ(AgentRunnerLog::stageLine(started), "AgentRunner stage=started step=-1 attempt=0 tool=- decision=- outcome=- msg=Agent run started.");

    // An empty message drops the whole msg part from the line instead of printing a dash.
    AgentRunnerEvent finished { .stage = AgentRunnerStage::finished, .stepIndex = 2, .outcome = AgentOutcome::answer, .message = "" };
    EXPECT_EQ(AgentRunnerLog::stageLine(finished), "AgentRunner stage=finished step=2 attempt=0 tool=- decision=- outcome=answer");

    // A delta silences the event even when its step and attempt are set.
    AgentRunnerEvent thinking { .stage = AgentRunnerStage::planning, .stepIndex = 0, .attempt = 1, .thinkingDelta = "hm" };
    EXPECT_EQ(AgentRunnerLog::stageLine(thinking), std::nullopt);
    AgentRunnerEvent responding { .stage = AgentRunnerStage::planning, .responseDelta = "{" };
    EXPECT_EQ(AgentRunnerLog::stageLine(responding), std::nullopt);
    // A tool call without a message gives no line; the same event gets one as soon as the message
    // is filled in.
    AgentRunnerEvent silentCall { .stage = AgentRunnerStage::toolCall, .toolName = "x" };
    EXPECT_EQ(AgentRunnerLog::stageLine(silentCall), std::nullopt);
    silentCall.message = "Running tool.";
    EXPECT_EQ(AgentRunnerLog::stageLine(silentCall), "AgentRunner stage=tool_call step=-1 attempt=0 tool=x decision=- outcome=- msg=Running tool.");
}

TEST(AgentRunnerLogTests, LongTextsAreClippedTo2000Characters)
{
    const std::string exact(2000, 'a');
    EXPECT_EQ(RunnerText::clippedForLog(exact), exact);
    // The ellipsis counts towards the limit: 2001 characters become 1999 and the ellipsis, 2000 in
    // all.
    EXPECT_EQ(RunnerText::clippedForLog(std::string(2001, 'a')), std::string(1999, 'a') + "…");
    // Characters, not bytes: 2000 flags of two code points each stay whole.
    std::string flags;
    for (int i = 0; i < 2000; ++i)
        flags += "🇩🇪";
    EXPECT_EQ(RunnerText::clippedForLog(flags), flags);
    // An e with two combining accents is one character, so this text has three and fits; the z
    // below makes four, which leaves two and the ellipsis.
    EXPECT_EQ(RunnerText::cut("e\u0301\u0301xy", 3), "e\u0301\u0301xy");
    EXPECT_EQ(RunnerText::cut("e\u0301\u0301xyz", 3), "e\u0301\u0301x…");
}

} // namespace
} // namespace tolvin
