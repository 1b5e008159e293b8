// The hydration decision, the stylesheet download against a loopback server, and the
// screenshot's data URI, file name and private folder.
#include "Agent/Tools/WebStyle/ExtractWebStyleTool.hpp"

#include "Platform/FileSystem.hpp"
#include "support/LoopbackServer.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace tolvin {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackServer;

// Builds a capsule whose token families appear in a fixed order as `families` grows: palette,
// typography, radii, motion. With 3, for example, the first three groups are filled and
// `durations` stays empty. A value above 4 adds nothing more.
ExtractedStyleCapsule thinCapsule(int64_t declarations, int64_t sampledNodes, int families, bool linked = true)
{
    ExtractedStyleCapsule capsule;
    capsule.declarationCount = declarations;
    capsule.computedStyleSampledNodeCount = sampledNodes;
    if (linked)
        capsule.externalStylesheetURLs = { "https://x.test/a.css" };
    // One token is enough, because the cases vary how many families are present and not how much
    // each holds.
    const std::vector<StyleValueFrequency> one { { "x", 1 } };
    if (families > 0)
        capsule.paletteAll = one;
    if (families > 1)
        capsule.fontSizes = one;
    if (families > 2)
        capsule.radii = one;
    if (families > 3)
        capsule.durations = one;
    return capsule;
}

TEST(WebStyleHydration, DownloadsOnlyForThinLinkedCaptures)
{
    struct Case {
        ExtractedStyleCapsule capsule;
        bool expected;
    };
    // The rows sit on both sides of each limit. With 20 sampled nodes and four families, 119
    // declarations still ask for the download; 120 with three families do not, but 120 with two
    // do. At 219 declarations 19 sampled nodes count as too few, while at 500 even none is enough
    // if three families are present. The first row is the thinnest of all and expects false
    // because nothing is linked.
    const std::vector<Case> cases {
        { thinCapsule(0, 0, 0, false), false },
        { thinCapsule(119, 20, 4), true },
        { thinCapsule(120, 20, 2), true },
        { thinCapsule(120, 20, 3), false },
        { thinCapsule(219, 19, 4), true },
        { thinCapsule(500, 0, 2), true },
        { thinCapsule(500, 0, 3), false },
    };
    for (size_t index = 0; index < cases.size(); ++index)
        EXPECT_EQ(ExtractWebStyleTool::shouldHydrateExternalCSS(cases[index].capsule), cases[index].expected) << index;
}

// Runs a loopback server whose handlers write into the fixture's own sets, so a test can check
// both what the download returned and which requests reached the server.
class StylesheetDownloadTest : public ::testing::Test {
protected:
    StylesheetDownloadTest()
        : server([this](httplib::Server& http) {
            // One request per connection, so idle kept-alive connections never hold all of
            // the server's threads while the next downloads wait.
            http.set_keep_alive_max_count(1);
            // This runs before routing, so requests that end in a 404 are recorded as well.
            // Returning `Unhandled` passes the request on to the routes below; another result
            // would end it here.
            http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
                // The server calls handlers on its worker threads, and downloads may overlap, so
                // the two sets need the lock.
                const std::lock_guard lock(mutex);
                requested.insert(request.path);
                accepts.insert(request.get_header_value("Accept"));
                return httplib::Server::HandlerResponse::Unhandled;
            });
            // The number in the path comes back in the class name, so a body tells which URL it
            // came from: /s3.css gives .s3{color:red}.
            http.Get(R"(/s(\d+)\.css)", [](const httplib::Request& request, httplib::Response& response) {
                response.set_content(".s" + request.matches[1].str() + "{color:red}", "text/css");
            });
            http.Get("/blank.css", [](const httplib::Request&, httplib::Response& response) { response.set_content(" \n ", "text/css"); });
            http.Get("/page.css", [](const httplib::Request&, httplib::Response& response) { response.set_content("<html>oops: no rules</html>", "text/html"); });
            // The body looks like good CSS, so only the status can be the reason for dropping it.
            http.Get("/missing.css", [](const httplib::Request&, httplib::Response& response) {
                response.status = 404;
                response.set_content("a{b:c}", "text/css");
            });
            // The body is 2,000,006 bytes, well over the default cap of 380000 that `fetch`
            // passes.
            http.Get("/big.css", [](const httplib::Request&, httplib::Response& response) {
                response.set_content("a{b:c}" + std::string(2'000'000, 'x'), "text/css");
            });
            // The rule is 6 bytes and the filler 1017, which makes 1023. The accented character
            // then takes bytes 1024 and 1025, so a cut after 1024 bytes keeps only its first half.
            http.Get("/split.css", [](const httplib::Request&, httplib::Response& response) {
                // A two-byte character straddles byte 1024.
                response.set_content("a{b:c}" + std::string(1017, 'x') + "\u00e9" + "tail", "text/css");
            });
            // A byte now and then: never silent long enough for the idle limit, never done.
            http.Get("/trickle.css", [](const httplib::Request&, httplib::Response& response) {
                // The provider returns true and never marks the sink as done, so the response has
                // no end. The first piece is a complete rule, which means the text can't be
                // rejected for not looking like CSS.
                response.set_chunked_content_provider("text/css", [](size_t offset, httplib::DataSink& sink) {
                    if (offset > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    const std::string piece = offset == 0 ? "a{b:c}" : "x";
                    return sink.write(piece.data(), piece.size());
                });
            });
        })
    {
    }

    std::vector<std::string> fetch(const std::vector<std::string>& urls, double timeout = 30, int64_t maxBytes = 380000)
    {
        return ExtractWebStyleTool::fetchExternalStylesheets(urls, timeout, maxBytes, client);
    }

    std::mutex mutex;
    std::set<std::string> requested;
    std::set<std::string> accepts;
    HttpClient client { HttpClient::Options { .proxy = "" } };
    // Declared last on purpose: members are built in order and destroyed in reverse, so the mutex
    // and sets exist before a handler can run and are still there while the server shuts down.
    LoopbackServer server;
};

TEST_F(StylesheetDownloadTest, FetchesTheFirstEightAndDropsWhatIsNotCSS)
{
    std::vector<std::string> urls;
    for (int index = 0; index < 10; ++index)
        urls.push_back(server.url("/s" + std::to_string(index) + ".css"));
    auto texts = fetch(urls);
    // Sorting keeps the check independent of the order in which the texts are returned.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts.front(), ".s0{color:red}");
    EXPECT_EQ(requested.size(), 8u);
    // Index 8 is the ninth URL, the first one past the limit.
    EXPECT_FALSE(requested.contains("/s8.css"));
    // A set with a single entry shows that all the downloads sent this same header.
    EXPECT_EQ(accepts, std::set<std::string> { "text/css,*/*;q=0.1" });

    // Six URLs stay under the limit of eight, so what is missing was refused and not merely left
    // out. The good one comes last to show that failures before it don't stop the rest.
    const auto kept = fetch({ server.url("/missing.css"), "ftp://127.0.0.1/a.css", "not a url", server.url("/blank.css"), server.url("/page.css"),
        server.url("/s1.css") });
    EXPECT_EQ(kept, std::vector<std::string> { ".s1{color:red}" });
    EXPECT_TRUE(fetch({}).empty());
}

TEST_F(StylesheetDownloadTest, CutsBodiesAtTheCapWhileTheyArrive)
{
    const auto big = fetch({ server.url("/big.css") });
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0].size(), 380000u);
    // A cap below 1024 is raised; a character cut by it becomes U+FFFD.
    const auto split = fetch({ server.url("/split.css") }, 30, 100);
    ASSERT_EQ(split.size(), 1u);
    // The result is 1026 bytes long, two more than the raised cap, because the replacement
    // character takes three bytes where one was left.
    EXPECT_EQ(split[0], "a{b:c}" + std::string(1017, 'x') + "\uFFFD");
}

// The server has already sent a whole rule when time runs out, yet nothing is kept. Reaching the
// size cap is different: there the cut text is returned.
TEST_F(StylesheetDownloadTest, StopsWhatIsStillRunningWhenTheTimeIsUp)
{
    // Only the whole-download limit can end this one; what it cut off is dropped.
    EXPECT_TRUE(fetch({ server.url("/trickle.css") }, 1.0).empty());
}

TEST(WebStyleScreenshot, DecodesImageDataURIsOnly)
{
    using Decoded = ExtractWebStyleTool::DecodedDataURI;
    // Scheme, type and the base64 mark are matched without regard to case, and the type is
    // returned in lower case. The payload /9j/ decodes to the three bytes FF D8 FF.
    EXPECT_EQ(ExtractWebStyleTool::parseDataURI("DATA:IMAGE/JPEG;BASE64,/9j/"), (Decoded { "image/jpeg", "\xFF\xD8\xFF", "jpg" }));
    // Any image type is accepted, but one without an extension of its own falls back to png. That
    // includes image/jpg in the next check, which isn't treated as image/jpeg.
    EXPECT_EQ(ExtractWebStyleTool::parseDataURI("data:image/svg+xml;base64,PHN2Zy8+")->fileExtension, "png");
    EXPECT_EQ(ExtractWebStyleTool::parseDataURI("data:image/jpg;;base64,QQ==")->fileExtension, "png");
    EXPECT_EQ(ExtractWebStyleTool::parseDataURI("data:image/webp;charset=x;base64,QQ==")->fileExtension, "webp");
    // Refused in turn: no base64 mark, not an image, empty payload, a line break inside the
    // payload, no comma, no type, and another scheme.
    for (std::string_view refused : { "data:image/png,QQ==", "data:text/plain;base64,QQ==", "data:image/png;base64,", "data:image/png;base64,QQ\n==",
             "data:image/png;base64", "data:;base64,QQ==", "http://x/a.png" })
        EXPECT_FALSE(ExtractWebStyleTool::parseDataURI(refused)) << refused;
}

TEST(WebStyleScreenshot, NamesTheFileAfterTheHostOnly)
{
    // User name, password, port, path and query are left out of the name, and the host is put in
    // lower case.
    EXPECT_EQ(ExtractWebStyleTool::screenshotFileName("https://user:pw@Sub.Example.COM:8443/a/b?q=1", "png"), "extract-web-style-sub.example.com.png");
    EXPECT_EQ(ExtractWebStyleTool::screenshotFileName("https://ex_ample.test/", "jpg"), "extract-web-style-ex_ample.test.jpg");
    // The percent sign becomes a hyphen and the digits after it stay, so the host isn't
    // percent-decoded first.
    EXPECT_EQ(ExtractWebStyleTool::screenshotFileName("https://a%20b.test/", "gif"), "extract-web-style-a-20b.test.gif");
    // Without a host, as here, or with text that isn't a URL, as below, the name falls back to
    // "site".
    EXPECT_EQ(ExtractWebStyleTool::screenshotFileName("file:///tmp/x", "png"), "extract-web-style-site.png");
    EXPECT_EQ(ExtractWebStyleTool::screenshotFileName("::nope::", "png"), "extract-web-style-site.png");
}

TEST(WebStyleScreenshot, StoresTheFileInThePrivateFolderOrSaysWhatItCould)
{
    const TemporaryDirectory cache;
    const testing::ScopedEnvironmentVariable cacheHome("XDG_CACHE_HOME", cache.path().string());
    const auto runID = Uuid::random();
    const auto stored = ExtractWebStyleTool::persistScreenshot("data:image/gif;base64,R0lGODlh", runID, "https://a.test/x");
    // The run ID gives each run its own folder, so equal hosts in different runs don't collide.
    const fs::path expected = cache.path() / "Tolvin/tmp/tolvin/extract_web_style" / runID.lowercaseString() / "extract-web-style-a.test.gif";
    EXPECT_EQ(stored, (ExtractWebStyleTool::Screenshot { expected.string(), "image/gif", "webview_viewport" }));
    EXPECT_EQ(FileSystem::readFile(expected), "GIF89a");
    // A later capture of the same host replaces the file.
    ExtractWebStyleTool::persistScreenshot("data:image/gif;base64,R0lGODdh", runID, "https://a.test/y");
    // The path changed from /x to /y, but only the host enters the name, so both captures share
    // one file.
    EXPECT_EQ(FileSystem::readFile(expected), "GIF87a");

    EXPECT_EQ(ExtractWebStyleTool::persistScreenshot(std::nullopt, runID, "https://a.test"), ExtractWebStyleTool::Screenshot {});
    EXPECT_EQ(ExtractWebStyleTool::persistScreenshot("data:image/png,x", runID, "https://a.test"), ExtractWebStyleTool::Screenshot {});

    // A folder planted as a link, or one that cannot be made, stores nothing.
    const TemporaryDirectory elsewhere;
    // The earlier calls made a real folder here, which must go before a link can take its name.
    fs::remove_all(cache.path() / "Tolvin/tmp/tolvin/extract_web_style");
    fs::create_directory_symlink(elsewhere.path(), cache.path() / "Tolvin/tmp/tolvin/extract_web_style");
    // The data URI was still decoded, so the MIME type is reported while the path and source keep
    // their defaults.
    EXPECT_EQ(ExtractWebStyleTool::persistScreenshot("data:image/gif;base64,R0lGODlh", runID, "https://a.test/x"),
        ExtractWebStyleTool::Screenshot { .mimeType = "image/gif" });
    // Checks that nothing was written through the link into the folder it points to.
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

} // namespace
} // namespace tolvin
