// The plan schema, the checks a decoded plan passes, and the feedback of a rejected one.
#include "Agent/Runner/AgentPlanRules.hpp"
#include "Agent/Runner/AgentRunnerConfiguration.hpp"

#include "RunnerTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvin {
namespace {

using namespace tolvin::testing;

// Holds the two arguments the plan check takes: the set of known names and the entry for each.
// They must list the same tools, so fill them through add.
struct Catalog {
    std::set<std::string> names;
    std::map<std::string, AgentToolCatalogEntry> byName;

    // The name is copied into the set, the map key and the entry, so it must not be moved from on
    // the way. Adding a name twice replaces its entry and leaves the set as it was.
    void add(std::string name, std::optional<AgentToolExecutionMode> execution)
    {
        names.insert(name);
        byName[name] = { .name = name, .summary = "", .execution = execution };
    }
};

// Covers the three states of the execution mode: parallel, serial and not stated. Two tools are
// parallel so that a plan allowed to run in parallel can be built.
Catalog testCatalog()
{
    Catalog catalog;
    catalog.add("search_cards", AgentToolExecutionMode::parallel);
    catalog.add("grep_cards", AgentToolExecutionMode::parallel);
    catalog.add("list_card_metadata", std::nullopt);
    catalog.add("create_cards", AgentToolExecutionMode::serial);
    return catalog;
}

// The default argument is evaluated anew on each call, so no test can alter the catalog of
// another.
std::optional<std::string> validate(const AgentPlan& plan, const Catalog& catalog = testCatalog())
{
    return AgentPlanRules::validate(plan, catalog.names, catalog.byName);
}

TEST(AgentPlanRulesTests, ValidationReportsTheFirstBrokenRule)
{
    // The arguments are an empty object throughout, as these rules look at names, counts and
    // modes.
    const auto call = [](std::string name) { return AgentToolCall { std::move(name), JsonObject {} }; };
    struct Case {
        AgentPlan plan;
        std::optional<std::string> message;
    };
    // The order of the rules shows where a plan breaks two of them. An answer plan with neither
    // answer nor empty tool_calls is told about the answer. Calls are checked in list order, so
    // "web_search" before a blank name is reported as unknown, and the reverse order reports the
    // blank. An unknown name is reported as such even in a parallel plan. Names aren't trimmed, so
    // ' search_cards' is unknown. A tool with no stated mode may not run in parallel, but passes
    // when the plan is serial or gives no mode.
    const std::vector<Case> cases {
        { answerPlan("Hi", 0), std::nullopt },
        { answerPlan("Hi", 1), std::nullopt },
        { answerPlan("Hi", 1.0000001), "confidence must be between 0 and 1." },
        { answerPlan("Hi", -0.01), "confidence must be between 0 and 1." },
        { answerPlan("Hi", std::nan("")), "confidence must be between 0 and 1." },
        { callPlan({ call("search_cards") }, std::nullopt, std::numeric_limits<double>::infinity()), "confidence must be between 0 and 1." },
        { answerPlan(" \n"), "answer is required when decision=answer." },
        { { .decision = AgentPlanDecision::answer, .confidence = 0.5, .answer = "Hi", .toolCalls = { call("search_cards") } },
            "tool_calls must be empty when decision=answer." },
        { { .decision = AgentPlanDecision::answer, .confidence = 0.5, .toolCalls = { call("search_cards") } },
            "answer is required when decision=answer." },
        { { .decision = AgentPlanDecision::askUser, .confidence = 0.5, .answer = "ignored", .question = "Which?" }, std::nullopt },
        { { .decision = AgentPlanDecision::askUser, .confidence = 0.5 }, "question is required when decision=ask_user." },
        { { .decision = AgentPlanDecision::askUser, .confidence = 0.5, .question = "Which?", .toolCalls = { call("search_cards") } },
            "tool_calls must be empty when decision=ask_user." },
        { callPlan({}), "tool_calls is required when decision=call_tool." },
        { callPlan({ call(" search_cards") }), "tool_calls[].name ' search_cards' is not in tool catalog." },
        { callPlan({ call("web_search"), call("  ") }), "tool_calls[].name 'web_search' is not in tool catalog." },
        { callPlan({ call(" "), call("web_search") }), "tool_calls[].name is required." },
        { callPlan({ call("list_card_metadata"), call("search_cards") }, AgentToolCallMode::parallel),
            "tool_call_mode=parallel is not allowed for tool 'list_card_metadata'." },
        { callPlan({ call("search_cards"), call("create_cards") }, AgentToolCallMode::parallel),
            "tool_call_mode=parallel is not allowed for tool 'create_cards'." },
        { callPlan({ call("list_card_metadata"), call("search_cards") }, AgentToolCallMode::serial), std::nullopt },
        { callPlan({ call("list_card_metadata"), call("search_cards") }), std::nullopt },
        { callPlan({ call("search_cards"), call("web_search") }, AgentToolCallMode::parallel), "tool_calls[].name 'web_search' is not in tool catalog." },
        { callPlan({ call("search_cards"), call("grep_cards") }, AgentToolCallMode::parallel), std::nullopt },
    };
    // The cases carry no names, so the index is what identifies a failing one.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(validate(cases[i].plan), cases[i].message) << "case " << i;

    // A name that passes elsewhere fails against an empty catalog, so the check relies on what it
    // is handed and not on a built-in list.
    EXPECT_EQ(validate(callPlan({ call("search_cards") }), Catalog {}), "tool_calls[].name 'search_cards' is not in tool catalog.");
}

TEST(AgentPlanRulesTests, FeedbackJoinsTheNonEmptyErrorsPlannerFirst)
{
    EXPECT_EQ(AgentPlanRules::combinedFeedback(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(AgentPlanRules::combinedFeedback("", ""), std::nullopt);
    EXPECT_EQ(AgentPlanRules::combinedFeedback(std::nullopt, "bad args"), "Tool error: bad args");
    EXPECT_EQ(AgentPlanRules::combinedFeedback("bad plan", "bad args"), "Planner error: bad plan\nTool error: bad args");
    // Only an empty string counts as no error. A single blank is kept as it is, which gives two
    // blanks after the colon.
    EXPECT_EQ(AgentPlanRules::combinedFeedback(" ", std::nullopt), "Planner error:  ");
}

TEST(AgentPlanRulesTests, TheSchemaRequiresEveryMemberWhileTheDecoderAcceptsAMissingMode)
{
    const auto schema = AnyCodableValue(AgentPlanRules::plannerSchema());
    // The text is compared exactly. Object keys come out sorted in the canonical form, but arrays
    // keep their order, so reordering the "required" list would fail here. The adjacent literals
    // join into one string without breaks.
    EXPECT_EQ(schema.serialized(JsonWriteOptions::canonical()),
        R"({"additionalProperties":false,"properties":{"answer":{"type":["string","null"]},"confidence":{"type":"number"},)"
        R"("decision":{"enum":["answer","ask_user","call_tool"],"type":"string"},"need_more_info":{"type":"boolean"},)"
        R"("question":{"type":["string","null"]},"tool_call_mode":{"enum":["serial","parallel"],"type":"string"},)"
        R"("tool_calls":{"items":{"additionalProperties":false,"properties":{"args":{"oneOf":[{"type":"object"},{"type":"array"},)"
        R"({"type":"string"},{"type":"number"},{"type":"boolean"},{"type":"null"}]},"name":{"type":"string"}},"required":["name","args"],)"
        R"("type":"object"},"type":"array"}},"required":["decision","confidence","need_more_info","answer","question","tool_calls",)"
        R"("tool_call_mode"],"type":"object"})");

    // Besides the mode, "answer" and "question" are missing here and accepted, though the schema
    // lists them as required.
    EXPECT_NO_THROW(decodeJSON<AgentPlan>(R"({"decision":"answer","confidence":1,"need_more_info":false,"tool_calls":[]})"));
    EXPECT_ANY_THROW(decodeJSON<AgentPlan>(R"({"decision":"reply","confidence":1,"need_more_info":false,"tool_calls":[]})"));
    // A missing mode is fine, but one that is present has to be known.
    EXPECT_ANY_THROW(decodeJSON<AgentPlan>(R"({"decision":"answer","confidence":1,"need_more_info":false,"tool_calls":[],"tool_call_mode":"batch"})"));
}

TEST(AgentRunnerConfigurationTests, TheInitialiserRaisesLowValuesToTheirBounds)
{
    // Each value set here lies below its lower bound, so whatever testParameters supplied for
    // these fields plays no part.
    auto parameters = testParameters();
    parameters.maxObservationArtifactChars = 100;
    parameters.maxObservationArtifacts = 0;
    parameters.plannerObservationWindow = 0;
    parameters.plannerHistoryWindow = 0;
    parameters.plannerHistorySummaryEntries = -3;
    parameters.maxConsecutiveNoProgressSteps = 0;
    parameters.maxPlannerRetries = -4;
    AgentRunnerConfiguration low(parameters);
    // The bounds differ by field: 100 is raised to 4000 and 0 to 8, the windows and the
    // no-progress count go from 0 to 1, and the summary entries from -3 to 0.
    EXPECT_EQ(low.maxObservationArtifactChars, 4000);
    EXPECT_EQ(low.maxObservationArtifacts, 8);
    EXPECT_EQ(low.plannerObservationWindow, 1);
    EXPECT_EQ(low.plannerHistoryWindow, 1);
    EXPECT_EQ(low.plannerHistorySummaryEntries, 0);
    EXPECT_EQ(low.maxConsecutiveNoProgressSteps, 1);
    // Left as given; the loop still makes one attempt per step.
    EXPECT_EQ(low.maxPlannerRetries, -4);

    parameters.maxObservationArtifactChars = 5000;
    parameters.maxObservationArtifacts = 20;
    // Values above their bounds, 5000 over 4000 and 20 over 8, must come through unchanged, so the
    // bounds are minimums and not fixed settings.
    AgentRunnerConfiguration high(parameters);
    EXPECT_EQ(high.maxObservationArtifactChars, 5000);
    EXPECT_EQ(high.maxObservationArtifacts, 20);

    // Assigning afterwards applies no bound.
    high.maxObservationArtifacts = 2;
    // 2 lies below the minimum of 8 that the constructor enforces, yet it stays. Code that changes
    // a field later has to keep to the bounds itself.
    EXPECT_EQ(high.maxObservationArtifacts, 2);
    // Pins the number of default names, so adding or removing one means changing this count too.
    EXPECT_EQ(AgentRunnerConfiguration::defaultPreloadedCoreToolNames().size(), 15u);
}

} // namespace
} // namespace tolvin
