/*
 * Shapes what `twitter_search` gives back and describes the tool to its callers as JSON schemas.
 * mapUserPayload turns a user payload from the API into the tool's own user record, and the toJSON
 * methods nest: a response encodes its posts, trends, users and errors by calling each record's
 * own toJSON, and a post does the same for its media. Metadata and error records can also be
 * decoded here, under the same keys they are written with. The two schemas are literals kept apart
 * from the encoders and decoders, so a key added or renamed in one place has to be changed by hand
 * in the other.
 */
#include "Agent/Tools/XSearch/TwitterSearchResults.hpp"

#include "Agent/Tools/XSearch/TwitterAPIPayloads.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin {

// The four keys are the ones fromJSON below reads, so the pair has to change together for metadata
// to survive a round trip.
AnyCodableValue TwitterSearchMeta::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("result_count", resultCount)
        .encodeIfPresent("newest_id", newestID)
        .encodeIfPresent("oldest_id", oldestID)
        .encodeIfPresent("next_token", nextToken)
        .finish();
}

TwitterSearchMeta TwitterSearchMeta::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // Initializers in braces are evaluated from first to last, so the keys are read in the order
    // written and result_count is the first that can fail on a wrong type.
    return {
        .resultCount = reader.decodeIfPresent<int64_t>("result_count"),
        .newestID = reader.decodeIfPresent<std::string>("newest_id"),
        .oldestID = reader.decodeIfPresent<std::string>("oldest_id"),
        .nextToken = reader.decodeIfPresent<std::string>("next_token"),
    };
}

// No field is unconditional, which is why the items of "errors" in outputSchema have no "required"
// list.
AnyCodableValue TwitterSearchError::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("type", type)
        .encodeIfPresent("title", title)
        .encodeIfPresent("detail", detail)
        .encodeIfPresent("status", status)
        .finish();
}

// Reads each key as optional, so an object with none of them decodes to an error whose four fields
// are all empty. A caller cannot count on a title or a status being there.
TwitterSearchError TwitterSearchError::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .type = reader.decodeIfPresent<std::string>("type"),
        .title = reader.decodeIfPresent<std::string>("title"),
        .detail = reader.decodeIfPresent<std::string>("detail"),
        .status = reader.decodeIfPresent<int64_t>("status"),
    };
}

// The media key is the one field written unconditionally, and likewise the one name in the
// "required" list for media items in outputSchema.
AnyCodableValue TwitterSearchPostMedia::toJSON() const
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

// Writes id, text and url unconditionally, matching the "required" list for posts in outputSchema.
// The counts stay optional, so a count that was not supplied can be told apart from a count of 0.
AnyCodableValue TwitterSearchPost::toJSON() const
{
    // A named writer instead of one long chain, because the media array is put in by hand between
    // two encode calls; everything has to land in this same writer before finish.
    JsonKeyedWriter writer;
    writer.encode("id", id)
        .encode("text", text)
        .encodeIfPresent("author_id", authorID)
        .encodeIfPresent("author_name", authorName)
        .encodeIfPresent("author_username", authorUsername)
        .encodeIfPresent("author_profile_image_url", authorProfileImageURL)
        .encodeIfPresent("created_at", createdAt)
        .encodeIfPresent("language", language)
        .encodeIfPresent("like_count", likeCount)
        .encodeIfPresent("repost_count", repostCount)
        .encodeIfPresent("reply_count", replyCount)
        .encodeIfPresent("quote_count", quoteCount)
        .encodeIfPresent("bookmark_count", bookmarkCount)
        .encodeIfPresent("impression_count", impressionCount);
    // A post without media leaves this array empty, and it is still set below, so readers find
    // "media": [] rather than a missing key.
    JsonArray mediaItems;
    for (const auto& item : media)
        mediaItems.push_back(item.toJSON());
    // Goes straight into the object that the writer is filling. mediaItems is moved from here and
    // must not be read afterwards.
    writer.object().set("media", std::move(mediaItems));
    return writer.encode("url", url).finish();
}

// A trend is identified by its name alone; the link, the post count and the context are optional,
// so a trend without a count does not show up as one with 0 posts.
AnyCodableValue TwitterSearchTrend::toJSON() const
{
    return JsonKeyedWriter()
        .encode("name", name)
        .encodeIfPresent("url", url)
        .encodeIfPresent("post_count", postCount)
        .encodeIfPresent("domain_context", domainContext)
        .finish();
}

// The id, username and profile_url are written unconditionally, as outputSchema requires of users.
// The member protected_ has its underscore because "protected" is a C++ keyword; the JSON key goes
// without it.
AnyCodableValue TwitterSearchUser::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encodeIfPresent("name", name)
        .encode("username", username)
        .encodeIfPresent("description", description)
        .encodeIfPresent("location", location)
        .encodeIfPresent("profile_image_url", profileImageURL)
        .encode("profile_url", profileURL)
        .encodeIfPresent("website_url", websiteURL)
        .encodeIfPresent("created_at", createdAt)
        .encodeIfPresent("verified", verified)
        .encodeIfPresent("protected", protected_)
        .encodeIfPresent("followers_count", followersCount)
        .encodeIfPresent("following_count", followingCount)
        .encodeIfPresent("tweet_count", tweetCount)
        .encodeIfPresent("listed_count", listedCount)
        .finish();
}

namespace {

// Encodes a list of records in their given order. It works for any type with a const toJSON()
// whose result a JsonArray can hold, and an empty vector gives an empty array.
template<typename Record>
JsonArray encodedList(const std::vector<Record>& records)
{
    JsonArray array;
    // The final size is known, so the space is claimed once instead of growing during the loop.
    array.reserve(records.size());
    for (const auto& record : records)
        array.push_back(record.toJSON());
    return array;
}

} // namespace

// The four lists are set whether or not they hold anything, so a response that carries only users
// still has "posts": [], "trends": [] and "errors": []. Readers can loop over each list without
// first testing for its key. The scalar fields and meta go through encodeIfPresent instead.
AnyCodableValue TwitterSearchResponse::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("operation", operation).encodeIfPresent("query", query).encodeIfPresent("username", username).encodeIfPresent("woeid", woeid);
    writer.object().set("posts", encodedList(posts));
    writer.object().set("trends", encodedList(trends));
    writer.object().set("users", encodedList(users));
    writer.encodeIfPresent("meta", meta);
    writer.object().set("errors", encodedList(errors));
    return writer.finish();
}

// Builds the result record from the payload alone, with no request of its own. Two links must not
// be mixed up: profileURL is put together here from the web host and the username, so
// "example_user" gives a link ending in "/example_user", while websiteURL is the url field that
// came with the payload. Wrapping the host in std::string makes each + a string concatenation.
TwitterSearchUser mapUserPayload(const TwitterUserPayload& payload)
{
    // The metrics block may be missing as a whole. Each count then becomes nullopt rather than 0,
    // so an account with unknown followers is not reported as having none; with the block there,
    // each count is passed on as it stands, present or not.
    const auto& metrics = payload.publicMetrics;
    return {
        .id = payload.id,
        .name = payload.name,
        .username = payload.username,
        .description = payload.description,
        .location = payload.location,
        .profileImageURL = payload.profileImageURL,
        .profileURL = "https://" + std::string(twitterWebHost) + "/" + payload.username,
        .websiteURL = payload.url,
        .createdAt = payload.createdAt,
        .verified = payload.verified,
        .protected_ = payload.protected_,
        .followersCount = metrics ? metrics->followersCount : std::nullopt,
        .followingCount = metrics ? metrics->followingCount : std::nullopt,
        .tweetCount = metrics ? metrics->tweetCount : std::nullopt,
        .listedCount = metrics ? metrics->listedCount : std::nullopt,
    };
}

// Parses a fresh schema on each call and then fills in the description of post_url. The enum is
// narrower than what fromJSON accepts: it offers the five canonical names and "search", while
// twitterSearchOperation also takes "trends", "user_lookup" and "post_lookup". A new operation has
// to be added here as well as to the enum class, its EnumTraits and the alias table.
AnyCodableValue TwitterSearchSchemas::inputSchema()
{
    // The raw string ends at the first closing parenthesis directly followed by a double quote, so
    // a description that closes with a bracket needs its full stop after it, as in "(1-50).". The
    // ranges are plain text without minimum or maximum keywords: a max_results of 500 still fits
    // this schema and is decoded by fromJSON.
    auto schema = AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "operation": {
                "type": "string",
                "enum": ["search", "search_recent", "trends_by_woeid", "lookup_user", "lookup_post", "top_posts"],
                "description": "Twitter/X operation. Canonical value is search_recent; legacy alias search is also accepted. trends_by_woeid fetches trends for a WOEID; lookup_user fetches profile data by username/handle; lookup_post fetches a specific post by post_id or post_url; top_posts ranks top posts for a specific account using API metrics."
            },
            "query": { "type": "string", "description": "Search query for search_recent. Use standard X query operators." },
            "username": { "type": "string", "description": "Username/handle for lookup_user (with or without leading @)." },
            "max_results": { "type": "integer", "description": "Number of posts: search_recent uses 10-100, top_posts uses 1-20." },
            "woeid": {
                "type": "integer",
                "description": "WOEID location for trends_by_woeid (for example 1 for Worldwide, 23424977 for United States)."
            },
            "max_trends": { "type": "integer", "description": "Maximum trends for trends_by_woeid (1-50)." },
            "since_id": { "type": "string", "description": "Optional lower bound post ID for search_recent." },
            "until_id": { "type": "string", "description": "Optional upper bound post ID for search_recent." },
            "start_time": {
                "type": "string",
                "description": "Optional ISO8601 UTC start time for search_recent (example: 2026-02-09T00:00:00Z)."
            },
            "end_time": {
                "type": "string",
                "description": "Optional ISO8601 UTC end time for search_recent (example: 2026-02-09T12:00:00Z)."
            },
            "next_token": { "type": "string", "description": "Optional pagination token for search_recent." },
            "post_id": { "type": "string", "description": "Post ID for lookup_post." },
            "post_url": { "type": "string" },
            "user_id": { "type": "string", "description": "Optional user ID for top_posts." },
            "scan_limit": {
                "type": "integer",
                "description": "Optional number of recent posts to scan for top_posts ranking (100-1000)."
            },
            "include_replies": { "type": "boolean", "description": "Whether replies are included for top_posts (default false)." },
            "include_retweets": { "type": "boolean", "description": "Whether retweets are included for top_posts (default false)." }
        },
        "required": ["operation"]
    })");
    // Has to be a reference, since a copy would leave the returned schema unchanged. The steps are
    // dereferenced without a test, so the literal above must keep "properties" and, inside it, an
    // object named "post_url".
    auto& postURL = *(*schema.objectValue())["properties"].objectValue()->find("post_url");
    // Added after parsing because a raw string cannot splice in the two host constants; this way
    // the text follows them when they change.
    postURL.objectValue()->set("description",
        "Post URL for lookup_post (" + std::string(twitterWebHost) + "/.../status/<id> or " + std::string(legacyTwitterWebHost) + "/.../status/<id>).");
    return schema;
}

// Describes the object that TwitterSearchResponse::toJSON builds, with the nested records written
// out in place. Optional fields are typed as a pair with null, such as ["integer", "null"] for
// like_count, while fields that are written unconditionally have a single type. A field added to
// one of the encoders above needs its entry here too, and in the matching "required" list if it
// must be there.
AnyCodableValue TwitterSearchSchemas::outputSchema()
{
    return AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "operation": { "type": "string" },
            "query": { "type": ["string", "null"] },
            "username": { "type": ["string", "null"] },
            "woeid": { "type": ["integer", "null"] },
            "posts": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "id": { "type": "string" },
                        "text": { "type": "string" },
                        "author_id": { "type": ["string", "null"] },
                        "author_name": { "type": ["string", "null"] },
                        "author_username": { "type": ["string", "null"] },
                        "author_profile_image_url": { "type": ["string", "null"] },
                        "created_at": { "type": ["string", "null"] },
                        "language": { "type": ["string", "null"] },
                        "like_count": { "type": ["integer", "null"] },
                        "repost_count": { "type": ["integer", "null"] },
                        "reply_count": { "type": ["integer", "null"] },
                        "quote_count": { "type": ["integer", "null"] },
                        "bookmark_count": { "type": ["integer", "null"] },
                        "impression_count": { "type": ["integer", "null"] },
                        "media": {
                            "type": "array",
                            "items": {
                                "type": "object",
                                "properties": {
                                    "media_key": { "type": "string" },
                                    "type": { "type": ["string", "null"] },
                                    "url": { "type": ["string", "null"] },
                                    "preview_image_url": { "type": ["string", "null"] },
                                    "width": { "type": ["integer", "null"] },
                                    "height": { "type": ["integer", "null"] },
                                    "alt_text": { "type": ["string", "null"] }
                                },
                                "required": ["media_key"]
                            }
                        },
                        "url": { "type": "string" }
                    },
                    "required": ["id", "text", "url"]
                }
            },
            "trends": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "name": { "type": "string" },
                        "url": { "type": ["string", "null"] },
                        "post_count": { "type": ["integer", "null"] },
                        "domain_context": { "type": ["string", "null"] }
                    },
                    "required": ["name"]
                }
            },
            "users": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "id": { "type": "string" },
                        "name": { "type": ["string", "null"] },
                        "username": { "type": "string" },
                        "description": { "type": ["string", "null"] },
                        "location": { "type": ["string", "null"] },
                        "profile_image_url": { "type": ["string", "null"] },
                        "profile_url": { "type": "string" },
                        "website_url": { "type": ["string", "null"] },
                        "created_at": { "type": ["string", "null"] },
                        "verified": { "type": ["boolean", "null"] },
                        "protected": { "type": ["boolean", "null"] },
                        "followers_count": { "type": ["integer", "null"] },
                        "following_count": { "type": ["integer", "null"] },
                        "tweet_count": { "type": ["integer", "null"] },
                        "listed_count": { "type": ["integer", "null"] }
                    },
                    "required": ["id", "username", "profile_url"]
                }
            },
            "meta": {
                "type": ["object", "null"],
                "properties": {
                    "result_count": { "type": ["integer", "null"] },
                    "newest_id": { "type": ["string", "null"] },
                    "oldest_id": { "type": ["string", "null"] },
                    "next_token": { "type": ["string", "null"] }
                }
            },
            "errors": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "type": { "type": ["string", "null"] },
                        "title": { "type": ["string", "null"] },
                        "detail": { "type": ["string", "null"] },
                        "status": { "type": ["integer", "null"] }
                    }
                }
            }
        },
        "required": ["operation", "query", "username", "woeid", "posts", "trends", "users", "meta", "errors"]
    })");
}

} // namespace tolvin
