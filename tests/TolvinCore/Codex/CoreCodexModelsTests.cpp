#include "Agent/CoreDirectAgentPromptBuilder.hpp"
#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "AgentCLI/CoreAgentPrompt.hpp"
#include "Codex/CoreCodexAgentAvailability.hpp"
#include "Codex/CoreCodexAgentModelProfile.hpp"
#include "Codex/CoreCodexAgentStreamEvent.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using Code = CoreCodexAgentAvailabilityCode;

TEST(CoreCodexModels, ProfilesAndCodesReadOnlyTheirExactRawValues)
{
    EXPECT_EQ(fromRawValue<CoreCodexAgentModelProfile>("codex_spark"), CoreCodexAgentModelProfile::codexSpark);
    for (const auto* text : { "Codex_Spark", "CODEX_SPARK", "" })
        EXPECT_FALSE(fromRawValue<CoreCodexAgentModelProfile>(text)) << text;
    EXPECT_EQ(modelIdentifier(CoreCodexAgentModelProfile::codexSpark), "gpt-5.5");
    EXPECT_EQ(reasoningEffort(CoreCodexAgentModelProfile::codexSpark), "low");
    EXPECT_EQ(toJSONValue(CoreCodexAgentModelProfile::codexSpark), AnyCodableValue("codex_spark"));
    EXPECT_THROW(fromJSONValue<CoreCodexAgentModelProfile>(AnyCodableValue("gpt-5.5")), DecodingError);

    EXPECT_EQ(fromRawValue<Code>("tolvin_missing"), Code::tolvinMissing);
    EXPECT_FALSE(fromRawValue<Code>("Healthy"));
    EXPECT_EQ(toJSONValue(Code::codexNotLoggedIn), AnyCodableValue("codex_not_logged_in"));
}

TEST(CoreCodexModels, AvailabilityLabelsEachCode)
{
    const std::pair<Code, std::string_view> labels[] = {
        { Code::healthy, "Codex ready" },
        { Code::codexMissing, "Codex CLI missing" },
        { Code::codexNotLoggedIn, "Codex not logged in" },
        { Code::tolvinMissing, "Tolvin CLI missing" },
        { Code::probeFailed, "Codex probe failed" },
    };
    for (const auto& [code, label] : labels) {
        const CoreCodexAgentAvailability availability { .code = code };
        EXPECT_EQ(availability.statusLabel(), label);
        EXPECT_EQ(availability.isHealthy(), code == Code::healthy);
    }
}

TEST(CoreCodexModels, StreamEventsCompareByCaseAndText)
{
    EXPECT_EQ(CoreCodexAgentStreamEvent::stdoutLine("a"), CoreCodexAgentStreamEvent::stdoutLine("a"));
    EXPECT_NE(CoreCodexAgentStreamEvent::stdoutLine("a"), CoreCodexAgentStreamEvent::stderrLine("a"));
}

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
    EXPECT_EQ(CoreAgentCLISupport::pathPreview("::/1:/2::/3:/4:/5"), "/1:/2:/3:/4");
    EXPECT_EQ(CoreAgentCLISupport::firstMeaningfulLine({ "", " \t", "  x  ", "y" }), "x");
    EXPECT_FALSE(CoreAgentCLISupport::firstMeaningfulLine({ " ", "" }));
}

TEST(CoreAgentPrompt, SeedAndContinuationForms)
{
    const std::vector<CoreDirectAgentPromptCard> cards { { "ID-1", "note", "Plan" } };
    const std::vector<AgentHistoryItem> history { { .role = AgentHistoryItem::Role::assistant, .content = "Earlier" } };
    const std::optional<std::string> guide = "Be brief.";
    const auto scope = CoreDirectAgentPromptBuilder::renderScopeContext("board", cards);
    const auto renderedGuide = CoreDirectAgentPromptBuilder::renderConversationGuide(guide);

    EXPECT_EQ(CoreAgentPrompt::seed("RULES\n\n", "board", cards, guide, history, " Do it "),
        "RULES\n\n" + scope + "\n\n" + renderedGuide + "\n\n" + CoreDirectAgentPromptBuilder::renderHistoryContext(history)
            + "\n\nUser request:\n Do it \n\nReturn only your final assistant response text for the user.");

    EXPECT_EQ(CoreAgentPrompt::continuation("board", {}, std::nullopt, " Do it "), " Do it ");
    EXPECT_EQ(CoreAgentPrompt::continuation("board", {}, guide, "Q"), renderedGuide + "\n\nQ");
    EXPECT_EQ(CoreAgentPrompt::continuation("board", cards, "  ", "Q"), "\n\n" + scope + "\n\nQ");
}
