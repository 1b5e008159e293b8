// `tolvin agent call extract_web_style` as an agent runs it: the program renders a page
// served on loopback on its own main loop and stores the screenshot in the private
// temporary folder.
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "WebTestSupport.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvin {
namespace {

namespace fs = std::filesystem;

TEST(ExtractWebStyleLive, TheCommandLineToolCapturesALoopbackPage)
{
    // The page sets its colours in two places, the style block and the heading's inline style, so
    // the checks below can tell which of them reached the result.
    const testing::LoopbackServer server([](httplib::Server& http) {
        http.Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<!doctype html><html><head><title>Style</title>
<style>body{margin:0;background:#f4f1ea;color:#1d1d1f;font-family:Georgia,serif;font-size:18px}
.card{padding:24px;border:1px solid #d0c8b8;border-radius:10px;box-shadow:0 2px 6px rgba(0,0,0,0.1)}</style></head>
<body><main><h1 style="color:#8a2be2">Hello</h1><div class="card">A card with words.</div></main></body></html>)",
                "text/html");
        });
    });
    const TemporaryDirectory home("tolvin-style-live");
    const fs::path project = home.path() / "project";
    FileSystem::createDirectories(project);

    // The raw string pieces join into {"url":"<page address>"} with no escaping, which holds only
    // while the address contains no quote or backslash.
    const auto run = testing::runTolvin({ "agent", "call", "extract_web_style", "--project", project.string(), "--args-json", R"({"url":")" + server.url("/") + R"("})" },
        home.path(), project);
    // How the process ended is checked before its status, so a child killed by a signal is not
    // mistaken for one that exited with a failure code.
    ASSERT_EQ(run.status.terminationReason, ProcessStatus::TerminationReason::exit) << run.standardError;
    ASSERT_EQ(run.status.terminationStatus, 0) << run.standardOutput << run.standardError;

    const auto result = AnyCodableValue::parse(run.standardOutput);
    EXPECT_EQ(*result["url"], AnyCodableValue(server.url("/")));
    EXPECT_EQ(*result["http_status"], AnyCodableValue(200));
    const auto& colors = *(*(*(*result["tokens"])["palette"])["all"]).arrayValue();
    // This colour occurs only in the heading's inline style, so finding it proves that rendered
    // elements are sampled, not just the style block.
    EXPECT_TRUE(std::any_of(colors.begin(), colors.end(), [](const auto& entry) { return *entry["value"] == AnyCodableValue("#8a2be2"); }))
        << run.standardOutput;
    EXPECT_GT(*(*(*result["coverage"])["computed_style_sampled_node_count"]).intValue(), 0);
    // The body's #f4f1ea in decimal: f4 is 244, f1 is 241 and ea is 234, written without spaces
    // after the commas.
    EXPECT_EQ(*(*result["semantic"])["canvas_background"], AnyCodableValue("rgb(244,241,234)"));

    const auto& screenshot = *result["screenshot"];
    ASSERT_TRUE(screenshot["image_path"]) << run.standardOutput;
    const fs::path image = *screenshot["image_path"]->stringValue();
    const fs::path runs = home.path() / "cache/Tolvin/tmp/tolvin/extract_web_style";
    EXPECT_EQ(image.parent_path().parent_path(), runs);
    EXPECT_EQ(image.filename(), "extract-web-style-127.0.0.1.png");
    EXPECT_EQ(*screenshot["mime_type"], AnyCodableValue("image/png"));
    EXPECT_EQ(*screenshot["source"], AnyCodableValue("webview_viewport"));
    // The explicit length of 8 covers the whole PNG signature, so a file that merely has the right
    // extension fails here.
    EXPECT_EQ(FileSystem::readFile(image).substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    struct stat info {};
    ASSERT_EQ(::stat(image.parent_path().c_str(), &info), 0);
    // The mask drops the file type bits; 0700 then means that only the owner can list or enter the
    // folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
}

} // namespace
} // namespace tolvin
