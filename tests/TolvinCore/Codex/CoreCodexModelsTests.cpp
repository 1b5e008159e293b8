/*
 * Pins the texts that stand for model profiles and availability codes in JSON, the status labels,
 * and the comparison of stream events.
 */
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
    // Matching is case-sensitive, and an empty text falls back to no default.
    for (const auto* text : { "Codex_Spark", "CODEX_SPARK", "" })
        EXPECT_FALSE(fromRawValue<CoreCodexAgentModelProfile>(text)) << text;
    // The model identifier is separate from the raw value. JSON holds "codex_spark", so decoding
    // "gpt-5.5" throws, whereas fromRawValue reports unknown text by returning no value.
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
        // Sets the code alone, so both the label and the health have to follow from it.
        const CoreCodexAgentAvailability availability { .code = code };
        EXPECT_EQ(availability.statusLabel(), label);
        EXPECT_EQ(availability.isHealthy(), code == Code::healthy);
    }
}

TEST(CoreCodexModels, StreamEventsCompareByCaseAndText)
{
    EXPECT_EQ(CoreCodexAgentStreamEvent::stdoutLine("a"), CoreCodexAgentStreamEvent::stdoutLine("a"));
    // The text is the same on both sides, so the stream it came from must make the difference.
    EXPECT_NE(CoreCodexAgentStreamEvent::stdoutLine("a"), CoreCodexAgentStreamEvent::stderrLine("a"));
}
