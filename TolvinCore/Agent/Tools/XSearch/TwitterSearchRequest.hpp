// The input of `twitter_search`: which of the five operations to run and the fields the
// operations read. Nothing is trimmed or checked while decoding; the operations do that.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

enum class TwitterSearchOperation { searchRecent, trendsByWOEID, lookupUser, lookupPost, topPosts };

template<>
struct EnumTraits<TwitterSearchOperation> {
    static constexpr std::string_view name = "TwitterSearchOperation";
    static constexpr std::array values {
        std::pair { TwitterSearchOperation::searchRecent, std::string_view("search_recent") },
        std::pair { TwitterSearchOperation::trendsByWOEID, std::string_view("trends_by_woeid") },
        std::pair { TwitterSearchOperation::lookupUser, std::string_view("lookup_user") },
        std::pair { TwitterSearchOperation::lookupPost, std::string_view("lookup_post") },
        std::pair { TwitterSearchOperation::topPosts, std::string_view("top_posts") },
    };
};

// The operation a text names: trimmed, lower-cased, "-" and spaces read as "_", then one
// of the five canonical names or the aliases "search", "trends", "user_lookup" and
// "post_lookup". Absent for anything else.
std::optional<TwitterSearchOperation> twitterSearchOperation(std::string_view text);

struct TwitterSearchRequest {
    TwitterSearchOperation operation = TwitterSearchOperation::searchRecent;
    std::optional<std::string> query {};
    std::optional<std::string> username {};
    std::optional<int64_t> maxResults {};
    std::optional<int64_t> woeid {};
    std::optional<int64_t> maxTrends {};
    std::optional<std::string> sinceID {};
    std::optional<std::string> untilID {};
    std::optional<std::string> startTime {};
    std::optional<std::string> endTime {};
    std::optional<std::string> nextToken {};
    std::optional<std::string> postID {};
    std::optional<std::string> postURL {};
    std::optional<std::string> userID {};
    std::optional<int64_t> scanLimit {};
    std::optional<bool> includeReplies {};
    std::optional<bool> includeRetweets {};

    AnyCodableValue toJSON() const;
    // Keys in the order above, "operation" first (required, a string); the first key of
    // the wrong JSON type ends the decode. An operation text that names none throws a
    // data-corrupted error "Unsupported twitter_search operation '<text as sent>'.".
    static TwitterSearchRequest fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
