#include "Agent/AgentError.hpp"
#include "Agent/Tools/WebResearch/FetchURLTool.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "WebTestSupport.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using testing::LoopbackServer;
using testing::onWorker;

// An article whose last paragraph only a script adds, and a page that is gone.
void addPages(httplib::Server& http)
{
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
}

// `fetch_url` with its default fetcher: the page is rendered off-screen by the real web
// engine, served from loopback.
TEST(FetchURLLiveTest, ReadsARenderedPagesTextHTMLAndImages)
{
    LoopbackServer server(addPages);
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

// The same through `tolvin agent call fetch_url`, which renders on its own main loop. Each
// call is a fresh process whose web engine launches its web and network processes for the
// page; on a loaded machine that alone can take longer than the tool's 12 s, so the test
// gives the page a generous bound of its own.
TEST(FetchURLLiveTest, TheCommandLineToolReadsARenderedPage)
{
    LoopbackServer server(addPages);
    const TemporaryDirectory home("tolvin-fetch-live");
    const auto project = home.path() / "project";
    FileSystem::createDirectories(project);
    const auto call = [&](const std::string& path) {
        return testing::runTolvin({ "agent", "call", "fetch_url", "--project", project.string(), "--args-json",
                                      AnyCodableValue(JsonObject { { "url", server.url(path) }, { "max_chars", 500 } }).serialized() },
            home.path(), project, { { "TOLVIN_FETCH_URL_TIMEOUT_SECONDS", "120" } });
    };

    const auto article = call("/article");
    ASSERT_EQ(article.status.terminationReason, ProcessStatus::TerminationReason::exit) << article.standardError;
    ASSERT_EQ(article.status.terminationStatus, 0) << article.standardOutput << article.standardError;
    const auto result = AnyCodableValue::parse(article.standardOutput);
    EXPECT_EQ(*result["http_status"], AnyCodableValue(200));
    const std::string text = *(*result["text"]).stringValue();
    EXPECT_NE(text.find("Cards now snap to groups."), std::string::npos) << text;
    EXPECT_NE(text.find("Added by script."), std::string::npos) << text;
    EXPECT_EQ(*(*result["images"])[0], AnyCodableValue(server.url("/shot.png")));

    const auto gone = call("/gone");
    EXPECT_EQ(gone.status.terminationStatus, 2) << gone.standardOutput;
    EXPECT_NE(gone.standardError.find("URL returned HTTP status 404."), std::string::npos) << gone.standardError;
}

} // namespace
} // namespace tolvin
