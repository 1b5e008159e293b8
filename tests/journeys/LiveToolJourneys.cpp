// An agent at work on the board the user has open: a card whose page floods its state,
// and a backlog of changes sent all at once. The application keeps its heartbeat fresh and
// answers its camera throughout (the command-line tool counts an application whose
// heartbeat is older than five seconds as gone), and every change lands on the board.
#include "journeys/support/BackgroundProcess.hpp"
#include "journeys/support/Journey.hpp"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::journeys {

class LiveToolJourneys : public Journey { };

TEST_F(LiveToolJourneys, AFloodingCardAndABacklogOfChangesLeaveTheCameraAnswering)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const size_t before = tool().layouts(board).size();
    const CommandLineTool cli = tool();
    const auto call = [&](const std::string& arguments) {
        return std::vector<std::string> { "agent", "call", "create_cards", "--project", board.string(), "--args-json", arguments };
    };

    std::string failure;
    const auto flood = cli.run(call(R"({"cards":[{"type":"html","title":"Flood","html":"<p id=\"n\">flood</p>",)"
                                    R"("js":"let n = 0; const end = Date.now() + 8000; (function burst() { for (let i = 0; i < 2000; ++i) TolvinState.set({ n: ++n }); )"
                                    R"(if (Date.now() < end) setTimeout(burst, 0); else TolvinState.set({ done: n }); })();",)"
                                    R"("css":"","size":{"width":400,"height":300}}],"focus":true})"),
        &failure);
    ASSERT_TRUE(flood) << failure;

    EnvironmentMap environment = ProcessEnvironment::snapshot();
    home().addTo(environment);
    display().addTo(environment);
    std::vector<std::unique_ptr<BackgroundProcess>> senders;
    constexpr int backlog = 24;
    for (int index = 0; index < backlog; ++index) {
        senders.push_back(std::make_unique<BackgroundProcess>(ProcessOptions {
            .executable = TOLVIN_CLI_EXECUTABLE,
            .arguments = call(R"({"cards":[{"type":"rich_text","markdown":"Backlog )" + std::to_string(index) + R"("}],"focus":false})"),
            .environment = environment,
        }));
    }
    const auto sending = [&] {
        return std::any_of(senders.begin(), senders.end(), [](const auto& sender) { return sender->isRunning(); });
    };
    int asked = 0;
    int unanswered = 0;
    do {
        ++asked;
        if (!cli.viewport(board))
            ++unanswered;
    } while (sending() && asked < 400);
    for (int again = 0; again < 5; ++again, ++asked) {
        if (!cli.viewport(board))
            ++unanswered;
    }
    EXPECT_EQ(unanswered, 0) << "of " << asked << " questions to the camera";
    for (const auto& sender : senders) {
        const auto status = sender->waitForExit(std::chrono::seconds(120));
        ASSERT_TRUE(status && status->isSuccess()) << sender->standardError() << sender->standardOutput();
    }
    EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& cards) { return cards.size() == before + 1 + backlog; }))
        << "every change of the backlog is on the board";
    // The page flooded for eight seconds, and its last state, set after the flood, reached
    // the board (saved as an escaped JSON string).
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(board)) {
            if (!entry.is_regular_file() || entry.path().lexically_relative(board).generic_string().starts_with(".tolvin-control"))
                continue;
            std::ifstream file(entry.path());
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if ((text.find(R"({\"done\":)") != std::string::npos || text.find(R"({"done":)") != std::string::npos))
                return true;
        }
        return false;
    })) << "the flooding card's last state was not saved";
    keepScreenshot("after-backlog");
}

} // namespace tolvin::journeys
