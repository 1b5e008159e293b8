#include "Support/CorePropertyDefaults.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

// The runners read these names from the environment users configure; the mixed casing is
// part of the contract and must not be "fixed".
TEST(CorePropertyDefaults, EnvironmentNamesKeepTheirExactSpelling)
{
    EXPECT_EQ(defaults::CoreClaudeAgentRunner::tolvinAnthropicAPIKeyEnvKey, "Tolvin_ANTHROPIC_API_KEY");
    EXPECT_EQ(defaults::CoreClaudeCLIHealthChecker::tolvinAnthropicAPIKeyEnvKey, "Tolvin_ANTHROPIC_API_KEY");
    EXPECT_EQ(defaults::CoreCodexAgentRunner::tolvinCLIPathOverrideEnvKey, "TOLVIN_TOLVIN_CLI_PATH");
    const auto logger = defaults::CoreCodexCLIProcessRunner::logger.logger();
    EXPECT_EQ(logger.subsystem, "com.TolvinCore.codex");
    EXPECT_EQ(logger.category, "process");
}
