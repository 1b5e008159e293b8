/*
 * Tests the analytics path from a capture call down to the JSON posted over HTTP. Static capture
 * calls go to whichever client is installed at that moment, so the tests that send events hold a
 * ScopedClient while they capture. One test records events in memory to check names, properties
 * and URL redaction. Another posts them through a SerialExecutor to a local HTTP server and reads
 * the stored bodies back. The tests in between cover host extraction and how a configuration is
 * resolved from a map of variables and stored settings.
 */
#include "Model/Services/Analytics.hpp"
#include "Model/Services/HttpAnalyticsClient.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/SerialExecutor.hpp"
#include "support/LoopbackServer.hpp"
#include "support/desktop/RecordingAnalyticsClient.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace tolvin;
using namespace tolvin::desktop;
using tolvin::desktop::testing::RecordingClient;
using tolvin::desktop::testing::ScopedClient;

namespace {

// A loopback analytics service that keeps the bodies it was sent.
class FakeService {
public:
    FakeService()
        : m_server([this](httplib::Server& server) {
            server.Post("/capture/", [this](const httplib::Request& request, httplib::Response& response) {
                // httplib runs handlers on its own threads while the test thread reads the bodies,
                // so both sides take this mutex.
                const std::lock_guard lock(m_mutex);
                m_bodies.push_back(request.body);
                response.set_content("{}", "application/json");
            });
        })
    {
    }

    std::string host() const { return "http://127.0.0.1:" + std::to_string(m_server.port()); }
    std::vector<std::string> bodies()
    {
        // Returns a copy made under the lock, so the caller can index it freely even if another
        // request arrives.
        const std::lock_guard lock(m_mutex);
        return m_bodies;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
    // Declared last so that it is built after the mutex and the vector its handler uses, and
    // destroyed before them.
    tolvin::testing::LoopbackServer m_server;
};

} // namespace

TEST(Analytics, EmptyPropertiesReachTheClientAsNoneAndURLQueriesAreRedacted)
{
    Analytics::capture("before_any_client", { { "kind", "link" } }); // nothing installed: nothing happens
    auto client = std::make_shared<RecordingClient>();
    const ScopedClient installed(client);
    Analytics::capture("app_launched", { { "platform", "linux" } });
    Analytics::capture("cards_deleted");
    // The count is spelled as int64_t because std::get below must name the exact alternative held;
    // a different integer type would not match.
    Analytics::capture("card_created", { { "source", "https://user:pw@example.com/page?token=abc#top" }, { "count", int64_t { 2 } }, { "pinned", true } });

    // Four captures were made but three are expected, which shows that the one made before
    // installation is not held back and delivered later.
    ASSERT_EQ(client->events.size(), 3u);
    EXPECT_EQ(client->events[0].name, "app_launched");
    EXPECT_EQ(client->events[0].properties, (AnalyticsProperties { { "platform", "linux" } }));
    EXPECT_EQ(client->events[1].properties, std::nullopt);
    const auto& properties = *client->events[2].properties;
    // The user info becomes one marker, and everything after the question mark, fragment included,
    // becomes another. Scheme, host and path survive.
    EXPECT_EQ(std::get<std::string>(properties.at("source")), "https://<redacted>@example.com/page?<redacted>");
    EXPECT_EQ(std::get<int64_t>(properties.at("count")), 2);
    EXPECT_EQ(std::get<bool>(properties.at("pinned")), true);
}

TEST(Analytics, URLHostIsTheLowerCasedHostOrNothing)
{
    EXPECT_EQ(Analytics::urlHost("https://News.Example.COM/a?b=c"), "news.example.com");
    EXPECT_EQ(Analytics::urlHost("folder/file.md"), std::nullopt);
    // A well-formed URL can still have an empty host, and that gives nullopt rather than an empty
    // string.
    EXPECT_EQ(Analytics::urlHost("file:///home/me/a.md"), std::nullopt);
    EXPECT_EQ(Analytics::urlHost(""), std::nullopt);
    EXPECT_EQ(Analytics::urlHost(std::nullopt), std::nullopt);
    EXPECT_EQ(Analytics::urlHost("not a url"), std::nullopt);
}

TEST(Analytics, NothingIsConfiguredWithoutAKeyAndPlaceholdersCountAsUnset)
{
    const TemporaryDirectory folder;
    UserDefaults defaults(folder.path() / "settings.json");
    // The refusals come first, while the settings file in the new folder holds no values; once the
    // key and host are set below, the same empty map resolves.
    EXPECT_FALSE(AnalyticsConfiguration::resolve({}, defaults));
    EXPECT_FALSE(AnalyticsConfiguration::resolve({ { "TOLVIN_ANALYTICS_HOST", "https://ingest.example.com" } }, defaults));
    EXPECT_FALSE(AnalyticsConfiguration::resolve(
        { { "TOLVIN_ANALYTICS_API_KEY", "SET_ME" }, { "TOLVIN_ANALYTICS_HOST", "https://ingest.example.com" } }, defaults));
    // Key and host are both present here, so the scheme alone causes the refusal. The HTTP test
    // below depends on the exception for 127.0.0.1.
    EXPECT_FALSE(AnalyticsConfiguration::resolve(
        { { "TOLVIN_ANALYTICS_API_KEY", "key" }, { "TOLVIN_ANALYTICS_HOST", "http://ingest.example.com" } }, defaults))
        << "plain http only to this machine";

    defaults.set("analyticsProjectAPIKey", "settings-key");
    defaults.set("analyticsIngestionHost", "https://ingest.example.com/");
    const auto fromSettings = AnalyticsConfiguration::resolve({}, defaults);
    ASSERT_TRUE(fromSettings);
    EXPECT_EQ(fromSettings->projectAPIKey, "settings-key");
    // The stored host ends in a slash and the resolved one does not.
    EXPECT_EQ(fromSettings->ingestionHost, "https://ingest.example.com");
    // The settings still hold their own key, so this shows that the variable wins over it.
    const auto fromEnvironment = AnalyticsConfiguration::resolve({ { "TOLVIN_ANALYTICS_API_KEY", "env-key" } }, defaults);
    ASSERT_TRUE(fromEnvironment);
    EXPECT_EQ(fromEnvironment->projectAPIKey, "env-key");
}

TEST(Analytics, TheHTTPClientSendsEachEventWithTheConfiguredKey)
{
    FakeService service;
    const TemporaryDirectory folder;
    UserDefaults defaults(folder.path() / "settings.json");
    const auto configuration = AnalyticsConfiguration::resolve(
        { { "TOLVIN_ANALYTICS_API_KEY", "phc_test" }, { "TOLVIN_ANALYTICS_HOST", service.host() } }, defaults);
    ASSERT_TRUE(configuration);
    const std::string id = HttpAnalyticsClient::distinctID(defaults);
    EXPECT_EQ(HttpAnalyticsClient::distinctID(defaults), id) << "kept across calls";

    const HttpClient http(HttpClient::Options { .proxy = "" });
    {
        // Declared before the client that uses it, so it outlives the installed scope when the
        // block ends.
        SerialExecutor sender;
        const ScopedClient installed(std::make_shared<HttpAnalyticsClient>(*configuration, id, http, sender));
        Analytics::capture("project_opened", { { "url", "https://example.com/?q=private" } });
        Analytics::capture("app_launched");
        // Wait for both sends: the sender runs one at a time, in order.
        std::promise<void> drained;
        // The task refers to a local promise, so the wait has to finish before the block ends.
        sender.post([&drained] { drained.set_value(); });
        drained.get_future().wait();
    }
    const auto bodies = service.bodies();
    ASSERT_EQ(bodies.size(), 2u);
    // Indexing yields a pointer, hence the dereferences here and the null comparison for a missing
    // member at the end.
    const auto first = AnyCodableValue::parse(bodies[0]);
    EXPECT_EQ(*first["api_key"], AnyCodableValue("phc_test"));
    EXPECT_EQ(*first["event"], AnyCodableValue("project_opened"));
    EXPECT_EQ(*first["distinct_id"], AnyCodableValue(id));
    EXPECT_EQ(*(*first["properties"])["url"], AnyCodableValue("https://example.com/?<redacted>"));
    // An event captured without properties omits the member from its body instead of sending an
    // empty object.
    EXPECT_EQ(AnyCodableValue::parse(bodies[1])["properties"], nullptr);
}
