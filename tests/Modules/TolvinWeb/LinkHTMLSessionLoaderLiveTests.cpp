/*
 * Runs the session loader against a loopback page and counts the requests that reach the server,
 * which shows whether a capture was rendered again or came from shared work. The tests call the
 * loader from several threads at once, through a redirect, and from work running on the main
 * executor. The first two go through the worker helper, while the last drives the main executor
 * itself until the result arrives.
 */
#include "Data/Capture/LinkHTMLSessionLoader.hpp"

#include "WebTestSupport.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace tolvin {
namespace {

using testing::LoopbackServer;
using testing::onWorker;

class LinkHTMLSessionLoaderLiveTest : public ::testing::Test {
protected:
    LinkHTMLSessionLoaderLiveTest()
        : server([this](httplib::Server& http) {
            // One request per connection, so no idle keep-alive connection is left open when the
            // server has to stop.
            http.set_keep_alive_max_count(1);
            http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
                // The path excludes the query, so "/page?from=main" also counts as "/page".
                // Returning Unhandled lets the normal route answer.
                requests.count(request.path);
                return httplib::Server::HandlerResponse::Unhandled;
            });
            http.Get("/page", [](const httplib::Request&, httplib::Response& response) {
                response.set_content(R"(<html><head><title>Page</title></head><body>
<img src="/a.png" width="800" height="600"><img src=" /a.png " width="800" height="600"><img src="/b.png" width="800" height="600">
</body></html>)",
                    "text/html");
            });
            http.Get("/moved", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/page", 301); });
        })
    {
    }

    // Declared before the server because the handlers use it: members are destroyed in reverse
    // order, so the counter outlives the server.
    testing::RequestCounter requests;
    LoopbackServer server;
};

TEST_F(LinkHTMLSessionLoaderLiveTest, ConcurrentCallersOfOneCaptureShareOneRender)
{
    const auto url = server.url("/page");
    const auto payloads = onWorker([&] {
        std::vector<std::future<std::optional<LinkHTMLCapturedPayload>>> callers;
        // std::launch::async starts each caller on its own thread at once; a deferred call would
        // run only at get(), one after another, and test no sharing.
        for (int caller = 0; caller < 4; ++caller)
            callers.push_back(std::async(std::launch::async, [&] { return LinkHTMLSessionLoader::capturedPayload(url + "#part", false, false); }));
        std::vector<std::optional<LinkHTMLCapturedPayload>> results;
        for (auto& caller : callers)
            results.push_back(caller.get());
        return results;
    });
    for (const auto& payload : payloads) {
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload, payloads.front());
    }
    // Four callers caused one page load. The later rawHTML call omits "#part" and still adds no
    // request, so the fragment does not separate captures.
    EXPECT_EQ(requests["/page"], 1);
    EXPECT_EQ(payloads.front()->httpStatus, 200);
    // The page names a.png twice, once padded with spaces; the list holds it once, trimmed and
    // made absolute, in page order.
    EXPECT_EQ(payloads.front()->images, (std::vector<std::string> { server.url("/a.png"), server.url("/b.png") }));
    EXPECT_NE(payloads.front()->rawHTML.find("<title>Page</title>"), std::string::npos);

    // Plain captures share the cache with rawHTML.
    const auto html = onWorker([&] { return LinkHTMLSessionLoader::rawHTML(url); });
    EXPECT_EQ(html, payloads.front()->rawHTML);
    EXPECT_EQ(requests["/page"], 1);
}

TEST_F(LinkHTMLSessionLoaderLiveTest, ReportsWhereARedirectEndedAndOnlyTheRequestedExtras)
{
    // The expectations below show the order of the flags: the first asks for the screenshot, the
    // second for the computed styles.
    const auto payload = onWorker([&] { return LinkHTMLSessionLoader::capturedPayload(server.url("/moved"), false, true); });
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->finalURL, server.url("/page"));
    EXPECT_TRUE(payload->computedStyleSnapshot);
    EXPECT_FALSE(payload->screenshotDataURL);
}

TEST_F(LinkHTMLSessionLoaderLiveTest, WorksWhenCalledFromWorkOnTheMainExecutor)
{
    // The outer optional says that the call returned, the inner one whether it captured anything,
    // so a failed capture still ends the wait below.
    std::optional<std::optional<LinkHTMLCapturedPayload>> result;
    Executor::main().post([&] { result = LinkHTMLSessionLoader::capturedPayload(server.url("/page?from=main"), false, false); });
    ASSERT_TRUE(MainExecutor::instance().runUntil([&] { return result.has_value(); }, testing::renderWaitLimit));
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->httpStatus, 200);
}

} // namespace
} // namespace tolvin
