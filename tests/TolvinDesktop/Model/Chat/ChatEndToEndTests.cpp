// One chat turn end to end: the canvas model on a temporary project, the core's Claude
// runner starting a fake `claude` program (recorded stream-json lines) in a temporary
// home, and the board file written afterwards holding the message, the reply and its trace.
#include "ChatTestSupport.hpp"

#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Claude/CoreClaudeAgentRunner.hpp"
#include "Claude/CoreClaudeCLIExecutableResolver.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "Model/Models/ProjectFolderReader.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "TolvinCore/Claude/ClaudeTestSupport.hpp"
#include "TolvinDesktop/Board/BoardTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
namespace fs = std::filesystem;

TEST(ChatEndToEnd, ATurnThroughTheCoreRunnerLandsInTheBoardFile)
{
    TemporaryDirectory temporary { "chat-e2e" };
    const fs::path home = temporary.path() / "home";
    const fs::path project = temporary.path() / "project";
    const fs::path records = temporary.path() / "records";
    for (const auto& folder : { home, project, records })
        fs::create_directories(folder);
    // This map stands in for the process environment. Home, the folder for the records and the
    // paths of both programs point to temporary folders or fixtures, so the turn does not depend
    // on what the machine has installed.
    const EnvironmentMap environment {
        { "PATH", "/usr/bin:/bin" },
        { "HOME", home.native() },
        { "FAKE_CLAUDE_DIR", records.native() },
        { "FAKE_CLAUDE_STREAM", (fs::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Chat" / "streams" / "claude-turn.jsonl").native() },
        { "TOLVIN_CLAUDE_CLI_PATH", tolvin::testing::claudeFixture("claude").native() },
        { "TOLVIN_TOLVIN_CLI_PATH", tolvin::testing::fakeTolvinFixture().native() },
    };
    // The runner and the service built further down share this one store.
    const auto keyStore = std::make_shared<CoreClaudeFallbackKeyStore>();
    // The shell lookup and the list of candidate paths are left empty, so the program can be named
    // just through the environment map. The map is copied into both providers, which may then be
    // called at any later time.
    const auto runner = std::make_shared<CoreClaudeAgentRunner>(CoreClaudeAgentRunner::Configuration {
        .resolver = std::make_shared<CoreClaudeCLIExecutableResolver>(CoreClaudeCLIExecutableResolver::Configuration {
            .environmentProvider = [environment] { return environment; },
            .shellLookup = {},
            .absoluteClaudeExecutableCandidates = {},
            .tolvinResolver = std::make_shared<tolvin::testing::FakeToolResolver>(),
        }),
        .installer = std::make_shared<tolvin::testing::FakeInstaller>(),
        .processRunner = std::make_shared<CoreCodexCLIProcessRunner>(temporary.path()),
        .fallbackKeyProvider = keyStore,
        .environmentProvider = [environment] { return environment; },
        .configEnvironmentProvider = [] { return EnvironmentMap {}; },
        .shellPathResolver = [](const EnvironmentMap&) { return std::optional<std::string> {}; },
        .homeDirectory = home,
    });

    // The harness and the watch are declared before the canvas and the model because both borrow
    // from them. Locals are destroyed in reverse order, so the borrowers go first.
    ChatHarness harness;
    FakeWatchControl watch;
    CanvasViewModel canvas(project, false,
        CanvasViewModelServices { .clock = &harness.pump.clock(),
            .mainExecutor = &harness.pump.executor(),
            .notificationCenter = &harness.notifications,
            .folderWatchFactory = [&watch] { return std::make_unique<FakeFolderWatch>(watch); } });
    const Uuid chat = canvas.addChatCard(Point { 100, 100 }, false, false, false, false);
    canvas.openChat(chat, false);

    // The availability check and the catalogue are still the harness's fakes; the run itself goes
    // through the real runner.
    const auto claude = std::make_shared<ClaudeAgentService>(harness.claudeChecker, runner, harness.claudeCatalog, keyStore);
    ChatViewModel model(harness.codex, claude, harness.defaults, ChatInputMode::claudeAgent, false, false,
        ChatViewModelServices {
            .scheduler = &harness.pump.scheduler(),
            .notificationCenter = &harness.notifications,
            .now = [&harness] { return harness.wall; },
            .agentWorker = &harness.pump.worker(),
        });
    model.setCanvasViewModel(&canvas);
    model.handleActiveChatDidChange(false);
    harness.settle();

    model.setDraft("Group the packing notes");
    model.sendMessage();
    // Two messages mean the user's text and the reply, but the reply can be present before the run
    // has ended. Waiting until nothing is being sent and no run task is left keeps the save from
    // catching a half-finished turn. The card is looked up anew each time, and a missing card
    // counts as not ready.
    harness.pump.runUntil([&] {
        const CanvasCard* card = canvas.card(chat);
        return card && card->card.chat()->messages.size() == 2 && !model.isSending(chat) && !model.runState(chat).hasRunTask();
    });
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    // The save is forced so that the file on disk is complete before it is read below.
    ASSERT_TRUE(canvas.forceSaveProject());
    model.setCanvasViewModel(nullptr);

    // Parsing and serialising again gives compact text, so the searches do not depend on how the
    // file is laid out.
    const auto board = AnyCodableValue::parse(FileSystem::readFile(project / ProjectFolderReader::boardFilePath));
    const std::string text = board.serialized();
    EXPECT_NE(text.find("\"Group the packing notes\""), std::string::npos) << text;
    EXPECT_NE(text.find("I grouped the three packing notes into **Packing**."), std::string::npos) << text;
    EXPECT_NE(text.find("\"trace\":[{"), std::string::npos) << "the reply keeps a trace: " << text;
    // One record means that the fake program took exactly one turn for the one message.
    EXPECT_EQ(tolvin::testing::readClaudeTurns(records).size(), 1u);
}
