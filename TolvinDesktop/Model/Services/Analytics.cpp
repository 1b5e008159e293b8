/*
 * Passes events to one process-wide client, which `setClient` installs or replaces, and drops them
 * while there is none. String properties go through URL redaction on their way to the client.
 */
#include "Model/Services/Analytics.hpp"

#include "Platform/Log.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <mutex>

namespace tolvin::desktop {

namespace {

struct ClientSlot {
    std::mutex mutex;
    std::shared_ptr<AnalyticsClient> client;
};

ClientSlot& slot()
{
    static ClientSlot shared;
    return shared;
}

// Returns a shared copy, so the client is called outside the lock and stays alive even if another
// thread replaces it meanwhile.
std::shared_ptr<AnalyticsClient> currentClient()
{
    auto& shared = slot();
    const std::lock_guard lock(shared.mutex);
    return shared.client;
}

std::string lowercasedASCII(std::string text)
{
    // Bytes outside A to Z, including those of UTF-8 sequences, pass unchanged whatever the
    // locale.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return text;
}

} // namespace

void Analytics::capture(std::string_view event, const AnalyticsProperties& properties)
{
    const auto client = currentClient();
    if (!client)
        return;
    if (properties.empty()) {
        client->capture(event, std::nullopt);
        return;
    }
    // The caller's properties are constant, so a copy is redacted. Keys, the event name and values
    // of other types go out as given.
    AnalyticsProperties redacted = properties;
    for (auto& [key, value] : redacted) {
        if (auto* text = std::get_if<std::string>(&value))
            *text = redactURLSecrets(*text);
    }
    client->capture(event, redacted);
}

std::optional<std::string> Analytics::urlHost(const std::optional<std::string>& string)
{
    if (!string || string->empty())
        return std::nullopt;
    const auto url = Url::parse(*string);
    if (!url)
        return std::nullopt;
    const auto host = url->host();
    if (!host || host->empty())
        return std::nullopt;
    return lowercasedASCII(*host);
}

void Analytics::setClient(std::shared_ptr<AnalyticsClient> client)
{
    auto& shared = slot();
    const std::lock_guard lock(shared.mutex);
    // A null client switches capturing off.
    shared.client = std::move(client);
}

} // namespace tolvin::desktop
