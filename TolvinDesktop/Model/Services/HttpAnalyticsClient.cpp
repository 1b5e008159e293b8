/*
 * Finds the analytics settings and sends events with them. Resolving needs both a key and an
 * acceptable host, so without them there is no configuration to build a client from. Capturing
 * builds the complete request on the calling thread and hands it to the sender, where it is sent
 * and failures are logged. Nothing is reported back to the caller and nothing is retried.
 */
#include "Model/Services/HttpAnalyticsClient.hpp"

#include "Model/Services/ServiceURLPolicy.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Log.hpp"
#include "Platform/Uuid.hpp"

namespace tolvin::desktop {

namespace {

const Logger& log()
{
    static const Logger logger { "com.tolvin.desktop", "analytics" };
    return logger;
}

// Matches the two prefixes only in the letter case written here, but "SET_ME" must be the whole
// value.
bool isPlaceholder(std::string_view value)
{
    return value.empty() || value == "SET_ME" || value.starts_with("replace-with") || value.starts_with("REPLACE_WITH");
}

// The environment wins over the stored settings. A placeholder counts as unset in both places, so
// "SET_ME" in the environment still lets a stored value through.
std::optional<std::string> setting(const EnvironmentMap& environment, std::string_view variable, UserDefaults& defaults,
    std::string_view key)
{
    if (auto value = environmentValue(environment, variable); value && !isPlaceholder(*value))
        return value;
    if (auto value = defaults.string(key); value && !isPlaceholder(*value))
        return value;
    return std::nullopt;
}

std::optional<std::string> acceptableHost(std::string host)
{
    // Removes every trailing slash before the check, so a base ending in "//" loses both and
    // adding "/capture/" later gives a single separator.
    while (host.ends_with('/'))
        host.pop_back();
    if (ServiceURLPolicy::isAcceptableServiceURL(host))
        return host;
    return std::nullopt;
}

AnyCodableValue jsonValue(const AnalyticsValue& value)
{
    return std::visit(
        [](const auto& payload) {
            // Lists of strings have to be converted item by item; the other alternatives construct
            // a JSON value directly.
            if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, std::vector<std::string>>) {
                AnyCodableValue::Array items;
                for (const auto& item : payload)
                    items.emplace_back(item);
                return AnyCodableValue(std::move(items));
            } else {
                return AnyCodableValue(payload);
            }
        },
        value);
}

} // namespace

std::optional<AnalyticsConfiguration> AnalyticsConfiguration::resolve(const EnvironmentMap& environment, UserDefaults& defaults)
{
    auto key = setting(environment, "TOLVIN_ANALYTICS_API_KEY", defaults, "analyticsProjectAPIKey");
    auto host = setting(environment, "TOLVIN_ANALYTICS_HOST", defaults, "analyticsIngestionHost");
    if (!key || !host)
        return std::nullopt;
    auto acceptable = acceptableHost(std::move(*host));
    if (!acceptable) {
        // Logged because a refused host is a configuration mistake, while a missing key or host
        // above simply means analytics are off.
        log().error("analytics_host_refused");
        return std::nullopt;
    }
    return AnalyticsConfiguration { std::move(*key), std::move(*acceptable) };
}

HttpAnalyticsClient::HttpAnalyticsClient(AnalyticsConfiguration configuration, std::string distinctID, const HttpClient& client,
    Executor& sender)
    : m_configuration(std::move(configuration))
    , m_distinctID(std::move(distinctID))
    , m_client(client)
    , m_sender(sender)
{
}

void HttpAnalyticsClient::capture(std::string_view event, const std::optional<AnalyticsProperties>& properties)
{
    JsonObject body {
        { "api_key", m_configuration.projectAPIKey },
        { "event", std::string(event) },
        { "distinct_id", m_distinctID },
    };
    // Properties that are present but empty are still sent, as an empty object; only an absent
    // value leaves the member out.
    if (properties) {
        JsonObject values;
        for (const auto& [name, value] : *properties)
            values.set(name, jsonValue(value));
        body.set("properties", std::move(values));
    }
    // Taken now, not when the request is sent, so time spent queued does not shift the event.
    body.set("timestamp", DateTime::formatISO8601Fractional(std::chrono::system_clock::now()));
    HttpRequest request {
        .method = "POST",
        .url = m_configuration.ingestionHost + "/capture/",
        .headers = { { "Content-Type", "application/json" } },
        .body = AnyCodableValue(std::move(body)).serialized(),
        .timeout = std::chrono::seconds(30),
    };
    // Refers to the client itself and not to this object, so a queued job needs the client alive
    // but not the HttpAnalyticsClient. The event name is copied because the caller's view may be
    // gone by then.
    m_sender.post([&client = m_client, request = std::move(request), name = std::string(event)] {
        // Standard exceptions end here, so a failed request does not reach the executor.
        try {
            const HttpResponse response = client.send(request);
            if (!response.isSuccessful())
                log().error("analytics_send_failed", { { "event", name }, { "status", response.statusCode } });
        } catch (const std::exception& error) {
            log().error("analytics_send_failed", { { "event", name }, { "error", error.what() } });
        }
    });
}

std::string HttpAnalyticsClient::distinctID(UserDefaults& defaults)
{
    constexpr std::string_view key = "analyticsDistinctID";
    // An empty stored id counts as none. A new one is stored before it is returned, so later calls
    // give the same id.
    if (auto stored = defaults.string(key); stored && !stored->empty())
        return *stored;
    std::string made = Uuid::random().uppercaseString();
    defaults.set(key, made);
    return made;
}

} // namespace tolvin::desktop
