// `twitter_search` at work: input refusals, the X API client's requests and error texts,
// and every operation against a loopback X API serving fixture pages.
#include "Agent/AgentError.hpp"
#include "Agent/Tools/XSearch/TwitterSearchTool.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Http.hpp"
#include "support/GoldenFile.hpp"
#include "support/LoopbackServer.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <mutex>

namespace tolvin::testing {
namespace {

// Drives TwitterSearchTool through its run call and compares results, error texts and raw request
// targets. Tests that need no network give the tool a lambda as transport, which counts calls,
// returns a canned answer or throws. The others build the tool from a configuration alone and
// point its base URL at a local server, so real HTTP requests are made. XAPIStandIn records a
// request before it answers, so once a call has returned a test can read back what was sent. That
// record is shared by the serving threads and the test, under a mutex.
TwitterSearchConfiguration configuration(std::string base = "https://api.x.com")
{
    return { .baseURL = *Url::parse(base), .bearerToken = "x-token" };
}

AnyCodableValue runTool(TwitterSearchTool& tool, std::string_view input)
{
    return tool.run(AnyCodableValue::parse(input), AgentToolContext::forIsolatedCall(), {});
}

// Turns the outcome of an action into one string to compare. An AgentError gives its bare message,
// while another standard exception gets the prefix "other: ", so a wrong exception type cannot
// pass for the right refusal even with the same text. Handlers are tried in order, so the specific
// one stays above the general one.
template<typename Action>
std::string failureMessage(Action&& action)
{
    try {
        action();
    } catch (const AgentError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return std::string("other: ") + error.what();
    }
    // Matches none of the expected messages, so a call that should have failed and did not shows
    // up as a mismatch.
    return "no error";
}

std::string fixture(std::string_view name)
{
    return FileSystem::readFile(fixturePath("Agent/XSearch") / std::string(name));
}

TEST(TwitterSearchTool, RefusesInvalidInputBeforeAnyRequest)
{
    int sent = 0;
    TwitterSearchTool tool(configuration(), [&](const HttpRequest&, std::stop_token) {
        ++sent;
        // A request that slipped through would get a 500, so its row would fail on the message as
        // well as on the count at the end.
        return HttpResponse { .statusCode = 500 };
    });
    // Some rows hold two inputs that matter, to fix which check speaks. A blank since_id is
    // reported before the bad start_time "soon"; post_id "12a" is refused although post_url holds
    // a usable id; a blank username is refused although user_id is "1". Ranges are probed one step
    // outside, as with 0 and 21 for 1 to 20. The username is checked after trimming and removing
    // the @, which is why "@." is refused as ".".
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        { R"({"operation":"search_recent","query":"   ","max_results":5})", "twitter_search(search_recent) requires a non-empty query." },
        { R"({"operation":"search_recent","query":"q","max_results":9})", "twitter_search max_results must be in [10, 100] for search_recent." },
        { R"({"operation":"search_recent","query":"q","max_results":101})", "twitter_search max_results must be in [10, 100] for search_recent." },
        { R"({"operation":"search_recent","query":"q","since_id":"  ","start_time":"soon"})", "twitter_search since_id cannot be an empty string." },
        { R"({"operation":"search_recent","query":"q","until_id":""})", "twitter_search until_id cannot be an empty string." },
        { R"({"operation":"search_recent","query":"q","start_time":"2026-02-09"})", "twitter_search start_time must be ISO8601 UTC (example: 2026-02-09T00:00:00Z)." },
        { R"({"operation":"search_recent","query":"q","end_time":"2026-02-09T00:00:00.5Z"})", "twitter_search end_time must be ISO8601 UTC (example: 2026-02-09T00:00:00Z)." },
        { R"({"operation":"search_recent","query":"q","start_time":" "})", "twitter_search start_time cannot be an empty string." },
        { R"({"operation":"search_recent","query":"q","next_token":"\n"})", "twitter_search next_token cannot be an empty string." },
        { R"({"operation":"trends_by_woeid"})", "twitter_search(trends_by_woeid) requires woeid." },
        { R"({"operation":"trends_by_woeid","woeid":0})", "twitter_search woeid must be a positive integer." },
        { R"({"operation":"trends_by_woeid","woeid":-5})", "twitter_search woeid must be a positive integer." },
        { R"({"operation":"trends_by_woeid","woeid":1,"max_trends":51})", "twitter_search max_trends must be in [1, 50] for trends_by_woeid." },
        { R"({"operation":"lookup_user","username":"  "})", "twitter_search(lookup_user) requires username." },
        { R"({"operation":"lookup_user","username":" @ "})", "twitter_search username cannot be empty after normalization." },
        { R"({"operation":"lookup_user","username":"two words"})", "twitter_search username cannot contain whitespace." },
        { R"({"operation":"lookup_user","username":".."})", "twitter_search username cannot be \".\" or \"..\"." },
        { R"({"operation":"lookup_user","username":"@."})", "twitter_search username cannot be \".\" or \"..\"." },
        { R"({"operation":"lookup_post","post_id":"12a","post_url":"https://x.com/a/status/1"})", "twitter_search post_id must contain only digits." },
        { R"({"operation":"lookup_post","post_id":" "})", "twitter_search post_id cannot be an empty string." },
        { R"({"operation":"lookup_post","post_url":"x.com/a/status/1"})", "twitter_search(lookup_post) requires post_id or post_url." },
        { R"({"operation":"lookup_post","post_url":"https://example.com/a/status/1"})", "twitter_search(lookup_post) requires post_id or post_url." },
        { R"({"operation":"lookup_post","post_url":"https://x.com/a/status/b/2"})", "twitter_search(lookup_post) requires post_id or post_url." },
        { R"({"operation":"lookup_post"})", "twitter_search(lookup_post) requires post_id or post_url." },
        { R"({"operation":"top_posts","username":"u","max_results":0})", "twitter_search max_results must be in [1, 20] for top_posts." },
        { R"({"operation":"top_posts","username":"u","max_results":21})", "twitter_search max_results must be in [1, 20] for top_posts." },
        { R"({"operation":"top_posts","username":"u","scan_limit":99})", "twitter_search scan_limit must be in [100, 1000] for top_posts." },
        { R"({"operation":"top_posts","username":"u","scan_limit":1001})", "twitter_search scan_limit must be in [100, 1000] for top_posts." },
        { R"({"operation":"top_posts","username":" ","user_id":"1"})", "twitter_search username cannot be an empty string." },
        { R"({"operation":"top_posts","user_id":"1x"})", "twitter_search user_id must contain only digits." },
        { R"({"operation":"top_posts"})", "twitter_search(top_posts) requires username or user_id." },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(failureMessage([&] { runTool(tool, testCase.input); }), testCase.message) << testCase.input;
    EXPECT_EQ(sent, 0);
}

TEST(TwitterSearchTool, PostIDsComeFromStatusAddressesOnTheWebHosts)
{
    // Host and the word status match in either case, and the query, the fragment and later
    // segments such as /photo/1 are ignored. The first status segment decides: in
    // /a/status/abc/status/2 the value after it is abc, which is not a number, and the later 2 is
    // not tried.
    const struct {
        const char* url;
        std::optional<std::string> id;
    } cases[] = {
        { "https://X.com/Example/STATUS/123?s=20#frag", "123" },
        { "https://mobile.twitter.com/i/web/status/456/photo/1", "456" },
        { "x.com/a/status/1", std::nullopt },
        { "https://example.com/a/status/1", std::nullopt },
        { "https://x.com/a/status", std::nullopt },
        { "https://x.com/a/status/abc/status/2", std::nullopt },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(TwitterSearchTool::parsePostID(testCase.url), testCase.id) << testCase.url;
    // One @ is removed, not a run of them: " @@ada " is trimmed to "@@ada" and becomes "@ada".
    EXPECT_EQ(TwitterSearchTool::normalizeUsername(" @@ada "), "@ada");
}

TEST(TwitterSearchTool, FailedAnswersTakeTheirMessageFromTheBody)
{
    // The rows fix the order in which a message is chosen. A top-level detail beats one inside
    // errors, and a detail in a later entry beats the title of an earlier one. The first entry
    // with a detail settles the search even if that detail is empty, so the fourth row falls back
    // to the top title and not to "later". JSON without such fields is shown as it came, and a
    // body that is empty or not valid UTF-8 gives way to the phrase for the status.
    const struct {
        int status;
        std::string body;
        const char* message;
    } cases[] = {
        { 401, R"({"title":"Unauthorized","detail":"Unauthorized","type":"about:blank","status":401})", "twitter_search API error (401): Unauthorized" },
        { 400, R"({"title":"Invalid Request","detail":"Top detail","errors":[{"detail":"Inner"}]})", "twitter_search API error (400): Top detail" },
        { 400, R"({"errors":[{"title":"Only a title"},{"detail":"Second has the detail"}]})", "twitter_search API error (400): Second has the detail" },
        { 400, R"({"title":"Top title","errors":[{"detail":""},{"detail":"later"}]})", "twitter_search API error (400): Top title" },
        { 429, "", "twitter_search API error (429): too many requests" },
        { 503, "Service down for maintenance\n", "twitter_search API error (503): Service down for maintenance" },
        { 500, "{}", "twitter_search API error (500): {}" },
        { 500, R"({"errors":[{"status":"500"}]})", R"(twitter_search API error (500): {"errors":[{"status":"500"}]})" },
        { 502, "\xFF\xFE", "twitter_search API error (502): bad gateway" },
    };
    for (const auto& testCase : cases) {
        TwitterSearchTool tool(configuration(), [&](const HttpRequest&, std::stop_token) { return HttpResponse { .statusCode = testCase.status, .body = testCase.body }; });
        EXPECT_EQ(failureMessage([&] { runTool(tool, R"({"operation":"lookup_user","username":"u"})"); }), testCase.message) << testCase.body;
    }
    TwitterSearchTool offline(configuration(), [](const HttpRequest&, std::stop_token) -> HttpResponse {
        // The exception carries no text, so the expected sentence has to come from its kind.
        throw HttpError(HttpError::Kind::cannotConnect, "");
    });
    EXPECT_EQ(failureMessage([&] { runTool(offline, R"({"operation":"lookup_user","username":"u"})"); }),
        "twitter_search network error: Could not connect to the server.");

    // A 200 with an empty body is not reported as an API error: the call fails with an exception
    // that is not an AgentError. Its wording is left open by comparing just the seven characters
    // of "other: ".
    TwitterSearchTool empty(configuration(), [](const HttpRequest&, std::stop_token) { return HttpResponse { .statusCode = 200 }; });
    EXPECT_EQ(failureMessage([&] { runTool(empty, R"({"operation":"lookup_user","username":"u"})"); }).substr(0, 7), "other: ");
}

// A loopback X API: fixture answers by path, generated timeline pages, and a record of
// every request target with its headers.
class XAPIStandIn {
public:
    // The target is the raw path and query with percent escapes intact, so tests can check the
    // encoding. httplib gives an empty string for a header that was not sent.
    struct Received {
        std::string target;
        std::string authorization;
        std::string userAgent;
        std::string cacheControl;
    };

    // Timeline pages: each full, with a next token until the last; `failingPage` (1-based)
    // answers 503 instead.
    int timelinePages = 10;
    // Pages count from 1, so 0 fails none. The serving threads read this without the mutex, so set
    // it between calls and not during one.
    int failingPage = 0;

    XAPIStandIn()
        : m_server([this](httplib::Server& routes) {
            routes.Get(".*", [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); });
        })
    {
    }

    // The extra /base segment shows that the client appends its paths to the configured base path
    // and does not replace it.
    std::string baseURL() const { return m_server.url("/base"); }
    // Returns a copy made under the lock, so the caller can walk the list while the server may
    // still add to it.
    std::vector<Received> received() const
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }
    // Takes no lock itself: received does, and a std::mutex must not be locked twice by the same
    // thread.
    std::vector<std::string> targets() const
    {
        std::vector<std::string> list;
        for (const auto& entry : received())
            list.push_back(entry.target);
        return list;
    }

private:
    void serve(const httplib::Request& request, httplib::Response& response)
    {
        {
            // The lock covers the recording alone and ends with this block, before a fixture is
            // read. Recording comes first so that a finished call is sure to find its request in
            // the list.
            const std::lock_guard lock(m_mutex);
            m_received.push_back({ request.target, request.get_header_value("Authorization"), request.get_header_value("User-Agent"),
                request.get_header_value("Cache-Control") });
        }
        const std::string& path = request.path;
        if (path == "/base/2/tweets/search/recent")
            return response.set_content(fixture("search-recent.json"), "application/json");
        if (path == "/base/2/trends/by/woeid/23424977")
            return response.set_content(fixture("trends.json"), "application/json");
        if (path == "/base/2/tweets/1234567890123456789")
            return response.set_content(fixture("lookup-post.json"), "application/json");
        // A 200 with errors and no data. For a post lookup the tool is expected to hand the errors
        // back in its result; for user 404 below, where top_posts cannot go on without a user, it
        // raises an error of its own.
        if (path == "/base/2/tweets/999")
            return response.set_content(R"({"errors":[{"title":"Not Found Error"}]})", "application/json");
        if (path.starts_with("/base/2/users/by/username/"))
            return response.set_content(fixture("lookup-user.json"), "application/json");
        if (path == "/base/2/users/2244994945")
            return response.set_content(fixture("lookup-user.json"), "application/json");
        // Has just an id and a username, so the profile address expected in the result must be put
        // together by the tool.
        if (path == "/base/2/users/77")
            return response.set_content(R"({"data":{"id":"77","username":"ties"}})", "application/json");
        if (path == "/base/2/users/77/tweets")
            return response.set_content(fixture("top-posts-page.json"), "application/json");
        if (path == "/base/2/users/404")
            return response.set_content(R"({"errors":[{"detail":"Could not find user"}]})", "application/json");
        if (path == "/base/2/users/2244994945/tweets")
            return timelinePage(request, response);
        response.status = 404;
    }

    void timelinePage(const httplib::Request& request, httplib::Response& response) const
    {
        const std::string token = request.get_param_value("pagination_token");
        // A token names the page served last: "page3" loses its first four characters, gives 3 and
        // so asks for page 4. The page follows from the request alone, so a second scan starts
        // again at page 1.
        const int page = token.empty() ? 1 : std::stoi(token.substr(4)) + 1;
        if (page == failingPage) {
            response.status = 503;
            return response.set_content("timeline unavailable", "text/plain");
        }
        JsonArray posts;
        for (int index = 0; index < 100; ++index) {
            // Page 1 holds ids 1000 to 1099 and page 2 holds 2000 to 2099, so an id tells which
            // page a post came from. Likes are the remainder by 97: 1066 is 10 × 97 + 96 and gets
            // 96, while 1067 gets 0.
            const int id = page * 1000 + index;
            posts.push_back(JsonObject { { "id", std::to_string(id) }, { "text", "post" }, { "public_metrics", JsonObject { { "like_count", id % 97 } } } });
        }
        JsonObject meta { { "result_count", 100 } };
        if (page < timelinePages)
            meta.set("next_token", "page" + std::to_string(page));
        response.set_content(AnyCodableValue(JsonObject { { "data", posts }, { "meta", meta } }).serialized(), "application/json");
    }

    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
    // Declared last, so it is built after the mutex and the list its handler uses, and destroyed
    // before them.
    LoopbackServer m_server;
};

// GoogleTest builds a new fixture object for each test, so the request list starts empty and
// failingPage is back at 0. Members are built in the order written, which matters: the server must
// exist before its address goes into the tool's configuration.
class TwitterSearchLoopbackTest : public ::testing::Test {
protected:
    XAPIStandIn api;
    // Keeps a proxy set in the machine's environment from taking the loopback requests.
    ScopedEnvironmentVariable noProxy { "no_proxy", "*" };
    TwitterSearchTool tool { configuration(api.baseURL()) };

    AnyCodableValue call(std::string_view input) { return runTool(tool, input); }
};

TEST_F(TwitterSearchLoopbackTest, RecentSearchJoinsAuthorsAndMediaAndKeepsTheAPIsMetaAndErrors)
{
    // "Search" is accepted as another name for search_recent. The spaces around the query and
    // since_id must be gone from the target below.
    const auto result = call(R"({"operation":"Search","query":"  c++ boards  ","max_results":10,"since_id":" 123 ","start_time":"2026-02-09T00:00:00Z"})");
    expectMatchesGolden(*result.jsonString(), "Agent/XSearch/search-recent.result.json");
    const auto received = api.received();
    ASSERT_EQ(received.size(), 1u);
    // The whole target is compared, so the order of the parameters counts too. In the query +
    // becomes %2B, because a server may read a bare + as a space.
    EXPECT_EQ(received[0].target,
        "/base/2/tweets/search/recent?query=c%2B%2B%20boards&max_results=10&expansions=author_id%2Cattachments.media_keys"
        "&tweet.fields=author_id%2Cattachments%2Ccreated_at%2Clang%2Cpublic_metrics&user.fields=name%2Cusername%2Cprofile_image_url"
        "&media.fields=media_key%2Ctype%2Curl%2Cpreview_image_url%2Cwidth%2Cheight%2Calt_text&since_id=123&start_time=2026-02-09T00%3A00%3A00Z");
    EXPECT_EQ(received[0].authorization, "Bearer x-token");
    EXPECT_EQ(received[0].userAgent, "TolvinTwitterSearch/1.0");
    EXPECT_EQ(received[0].cacheControl, "no-store");
}

TEST_F(TwitterSearchLoopbackTest, TrendsLookupsAndTheirRequests)
{
    expectMatchesGolden(*call(R"({"operation":"trends","woeid":23424977,"max_trends":50})").jsonString(), "Agent/XSearch/trends.result.json");
    expectMatchesGolden(*call(R"({"operation":"user lookup","username":" @Ada_L "})").jsonString(), "Agent/XSearch/lookup-user.result.json");
    expectMatchesGolden(*call(R"({"operation":"lookup_post","post_url":"https://X.com/Example_Account/STATUS/1234567890123456789?s=20"})").jsonString(),
        "Agent/XSearch/lookup-post.result.json");
    // With a valid post_id, a blank post_url is passed over and not refused, although a blank
    // post_id is.
    EXPECT_EQ(call(R"({"operation":"lookup_post","post_id":"999","post_url":" "})"), AnyCodableValue::parse(R"({"operation":"lookup_post",
        "posts":[],"trends":[],"users":[],"meta":{"result_count":0},"errors":[{"title":"Not Found Error"}]})"));
    // A name that would climb or add segments stays one segment.
    call(R"({"operation":"lookup_user","username":"a/../b?c"})");
    // The raw targets stand in the order of the five calls above, one request for each. In the
    // last, / became %2F and ? became %3F, so the name can neither leave its segment nor start a
    // query.
    EXPECT_EQ(api.targets(), (std::vector<std::string> {
                                 "/base/2/trends/by/woeid/23424977?max_trends=50&trend.fields=trend_name%2Ctweet_count",
                                 "/base/2/users/by/username/Ada_L?user.fields=created_at%2Cdescription%2Clocation%2Cprofile_image_url%2Cprotected%2Cpublic_metrics%2Curl%2Cverified",
                                 "/base/2/tweets/1234567890123456789?expansions=author_id%2Cattachments.media_keys&tweet.fields=author_id%2Cattachments%2Ccreated_at%2Clang%2Cpublic_metrics"
                                 "&user.fields=name%2Cusername%2Cprofile_image_url&media.fields=media_key%2Ctype%2Curl%2Cpreview_image_url%2Cwidth%2Cheight%2Calt_text",
                                 "/base/2/tweets/999?expansions=author_id%2Cattachments.media_keys&tweet.fields=author_id%2Cattachments%2Ccreated_at%2Clang%2Cpublic_metrics"
                                 "&user.fields=name%2Cusername%2Cprofile_image_url&media.fields=media_key%2Ctype%2Curl%2Cpreview_image_url%2Cwidth%2Cheight%2Calt_text",
                                 "/base/2/users/by/username/a%2F..%2Fb%3Fc?user.fields=created_at%2Cdescription%2Clocation%2Cprofile_image_url%2Cprotected%2Cpublic_metrics%2Curl%2Cverified",
                             }));
}

TEST_F(TwitterSearchLoopbackTest, TopPostsScansPagesUpToTheLimitAndRanksThem)
{
    const auto timelineRequests = [&] {
        std::vector<std::string> pages;
        for (const auto& target : api.targets()) {
            if (target.starts_with("/base/2/users/2244994945/tweets"))
                pages.push_back(target);
        }
        return pages;
    };
    const auto full = call(R"({"operation":"top_posts","username":"@ada_l","scan_limit":1000,"max_results":3,"include_replies":true})");
    EXPECT_EQ(timelineRequests().size(), 10u);
    // A username is resolved first, and the id in that answer forms the address of the timeline.
    EXPECT_EQ(api.targets().front(),
        "/base/2/users/by/username/ada_l?user.fields=created_at%2Cdescription%2Clocation%2Cprofile_image_url%2Cprotected%2Cpublic_metrics%2Curl%2Cverified");
    EXPECT_EQ(timelineRequests()[0],
        "/base/2/users/2244994945/tweets?max_results=100&expansions=attachments.media_keys&tweet.fields=author_id%2Cattachments%2Ccreated_at%2Clang%2Cpublic_metrics"
        "&media.fields=media_key%2Ctype%2Curl%2Cpreview_image_url%2Cwidth%2Cheight%2Calt_text&exclude=retweets");
    EXPECT_TRUE(timelineRequests()[9].ends_with("&exclude=retweets&pagination_token=page9")) << timelineRequests()[9];
    // Like counts are id % 97: ten posts reach the highest, 96, one per page; equal
    // posts keep the timeline's order.
    EXPECT_EQ(*full["username"], AnyCodableValue("Ada_L"));
    EXPECT_EQ(*(*(*full["posts"])[0])["id"], AnyCodableValue("1066"));
    EXPECT_EQ(*(*(*full["posts"])[0])["url"], AnyCodableValue("https://x.com/Ada_L/status/1066"));
    EXPECT_EQ(*(*(*full["posts"])[0])["author_id"], AnyCodableValue("2244994945"));
    // newest_id and oldest_id follow the ranking and not the size of the ids: they are the first
    // and last posts returned, here 1066 and 3006.
    EXPECT_EQ(*full["meta"], AnyCodableValue::parse(R"({"result_count":3,"newest_id":"1066","oldest_id":"3006"})"));

    // Ten timeline requests so far. With the one user lookup before them the full record holds
    // eleven, so the next call's lookup lands at index 11, which is before + 1 in the check below.
    const size_t before = timelineRequests().size();
    call(R"({"operation":"top_posts","user_id":"2244994945","scan_limit":150,"include_replies":true,"include_retweets":true})");
    // Pages are fetched whole, so 150 posts need two pages of 100. The timeline has more to offer,
    // so it is the limit that ends this scan.
    EXPECT_EQ(timelineRequests().size() - before, 2u);
    EXPECT_EQ(timelineRequests()[before].find("exclude="), std::string::npos);
    // A given user_id is still looked up, with username and name added to the fields; the
    // addresses of the posts are built from the username.
    EXPECT_TRUE(api.targets()[before + 1].starts_with("/base/2/users/2244994945?user.fields=created_at%2Cdescription%2Clocation%2Cprofile_image_url"
                                                      "%2Cprotected%2Cpublic_metrics%2Curl%2Cverified%2Cusername%2Cname"));

    // The error on the third page ends the whole call: the 200 posts already read are not ranked
    // and returned.
    api.failingPage = 3;
    EXPECT_EQ(failureMessage([&] { call(R"({"operation":"top_posts","username":"ada_l"})"); }), "twitter_search API error (503): timeline unavailable");
    // With neither include flag given, both replies and retweets are left out.
    EXPECT_TRUE(timelineRequests().back().ends_with("&exclude=replies%2Cretweets&pagination_token=page2"));
    EXPECT_EQ(failureMessage([&] { call(R"({"operation":"top_posts","user_id":"404"})"); }), "twitter_search could not resolve user_id '404' for top_posts.");
}

TEST_F(TwitterSearchLoopbackTest, RankingBreaksTiesByImpressionsThenTheLaterDateThenTimelineOrder)
{
    const TwitterSearchPost post { .likeCount = 10, .repostCount = 1, .replyCount = 2, .quoteCount = 0, .bookmarkCount = 4, .impressionCount = 1000 };
    // The score is no plain sum: the counts without impressions add up to 17, and with them to
    // 1017, so at least one count carries a weight of its own.
    EXPECT_EQ(TwitterSearchTool::engagementScore(post), 18.0);

    // The limit of 20 is above the seven posts expected, so the full order can be checked.
    const auto result = call(R"({"operation":"top_posts","user_id":"77","max_results":20})");
    std::vector<std::string> order;
    for (const auto& ranked : *(*result["posts"]).arrayValue())
        order.push_back(*(*ranked["id"]).stringValue());
    EXPECT_EQ(order, (std::vector<std::string> { "7", "4", "2", "1", "3", "5", "6" }));
    const auto& best = *(*result["posts"])[0];
    EXPECT_EQ(*best["url"], AnyCodableValue("https://x.com/ties/status/7"));
    EXPECT_EQ(*best["media"], AnyCodableValue::parse(R"([{"media_key":"m1","type":"photo","url":"https://pbs.example/m1.jpg"}])"));
    EXPECT_EQ(*result["users"], AnyCodableValue::parse(R"([{"id":"77","username":"ties","profile_url":"https://x.com/ties"}])"));
    EXPECT_EQ(*result["meta"], AnyCodableValue::parse(R"({"result_count":7,"newest_id":"7","oldest_id":"6"})"));
}

TEST(TwitterSearchTool, TheBearerTokenNeverFollowsARedirectToAnotherOrigin)
{
    std::mutex mutex;
    std::vector<std::string> elsewhereTokens;
    // Must come before the server below, whose handler asks this one for its address. The mutex
    // and the list are declared earlier still, so they outlive both servers.
    LoopbackServer elsewhere([&](httplib::Server& routes) {
        routes.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(mutex);
            elsewhereTokens.push_back(request.get_header_value("Authorization"));
            // A valid user, so a client that followed the redirect would succeed and the test
            // would see "no error".
            response.set_content(R"({"data":{"id":"1","username":"u"}})", "application/json");
        });
    });
    LoopbackServer api([&](httplib::Server& routes) {
        routes.Get(".*", [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(elsewhere.url("/2/users/by/username/u"), 307); });
    });
    const ScopedEnvironmentVariable noProxy("no_proxy", "*");
    TwitterSearchTool tool(configuration(api.url("")));
    EXPECT_EQ(failureMessage([&] { runTool(tool, R"({"operation":"lookup_user","username":"u"})"); }), "twitter_search API error (307): temporarily redirected");
    const std::lock_guard lock(mutex);
    // Stronger than a check for the token: a request without the header would still add an empty
    // string, so an empty list means that the other server was not asked at all.
    EXPECT_TRUE(elsewhereTokens.empty());
}

} // namespace
} // namespace tolvin::testing
