// The one way the application records usage events. Until a client is installed (which
// the launch does only when an analytics key is configured), nothing is captured.
//
//     Analytics::capture("project_opened", { { "source", "recents" } });
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvin::desktop {

// A list of texts is sent as an array.
using AnalyticsValue = std::variant<std::string, int64_t, double, bool, std::vector<std::string>>;
using AnalyticsProperties = std::map<std::string, AnalyticsValue, std::less<>>;

// Where captured events go: queues and sends them. Called from any thread.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    // `properties` is absent for an event captured without any.
    virtual void capture(std::string_view event, const std::optional<AnalyticsProperties>& properties) = 0;
};

struct Analytics {
    Analytics() = delete;

    // Hands the event to the installed client, if there is one: with its properties, or
    // without any when the map is empty (not with an empty map). Text values have the
    // user information, query and fragment of any URL in them redacted first.
    static void capture(std::string_view event, const AnalyticsProperties& properties = {});

    // The lower-cased host of a URL text; absent for absent, empty or unparsable text
    // and for a URL without a host.
    static std::optional<std::string> urlHost(const std::optional<std::string>& string);

    // Installs the process's client (replacing any); null captures nothing again.
    static void setClient(std::shared_ptr<AnalyticsClient> client);
};

} // namespace tolvin::desktop
