// What `twitter_search` answers, whatever operation ran: one envelope with slots for
// posts, trends, accounts, a paging summary and the X API's own errors. The meta and
// error records are also how the API's "meta" and error objects are read.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct TwitterUserPayload;

// The X web site's hosts: profile addresses and permalinks are built on the first.
inline constexpr std::string_view twitterWebHost = "x.com";
inline constexpr std::string_view legacyTwitterWebHost = "twitter.com";

struct TwitterSearchMeta {
    std::optional<int64_t> resultCount {};
    std::optional<std::string> newestID {};
    std::optional<std::string> oldestID {};
    std::optional<std::string> nextToken {};

    bool operator==(const TwitterSearchMeta&) const = default;
    AnyCodableValue toJSON() const;
    static TwitterSearchMeta fromJSON(const AnyCodableValue& value);
};

struct TwitterSearchError {
    std::optional<std::string> type {};
    std::optional<std::string> title {};
    std::optional<std::string> detail {};
    std::optional<int64_t> status {};

    bool operator==(const TwitterSearchError&) const = default;
    AnyCodableValue toJSON() const;
    static TwitterSearchError fromJSON(const AnyCodableValue& value);
};

struct TwitterSearchPostMedia {
    std::string mediaKey {};
    std::optional<std::string> type {};
    std::optional<std::string> url {};
    std::optional<std::string> previewImageURL {};
    std::optional<int64_t> width {};
    std::optional<int64_t> height {};
    std::optional<std::string> altText {};

    bool operator==(const TwitterSearchPostMedia&) const = default;
    AnyCodableValue toJSON() const;
};

struct TwitterSearchPost {
    std::string id {};
    std::string text {};
    std::optional<std::string> authorID {};
    std::optional<std::string> authorName {};
    std::optional<std::string> authorUsername {};
    std::optional<std::string> authorProfileImageURL {};
    std::optional<std::string> createdAt {};
    std::optional<std::string> language {};
    std::optional<int64_t> likeCount {};
    std::optional<int64_t> repostCount {};
    std::optional<int64_t> replyCount {};
    std::optional<int64_t> quoteCount {};
    std::optional<int64_t> bookmarkCount {};
    std::optional<int64_t> impressionCount {};
    std::vector<TwitterSearchPostMedia> media {};
    std::string url {};

    bool operator==(const TwitterSearchPost&) const = default;
    AnyCodableValue toJSON() const;
};

struct TwitterSearchTrend {
    std::string name {};
    std::optional<std::string> url {};
    std::optional<int64_t> postCount {};
    std::optional<std::string> domainContext {};

    bool operator==(const TwitterSearchTrend&) const = default;
    AnyCodableValue toJSON() const;
};

struct TwitterSearchUser {
    std::string id {};
    std::optional<std::string> name {};
    std::string username {};
    std::optional<std::string> description {};
    std::optional<std::string> location {};
    std::optional<std::string> profileImageURL {};
    std::string profileURL {};
    std::optional<std::string> websiteURL {};
    std::optional<std::string> createdAt {};
    std::optional<bool> verified {};
    std::optional<bool> protected_ {};
    std::optional<int64_t> followersCount {};
    std::optional<int64_t> followingCount {};
    std::optional<int64_t> tweetCount {};
    std::optional<int64_t> listedCount {};

    bool operator==(const TwitterSearchUser&) const = default;
    AnyCodableValue toJSON() const;
};

struct TwitterSearchResponse {
    // The canonical name of the operation that ran.
    std::string operation {};
    std::optional<std::string> query {};
    std::optional<std::string> username {};
    std::optional<int64_t> woeid {};
    std::vector<TwitterSearchPost> posts {};
    std::vector<TwitterSearchTrend> trends {};
    std::vector<TwitterSearchUser> users {};
    std::optional<TwitterSearchMeta> meta {};
    // Only errors the X API sent; the tool adds none of its own.
    std::vector<TwitterSearchError> errors {};

    AnyCodableValue toJSON() const;
};

// The account record of an API user: profile address on the X web host (username as
// the API spells it), website from the payload's url, the four public counts.
TwitterSearchUser mapUserPayload(const TwitterUserPayload& payload);

struct TwitterSearchSchemas {
    TwitterSearchSchemas() = delete;

    static AnyCodableValue inputSchema();
    static AnyCodableValue outputSchema();
};

} // namespace tolvin
