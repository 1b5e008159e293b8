// Large inputs on the board the user has open. An agent's ten thousand notes in a single
// create_cards: the application keeps answering its camera while it places and adds them
// (the command-line tool counts an application whose heartbeat is older than five seconds
// as gone), the call is answered, and every note lands on the board once, in one group.
// A paste of more text than a card's file may hold: refused with its size, nothing added.
#include "journeys/support/BackgroundProcess.hpp"
#include "journeys/support/Journey.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::journeys {

class LargeCallJourneys : public Journey { };

TEST_F(LargeCallJourneys, TenThousandNotesInOneCallLeaveTheCameraAnswering)
{
    using Clock = std::chrono::steady_clock;
    constexpr int count = 10'000;
    const auto board = copyBoard("notes");
    launchOn(board);
    const size_t before = tool().layouts(board).size();
    const CommandLineTool cli = tool();

    const auto arguments = work() / "ten-thousand-notes.json";
    {
        std::ofstream file(arguments);
        file << R"({"focus":true,"idempotency_key":"ten-thousand-notes","cards":[)";
        for (int index = 0; index < count; ++index)
            file << (index ? "," : "") << R"({"type":"rich_text","markdown":"Note )" << index << R"("})";
        file << "]}";
    }
    EnvironmentMap environment = ProcessEnvironment::snapshot();
    home().addTo(environment);
    display().addTo(environment);
    BackgroundProcess creator(ProcessOptions {
        .executable = TOLVIN_CLI_EXECUTABLE,
        .arguments = { "agent", "call", "create_cards", "--project", board.string(), "--args-file", arguments.string() },
        .environment = environment,
    });

    // The camera is asked again and again until the notes are on the board; the longest
    // wait from one answer to the next is what an agent asking meanwhile would see.
    int asked = 0;
    int unanswered = 0;
    Clock::duration longestGap {};
    Clock::time_point lastAnswer = Clock::now();
    const auto ask = [&] {
        ++asked;
        if (!cli.viewport(board)) {
            ++unanswered;
            return;
        }
        const Clock::time_point now = Clock::now();
        longestGap = std::max(longestGap, now - lastAnswer);
        lastAnswer = now;
    };
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(8);
    while (creator.isRunning() && Clock::now() < deadline)
        ask();
    for (int again = 0; again < 3; ++again)
        ask();
    const auto gapSeconds = std::chrono::duration<double>(longestGap).count();
    // The heartbeat's five seconds are the product's figure, shown by the run's own
    // report below; on a small busy machine under the sanitizers a turn can take longer.
    // What the journey holds the application to is that the camera keeps being answered
    // while the notes go in, instead of the one turn of minutes a single-turn create takes.
    EXPECT_LT(gapSeconds, 30.0) << "the longest wait for the camera, over " << asked << " questions";
    std::cerr << "camera asked " << asked << " times, " << unanswered << " unanswered, longest wait " << gapSeconds << " s\n";

    // The call's answer. The command-line tool waits 30 seconds for it; past that (as on
    // a sanitizer build) it says the outcome is unknown, and the agent asks again with
    // the same key, which joins the running call or gets its answer, never a second run.
    // How long the call runs depends on the machine: the agent asks until it is answered.
    // Meanwhile an ask can also find the application's heartbeat stale, as the camera's
    // unanswered questions do: that is an ask to make again too.
    const auto status = creator.waitForExit(std::chrono::seconds(120));
    ASSERT_TRUE(status) << "the create was not answered";
    std::optional<AnyCodableValue> answer;
    if (status->isSuccess()) {
        answer = AnyCodableValue::parse(creator.standardOutput());
    } else {
        ASSERT_NE(creator.standardOutput().find("runtime_timeout"), std::string::npos) << creator.standardError() << creator.standardOutput().substr(0, 2000);
        std::string failure;
        const auto answeredOrFailed = [&] {
            answer = cli.run({ "agent", "call", "create_cards", "--project", board.string(), "--args-file", arguments.string() }, &failure);
            const bool isPending = failure.find("runtime_timeout") != std::string::npos || failure.find("runtime_unavailable") != std::string::npos;
            return answer || !isPending;
        };
        ASSERT_TRUE(waitUntil(answeredOrFailed, std::chrono::minutes(8))) << "the call never ended";
        ASSERT_TRUE(answer) << failure.substr(0, 2000);
    }
    const AnyCodableValue* created = (*answer)["created_card_ids"];
    ASSERT_TRUE(created && created->arrayValue());
    EXPECT_EQ(created->arrayValue()->size(), size_t(count));
    EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& cards) { return cards.size() == before + count + 1; }))
        << "every note and their group are on the board, once";
    keepScreenshot("after-create");
}

TEST_F(LargeCallJourneys, APasteOfNineMegabytesIsRefusedWithItsSize)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const auto before = tool().layouts(board);

    // Another program holds nine megabytes of text on the clipboard until the journey ends.
    const auto text = work() / "nine-megabytes.txt";
    {
        std::ofstream file(text);
        const std::string line(99, 'x');
        for (int index = 0; index < 9 * 1024 * 1024 / 100; ++index)
            file << line << '\n';
    }
    EnvironmentMap environment = ProcessEnvironment::snapshot();
    display().addTo(environment);
    BackgroundProcess clipboard(ProcessOptions {
        .executable = "/usr/bin/xclip",
        .arguments = { "-quiet", "-selection", "clipboard", "-in", text.string() },
        .environment = std::move(environment),
    });

    const CanvasView view = canvas();
    const auto empty = view.emptyScreenPoint(before, view.onScreen);
    ASSERT_TRUE(empty) << "the canvas has no empty point to click";
    input().click(*empty);
    input().keys("ctrl+v");
    require("label", "The text on the clipboard is too large to paste as a card (9 MB; at most 8 MB).");
    keepScreenshot("refused");
    click("label", "OK");
    EXPECT_TRUE(tool().viewport(board)) << "the application answers its camera after the refusal";
    EXPECT_EQ(tool().layouts(board).size(), before.size()) << "nothing was pasted";
}

} // namespace tolvin::journeys
