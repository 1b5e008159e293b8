/*
 * Checks how LinkPreviewService handles the social sites X, Reddit, YouTube and Instagram. The
 * steps build on one another: a host is resolved to a provider, the page is requested under
 * several crawler names until its metadata is judged sufficient, and that metadata becomes an
 * embed preview, with a preview made from the address alone as the other outcome. The judging and
 * building steps are static and are tested with hand-made payloads. The requests themselves run
 * against a loopback server that records the host and user agent it sees.
 */
#include "Data/Generation/LinkPreviewService.hpp"

#include "Platform/Http.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <mutex>

using namespace tolvin;
using tolvin::testing::LoopbackServer;

namespace {

// value() throws on text that does not parse, so a bad address fails its test at once.
Url url(std::string_view text)
{
    return Url::parse(text).value();
}

// The default address is a post on X even in cases for other sites. That does no harm, because the
// functions tested receive the provider as a separate argument.
NormalizedPayload pageWithMeta(std::map<std::string, std::string> meta, std::string address = "https://x.com/someone/status/1")
{
    return NormalizedPayload { .url = std::move(address), .rawMeta = std::move(meta) };
}

} // namespace

TEST(LinkPreviewServiceSocial, RecognisesTheSitesByHost)
{
    // Hosts match by whole labels and without regard to case. A subdomain such as old.reddit.com
    // belongs to its site, while notx.com, wwwx.com and x.com.evil.example merely contain the name
    // and must be refused. An address without a host has no provider.
    const struct {
        const char* url;
        std::optional<SocialEmbedProvider> provider;
    } cases[] = {
        { "https://x.com/a/status/1", SocialEmbedProvider::x },
        { "https://WWW.Twitter.COM/a", SocialEmbedProvider::x },
        { "https://mobile.twitter.com/a", SocialEmbedProvider::x },
        { "https://old.reddit.com/r/cpp", SocialEmbedProvider::reddit },
        { "https://redd.it/abc", SocialEmbedProvider::reddit },
        { "https://m.youtube.com/watch?v=1", SocialEmbedProvider::youtube },
        { "https://youtu.be/1", SocialEmbedProvider::youtube },
        { "https://www.instagram.com/p/1/", SocialEmbedProvider::instagram },
        { "https://instagr.am/p/1", SocialEmbedProvider::instagram },
        { "https://notx.com/a", std::nullopt },
        { "https://x.com.evil.example/a", std::nullopt },
        { "https://myyoutube.com/watch", std::nullopt },
        { "https://www.www.x.com/a", SocialEmbedProvider::x },
        { "https://wwwx.com/a", std::nullopt },
        { "/relative", std::nullopt },
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(LinkPreviewService::resolveSocialEmbedProvider(url(testCase.url)), testCase.provider) << testCase.url;
        // The two functions have to agree: the fast path is offered exactly for the addresses that
        // resolve to a provider.
        EXPECT_EQ(LinkPreviewService::supportsSocialEmbedFastPath(url(testCase.url)), testCase.provider.has_value()) << testCase.url;
    }
}

TEST(LinkPreviewServiceSocial, JudgesWhetherCrawlerMetadataIsEnough)
{
    // With a real title, either a description or a usable image is enough. Without any title, both
    // are needed. A title that is merely a site's name, its own or another's, fails even with both
    // present, so it ranks below a missing one. SVG files and the tracking pixel do not count as
    // images. In the last row the blank twitter:title gives way to "Post", but the description is
    // blank too, which leaves a title alone.
    const struct {
        const char* name;
        SocialEmbedProvider provider;
        std::map<std::string, std::string> meta;
        bool enough;
    } cases[] = {
        { "title and description", SocialEmbedProvider::x, { { "twitter:title", "Someone on X" }, { "og:description", "Hello" } }, true },
        { "title and image", SocialEmbedProvider::reddit, { { "og:title", "A post" }, { "og:image", "https://i.redd.it/a.jpg" } }, true },
        { "title alone", SocialEmbedProvider::reddit, { { "og:title", "A post" } }, false },
        { "title and svg image", SocialEmbedProvider::reddit, { { "og:title", "A post" }, { "og:image", "https://i.example/a.SVG" } }, false },
        { "title and pixel image", SocialEmbedProvider::reddit, { { "og:title", "A post" }, { "og:image", "https://i.example/pixel.gif" } }, false },
        { "site name as title", SocialEmbedProvider::x,
            { { "og:title", "X (formerly Twitter)" }, { "og:description", "d" }, { "og:image", "https://p.example/a.jpg" } }, false },
        { "bare word as title", SocialEmbedProvider::x, { { "title", " X " }, { "description", "d" } }, false },
        { "domain as title", SocialEmbedProvider::youtube, { { "og:title", "YouTube.com" }, { "og:description", "d" } }, false },
        { "short domain as title", SocialEmbedProvider::instagram, { { "og:title", "instagr.am" }, { "og:description", "d" } }, false },
        { "another site's name", SocialEmbedProvider::reddit, { { "og:title", "youtube" }, { "og:description", "d" } }, false },
        { "no title, both", SocialEmbedProvider::youtube, { { "og:description", "d" }, { "twitter:image", "/thumb.jpg" } }, true },
        { "no title, description only", SocialEmbedProvider::youtube, { { "og:description", "d" } }, false },
        { "no title, image only", SocialEmbedProvider::youtube, { { "og:image", "https://i.ytimg.com/a.jpg" } }, false },
        { "blank values are absent", SocialEmbedProvider::x, { { "twitter:title", "  " }, { "og:title", "Post" }, { "og:description", "\n" } }, false },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(LinkPreviewService::hasMessengerStyleSocialMetadata(pageWithMeta(testCase.meta), testCase.provider), testCase.enough)
            << testCase.name;
}

TEST(LinkPreviewServiceSocial, EmbedPreviewPrefersEachSitesKeysAndDeduplicatesImages)
{
    // The image keys cover three situations: one picture under two spellings, a relative one with
    // a tracking query and an absolute one, then a distinct picture, and finally a favicon that
    // must not be shown as content.
    NormalizedPayload page = pageWithMeta({
        { "twitter:title", "Post by someone" },
        { "og:title", "Open Graph title" },
        { "og:description", " Said a thing " },
        { "twitter:image", "/media/a.jpg?utm_source=tw" },
        { "og:image", "https://x.com/media/a.jpg" },
        { "twitter:image:src", "https://pbs.example.com/b.jpg" },
        { "og:image:url", "https://pbs.example.com/favicon.png" },
    });
    // The surrounding spaces must be trimmed, as the URL of the preview is compared without them.
    page.canonical = " https://x.com/someone/status/1 ";
    page.siteName = "";
    // Has the address of the first picture but no tracking query, and is the one source of its
    // size and alternative text.
    page.images = { { .url = "https://x.com/media/a.jpg", .width = 1200, .height = 675, .alt = "A" } };
    page.logoURL = "https://x.com/logo.png";
    page.html = "<p>post</p>";

    const LinkPreview preview = LinkPreviewService::makeSocialEmbedPreview(page, SocialEmbedProvider::x, url("https://twitter.com/someone/status/1"));
    EXPECT_EQ(preview.title, "Post by someone");
    EXPECT_EQ(preview.summary, "Said a thing");
    // The page's own address is used, not the twitter.com one that was requested.
    EXPECT_EQ(preview.url, "https://x.com/someone/status/1");
    ASSERT_TRUE(preview.image);
    // The relative address is resolved against x.com and keeps its query. It is nevertheless
    // matched with the entry in page.images, which supplies 1200 by 675 and the alternative text.
    EXPECT_EQ(*preview.image, (LPImage { .url = "https://x.com/media/a.jpg?utm_source=tw", .width = 1200, .height = 675, .alt = "A" }));
    // One picture is left: the second spelling of a.jpg is a duplicate of the main image and
    // favicon.png is filtered out.
    ASSERT_EQ(preview.additionalImages.size(), 1u);
    EXPECT_EQ(preview.additionalImages[0], (LPImage { .url = "https://pbs.example.com/b.jpg" }));
    EXPECT_EQ(preview.source, (LPSource { .domain = "x.com", .siteName = "X (formerly Twitter)", .favicon = "https://x.com/logo.png" }));
    EXPECT_EQ(preview.sanitizedHTML, "<p>post</p>");
    EXPECT_EQ(preview.category, LPCategory::news);

    // Reddit reads Open Graph first.
    const LinkPreview reddit = LinkPreviewService::makeSocialEmbedPreview(page, SocialEmbedProvider::reddit, url("https://reddit.com/r/a"));
    // The same page gives another result because the order of keys depends on the provider:
    // og:title and og:image now win over their twitter counterparts, so the image has no tracking
    // query.
    EXPECT_EQ(reddit.title, "Open Graph title");
    EXPECT_EQ(reddit.image->url, "https://x.com/media/a.jpg");
    EXPECT_EQ(reddit.source.siteName, "Reddit");
}

TEST(LinkPreviewServiceSocial, EmbedPreviewFallsBackToTheRequestedAddress)
{
    // The page's address does not parse, so the title, URL and domain have to be taken from the
    // address passed as the last argument. The page's own site name and icon are still used.
    const NormalizedPayload page { .url = "not a url", .siteName = "Tube", .iconURL = "https://yt.example/icon.png" };
    const LinkPreview preview = LinkPreviewService::makeSocialEmbedPreview(page, SocialEmbedProvider::youtube,
        url("https://www.youtube.com/shorts/cool_clip"));
    // Made from the last path segment, cool_clip.
    EXPECT_EQ(preview.title, "Cool Clip");
    EXPECT_EQ(preview.url, "https://www.youtube.com/shorts/cool_clip");
    EXPECT_EQ(preview.source.domain, "www.youtube.com");
    EXPECT_EQ(preview.source.siteName, "Tube");
    EXPECT_EQ(preview.source.favicon, "https://yt.example/icon.png");
    EXPECT_FALSE(preview.summary);
    EXPECT_FALSE(preview.image);
    EXPECT_EQ(preview.category, LPCategory::media);
}

TEST(LinkPreviewServiceSocial, FallbackPreviewFromTheAddress)
{
    const struct {
        const char* url;
        SocialEmbedProvider provider;
        const char* title;
        const char* siteName;
        LPCategory category;
    } cases[] = {
        { "https://x.com/someone/status/12345", SocialEmbedProvider::x, "12345", "X (formerly Twitter)", LPCategory::news },
        { "https://www.reddit.com/r/cpp/comments/abc/a_good_thread/", SocialEmbedProvider::reddit, "A Good Thread", "Reddit", LPCategory::news },
        { "https://youtu.be/dQw4w9WgXcQ", SocialEmbedProvider::youtube, "Dqw4w9wgxcq", "YouTube", LPCategory::media },
        { "https://www.instagram.com", SocialEmbedProvider::instagram, "Instagram.Com", "Instagram", LPCategory::media },
    };
    for (const auto& testCase : cases) {
        const LinkPreview preview = LinkPreviewService::makeSocialFallbackPreview(url(testCase.url), testCase.provider);
        EXPECT_EQ(preview.title, testCase.title) << testCase.url;
        EXPECT_EQ(preview.url, testCase.url);
        EXPECT_EQ(preview.source.domain, url(testCase.url).host());
        EXPECT_EQ(preview.source.siteName, testCase.siteName);
        EXPECT_EQ(preview.category, testCase.category);
        // An address alone gives no basis for any of these, so they must be absent.
        EXPECT_FALSE(preview.summary || preview.image || preview.sanitizedHTML || preview.source.favicon);
    }
}

namespace {

// Serves "x.com" and "reddit.com" from a loopback server through the HTTP client's host
// override; each site answers crawlers by their user agent.
class SocialCrawlTest : public ::testing::Test {
protected:
    // Must be declared before session, which reads its port. The mutex and the request list are
    // constructed later still, which works because addRoutes just registers a handler and no
    // request arrives before the test body runs.
    LoopbackServer server { [this](httplib::Server& routes) { addRoutes(routes); } };
    // Both sites lead to the same server on port 80, where the Host header tells them apart. The
    // addresses in the tests therefore have to use plain http.
    std::shared_ptr<const HttpClient> session = std::make_shared<const HttpClient>(HttpClient::Options {
        .proxy = "",
        .hostOverrides = {
            { .host = "x.com", .port = 80, .address = "127.0.0.1", .addressPort = server.port() },
            { .host = "reddit.com", .port = 80, .address = "127.0.0.1", .addressPort = server.port() },
        },
    });
    LinkPreviewService service { LinkPreviewService::Config {}, session };

    // Returns a copy made under the lock, because the server's threads append to the list.
    std::vector<std::pair<std::string, std::string>> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void addRoutes(httplib::Server& routes)
    {
        // The pattern matches any path, and requests are recorded before the answer is chosen, so
        // refused attempts appear in the list as well.
        routes.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string host = request.get_header_value("Host");
            const std::string agent = request.get_header_value("User-Agent");
            {
                const std::lock_guard lock(m_mutex);
                m_requests.emplace_back(host, agent);
            }
            // X answers only Discord's crawler with a card; Reddit answers nobody usefully.
            if (host == "x.com" && agent.starts_with("Discordbot/")) {
                // A title and an image without a description are just enough metadata. The image
                // address is relative, so the test also shows what it is resolved against.
                response.set_content(R"(<html><head><meta name="twitter:title" content="Someone: hello">)"
                                     R"(<meta property="og:image" content="/media/card.jpg"></head></html>)",
                    "text/html");
                return;
            }
            // Neither part of this answer is of use: the status is a refusal, and the title is a
            // bare site name, which does not count as enough metadata.
            response.status = 403;
            response.set_content(R"(<html><head><meta property="og:title" content="Reddit"></head></html>)", "text/html");
        });
    }

    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_requests;
};

} // namespace

TEST_F(SocialCrawlTest, TriesTheCrawlersInOrderUntilOneGetsACard)
{
    const auto payload = service.fetchSocialNormalizedPayload(url("http://x.com/someone/status/1"), SocialEmbedProvider::x);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->rawMeta.at("twitter:title"), "Someone: hello");
    const auto seen = requests();
    // The search ends with the first sufficient card: Telegram's name is refused, Discord's gets
    // the card, and a third request is not made.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<std::string, std::string> { "x.com", "TelegramBot (like TwitterBot)" }));
    EXPECT_EQ(seen[1], (std::pair<std::string, std::string> { "x.com", "Discordbot/2.0 (+https://discordapp.com)" }));

    const LinkPreview preview = LinkPreviewService::makeSocialEmbedPreview(*payload, SocialEmbedProvider::x, url("http://x.com/someone/status/1"));
    EXPECT_EQ(preview.title, "Someone: hello");
    // The relative image is resolved against the public address of the page, not against the
    // loopback server that answered.
    EXPECT_EQ(preview.image->url, "http://x.com/media/card.jpg");
}

TEST_F(SocialCrawlTest, GivesNothingWhenNoCrawlerGetsEnough)
{
    // A refusal under all the names gives an empty result instead of an exception, so the caller
    // can move on to another kind of preview.
    EXPECT_FALSE(service.fetchSocialNormalizedPayload(url("http://reddit.com/r/cpp/comments/1"), SocialEmbedProvider::reddit));
    const auto seen = requests();
    // Three attempts, in the same order as for X and ending with the service's default user agent.
    // The assertion stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].second, "TelegramBot (like TwitterBot)");
    EXPECT_EQ(seen[1].second, "Discordbot/2.0 (+https://discordapp.com)");
    EXPECT_EQ(seen[2].second, LinkPreviewService::defaultUserAgent);
}
