// Where an inbox row's thumbnail comes from, and the web thumbnails of chat attachments and
// search results. The address is a page's image as the capture reported it, so it is
// outside input: only "http", "https" and "data:" addresses are
// read. A "file:" address (or any other) is refused, so a capture cannot make the
// application read a local file; web images are fetched without cookies or stored
// credentials, and every reply is capped in size.
#pragma once

#include "Model/Kit/Task.hpp"

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace tolvin {
class HttpClient;
}

namespace tolvin::desktop {

struct BrowserInboxThumbnailSource {
    BrowserInboxThumbnailSource() = delete;

    static constexpr size_t maximumBytes = size_t(8) << 20;
    // The longest side the thumbnail is decoded at (a 32-point square at twice the scale).
    static constexpr int decodedPixelSize = 64;

    // "http", "https" (any case) or "data:".
    static bool isAllowed(std::string_view url);
    // The bytes of a "data:" address (base64 or percent-encoded); none when malformed or
    // larger than maximumBytes.
    static std::optional<std::string> dataURLBytes(std::string_view url);
    // The image's bytes: none when refused, unreachable, answered with an error status
    // or too large. Blocks; for the worker.
    static std::optional<std::string> fetch(std::string_view url, const HttpClient& client, std::stop_token stop = {});
    // fetch() on the scheduler's worker; `client` must outlive the fetch (the process's).
    static Task<std::optional<std::string>> load(std::string url, const HttpClient& client);
};

} // namespace tolvin::desktop
