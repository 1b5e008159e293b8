#include "Agent/AgentError.hpp"
#include "Agent/Tools/WebResearch/FetchURLTool.hpp"

#include "WebTestSupport.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using testing::LoopbackServer;
using testing::onWorker;

// `fetch_url` with its default fetcher: the page is rendered off-screen by the real web
// engine, served from loopback.
TEST(FetchURLLiveTest, ReadsARenderedPagesTextHTMLAndImages)
{
    LoopbackServer server([](httplib::Server& http) {
        http.Get("/article", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<html><head><title>Release notes</title></head><body>
<article><h1>Boards 2.0</h1><p>Cards now snap to groups.</p><img src="/shot.png" width="640" height="480"></article>
<script>document.querySelector("article").insertAdjacentHTML("beforeend", "<p>Added by script.</p>");</script>
</body></html>)",
                "text/html");
        });
        http.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<p>Not here.</p>", "text/html");
        });
    });
    FetchURLTool tool;
    const auto result = onWorker([&] {
        return tool.run(JsonObject { { "url", " " + server.url("/article?utm_source=feed") + " " }, { "max_chars", 500 } }, AgentToolContext::forIsolatedCall(), {});
    });
    EXPECT_EQ(*result["url"], AnyCodableValue(server.url("/article")));
    EXPECT_EQ(*result["http_status"], AnyCodableValue(200));
    const std::string text = *(*result["text"]).stringValue();
    EXPECT_NE(text.find("Cards now snap to groups."), std::string::npos) << text;
    EXPECT_NE(text.find("Added by script."), std::string::npos) << text;
    EXPECT_EQ(*result["truncated"], AnyCodableValue(false));
    EXPECT_EQ(*(*result["images"])[0], AnyCodableValue(server.url("/shot.png")));

    const auto message = onWorker([&] {
        try {
            tool.run(JsonObject { { "url", server.url("/gone") } }, AgentToolContext::forIsolatedCall(), {});
        } catch (const AgentError& error) {
            return error.message();
        }
        return std::string("no error");
    });
    EXPECT_EQ(message, "URL returned HTTP status 404.");
}

} // namespace
} // namespace tolvin
