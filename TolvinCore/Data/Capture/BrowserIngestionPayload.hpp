// One web page as a browser extension captured it: the record the browser hosts queue
// for the desktop inbox, the Safari host writes as a capture result, and the core's own
// background captures produce. Its JSON form (camel-case keys) is the one wire format
// every writer and reader of captures follows.
//
//     const auto payload = BrowserIngestionPayload::fromJSONText(fileBytes); // throws DecodingError
//     std::string text = payload.toJSON().serialized();
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Hasher.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace tolvin {

struct BrowserIngestionPayload {
    // What the user had selected in the page. An empty selection (`{}`) is a value of its
    // own, distinct from no selection.
    struct Selection {
        std::optional<std::string> text {};
        std::optional<std::string> html {};

        AnyCodableValue toJSON() const;
        static Selection fromJSON(const AnyCodableValue& json);

        bool operator==(const Selection& other) const;
        void hash(Hasher& hasher) const { hasher.combine(std::tie(text, html)); }
    };

    // The page address as the browser reported it.
    std::string url {};
    // The capture request this answers; the lower-case UUID text when the system asked.
    std::optional<std::string> requestId {};
    std::optional<std::string> title {};
    // The serialised page.
    std::optional<std::string> html {};
    // A task the user attached to the capture.
    std::optional<std::string> taskPrompt {};
    // Image addresses in the order the extension listed them.
    std::optional<std::vector<std::string>> images {};
    std::optional<Selection> selection {};
    std::optional<Date> capturedAt {};
    // "page", "selection" or "image".
    std::optional<std::string> mode {};
    std::optional<int64_t> tabId {};
    std::optional<int64_t> windowId {};
    // The producer: a browser, or "TolvinShadowWebView" / "TolvinURLSessionFallback".
    std::optional<std::string> sourceApplication {};
    std::optional<std::string> version {};
    std::optional<std::string> userAgent {};

    // `url` without fragment and tracking query items (URLTools::normalize).
    std::string normalizedURL() const;
    // The host of normalizedURL() as written; absent when it does not parse or has none.
    std::optional<std::string> host() const;

    // "url" first, then every present field in declaration order; absent fields are left
    // out, never written as null. "capturedAt" is ISO 8601 text that reads back to the
    // same instant.
    AnyCodableValue toJSON() const;
    // Other keys are ignored; null reads as absent; any wrong type rejects the whole
    // payload. "capturedAt" must be ISO 8601 text with or without a fraction of a second,
    // else the error is "Cannot decode date: " and the text.
    static BrowserIngestionPayload fromJSON(const AnyCodableValue& json);
    // Reads a JSON text; text that is not JSON throws DecodingError too.
    static BrowserIngestionPayload fromJSONText(std::string_view text);

    // The payload date rule on its own: fractional ISO 8601 first, then whole seconds.
    static Date decodeCapturedAt(const AnyCodableValue& value);

    // Field by field; texts by canonical equivalence, dates as exact instants.
    bool operator==(const BrowserIngestionPayload& other) const;
    // Every field in declaration order, optional ones after a presence marker.
    void hash(Hasher& hasher) const;

private:
    auto members() const
    {
        return std::tie(url, requestId, title, html, taskPrompt, images, selection, capturedAt, mode, tabId, windowId,
            sourceApplication, version, userAgent);
    }
};

} // namespace tolvin
