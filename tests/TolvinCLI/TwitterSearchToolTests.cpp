// `twitter_search` as `tolvin` offers it: registered when a token is configured, and one
// whole call of the built program against a loopback X API.
#include "CLITestSupport.hpp"

#include "support/LoopbackServer.hpp"

namespace tolvin::testing {
namespace {

const std::string welcome = examplesPath("welcome").string();

// Builds the registry in this process from the given variables alone and asks whether the tool was
// registered; no request is needed for that.
bool offersTwitterSearch(EnvironmentMap environment)
{
    CapturedCLI cli(TolvinCLI::Context { .environment = std::move(environment) });
    return CLIToolRegistry::build(welcome, cli->runtimeBridge(), cli->context().environment)->tool("twitter_search") != nullptr;
}

TEST(CLITwitterSearch, IsOfferedWhenABearerTokenIsConfigured)
{
    EXPECT_FALSE(offersTwitterSearch({}));
    // A token of nothing but white space counts as no token.
    EXPECT_FALSE(offersTwitterSearch({ { "Tolvin_TWITTER_BEARER_TOKEN", " \n" } }));
    EXPECT_TRUE(offersTwitterSearch({ { "Tolvin_TWITTER_BEARER_TOKEN", "REPLACE_WITH_TOKEN" } }));
    // A token alone is not enough: a base URL that cannot be parsed, here for the space in its
    // host, withholds the tool.
    EXPECT_FALSE(offersTwitterSearch({ { "Tolvin_TWITTER_BEARER_TOKEN", "t" }, { "Tolvin_TWITTER_API_BASE_URL", "https://bad host" } }));
}

TEST(CLITwitterSearch, LooksUpAPostThroughTheBuiltProgram)
{
    // The handler runs on a server thread, so the mutex guards the list. Both are declared before
    // the server and therefore outlive it.
    std::mutex mutex;
    std::vector<std::string> seen;
    LoopbackServer api([&](httplib::Server& routes) {
        routes.Get("/2/tweets/20", [&](const httplib::Request& request, httplib::Response& response) {
            {
                const std::lock_guard lock(mutex);
                seen.push_back(request.get_header_value("Authorization"));
            }
            response.set_content(R"({"data":{"id":"20","text":"just setting up my board","author_id":"12"},)"
                                 R"("includes":{"users":[{"id":"12","name":"Jack","username":"jack"}]}})",
                "application/json");
        });
    });
    CLIProcess tolvin;
    tolvin.setEnvironment("Tolvin_TWITTER_API_BASE_URL", api.url(""));
    tolvin.setEnvironment("Tolvin_TWITTER_BEARER_TOKEN", "cli-token");
    // Keeps a proxy named in the environment from taking the loopback request.
    tolvin.setEnvironment("no_proxy", "*");
    // The operation is matched despite its capitals and hyphen and comes back as "lookup_post".
    // The id 20 is taken from the end of the post's URL and must reach the route above.
    const auto run = tolvin.run({ "agent", "call", "twitter_search", "--project", welcome, "--args-json",
        R"({"operation":"Lookup-Post","post_url":"https://twitter.com/jack/status/20"})" });
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    // The author's name and username are joined in from "includes" through author_id 12. The reply
    // has no "meta", so the count and the newest and oldest ids come from the single post. The
    // link is rebuilt on x.com although the input named twitter.com.
    EXPECT_EQ(AnyCodableValue::parse(run.standardOutput), AnyCodableValue::parse(R"({
        "operation": "lookup_post",
        "posts": [{"id":"20","text":"just setting up my board","author_id":"12","author_name":"Jack","author_username":"jack","media":[],
                   "url":"https://x.com/jack/status/20"}],
        "trends": [], "users": [], "errors": [],
        "meta": {"result_count":1,"newest_id":"20","oldest_id":"20"}
    })"));
    const std::lock_guard lock(mutex);
    // Comparing the whole list also proves that a single request was sent.
    EXPECT_EQ(seen, std::vector<std::string> { "Bearer cli-token" });
}

} // namespace
} // namespace tolvin::testing
