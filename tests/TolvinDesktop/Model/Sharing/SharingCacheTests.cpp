// The published-share cache: one settings value that every client reads afresh.
#include "Model/Services/Sharing/PublishedShareCache.hpp"

#include "SharingTestSupport.hpp"
#include "support/TestFolder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using tolvin::testing::TestFolder;

namespace {

// Everything but the root, status and link is derived from the id, so share("2", "b", "active")
// has the token "token-2" and the title "T2". The revoke and link tests below count on that token
// form.
ShareListItem share(std::string id, std::string rootCardId, std::string status, std::optional<std::string> url = std::nullopt)
{
    return { .id = id, .shareToken = "token-" + id, .title = "T" + id, .rootCardId = std::move(rootCardId), .cardCount = 3,
        .viewCount = 9, .createdAt = "2026-01-01T00:00:00Z", .status = std::move(status), .url = std::move(url) };
}

// Builds the body of a successful list answer through the same JSON conversion the share items
// use, so the scripted service can return any items a test makes up.
std::string listBody(const std::vector<ShareListItem>& shares)
{
    return AnyCodableValue(JsonObject { { "ok", true }, { "shares", toJSONValue(shares) } }).serialized();
}

} // namespace

TEST(SharingCache, APublishIsRememberedUnderTheLowerCasedRootIdAndSeenByEveryClient)
{
    ShareClientHarness harness;
    const TestFolder project;
    const auto root = placed(folderCard("Trip"));
    harness.client.publishShare(*root, {}, project.path());

    // The root id is kept in two spellings: lower case as the key of the entry, upper case inside
    // the stored item.
    const std::string upper = root->id.uppercaseString();
    PublishedShareCache cache(harness.defaults);
    const auto entries = cache.load();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->first, root->id.lowercaseString());
    // A publish result holds a token, a link and an action, so the rest is filled in: the id is
    // "cached-" plus the token, and both counts start at zero.
    EXPECT_EQ(entries.begin()->second,
        (ShareListItem { .id = "cached-share-1", .shareToken = "share-1", .title = "Trip", .rootCardId = upper, .cardCount = 0,
            .viewCount = 0, .createdAt = "2026-01-31T09:15:00Z", .status = "active", .url = "https://tolvin.example/s/share-1" }));
    EXPECT_TRUE(cache.cachedShare(upper));
    // A lookup ignores white space around the id as well as its letter case.
    EXPECT_TRUE(cache.cachedShare("  " + root->id.lowercaseString() + "\n"));
    // Stored as one data value of JSON text.
    const auto stored = harness.defaults.data(PublishedShareCache::defaultsKey);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(AnyCodableValue::parse(std::string(stored->begin(), stored->end()))[root->id.lowercaseString()]);

    // Another client over the same settings sees it at once; a second publish replaces it.
    ShareServiceClient other(harness.client.configuration(), harness.http, harness.tokens, [] { return std::string("d"); }, harness.defaults);
    // The second client shares the settings but was told nothing of the publish, so the link can
    // have come only from the stored value.
    EXPECT_EQ(other.cachedPublishedShareURLsByRootCardId(), (std::map<Uuid, std::string> { { root->id, "https://tolvin.example/s/share-1" } }));
    harness.server.setResponder([](const RecordedRequest&, size_t) {
        return std::optional(ScriptedAnswer { 200, R"({"ok":true,"shareToken":"share-2","url":"https://tolvin.example/s/share-2"})" });
    });
    harness.client.publishShare(*root, {}, project.path());
    // The same root gives the same key, so the second publish overwrites the entry. The other
    // client has read the cache once already and still finds the new link, so it keeps no copy
    // between reads.
    EXPECT_EQ(other.cachedPublishedShareURLsByRootCardId(), (std::map<Uuid, std::string> { { root->id, "https://tolvin.example/s/share-2" } }));
}

TEST(SharingCache, AListRebuildsTheCacheFromTheFirstActiveShareOfEachRootCard)
{
    const TemporaryDirectory folder;
    UserDefaults defaults(folder.path() / "settings.json");
    PublishedShareCache cache(defaults);
    // Seeds an entry the list below doesn't name, to tell a rebuild from a merge.
    cache.cachePublishedShare("published-root", "T", { "t", "https://x/s/t", SharePublishAction::created });

    // Share 1 is skipped as revoked, so share 2 stands for root-a: its status matches without
    // regard to case and its root is trimmed. Share 3 comes before share 4 under the same
    // lower-cased root and wins. Share 5 drops out because the status, unlike the root, isn't
    // trimmed.
    cache.synchronize({
        share("1", "Root-A", "revoked"),
        share("2", " root-a ", "Active"),
        share("3", "root-b", "active"),
        share("4", "ROOT-B", "active"),
        share("5", "root-c", "active "),
    });
    const auto entries = cache.load();
    // Normalizing touches the key alone; the stored item keeps " root-a " and "Active" as the list
    // gave them.
    EXPECT_THAT(entries, ::testing::ElementsAre(::testing::Pair("root-a", share("2", " root-a ", "Active")),
                             ::testing::Pair("root-b", share("3", "root-b", "active"))))
        << "the publish's entry is gone, a trailing blank is not active";
    EXPECT_EQ(PublishedShareCache::resolveActiveShare({ share("1", "r", "revoked"), share("2", "R", "ACTIVE") }, "r"), share("2", "R", "ACTIVE"));

    // An empty list is a valid answer meaning no shares, so it clears the cache.
    cache.synchronize({});
    EXPECT_TRUE(cache.load().empty());
}

TEST(SharingCache, RevokingRemovesOnlyTheExactTokenAndUnreadableValuesAreDropped)
{
    ShareClientHarness harness;
    PublishedShareCache cache(harness.defaults);
    cache.synchronize({ share("1", "a", "active"), share("2", "b", "active") });
    cache.removeShare("TOKEN-1");
    EXPECT_EQ(cache.load().size(), 2u) << "tokens compare with their letter case";

    // The client removes the entry from the same settings once the service has agreed, and the
    // cache object here sees it at its next load.
    harness.client.revokeShare("token-1");
    EXPECT_THAT(cache.load(), ::testing::ElementsAre(::testing::Pair("b", ::testing::_)));

    // A failed revoke leaves the entry.
    harness.server.setResponder([](const RecordedRequest&, size_t) { return std::optional(ScriptedAnswer { 200, R"({"ok":false})" }); });
    // The status is 200, yet the body's ok flag decides. The share may still be public, so its
    // entry has to stay.
    EXPECT_ANY_THROW(harness.client.revokeShare("token-2"));
    EXPECT_EQ(cache.load().size(), 1u);

    harness.defaults.setData(PublishedShareCache::defaultsKey, { '{', 'x' });
    EXPECT_TRUE(cache.load().empty());
    // Loading can write: a value that doesn't parse is erased from the settings, not merely
    // reported as empty.
    EXPECT_EQ(harness.defaults.object(PublishedShareCache::defaultsKey), std::nullopt) << "removed at the read";
}

TEST(SharingCache, TheActiveShareFallsBackOnTheCacheWhenTheServiceFails)
{
    const Uuid cachedRoot = Uuid::random();
    const Uuid unknownRoot = Uuid::random();
    ShareClientHarness harness;
    PublishedShareCache cache(harness.defaults);
    // The cached item has id 1 and the listed one id 9, so the id tells which source answered.
    cache.synchronize({ share("1", cachedRoot.uppercaseString(), "active") });

    // A fresh list wins and rebuilds the cache.
    harness.server.setResponder([&](const RecordedRequest&, size_t) {
        return std::optional(ScriptedAnswer { 200, listBody({ share("9", cachedRoot.lowercaseString(), "active") }) });
    });
    EXPECT_EQ(harness.client.activeShare(cachedRoot)->id, "9");
    EXPECT_EQ(cache.load().begin()->second.id, "9");

    harness.server.setResponder([](const RecordedRequest&, size_t) { return std::optional(ScriptedAnswer { 500, R"({"ok":false})" }); });
    // The 9 now comes from the cache that the previous call rebuilt.
    EXPECT_EQ(harness.client.activeShare(cachedRoot)->id, "9");
    // With no cached entry to fall back on, the service's own error reaches the caller.
    EXPECT_EQ(messageOf([&] { harness.client.activeShare(unknownRoot); }), "Server returned status 500");

    ShareServiceClient signedOut(harness.client.configuration(), harness.http, std::make_shared<FixedTokenSource>(std::nullopt),
        [] { return std::string("d"); }, harness.defaults);
    // Having no session is handled like a failed service: the cached share is returned if there is
    // one, otherwise the session error is thrown.
    EXPECT_EQ(signedOut.activeShare(cachedRoot)->id, "9");
    EXPECT_EQ(messageOf([&] { signedOut.activeShare(unknownRoot); }), PublicShareError::noSession().what());
}

TEST(SharingCache, LinksAreListedForActiveEntriesWhoseRootIsACardId)
{
    const TemporaryDirectory folder;
    UserDefaults defaults(folder.path() / "settings.json");
    PublishedShareCache cache(defaults);
    const Uuid withLink = Uuid::random();
    const Uuid withoutLink = Uuid::random();
    const Uuid revoked = Uuid::random();
    // The keys a to e are not card ids, which shows that the result is keyed by each item's own
    // root id. Entry c is revoked and d has no card id. Entry e is active, but the blank before
    // its id is not trimmed here, so it doesn't parse.
    cache.save({
        { "a", share("1", withLink.lowercaseString(), "active", "https://tolvin.example/s/own") },
        { "b", share("2", withoutLink.uppercaseString(), "Active", "") },
        { "c", share("3", revoked.uppercaseString(), "revoked") },
        { "d", share("4", "not-a-card-id", "active") },
        { "e", share("5", " " + revoked.uppercaseString(), "active") },
    });
    // An empty link counts as none and is built from the base URL, "/s/" and the token; a link of
    // the item's own is used unchanged.
    EXPECT_EQ(cache.publishedURLsByRootCardId("https://tolvin.example/base"),
        (std::map<Uuid, std::string> { { withLink, "https://tolvin.example/s/own" }, { withoutLink, "https://tolvin.example/base/s/token-2" } }));
}
