// The web research tools as `tolvin` offers them: which are registered for which
// settings, and whole calls of the built program against loopback services.
#include "CLITestSupport.hpp"

#include "Agent/Tools/WebResearch/InternetSearchTool.hpp"
#include "Agent/Tools/WebResearch/SimpleSearchTool.hpp"
#include "support/DownloadSite.hpp"
#include "support/LoopbackServer.hpp"

#include <condition_variable>

namespace tolvin::testing {
namespace {

const std::string welcome = examplesPath("welcome").string();

// Copies the names out, so the result stays valid after the registry it was read from is gone.
std::vector<std::string> toolNames(const AgentToolRegistry& registry)
{
    std::vector<std::string> names;
    for (const auto& entry : registry.catalog())
        names.push_back(entry.name);
    return names;
}

bool contains(const std::vector<std::string>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Reports output that is not JSON without ending the test and returns a default value in its
// place, so use ASSERT on the exit code first where later lines dereference members.
AnyCodableValue parsedOutput(const CLIRun& run)
{
    auto value = parseJSONIfValid(std::string_view(run.standardOutput));
    EXPECT_TRUE(value) << run.standardOutput << run.standardError;
    return value.value_or(AnyCodableValue());
}

TEST(CLIWebResearchRegistry, OffersEachToolWhoseServiceIsConfigured)
{
    // Each call builds a separate registry from just the variables it is given, so no setting
    // carries over from one check to the next.
    const auto namesWith = [](EnvironmentMap environment) {
        CapturedCLI cli(TolvinCLI::Context { .environment = std::move(environment) });
        return toolNames(*CLIToolRegistry::build(welcome, cli->runtimeBridge(), cli->context().environment));
    };
    const auto plain = namesWith({});
    for (const char* always : { "download_file", "extract_social_post_preview", "fetch_url" })
        EXPECT_TRUE(contains(plain, always)) << always;
    // The built-in providers serve both web-search roles.
    EXPECT_TRUE(contains(plain, "agentic_web_search"));
    EXPECT_TRUE(contains(plain, "agentic_web_deep_search"));
    // These two stay out of the list until they are configured.
    EXPECT_FALSE(contains(plain, "fast_web_query"));
    EXPECT_FALSE(contains(plain, "url_context"));

    // Spaces around the key do not stop it from counting.
    EXPECT_TRUE(contains(namesWith({ { "Tolvin_SIMPLE_SEARCH_API_KEY", " brave-key " } }), "fast_web_query"));
    EXPECT_FALSE(contains(namesWith({ { "Tolvin_SIMPLE_SEARCH_API_KEY", "REPLACE_WITH_YOUR_KEY" } }), "fast_web_query"));
    // The key is present here; the space in the base URL's host is what withholds the tool.
    EXPECT_FALSE(contains(namesWith({ { "Tolvin_SIMPLE_SEARCH_API_KEY", "k" }, { "Tolvin_SIMPLE_SEARCH_BASE_URL", "http://bad host" } }), "fast_web_query"));
}

// A Brave stand-in whose answer to "first" waits until "second" has been answered, and
// which refuses "second" with 429.
class BraveStandIn {
public:
    // The routes capture this object and share its mutex, condition variable and flag. Two
    // requests have to be in progress at once: a client that waited for the first answer before
    // sending the second query would never get one, and the test would hang.
    BraveStandIn()
        : m_server([this](httplib::Server& routes) {
            routes.Get("/res/v1/web/search", [this](const httplib::Request& request, httplib::Response& response) {
                // The parameter arrives decoded, and a bare "+" in a query string decodes to a
                // space. So "c++ first" matches only if the client sent the plus signs
                // percent-encoded; otherwise the request falls through to the 429 below.
                const std::string query = request.get_param_value("q");
                if (query == "c++ first") {
                    std::unique_lock lock(m_mutex);
                    // The predicate covers both orders of arrival: if "second" was handled
                    // earlier, the flag is already set and the wait returns at once. It also
                    // ignores spurious wake-ups.
                    m_answered.wait(lock, [this] { return m_isSecondAnswered; });
                    response.set_content(R"({"web":{"results":[{"title":"First","url":"https://first.example/a","description":"one"}]}})", "application/json");
                    return;
                }
                // Any query other than "c++ first" ends here.
                response.status = 429;
                response.set_content(R"({"error":{"detail":"Rate limit exceeded","code":"RATE_LIMITED","status":429}})", "application/json");
                {
                    // The flag changes under the mutex so that the waiting handler cannot test it,
                    // miss the change and then sleep through the notification.
                    const std::lock_guard lock(m_mutex);
                    m_isSecondAnswered = true;
                }
                // Notifying after the lock is released lets the waiting handler take the mutex as
                // soon as it wakes.
                m_answered.notify_all();
            });
        })
    {
    }

    std::string baseURL() const { return m_server.url("/res/v1"); }

private:
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_isSecondAnswered = false;
    // Keep the server last: members are built in order and destroyed in reverse, so the state its
    // handlers use exists before it starts and is still there while it shuts down.
    LoopbackServer m_server;
};

TEST(CLIWebResearchCall, FastWebQueryKeepsInputOrderAndReportsARefusedQuery)
{
    const BraveStandIn brave;
    CLIProcess tolvin;
    tolvin.setEnvironment("Tolvin_SIMPLE_SEARCH_BASE_URL", brave.baseURL());
    tolvin.setEnvironment("Tolvin_SIMPLE_SEARCH_API_KEY", "brave-key");
    tolvin.setEnvironment("no_proxy", "*");
    const auto run = tolvin.run({ "agent", "call", "fast_web_query", "--project", welcome, "--args-json", R"({"queries":["c++ first","second"]})" });
    // One refused query out of two does not fail the call. Its error is listed next to the results
    // of the other.
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    // "c++ first" is held back until "second" has been refused, yet "queries" keeps the order of
    // the input. Each result and each error carries its own query, so the caller can match them,
    // and display_link is the host of the result's URL.
    EXPECT_EQ(parsedOutput(run), AnyCodableValue::parse(R"json({
        "queries": ["c++ first", "second"],
        "mode": "text",
        "results": [{"title":"First","url":"https://first.example/a","snippet":"one","display_link":"first.example","source":"brave_search","query":"c++ first"}],
        "errors": [{"message":"fast_web_query query failed: Invalid plan: fast_web_query API error (429): Rate limit exceeded",
                    "reason":"invalidPlan(\"fast_web_query API error (429): Rate limit exceeded\")","query":"second"}]
    })json"));
}

TEST(CLIWebResearchCall, AgenticWebSearchReadsARecordedResponsesAnswer)
{
    LoopbackServer provider([](httplib::Server& routes) {
        routes.Post("/v1/responses", [](const httplib::Request& request, httplib::Response& response) {
            const auto body = AnyCodableValue::parse(request.body);
            // The recorded answer comes with status 200 only if the request holds a tools array
            // and the configured key as a bearer token; otherwise the same body goes out with 400.
            // This checks the request without asserting on the server's thread.
            const bool asked = (*body["tools"]).arrayValue() && request.get_header_value("Authorization") == "Bearer sk-test";
            response.status = asked ? 200 : 400;
            response.set_content(FileSystem::readFile(fs::path(TOLVIN_FIXTURES_DIR) / "Agent/WebResearch/responses-search-answer.json"), "application/json");
        });
    });
    const TemporaryDirectory settings;
    const fs::path providers = settings.path() / "llm-config.json";
    // One provider entry fills the primary, fast and deep roles, so whichever role the tool asks
    // for leads to the loopback server. The URL ends at /v1, and the program has to add /responses
    // to reach the route.
    FileSystem::writeFileAtomically(providers, R"({"providers": {"search": {"provider": "remote", "model": "test-model", "url": ")" + provider.url("/v1")
            + R"(", "api_type": "responses", "api_key": "sk-test", "features": ["webSearch", "structuredOutput"]}},
        "defaults": {"primary": "search", "web_fast": "search", "web_deep": "search"}})");
    CLIProcess tolvin;
    tolvin.setEnvironment("Tolvin_LLM_CONFIG_PATH", providers.string());
    tolvin.setEnvironment("no_proxy", "*");
    const auto run = tolvin.run({ "agent", "call", "agentic_web_search", "--project", welcome, "--args-json", R"({"query":"tolvin release"})" });
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const auto result = parsedOutput(run);
    // The recorded answer yields two results.
    EXPECT_EQ((*result["results"]).arrayValue()->size(), 2u);
    EXPECT_EQ(*result["errors"], AnyCodableValue(JsonArray {}));
    // Indexing gives a null pointer for an absent member: this tool's answer has no "queries",
    // unlike that of fast_web_query.
    EXPECT_EQ(result["queries"], nullptr);
}

TEST(CLIWebResearchCall, DownloadFileStreamsWithinItsLimitsAndStaysInTheProject)
{
    const DownloadSite site;
    const TemporaryDirectory folder;
    const fs::path project = folder.path() / "project";
    const fs::path outside = folder.path() / "outside";
    FileSystem::createDirectories(project / "sub");
    FileSystem::createDirectories(outside);
    // Gives the project a path that looks internal but leads out of it, for the "link/x.pdf" case.
    fs::create_directory_symlink(outside, project / "link");
    CLIProcess tolvin;
    tolvin.setEnvironment("no_proxy", "*");

    // The cases share one project folder, so the listing after the loop covers them together.
    // "/exact" and "/over" sit on either side of the limit: 1024 bytes are kept and 1025 are
    // refused. The first case gives no output path, so the name comes from the URL, with the
    // encoded space turned into an underscore.
    const struct {
        std::string path;
        std::optional<std::string> outputPath;
        int exitCode;
        // Members the printed answer holds (exit codes 0 and 8).
        JsonObject answer;
        // The tool's refusal on standard error (exit code 2).
        std::string refusal;
    } cases[] = {
        { "/files/report%202025.pdf", std::nullopt, 0,
            { { "relative_path", ".tolvin/artifacts/downloads/report_2025.pdf" }, { "mime_type", "text/html" }, { "size_bytes", 20 }, { "http_status", 200 } } },
        { "/missing", "missing.bin", 8,
            { { "error_code", "download_http_error" }, { "message", "Download failed with HTTP status 404." }, { "http_status", 404 } } },
        { "/exact", "exact.bin", 0, { { "relative_path", "exact.bin" }, { "size_bytes", DownloadSite::limit } } },
        { "/over", "over.bin", 8, { { "error_code", "file_too_large" }, { "message", "Downloaded file size 1025 bytes exceeds max_bytes 1024." } } },
        { "/endless", "endless.bin", 8, { { "error_code", "file_too_large" } } },
        { "/to-file", "passwd", 8, { { "error_code", "download_failed" } } },
        { "/plain", "link/x.pdf", 2, {}, "download_file output_path must stay within the working directory." },
        { "/plain", ".", 2, {}, "download_file output_path must name a file inside the working directory, not the directory itself." },
        { "/plain", "sub", 2, {}, "download_file output_path names an existing folder; give a file path instead." },
    };
    for (const auto& testCase : cases) {
        JsonObject input { { "url", site.url(testCase.path) }, { "max_bytes", DownloadSite::limit } };
        // Leaving the member out, not sending it empty, is what selects the default download
        // folder.
        if (testCase.outputPath)
            input.set("output_path", *testCase.outputPath);
        // Serializing the object takes care of the JSON quoting of URLs and paths.
        const auto run = tolvin.run({ "agent", "call", "download_file", "--project", project.string(), "--args-json", AnyCodableValue(input).serialized() });
        const std::string label = testCase.path + " -> " + testCase.outputPath.value_or("(default)");
        // The label names the failing case, since an assertion inside the loop would otherwise
        // show only the shared line.
        ASSERT_EQ(run.exitCode, testCase.exitCode) << label << "\n" << run.standardOutput << run.standardError;
        if (testCase.exitCode == 2) {
            EXPECT_EQ(run.standardError, "Error: Invalid arguments for tool 'download_file': Invalid plan: " + testCase.refusal
                    + " Run `tolvin agent tool-details download_file --json` for exact schema and examples.\n")
                << label;
            // A refusal has no answer members to compare; its whole report was the message on
            // standard error.
            continue;
        }
        const auto answer = parsedOutput(run);
        // Only the members a case lists are compared, so "/endless" can leave out the size in its
        // message. An absent member is compared as a default value and fails with its label, where
        // dereferencing the null pointer would crash.
        for (const auto& [name, value] : testCase.answer)
            EXPECT_EQ(answer[name] ? *answer[name] : AnyCodableValue(), value) << label << ": " << name;
    }
    // This text is 20 bytes long, matching the size_bytes the first case expects.
    EXPECT_EQ(FileSystem::readFile(project / ".tolvin/artifacts/downloads/report_2025.pdf"), "%PDF TolvinAgent/1.0");
    // Nothing else was written, no temporary file is left, and the refusals sent no request.
    EXPECT_EQ(filesUnder(project), (std::vector<std::string> { ".tolvin/artifacts/downloads/report_2025.pdf", "exact.bin" }));
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(fs::is_directory(project / "sub"));
    // Nine cases less the three refused ones make six requests.
    EXPECT_EQ(site.requests(), 6);
}

TEST(CLIWebResearchCall, SocialPostPreviewIsMadeFromTheSitesCard)
{
    // The program reaches "x.com" through the proxy its environment names: a loopback
    // server standing in for the site.
    std::mutex mutex;
    // Filled on a server thread, so it is only touched under the mutex.
    std::vector<std::string> hosts;
    const LoopbackServer site([&](httplib::Server& routes) {
        // A plain HTTP request sent through a proxy carries the full URL as its target, so the
        // route accepts any path.
        routes.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
            {
                const std::lock_guard lock(mutex);
                hosts.push_back(request.get_header_value("Host"));
            }
            response.set_content(R"(<html><head><meta name="twitter:title" content="Someone: hello world">)"
                                 R"(<meta name="twitter:description" content="A post about boards.">)"
                                 R"(<meta property="og:image" content="/media/card.jpg"></head><body></body></html>)",
                "text/html");
        });
    });
    const TemporaryDirectory project;
    CLIProcess tolvin;
    tolvin.setEnvironment("http_proxy", site.url(""));
    for (const char* name : { "no_proxy", "NO_PROXY" })
        tolvin.setEnvironment(name, "127.0.0.1");
    // The answer must keep naming x.com; the proxy's loopback address may not show up in any of
    // its links.
    const auto run = tolvin.run({ "agent", "call", "extract_social_post_preview", "--project", project.path().string(), "--args-json",
        R"({"url":"http://x.com/someone/status/42"})" });
    ASSERT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;
    EXPECT_EQ(parsedOutput(run), AnyCodableValue::parse(R"json({
        "url": "http://x.com/someone/status/42", "canonical_url": "http://x.com/someone/status/42", "platform": "x",
        "title": "Someone: hello world", "description": "A post about boards.", "image": "http://x.com/media/card.jpg",
        "site_name": "X (formerly Twitter)", "domain": "x.com", "category": "news", "additional_images": []
    })json")) << run.standardOutput;
    const std::lock_guard lock(mutex);
    // front() on an empty list is undefined, so the test stops here if the proxy was never asked.
    ASSERT_FALSE(hosts.empty());
    // The Host header names the site and not the proxy, which proves that the request for x.com
    // went through this server.
    EXPECT_EQ(hosts.front(), "x.com");
}

} // namespace
} // namespace tolvin::testing
