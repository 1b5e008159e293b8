// The chat as a user meets it, with the real Claude Code program of tools/agent-clis
// talking to a loopback fake of its model API (tests/support/FakeAgentModelAPIs.hpp): the
// right sidebar opened on a board without a chat, a message typed and sent with Return,
// the agent's card on the board and its answer in the chat; the agent, effort menus'
// titles; a chat card on the canvas showing the turn while it streams; a link in an
// answer opened through the desktop's handler for web addresses (a recording one here).
// Before the journey's headers: the HTTP server's header does not survive X11's macros.
#include "support/FakeAgentModelAPIs.hpp"

#include "journeys/support/Journey.hpp"

#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <fstream>
#include <set>

namespace tolvin::journeys {

namespace {

using tolvin::testing::FakeAgentModelAPIs;

const std::filesystem::path agentPrograms = TOLVIN_AGENT_CLIS_BIN;

// The model's tool call: the card tool of the command-line tool, by name, from the
// agent's own shell.
const std::string addCardCommand
    = R"SH(tolvin agent call create_cards --args-json '{"cards":[{"type":"rich_text","title":"Agent note","markdown":"Written by the agent."}]}')SH";

// Every file of the board, card files and the board's own, with its bytes.
std::string everything(const std::filesystem::path& board)
{
    std::string all;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(board, error), end; !error && entry != end; entry.increment(error)) {
        // The application's temporary files come and go while we read.
        if (const auto bytes = entry->is_regular_file(error) ? FileSystem::readFileIfExists(entry->path()) : std::nullopt)
            all += *bytes + "\n";
    }
    return all;
}

// The ids of the board file's chat cards.
std::set<std::string> chatCards(const std::filesystem::path& board)
{
    std::set<std::string> chats;
    const auto file = AnyCodableValue::parse(FileSystem::readFile(board / ".tolvin/workspace.json"));
    const auto* entries = file["entries"];
    for (const auto& entry : entries && entries->arrayValue() ? *entries->arrayValue() : JsonArray {}) {
        const auto* kind = entry["kindRawValue"];
        const auto* id = entry["id"];
        if (kind && kind->stringValue() && *kind->stringValue() == "chat" && id && id->stringValue())
            chats.insert(*id->stringValue());
    }
    return chats;
}

std::set<std::string> ids(const std::vector<CardLayout>& cards)
{
    std::set<std::string> found;
    for (const auto& card : cards)
        found.insert(card.id);
    return found;
}

// How many pixels of `area` differ between two pictures of the screen.
size_t changedPixels(const ScreenImage& before, const ScreenImage& after, Rect area)
{
    size_t changed = 0;
    for (int y = int(area.origin.y); y < int(area.origin.y + area.size.height); ++y) {
        for (int x = int(area.origin.x); x < int(area.origin.x + area.size.width); ++x) {
            if (x >= 0 && y >= 0 && x < before.width() && y < before.height() && !(before.at(x, y) == after.at(x, y)))
                ++changed;
        }
    }
    return changed;
}

} // namespace

class ChatJourneys : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        for (const auto* program : { "claude", "codex" })
            ASSERT_TRUE(std::filesystem::exists(agentPrograms / program)) << "run scripts/install-agent-clis";
    }

    // The agents as a user who set them up has them: Claude Code with the company key of
    // the settings (not signed in), Codex installed.
    EnvironmentMap agentEnvironment() const
    {
        return {
            { "TOLVIN_CLAUDE_CLI_PATH", (agentPrograms / "claude").string() },
            { "TOLVIN_CODEX_CLI_PATH", (agentPrograms / "codex").string() },
            { "TOLVIN_TOLVIN_CLI_PATH", TOLVIN_CLI_EXECUTABLE },
            { "ANTHROPIC_BASE_URL", model.anthropicBaseURL() },
            { "ANTHROPIC_API_KEY", "sk-ant-fake-key" },
            // The agent runs as root in CI containers, which its permission switch refuses otherwise.
            { "IS_SANDBOX", "1" },
            { "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1" },
            { "DISABLE_AUTOUPDATER", "1" },
        };
    }

    // Opens the board with the agents, then the right sidebar from the menu bar, and
    // makes Claude Code the chat's agent.
    std::filesystem::path openBoardWithTheChat(const std::string& name = "notes")
    {
        const auto board = copyBoard(name);
        launchOn(board, agentEnvironment());
        chooseFromMenuBar({ "View", "Right Sidebar" });
        require("text", "Message");
        const auto provider = app().waitFor([](const AccessibleNode& node) { return node.name().starts_with("Provider: "); });
        if (!provider)
            throw std::runtime_error("the chat shows no agent menu; " + app().describeVisibility());
        if (provider->name() != "Provider: Claude Code") {
            input().click(centreOf(*provider));
            click("label", "Claude Code");
        }
        require("push button", "Provider: Claude Code");
        // A message sent while the agent's availability is still being checked is refused
        // ("… availability check is still running"): the check runs at background priority
        // and can take long on a busy machine.
        const bool checked = waitUntil([&] {
            const auto button = app().waitFor("push button", "Provider: Claude Code", std::chrono::seconds(0));
            if (button)
                button->forget();
            return button && button->description() == "Available";
        }, DesktopApp::patience);
        if (!checked)
            throw std::runtime_error("Claude Code's availability check did not end as available");
        return board;
    }

    void send(const std::string& message)
    {
        input().click(centreOf(require("text", "Message")));
        // Keys typed before the click has given the field the keyboard would go elsewhere.
        ASSERT_TRUE(waitUntil([&] {
            const auto field = app().waitFor("text", "Message", std::chrono::seconds(0));
            if (field)
                field->forget();
            return field && field->isFocused();
        })) << "the click did not give the message field the keyboard";
        input().type(message);
        input().keys("Return");
    }

    // Waits until the board's files hold the chat's answer.
    bool waitForAnswer(const std::filesystem::path& board, const std::string& answer)
    {
        return waitUntil([&] { return everything(board).find(answer) != std::string::npos; }, DesktopApp::patience);
    }

    FakeAgentModelAPIs model { { .command = addCardCommand } };
};

// The right sidebar opens on a board without a chat with a composer; Return sends the
// message, the agent runs the card tool, and the card lands in the board file and on the
// screen while the answer arrives in the chat. The menus show the agents' and the
// efforts' names.
TEST_F(ChatJourneys, AMessageSentFromTheSidebarPutsTheAgentsCardOnTheBoard)
{
    const auto board = openBoardWithTheChat();

    click("push button", "Provider: Claude Code");
    EXPECT_TRUE(app().waitFor("label", "Claude Code"));
    EXPECT_TRUE(app().waitFor("label", "Codex"));
    keepScreenshot("agent-menu");
    click("push button", "Provider: Claude Code");
    const auto reasoning = app().waitFor([](const AccessibleNode& node) { return node.name().starts_with("Reasoning: "); });
    ASSERT_TRUE(reasoning);
    input().click(centreOf(*reasoning));
    for (const auto* effort : { "Low", "Medium", "High" })
        EXPECT_TRUE(app().waitFor("label", effort)) << effort;
    keepScreenshot("effort-menu");
    input().click(centreOf(*reasoning));

    const auto before = ids(tool().layouts(board));
    send("Put a note on the board");
    // The chat the message starts is a new card of the board as well, often the first.
    ASSERT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& cards) {
        const auto chats = chatCards(board);
        return std::any_of(cards.begin(), cards.end(), [&](const CardLayout& card) { return !before.contains(card.id) && !chats.contains(card.id); });
    })) << "the agent's card never reached the board file";
    EXPECT_TRUE(waitUntil([&] { return everything(board).find("Written by the agent.") != std::string::npos; }, DesktopApp::patience));
    ASSERT_TRUE(waitForAnswer(board, "Done. The card is on the board.")) << "the chat never kept the agent's answer";

    // The board had no chat: the column's chat is a hidden chat card of the board now.
    const auto chats = chatCards(board);
    EXPECT_EQ(chats.size(), 1u);
    std::vector<CardLayout> added;
    for (const auto& card : tool().layouts(board)) {
        if (!before.contains(card.id) && !chats.contains(card.id))
            added.push_back(card);
    }
    ASSERT_EQ(added.size(), 1u);
    // The camera may still be on its way to the new card: judge where it comes to rest.
    std::optional<Viewport> resting;
    ASSERT_TRUE(waitUntil([&] {
        const auto now = tool().viewport(board);
        const bool still = now && resting && now->center == resting->center && now->zoom == resting->zoom;
        resting = now;
        return still;
    }));
    // The card shows its text where the board places it (a white card on the near-white
    // canvas is told apart by its text).
    const CanvasView rested = canvas();
    const Rect onScreen = rested.toScreen(added[0].frame);
    EXPECT_TRUE(rested.onScreen.contains(centre(onScreen))) << "the agent's card is out of view";
    EXPECT_TRUE(waitUntil([&] { return ScreenImage::capture(display().connection()).distinctColours(onScreen) >= 6; }))
        << "the agent's card shows no text where the board places it";
    // The agent found the tool by name from its own shell and the tool reached the application.
    const auto outputs = model.toolOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_NE(outputs[0].find("\"created_card_ids\""), std::string::npos) << outputs[0];
    EXPECT_EQ(outputs[0].find("command not found"), std::string::npos) << outputs[0];
    keepScreenshot("answered");
}

// A chat card on the canvas shows the turn while it runs: its first reply and the running
// command before the answer has come, then the answer.
TEST_F(ChatJourneys, AChatCardOnTheCanvasShowsTheTurnAsItStreams)
{
    // A board whose chat is a card on the canvas: the sidebar opens that chat. The turn's
    // command changes nothing on the board, so the camera stays.
    model.setCommand("echo looking at the board");
    const auto board = openBoardWithTheChat("chat");
    const auto layouts = tool().layouts(board);
    const auto* chat = cardWithId(layouts, "0A5E7C11-1111-4C2B-8D3E-0000000000C1");
    ASSERT_TRUE(chat);
    const CanvasView view = canvas();
    ASSERT_TRUE(waitUntilCardsDrawn(view, { *chat }));
    // Only the part of the card the canvas shows: the sidebar over the rest animates its
    // own trace while the turn runs.
    const Rect card = view.toScreen(chat->frame).intersection(view.onScreen);
    ASSERT_FALSE(card.isNull()) << "the chat card is out of view";

    // The turn starts; the model has not answered yet.
    model.hold(FakeAgentModelAPIs::Stage::turnStart);
    model.hold(FakeAgentModelAPIs::Stage::toolOutput);
    send("Put a note on the board");
    ASSERT_TRUE(waitUntil([&] { return model.waiting(FakeAgentModelAPIs::Stage::turnStart) == 1; }, DesktopApp::patience));
    const auto screen = [&] { return ScreenImage::capture(display().connection()); };
    // Enough pixels for a line of text: far more than a caret or a border would change.
    constexpr size_t aLineOfText = 400;
    std::optional<ScreenImage> started;
    ASSERT_TRUE(waitUntil([&] {
        // The card settles on the starting turn.
        auto now = screen();
        const bool settled = started && changedPixels(*started, now, card) < 50;
        started = std::move(now);
        return settled;
    }, DesktopApp::patience));
    keepScreenshot("chat-card-started");

    // The model says something and runs its command; the card follows before the turn ends.
    model.release(FakeAgentModelAPIs::Stage::turnStart);
    ASSERT_TRUE(waitUntil([&] { return model.waiting(FakeAgentModelAPIs::Stage::toolOutput) == 1; }, DesktopApp::patience))
        << "the agent never ran its command";
    EXPECT_TRUE(waitUntil([&] { return changedPixels(*started, screen(), card) > aLineOfText; }, DesktopApp::patience))
        << "the chat card did not follow the turn while it ran";
    const auto streaming = screen();
    keepScreenshot("chat-card-streaming");

    model.release(FakeAgentModelAPIs::Stage::toolOutput);
    ASSERT_TRUE(waitForAnswer(board, "Done. The card is on the board."));
    EXPECT_TRUE(waitUntil([&] { return changedPixels(streaming, screen(), card) > aLineOfText; }, DesktopApp::patience))
        << "the chat card did not show the answer";
    keepScreenshot("chat-card-answered");
}

// A link in an answer opens with the desktop's handler for web addresses: here one that
// writes down what it was given.
TEST_F(ChatJourneys, ALinkInAnAnswerOpens)
{
    const auto opened = home().folder() / "opened-addresses";
    const auto recorder = home().folder() / "record-address";
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    const auto handlers = home().dataHome() / "applications";
    std::filesystem::create_directories(handlers);
    std::ofstream(handlers / "journey-recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << recorder.string() << " %u\nMimeType=x-scheme-handler/https;\nNoDisplay=true\n";
    std::filesystem::create_directories(home().configHome());
    std::ofstream(home().configHome() / "mimeapps.list") << "[Default Applications]\nx-scheme-handler/https=journey-recorder.desktop\n";

    model.setAnswer("Read [the guide](https://example.com/guide) next.");
    const auto board = openBoardWithTheChat();
    send("Where is the guide?");
    ASSERT_TRUE(waitForAnswer(board, "https://example.com/guide"));

    // The link is the answer's blue text in the chat, above the composer.
    const Rect composer = *app().screenRect(require("text", "Message"));
    std::optional<Point> link;
    ASSERT_TRUE(waitUntil([&] {
        const auto screen = ScreenImage::capture(display().connection());
        double sumX = 0, sumY = 0;
        size_t count = 0;
        for (int y = 0; y < int(composer.origin.y); ++y) {
            for (int x = int(composer.origin.x); x < int(composer.origin.x + composer.size.width) && x < screen.width(); ++x) {
                const auto pixel = screen.at(x, y);
                if (pixel.red < 60 && pixel.green > 90 && pixel.green < 160 && pixel.blue > 200) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        }
        if (count < 20)
            return false;
        link = Point { sumX / double(count), sumY / double(count) };
        return true;
    }, DesktopApp::patience)) << "no link shows in the chat";
    keepScreenshot("answer-with-link");
    input().click(*link);
    EXPECT_TRUE(waitUntil([&] {
        std::error_code error;
        return std::filesystem::exists(opened, error) && FileSystem::readFile(opened).find("https://example.com/guide") != std::string::npos;
    }, DesktopApp::patience)) << "the link was not handed to the desktop";
}

} // namespace tolvin::journeys
