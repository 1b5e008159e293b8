/*
 * Converts the JSON arguments of `twitter_search` into a request struct and back. fromJSON reads
 * the operation as text and hands it to twitterSearchOperation, which folds several spellings into
 * one enum value; the optional fields are read only after that has succeeded. toJSON writes the
 * same keys from the struct, so a key renamed on one side has to be renamed on the other. No state
 * is kept between calls.
 */
#include "Agent/Tools/XSearch/TwitterSearchRequest.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace tolvin {

std::optional<TwitterSearchOperation> twitterSearchOperation(std::string_view text)
{
    // aliasMapV1: every canonical name and the four older ones.
    static constexpr std::array<std::pair<std::string_view, TwitterSearchOperation>, 9> aliasMapV1 { {
        { "search_recent", TwitterSearchOperation::searchRecent },
        { "trends_by_woeid", TwitterSearchOperation::trendsByWOEID },
        { "lookup_user", TwitterSearchOperation::lookupUser },
        { "lookup_post", TwitterSearchOperation::lookupPost },
        { "top_posts", TwitterSearchOperation::topPosts },
        { "search", TwitterSearchOperation::searchRecent },
        { "trends", TwitterSearchOperation::trendsByWOEID },
        { "user_lookup", TwitterSearchOperation::lookupUser },
        { "post_lookup", TwitterSearchOperation::lookupPost },
    } };
    // Trimming comes first, because a space left at either end would turn into "_" below and spoil
    // the match. The replacement is one for one: " Lookup-User " becomes "lookup_user" and
    // matches, while "top  posts" with two spaces becomes "top__posts" and does not.
    std::string key = unicode::lowercased(unicode::trimmingWhitespace(text));
    std::replace(key.begin(), key.end(), '-', '_');
    std::replace(key.begin(), key.end(), ' ', '_');
    // The comparison is exact and the nine names are distinct, so the order of the entries does
    // not matter. Empty text equals none of them and ends in nullopt.
    for (const auto& [name, operation] : aliasMapV1) {
        if (name == key)
            return operation;
    }
    return std::nullopt;
}

AnyCodableValue TwitterSearchRequest::toJSON() const
{
    // The spelling that was decoded is not kept: "trends" and "trends_by_woeid" both reach this
    // point as trendsByWOEID.
    return JsonKeyedWriter()
        .encode("operation", operation)
        .encodeIfPresent("query", query)
        .encodeIfPresent("username", username)
        .encodeIfPresent("max_results", maxResults)
        .encodeIfPresent("woeid", woeid)
        .encodeIfPresent("max_trends", maxTrends)
        .encodeIfPresent("since_id", sinceID)
        .encodeIfPresent("until_id", untilID)
        .encodeIfPresent("start_time", startTime)
        .encodeIfPresent("end_time", endTime)
        .encodeIfPresent("next_token", nextToken)
        .encodeIfPresent("post_id", postID)
        .encodeIfPresent("post_url", postURL)
        .encodeIfPresent("user_id", userID)
        .encodeIfPresent("scan_limit", scanLimit)
        .encodeIfPresent("include_replies", includeReplies)
        .encodeIfPresent("include_retweets", includeRetweets)
        .finish();
}

TwitterSearchRequest TwitterSearchRequest::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // Read as a plain string rather than as the enum, so that aliases get through and the error
    // below can quote the text as it was sent.
    const auto operationText = reader.decode<std::string>("operation");
    const auto operation = twitterSearchOperation(operationText);
    if (!operation)
        throw DecodingError(DecodingError::Kind::dataCorrupted, { "operation" }, "Unsupported twitter_search operation '" + operationText + "'.");
    TwitterSearchRequest request { .operation = *operation };
    request.query = reader.decodeIfPresent<std::string>("query");
    request.username = reader.decodeIfPresent<std::string>("username");
    request.maxResults = reader.decodeIfPresent<int64_t>("max_results");
    request.woeid = reader.decodeIfPresent<int64_t>("woeid");
    request.maxTrends = reader.decodeIfPresent<int64_t>("max_trends");
    request.sinceID = reader.decodeIfPresent<std::string>("since_id");
    request.untilID = reader.decodeIfPresent<std::string>("until_id");
    request.startTime = reader.decodeIfPresent<std::string>("start_time");
    request.endTime = reader.decodeIfPresent<std::string>("end_time");
    request.nextToken = reader.decodeIfPresent<std::string>("next_token");
    request.postID = reader.decodeIfPresent<std::string>("post_id");
    request.postURL = reader.decodeIfPresent<std::string>("post_url");
    request.userID = reader.decodeIfPresent<std::string>("user_id");
    request.scanLimit = reader.decodeIfPresent<int64_t>("scan_limit");
    request.includeReplies = reader.decodeIfPresent<bool>("include_replies");
    request.includeRetweets = reader.decodeIfPresent<bool>("include_retweets");
    // Fields are not matched against the operation here: lookupPost with neither post_id nor
    // post_url still decodes.
    return request;
}

} // namespace tolvin
