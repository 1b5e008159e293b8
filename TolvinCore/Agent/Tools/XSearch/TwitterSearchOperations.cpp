// The five operations of `twitter_search`: their checks, requests and result mapping.
#include "Agent/Tools/XSearch/TwitterSearchTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/Tools/XSearch/TwitterAPIPayloads.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/NumericText.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/UnicodeProperties.hpp"

#include <algorithm>
#include <map>

namespace tolvin {

namespace {

// Expansions make the API send authors and media in "includes", which authorIndex and mediaIndex
// read. Without them the posts would still decode, but authors and media would come out empty.
constexpr std::string_view postExpansions = "author_id,attachments.media_keys";
// Asks for the keys TwitterRecentSearchTweet reads besides id and text. A key dropped here raises
// no error; its member just stays empty.
constexpr std::string_view tweetFields = "author_id,attachments,created_at,lang,public_metrics";
constexpr std::string_view postUserFields = "name,username,profile_image_url";
constexpr std::string_view mediaFields = "media_key,type,url,preview_image_url,width,height,alt_text";
constexpr std::string_view lookupUserFields = "created_at,description,location,profile_image_url,protected,public_metrics,url,verified";
// Same as lookupUserFields plus username and name. Both lists feed TwitterUserPayload, so a new
// key in that record has to be asked for in both.
constexpr std::string_view lookupUserByIDFields = "created_at,description,location,profile_image_url,protected,public_metrics,url,verified,username,name";

// A timeline scan reads at most this many pages of this many posts.
constexpr int maximumTimelinePages = 10;
// Kept as text because it goes straight into the query. Ten pages of 100 make 1000 posts, which is
// also the highest scan_limit runTopPosts accepts.
constexpr std::string_view timelinePageSize = "100";

// Marked noreturn because callers rely on it to end the operation: they dereference optionals
// right after a check that calls it, as runTrendsByWOEID does with woeid.
[[noreturn]] void refuse(const std::string& message)
{
    throw AgentError::invalidPlan(message);
}

// Makes an absent list and an empty one look the same, so callers can assign the result without a
// check of their own.
template<typename Element>
std::vector<Element> orEmpty(const std::optional<std::vector<Element>>& list)
{
    return list.value_or(std::vector<Element> {});
}

// Turns text that cannot be read as JSON into a DecodingError, so callers see that type instead of
// AnyCodableValueError. Other exceptions from decodeJSON pass through unchanged.
template<typename Record>
Record decodeAnswer(std::string_view body)
{
    try {
        return decodeJSON<Record>(body);
    } catch (const AnyCodableValueError&) {
        throw DecodingError::dataCorrupted("The given data was not valid JSON.");
    }
}

// Has three outcomes: an unset value stays unset, a blank one is refused, and any other comes back
// trimmed. Refusing blanks keeps a mistaken "" from being quietly treated as a missing filter.
std::optional<std::string> normalizedNonEmptyOptional(const std::optional<std::string>& value, std::string_view field)
{
    if (!value)
        return std::nullopt;
    std::string trimmed = unicode::trimmingWhitespace(*value);
    if (trimmed.empty())
        refuse("twitter_search " + std::string(field) + " cannot be an empty string.");
    return trimmed;
}

// The parsed date only serves as a check; the trimmed text itself is returned and sent, not a
// reformatted date. An unset value skips the check.
std::optional<std::string> normalizedISO8601Optional(const std::optional<std::string>& value, std::string_view field)
{
    auto text = normalizedNonEmptyOptional(value, field);
    if (text && !DateTime::parseISO8601(*text))
        refuse("twitter_search " + std::string(field) + " must be ISO8601 UTC (example: 2026-02-09T00:00:00Z).");
    return text;
}

// Works on code points, not bytes, so a whitespace character that takes several UTF-8 bytes is
// tested as one character.
bool containsWhitespace(std::string_view text)
{
    const auto codePoints = unicode::scalars(text);
    return std::any_of(codePoints.begin(), codePoints.end(), unicode::isWhitespaceOrNewline);
}

// The name as one path segment: nothing that would leave it, "." and ".." included.
std::string validatedUsername(std::string_view trimmed)
{
    // Normalizing comes first because it can create the cases tested below: "@" becomes empty, "@
    // bob" becomes " bob", and "@.." becomes "..".
    const std::string name = TwitterSearchTool::normalizeUsername(trimmed);
    if (name.empty())
        refuse("twitter_search username cannot be empty after normalization.");
    if (containsWhitespace(name))
        refuse("twitter_search username cannot contain whitespace.");
    if (name == "." || name == "..")
        refuse("twitter_search username cannot be \".\" or \"..\".");
    return name;
}

// Both bounds are allowed, and an unset value passes so that the caller can apply its default. The
// default itself is not checked, so it has to lie inside the range.
void checkRange(const std::optional<int64_t>& value, int64_t lowest, int64_t highest, const std::string& message)
{
    if (value && (*value < lowest || *value > highest))
        refuse(message);
}

// Leaves the parameter out of the query altogether when unset, instead of sending it with an empty
// value.
void appendIfPresent(std::vector<Url::QueryItem>& items, std::string name, const std::optional<std::string>& value)
{
    if (value)
        items.push_back({ std::move(name), *value });
}

// Follows the order of the post's own keys, not that of the includes, and skips keys with no
// included item. Keys a, b, c with only c and a included give a, c.
std::vector<TwitterSearchPostMedia> joinedMedia(const TwitterRecentSearchTweet& post, const std::map<std::string, TwitterRecentSearchMedia>& media)
{
    std::vector<TwitterSearchPostMedia> joined;
    if (!post.attachments || !post.attachments->mediaKeys)
        return joined;
    for (const auto& key : *post.attachments->mediaKeys) {
        const auto found = media.find(key);
        if (found == media.end())
            continue;
        const auto& item = found->second;
        joined.push_back({ item.mediaKey, item.type, item.url, item.previewImageURL, item.width, item.height, item.altText });
    }
    return joined;
}

// Uses the author's name when known, as in /bob/status/42, and otherwise the form
// /i/web/status/42, which needs no name. An empty name counts as unknown, since it would leave a
// hole in the path.
std::string permalink(const std::optional<std::string>& username, const std::string& postID)
{
    const std::string host(twitterWebHost);
    if (username && !username->empty())
        return "https://" + host + "/" + *username + "/status/" + postID;
    return "https://" + host + "/i/web/status/" + postID;
}

// The post's own fields; the author and the permalink are the caller's.
TwitterSearchPost basePost(const TwitterRecentSearchTweet& post, const std::map<std::string, TwitterRecentSearchMedia>& media)
{
    // The metrics may be missing as a whole or count by count; either way the result's count stays
    // empty, not 0.
    const auto& metrics = post.publicMetrics;
    return {
        .id = post.id,
        .text = post.text,
        .createdAt = post.createdAt,
        .language = post.lang,
        .likeCount = metrics ? metrics->likeCount : std::nullopt,
        .repostCount = metrics ? metrics->repostCount : std::nullopt,
        .replyCount = metrics ? metrics->replyCount : std::nullopt,
        .quoteCount = metrics ? metrics->quoteCount : std::nullopt,
        .bookmarkCount = metrics ? metrics->bookmarkCount : std::nullopt,
        .impressionCount = metrics ? metrics->impressionCount : std::nullopt,
        .media = joinedMedia(post, media),
    };
}

// Maps each media key to its item, so every post can find its media without scanning the list
// again. emplace does not overwrite, so the first of two items with the same key is kept.
std::map<std::string, TwitterRecentSearchMedia> mediaIndex(const std::optional<TwitterRecentSearchIncludes>& includes)
{
    std::map<std::string, TwitterRecentSearchMedia> index;
    if (includes && includes->media) {
        for (const auto& item : *includes->media)
            index.emplace(item.mediaKey, item);
    }
    return index;
}

// Keyed by user id, the value a post carries as author_id. As in mediaIndex, the first entry wins
// on a duplicate.
std::map<std::string, TwitterRecentSearchUser> authorIndex(const std::optional<TwitterRecentSearchIncludes>& includes)
{
    std::map<std::string, TwitterRecentSearchUser> index;
    if (includes && includes->users) {
        for (const auto& user : *includes->users)
            index.emplace(user.id, user);
    }
    return index;
}

// One post of a search or lookup answer with its included author and media.
TwitterSearchPost joinedPost(const TwitterRecentSearchTweet& post, const std::map<std::string, TwitterRecentSearchUser>& authors,
    const std::map<std::string, TwitterRecentSearchMedia>& media)
{
    TwitterSearchPost result = basePost(post, media);
    // Copied from the post itself, so the id is reported even when the author was not included and
    // the name fields stay empty.
    result.authorID = post.authorID;
    // Points into the caller's map, which outlives this call; null means the author is unknown.
    const TwitterRecentSearchUser* author = nullptr;
    if (post.authorID && !authors.empty()) {
        if (const auto found = authors.find(*post.authorID); found != authors.end())
            author = &found->second;
    }
    if (author) {
        result.authorName = author->name;
        result.authorUsername = author->username;
        result.authorProfileImageURL = author->profileImageURL;
    }
    // Has to come after the author fields are filled in, because the link is built from
    // authorUsername.
    result.url = permalink(result.authorUsername, post.id);
    return result;
}

// Shared by runRecentSearch and runLookupPost, whose posts both go through joinedPost. runTopPosts
// builds its own list, as it already knows the author.
std::vector<Url::QueryItem> postFieldItems()
{
    return {
        { "expansions", std::string(postExpansions) },
        { "tweet.fields", std::string(tweetFields) },
        { "user.fields", std::string(postUserFields) },
        { "media.fields", std::string(mediaFields) },
    };
}

// Turns "include" flags into the API's "exclude" values. With both flags false the list is
// replies, retweets; with both true it is empty and runTopPosts sends no "exclude" at all.
std::vector<std::string> tweetExclusions(bool includeReplies, bool includeRetweets)
{
    std::vector<std::string> exclusions;
    if (!includeReplies)
        exclusions.emplace_back("replies");
    if (!includeRetweets)
        exclusions.emplace_back("retweets");
    return exclusions;
}

// Puts the separator before each piece except the first, which it recognises by the text still
// being empty. This relies on pieces not being empty, as is the case for tweetExclusions.
std::string joined(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string text;
    for (const auto& piece : pieces)
        text += (text.empty() ? "" : std::string(separator)) + piece;
    return text;
}

} // namespace

// Strips a single leading "@" after trimming: " @bob " gives "bob" and "@@bob" gives "@bob". The
// result may be empty, or begin with whitespace that followed the "@", so validatedUsername checks
// it afterwards.
std::string TwitterSearchTool::normalizeUsername(std::string_view username)
{
    std::string name = unicode::trimmingWhitespace(username);
    if (name.starts_with('@'))
        name.erase(0, 1);
    return name;
}

std::optional<std::string> TwitterSearchTool::parsePostID(std::string_view postURL)
{
    // Lowercasing everything lets the host and the "status" segment match in any letter case. The
    // id is digits only, so it is unaffected.
    const std::string lowered = unicode::lowercased(postURL);
    const auto url = Url::parse(lowered);
    const auto host = url ? url->host() : std::nullopt;
    if (!host)
        return std::nullopt;
    if (host->find(twitterWebHost) == std::string::npos && host->find(legacyTwitterWebHost) == std::string::npos)
        return std::nullopt;
    std::vector<std::string> pieces;
    std::string_view path = url->percentEncodedPath();
    // Cuts the path at slashes and drops empty pieces, so leading, doubled and trailing slashes do
    // not matter: "/bob/status/42/photo/1" becomes bob, status, 42, photo, 1.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        if (slash != 0)
            pieces.emplace_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    // The id is the piece right after the first "status", 42 in the example above. The end check
    // comes before the look at the next piece, so a path that stops at "status" is not read past
    // its end.
    const auto status = std::find(pieces.begin(), pieces.end(), "status");
    if (status == pieces.end() || status + 1 == pieces.end() || !unicode::isNumericText(*(status + 1)))
        return std::nullopt;
    return *(status + 1);
}

// Weights the counts and treats a missing one as 0. For 10 reposts, 100 likes, 4 replies and 1000
// impressions, with nothing else, it gives 20 + 100 + 6 + 1 = 127.
double TwitterSearchTool::engagementScore(const TwitterSearchPost& post)
{
    const auto count = [](const std::optional<int64_t>& value) { return double(value.value_or(0)); };
    return 2 * count(post.repostCount) + count(post.likeCount) + 1.5 * count(post.replyCount) + 2 * count(post.quoteCount)
        + 0.5 * count(post.bookmarkCount) + 0.001 * count(post.impressionCount);
}

// Orders posts in place, best first, by score, then impressions, then creation time. The sort keys
// are worked out once per post, not in every comparison, and posts equal on all three keep their
// incoming order because the sort is stable.
void TwitterSearchTool::rankPosts(std::vector<TwitterSearchPost>& posts)
{
    struct Keyed {
        double score;
        int64_t impressions;
        std::string createdAt;
        TwitterSearchPost post;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(posts.size());
    for (auto& post : posts) {
        // The three keys are taken before the post is moved into its entry, since the moved-from
        // post can no longer be relied on for its values.
        const double score = engagementScore(post);
        const int64_t impressions = post.impressionCount.value_or(0);
        std::string createdAt = unicode::nfc(post.createdAt.value_or(""));
        keyed.push_back({ score, impressions, std::move(createdAt), std::move(post) });
    }
    // UTF-8 bytes compare in code-point order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.impressions != b.impressions)
            return a.impressions > b.impressions;
        // Later text first: timestamps in one ISO 8601 format sort as text in time order. A post
        // without a date has the empty string as its key and so comes last among its ties.
        return a.createdAt > b.createdAt;
    });
    posts.clear();
    for (auto& entry : keyed)
        posts.push_back(std::move(entry.post));
}

// Checks every argument before the request goes out, so a bad one is refused without a network
// call. The posts come back in the order the API sent them; rankPosts is not applied here.
AnyCodableValue TwitterSearchTool::runRecentSearch(const TwitterSearchRequest& request, std::stop_token stopToken) const
{
    const std::string query = unicode::trimmingWhitespace(request.query.value_or(""));
    if (query.empty())
        refuse("twitter_search(search_recent) requires a non-empty query.");
    checkRange(request.maxResults, 10, 100, "twitter_search max_results must be in [10, 100] for search_recent.");
    // These checks run in sequence and the first failure throws, so when several arguments are bad
    // only the first is reported.
    const auto sinceID = normalizedNonEmptyOptional(request.sinceID, "since_id");
    const auto untilID = normalizedNonEmptyOptional(request.untilID, "until_id");
    const auto startTime = normalizedISO8601Optional(request.startTime, "start_time");
    const auto endTime = normalizedISO8601Optional(request.endTime, "end_time");
    const auto nextToken = normalizedNonEmptyOptional(request.nextToken, "next_token");

    // Sends 20 when max_results is unset, a value inside the range checked above.
    std::vector<Url::QueryItem> items { { "query", query }, { "max_results", std::to_string(request.maxResults.value_or(20)) } };
    for (auto& item : postFieldItems())
        items.push_back(std::move(item));
    appendIfPresent(items, "since_id", sinceID);
    appendIfPresent(items, "until_id", untilID);
    appendIfPresent(items, "start_time", startTime);
    appendIfPresent(items, "end_time", endTime);
    appendIfPresent(items, "next_token", nextToken);
    const auto answer = decodeAnswer<TwitterRecentSearchAPIResponse>(performGET(endpoint("2/tweets/search/recent"), items, stopToken));

    // Both maps are built once and serve every post of the page.
    const auto authors = authorIndex(answer.includes);
    const auto media = mediaIndex(answer.includes);
    TwitterSearchResponse response { .operation = "search_recent", .query = query, .meta = answer.meta, .errors = orEmpty(answer.errors) };
    for (const auto& post : answer.data.value_or(std::vector<TwitterRecentSearchTweet> {}))
        response.posts.push_back(joinedPost(post, authors, media));
    return response.toJSON().roundTripped();
}

// Takes the place id from the request and puts it in the path, while the number of trends, 20 by
// default, goes in the query.
AnyCodableValue TwitterSearchTool::runTrendsByWOEID(const TwitterSearchRequest& request, std::stop_token stopToken) const
{
    if (!request.woeid)
        refuse("twitter_search(trends_by_woeid) requires woeid.");
    // Zero and negative ids are refused here, separately from a missing one, so each case gets its
    // own message.
    if (*request.woeid < 1)
        refuse("twitter_search woeid must be a positive integer.");
    checkRange(request.maxTrends, 1, 50, "twitter_search max_trends must be in [1, 50] for trends_by_woeid.");
    // Asks for trend_name and tweet_count, two of the fallback keys that
    // TwitterTrendPayload::fromJSON maps onto name and postCount.
    const std::vector<Url::QueryItem> items {
        { "max_trends", std::to_string(request.maxTrends.value_or(20)) },
        { "trend.fields", "trend_name,tweet_count" },
    };
    const auto answer = decodeAnswer<TwitterTrendsAPIResponse>(performGET(endpoint("2/trends/by/woeid", { std::to_string(*request.woeid) }), items, stopToken));

    TwitterSearchResponse response { .operation = "trends_by_woeid", .woeid = *request.woeid, .errors = orEmpty(answer.errors) };
    for (const auto& trend : answer.data.value_or(std::vector<TwitterTrendPayload> {}))
        response.trends.push_back({ trend.name, trend.url, trend.postCount, trend.domainContext });
    return response.toJSON().roundTripped();
}

// An unset username and a blank one get the same refusal, unlike the optional fields that pass
// through normalizedNonEmptyOptional.
AnyCodableValue TwitterSearchTool::runLookupUser(const TwitterSearchRequest& request, std::stop_token stopToken) const
{
    const std::string trimmed = unicode::trimmingWhitespace(request.username.value_or(""));
    if (trimmed.empty())
        refuse("twitter_search(lookup_user) requires username.");
    // The normalized name is used for both the request and the reply, so " @bob " is looked up and
    // reported as "bob".
    const std::string username = validatedUsername(trimmed);
    const std::vector<Url::QueryItem> items { { "user.fields", std::string(lookupUserFields) } };
    const auto answer = decodeAnswer<TwitterUserLookupAPIResponse>(performGET(endpoint("2/users/by/username", { username }), items, stopToken));

    TwitterSearchResponse response { .operation = "lookup_user", .username = username, .errors = orEmpty(answer.errors) };
    // A user the API does not return is not a failure here: the reply has an empty user list and
    // whatever errors came along.
    if (answer.data)
        response.users.push_back(mapUserPayload(*answer.data));
    return response.toJSON().roundTripped();
}

// Prefers post_id and looks at post_url only when post_id is unset. A post_id that is present but
// not numeric is refused, even if a usable post_url was given as well.
AnyCodableValue TwitterSearchTool::runLookupPost(const TwitterSearchRequest& request, std::stop_token stopToken) const
{
    std::optional<std::string> postID = normalizedNonEmptyOptional(request.postID, "post_id");
    if (postID && !unicode::isNumericText(*postID))
        refuse("twitter_search post_id must contain only digits.");
    if (!postID) {
        if (const auto postURL = normalizedNonEmptyOptional(request.postURL, "post_url"))
            postID = parsePostID(*postURL);
    }
    // Also reached when post_url was given but parsePostID found no id in it.
    if (!postID)
        refuse("twitter_search(lookup_post) requires post_id or post_url.");
    const auto answer = decodeAnswer<TwitterTweetLookupAPIResponse>(performGET(endpoint("2/tweets", { *postID }), postFieldItems(), stopToken));

    TwitterSearchResponse response { .operation = "lookup_post", .errors = orEmpty(answer.errors) };
    // A lookup answer is decoded without meta, so one is made up here: a count of 0, replaced by a
    // count of 1 with the post's id at both ends when a post came back.
    TwitterSearchMeta meta { .resultCount = 0 };
    if (answer.data) {
        response.posts.push_back(joinedPost(*answer.data, authorIndex(answer.includes), mediaIndex(answer.includes)));
        meta = { .resultCount = 1, .newestID = answer.data->id, .oldestID = answer.data->id };
    }
    response.meta = meta;
    return response.toJSON().roundTripped();
}

// Unlike runLookupUser, refuses when no user comes back, because runTopPosts cannot read a
// timeline without the account's id.
TwitterSearchUser TwitterSearchTool::fetchUserByUsername(const std::string& username, std::stop_token stopToken) const
{
    const std::vector<Url::QueryItem> items { { "user.fields", std::string(lookupUserFields) } };
    const auto answer = decodeAnswer<TwitterUserLookupAPIResponse>(performGET(endpoint("2/users/by/username", { username }), items, stopToken));
    if (!answer.data)
        refuse("twitter_search could not resolve user '" + username + "' for top_posts.");
    return mapUserPayload(*answer.data);
}

// Asks for lookupUserByIDFields, which names username explicitly: the caller gave only an id, and
// runTopPosts needs the name for its links.
TwitterSearchUser TwitterSearchTool::fetchUserByID(const std::string& userID, std::stop_token stopToken) const
{
    const std::vector<Url::QueryItem> items { { "user.fields", std::string(lookupUserByIDFields) } };
    const auto answer = decodeAnswer<TwitterUserLookupAPIResponse>(performGET(endpoint("2/users", { userID }), items, stopToken));
    if (!answer.data)
        refuse("twitter_search could not resolve user_id '" + userID + "' for top_posts.");
    return mapUserPayload(*answer.data);
}

// A username takes precedence, and user_id is then not even checked. A blank username is refused
// instead of falling through to user_id.
TwitterSearchUser TwitterSearchTool::resolveUserForTopPosts(const TwitterSearchRequest& request, std::stop_token stopToken) const
{
    if (const auto username = normalizedNonEmptyOptional(request.username, "username"))
        return fetchUserByUsername(validatedUsername(*username), stopToken);
    const auto userID = normalizedNonEmptyOptional(request.userID, "user_id");
    if (!userID)
        refuse("twitter_search(top_posts) requires username or user_id.");
    if (!unicode::isNumericText(*userID))
        refuse("twitter_search user_id must contain only digits.");
    return fetchUserByID(*userID, stopToken);
}

// Resolves the account, collects its timeline page by page, cuts the collection to the scan limit,
// ranks it and keeps the best posts. One run makes at most 11 performGET calls: one for the user
// and ten for pages.
AnyCodableValue TwitterSearchTool::runTopPosts(const TwitterSearchRequest& request, std::stop_token stopToken) const
{
    checkRange(request.maxResults, 1, 20, "twitter_search max_results must be in [1, 20] for top_posts.");
    checkRange(request.scanLimit, 100, 1000, "twitter_search scan_limit must be in [100, 1000] for top_posts.");
    // The range checks above rule out negative numbers, so these casts cannot wrap around; the
    // defaults 5 and 400 lie within the same ranges.
    const auto maxResults = static_cast<size_t>(request.maxResults.value_or(5));
    const auto scanLimit = static_cast<size_t>(request.scanLimit.value_or(400));
    const auto exclusions = tweetExclusions(request.includeReplies.value_or(false), request.includeRetweets.value_or(false));
    const TwitterSearchUser account = resolveUserForTopPosts(request, stopToken);

    std::vector<TwitterSearchPost> collected;
    std::optional<std::string> nextToken;
    // The counter rises only when another page is to follow. With the default limit of 400 and
    // full pages, the loop ends after the fourth page.
    for (int pages = 0; pages < maximumTimelinePages;) {
        std::vector<Url::QueryItem> items {
            { "max_results", std::string(timelinePageSize) },
            { "expansions", "attachments.media_keys" },
            { "tweet.fields", std::string(tweetFields) },
            { "media.fields", std::string(mediaFields) },
        };
        if (!exclusions.empty())
            items.push_back({ "exclude", joined(exclusions, ",") });
        // Empty on the first pass, so the first request carries no token and starts at the
        // beginning of the timeline.
        appendIfPresent(items, "pagination_token", nextToken);
        const auto page = decodeAnswer<TwitterUserTimelineAPIResponse>(performGET(endpoint("2/users", { account.id, "tweets" }), items, stopToken));
        const auto media = mediaIndex(page.includes);
        for (const auto& post : page.data.value_or(std::vector<TwitterRecentSearchTweet> {})) {
            TwitterSearchPost collectedPost = basePost(post, media);
            // The author comes from the resolved account, since these requests do not ask for the
            // author expansion and the page brings no users to join.
            collectedPost.authorID = account.id;
            collectedPost.authorName = account.name;
            collectedPost.authorUsername = account.username;
            collectedPost.authorProfileImageURL = account.profileImageURL;
            collectedPost.url = "https://" + std::string(twitterWebHost) + "/" + account.username + "/status/" + post.id;
            collected.push_back(std::move(collectedPost));
        }
        // Tested after a whole page has been added, so the collection can overshoot: a limit of
        // 250 stops at 300 after three full pages.
        if (collected.size() >= scanLimit)
            break;
        // An empty token is treated like a missing one, as the end of the timeline. A page without
        // posts does not end the loop while it still carries a token.
        if (!page.meta || !page.meta->nextToken || page.meta->nextToken->empty())
            break;
        nextToken = page.meta->nextToken;
        ++pages;
    }

    // Cuts the overshoot before ranking, so that only the first scanLimit posts in timeline order
    // compete. Cutting after the sort would let posts beyond the limit into the result.
    if (collected.size() > scanLimit)
        collected.resize(scanLimit);
    rankPosts(collected);
    // Comes after ranking, so what is dropped is the lowest ranked.
    if (collected.size() > maxResults)
        collected.resize(maxResults);

    TwitterSearchResponse response { .operation = "top_posts", .username = account.username };
    // Counts the posts returned, not those scanned: 400 scanned with the default maximum gives 5.
    TwitterSearchMeta meta { .resultCount = int64_t(collected.size()) };
    if (!collected.empty()) {
        meta.newestID = collected.front().id;
        meta.oldestID = collected.back().id;
    }
    // Moved only now, because the meta above still reads from the collection.
    response.posts = std::move(collected);
    response.users.push_back(account);
    response.meta = meta;
    return response.toJSON().roundTripped();
}

} // namespace tolvin
