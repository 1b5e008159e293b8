// One page capture waiting in the browser inbox, as the inbox keeps it in memory and in
// its file: the capture, its preview card and where building that preview stands.
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Model/Models/CardData.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

// The preview is being built, was built, could not be built, or the item is being placed
// on a board. Raw values are the names.
enum class BrowserInboxPreviewState { loading, ready, failed, materializing };

std::string_view previewStateRawValue(BrowserInboxPreviewState state);
std::optional<BrowserInboxPreviewState> previewStateFromRawValue(std::string_view raw);

// The key two deliveries of one capture share: "request:<id>" when the capture answers a
// request, else its capture time (three decimals), address, mode, source, title,
// selection and task joined by "|".
std::string browserInboxEventDeduplicationKey(const BrowserIngestionPayload& payload, Date capturedAt);

struct BrowserInboxItemRecord {
    Uuid id = Uuid::random();
    Date capturedAt {};
    BrowserIngestionPayload payload {};
    std::optional<CardData> previewCard {};
    BrowserInboxPreviewState previewState = BrowserInboxPreviewState::loading;
    std::optional<std::string> failureDescription {};

    // The payload's address without fragment and tracking items.
    std::string normalizedURL() const;
    // The preview card's domain; without a card, the address's host, else the address.
    std::string displayDomain() const;
    // The first non-blank of the card's title, the payload's title and the address;
    // "Untitled Link" when all are blank.
    std::string routingDebugTitle() const;
    std::string eventDeduplicationKey() const { return browserInboxEventDeduplicationKey(payload, capturedAt); }
    // The preview card, else the placeholder the preview builder makes for the payload.
    CardData loadingPlaceholderCard() const;

    // The item file's object: compact, keys sorted, "/" written "\/", every date in whole
    // seconds with "Z"; absent members are left out.
    AnyCodableValue toJSON() const;
    std::string fileBytes() const;
    // Throws DecodingError when a required key is missing, "capturedAt" is not a whole
    // second ISO 8601 date or the state is not one of the four.
    static BrowserInboxItemRecord fromJSON(const AnyCodableValue& json);
    static BrowserInboxItemRecord fromFileBytes(std::string_view bytes);

    bool operator==(const BrowserInboxItemRecord& other) const;
};

} // namespace tolvin::desktop
