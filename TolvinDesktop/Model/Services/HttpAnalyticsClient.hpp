// The analytics client of the application: events posted as JSON to the analytics
// service, off the main thread, when (and only when) a project key is configured.
#pragma once

#include "Model/Services/Analytics.hpp"

#include "Platform/Environment.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Http.hpp"
#include "Platform/UserDefaults.hpp"

#include <optional>
#include <string>

namespace tolvin::desktop {

// No key is built in: it comes from the environment ("TOLVIN_ANALYTICS_API_KEY",
// "TOLVIN_ANALYTICS_HOST") or, failing that, from the settings ("analyticsProjectAPIKey",
// "analyticsIngestionHost").
struct AnalyticsConfiguration {
    std::string projectAPIKey;
    // An https base address (http only for a loopback host), without a trailing "/".
    std::string ingestionHost;

    // Absent unless both values are set, are not placeholders ("SET_ME", "replace-with…"),
    // and the host is an acceptable address.
    static std::optional<AnalyticsConfiguration> resolve(const EnvironmentMap& environment, UserDefaults& defaults);
};

// Posts each event to "<host>/capture/" as {"api_key", "event", "distinct_id",
// "properties", "timestamp"} ("properties" left out for an event without any), one
// request at a time on `sender`. Failures are logged (without the key) and dropped;
// events are not stored across runs.
class HttpAnalyticsClient final : public AnalyticsClient {
public:
    // `distinctID` names this installation to the service; `client` and `sender` must
    // outlive this object, and work the sender has not started when it goes is dropped
    // (so stop the sender first).
    HttpAnalyticsClient(AnalyticsConfiguration configuration, std::string distinctID, const HttpClient& client, Executor& sender);

    void capture(std::string_view event, const std::optional<AnalyticsProperties>& properties) override;

    // The installation's anonymous id from the settings ("analyticsDistinctID"), made
    // and stored on first use.
    static std::string distinctID(UserDefaults& defaults);

private:
    AnalyticsConfiguration m_configuration;
    std::string m_distinctID;
    const HttpClient& m_client;
    Executor& m_sender;
};

} // namespace tolvin::desktop
