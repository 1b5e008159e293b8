/*
 * Builds errors through the factory functions of PipelineError and checks the message, and in one
 * case the kind, that each yields.
 */
#include "Pipeline/PipelineError.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

TEST(PipelineError, DescriptionsFollowTheirCases)
{
    EXPECT_STREQ(PipelineError::branchIndexOutOfRange(5, 3).what(), "Branch index 5 out of range (0..<3)");
    EXPECT_STREQ(PipelineError::nodeError("plain").what(), "plain");
    EXPECT_STREQ(PipelineError::missingService("fileRegistry").what(), "Missing required service: fileRegistry");
    EXPECT_STREQ(PipelineError::branchConditionFailed("why").what(), "Branch condition failed: why");
    // A failed execution has no kind of its own here: node name and reason are folded into the
    // message of an invalidInput error.
    const auto failed = PipelineError::executionFailed("Node", "Unknown error");
    EXPECT_EQ(failed.kind(), PipelineError::Kind::invalidInput);
    EXPECT_STREQ(failed.what(), "Invalid input: Pipeline failed at 'Node': Unknown error");
    EXPECT_STREQ(PipelineError::invalidOutput("No JSON output").what(), "Invalid input: No JSON output");
}
