// `twitter_search`'s contract: operation names, request decoding, how X API answers are
// read, the account mapping, and the published schemas.
#include "Agent/Tools/XSearch/TwitterAPIPayloads.hpp"
#include "Agent/Tools/XSearch/TwitterSearchConfiguration.hpp"
#include "Agent/Tools/XSearch/TwitterSearchRequest.hpp"
#include "Agent/Tools/XSearch/TwitterSearchTool.hpp"
#include "LLM/LLMConfigFileLoader.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Log.hpp"
#include "support/GoldenFile.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

namespace tolvin::testing {
namespace {

// Turns the outcome of decoding into one string, either "path: description" or "decoded", so
// tables can list successes and failures in the same column. Only `DecodingError` is caught; an
// exception of another type escapes and fails the test.
template<typename Record>
std::string decodingFailure(std::string_view json)
{
    try {
        decodeJSON<Record>(json);
    } catch (const DecodingError& error) {
        return error.codingPathText() + ": " + error.debugDescription();
    }
    return "decoded";
}

TEST(TwitterSearchConfiguration, AnyNonBlankTokenCountsAndABadBaseURLIsLogged)
{
    const auto load = [](EnvironmentMap environment) { return TwitterSearchConfigurationLoader::load(environment); };
    // Only the outer space and line break are trimmed. The quotes, the "Bearer" prefix and the %20
    // remain part of the token.
    const auto loaded = load({ { "Tolvin_TWITTER_BEARER_TOKEN", " \"Bearer abc%20\"\n" } });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->bearerToken, "\"Bearer abc%20\"");
    EXPECT_EQ(loaded->baseURL.string(), "https://api.x.com");
    EXPECT_FALSE(loaded->consumerKey || loaded->secretKey);
    // The default URL exists in two places, the built-in configuration and the loader, and this
    // keeps them equal.
    EXPECT_EQ(LLMConfigFileLoader::builtInDefaults().at("Tolvin_TWITTER_API_BASE_URL"), TwitterSearchConfigurationLoader::defaultBaseURL);
    // Text that looks like a placeholder is still a token; only blank text is refused.
    EXPECT_EQ(load({ { "Tolvin_TWITTER_BEARER_TOKEN", "SET_ME" } })->bearerToken, "SET_ME");
    // The port and path of a custom base URL must survive loading, as a proxy may depend on them.
    EXPECT_EQ(load({ { "Tolvin_TWITTER_BEARER_TOKEN", "t" }, { "Tolvin_TWITTER_API_BASE_URL", "http://127.0.0.1:9/proxy/x" } })->baseURL.string(),
        "http://127.0.0.1:9/proxy/x");
    // The two configurations differ only in the secret key, so this fails if equality stops taking
    // that key into account.
    EXPECT_NE(load({ { "Tolvin_TWITTER_BEARER_TOKEN", "t" }, { "Tolvin_TWITTER_SECRET_KEY", "s1" } }),
        load({ { "Tolvin_TWITTER_BEARER_TOKEN", "t" }, { "Tolvin_TWITTER_SECRET_KEY", "s2" } }));

    const ScopedEnvironmentVariable level("TOLVIN_LOG", "debug");
    std::vector<std::string> lines;
    // The sink writes into `lines` by reference, so the vector is declared first and outlives it.
    const ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    // A blank token simply means that the search isn't configured, so it gives no configuration
    // and logs nothing.
    EXPECT_FALSE(load({ { "Tolvin_TWITTER_BEARER_TOKEN", " \n " } }));
    EXPECT_TRUE(lines.empty());
    // There is no token here either, yet the bad URL is logged, so the URL must be checked even
    // when the token is missing.
    EXPECT_FALSE(load({ { "Tolvin_TWITTER_API_BASE_URL", "https://bad host" } }));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Invalid Twitter/X base URL in Tolvin_TWITTER_API_BASE_URL: https://bad host"), std::string::npos) << lines[0];
}

TEST(TwitterSearchRequest, OperationNamesAndAliases)
{
    // Case, outer spaces, and a hyphen or space in place of an underscore don't matter. Short
    // forms count only if they are known aliases: "search" is one, "recent" and "top" are not.
    const struct {
        const char* text;
        std::optional<TwitterSearchOperation> operation;
    } names[] = {
        { " Search-Recent ", TwitterSearchOperation::searchRecent },
        { "SEARCH", TwitterSearchOperation::searchRecent },
        { "user lookup", TwitterSearchOperation::lookupUser },
        { "TRENDS", TwitterSearchOperation::trendsByWOEID },
        { "trends_by_woeid", TwitterSearchOperation::trendsByWOEID },
        { "post-lookup", TwitterSearchOperation::lookupPost },
        { "lookup_post", TwitterSearchOperation::lookupPost },
        { "Top Posts", TwitterSearchOperation::topPosts },
        { "recent", std::nullopt },
        { "top", std::nullopt },
    };
    for (const auto& name : names)
        EXPECT_EQ(twitterSearchOperation(name.text), name.operation) << name.text;

    // The message quotes the text as it was sent, with its spaces and capital letter, and not the
    // normalized form used for matching.
    EXPECT_EQ(decodingFailure<TwitterSearchRequest>(R"({"operation":" Recent "})"), "operation: Unsupported twitter_search operation ' Recent '.");
    EXPECT_EQ(decodingFailure<TwitterSearchRequest>(R"({"query":"x"})"), "operation: No value associated with key \"operation\".");
    // A null operation must fail too, but its wording isn't fixed here, unlike that of the missing
    // key above.
    EXPECT_NE(decodingFailure<TwitterSearchRequest>(R"({"operation":null})"), "decoded");
    EXPECT_NE(decodingFailure<TwitterSearchRequest>(R"({"operation":"search","max_results":"10"})"), "decoded");
    EXPECT_NE(decodingFailure<TwitterSearchRequest>(R"({"operation":"search","max_results":10.5})"), "decoded");
    // A whole number written as 10.0 is accepted as 10, while 10.5 and "10" above are refused.
    // Unknown keys are ignored.
    EXPECT_EQ(decodeJSON<TwitterSearchRequest>(R"({"operation":"search","max_results":10.0,"unknown":[1]})").maxResults, 10);
}

TEST(TwitterAPIPayloads, AnswersDecodeWholeOrNotAtAll)
{
    // One bad field deep inside makes the whole answer fail, and the path names it, with list
    // positions written as "Index 0". Optional parts may be missing or empty, and the second row
    // also has a null author. An included user needs only an ID, whereas the user lookup further
    // down also requires a username.
    const struct {
        const char* json;
        const char* failure;
    } answers[] = {
        { R"({"data":[{"id":"1"}]})", "data.Index 0.text: No value associated with key \"text\"." },
        { R"({"data":[{"id":"1","text":"t","author_id":null,"public_metrics":{}}],"includes":{"users":[{"id":"u"}]}})", "decoded" },
        { R"({"includes":{"media":[{"type":"photo"}]}})", "includes.media.Index 0.media_key: No value associated with key \"media_key\"." },
        { R"({"data":[{"id":"1","text":"t","public_metrics":{"like_count":"5"}}]})", "data.Index 0.public_metrics.like_count: Expected to decode Int but found a string instead." },
        { R"({"meta":{"result_count":"0"}})", "meta.result_count: Expected to decode Int but found a string instead." },
        { R"({"errors":[{"title":5}]})", "errors.Index 0.title: Expected to decode String but found a number instead." },
        { R"({})", "decoded" },
    };
    for (const auto& answer : answers)
        EXPECT_EQ(decodingFailure<TwitterRecentSearchAPIResponse>(answer.json), answer.failure) << answer.json;

    const auto metrics = decodeJSON<TwitterRecentSearchAPIResponse>(R"({"data":[{"id":"1","text":"t","public_metrics":{"retweet_count":5}}]})");
    // The API's `retweet_count` is stored under another name, `repostCount`.
    EXPECT_EQ((*metrics.data)[0].publicMetrics->repostCount, 5);
    EXPECT_EQ(decodingFailure<TwitterUserLookupAPIResponse>(R"({"data":{"id":"1"}})"), "data.username: No value associated with key \"username\".");
    // The number 1 isn't accepted as a boolean.
    EXPECT_NE(decodingFailure<TwitterUserLookupAPIResponse>(R"({"data":{"id":"1","username":"u","verified":1}})"), "decoded");
    // An answer that holds only errors still decodes, so the caller gets to see them.
    EXPECT_EQ(decodingFailure<TwitterUserLookupAPIResponse>(R"({"errors":[{"detail":"gone","value":"x"}]})"), "decoded");
    // A post lookup takes a single object, not a list. Only the six characters of the path prefix
    // are compared, which leaves the rest of the message open.
    EXPECT_EQ(decodingFailure<TwitterTweetLookupAPIResponse>(R"({"data":[]})").substr(0, 6), "data: ");
}

TEST(TwitterAPIPayloads, TrendsTakeTheirFallbackKeysInOrder)
{
    // The first key with a non-null value wins: `name` before `trend_name`, `url` before
    // `trend_url`, `post_count` before the two tweet counts. Null moves on to the next key, but an
    // empty name or a count of 0 is a value and stops the search. Once a URL or count is found,
    // the later keys aren't read, so a wrong type there does no harm.
    const struct {
        const char* trend;
        const char* expected;
    } trends[] = {
        { R"({"trend_name":"A","tweet_count":10})", R"({"name":"A","post_count":10})" },
        { R"({"name":"A","trend_name":"B"})", R"({"name":"A"})" },
        { R"({"name":null,"trend_name":"B"})", R"({"name":"B"})" },
        { R"({"name":""})", R"({"name":""})" },
        { R"({"name":"A","url":"u","trend_url":5})", R"({"name":"A","url":"u"})" },
        { R"({"name":"A","trend_url":"t"})", R"({"name":"A","url":"t"})" },
        { R"({"name":"A","post_count":0,"tweet_count":7})", R"({"name":"A","post_count":0})" },
        { R"({"name":"A","post_count":null,"tweet_volume":7})", R"({"name":"A","post_count":7})" },
        { R"({"name":"A","post_count":3,"tweet_count":"x"})", R"({"name":"A","post_count":3})" },
        { R"({"name":"A","domain_context":"Tech"})", R"({"name":"A","domain_context":"Tech"})" },
    };
    // Each row is wrapped in a `data` list, decoded and written out again. Comparing with the
    // expected JSON also shows that values which were not found are left out and not written as
    // null.
    for (const auto& trend : trends) {
        const auto answer = decodeJSON<TwitterTrendsAPIResponse>(std::string(R"({"data":[)") + trend.trend + "]}");
        EXPECT_EQ((*answer.data)[0].toJSON(), AnyCodableValue::parse(trend.expected)) << trend.trend;
    }
    // The name is stricter than the URL and count: a `trend_name` of the wrong type fails even
    // when `name` is present. A missing name and two null names give the same error.
    const struct {
        const char* trend;
        const char* failure;
    } failures[] = {
        { R"({"url":"u"})", "data.Index 0.name: Missing trend name" },
        { R"({"name":null,"trend_name":null})", "data.Index 0.name: Missing trend name" },
        { R"({"name":"A","trend_name":5})", "data.Index 0.trend_name: Expected to decode String but found a number instead." },
        { R"({"name":"A","tweet_count":"10"})", "data.Index 0.tweet_count: Expected to decode Int but found a string instead." },
    };
    for (const auto& failure : failures)
        EXPECT_EQ(decodingFailure<TwitterTrendsAPIResponse>(std::string(R"({"data":[)") + failure.trend + "]}"), failure.failure) << failure.trend;
}

TEST(TwitterSearchResults, UsersMapToProfilesOnTheWebHost)
{
    // Covers the whole path in one step: decode the API's user, map it to a profile and write that
    // as JSON.
    const auto user = [](std::string_view json) { return mapUserPayload(decodeJSON<TwitterUserPayload>(json)).toJSON(); };
    // The API's `url` is the user's own site and becomes `website_url`, while `profile_url` is
    // built from the username. The counts move from `public_metrics` up to the profile itself.
    EXPECT_EQ(user(R"({"id":"1","username":"Ada_L","name":"Ada","url":"https://ada.example","verified":false,"protected":true,
                      "created_at":"2010-01-01T00:00:00.000Z","description":"d","location":"l","profile_image_url":"p",
                      "public_metrics":{"followers_count":10,"following_count":1,"tweet_count":2,"listed_count":3}})"),
        AnyCodableValue::parse(R"({"id":"1","name":"Ada","username":"Ada_L","description":"d","location":"l","profile_image_url":"p",
            "profile_url":"https://x.com/Ada_L","website_url":"https://ada.example","created_at":"2010-01-01T00:00:00.000Z","verified":false,
            "protected":true,"followers_count":10,"following_count":1,"tweet_count":2,"listed_count":3})"));
    // The username goes into the profile URL exactly as it is, with no trimming or escaping of the
    // spaces.
    EXPECT_EQ(user(R"({"id":"1","username":" a b "})"), AnyCodableValue::parse(R"({"id":"1","username":" a b ","profile_url":"https://x.com/ a b "})"));
    // Counts that the API didn't send are left out of the profile and don't appear as 0.
    EXPECT_EQ(user(R"({"id":"1","username":"u","public_metrics":{"followers_count":5}})"),
        AnyCodableValue::parse(R"({"id":"1","username":"u","profile_url":"https://x.com/u","followers_count":5})"));

    // An API meta or error reaches the result as it was read, unknown keys dropped.
    EXPECT_EQ(decodeJSON<TwitterSearchMeta>(R"({"result_count":0,"newest_id":null})").toJSON(), AnyCodableValue::parse(R"({"result_count":0})"));
    EXPECT_EQ(decodeJSON<TwitterSearchError>(R"({"title":"t","value":"v","parameter":"p","status":null})").toJSON(), AnyCodableValue::parse(R"({"title":"t"})"));
    // The four lists are written even when empty, so a reader can rely on them, while unset single
    // values are omitted.
    const TwitterSearchResponse trends { .operation = "trends_by_woeid", .woeid = 1 };
    EXPECT_EQ(trends.toJSON(), AnyCodableValue::parse(R"({"operation":"trends_by_woeid","woeid":1,"posts":[],"trends":[],"users":[],"errors":[]})"));
    // A like count of 0 was set and is therefore written; the counts that were never set don't
    // appear.
    const TwitterSearchPost post { .id = "1", .text = "t", .likeCount = 0, .url = "u" };
    EXPECT_EQ(post.toJSON(), AnyCodableValue::parse(R"({"id":"1","text":"t","like_count":0,"media":[],"url":"u"})"));
}

TEST(TwitterSearchResults, SpecAndSchemasMatchTheirGoldenFiles)
{
    const TwitterSearchTool tool(TwitterSearchConfiguration { .baseURL = *Url::parse("https://api.x.com"), .bearerToken = "t" });
    const auto spec = tool.spec();
    EXPECT_EQ(spec.execution, AgentToolExecutionMode::parallel);
    EXPECT_FALSE(spec.mediaOutputPaths);
    // The published spec is compared with a stored file, so a deliberate change to the tool's
    // description or schema needs that file updated as well.
    expectMatchesGolden(*spec.toJSON().jsonString(), "Agent/XSearch/twitter_search.spec.json");
    expectMatchesGolden(*TwitterSearchSchemas::outputSchema().jsonString(), "Agent/XSearch/twitter_search.output-schema.json");
}

} // namespace
} // namespace tolvin::testing
