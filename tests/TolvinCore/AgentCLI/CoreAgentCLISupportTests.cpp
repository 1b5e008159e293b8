/*
 * Checks the small text helpers for search paths and for picking a useful line out of output.
 */
#include "AgentCLI/CoreAgentCLISupport.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tolvin;

// The entry is trimmed and a blank one changes nothing. Existing parts are compared untrimmed, so
// " /x" stays beside "/x".
TEST(CoreAgentCLISupport, PrependsAFolderOnceToASearchPath)
{
    const struct {
        std::string entry;
        std::optional<std::string> path;
        std::string expected;
    } cases[] = {
        { "/x", "/y::/x:/z", "/x:/y:/z" },
        { " /x\n", "/x:/x", "/x" },
        { "/x", std::nullopt, "/x" },
        { "  ", "a:b", "a:b" },
        { "", std::nullopt, "" },
        { "/x", " /x:/y", "/x: /x:/y" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(CoreAgentCLISupport::prependPath(testCase.entry, testCase.path), testCase.expected) << testCase.entry;
    // Empty parts are skipped before counting, and the preview ends after four folders.
    EXPECT_EQ(CoreAgentCLISupport::pathPreview("::/1:/2::/3:/4:/5"), "/1:/2:/3:/4");
    EXPECT_EQ(CoreAgentCLISupport::firstMeaningfulLine({ "", " \t", "  x  ", "y" }), "x");
    EXPECT_FALSE(CoreAgentCLISupport::firstMeaningfulLine({ " ", "" }));
}
