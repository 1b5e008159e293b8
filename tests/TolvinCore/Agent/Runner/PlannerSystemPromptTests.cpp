// The planner's rule book: its sections in order with their quoted lines, the places filled
// at run time, and example plans that pass the plan checks.
#include "Agent/Runner/AgentPlanRules.hpp"
#include "Agent/Runner/PlannerSystemPrompt.hpp"

#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvin {
namespace {

// Splits the built system prompt into lines and checks them by position and wording, so that a
// change to the prompt text shows up as a failure. The tests find their place with indexOf(), and
// those on sections use the sections table and sectionLines(), which takes out the blocks that
// depend on the multimodal setting. The table is addressed by zero-based index, so entry 6 is the
// section headed 7). A final line break would add an empty last line here, so expecting the date
// as the last line also rules that out. The example plans are decoded and run through
// AgentPlanRules::validate as well.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        result.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return result;
        start = end + 1;
    }
}

// Finds the first line equal to the given one, as a whole and not as a part. A missing line is
// recorded as a failure but does not stop the test, and the result is then lines.size(), so it is
// a valid index only when the line was found.
size_t indexOf(const std::vector<std::string>& lines, std::string_view line, size_t from = 0)
{
    const auto found = std::find(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), line);
    EXPECT_NE(found, lines.end()) << "missing line: " << line;
    return static_cast<size_t>(found - lines.begin());
}

// lineCount includes the heading but neither the multimodal blocks nor the blank line after the
// section. Blank lines inside a section do count: the 12 lines of the last one include three of
// them.
struct Section {
    std::string heading;
    size_t lineCount;
};

// The order is part of the tests: index 6 is where block A goes, 8 where block B goes, 2 the
// section without a blank line after it and 12 the one with free-form lines. Adding a line to a
// section means raising its count here, or the positions expected after it are off by one. The
// counts add up to 393.
const std::vector<Section> sections {
    { "1) Decision and Stop Conditions:", 37 },
    { "2) Routing Baseline:", 24 },
    { "3) Web and Source-Native Retrieval Ladder:", 24 },
    { "4) Local Discovery and Existence Checks:", 5 },
    { "5) Deterministic Computation (python_exec):", 20 },
    { "6) Image Generation and Media Workflows:", 35 },
    { "7) Card Access and Editing Contracts:", 53 },
    { "8) Group and Layout Contracts:", 43 },
    { "9) Visual QA:", 20 },
    { "10) Efficiency and Read/Write Minimization:", 19 },
    { "11) Placement, Container Semantics, and Layout Mechanics:", 75 },
    { "12) Error Recovery, Selection Scope, and Retrieval Fidelity:", 26 },
    { "13) Tool Details and Tool-Call Payload Contract:", 12 },
};

// The lines of section `index`, heading first, without the run-time blocks.
std::vector<std::string> sectionLines(const std::vector<std::string>& prompt, size_t index, bool multimodal)
{
    const auto start = indexOf(prompt, sections[index].heading);
    std::vector<std::string> result(prompt.begin() + static_cast<std::ptrdiff_t>(start),
        prompt.begin() + static_cast<std::ptrdiff_t>(start + sections[index].lineCount));
    for (const auto* block : { &PlannerSystemPrompt::blockA(multimodal), &PlannerSystemPrompt::blockB(multimodal) }) {
        for (const auto& line : *block)
            result.erase(std::remove(result.begin(), result.end(), line), result.end());
    }
    return result;
}

TEST(PlannerSystemPromptTests, TheSectionsStandInOrderWithTheirLineCounts)
{
    for (bool multimodal : { false, true }) {
        const auto prompt = lines(PlannerSystemPrompt::build(multimodal, "December 15, 2026"));
        EXPECT_EQ(prompt[0], "You are the Tolvin Agent Planner. Decide the next step and output ONLY JSON that matches the provided schema.");
        EXPECT_EQ(prompt[1], "");
        EXPECT_EQ(prompt[2], "Rules (follow this operating order):");
        EXPECT_EQ(prompt[3], PlannerSystemPrompt::modeLine(multimodal));
        EXPECT_EQ(prompt[4], "");
        EXPECT_EQ(prompt[5], "Rule Precedence (apply in this order when rules compete):");
        EXPECT_NE(prompt[8].find("once completion contract is satisfied, answer immediately and skip optional verification loops"), std::string::npos);
        EXPECT_EQ(prompt[11], "- Planner API contract: each planner call is stateless in transport. Treat only this turn's provided "
                              "prompt/history/observations/state-tool outputs as available context; never assume hidden server-side memory.");
        EXPECT_EQ(std::vector<std::string>(prompt.begin() + 12, prompt.begin() + 20),
            (std::vector<std::string> { "", "Execution Workflow (always in order):", "1) Classify the request: answer directly, call tools, or ask user.",
                "2) Define a concrete success condition (target count + required transformation).",
                "3) Choose the minimal valid next action (local-first, then escalation ladders).",
                "4) Execute one focused step, then re-evaluate success immediately.",
                "5) Stop as soon as success is met; do not run optional QA passes unless explicitly requested.", "" }));

        // Carries the expected position through the whole prompt. The sections bring 393 lines and
        // 12 separators, so without the blocks the examples would start at 20 + 393 + 12 = 425.
        size_t next = 20;
        for (size_t i = 0; i < sections.size(); ++i) {
            const auto blockLines = i == 6 ? PlannerSystemPrompt::blockA(multimodal).size() : i == 8 ? PlannerSystemPrompt::blockB(multimodal).size() : 0;
            EXPECT_EQ(prompt[next], sections[i].heading);
            const auto body = sectionLines(prompt, i, multimodal);
            // Starts at 1 to pass over the heading. Section 13 is left out because its blank
            // lines, captions and JSON do not have the shape of a rule.
            for (size_t line = 1; line < body.size() && i != 12; ++line) {
                const auto& text = body[line];
                // A rule is a bullet, an indented bullet or an indented numbered step such as "
                // 1) focus_card". Reading text[2] stays in range, since a string of just two
                // spaces gives the terminating null there. The cast keeps isdigit from getting a
                // negative value, which non-ASCII bytes can produce.
                const bool isRule = text.starts_with("- ") || text.starts_with("  - ") || (text.starts_with("  ") && std::isdigit(static_cast<unsigned char>(text[2])));
                EXPECT_TRUE(isRule) << sections[i].heading << " line " << line << ": " << text;
            }
            next += sections[i].lineCount + blockLines;
            // Sections 3 and 4 are not separated.
            if (i != 2) {
                EXPECT_EQ(prompt[next], "") << sections[i].heading;
                ++next;
            }
        }
        EXPECT_EQ(prompt[next], "Examples (all must be valid JSON for the plan schema; use realistic but generic queries):");
        // The heading, eight examples of three lines each (title, plan, blank line) and the date
        // line make 26 lines from next on.
        EXPECT_EQ(prompt.size(), next + 1 + 8 * 3 + 1);
        EXPECT_EQ(prompt.back(), "Current date: December 15, 2026.");
    }
}

TEST(PlannerSystemPromptTests, TheQuotedLinesStandWordForWordInTheirSections)
{
    const auto prompt = lines(PlannerSystemPrompt::build(false, "June 1, 2026"));
    // Looks in one section rather than the whole prompt, so a line that has moved elsewhere fails
    // even though its text still exists.
    const auto contains = [&](size_t section, std::string_view line) {
        const auto body = sectionLines(prompt, section, false);
        EXPECT_NE(std::find(body.begin(), body.end(), line), body.end()) << sections[section].heading << ": " << line;
    };
    // The three output rules belong directly after this line and in this order, so they are
    // checked by offset rather than with contains.
    const auto outputContract = indexOf(prompt, "- Output contract for `decision`:");
    EXPECT_EQ(prompt[outputContract + 1], "  - When decision is \"answer\", set question to null and tool_calls to [].");
    EXPECT_EQ(prompt[outputContract + 2], "  - When decision is \"ask_user\", set answer to null and tool_calls to [].");
    EXPECT_EQ(prompt[outputContract + 3], "  - When decision is \"call_tool\", set answer and question to null, include at least one entry in tool_calls.");
    contains(0, "- Output contract for `decision`:");
    contains(1, "- Available card types: item, table, image, rich_text, html, chat, folder.");
    contains(1, "  - If you pass step_index to read_task_state, always set scope=\"step\".");
    contains(11, "- If Feedback mentions a tool error, adjust the tool arguments or choose a different tool before retrying.");
    contains(11, "- If Feedback marks a deterministic error signature, do not repeat near-identical tool arguments; make a material strategy change before retrying.");
    contains(11, "- Tool catalog entries include execution mode. Use tool_calls + tool_call_mode=parallel only when ALL chosen tools have execution=parallel. Otherwise use serial.");
    EXPECT_EQ(sectionLines(prompt, 11, false).back(), "- If you still need more info after a tool call, set need_more_info=true.");
    EXPECT_EQ(sectionLines(prompt, 12, false),
        (std::vector<std::string> { "13) Tool Details and Tool-Call Payload Contract:", "",
            "- For exact tool args/operation details, call tool_details and follow its schema/examples.", "",
            "Tool details fetcher (tool_details) input schema:",
            R"({"type":"object","properties":{"name":{"type":"string"},"card_type":{"type":"string"}},"required":["name"]})", "", "Tool call args:",
            "- Use tool_calls (array of {name,args}) for all tool invocations.",
            "- Each args value should be a structured JSON value (usually an object). Do NOT JSON-escape args into a string unless a tool explicitly requires a raw string.",
            "- Set tool_call_mode to \"parallel\" or \"serial\" when using more than one tool. If omitted, default is serial.",
            R"(  Example tool entry: {"name":"search_cards","args":{"query":"project plan","top_k":5}})" }));

    // The state-recall examples repeat the user prompt's, the step-scoped read after the
    // latest-completed one.
    const auto routing = sectionLines(prompt, 1, false);
    std::vector<std::string> examples;
    for (const auto& line : routing) {
        // Keeps what follows the first colon and space, which is the JSON argument object; the + 2
        // steps over those two characters. The tool names are not compared, only the arguments and
        // their order.
        if (line.starts_with("  - read_"))
            examples.push_back(line.substr(line.find(": ") + 2));
    }
    EXPECT_EQ(examples, (std::vector<std::string> { R"({"include_history":true,"history_limit":12})", R"({"scope":"latest_completed"})",
                            R"({"scope":"step","step_index":6,"include_payload":true})", R"({"limit":5})",
                            R"({"card_ids":["CARD_ID"],"mutation_limit":8,"mutation_window_for_cards":48,"detail_level":"digest","max_card_summaries":12})",
                            R"({"artifact_id":"obs_EXAMPLE","max_chars":4000,"offset_chars":0})" }));
}

TEST(PlannerSystemPromptTests, TheMultimodalBlocksFollowTheirAnchorLines)
{
    for (bool multimodal : { false, true }) {
        const auto prompt = lines(PlannerSystemPrompt::build(multimodal, "June 1, 2026"));
        const auto searchInCard = indexOf(prompt, "- Use search_in_card to find passages inside one long card instead of reading the whole card.");
        const auto& blockA = PlannerSystemPrompt::blockA(multimodal);
        // The block has to start on the very next line after its anchor, so a block placed
        // anywhere else fails even if its lines are all there.
        EXPECT_EQ(std::vector<std::string>(prompt.begin() + static_cast<std::ptrdiff_t>(searchInCard + 1),
                      prompt.begin() + static_cast<std::ptrdiff_t>(searchInCard + 1 + blockA.size())),
            blockA);
        const auto loop = indexOf(prompt,
            "  1) focus_card (or set framing), 2) screenshot, 3) inspect the screenshot natively in the next planner turn, "
            "4) list_card_layouts/get_group_layout, 5) edit/create/resize, then repeat.");
        const auto& blockB = PlannerSystemPrompt::blockB(multimodal);
        EXPECT_EQ(std::vector<std::string>(prompt.begin() + static_cast<std::ptrdiff_t>(loop + 1),
                      prompt.begin() + static_cast<std::ptrdiff_t>(loop + 1 + blockB.size())),
            blockB);
    }
    // The two settings differ only by the mode line and the blocks.
    const auto off = lines(PlannerSystemPrompt::build(false, "June 1, 2026"));
    const auto on = lines(PlannerSystemPrompt::build(true, "June 1, 2026"));
    // Each setting has one mode line, so the three additional lines come from the blocks alone.
    EXPECT_EQ(on.size(), off.size() + 3);
    std::vector<std::string> offRest, onRest;
    // Drops the mode line and both blocks of the given setting. What is left has to be the same
    // for both, in the same order, so text that depends on the setting cannot slip in elsewhere.
    const auto keep = [](const std::vector<std::string>& prompt, bool multimodal) {
        std::vector<std::string> rest;
        for (const auto& line : prompt) {
            const auto& a = PlannerSystemPrompt::blockA(multimodal);
            const auto& b = PlannerSystemPrompt::blockB(multimodal);
            if (line != PlannerSystemPrompt::modeLine(multimodal) && std::find(a.begin(), a.end(), line) == a.end() && std::find(b.begin(), b.end(), line) == b.end())
                rest.push_back(line);
        }
        return rest;
    };
    EXPECT_EQ(keep(off, false), keep(on, true));
}

TEST(PlannerSystemPromptTests, EveryExamplePlanDecodesAndPassesTheChecks)
{
    const auto prompt = lines(PlannerSystemPrompt::build(false, "June 1, 2026"));
    const auto start = indexOf(prompt, "Examples (all must be valid JSON for the plan schema; use realistic but generic queries):");
    const std::vector<std::string> titles { "1) Greeting:", "2) Count rows in a table:", "3) Read table rows and columns:",
        "4) Create cards with typed payload (no escaped JSON strings):", "5) Parallel reads only when execution=parallel:",
        "6) Screenshot for visual QA (step A), then inspect natively in next turn:", "7) Image generation:",
        "8) Multimodal answer after screenshot/image review:" };

    std::set<std::string> names;
    // validate gets the known tool names and the execution mode of each from these two, so a tool
    // that an example calls is listed here with its mode.
    std::map<std::string, AgentToolCatalogEntry> catalog;
    for (const auto* name : { "list_card_metadata", "get_card_content", "create_cards", "screenshot", "generate_image" }) {
        names.insert(name);
        catalog[name] = { .name = name, .execution = AgentToolExecutionMode::serial };
    }
    // These two are marked parallel, the mode that the prompt requires of all tools in a parallel
    // call.
    for (const auto* name : { "search_cards", "grep_cards" }) {
        names.insert(name);
        catalog[name] = { .name = name, .execution = AgentToolExecutionMode::parallel };
    }

    for (size_t i = 0; i < titles.size(); ++i) {
        // Each example takes three lines. For i = 5 the title is at start + 16 and its plan at
        // start + 17.
        const auto at = start + 1 + i * 3;
        EXPECT_EQ(prompt[at], titles[i]);
        EXPECT_EQ(prompt[at + 2], "");
        AgentPlan plan;
        // A plan that does not decode ends the test here, because the checks below need its
        // members.
        ASSERT_NO_THROW(plan = decodeJSON<AgentPlan>(prompt[at + 1])) << prompt[at + 1];
        EXPECT_EQ(AgentPlanRules::validate(plan, names, catalog), std::nullopt) << titles[i];
        // Only the sixth example, the screenshot, asks for more information: its plan takes the
        // picture and the next turn looks at it.
        EXPECT_EQ(plan.needMoreInfo, i == 5) << titles[i];
        // Members in the order of the plan format, the mode only on tool calls.
        const auto& json = prompt[at + 1];
        // Decoding does not show the order of the members, so these checks look at the raw text.
        EXPECT_TRUE(json.starts_with(R"({"decision":)")) << json;
        EXPECT_LT(json.find(R"("confidence":)"), json.find(R"("need_more_info":)"));
        EXPECT_LT(json.find(R"("question":)"), json.find(R"("tool_calls":)"));
        EXPECT_EQ(json.find("tool_call_mode") != std::string::npos, plan.decision == AgentPlanDecision::callTool) << json;
    }
}

TEST(PlannerSystemPromptTests, AResourceWithoutItsPlacesOrMissingIsAnError)
{
    EXPECT_THROW(PlannerSystemPrompt::render("No places here.", false, "June 1, 2026"), PlannerSystemPromptError);
    // A loader that finds nothing plays the missing resource; loading has to throw instead of
    // giving an empty prompt.
    EXPECT_THROW(PlannerSystemPrompt::loadTemplate([](std::string_view) { return std::nullopt; }), PlannerSystemPromptError);
    // A minimal template with the four places to fill. The mode line and block A have to follow
    // each other without a blank line, and the date goes in exactly as given.
    const auto rendered = PlannerSystemPrompt::render(
        "A\n{{planner_multimodal_mode_line}}\n{{planner_multimodal_block_a}}\n{{planner_multimodal_block_b}}\nCurrent date: {{current_date}}.", true, "May 2, 2026");
    EXPECT_TRUE(rendered.starts_with("A\nPlanner multimodal mode for this run: enabled.\n- Multimodal mode is enabled"));
    EXPECT_TRUE(rendered.ends_with("\nCurrent date: May 2, 2026."));
}

} // namespace
} // namespace tolvin
