// The X API v2 answers `twitter_search` reads: recent-search and timeline pages, a post,
// a user and the trends of a place. Read only: keys match exactly, unknown keys are
// ignored, a required key that is missing or null, or any value of the wrong JSON type,
// fails the whole answer. Nothing is trimmed or converted while reading.
#pragma once

#include "Agent/Tools/XSearch/TwitterSearchResults.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// The public counts of a post; the repost count is read from "retweet_count".
struct TwitterRecentSearchMetrics {
    std::optional<int64_t> repostCount {};
    std::optional<int64_t> replyCount {};
    std::optional<int64_t> likeCount {};
    std::optional<int64_t> quoteCount {};
    std::optional<int64_t> bookmarkCount {};
    std::optional<int64_t> impressionCount {};

    AnyCodableValue toJSON() const;
    static TwitterRecentSearchMetrics fromJSON(const AnyCodableValue& value);
};

// The attachments of a post.
struct TwitterRecentSearchAttachments {
    std::optional<std::vector<std::string>> mediaKeys {};

    AnyCodableValue toJSON() const;
    static TwitterRecentSearchAttachments fromJSON(const AnyCodableValue& value);
};

// One post.
struct TwitterRecentSearchTweet {
    std::string id {};
    std::string text {};
    std::optional<std::string> authorID {};
    std::optional<TwitterRecentSearchAttachments> attachments {};
    std::optional<std::string> createdAt {};
    std::optional<std::string> lang {};
    std::optional<TwitterRecentSearchMetrics> publicMetrics {};

    AnyCodableValue toJSON() const;
    static TwitterRecentSearchTweet fromJSON(const AnyCodableValue& value);
};

// A post's author brought by the "author_id" expansion.
struct TwitterRecentSearchUser {
    std::string id {};
    std::optional<std::string> name {};
    std::optional<std::string> username {};
    std::optional<std::string> profileImageURL {};

    AnyCodableValue toJSON() const;
    static TwitterRecentSearchUser fromJSON(const AnyCodableValue& value);
};

// A media item brought by the "attachments.media_keys" expansion.
struct TwitterRecentSearchMedia {
    std::string mediaKey {};
    std::optional<std::string> type {};
    std::optional<std::string> url {};
    std::optional<std::string> previewImageURL {};
    std::optional<int64_t> width {};
    std::optional<int64_t> height {};
    std::optional<std::string> altText {};

    AnyCodableValue toJSON() const;
    static TwitterRecentSearchMedia fromJSON(const AnyCodableValue& value);
};

// The objects an answer's expansions bring along.
struct TwitterRecentSearchIncludes {
    std::optional<std::vector<TwitterRecentSearchUser>> users {};
    std::optional<std::vector<TwitterRecentSearchMedia>> media {};

    AnyCodableValue toJSON() const;
    static TwitterRecentSearchIncludes fromJSON(const AnyCodableValue& value);
};

// A page of recent-search results.
struct TwitterRecentSearchAPIResponse {
    std::optional<std::vector<TwitterRecentSearchTweet>> data {};
    std::optional<TwitterRecentSearchIncludes> includes {};
    std::optional<TwitterSearchMeta> meta {};
    std::optional<std::vector<TwitterSearchError>> errors {};

    AnyCodableValue toJSON() const;
    static TwitterRecentSearchAPIResponse fromJSON(const AnyCodableValue& value);
};

// A page of a user's timeline.
struct TwitterUserTimelineAPIResponse {
    std::optional<std::vector<TwitterRecentSearchTweet>> data {};
    std::optional<TwitterRecentSearchIncludes> includes {};
    std::optional<TwitterSearchMeta> meta {};
    std::optional<std::vector<TwitterSearchError>> errors {};

    AnyCodableValue toJSON() const;
    static TwitterUserTimelineAPIResponse fromJSON(const AnyCodableValue& value);
};

// The answer of a single-post lookup ("data" is one object).
struct TwitterTweetLookupAPIResponse {
    std::optional<TwitterRecentSearchTweet> data {};
    std::optional<TwitterRecentSearchIncludes> includes {};
    std::optional<std::vector<TwitterSearchError>> errors {};

    AnyCodableValue toJSON() const;
    static TwitterTweetLookupAPIResponse fromJSON(const AnyCodableValue& value);
};

// The public counts of a user.
struct TwitterUserPublicMetrics {
    std::optional<int64_t> followersCount {};
    std::optional<int64_t> followingCount {};
    std::optional<int64_t> tweetCount {};
    std::optional<int64_t> listedCount {};

    AnyCodableValue toJSON() const;
    static TwitterUserPublicMetrics fromJSON(const AnyCodableValue& value);
};

// A looked-up user; unlike an included author, "username" is required.
struct TwitterUserPayload {
    std::string id {};
    std::optional<std::string> name {};
    std::string username {};
    std::optional<std::string> description {};
    std::optional<std::string> location {};
    std::optional<std::string> profileImageURL {};
    std::optional<std::string> url {};
    std::optional<std::string> createdAt {};
    std::optional<bool> verified {};
    std::optional<bool> protected_ {};
    std::optional<TwitterUserPublicMetrics> publicMetrics {};

    AnyCodableValue toJSON() const;
    static TwitterUserPayload fromJSON(const AnyCodableValue& value);
};

// The answer of a user lookup, by username or by id.
struct TwitterUserLookupAPIResponse {
    std::optional<TwitterUserPayload> data {};
    std::optional<std::vector<TwitterSearchError>> errors {};

    AnyCodableValue toJSON() const;
    static TwitterUserLookupAPIResponse fromJSON(const AnyCodableValue& value);
};

// One trend. The name is "name", else "trend_name" (both always read; neither is the
// error "Missing trend name"); the url "url", else "trend_url"; the post count the first
// present of "post_count", "tweet_count" and "tweet_volume". A fallback key is read only
// when the keys before it are absent or null.
struct TwitterTrendPayload {
    std::string name {};
    std::optional<std::string> url {};
    std::optional<int64_t> postCount {};
    std::optional<std::string> domainContext {};

    AnyCodableValue toJSON() const;
    static TwitterTrendPayload fromJSON(const AnyCodableValue& value);
};

struct TwitterTrendsAPIResponse {
    std::optional<std::vector<TwitterTrendPayload>> data {};
    std::optional<std::vector<TwitterSearchError>> errors {};

    AnyCodableValue toJSON() const;
    static TwitterTrendsAPIResponse fromJSON(const AnyCodableValue& value);
};

// The body of an answer with a failure status.
struct TwitterAPIErrorEnvelope {
    std::optional<std::string> title {};
    std::optional<std::string> detail {};
    std::optional<std::vector<TwitterSearchError>> errors {};

    AnyCodableValue toJSON() const;
    static TwitterAPIErrorEnvelope fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
