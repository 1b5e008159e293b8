// The web research tools as `tolvin` offers them: which are registered for which
// settings, and whole calls of the built program against loopback services.
#include "CLITestSupport.hpp"

#include "Agent/Tools/WebResearch/InternetSearchTool.hpp"
#include "Agent/Tools/WebResearch/SimpleSearchTool.hpp"
#include "support/LoopbackServer.hpp"

#include <condition_variable>

namespace tolvin::testing {
namespace {

const std::string welcome = examplesPath("welcome").string();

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

AnyCodableValue parsedOutput(const CLIRun& run)
{
    auto value = parseJSONIfValid(std::string_view(run.standardOutput));
    EXPECT_TRUE(value) << run.standardOutput << run.standardError;
    return value.value_or(AnyCodableValue());
}

TEST(CLIWebResearchRegistry, OffersEachToolWhoseServiceIsConfigured)
{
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
    EXPECT_FALSE(contains(plain, "fast_web_query"));
    EXPECT_FALSE(contains(plain, "url_context"));

    EXPECT_TRUE(contains(namesWith({ { "Tolvin_SIMPLE_SEARCH_API_KEY", " brave-key " } }), "fast_web_query"));
    EXPECT_FALSE(contains(namesWith({ { "Tolvin_SIMPLE_SEARCH_API_KEY", "REPLACE_WITH_YOUR_KEY" } }), "fast_web_query"));
    EXPECT_FALSE(contains(namesWith({ { "Tolvin_SIMPLE_SEARCH_API_KEY", "k" }, { "Tolvin_SIMPLE_SEARCH_BASE_URL", "http://bad host" } }), "fast_web_query"));
}

// A Brave stand-in whose answer to "first" waits until "second" has been answered, and
// which refuses "second" with 429.
class BraveStandIn {
public:
    BraveStandIn()
        : m_server([this](httplib::Server& routes) {
            routes.Get("/res/v1/web/search", [this](const httplib::Request& request, httplib::Response& response) {
                const std::string query = request.get_param_value("q");
                if (query == "c++ first") {
                    std::unique_lock lock(m_mutex);
                    m_answered.wait(lock, [this] { return m_isSecondAnswered; });
                    response.set_content(R"({"web":{"results":[{"title":"First","url":"https://first.example/a","description":"one"}]}})", "application/json");
                    return;
                }
                response.status = 429;
                response.set_content(R"({"error":{"detail":"Rate limit exceeded","code":"RATE_LIMITED","status":429}})", "application/json");
                {
                    const std::lock_guard lock(m_mutex);
                    m_isSecondAnswered = true;
                }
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
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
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
            const bool asked = (*body["tools"]).arrayValue() && request.get_header_value("Authorization") == "Bearer sk-test";
            response.status = asked ? 200 : 400;
            response.set_content(FileSystem::readFile(fs::path(TOLVIN_FIXTURES_DIR) / "Agent/WebResearch/responses-search-answer.json"), "application/json");
        });
    });
    const TemporaryDirectory settings;
    const fs::path providers = settings.path() / "llm-config.json";
    FileSystem::writeFileAtomically(providers, R"({"providers": {"search": {"provider": "remote", "model": "test-model", "url": ")" + provider.url("/v1")
            + R"(", "api_type": "responses", "api_key": "sk-test", "features": ["webSearch", "structuredOutput"]}},
        "defaults": {"primary": "search", "web_fast": "search", "web_deep": "search"}})");
    CLIProcess tolvin;
    tolvin.setEnvironment("Tolvin_LLM_CONFIG_PATH", providers.string());
    tolvin.setEnvironment("no_proxy", "*");
    const auto run = tolvin.run({ "agent", "call", "agentic_web_search", "--project", welcome, "--args-json", R"({"query":"tolvin release"})" });
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const auto result = parsedOutput(run);
    EXPECT_EQ((*result["results"]).arrayValue()->size(), 2u);
    EXPECT_EQ(*result["errors"], AnyCodableValue(JsonArray {}));
    EXPECT_EQ(result["queries"], nullptr);
}

} // namespace
} // namespace tolvin::testing
