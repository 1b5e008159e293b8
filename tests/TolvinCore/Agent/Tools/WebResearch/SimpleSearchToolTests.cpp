// `fast_web_query`: configuration, input refusals, the requests it sends, how Brave's
// answers become results and errors, batches in input order, and the key's safety.
#include "WebResearchTestSupport.hpp"

#include "Agent/Tools/WebResearch/SimpleSearchTool.hpp"
#include "LLM/LLMConfigFileLoader.hpp"
#include "Platform/Http.hpp"
#include "Platform/Log.hpp"
#include "support/GoldenFile.hpp"
#include "support/LoopbackServer.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <mutex>

namespace tolvin::testing {
namespace {

// Wraps a canned status and body. Headers stay at their defaults, so a test that depends on real
// response headers, such as the redirect test below, uses loopback servers instead.
HttpResponse reply(int status, std::string body)
{
    return HttpResponse { .statusCode = status, .body = std::move(body) };
}

// The parse result is dereferenced unchecked, so `base` must be a valid URL. The key given here is
// the one the header assertion expects under `X-Subscription-Token`.
SimpleSearchConfiguration configuration(std::string base = "https://search.example/res/v1")
{
    return { *Url::parse(base), "brave-key" };
}

// Records the requests and answers them with `answer`.
class RecordingSender {
public:
    // The function from `sender()` captures `this`, so the recorder has to outlive the tool that
    // holds it. The tests get this by declaring the recorder before the tool, since locals are
    // destroyed in reverse order.
    explicit RecordingSender(std::function<HttpResponse(const HttpRequest&)> answer) : m_answer(std::move(answer)) { }

    SimpleSearchTool::SendRequest sender()
    {
        // The lock covers the recording alone and is released before `m_answer` runs. The batch
        // test needs this: its first answer blocks until the second request has been handled, and
        // that request could not be recorded if the lock were still held.
        return [this](const HttpRequest& request, std::stop_token) {
            {
                const std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            return m_answer(request);
        };
    }
    // Returns a copy taken under the lock, so a test can inspect the list without racing a sending
    // thread. A later request does not show up in a copy taken earlier.
    std::vector<HttpRequest> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    std::function<HttpResponse(const HttpRequest&)> m_answer;
    mutable std::mutex m_mutex;
    std::vector<HttpRequest> m_requests;
};

AnyCodableValue runTool(SimpleSearchTool& tool, AnyCodableValue input)
{
    return tool.run(input, AgentToolContext::forIsolatedCall(), {});
}

// Reads the decoded value of the first query item with this name. Both the URL and its query are
// dereferenced unchecked, so the request must carry a parseable URL with a query.
std::string queryValue(const HttpRequest& request, std::string_view name)
{
    const auto items = Url::parse(request.url)->queryItems();
    for (const auto& item : *items) {
        if (item.name == name)
            return item.value.value_or("");
    }
    // A marker instead of an empty string keeps a parameter that was not sent apart from one sent
    // without a value.
    return "<absent>";
}

TEST(SimpleSearchConfiguration, PlaceholdersCountAsUnsetAndABadBaseURLIsLogged)
{
    const auto load = [](EnvironmentMap environment) { return SimpleSearchConfigurationLoader::load(environment); };
    // The key is trimmed, so " key \n" loads as "key", and leaving out the base URL selects the
    // default one.
    EXPECT_EQ(load({ { "Tolvin_SIMPLE_SEARCH_API_KEY", " key \n" } }),
        std::optional(SimpleSearchConfiguration { *Url::parse(SimpleSearchConfigurationLoader::defaultBaseURL), "key" }));
    // The samples show that the match ignores case and also finds the marker inside a longer
    // value, as in "abcSET_MEdef". A match gives no configuration at all, not one with an empty
    // key.
    for (const char* placeholder : { "REPLACE_WITH_KEY", "replace_with_your_key", "abcSET_MEdef", "set_me" })
        EXPECT_FALSE(load({ { "Tolvin_SIMPLE_SEARCH_API_KEY", placeholder } })) << placeholder;
    EXPECT_FALSE(load({ { "Tolvin_SIMPLE_SEARCH_API_KEY", "  " } }));
    // A blank base URL counts as unset. The address is written out here, while the first check
    // compares with the constant, so changing the default by accident fails this line.
    EXPECT_EQ(load({ { "Tolvin_SIMPLE_SEARCH_BASE_URL", "   " }, { "Tolvin_SIMPLE_SEARCH_API_KEY", "k" } })->baseURL.string(), "https://api.search.brave.com/res/v1");
    EXPECT_EQ(load({ { "Tolvin_SIMPLE_SEARCH_BASE_URL", "http://127.0.0.1:9/custom/v2" }, { "Tolvin_SIMPLE_SEARCH_API_KEY", "k" } })->baseURL.string(),
        "http://127.0.0.1:9/custom/v2");
    // The built-in defaults of the merged settings name the same root.
    EXPECT_EQ(LLMConfigFileLoader::builtInDefaults().at("Tolvin_SIMPLE_SEARCH_BASE_URL"), SimpleSearchConfigurationLoader::defaultBaseURL);

    // Fixes the log level for this scope, so the level set in the developer's environment does not
    // decide whether the error line reaches the sink.
    const ScopedEnvironmentVariable level("TOLVIN_LOG", "error");
    std::vector<std::string> lines;
    const ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    // No key is given here, yet the line is still expected: a malformed base URL is reported
    // whether or not a key is present.
    EXPECT_FALSE(load({ { "Tolvin_SIMPLE_SEARCH_BASE_URL", "http://bad host" } }));
    // An ASSERT rather than an EXPECT, because the next line indexes `lines[0]` and must not run
    // on an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Invalid simple search base URL in Tolvin_SIMPLE_SEARCH_BASE_URL: http://bad host"), std::string::npos) << lines[0];
}

TEST(SimpleSearchTool, RefusesInvalidInputWithItsMessagesInOrder)
{
    RecordingSender sender([](const HttpRequest&) { return reply(200, "{}"); });
    SimpleSearchTool tool(configuration(), sender.sender());
    // The shared message for input that does not decode: a value outside an enumeration, a wrong
    // type, or something other than an object. "Image" falls here too, so mode names are case
    // sensitive.
    const std::string generic = R"(fast_web_query expects input like {"query":"..."} or {"queries":["...","..."]}.)";
    // Each limit is probed one step outside its range: 0 and 21 for max_results, 0 and 182 for
    // start_index, nine queries against a limit of eight. The row with both `start_index` 0 and
    // `image_size` has two faults and expects the range message, which pins the range check ahead
    // of the image filter check. The gray image row sets mode=image to get past the mode check and
    // reach the backend refusal.
    const struct {
        const char* input;
        std::string message;
    } cases[] = {
        { R"({"query":"   "})", "fast_web_query requires either `query` or `queries`." },
        { R"({"query":"a","queries":["b"]})", "fast_web_query accepts either `query` or `queries`, not both." },
        { R"({"queries":[]})", "fast_web_query `queries` must include at least one non-empty string." },
        { R"({"queries":["1","2","3","4","5","6","7","8","9"]})", "fast_web_query supports up to 8 queries per call." },
        { R"({"query":"a","mode":"Image"})", generic },
        { R"({"query":"a","safe":"on"})", generic },
        { R"({"query":"a","max_results":"5"})", generic },
        { R"([1])", generic },
        { R"({"query":"a","max_results":0})", "fast_web_query max_results must be in [1, 20]." },
        { R"({"query":"a","max_results":21})", "fast_web_query max_results must be in [1, 20]." },
        { R"({"query":"a","start_index":182})", "fast_web_query start_index must be in [1, 181]." },
        { R"({"query":"a","start_index":0,"image_size":"large"})", "fast_web_query start_index must be in [1, 181]." },
        { R"({"query":"a","image_size":"large"})", "fast_web_query image_* filters require mode=image." },
        { R"({"query":"a","mode":"image","image_color_type":"gray"})", "fast_web_query image_* filters are not supported by the Brave backend." },
        { R"({"query":"a","rights":"cc"})", "fast_web_query rights is not supported by the Brave backend." },
        { R"({"query":"a","date_restrict":"d7"})", "fast_web_query date_restrict supports only d1, w1, m1, y1 (or pd, pw, pm, py) with Brave backend." },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(invalidPlanMessage([&] { runTool(tool, AnyCodableValue::parse(testCase.input)); }), testCase.message) << testCase.input;
    // Refusal has to come before any sending, so that invalid input costs no search request.
    EXPECT_TRUE(sender.requests().empty());
}

TEST(SimpleSearchTool, SendsOneStrictlyEncodedGETPerQueryWithTheKeyAndTheNoCachePolicy)
{
    RecordingSender sender([](const HttpRequest&) { return reply(200, "{}"); });
    // The base ends in a slash on purpose: the expected URL must not contain a double slash before
    // `web/search`. The 250 ms given here must come back as the timeout of the request itself.
    SimpleSearchTool tool(configuration("https://search.example/res/v1/"), sender.sender(), std::chrono::milliseconds(250));
    // Several values need normalizing: the site is trimmed and joined to the query as
    // `site:docs.example`, the country is upper-cased, and " W1 " becomes `pw`. The blank
    // `image_size` counts as absent; a real value would be refused in text mode.
    runTool(tool, AnyCodableValue::parse(R"({"query":"c++ & rust","site":" docs.example ","language":"en","country":"de","date_restrict":" W1 ",)"
                                         R"("safe":"active","start_index":181,"max_results":20,"image_size":"  "})"));
    ASSERT_EQ(sender.requests().size(), 1u);
    const HttpRequest sent = sender.requests()[0];
    EXPECT_EQ(sent.method, "GET");
    // The comparison covers the whole string, so parameter order matters as well. In the query,
    // `+` must become %2B, since many servers read a bare plus as a space, and `&` must become %26
    // or it would end the parameter. The offset counts pages, not results: start_index 181 with 20
    // per page gives (181 - 1) / 20 = 9.
    EXPECT_EQ(sent.url,
        "https://search.example/res/v1/web/search?q=c%2B%2B%20%26%20rust%20site%3Adocs.example&count=20&safesearch=strict&result_filter=web"
        "&offset=9&search_lang=en&country=DE&freshness=pw");
    EXPECT_EQ(sent.headers, (HttpHeaders { { "Cache-Control", "no-cache" }, { "Pragma", "no-cache" }, { "Accept", "application/json" },
                                { "User-Agent", "TolvinSimpleSearch/1.0" }, { "X-Subscription-Token", "brave-key" } }));
    // The key travels in a custom header, so following a redirect to another origin could hand it
    // to that host. The loopback test below checks the same rule over real connections.
    EXPECT_FALSE(sent.followsRedirectsAcrossOrigins);
    EXPECT_EQ(sent.timeout, std::chrono::milliseconds(250));

    // Covers the defaults and the image variant: five results, safesearch off when `safe` is
    // omitted, and no `result_filter`. The Brave spelling `pd` passes through unchanged.
    runTool(tool, AnyCodableValue::parse(R"({"query":"logo","mode":"image","start_index":1,"date_restrict":"pd"})"));
    // The recorder keeps accumulating over the whole test, so each further run is found at the
    // next index.
    const HttpRequest image = sender.requests()[1];
    EXPECT_EQ(image.url, "https://search.example/res/v1/images/search?q=logo&count=5&safesearch=off&offset=0&freshness=pd");
    runTool(tool, AnyCodableValue::parse(R"({"query":"x","start_index":100})"));
    // If text searches use the page size of five seen in the image request, (100 - 1) / 5 would
    // give 19, so the 9 expected here is a ceiling.
    EXPECT_EQ(queryValue(sender.requests()[2], "offset"), "9");
    runTool(tool, AnyCodableValue::parse(R"({"query":"x"})"));
    // Without a start_index the parameter is left out, whereas an explicit start_index of 1 sends
    // `offset=0`, as in the image request above.
    EXPECT_EQ(queryValue(sender.requests()[3], "offset"), "<absent>");
}

TEST(SimpleSearchTool, EndpointsFollowTheBaseURL)
{
    const struct {
        const char* base;
        const char* text;
        const char* image;
    } cases[] = {
        { "https://h/res/v1", "https://h/res/v1/web/search", "https://h/res/v1/images/search" },
        { "https://h/res/v1/", "https://h/res/v1/web/search", "https://h/res/v1/images/search" },
        { "https://h/api/web/search//", "https://h/api/web/search", "https://h/api/images/search" },
        { "https://h/api/images/search", "https://h/api/web/search", "https://h/api/images/search" },
        { "https://h", "https://h/web/search", "https://h/images/search" },
    };
    for (const auto& testCase : cases) {
        const Url base = *Url::parse(testCase.base);
        EXPECT_EQ(SimpleSearchTool::resolveEndpointURL(base, SimpleSearchMode::text)->string(), testCase.text) << testCase.base;
        EXPECT_EQ(SimpleSearchTool::resolveEndpointURL(base, SimpleSearchMode::image)->string(), testCase.image) << testCase.base;
    }
}

TEST(SimpleSearchTool, MapsBraveAnswersIntoResultsAndErrors)
{
    const struct {
        const char* name;
        const char* input;
        // The web rows exercise the fallbacks: a blank description gives way to the non-blank
        // extra snippets joined by a space, and a lacking `meta_url` to the host of the URL. Hits
        // with a blank title or without an address are dropped. In the image body, `web` has an
        // unexpected type on purpose, since image mode must read the top-level `results` alone.
        const char* body;
        // "not a url" stays as a result but has no `display_link`, because no host can be taken
        // from it. An image's own address wins over its page, which moves to `context_url`; a
        // blank one falls back to the page. An error object inside a 200 answer is added beside
        // the hits instead of replacing them. Its numeric `status` becomes `code`, while its
        // textual `code` becomes `reason` and keeps its spaces, although the message is trimmed.
        const char* expected;
    } cases[] = {
        { "web hits, snippets, display links and an error object beside them", R"({"query":"q","site":"s.example"})",
            R"({"web":{"results":[
                {"title":" T1 ","url":"https://a.example/x","description":"  d1 ","meta_url":{"hostname":"a-host"}},
                {"title":"T2","url":"https://b.example/y","description":" ","extra_snippets":[" e1 "," ","e2"]},
                {"title":"T3","url":"not a url"},
                {"title":" ","url":"https://dropped.example"},
                {"title":"T4"}]},
              "error":{"status":207}})",
            R"({"query":"q","mode":"text","results":[
                {"title":"T1","url":"https://a.example/x","snippet":"d1","display_link":"a-host","source":"brave_search","query":"q"},
                {"title":"T2","url":"https://b.example/y","snippet":"e1 e2","display_link":"b.example","source":"brave_search","query":"q"},
                {"title":"T3","url":"not a url","snippet":"","source":"brave_search","query":"q"}],
              "errors":[{"message":"Brave Search error","code":207,"query":"q"}]})" },
        { "image hits", R"({"query":"logo","mode":"image"})",
            R"({"web":{"results":"ignored"},"results":[
                {"title":"Logo","url":"https://page.example/p","source":"src.example","description":" a logo ",
                 "thumbnail":{"src":"https://t.example/t.png","width":100,"height":50},"properties":{"url":"https://i.example/full.png","width":1000}},
                {"title":"Page only","url":" https://page.example/q ","properties":{"url":" "}},
                {"title":"No address"},
                {}]})",
            R"({"query":"logo","mode":"image","results":[
                {"title":"Logo","url":"https://i.example/full.png","snippet":"a logo","display_link":"src.example","source":"brave_search","query":"logo",
                 "image":{"context_url":"https://page.example/p","thumbnail_url":"https://t.example/t.png","thumbnail_width":100,"thumbnail_height":50,"width":1000}},
                {"title":"Page only","url":"https://page.example/q","snippet":"","display_link":"page.example","source":"brave_search","query":"logo",
                 "image":{"context_url":"https://page.example/q"}}],
              "errors":[]})" },
        { "an empty answer", R"({"query":"q"})", "{}", R"({"query":"q","mode":"text","results":[],"errors":[]})" },
        { "an error object with a detail and a code", R"({"queries":["q1","q2"]})", R"({"error":{"detail":" quota ","code":" RATE ","status":429}})",
            R"({"queries":["q1","q2"],"mode":"text","results":[],"errors":[
                {"message":"quota","code":429,"reason":" RATE ","query":"q1"},{"message":"quota","code":429,"reason":" RATE ","query":"q2"}]})" },
    };
    for (const auto& testCase : cases) {
        RecordingSender sender([&](const HttpRequest&) { return reply(200, testCase.body); });
        SimpleSearchTool tool(configuration(), sender.sender());
        const auto actual = runTool(tool, AnyCodableValue::parse(testCase.input));
        // Both sides are compared as parsed values, so the layout of the expected JSON is free. A
        // key absent on one side still counts as a difference.
        EXPECT_EQ(actual, AnyCodableValue::parse(testCase.expected)) << testCase.name << ": " << *actual.jsonString();
    }
}

TEST(SimpleSearchTool, FailedQueriesBecomeErrorEntries)
{
    // Runs one query against a fresh tool and returns its first error entry by value, so the entry
    // stays usable after the local result is gone. It also checks that a failed query leaves an
    // empty `results` list rather than none.
    const auto entry = [](std::function<HttpResponse(const HttpRequest&)> answer) {
        RecordingSender sender(std::move(answer));
        SimpleSearchTool tool(configuration(), sender.sender());
        const auto result = runTool(tool, JsonObject { { "query", "q" } });
        EXPECT_EQ(*result["results"], AnyCodableValue(JsonArray {}));
        return *(*result["errors"])[0];
    };
    // The rows walk through the sources of the message text: an error detail, then its code when
    // the detail is blank, then the trimmed raw body, and the status phrase when the body is
    // empty. A timeout thrown by the sender must also end up as an entry instead of escaping from
    // `run`. Undecodable 200 answers carry no "Invalid plan" part, because they fail in decoding
    // and not as an API error.
    const struct {
        std::function<HttpResponse(const HttpRequest&)> answer;
        const char* message;
        const char* reason;
    } cases[] = {
        { [](const HttpRequest&) { return reply(429, ""); }, "fast_web_query query failed: Invalid plan: fast_web_query API error (429): too many requests",
            R"(invalidPlan("fast_web_query API error (429): too many requests"))" },
        { [](const HttpRequest&) { return reply(400, R"({"error":{"detail":" ","code":" BAD_QUERY "}})"); },
            "fast_web_query query failed: Invalid plan: fast_web_query API error (400): BAD_QUERY", nullptr },
        { [](const HttpRequest&) { return reply(503, "  upstream down\n"); }, "fast_web_query query failed: Invalid plan: fast_web_query API error (503): upstream down", nullptr },
        { [](const HttpRequest&) { return reply(500, R"({"error":{"status":500}})"); },
            R"(fast_web_query query failed: Invalid plan: fast_web_query API error (500): {"error":{"status":500}})", nullptr },
        { [](const HttpRequest&) -> HttpResponse { throw HttpError(HttpError::Kind::timedOut, ""); },
            "fast_web_query query failed: Invalid plan: fast_web_query network error: The request timed out.", nullptr },
        { [](const HttpRequest&) { return reply(200, ""); }, "fast_web_query query failed: The data couldn't be read because it isn't in the correct format.", nullptr },
        { [](const HttpRequest&) { return reply(200, R"({"web":{"results":[{"extra_snippets":[1]}]}})"); },
            "fast_web_query query failed: The data couldn't be read because it isn't in the correct format.", nullptr },
    };
    for (const auto& testCase : cases) {
        const auto error = entry(testCase.answer);
        EXPECT_EQ(*error["message"], AnyCodableValue(testCase.message));
        // A null lookup means the key is absent. For a failed request the HTTP status appears in
        // the message text alone, unlike the `code` taken from an error object in a 200 answer.
        EXPECT_EQ(error["code"], nullptr);
        EXPECT_EQ(*error["query"], AnyCodableValue("q"));
        // A null `reason` in the table means that the row makes no claim about it, not that the
        // entry has none.
        if (testCase.reason) {
            EXPECT_EQ(*error["reason"], AnyCodableValue(testCase.reason));
        }
    }
}

TEST(SimpleSearchTool, BatchResultsFollowTheInputOrderWhateverAnswersFirst)
{
    // Forces the reverse order of completion without sleeping. The queries must run concurrently
    // for this: if the tool sent them one after another, the first would wait forever for a second
    // that had not started.
    Gate secondAnswered;
    RecordingSender sender([&](const HttpRequest& request) {
        const std::string query = queryValue(request, "q");
        if (query == "first") {
            secondAnswered.wait();
            return reply(200, R"({"web":{"results":[{"title":"F","url":"https://f.example"}]}})");
        }
        // Opened before the return, so the first reply cannot be built until the second request
        // has reached this point.
        secondAnswered.open();
        return reply(429, "");
    });
    SimpleSearchTool tool(configuration(), sender.sender());
    const auto result = runTool(tool, JsonObject { { "queries", JsonArray { "first", "second" } } });
    // One query succeeds and the other fails, so the `query` field on each entry is what tells the
    // caller which input it belongs to.
    EXPECT_EQ(*firstResult(result)["query"], AnyCodableValue("first"));
    EXPECT_EQ(*firstError(result)["query"], AnyCodableValue("second"));
    // A batch result has no top-level `query`; the null lookups here and below assert absent keys,
    // not null values.
    EXPECT_EQ(result["query"], nullptr);
    EXPECT_EQ(result["total_results"], nullptr);
    EXPECT_EQ(result["search_time_seconds"], nullptr);
}

TEST(SimpleSearchTool, TheKeyNeverFollowsARedirectElsewhereAndNoCookieComesBack)
{
    // The handlers run on the servers' threads, so the lists they fill are guarded by this mutex.
    std::mutex mutex;
    std::vector<std::string> elsewhereKeys;
    std::vector<std::string> cookiesSent;
    // Records an entry for every GET that arrives, even one without the key, for which the header
    // lookup gives an empty string. It is created before `brave`, whose handler asks it for its
    // URL.
    LoopbackServer elsewhere([&](httplib::Server& routes) {
        routes.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(mutex);
            elsewhereKeys.push_back(request.get_header_value("X-Subscription-Token"));
            response.set_content("{}", "application/json");
        });
    });
    LoopbackServer brave([&](httplib::Server& routes) {
        routes.Get("/res/v1/web/search", [&](const httplib::Request& request, httplib::Response& response) {
            {
                const std::lock_guard lock(mutex);
                cookiesSent.push_back(request.get_header_value("Cookie"));
            }
            if (request.get_param_value("q") == "moved") {
                response.set_redirect(elsewhere.url("/res/v1/web/search"), 302);
                return;
            }
            response.set_header("Set-Cookie", "session=tracking; Path=/");
            response.set_content(R"({"web":{"results":[{"title":"T","url":"https://t.example"}]}})", "application/json");
        });
    });
    // Keeps a proxy configured in the environment from taking the loopback requests.
    const ScopedEnvironmentVariable noProxy("no_proxy", "127.0.0.1");
    // No sender is passed, so this test goes through the tool's real HTTP path, where redirects
    // and cookies are actually handled.
    SimpleSearchTool tool(SimpleSearchConfiguration { *Url::parse(brave.url("/res/v1")), "brave-key" });
    EXPECT_EQ((*runTool(tool, JsonObject { { "query", "first" } })["results"]).arrayValue()->size(), 1u);
    // The first answer set a cookie for path `/`, so a client that kept cookies would send it back
    // with this second request.
    EXPECT_EQ((*runTool(tool, JsonObject { { "query", "again" } })["results"]).arrayValue()->size(), 1u);
    const auto moved = runTool(tool, JsonObject { { "query", "moved" } });
    // The redirect is not followed, so the 302 itself is reported as an API error with its status
    // phrase.
    EXPECT_EQ(*firstError(moved)["message"], AnyCodableValue("fast_web_query query failed: Invalid plan: fast_web_query API error (302): found"));
    const std::lock_guard lock(mutex);
    // Empty means that no request reached the other host at all, which is stronger than arriving
    // without the key.
    EXPECT_TRUE(elsewhereKeys.empty());
    // Three empty strings stand for three requests without a cookie; the count also proves that
    // the redirected query did reach the first server.
    EXPECT_EQ(cookiesSent, (std::vector<std::string> { "", "", "" }));
}

TEST(SimpleSearchTool, SpecMatchesItsGoldenFile)
{
    // The spec is compared as serialized JSON, so a change in its wording or schema has to be
    // matched in the golden file.
    expectMatchesGolden(*SimpleSearchTool(configuration()).spec().toJSON().jsonString(), "Agent/WebResearch/fast_web_query.spec.json");
}

} // namespace
} // namespace tolvin::testing
