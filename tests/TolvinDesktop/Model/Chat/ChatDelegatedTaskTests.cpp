// Delegated tasks and routing: the router's request and schema, how its pick meets the
// agents' availability, action-composer and browser tasks with their instructions, and
// which agent chat a panel message goes to.
#include "ChatTestSupport.hpp"

#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using tolvin::testing::expectMatchesGolden;

namespace {

using Selection = DelegatedTaskExecutionSelection;

// The selection leaves through a pointer because the scheduler is handed a task without a value.
// The model and the optional are borrowed, so both must outlive the task, and the optional stays
// empty until the awaited call returns.
Task<void> resolve(ChatViewModel& model, DelegatedTaskRouteTarget preferred, std::optional<Selection>* selection)
{
    *selection = co_await model.resolvedDelegatedTaskExecutionSelection(preferred);
}

class ChatModelDelegated : public ::testing::Test {
protected:
    ChatModelDelegated()
    {
        harness.board.keepsDedicatedAgents = true;
        chat = harness.addChat();
        harness.board.activeChat = chat;
        // This creates the model that model() dereferences, so the overrides below can be set only
        // after it.
        harness.make(ChatInputMode::codexAgent);
        // Runs stand in for both agents; each records its chat, query and history.
        const auto record = [this](ChatInputMode mode) {
            // The mode is captured by value because the returned closure outlives this call of
            // record. The closure is itself a coroutine whose captures live in the stored
            // override, so the override must not be replaced while a run is in progress.
            return [this, mode](std::string query, std::vector<AgentHistoryItem> history, const ChatScopeSnapshot&, bool, Uuid chatId,
                       Uuid) -> Task<AgentResult> {
                runs.push_back({ mode, chatId, query, history });
                co_return AgentResult { .outcome = AgentOutcome::answer, .message = "Done." };
            };
        };
        model().runClaudeAgentOverride = record(ChatInputMode::claudeAgent);
        model().runCodexAgentOverride = record(ChatInputMode::codexAgent);
        // The answer is read when the router is asked, not when the override is installed. A test
        // can therefore change routerAnswer in its body before it starts the task.
        model().routeDelegatedTaskTargetOverride = [this](std::string, ChatScopeSnapshot, DelegatedTaskSource source) -> Task<DelegatedTaskRouteTarget> {
            routedSources.push_back(source);
            co_return routerAnswer;
        };
    }

    struct Run {
        ChatInputMode mode;
        Uuid chatId;
        std::string query;
        std::vector<AgentHistoryItem> history;
    };

    ChatViewModel& model() { return *harness.model; }
    // Starts the task, drains the pump and requires that the task has finished. The assertion
    // leaves only this helper and not the calling test, so callers check the size of runs
    // themselves before they index it.
    void runToEnd(Task<void> task)
    {
        const TaskHandle handle = harness.pump.scheduler().start(std::move(task));
        harness.settle();
        ASSERT_TRUE(handle.isDone());
    }
    // An agent is an ordinary chat card that is given dedicated agent metadata afterwards. The
    // mode is the stored raw text, such as "claude_agent", and the accent is green for each agent
    // made here, which the tests expect to see again.
    Uuid addAgent(const std::string& handle, const std::string& mode)
    {
        const Uuid id = harness.addChat();
        harness.board.updateCard(id, [&](CardData& data) {
            data.setChatDedicatedAgent(DedicatedAgentMetadata { .handle = handle, .accentID = "green", .inputModeRawValue = mode });
        });
        return id;
    }

    ChatHarness harness;
    Uuid chat;
    std::vector<Run> runs;
    std::vector<DelegatedTaskSource> routedSources;
    DelegatedTaskRouteTarget routerAnswer = DelegatedTaskRouteTarget::codexSpark;
};

} // namespace

// The cards are added as image, text, image, so the summary has to count by kind: two separate
// images give "image=2". An empty scope gives the word "none" and not an empty text.
TEST(ChatModelRouter, TheRequestAndSchemaAreTheGoldenJSON)
{
    ChatHarness harness;
    harness.addCard(CardKind::image, "One");
    harness.addCard(CardKind::richText, "Two");
    harness.addCard(CardKind::image, "Three");
    auto& model = harness.make();
    const auto scope = model.scopeSnapshot(std::nullopt, true);
    EXPECT_EQ(ChatViewModel::delegatedTaskScopeKindSummary(scope), "image=2, richText=1");
    EXPECT_EQ(ChatViewModel::delegatedTaskScopeKindSummary(ChatScopeSnapshot {}), "none");
    // The messages and the response schema share one golden file, a line each, so a change to
    // either one makes this comparison fail.
    expectMatchesGolden(ChatViewModel::delegatedTaskRouterMessagesJSON("Summarize these", scope, DelegatedTaskSource::browserTask) + "\n"
            + ChatViewModel::delegatedTaskRouterResponseSchema().serialized() + "\n",
        "Desktop/Chat/router-request.golden.txt");
}

// The preferred target stands unless its agent is not ready and the other one is. When neither is
// ready, the preference is kept as it was and no other model is substituted.
TEST(ChatModelRouter, ThePickMovesToTheOtherAgentOnlyWhenThatOneIsReady)
{
    using Claude = CoreClaudeAgentAvailabilityCode;
    using Codex = CoreCodexAgentAvailabilityCode;
    struct Case {
        DelegatedTaskRouteTarget preferred;
        Claude claude;
        Codex codex;
        Selection expected;
    };
    // Example: codexSpark is preferred, Codex is not logged in and Claude Code is healthy, so the
    // result is Claude Code with haiku45. With Claude Code missing as well, the result goes back
    // to Codex with codexSpark. The profile of the agent that was not picked is empty in each row.
    const std::vector<Case> cases {
        { DelegatedTaskRouteTarget::codexSpark, Claude::healthy, Codex::healthy,
            { ChatInputMode::codexAgent, std::nullopt, CoreCodexAgentModelProfile::codexSpark } },
        { DelegatedTaskRouteTarget::codexSpark, Claude::healthy, Codex::codexNotLoggedIn,
            { ChatInputMode::claudeAgent, CoreClaudeAgentModelProfile::haiku45, std::nullopt } },
        { DelegatedTaskRouteTarget::codexSpark, Claude::claudeMissing, Codex::codexNotLoggedIn,
            { ChatInputMode::codexAgent, std::nullopt, CoreCodexAgentModelProfile::codexSpark } },
        { DelegatedTaskRouteTarget::sonnet46, Claude::claudeNotLoggedIn, Codex::healthy,
            { ChatInputMode::codexAgent, std::nullopt, CoreCodexAgentModelProfile::codexSpark } },
        { DelegatedTaskRouteTarget::sonnet46, Claude::claudeNotLoggedIn, Codex::codexNotLoggedIn,
            { ChatInputMode::claudeAgent, CoreClaudeAgentModelProfile::sonnet46, std::nullopt } },
    };
    for (const auto& example : cases) {
        // Each case gets its own harness, so an availability answer from one row cannot carry over
        // into the next. The codes are set before the model exists and so before it can ask for
        // them.
        ChatHarness harness;
        harness.claudeChecker->code = example.claude;
        harness.codexChecker->code = example.codex;
        auto& model = harness.make();
        std::optional<Selection> selection;
        harness.pump.scheduler().start(resolve(model, example.preferred, &selection));
        harness.settle();
        // The comparison is against the optional itself, so a task that did not finish fails here
        // too instead of reading an empty value.
        EXPECT_EQ(selection, example.expected) << rawValue(example.preferred) << " " << rawValue(example.claude) << " " << rawValue(example.codex);
    }
}

TEST_F(ChatModelDelegated, AHiddenTaskForANamedAgentKeepsItsModeAndCarriesItsInstructions)
{
    const Uuid note = harness.addCard(CardKind::richText, "Note");
    const Uuid agent = addAgent("scout", "claude_agent");
    // The prompt has two spaces on both sides to show that the query reaches the agent trimmed.
    // The fixture's model is in Codex mode while scout stores Claude Code, so the mode of the run
    // shows which of the two was used.
    runToEnd(model().startHiddenActionTaskFromActionInput("  Tidy these  ", { "Rename", "Recolor" }, std::set<Uuid> { note },
        DedicatedAgentRoutingRequest(agent)));

    EXPECT_TRUE(routedSources.empty()) << "an addressed agent keeps its own mode";
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].mode, ChatInputMode::claudeAgent);
    EXPECT_EQ(runs[0].chatId, agent);
    EXPECT_EQ(runs[0].query, "Tidy these");
    // The instruction is the last history item, apart from the query, which stays exactly what the
    // user typed after trimming.
    const AgentHistoryItem& instruction = runs[0].history.back();
    EXPECT_EQ(instruction.role, AgentHistoryItem::Role::action);
    EXPECT_EQ(instruction.metadata, (std::map<std::string, std::string> { { "source", "action_input_task" } }));
    // The whole text is compared, so a change of wording in the instructions has to be made here
    // too. Two lines depend on the input: "Rename, Recolor" comes from the completed actions
    // passed in, and "1 card" from the set holding just the note.
    EXPECT_EQ(instruction.content,
        "Inline action task instructions:\n"
        "- The user's visible request came from the canvas action composer on the currently selected cards or selected group.\n"
        "- Work only inside the provided selection scope unless the user explicitly asks for a broader board change.\n"
        "- Prefer direct local card mutations when the task can be completed from board context or deterministic tools.\n"
        "- If outside information is needed, gather it and then apply the requested mutation to the selected cards when appropriate.\n"
        "- This run is delegated through a hidden background chat. Keep the final answer concise and summarize what changed or what you found.\n"
        "- Local inline actions already completed before this background task: Rename, Recolor. Do not redo them unless they are required to finish the task.\n"
        "- Captured selection scope: Selection \u00B7 1 card");
    const auto& indicators = harness.board.agents.indicators;
    ASSERT_EQ(indicators.size(), 1u);
    EXPECT_EQ(indicators[0].accentID, "green");
    EXPECT_EQ(indicators[0].succeeded, true);
    // The note was in the captured selection, so the board records scout as the agent responsible
    // for it. A missing entry makes at() throw, which fails the test.
    EXPECT_EQ(harness.board.agents.responsibleAgentByCard.at(note), agent);
    EXPECT_EQ(harness.board.openedChats, std::vector<Uuid> {}) << "a hidden task's chat stays closed";
}

TEST_F(ChatModelDelegated, AHiddenTaskWithoutAnAgentGoesThroughTheRouterToANewAgent)
{
    // The router's answer decides both the agent and its model: sonnet46 leads to a Claude Code
    // run whose message records "claude-sonnet-4-6".
    routerAnswer = DelegatedTaskRouteTarget::sonnet46;
    runToEnd(model().startHiddenActionTaskFromActionInput("Build a deck", {}, std::nullopt, std::nullopt));
    EXPECT_EQ(routedSources, std::vector<DelegatedTaskSource> { DelegatedTaskSource::actionInput });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].mode, ChatInputMode::claudeAgent);
    ASSERT_EQ(harness.board.agents.creations.size(), 1u);
    // The call passes no point, and the creation is recorded at 45000, 45000.
    EXPECT_EQ(harness.board.agents.creations[0], std::make_pair(Point { 45000, 45000 }, false));
    EXPECT_EQ(harness.chatOf(runs[0].chatId).messages.back().run->modelProfileRawValue, "claude-sonnet-4-6");
    EXPECT_EQ(runs[0].history.back().content.find("Local inline actions"), std::string::npos) << "no completed actions, no line";
}

TEST_F(ChatModelDelegated, ABrowserTaskOpensANewAgentChatWithTheResolvedFilePath)
{
    // The path contains a parent step, so "/tmp/pages/../captures/page.html" has to reach the
    // instruction as "/tmp/captures/page.html".
    runToEnd(model().startAgentChatFromBrowserTask("Extract the prices", std::filesystem::path("/tmp/pages/../captures/page.html")));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(routedSources, std::vector<DelegatedTaskSource> { DelegatedTaskSource::browserTask });
    EXPECT_EQ(harness.board.openedChats, std::vector<Uuid> { runs[0].chatId });
    EXPECT_EQ(harness.board.activeChat, runs[0].chatId);
    const auto& instruction = runs[0].history.back();
    EXPECT_EQ(instruction.metadata, (std::map<std::string, std::string> { { "source", "browser_task" } }));
    EXPECT_TRUE(instruction.content.ends_with("\n- Local HTML file path: /tmp/captures/page.html")) << instruction.content;
    // Without a file the instruction ends at the extraction line, so the path line is an optional
    // last line.
    EXPECT_TRUE(ChatViewModel::browserTaskAgentInstruction(std::nullopt)
                    .content.ends_with("- Extract whatever structured facts, links, text, or content are needed to complete the task."));

    // The count is taken after the first task, which has already added its own agent chat, so that
    // only the blank prompt can change it.
    const size_t cards = harness.board.cards().size();
    runToEnd(model().startAgentChatFromBrowserTask(" \n", std::nullopt));
    EXPECT_EQ(harness.board.cards().size(), cards) << "a blank prompt creates no agent";
}

TEST_F(ChatModelDelegated, ABoardTaskRunsInANewAgentBroughtToTheFront)
{
    // The point given here comes back below as the indicator's cursor point. Unlike the action
    // tasks above, this run is not entered in hiddenActionTaskByChatID, and its chat becomes the
    // active one.
    runToEnd(model().startBoardActionTaskFromActionInput("Make a plan", Point { 10, 20 }, std::nullopt, std::nullopt));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(harness.board.activeChat, runs[0].chatId);
    EXPECT_EQ(harness.board.broughtToFront, std::vector<std::set<Uuid>> { { runs[0].chatId } });
    ASSERT_EQ(harness.board.agents.indicators.size(), 1u);
    EXPECT_EQ(harness.board.agents.indicators[0].cursorPoint, (Point { 10, 20 }));
    EXPECT_FALSE(model().hiddenActionTaskByChatID.contains(runs[0].chatId));
}

TEST_F(ChatModelDelegated, APanelMessageGoesToTheAgentItsHandleNames)
{
    const Uuid scout = addAgent("scout", "claude_agent");
    // The extra spaces around the text must not reach the agent: the query is "find the receipts".
    // The accent is already known from the draft, before anything is sent.
    model().setDraft("@scout  find the receipts ");
    EXPECT_EQ(model().sidebarTokenAccentPreset(), "green");
    model().sendMessage();
    harness.settle();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].chatId, scout);
    EXPECT_EQ(runs[0].query, "find the receipts");
    EXPECT_EQ(runs[0].mode, ChatInputMode::claudeAgent) << "the agent's stored mode";
    EXPECT_EQ(harness.board.activeChat, scout);

    // No card carries this handle, so sending creates an agent named newbie and gives it the rest
    // of the text.
    model().setDraft("@newbie hello");
    EXPECT_EQ(model().sidebarTokenAccentPreset(), "purple") << "a valid handle without an agent";
    model().sendMessage();
    harness.settle();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(harness.board.agents.dedicatedAgentDescriptor(std::optional(runs[1].chatId))->handle, "newbie");
    EXPECT_EQ(runs[1].query, "hello");

    // With no text passed in, the suffix is worked out from the current draft: "@sc" is completed
    // by "out" to make scout. A text passed in is used instead, and once words follow the handle
    // there is nothing to complete.
    model().setDraft("@sc");
    EXPECT_EQ(model().sidebarDedicatedAgentInlineAutocompleteSuffix(std::nullopt), "out");
    EXPECT_EQ(model().sidebarDedicatedAgentInlineAutocompleteSuffix("@sc more"), std::nullopt);
}

TEST(ChatModelHandles, LeadingTokensAreParsedAndNormalised)
{
    // The typed spelling is kept beside the lowercase form. The location is 2 because two spaces
    // stand before the at sign, and the remainder starts after the space that ends the token.
    const auto token = DedicatedAgentHandle::parseLeadingToken("  @Scout_1 find it ");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->typedHandle, "Scout_1");
    EXPECT_EQ(token->normalizedHandle, "scout_1");
    EXPECT_EQ(token->location, 2u);
    EXPECT_EQ(token->remainderText, "find it");
    // A letter outside the accepted set still gives a token but no normalised handle, so callers
    // must test the two separately. A handle later in the text gives no token at all.
    EXPECT_EQ(DedicatedAgentHandle::parseLeadingToken("@sc\u00F6ut x")->normalizedHandle, std::nullopt);
    EXPECT_EQ(DedicatedAgentHandle::parseLeadingToken("hi @scout"), std::nullopt);
    // Text without a token comes back untouched, including its trailing space.
    EXPECT_EQ(DedicatedAgentHandle::textByRemovingLeadingToken("no token "), "no token ");
    // The match ignores case, and the suffix is the part of the handle after the typed letters. A
    // fully typed handle gives an empty suffix, which is different from having no match.
    EXPECT_EQ(DedicatedAgentHandle::inlineAutocompleteSuffix("@SC", "scout"), "out");
    EXPECT_EQ(DedicatedAgentHandle::inlineAutocompleteSuffix("@scout", "scout"), "");
}
