// The Chrome extension's native-messaging host, run as Chrome runs it: framed messages in,
// one framed reply per message out, captures appended to the app group's shared queue.
#include "BrowserHostTestSupport.hpp"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tolvin::desktop::testing {
namespace {

using bridge::AppGroupBridge;

const std::string host = TOLVIN_CHROME_HOST_PROGRAM;
constexpr std::string_view pong = R"({"ok":true,"pong":true})";

std::vector<std::string> replies(const HostScratch& scratch, const std::string& input)
{
    const ProcessResult result = scratch.run(host, input);
    EXPECT_TRUE(result.status.isSuccess()) << result.standardError;
    return framesOf(result.standardOutput);
}

std::string ingest(std::string_view payload) { return frame(R"({"type":"ingest","payload":)" + std::string(payload) + "}"); }

TEST(ChromeHost, AnswersEachMessageInOrderAndEndsOnAnythingButAFrameOfAnObject)
{
    HostScratch scratch;
    const std::string ping = frame(R"({"type":"ping"})");
    EXPECT_EQ(replies(scratch, ping + ping), (std::vector<std::string> { std::string(pong), std::string(pong) }));

    const std::string unsupported = R"({"ok":false,"error":"unsupported"})";
    const std::string missingPayload = R"({"ok":false,"error":"missing-payload"})";
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "a zero length ends the run, whatever follows", frame("") + ping, {} },
        { "input cut inside the length", ping.substr(0, 2), {} },
        { "input cut inside the body", ping + ping.substr(0, 9), { std::string(pong) } },
        { "an array ends the run", frame("[1,2]") + ping, {} },
        { "text that is not JSON ends the run", frame("{\"type\":") + ping, {} },
        { "a bare string ends the run", frame("\"ping\"") + ping, {} },
        // A forged length far beyond what is sent costs no memory: the body never arrives.
        { "a 4 GiB length with a short body", std::string("\xff\xff\xff\xff", 4) + R"({"type":"ping"})", {} },
        { "no type", frame("{}"), { unsupported } },
        { "a type that is not a text", frame(R"({"type":5})"), { unsupported } },
        { "types compare exactly", frame(R"({"type":"Ingest","payload":{}})"), { unsupported } },
        { "ingest without a payload", frame(R"({"type":"ingest"})"), { missingPayload } },
        { "a payload that is a text", ingest("\"page\""), { missingPayload } },
        { "a payload that is an array", ingest("[]"), { missingPayload } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replies(scratch, c.input), c.expected);
    }
    const ProcessResult badJSON = scratch.run(host, frame("{\"type\":"));
    EXPECT_NE(badJSON.standardError.find("[TolvinChromeHost] Failed to decode JSON: "), std::string::npos) << badJSON.standardError;
    EXPECT_NE(badJSON.standardError.find("[TolvinChromeHost] Exiting host"), std::string::npos);
    EXPECT_FALSE(scratch.group().stringArrayValue(AppGroupBridge::legacyQueueKey)) << "nothing was queued";
}

TEST(ChromeHost, QueuesCapturesUnderTheActiveBoardKeepingTheNewestHundred)
{
    HostScratch scratch;
    const AppGroupBridge group = scratch.makeGroup();
    const std::string failed = std::string(R"({"ok":false,"error":"enqueue-failed","message":")")
        + std::string("No active project. Open TolvinDesktop and ensure a board is open. If this persists, the host may not be reading the same app-group container.") + "\"}";
    EXPECT_EQ(replies(scratch, ingest("{}")), std::vector<std::string> { failed });
    group.setString(AppGroupBridge::activeBoardKey, "");
    EXPECT_EQ(replies(scratch, ingest("{}")), std::vector<std::string> { failed });
    EXPECT_FALSE(group.stringArrayValue(AppGroupBridge::legacyQueueKey));

    // The capture goes on as received, compact; the board id exactly as stored.
    group.setString(AppGroupBridge::activeBoardKey, " board-1 ");
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, group.notificationDirectory().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE), 0);
    EXPECT_EQ(replies(scratch, ingest(R"({ "url" : "https://example.com/a", "title":"A \u00e9", "n":[1, 2.5e3] })")),
        std::vector<std::string> { R"({"ok":true,"queued":true,"queueCount":1})" });
    pollfd ready { watch, POLLIN, 0 };
    EXPECT_EQ(poll(&ready, 1, 0), 1) << "the application's observer hears of the capture";
    close(watch);
    EXPECT_EQ(group.stringArrayValue(AppGroupBridge::legacyQueueKey),
        std::vector<std::string> { R"({"project":" board-1 ","payload":{"url":"https://example.com/a","title":"A \u00e9","n":[1,2.5e3]}})" });

    std::vector<std::string> full;
    for (int index = 0; index < 100; ++index)
        full.push_back("old-" + std::to_string(index));
    group.updateStringArray(AppGroupBridge::legacyQueueKey, [&](std::vector<std::string>& queue) { queue = full; });
    EXPECT_EQ(replies(scratch, ingest(R"({"n":101})")), std::vector<std::string> { R"({"ok":true,"queued":true,"queueCount":100})" });
    const auto queue = *group.stringArrayValue(AppGroupBridge::legacyQueueKey);
    ASSERT_EQ(queue.size(), 100u);
    EXPECT_EQ(queue.front(), "old-1");
    EXPECT_EQ(queue[98], "old-99");
    EXPECT_EQ(queue.back(), R"({"project":" board-1 ","payload":{"n":101}})");
}

TEST(ChromeHost, HostsRunningAtOnceLoseNoCapture)
{
    HostScratch scratch;
    const AppGroupBridge group = scratch.makeGroup();
    group.setString(AppGroupBridge::activeBoardKey, "board");
    std::vector<std::future<std::vector<std::string>>> runs;
    for (int host = 0; host < 8; ++host) {
        runs.push_back(std::async(std::launch::async, [&scratch, host] {
            std::string input;
            for (int capture = 0; capture < 10; ++capture)
                input += ingest(R"({"host":)" + std::to_string(host) + R"(,"capture":)" + std::to_string(capture) + "}");
            return replies(scratch, input);
        }));
    }
    for (auto& run : runs)
        EXPECT_EQ(run.get().size(), 10u);
    const auto queue = group.stringArrayValue(AppGroupBridge::legacyQueueKey);
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->size(), 80u);
    EXPECT_EQ(std::set<std::string>(queue->begin(), queue->end()).size(), 80u);
}

} // namespace
} // namespace tolvin::desktop::testing
