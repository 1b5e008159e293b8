// Turns a browser capture into the link card the inbox shows for it: a placeholder at
// once, then the preview built by the core's link-preview service and finished with
// what the browser captured (its exact address, the selection, the page's HTML).
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxItemRecord.hpp"
#include "Model/ViewModels/LinkCardRecords.hpp"
#include "Platform/Url.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct BrowserInboxPreviewResult {
    CardData previewCard;
    // ready or failed.
    BrowserInboxPreviewState previewState = BrowserInboxPreviewState::failed;
    // "Invalid URL." or "Preview unavailable." exactly when failed.
    std::optional<std::string> failureDescription;
};

class BrowserInboxPreviewBuilder {
public:
    struct Services {
        // One build's preview service; empty: the core's LinkPreviewService.
        std::function<LinkCardServices::PreviewFetch(const LinkPreviewService::Config&)> makePreviewService;
        // The strict image check (at most its first 32 addresses pass); empty: the card
        // image helper's with the core's HTTP client.
        std::function<std::vector<Url>(const std::vector<Url>&)> validateImages;
    };

    BrowserInboxPreviewBuilder() = default;
    explicit BrowserInboxPreviewBuilder(Services services) : m_services(std::move(services)) { }

    // "Loading...", the normalised address, the trimmed selection as note; a new id each call.
    static CardData placeholderCard(const BrowserIngestionPayload& payload);
    // Blocks while the service and the image check work; any thread, any number at once.
    // Never throws.
    BrowserInboxPreviewResult buildPreview(const BrowserIngestionPayload& payload) const;
    // The captured address when it is http(s), as the browser had it; else none.
    static std::optional<std::string> sanitizedCapturedURLString(const std::optional<std::string>& value);

private:
    Services m_services;
};

} // namespace tolvin::desktop
