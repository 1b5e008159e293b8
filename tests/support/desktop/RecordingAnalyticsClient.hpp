// An analytics client for tests that keeps what it was handed, and a scope that installs
// a client for one test.
#pragma once

#include "Model/Services/Analytics.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop::testing {

class RecordingClient final : public AnalyticsClient {
public:
    struct Event {
        std::string name;
        std::optional<AnalyticsProperties> properties;
    };

    void capture(std::string_view event, const std::optional<AnalyticsProperties>& properties) override
    {
        events.push_back({ std::string(event), properties });
    }

    size_t count(std::string_view name) const
    {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const Event& event) { return event.name == name; }));
    }

    std::vector<Event> events;
};

struct ScopedClient {
    explicit ScopedClient(std::shared_ptr<AnalyticsClient> client) { Analytics::setClient(std::move(client)); }
    ~ScopedClient() { Analytics::setClient(nullptr); }
    ScopedClient(const ScopedClient&) = delete;
    ScopedClient& operator=(const ScopedClient&) = delete;
};

} // namespace tolvin::desktop::testing
