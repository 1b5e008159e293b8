/*
 * Translates between X API v2 JSON and the typed records the search operations work with. Each
 * record pairs a fromJSON, which pulls its fields out through a JsonKeyedReader, with a toJSON
 * that writes them through a JsonKeyedWriter. Records nest, so decoding one response type also
 * decodes the posts, users, media and errors inside it. Plain members are read with decode and
 * must be there, while optional members go through decodeIfPresent and stay empty when the key is
 * absent. No state is shared between calls, and a field added to a record needs a line in both
 * directions.
 */
#include "Agent/Tools/XSearch/TwitterAPIPayloads.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

// Reads each count on its own, so an answer may carry some and lack others. An absent count stays
// empty instead of becoming 0; the difference survives into the search result, and only
// engagementScore and rankPosts later treat empty as 0.
TwitterRecentSearchMetrics TwitterRecentSearchMetrics::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterRecentSearchMetrics record;
    record.repostCount = reader.decodeIfPresent<int64_t>("retweet_count");
    record.replyCount = reader.decodeIfPresent<int64_t>("reply_count");
    record.likeCount = reader.decodeIfPresent<int64_t>("like_count");
    record.quoteCount = reader.decodeIfPresent<int64_t>("quote_count");
    record.bookmarkCount = reader.decodeIfPresent<int64_t>("bookmark_count");
    record.impressionCount = reader.decodeIfPresent<int64_t>("impression_count");
    return record;
}

// Uses the same keys as fromJSON, "retweet_count" for repostCount included, so what is written
// here can be read back into an equal record.
AnyCodableValue TwitterRecentSearchMetrics::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("retweet_count", repostCount)
        .encodeIfPresent("reply_count", replyCount)
        .encodeIfPresent("like_count", likeCount)
        .encodeIfPresent("quote_count", quoteCount)
        .encodeIfPresent("bookmark_count", bookmarkCount)
        .encodeIfPresent("impression_count", impressionCount)
        .finish();
}

// Holds only references: the media objects themselves arrive in the answer's includes. joinedMedia
// looks these keys up there and keeps their order, so the order read here is the order of media in
// the result.
TwitterRecentSearchAttachments TwitterRecentSearchAttachments::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterRecentSearchAttachments record;
    record.mediaKeys = reader.decodeIfPresent<std::vector<std::string>>("media_keys");
    return record;
}

AnyCodableValue TwitterRecentSearchAttachments::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("media_keys", mediaKeys)
        .finish();
}

// Only id and text are required. Posts are decoded as elements of a list, so a single post without
// text fails a whole page: 99 good posts and one bad one give no posts at all.
TwitterRecentSearchTweet TwitterRecentSearchTweet::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterRecentSearchTweet record;
    record.id = reader.decode<std::string>("id");
    record.text = reader.decode<std::string>("text");
    record.authorID = reader.decodeIfPresent<std::string>("author_id");
    record.attachments = reader.decodeIfPresent<TwitterRecentSearchAttachments>("attachments");
    // Kept as the text that was sent, not parsed into a date; rankPosts later compares these texts
    // to break ties.
    record.createdAt = reader.decodeIfPresent<std::string>("created_at");
    record.lang = reader.decodeIfPresent<std::string>("lang");
    record.publicMetrics = reader.decodeIfPresent<TwitterRecentSearchMetrics>("public_metrics");
    return record;
}

// Writes id and text unconditionally, matching the two keys fromJSON insists on.
AnyCodableValue TwitterRecentSearchTweet::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("text", text)
        .encodeIfPresent("author_id", authorID)
        .encodeIfPresent("attachments", attachments)
        .encodeIfPresent("created_at", createdAt)
        .encodeIfPresent("lang", lang)
        .encodeIfPresent("public_metrics", publicMetrics)
        .finish();
}

// The id is the one required field because authorIndex files users under it and joinedPost finds
// them by a post's author_id. A missing username is tolerated: permalink then builds a link that
// does without it.
TwitterRecentSearchUser TwitterRecentSearchUser::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterRecentSearchUser record;
    record.id = reader.decode<std::string>("id");
    record.name = reader.decodeIfPresent<std::string>("name");
    record.username = reader.decodeIfPresent<std::string>("username");
    record.profileImageURL = reader.decodeIfPresent<std::string>("profile_image_url");
    return record;
}

AnyCodableValue TwitterRecentSearchUser::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encodeIfPresent("name", name)
        .encodeIfPresent("username", username)
        .encodeIfPresent("profile_image_url", profileImageURL)
        .finish();
}

// Requires media_key, since mediaIndex uses it as the map key that ties an item to the posts
// naming it. Everything else may be missing and is passed on as empty.
TwitterRecentSearchMedia TwitterRecentSearchMedia::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterRecentSearchMedia record;
    record.mediaKey = reader.decode<std::string>("media_key");
    record.type = reader.decodeIfPresent<std::string>("type");
    record.url = reader.decodeIfPresent<std::string>("url");
    record.previewImageURL = reader.decodeIfPresent<std::string>("preview_image_url");
    record.width = reader.decodeIfPresent<int64_t>("width");
    record.height = reader.decodeIfPresent<int64_t>("height");
    record.altText = reader.decodeIfPresent<std::string>("alt_text");
    return record;
}

AnyCodableValue TwitterRecentSearchMedia::toJSON() const
{
    return JsonKeyedWriter()
        .encode("media_key", mediaKey)
        .encodeIfPresent("type", type)
        .encodeIfPresent("url", url)
        .encodeIfPresent("preview_image_url", previewImageURL)
        .encodeIfPresent("width", width)
        .encodeIfPresent("height", height)
        .encodeIfPresent("alt_text", altText)
        .finish();
}

// The two lists are independent: either may be absent without affecting the other. authorIndex and
// mediaIndex turn them into maps, and an absent list simply becomes an empty map there.
TwitterRecentSearchIncludes TwitterRecentSearchIncludes::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterRecentSearchIncludes record;
    record.users = reader.decodeIfPresent<std::vector<TwitterRecentSearchUser>>("users");
    record.media = reader.decodeIfPresent<std::vector<TwitterRecentSearchMedia>>("media");
    return record;
}

AnyCodableValue TwitterRecentSearchIncludes::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("users", users)
        .encodeIfPresent("media", media)
        .finish();
}

// Every part is optional, so an answer holding only errors, or only meta, still decodes.
// runRecentSearch reads a missing "data" as no posts and hands any errors on beside the posts
// instead of failing.
TwitterRecentSearchAPIResponse TwitterRecentSearchAPIResponse::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterRecentSearchAPIResponse record;
    record.data = reader.decodeIfPresent<std::vector<TwitterRecentSearchTweet>>("data");
    record.includes = reader.decodeIfPresent<TwitterRecentSearchIncludes>("includes");
    record.meta = reader.decodeIfPresent<TwitterSearchMeta>("meta");
    record.errors = reader.decodeIfPresent<std::vector<TwitterSearchError>>("errors");
    return record;
}

AnyCodableValue TwitterRecentSearchAPIResponse::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("data", data)
        .encodeIfPresent("includes", includes)
        .encodeIfPresent("meta", meta)
        .encodeIfPresent("errors", errors)
        .finish();
}

// Has the same four keys as a recent-search page. Here meta matters most: runTopPosts takes the
// token for the next page from it, and stops paging when meta or its token is missing.
TwitterUserTimelineAPIResponse TwitterUserTimelineAPIResponse::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterUserTimelineAPIResponse record;
    record.data = reader.decodeIfPresent<std::vector<TwitterRecentSearchTweet>>("data");
    record.includes = reader.decodeIfPresent<TwitterRecentSearchIncludes>("includes");
    record.meta = reader.decodeIfPresent<TwitterSearchMeta>("meta");
    record.errors = reader.decodeIfPresent<std::vector<TwitterSearchError>>("errors");
    return record;
}

AnyCodableValue TwitterUserTimelineAPIResponse::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("data", data)
        .encodeIfPresent("includes", includes)
        .encodeIfPresent("meta", meta)
        .encodeIfPresent("errors", errors)
        .finish();
}

// Reads "data" as one object, so a list under that key fails to decode. There is no meta in this
// record; runLookupPost makes its own from whether a post came back.
TwitterTweetLookupAPIResponse TwitterTweetLookupAPIResponse::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterTweetLookupAPIResponse record;
    record.data = reader.decodeIfPresent<TwitterRecentSearchTweet>("data");
    record.includes = reader.decodeIfPresent<TwitterRecentSearchIncludes>("includes");
    record.errors = reader.decodeIfPresent<std::vector<TwitterSearchError>>("errors");
    return record;
}

AnyCodableValue TwitterTweetLookupAPIResponse::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("data", data)
        .encodeIfPresent("includes", includes)
        .encodeIfPresent("errors", errors)
        .finish();
}

// Here "tweet_count" belongs to the user's own counts. TwitterTrendPayload reads a key of the same
// name for a trend, so the two must not be merged by key name.
TwitterUserPublicMetrics TwitterUserPublicMetrics::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterUserPublicMetrics record;
    record.followersCount = reader.decodeIfPresent<int64_t>("followers_count");
    record.followingCount = reader.decodeIfPresent<int64_t>("following_count");
    record.tweetCount = reader.decodeIfPresent<int64_t>("tweet_count");
    record.listedCount = reader.decodeIfPresent<int64_t>("listed_count");
    return record;
}

AnyCodableValue TwitterUserPublicMetrics::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("followers_count", followersCount)
        .encodeIfPresent("following_count", followingCount)
        .encodeIfPresent("tweet_count", tweetCount)
        .encodeIfPresent("listed_count", listedCount)
        .finish();
}

// Requires username as well as id: runTopPosts puts both into paths and links without a fallback,
// the id in the timeline request and the username in each post's permalink.
TwitterUserPayload TwitterUserPayload::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterUserPayload record;
    record.id = reader.decode<std::string>("id");
    record.name = reader.decodeIfPresent<std::string>("name");
    record.username = reader.decode<std::string>("username");
    record.description = reader.decodeIfPresent<std::string>("description");
    record.location = reader.decodeIfPresent<std::string>("location");
    record.profileImageURL = reader.decodeIfPresent<std::string>("profile_image_url");
    record.url = reader.decodeIfPresent<std::string>("url");
    record.createdAt = reader.decodeIfPresent<std::string>("created_at");
    record.verified = reader.decodeIfPresent<bool>("verified");
    // The member carries a trailing underscore because protected is a C++ keyword; the JSON key
    // has none.
    record.protected_ = reader.decodeIfPresent<bool>("protected");
    record.publicMetrics = reader.decodeIfPresent<TwitterUserPublicMetrics>("public_metrics");
    return record;
}

// Writes id and username unconditionally, as fromJSON would reject a user lacking either.
AnyCodableValue TwitterUserPayload::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encodeIfPresent("name", name)
        .encode("username", username)
        .encodeIfPresent("description", description)
        .encodeIfPresent("location", location)
        .encodeIfPresent("profile_image_url", profileImageURL)
        .encodeIfPresent("url", url)
        .encodeIfPresent("created_at", createdAt)
        .encodeIfPresent("verified", verified)
        .encodeIfPresent("protected", protected_)
        .encodeIfPresent("public_metrics", publicMetrics)
        .finish();
}

// A missing "data" is not a decoding failure. What it means is left to the caller: runLookupUser
// answers with an empty user list and the errors, while fetchUserByUsername and fetchUserByID
// refuse.
TwitterUserLookupAPIResponse TwitterUserLookupAPIResponse::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterUserLookupAPIResponse record;
    record.data = reader.decodeIfPresent<TwitterUserPayload>("data");
    record.errors = reader.decodeIfPresent<std::vector<TwitterSearchError>>("errors");
    return record;
}

AnyCodableValue TwitterUserLookupAPIResponse::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("data", data)
        .encodeIfPresent("errors", errors)
        .finish();
}

// Accepts several spellings of the same fields and settles on one. For example, { "trend_name":
// "A", "tweet_count": 12 } gives the name "A", no url and a post count of 12.
TwitterTrendPayload TwitterTrendPayload::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    TwitterTrendPayload trend;
    const auto name = reader.decodeIfPresent<std::string>("name");
    const auto trendName = reader.decodeIfPresent<std::string>("trend_name");
    // Tests presence, not content: an empty "name" still counts as given and wins over
    // "trend_name". When both are missing the error points at "name", the preferred key.
    if (!name && !trendName)
        throw DecodingError(DecodingError::Kind::keyNotFound, { "name" }, "Missing trend name");
    trend.name = name ? *name : *trendName;
    trend.url = reader.decodeIfPresent<std::string>("url");
    // The fallback is taken only when no url was decoded, so an empty string under "url" also
    // keeps "trend_url" from being read.
    if (!trend.url)
        trend.url = reader.decodeIfPresent<std::string>("trend_url");
    // The list order is the order of preference. Each pass overwrites postCount, which loses
    // nothing because the loop goes on only while it is empty.
    for (const std::string_view key : { "post_count", "tweet_count", "tweet_volume" }) {
        trend.postCount = reader.decodeIfPresent<int64_t>(key);
        // Asks whether a value is present, not whether it is nonzero: "post_count": 0 ends the
        // search with 0, even if "tweet_volume" holds 500.
        if (trend.postCount)
            break;
    }
    trend.domainContext = reader.decodeIfPresent<std::string>("domain_context");
    return trend;
}

// Writes the preferred keys whichever ones were read, so a count taken from "tweet_volume" leaves
// as "post_count". Reading the output back gives the same record, because fromJSON tries these
// keys first.
AnyCodableValue TwitterTrendPayload::toJSON() const
{
    return JsonKeyedWriter().encode("name", name).encodeIfPresent("url", url).encodeIfPresent("post_count", postCount).encodeIfPresent("domain_context", domainContext).finish();
}

TwitterTrendsAPIResponse TwitterTrendsAPIResponse::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // Fills the members by position, so the order must follow their declaration: data, then
    // errors.
    return { reader.decodeIfPresent<std::vector<TwitterTrendPayload>>("data"), reader.decodeIfPresent<std::vector<TwitterSearchError>>("errors") };
}

AnyCodableValue TwitterTrendsAPIResponse::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("data", data).encodeIfPresent("errors", errors).finish();
}

// With every member optional, an object that has none of these keys still decodes, to an envelope
// with nothing set.
TwitterAPIErrorEnvelope TwitterAPIErrorEnvelope::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // Filled by position. title and detail have the same type, so swapping these two lines, or the
    // two members in the struct, would still compile and silently exchange them.
    return {
        reader.decodeIfPresent<std::string>("title"),
        reader.decodeIfPresent<std::string>("detail"),
        reader.decodeIfPresent<std::vector<TwitterSearchError>>("errors"),
    };
}

AnyCodableValue TwitterAPIErrorEnvelope::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("title", title).encodeIfPresent("detail", detail).encodeIfPresent("errors", errors).finish();
}

} // namespace tolvin
