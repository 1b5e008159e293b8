#include "Claude/CoreClaudeAgentAvailability.hpp"
#include "Claude/CoreClaudeAgentModelProfile.hpp"
#include "Claude/CoreClaudeAgentStreamEvent.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "Claude/CoreClaudeRuntimeContext.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tolvin;

namespace {

TEST(ClaudeRuntimeContext, NormalisesPaths)
{
    EXPECT_EQ(CoreClaudeRuntimeContext::normalizedPath(std::nullopt), std::nullopt);
    EXPECT_EQ(CoreClaudeRuntimeContext::normalizedPath(""), std::nullopt);
    EXPECT_EQ(CoreClaudeRuntimeContext::normalizedPath(" \n\t"), std::nullopt);
    EXPECT_EQ(CoreClaudeRuntimeContext::normalizedPath("  /a/b/../c/ \n"), "/a/c");
    EXPECT_EQ(CoreClaudeRuntimeContext::normalizedPath("rel/x"), (std::filesystem::current_path() / "rel/x").native());
    EXPECT_EQ(CoreClaudeRuntimeContext::normalizedPath("~/x"), (std::filesystem::current_path() / "~/x").native());
}

TEST(ClaudeRuntimeContext, DetectsProjectToolAndApplicationFromTheEnvironment)
{
    const auto fromBlankProjectVariable = CoreClaudeRuntimeContext::detect(
        { { "TOLVIN_PROJECT_PATH", "  " }, { "TOLVIN_ACTIVE_PROJECT_PATH", "/boards/b" } }, std::nullopt, std::nullopt);
    EXPECT_EQ(fromBlankProjectVariable.projectPath, "/boards/b");

    const auto fromURL = CoreClaudeRuntimeContext::detect({ { "TOLVIN_PROJECT_PATH", "/other" } }, "/boards/a/./x/..", std::nullopt);
    EXPECT_EQ(fromURL.projectPath, "/boards/a");

    const auto notTheTool = CoreClaudeRuntimeContext::detect({ { "TOLVIN_TOLVIN_CLI_PATH", "/bin/tolvin-old" } }, std::nullopt, std::nullopt);
    EXPECT_EQ(notTheTool.tolvinExecutablePath, std::nullopt);

    const auto upperCaseTool = CoreClaudeRuntimeContext::detect({ { "TOLVIN_TOLVIN_CLI_PATH", "/opt/TOLVIN" } }, std::nullopt, std::nullopt);
    EXPECT_EQ(upperCaseTool.tolvinExecutablePath, "/opt/TOLVIN");
    // Without an application variable the tool stands in for the application.
    EXPECT_EQ(upperCaseTool.activeAppExecutablePath, "/opt/TOLVIN");

    const auto givenTool = CoreClaudeRuntimeContext::detect(
        { { "TOLVIN_TOLVIN_CLI_PATH", "/opt/tolvin" }, { "TOLVIN_ACTIVE_APP_EXECUTABLE_PATH", "/apps/Tolvin" } }, std::nullopt, "/usr/bin/x");
    EXPECT_EQ(givenTool.tolvinExecutablePath, "/usr/bin/x");
    EXPECT_EQ(givenTool.activeAppExecutablePath, "/apps/Tolvin");
}

TEST(ClaudeRuntimeContext, WritesItselfIntoAnEnvironment)
{
    const EnvironmentMap inherited { { "TOLVIN_TOLVIN_CLI_PATH", "/old/tolvin" }, { "TOLVIN_PROJECT_PATH", "/kept" }, { "HOME", "/h" } };
    EXPECT_EQ(CoreClaudeRuntimeContext().applying(inherited), (EnvironmentMap { { "TOLVIN_PROJECT_PATH", "/kept" }, { "HOME", "/h" } }));

    const CoreClaudeRuntimeContext context("/p", "/app", "/t/tolvin");
    EXPECT_EQ(context.applying(inherited), (EnvironmentMap {
                                                { "TOLVIN_TOLVIN_CLI_PATH", "/t/tolvin" },
                                                { "TOLVIN_PROJECT_PATH", "/p" },
                                                { "TOLVIN_ACTIVE_PROJECT_PATH", "/p" },
                                                { "TOLVIN_ACTIVE_APP_EXECUTABLE_PATH", "/app" },
                                                { "HOME", "/h" },
                                            }));
}

TEST(ClaudeFallbackKeyStore, StoresTrimmedKeysOnly)
{
    CoreClaudeFallbackKeyStore store;
    store.setCompanyAPIKey(" \t\n");
    EXPECT_EQ(store.companyAPIKey(), std::nullopt);
    store.setCompanyAPIKey("  sk-1 \n");
    EXPECT_EQ(store.companyAPIKey(), "sk-1");
    store.setCompanyAPIKey(std::nullopt);
    EXPECT_EQ(store.companyAPIKey(), std::nullopt);
    store.setCompanyAPIKey("sk-2");
    store.clearCompanyAPIKey();
    EXPECT_EQ(store.companyAPIKey(), std::nullopt);
}

TEST(ClaudeAgentAvailability, LabelsAndNormalisedPaths)
{
    using Code = CoreClaudeAgentAvailabilityCode;
    const auto make = [](Code code, CoreClaudeAuthMode mode) {
        return CoreClaudeAgentAvailability(code, "m", Date {}, mode, " /bin/claude ", std::nullopt, " ", "/a/../app");
    };
    const auto healthy = make(Code::healthy, CoreClaudeAuthMode::companyKey);
    EXPECT_EQ(healthy.statusLabel(), "Claude ready");
    EXPECT_TRUE(healthy.isHealthy());
    EXPECT_EQ(make(Code::healthy, CoreClaudeAuthMode::personalAuth).statusLabel(), "Claude ready (personal)");
    EXPECT_EQ(healthy.projectPath, std::nullopt);
    EXPECT_EQ(healthy.activeAppExecutablePath, "/app");
    EXPECT_EQ(healthy.claudeExecutable, " /bin/claude ");

    const std::vector<std::pair<Code, std::string_view>> labels {
        { Code::claudeMissing, "Claude CLI missing" }, { Code::claudeNotLoggedIn, "Claude not logged in" },
        { Code::companyKeyMissing, "Claude key required" }, { Code::tolvinMissing, "Tolvin CLI missing" },
        { Code::probeFailed, "Claude probe failed" }, { Code::installFailed, "Claude install failed" },
    };
    for (const auto& [code, label] : labels) {
        const auto availability = make(code, CoreClaudeAuthMode::unavailable);
        EXPECT_EQ(availability.statusLabel(), label);
        EXPECT_FALSE(availability.isHealthy());
        EXPECT_EQ(availability.requiresCompanyKey(), code == Code::companyKeyMissing);
    }
}

TEST(ClaudeModels, RawValuesAndJSON)
{
    EXPECT_EQ(fromRawValue<CoreClaudeAgentModelProfile>("claude-sonnet-4-6"), std::nullopt);
    EXPECT_EQ(fromRawValue<CoreClaudeAgentModelProfile>("sonnet_4_6"), CoreClaudeAgentModelProfile::sonnet46);
    EXPECT_EQ(allCases<CoreClaudeAgentModelProfile>(),
        (std::array { CoreClaudeAgentModelProfile::haiku45, CoreClaudeAgentModelProfile::sonnet46 }));
    EXPECT_EQ(modelIdentifier(CoreClaudeAgentModelProfile::haiku45), "claude-haiku-4-5");
    EXPECT_EQ(rawValue(CoreClaudeAgentAvailabilityCode::installFailed), "install_failed");
    EXPECT_EQ(rawValue(CoreClaudeAuthMode::personalAuth), "personal_auth");
    EXPECT_EQ(toJSONValue(CoreClaudeAgentModelProfile::haiku45), AnyCodableValue("haiku_4_5"));
    EXPECT_THROW(fromJSONValue<CoreClaudeAgentModelProfile>(AnyCodableValue("claude-haiku-4-5")), DecodingError);

    EXPECT_EQ(CoreClaudeAgentStreamEvent::stdoutLine("x"), CoreClaudeAgentStreamEvent::stdoutLine("x"));
    EXPECT_NE(CoreClaudeAgentStreamEvent::stdoutLine("x"), CoreClaudeAgentStreamEvent::stderrLine("x"));
}

} // namespace
