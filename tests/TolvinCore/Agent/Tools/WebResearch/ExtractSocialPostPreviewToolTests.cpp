// `extract_social_post_preview`: which hosts it takes, how a preview becomes its result,
// and the link preview service's social path behind it, served from loopback.
#include "WebResearchTestSupport.hpp"

#include "Agent/Tools/WebResearch/ExtractSocialPostPreviewTool.hpp"
#include "Data/Generation/LinkPreviewService.hpp"
#include "Platform/Http.hpp"
#include "support/GoldenFile.hpp"
#include "support/LoopbackServer.hpp"

namespace tolvin::testing {
namespace {

// The tool takes its preview fetcher as a callable, and these tests swap that callable to isolate
// one stage at a time. The first two tests use lambdas that record the URL or return a prepared
// preview, so they touch no network. The third plugs in the real LinkPreviewService with a client
// that sends x.com to a loopback server, covering the path from HTML to result. This text is
// shared because the tool answers all its URL refusals with the same message.
const std::string unsupported = "extract_social_post_preview requires a valid supported URL (x.com/twitter.com, reddit.com/redd.it, "
                                "youtube.com/youtu.be, instagram.com/instagr.am).";

// Takes the tool by reference so that one test can run several URLs through the same fetcher and
// its captured state.
AnyCodableValue run(ExtractSocialPostPreviewTool& tool, std::string url)
{
    return tool.run(JsonObject { { "url", url } }, AgentToolContext::forIsolatedCall(), {});
}

TEST(ExtractSocialPostPreviewTool, AcceptsOnlyTheServicesHostsAndTheirSubdomains)
{
    std::vector<std::string> fetched;
    // Records what arrives here, which shows both the exact URL passed on and whether a refused
    // URL got this far.
    ExtractSocialPostPreviewTool tool([&](std::string_view url, std::stop_token) {
        fetched.emplace_back(url);
        return LinkPreview { .title = "T", .url = std::string(url), .source = { .domain = "d" } };
    });
    // The spaces and capitals in the first row check trimming and case-insensitive host matching.
    // Short hosts such as redd.it map to the same platform name as the full one.
    const struct {
        const char* url;
        const char* platform;
    } cases[] = {
        { " https://WWW.X.com/example_user/status/1 ", "x" },
        { "https://twitter.com/a", "x" },
        { "https://old.reddit.com/r/x", "reddit" },
        { "https://redd.it/abc", "reddit" },
        { "https://m.youtube.com/watch?v=1", "youtube" },
        { "https://youtu.be/x", "youtube" },
        { "https://www.instagram.com/p/ABC/", "instagram" },
        { "https://instagr.am/p/ABC/", "instagram" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(*run(tool, testCase.url)["platform"], AnyCodableValue(testCase.platform)) << testCase.url;
    // The URL is trimmed but keeps its capitals, so lowercasing applies to host matching and not
    // to the address that is fetched.
    EXPECT_EQ(fetched.front(), "https://WWW.X.com/example_user/status/1");

    // Near misses: notx.com ends in x.com without a dot before it, and example.com/x.com has the
    // name in its path. The others are blank, lack a scheme, use the file scheme or have a space
    // in the host.
    for (const char* url : { "https://notx.com/a", "https://example.com/x.com", "   ", "x.com/status/1", "file:///x.com", "http://bad host" })
        EXPECT_EQ(invalidPlanMessage([&] { run(tool, url); }), unsupported) << url;
    // The count still equals the accepted cases, so no refused URL reached the fetcher.
    EXPECT_EQ(fetched.size(), std::size(cases));
}

TEST(ExtractSocialPostPreviewTool, ReshapesThePreviewAndFailsWithoutOne)
{
    // No main image is set, so the result's image must come from the first additional one. The
    // description is also unset and must be left out of the result.
    std::optional<LinkPreview> preview = LinkPreview {
        .title = "Someone: hello",
        .url = "https://x.com/someone/status/2",
        .additionalImages = { LPImage { .url = "https://img.example/1.jpg" }, LPImage { .url = "https://img.example/2.jpg" } },
        .source = { .domain = "x.com" },
        .category = LPCategory::news,
    };
    // Captured by reference, so clearing preview later changes what the same tool receives.
    ExtractSocialPostPreviewTool tool([&](std::string_view, std::stop_token) { return preview; });
    // The url field keeps the address as asked, query included, while canonical_url comes from the
    // preview.
    EXPECT_EQ(run(tool, "https://twitter.com/someone/status/2?s=20"), AnyCodableValue::parse(R"({
        "url":"https://twitter.com/someone/status/2?s=20","canonical_url":"https://x.com/someone/status/2","platform":"x","title":"Someone: hello",
        "image":"https://img.example/1.jpg","domain":"x.com","category":"news",
        "additional_images":["https://img.example/1.jpg","https://img.example/2.jpg"]})"));

    // An empty optional stands for a fetch that found nothing, which the tool turns into a refusal
    // rather than an empty result.
    preview.reset();
    EXPECT_EQ(invalidPlanMessage([&] { run(tool, "https://x.com/a/status/1"); }), "extract_social_post_preview failed to retrieve social post metadata.");
}

TEST(ExtractSocialPostPreviewTool, TheLinkPreviewServiceBuildsThePreviewFromTheSitesCard)
{
    LoopbackServer site([](httplib::Server& routes) {
        // The pattern matches any path, so each GET gets the same card whatever address the
        // service asks for.
        routes.Get(".*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<html><head><meta name="twitter:title" content="Someone: hello world">)"
                                 R"(<meta name="twitter:description" content="A post about boards.">)"
                                 R"(<meta property="og:image" content="/media/card.jpg"></head><body></body></html>)",
                "text/html");
        });
    });
    // The override is keyed on host and port: a plain http URL for x.com means port 80, which is
    // redirected to the port the loopback server got.
    const auto session = std::make_shared<const HttpClient>(HttpClient::Options {
        .proxy = "",
        .hostOverrides = { { .host = "x.com", .port = 80, .address = "127.0.0.1", .addressPort = site.port() } },
    });
    // The session is captured by value, so the shared client lives as long as the tool, while a
    // new service is built for each call.
    ExtractSocialPostPreviewTool tool([session](std::string_view url, std::stop_token) {
        return LinkPreviewService(LinkPreviewService::Config {}, session).fetchLinkPreview(url);
    });
    const auto result = run(tool, "http://x.com/someone/status/42");
    EXPECT_EQ(*result["platform"], AnyCodableValue("x"));
    EXPECT_EQ(*result["title"], AnyCodableValue("Someone: hello world"));
    EXPECT_EQ(*result["description"], AnyCodableValue("A post about boards."));
    // The card gives a relative path, and it is resolved against the public address x.com, not
    // against the loopback address that served it.
    EXPECT_EQ(*result["image"], AnyCodableValue("http://x.com/media/card.jpg"));
    EXPECT_EQ(*result["category"], AnyCodableValue("news"));
}

TEST(ExtractSocialPostPreviewTool, SpecMatchesItsGoldenFile)
{
    // The spec is read from a default-constructed tool, with no fetcher supplied.
    expectMatchesGolden(*ExtractSocialPostPreviewTool().spec().toJSON().jsonString(), "Agent/WebResearch/extract_social_post_preview.spec.json");
}

} // namespace
} // namespace tolvin::testing
