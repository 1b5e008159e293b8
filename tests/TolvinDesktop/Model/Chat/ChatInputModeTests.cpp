// Which agent a chat runs: the stored preference, the automatic choice, the fallback from
// a missing agent, the menus' options, models and effort per chat, and the availability
// checks that feed them.
#include "ChatTestSupport.hpp"

#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "Codex/CoreCodexCLIExecutableResolver.hpp"
#include "TolvinCore/Claude/ClaudeTestSupport.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using namespace std::chrono_literals;

namespace {

constexpr auto claudeAgent = ChatInputMode::claudeAgent;
constexpr auto codexAgent = ChatInputMode::codexAgent;
using ClaudeCode = CoreClaudeAgentAvailabilityCode;
using CodexCode = CoreCodexAgentAvailabilityCode;

// The code is the only part that matters to the policy tests; the other fields keep their
// defaults.
CoreClaudeAgentAvailability claudeAnswer(ClaudeCode code)
{
    CoreClaudeAgentAvailability answer;
    answer.code = code;
    return answer;
}

CoreCodexAgentAvailability codexAnswer(CodexCode code)
{
    return { .code = code };
}

} // namespace

TEST(ChatModelInputModes, StoredValuesAndTheirReading)
{
    // The earlier values "agent" and "chat" both read as Claude Code. The match is exact, so
    // capitals or a leading space give no mode, unlike the reasoning effort below, where " High"
    // followed by a line break still reads as high.
    const std::vector<std::pair<std::optional<std::string>, std::optional<ChatInputMode>>> modes {
        { "codex_agent", codexAgent }, { "claude_agent", claudeAgent }, { "agent", claudeAgent }, { "chat", claudeAgent },
        { "CODEX_AGENT", std::nullopt }, { " codex_agent", std::nullopt }, { "", std::nullopt }, { std::nullopt, std::nullopt },
    };
    for (const auto& [stored, mode] : modes)
        EXPECT_EQ(inputModeFromStoredRawValue(stored), mode) << stored.value_or("(absent)");

    EXPECT_EQ(reasoningEffortFromStoredRawValue(" High\n"), ChatReasoningEffort::high);
    EXPECT_EQ(reasoningEffortFromStoredRawValue("extreme"), std::nullopt);
}

TEST(ChatModelInputModes, ThePreferenceReadAtCreation)
{
    struct Case {
        std::optional<std::string> stored;
        bool persists;
        ChatInputMode mode;
        bool isExplicit;
    };
    // A stored text that cannot be read, such as "CODEX_AGENT", falls back to the initial mode but
    // still counts as an explicit preference. With persistence off the stored value is not looked
    // at, so "codex_agent" gives neither Codex nor an explicit choice.
    const std::vector<Case> cases {
        { "agent", true, claudeAgent, true },
        { "chat", true, claudeAgent, true },
        { "codex_agent", true, codexAgent, true },
        { "CODEX_AGENT", true, claudeAgent, true },
        { std::nullopt, true, claudeAgent, false },
        { "codex_agent", false, claudeAgent, false },
    };
    for (const auto& testCase : cases) {
        ChatHarness harness;
        // The preference is read while the model is created, so it has to be stored first.
        if (testCase.stored)
            harness.defaults.set(ChatViewModel::preferredInputModeDefaultsKey, *testCase.stored);
        auto& model = harness.make(claudeAgent, testCase.persists);
        const auto name = testCase.stored.value_or("(nothing)") + (testCase.persists ? "" : " unread");
        EXPECT_EQ(model.inputMode(), testCase.mode) << name;
        EXPECT_EQ(model.hasExplicitPreferredInputMode(), testCase.isExplicit) << name;
        EXPECT_EQ(harness.pump.scheduler().runningTaskCount(), 0u) << "creation starts nothing";
    }
}

TEST(ChatModelInputModes, TheAutomaticCandidate)
{
    struct Case {
        const char* name;
        std::optional<ClaudeCode> claude;
        std::optional<CodexCode> codex;
        bool hasClaudeService;
        std::optional<ChatInputMode> candidate;
    };
    // Claude Code is taken when it is ready, and Codex when it is ready and Claude Code is not. If
    // neither is ready, an agent that has answered is taken before one that has not: with Claude
    // Code unanswered and Codex missing the candidate is Codex. With both answered and unready it
    // is Claude Code.
    const std::vector<Case> cases {
        { "neither answered", std::nullopt, std::nullopt, true, std::nullopt },
        { "Claude Code ready", ClaudeCode::healthy, std::nullopt, true, claudeAgent },
        { "Codex ready", ClaudeCode::claudeNotLoggedIn, CodexCode::healthy, true, codexAgent },
        { "both unready", ClaudeCode::claudeMissing, CodexCode::codexNotLoggedIn, true, claudeAgent },
        { "Claude Code unanswered, Codex unready", std::nullopt, CodexCode::codexMissing, true, codexAgent },
        { "Codex unanswered, Claude Code unready", ClaudeCode::claudeMissing, std::nullopt, true, claudeAgent },
        { "no Claude service, Codex unanswered", std::nullopt, std::nullopt, false, claudeAgent },
    };
    for (const auto& testCase : cases) {
        ChatHarness harness;
        // The service has to be removed before the model is made, since the model receives it at
        // creation. Without it there is no Claude Code answer to wait for, and a candidate exists
        // at once.
        if (!testCase.hasClaudeService)
            harness.claude = nullptr;
        auto& model = harness.make();
        // An empty code means that the check is not run, which is a different state from an answer
        // that says unready.
        if (testCase.claude) {
            harness.claudeChecker->code = *testCase.claude;
            harness.pump.scheduler().start(model.refreshClaudeAvailability(true));
        }
        if (testCase.codex) {
            harness.codexChecker->code = *testCase.codex;
            harness.pump.scheduler().start(model.refreshCodexAvailability(true));
        }
        harness.settle();
        EXPECT_EQ(model.automaticInputModeCandidate(), testCase.candidate) << testCase.name;
    }
}

TEST(ChatModelInputModes, FallingBackFromAMissingAgent)
{
    struct Case {
        const char* name;
        ChatInputMode initial;
        std::optional<std::string> stored;
        // Each case hands a ready-made answer straight to one of the two policy methods, so no
        // checker or scheduler takes part.
        std::function<void(ChatViewModel&)> report;
        ChatInputMode mode;
        std::optional<std::string> storedAfter;
    };
    // A missing program or a failed install moves the mode, while a missing sign-in leaves it
    // alone. The move is stored only where a preference was stored before: in the first case the
    // mode becomes Claude Code and the defaults stay empty.
    const std::vector<Case> cases {
        { "Codex missing, no preference: the automatic choice, kept in memory", codexAgent, std::nullopt,
            [](ChatViewModel& model) { model.enforceInputModePolicy(codexAnswer(CodexCode::codexMissing)); }, claudeAgent, std::nullopt },
        { "Codex missing, an explicit preference: Claude Code, stored", codexAgent, "codex_agent",
            [](ChatViewModel& model) { model.enforceInputModePolicy(codexAnswer(CodexCode::codexMissing)); }, claudeAgent, "claude_agent" },
        { "Claude Code missing, an explicit preference: Codex, stored", claudeAgent, "claude_agent",
            [](ChatViewModel& model) { model.enforceClaudeInputModePolicy(claudeAnswer(ClaudeCode::claudeMissing)); }, codexAgent,
            "codex_agent" },
        { "Claude Code failed to install", claudeAgent, "claude_agent",
            [](ChatViewModel& model) { model.enforceClaudeInputModePolicy(claudeAnswer(ClaudeCode::installFailed)); }, codexAgent,
            "codex_agent" },
        { "Claude Code not signed in: no change", claudeAgent, "claude_agent",
            [](ChatViewModel& model) { model.enforceClaudeInputModePolicy(claudeAnswer(ClaudeCode::claudeNotLoggedIn)); }, claudeAgent,
            "claude_agent" },
        { "Codex not signed in: no change", codexAgent, "codex_agent",
            [](ChatViewModel& model) { model.enforceInputModePolicy(codexAnswer(CodexCode::codexNotLoggedIn)); }, codexAgent, "codex_agent" },
        { "Codex missing with its run stand-in: no change", codexAgent, "codex_agent",
            [](ChatViewModel& model) {
                // A replaced run counts as a present agent, so the same answer that moved the mode
                // in the earlier cases has no effect here.
                model.runCodexAgentOverride = [](auto&&...) -> Task<AgentResult> { co_return AgentResult {}; };
                model.enforceInputModePolicy(codexAnswer(CodexCode::codexMissing));
            },
            codexAgent, "codex_agent" },
    };
    for (const auto& testCase : cases) {
        ChatHarness harness;
        if (testCase.stored)
            harness.defaults.set(ChatViewModel::preferredInputModeDefaultsKey, *testCase.stored);
        // Where a preference is stored it agrees with the initial mode, so each case starts from
        // the mode that its row names.
        auto& model = harness.make(testCase.initial);
        testCase.report(model);
        EXPECT_EQ(model.inputMode(), testCase.mode) << testCase.name;
        EXPECT_EQ(harness.defaults.string(ChatViewModel::preferredInputModeDefaultsKey), testCase.storedAfter) << testCase.name;
    }
}

TEST(ChatModelInputModes, TheProviderListFollowsAvailability)
{
    ChatHarness harness;
    auto& model = harness.make(codexAgent);
    // The list is computed again at each call, so the later checks see the new answers.
    const auto modes = [&] { return model.availableInputModes(); };
    EXPECT_EQ(modes(), std::vector { codexAgent }) << "Claude Code is offered once known to be ready";

    // Both codes are set before either refresh starts, so the list is judged with two unready
    // answers. It is then empty, yet the current provider still names an agent: the model began
    // with Codex and has moved to Claude Code.
    harness.codexChecker->code = CodexCode::codexMissing;
    harness.claudeChecker->code = ClaudeCode::claudeNotLoggedIn;
    harness.pump.scheduler().start(model.refreshCodexAvailability(true));
    harness.pump.scheduler().start(model.refreshClaudeAvailability(true));
    harness.settle();
    EXPECT_TRUE(modes().empty());
    EXPECT_EQ(model.currentProviderOption(), (ChatProviderOption { model.inputMode(), "Claude Code", "Runs Claude Code CLI" }))
        << "once both answered, the automatic choice is Claude Code";

    // The overrides make both agents available in spite of the unready answers already held. The
    // list puts Codex first, which the index below relies on.
    model.runClaudeAgentOverride = [](auto&&...) -> Task<AgentResult> { co_return AgentResult {}; };
    model.runCodexAgentOverride = [](auto&&...) -> Task<AgentResult> { co_return AgentResult {}; };
    EXPECT_EQ(modes(), (std::vector { codexAgent, claudeAgent }));
    EXPECT_EQ(model.availableProviderOptions()[0], (ChatProviderOption { codexAgent, "Codex", "Runs Codex CLI" }));
}

TEST(ChatModelInputModes, EachChatRunsWithItsOwnMode)
{
    ChatHarness harness;
    // The three chats take their mode from different places: a value in the card, the metadata of
    // a dedicated agent, and neither of the two.
    const Uuid stored = harness.addChat([](node::ChatContent& chat) { chat.preferredInputModeRawValue = "codex_agent"; });
    const Uuid agent = harness.addChat();
    harness.board.updateCard(agent, [](CardData& card) {
        card.setChatDedicatedAgent(DedicatedAgentMetadata { .handle = "ops", .accentID = "blue", .inputModeRawValue = "codex_agent" });
    });
    const Uuid plain = harness.addChat();
    harness.board.activeChat = plain;
    auto& model = harness.make(claudeAgent);
    model.handleProjectDidChange("project-1");

    EXPECT_EQ(model.inputMode(stored), codexAgent) << "the card's own mode";
    EXPECT_EQ(model.inputMode(agent), codexAgent) << "its dedicated agent's mode";
    // Setting the mode acts on the active chat and reaches three places: the model's visible mode,
    // the active card and the stored preference. The two chats asked about before have their own
    // values and need no active state.
    model.setInputMode(codexAgent);
    EXPECT_EQ(model.inputMode(plain), codexAgent) << "the visible mode of the active chat";
    EXPECT_EQ(harness.chatOf(plain).preferredInputModeRawValue, "codex_agent") << "written into the active card";
    EXPECT_EQ(harness.defaults.string(ChatViewModel::preferredInputModeDefaultsKey), "codex_agent");
}

TEST(ChatModelModels, WhatATurnOfAnyChatRunsWith)
{
    ChatHarness harness;
    struct Case {
        const char* name;
        std::function<void(node::ChatContent&)> stored;
        std::string claude;
        std::string codex;
        ChatReasoningEffort effort;
    };
    // Identifiers are trimmed and come first, then the older profiles, then the defaults. The
    // profile haiku_4_5 reads as claude-haiku-4-5 and codex_spark as gpt-5.5. In the row with both
    // kinds, claude-opus-4-7 wins over the haiku profile.
    const std::vector<Case> cases {
        { "nothing stored", {}, "claude-sonnet-4-6", "gpt-5.5", ChatReasoningEffort::medium },
        { "legacy profiles",
            [](auto& chat) {
                chat.preferredClaudeModelProfileRawValue = "haiku_4_5";
                chat.preferredCodexModelProfileRawValue = "codex_spark";
            },
            "claude-haiku-4-5", "gpt-5.5", ChatReasoningEffort::medium },
        { "a profile that is none", [](auto& chat) { chat.preferredClaudeModelProfileRawValue = "opus_9"; }, "claude-sonnet-4-6", "gpt-5.5",
            ChatReasoningEffort::medium },
        { "identifiers win over profiles, trimmed",
            [](auto& chat) {
                chat.preferredClaudeModelIdentifier = " claude-opus-4-7 ";
                chat.preferredClaudeModelProfileRawValue = "haiku_4_5";
                chat.preferredCodexModelIdentifier = "gpt-6";
                chat.preferredReasoningEffortRawValue = " High ";
            },
            "claude-opus-4-7", "gpt-6", ChatReasoningEffort::high },
        { "a blank identifier counts as none",
            [](auto& chat) {
                // Two spaces trim to nothing, so the default model applies, and an unknown effort
                // such as "extreme" falls back to medium.
                chat.preferredClaudeModelIdentifier = "  ";
                chat.preferredReasoningEffortRawValue = "extreme";
            },
            "claude-sonnet-4-6", "gpt-5.5", ChatReasoningEffort::medium },
    };
    auto& model = harness.make();
    for (const auto& testCase : cases) {
        // One model answers for chats added after it was made, so the values have to be looked up
        // by chat at each call.
        const Uuid chat = harness.addChat(testCase.stored);
        EXPECT_EQ(model.claudeModelIdentifier(chat), testCase.claude) << testCase.name;
        EXPECT_EQ(model.codexModelIdentifier(chat), testCase.codex) << testCase.name;
        EXPECT_EQ(model.reasoningEffort(chat), testCase.effort) << testCase.name;
    }
}

TEST(ChatModelModels, ChoicesAreWrittenIntoTheActiveChatOnly)
{
    ChatHarness harness;
    const Uuid chat = harness.addChat([](node::ChatContent& content) { content.preferredClaudeModelIdentifier = "claude-opus-4-7"; });
    harness.board.activeChat = chat;
    auto& model = harness.make();
    // The project change loads the active chat's choices into the model. It must not fill in the
    // card: the Codex identifier is still absent after it.
    model.handleProjectDidChange("project-1");
    EXPECT_EQ(model.selectedClaudeModelIdentifier(), "claude-opus-4-7") << "shown, not written back";
    EXPECT_EQ(harness.chatOf(chat).preferredCodexModelIdentifier, std::nullopt);

    // The option carries its agent, so choosing a Codex model also moves the chat to Codex.
    model.selectModelOption({ codexAgent, "GPT-5.5", "gpt-5.5", "gpt-5.5" });
    // This is a copy of the card's content, so it has to be taken again after each change, as is
    // done further down.
    auto stored = harness.chatOf(chat);
    EXPECT_EQ(stored.preferredInputModeRawValue, "codex_agent");
    EXPECT_EQ(stored.preferredCodexModelIdentifier, "gpt-5.5");
    // The earlier profile form is written beside the identifier where one exists. For gpt-5.5 it
    // is codex_spark, while gpt-6 below has none and leaves the field empty.
    EXPECT_EQ(stored.preferredCodexModelProfileRawValue, "codex_spark");
    EXPECT_EQ(stored.preferredClaudeModelProfileRawValue, std::nullopt) << "claude-opus-4-7 has no profile";
    // The test relies on the order of the options, in which the third entry is high.
    model.selectReasoningEffortOption(model.availableReasoningEffortOptions()[2]);
    EXPECT_EQ(harness.chatOf(chat).preferredReasoningEffortRawValue, "high");

    // A turn of another chat records its own choice, leaving its Claude Code model alone.
    const Uuid other = harness.addChat([](node::ChatContent& content) { content.preferredClaudeModelIdentifier = "claude-haiku-4-5"; });
    // The empty third argument means that no Claude Code model is given, which leaves the stored
    // one in place instead of clearing it.
    model.persistModelSelection(other, codexAgent, std::nullopt, "gpt-6", ChatReasoningEffort::low);
    stored = harness.chatOf(other);
    EXPECT_EQ(stored.preferredClaudeModelIdentifier, "claude-haiku-4-5");
    EXPECT_EQ(stored.preferredCodexModelIdentifier, "gpt-6");
    EXPECT_EQ(stored.preferredCodexModelProfileRawValue, std::nullopt);
    EXPECT_EQ(stored.preferredReasoningEffortRawValue, "low");
}

TEST(ChatModelModels, AScopeOfAnotherProjectWritesNothing)
{
    ChatHarness harness;
    const Uuid chat = harness.addChat();
    harness.board.activeChat = chat;
    auto& model = harness.make();
    // The model takes its scope while the board still has its first project id. The id is then
    // changed without telling the model, so the scope it holds no longer matches the board.
    model.syncDraftStateForActiveChat();
    harness.board.projectId = "project-2";
    const auto before = harness.chatOf(chat);
    model.setSelectedCodexModelIdentifier("gpt-6");
    model.setSelectedReasoningEffort(ChatReasoningEffort::low);
    // The whole content is compared, so a write to any field would show. Both setters are called
    // just before, and neither may reach the card.
    EXPECT_EQ(harness.chatOf(chat), before);
}

TEST(ChatModelModels, TheModelMenuListsTheSelectedModelFirstWhenTheCatalogueLacksIt)
{
    ChatHarness harness;
    // The catalogue already holds the default gpt-5.5 in second place. The list keeps that order
    // and uses the catalogue's title.
    harness.codexCatalog->models = modelsNamed({ "gpt-5.4", "gpt-5.5" });
    auto& model = harness.make();
    harness.pump.scheduler().start(model.refreshAvailableModelCatalogs(false));
    harness.settle();

    const auto codex = model.availableModelOptions(codexAgent);
    ASSERT_EQ(codex.size(), 2u) << "the selected gpt-5.5 is listed: no entry is added";
    EXPECT_EQ(codex[1].title, "gpt-5.5 title");
    EXPECT_EQ(codex[1].id(), "codex_agent:gpt-5.5");

    // For Claude Code the selected model is the only entry, with the built-in title "Sonnet 4.6"
    // in place of one from a catalogue.
    const auto claude = model.availableModelOptions(claudeAgent);
    ASSERT_EQ(claude.size(), 1u);
    EXPECT_EQ(claude[0], (ChatModelOption { claudeAgent, "Sonnet 4.6", "claude-sonnet-4-6", "claude-sonnet-4-6" }));
    EXPECT_EQ(model.currentModelOption(), claude[0]);
}

TEST(ChatModelModels, TheDefaultCodexModelByCatalogue)
{
    // An exact gpt-5.5 is taken wherever it stands, then gpt-5.5-codex, even before a newer gpt-6.
    // Otherwise the highest version wins, compared as numbers: 5.10 is above 5.9. For the equal
    // versions gpt-6 and gpt-6.0 the first listed is taken, as it is when no name has a version.
    // An empty catalogue gives gpt-5.5.
    const std::vector<std::pair<std::vector<DiscoveredAgentModel>, std::string>> cases {
        { modelsNamed({ "gpt-5.5-codex", "gpt-5.5" }), "gpt-5.5" },
        { modelsNamed({ "gpt-6", "gpt-5.5-codex", "gpt-5.5-mini" }), "gpt-5.5-codex" },
        { modelsNamed({ "gpt-5.4", "gpt-5.10", "gpt-5.9" }), "gpt-5.10" },
        { modelsNamed({ "gpt-5.4-codex", "gpt-5.4" }), "gpt-5.4-codex" },
        { modelsNamed({ "gpt-6", "gpt-6.0" }), "gpt-6" },
        { modelsNamed({ "o3", "codex-mini-latest" }), "o3" },
        { {}, "gpt-5.5" },
    };
    for (const auto& [models, expected] : cases)
        EXPECT_EQ(ChatViewModel::defaultCodexModelIdentifier(models), expected) << models.size() << " " << expected;

    using Components = std::optional<std::vector<int64_t>>;
    // The version is read from the digits after "gpt-" and ends at the first other character, so
    // "-codex-max" and the letter in "4o" are left out. An empty part between two dots is skipped.
    EXPECT_EQ(ChatViewModel::codexVersionComponents("gpt-5.1-codex-max"), (Components { { 5, 1 } }));
    EXPECT_EQ(ChatViewModel::codexVersionComponents("gpt-4o"), (Components { { 4 } }));
    EXPECT_EQ(ChatViewModel::codexVersionComponents("gpt-5..1"), (Components { { 5, 1 } }));
    // No version is found when something other than a digit follows the prefix, or when the prefix
    // is in capitals. Having no version is different from an empty list of components.
    EXPECT_EQ(ChatViewModel::codexVersionComponents("gpt-oss-120b"), std::nullopt);
    EXPECT_EQ(ChatViewModel::codexVersionComponents("GPT-5"), std::nullopt);
}

TEST(ChatModelModels, TheDefaultCodexPickFromTheUsersCodexFiles)
{
    TemporaryDirectory home("chat-home");
    std::filesystem::copy(std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Chat" / "codex-home", home.path(),
        std::filesystem::copy_options::recursive);
    // The home folder has to be in place before the service is made and the catalogue is read, so
    // that the files come from the copied fixture and not from the user's own folder.
    tolvin::testing::ScopedEnvironmentVariable homeVariable("HOME", home.path().native());
    ChatHarness harness;
    // The real service replaces the harness's fake, so the four models found below were read from
    // those files.
    harness.codex = CodexAgentService::make(std::make_shared<CoreCodexCLIExecutableResolver>(),
        std::make_shared<CoreCodexCLIProcessRunner>(home.path()), CoreCodexJSONEventParser());
    auto& model = harness.make();
    harness.pump.scheduler().start(model.refreshAvailableModelCatalogs(false));
    harness.settle();
    EXPECT_EQ(model.availableCodexDiscoveredModels().size(), 4u);
    EXPECT_EQ(model.selectedCodexModelIdentifier(), "gpt-5.5-codex");
}

TEST(ChatModelModels, ACatalogueDefaultReplacesOnlyAnUnchosenCodexModel)
{
    ChatHarness harness;
    harness.codexCatalog->models = modelsNamed({ "gpt-6", "gpt-5.5-codex" });
    // The profile codex_spark stands for gpt-5.5, which this catalogue lacks. By the default rule
    // gpt-5.5-codex would be taken, so keeping gpt-5.5 shows that the older form counts as a
    // choice.
    const Uuid chosen = harness.addChat([](node::ChatContent& chat) { chat.preferredCodexModelProfileRawValue = "codex_spark"; });
    harness.board.activeChat = chosen;
    auto& model = harness.make();
    model.handleProjectDidChange("project-1");
    harness.settle();
    EXPECT_EQ(model.selectedCodexModelIdentifier(), "gpt-5.5") << "the chat chose gpt-5.5 in its earlier form";

    harness.board.activeChat.reset();
    model.handleActiveChatDidChange(false);
    EXPECT_EQ(model.selectedCodexModelIdentifier(), "gpt-5.5-codex") << "no chat: the catalogue's default";
    // A model picked by hand counts as chosen even when no chat is active. The sync is then called
    // directly, and gpt-6 stays although the catalogue's default is gpt-5.5-codex.
    model.setSelectedCodexModelIdentifier("gpt-6");
    model.syncDefaultModelSelectionAfterCatalogRefresh();
    EXPECT_EQ(model.selectedCodexModelIdentifier(), "gpt-6");
}

namespace {

// The checks run against the harness's fake checkers, which record each request. The refresh
// helper only starts the task, so a test decides when to settle the pump or move the clock.
class ChatModelAvailability : public ::testing::Test {
protected:
    ChatModelAvailability() { harness.make(); }

    ChatViewModel& model() { return *harness.model; }
    void refreshClaude(bool force) { harness.pump.scheduler().start(model().refreshClaudeAvailability(force)); }

    ChatHarness harness;
};

} // namespace

// Nothing has been started or settled here, so this is the state of a new model: the status code
// has a value although there is no answer behind it.
TEST_F(ChatModelAvailability, NoAnswerYetReadsAsAFailedProbe)
{
    EXPECT_EQ(model().claudeAvailabilityStatusCode(), "probe_failed");
    EXPECT_EQ(model().codexAvailabilityStatusCode(), "probe_failed");
    EXPECT_FALSE(model().claudeAvailabilityIsHealthy());
    EXPECT_FALSE(model().codexAvailabilityIsHealthy());
}

TEST_F(ChatModelAvailability, AForcedRefreshWithinTwoSecondsOfTheLastAnswerRunsNoCheck)
{
    refreshClaude(true);
    harness.settle();
    ASSERT_EQ(harness.claudeChecker->forcedChecks.size(), 1u) << "the first forced check always runs";
    EXPECT_EQ(harness.claudeChecker->projects[0], harness.board.projectFolder);

    // On a clock that starts at the first answer, the forced request at 1 second is skipped and
    // the one at 2 seconds runs, so a gap of exactly two seconds is already enough.
    harness.wall += 1s;
    refreshClaude(true);
    harness.settle();
    EXPECT_EQ(harness.claudeChecker->forcedChecks.size(), 1u);
    refreshClaude(false);
    harness.settle();
    EXPECT_EQ(harness.claudeChecker->forcedChecks.size(), 1u) << "an answer is in: a check that is not forced does nothing";

    harness.wall += 1s;
    refreshClaude(true);
    harness.settle();
    // The list holds the forced flag of each check that reached the checker. Two entries mean that
    // neither the skipped forced request nor the unforced one got that far.
    EXPECT_EQ(harness.claudeChecker->forcedChecks, (std::vector { true, true }));
}

TEST_F(ChatModelAvailability, ForcedRequestsDuringACheckGiveOneFollowUp)
{
    struct Case {
        const char* name;
        bool firstForced;
        // This is how old the checker reports its answer to be. It is what the two-second limit is
        // measured against when the follow-up is considered.
        std::chrono::seconds answerAge;
        std::vector<bool> checks;
    };
    // In the first case the answer is 5 seconds old, past the limit, so one forced check follows
    // the unforced one. In the second it is 0 seconds old and the follow-up is dropped. In the
    // third the running check is itself forced, so the waiting requests add nothing, whatever the
    // age.
    const std::vector<Case> cases {
        { "an older cached answer lets the follow-up run", false, 5s, { false, true } },
        { "a fresh answer stops the follow-up", false, 0s, { false } },
        { "during a forced check requests are dropped", true, 5s, { true } },
    };
    for (const auto& testCase : cases) {
        // This harness hides the fixture's own, so each case begins without an answer and with an
        // empty list of checks.
        ChatHarness harness;
        auto& model = harness.make();
        harness.claudeChecker->age = testCase.answerAge;
        harness.pump.scheduler().start(model.refreshClaudeAvailability(testCase.firstForced));
        // Running just the pending work, and not settling, leaves the first check started but
        // unanswered. The line after it confirms that, since otherwise the two requests would not
        // overlap with a check.
        harness.pump.runPending();
        ASSERT_TRUE(model.isCheckingClaudeAvailability()) << testCase.name;
        // Two requests are made during the same check to show that they merge: the first case ends
        // with two checks and not three.
        harness.pump.scheduler().start(model.refreshClaudeAvailability(true));
        harness.pump.scheduler().start(model.refreshClaudeAvailability(true));
        harness.settle();
        EXPECT_EQ(harness.claudeChecker->forcedChecks, testCase.checks) << testCase.name;
        EXPECT_FALSE(model.isCheckingClaudeAvailability()) << testCase.name;
    }
}

TEST_F(ChatModelAvailability, AReplacedRunIsReadyWithoutAnyCheck)
{
    // With no service there is nothing that could be checked, so a healthy answer can come only
    // from the override.
    harness.claude = nullptr;
    auto& replaced = harness.make();
    replaced.runClaudeAgentOverride = [](auto&&...) -> Task<AgentResult> { co_return AgentResult {}; };
    harness.pump.scheduler().start(replaced.refreshClaudeAvailability(false));
    harness.settle();
    ASSERT_TRUE(replaced.claudeAvailabilityIsHealthy());
    EXPECT_EQ(replaced.claudeAvailability()->message, "Claude override active for testing.");
    // The time is copied because the next refresh replaces the answer. That refresh is not forced,
    // yet it gives a later time, whereas an ordinary unforced refresh does nothing once an answer
    // is in.
    const Date first = replaced.claudeAvailability()->checkedAt;
    harness.wall += 1s;
    harness.pump.scheduler().start(replaced.refreshClaudeAvailability(false));
    harness.settle();
    EXPECT_GT(replaced.claudeAvailability()->checkedAt, first);
}

TEST_F(ChatModelAvailability, AProjectChangeRefreshesCataloguesAndBothAgentsOncePerProject)
{
    model().handleProjectDidChange("project-1");
    harness.settle();
    // The same project is reported a second time and must start nothing, so each count below is
    // still one.
    model().handleProjectDidChange("project-1");
    harness.settle();
    EXPECT_EQ(harness.codexCatalog->calls, 1);
    EXPECT_EQ(harness.claudeCatalog->calls, 1);
    EXPECT_EQ(harness.codexChecker->forcedChecks, std::vector { true });
    EXPECT_EQ(harness.claudeChecker->forcedChecks, std::vector { true });

    // Three seconds pass the two-second limit. Without this step the forced check for the second
    // project would be skipped as too soon after the last answer.
    harness.wall += 3s;
    model().handleProjectDidChange("project-2");
    harness.settle();
    EXPECT_EQ(harness.codexCatalog->calls, 2);
    EXPECT_EQ(harness.claudeChecker->forcedChecks.size(), 2u);
}

TEST(ChatModelAvailabilityServices, AMissingClaudeCodeMovesTheChatToCodexWithoutInstallingIt)
{
    ChatHarness harness;
    TemporaryDirectory temporary("missing-claude");
    const auto installer = std::make_shared<tolvin::testing::FakeInstaller>();
    // The fake installer has a path ready to return, so an install would have something to give if
    // it were asked for. The count of zero at the end therefore shows that the check did not ask.
    installer->installed = "/would/be/installed/claude";
    // Neither program can be resolved, which the real service reports as claude_missing.
    struct NoClaude final : CoreClaudeCLIResolving {
        std::optional<std::string> resolveClaudeExecutable() const override { return std::nullopt; }
        std::optional<std::string> resolveTolvinExecutable() const override { return std::nullopt; }
    };
    harness.claude = ClaudeAgentService::make(std::make_shared<NoClaude>(), std::make_shared<CoreCodexCLIProcessRunner>(temporary.path()),
        installer, std::make_shared<CoreClaudeFallbackKeyStore>());
    // Claude Code is stored as an explicit preference, so the change to Codex also overrides a
    // choice made earlier.
    harness.defaults.set(ChatViewModel::preferredInputModeDefaultsKey, "claude_agent");
    auto& model = harness.make();
    // The refresh applies the fallback itself when the answer arrives; the test calls no policy
    // method. It starts no Codex check either, so Codex is accepted without a known answer.
    harness.pump.scheduler().start(model.refreshClaudeAvailability(true));
    harness.settle();
    EXPECT_EQ(model.claudeAvailabilityStatusCode(), "claude_missing");
    EXPECT_EQ(model.inputMode(), codexAgent);
    EXPECT_EQ(installer->ensureCalls, 0);
}
