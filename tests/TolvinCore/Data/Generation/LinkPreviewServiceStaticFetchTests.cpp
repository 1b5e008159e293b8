/*
 * Checks how the link preview service fetches a page over plain HTTP and turns the bytes into a
 * normalized payload. A fixture owns a local server, one HTTP client and a log of arriving
 * requests; its tests build a short-lived service, point it at an address and check the payload or
 * its absence. Route handlers run on the server's threads while the test body reads the log, so a
 * mutex guards it. The last two tests need no server and call the decoder and the configuration
 * directly.
 */
#include "Data/Generation/LinkPreviewService.hpp"

#include "Platform/Http.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <mutex>

using namespace tolvin;
using tolvin::testing::LoopbackServer;

namespace {

Url url(std::string_view text)
{
    // Text that does not parse makes value() throw, so a mistyped address fails the test here and
    // never reaches the service.
    return Url::parse(text).value();
}

class StaticFetchTest : public ::testing::Test {
protected:
    struct Seen {
        std::string path;
        std::string userAgent;
        std::string accept;
    };

    // The callback may run while the fixture is still being constructed, before the log below
    // exists. It must therefore just register handlers and leave the log to them.
    LoopbackServer server { [this](httplib::Server& routes) { addRoutes(routes); } };
    std::shared_ptr<const HttpClient> session = std::make_shared<const HttpClient>(HttpClient::Options { .proxy = "" });

    // Returns a fresh service by value, so one test can mix timeouts; the silent route is tried
    // with 0.2 seconds instead of 7.
    LinkPreviewService service(double timeout = 7.0) const
    {
        LinkPreviewService::Config config;
        config.preflightTimeout = timeout;
        return LinkPreviewService(config, session);
    }

    // Hands out a copy made under the lock, so the caller can inspect it while server threads go
    // on appending.
    std::vector<Seen> seen() const
    {
        const std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    void addRoutes(httplib::Server& routes)
    {
        // Runs before route matching, so requests for unknown paths are logged too. Returning
        // Unhandled lets httplib go on to the matching route; Handled would end the request here
        // without a page.
        routes.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            const std::lock_guard lock(m_mutex);
            m_seen.push_back({ request.path, request.get_header_value("User-Agent"), request.get_header_value("Accept") });
            return httplib::Server::HandlerResponse::Unhandled;
        });
        routes.Get("/start", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/articles/2024/story.html"); });
        routes.Get("/articles/2024/story.html", [](const httplib::Request&, httplib::Response& response) {
            // The relative links reveal which base address was used: img/lead.jpg becomes
            // /articles/2024/img/lead.jpg from the final address, but would be /img/lead.jpg from
            // /start.
            response.set_content(R"(<html><head><title>Story</title><meta property="og:image" content="img/lead.jpg">)"
                                 R"(<link rel="canonical" href="story.html?amp=0"></head>)"
                                 R"(<body><p>Words.</p><img src="../pictures/photo.jpg" width="800" height="600"></body></html>)",
                "text/html; charset=utf-8");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<html><head><title>Not here</title></head><body>Sorry</body></html>", "text/html");
        });
        routes.Get("/latin1", [](const httplib::Request&, httplib::Response& response) {
            // No charset is declared. Byte E9 opens a three-byte UTF-8 sequence but a space
            // follows, so UTF-8 fails and Latin-1 is left.
            response.set_content("<html><head><title>Caf\xE9 cr\xE8me</title></head></html>", "text/html");
        });
        routes.Get("/declared", [](const httplib::Request&, httplib::Response& response) {
            // Valid UTF-8 bytes that the page says are windows-1252 text.
            response.set_content("<title>\xC3\xA9t\xC3\xA9 \x93quoted\x94</title>", "text/html; charset=ISO-8859-1");
        });
        routes.Get("/blank", [](const httplib::Request&, httplib::Response& response) { response.set_content(" \n\t\r\n ", "text/html"); });
        routes.Get("/empty", [](const httplib::Request&, httplib::Response& response) { response.set_content("", "text/html"); });
        routes.Get("/silent", [this](const httplib::Request&, httplib::Response&) { server.holdUntilShutdown(); });
        routes.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
            // httplib calls the provider again until it returns false or the sink is marked done.
            // Nothing marks it done here, so the body ends when the client hangs up and write
            // fails. Offset 0 identifies the first call, which sends the title.
            response.set_chunked_content_provider("text/html", [](size_t offset, httplib::DataSink& sink) {
                static const std::string head = "<html><head><title>Endless</title></head><body>";
                static const std::string filler(64 * 1024, 'x');
                const std::string& chunk = offset == 0 ? head : filler;
                return sink.write(chunk.data(), chunk.size());
            });
        });
    }

    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;
};

} // namespace

TEST_F(StaticFetchTest, ResolvesAgainstTheAddressAfterRedirects)
{
    const auto payload = service().fetchStaticNormalizedPayload(url(server.url("/start")));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->url, server.url("/articles/2024/story.html"));
    EXPECT_EQ(payload->canonical, server.url("/articles/2024/story.html?amp=0"));
    EXPECT_EQ(payload->title, "Story");
    EXPECT_EQ(payload->logoURL, server.url("/articles/2024/img/lead.jpg"));
    std::vector<std::string> images;
    for (const auto& image : payload->images)
        images.push_back(image.url);
    // From /articles/2024/ the source ../pictures/photo.jpg climbs one folder to
    // /articles/pictures/photo.jpg. Membership is tested, so the order and number of images stay
    // free.
    EXPECT_NE(std::find(images.begin(), images.end(), server.url("/articles/pictures/photo.jpg")), images.end());
}

TEST_F(StaticFetchTest, SendsTheAcceptHeaderAndTheChosenAgent)
{
    ASSERT_TRUE(service().fetchStaticNormalizedPayload(url(server.url("/missing"))));
    ASSERT_TRUE(service().fetchStaticNormalizedPayload(url(server.url("/missing")), "TestBot/1.0"));
    const auto requests = seen();
    // Exactly two entries show that a fetch costs one request, with no probe beforehand. The
    // assertion also protects the indexing below.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].userAgent, LinkPreviewService::defaultUserAgent);
    EXPECT_EQ(requests[1].userAgent, "TestBot/1.0");
    for (const auto& request : requests)
        EXPECT_EQ(request.accept, "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
}

TEST_F(StaticFetchTest, AnErrorStatusPageIsAPage)
{
    const auto payload = service().fetchStaticNormalizedPayload(url(server.url("/missing")));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->title, "Not here");
}

TEST_F(StaticFetchTest, DecodesByTheDeclaredCharsetThenUTF8ThenLatin1)
{
    const auto latin1 = service().fetchStaticNormalizedPayload(url(server.url("/latin1")));
    ASSERT_TRUE(latin1);
    EXPECT_EQ(latin1->title, "Caf\u00E9 cr\u00E8me");
    // Read as UTF-8 this would be "été"; the page declares windows-1252 (by its
    // ISO-8859-1 label), whose curly quotes are bytes 0x93 and 0x94.
    const auto declared = service().fetchStaticNormalizedPayload(url(server.url("/declared")));
    ASSERT_TRUE(declared);
    // C3 A9 comes out as two characters, U+00C3 and U+00A9, which shows that the declared charset
    // was used before UTF-8 was tried.
    EXPECT_EQ(declared->title, "\u00C3\u00A9t\u00C3\u00A9 \u201Cquoted\u201D");
}

TEST_F(StaticFetchTest, NothingForBlankBodiesTimeOutsAndDeadAddresses)
{
    EXPECT_FALSE(service().fetchStaticNormalizedPayload(url(server.url("/blank"))));
    EXPECT_FALSE(service().fetchStaticNormalizedPayload(url(server.url("/empty"))));
    EXPECT_FALSE(service(0.2).fetchStaticNormalizedPayload(url(server.url("/silent"))));
    EXPECT_FALSE(service().fetchStaticNormalizedPayload(url("http://127.0.0.1:9/")));
    // The address parses, so it is the fetch that yields nothing for a scheme other than HTTP.
    EXPECT_FALSE(service().fetchStaticNormalizedPayload(url("ftp://127.0.0.1/file")));
    std::stop_source stop;
    stop.request_stop();
    // The same page gives a payload in other tests, so the stop request alone makes the
    // difference. Cancellation shows up as an empty result here, not as an exception.
    EXPECT_FALSE(service().fetchStaticNormalizedPayload(url(server.url("/missing")), std::nullopt, stop.get_token()));
}

TEST_F(StaticFetchTest, AnEndlessBodyIsReadOnlyUpToTheLimit)
{
    const auto payload = service().fetchStaticNormalizedPayload(url(server.url("/endless")));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->title, "Endless");
    ASSERT_TRUE(payload->html);
    // Reaching the limit is no failure: the part already read is kept, title included. The filler
    // is ASCII, so decoding does not change its length.
    EXPECT_LE(payload->html->size(), LinkPreviewService::maximumStaticBodyBytes);
}

TEST(LinkPreviewServiceDecodeHTML, ChoosesTheFirstDecodingThatWorks)
{
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string> charset;
        // Tells whether the bytes are the whole body. For caf plus a lone C3, false drops the cut
        // character and gives caf, while true makes the text invalid UTF-8, so C3 is read as
        // Latin-1.
        bool isComplete;
        std::optional<std::string> text;
    } cases[] = {
        { "utf-8", "caf\xC3\xA9", std::nullopt, true, "caf\u00E9" },
        { "invalid utf-8 reads as latin-1", "caf\xE9", std::nullopt, true, "caf\u00E9" },
        { "declared label wins", "\xC3\xA9", "iso-8859-1", true, "\u00C3\u00A9" },
        { "declared koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4", "koi8-r", true, "\u041F\u0440\u0438\u0432\u0435\u0442" },
        { "declared utf-8 but not", "caf\xE9", "utf-8", true, "caf\u00E9" },
        { "unknown label", "abc", "no-such-charset", true, "abc" },
        { "cut utf-8 character dropped", "caf\xC3", std::nullopt, false, "caf" },
        { "cut utf-8 character in a whole body", "caf\xC3", std::nullopt, true, "caf\u00C3" },
        { "empty", "", "utf-8", true, std::nullopt },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(LinkPreviewService::decodeHTML(testCase.bytes, testCase.charset, testCase.isComplete), testCase.text) << testCase.name;
}

TEST(LinkPreviewServiceConfig, Defaults)
{
    const LinkPreviewService::Config config;
    EXPECT_EQ(config.preflightTimeout, 7.0);
    EXPECT_EQ(config.renderTimeout, 12.0);
    EXPECT_EQ(config.llmTimeout, 60.0);
    EXPECT_FALSE(config.usePreflight);
    EXPECT_EQ(config.maxConcurrentRenders, 3);
    // A service built without arguments must carry the same defaults as a bare Config.
    EXPECT_EQ(LinkPreviewService().config().preflightTimeout, 7.0);
}
