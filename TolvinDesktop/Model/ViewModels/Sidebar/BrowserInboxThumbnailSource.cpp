/*
 * Turns a thumbnail address into image bytes, either by decoding a "data:" address in place or by
 * streaming a web reply. fetch() checks the scheme first, then hands data addresses to
 * dataURLBytes() and collects other replies chunk by chunk. A failed request comes back as no
 * value, and load() runs the same path on a worker.
 */
#include "Model/ViewModels/Sidebar/BrowserInboxThumbnailSource.hpp"

#include "Model/Kit/Awaiters.hpp"

#include "Platform/AsciiCase.hpp"
#include "Platform/Base64.hpp"
#include "Platform/Error.hpp"
#include "Platform/Http.hpp"
#include "Platform/Url.hpp"

namespace tolvin::desktop {

namespace {

std::string_view schemeOf(std::string_view url)
{
    const auto colon = url.find(':');
    return colon == std::string_view::npos ? std::string_view {} : url.substr(0, colon);
}

} // namespace

bool BrowserInboxThumbnailSource::isAllowed(std::string_view url)
{
    const std::string scheme = ascii::lowercased(schemeOf(url));
    if (scheme == "data")
        return true;
    // The slashes are required as well: "http:image.png" has an accepted scheme but is refused.
    return (scheme == "http" || scheme == "https") && url.substr(scheme.size()).starts_with("://");
}

std::optional<std::string> BrowserInboxThumbnailSource::dataURLBytes(std::string_view url)
{
    if (ascii::lowercased(schemeOf(url)) != "data")
        return std::nullopt;
    const auto comma = url.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    // The scheme check puts the colon at index 4, so the first comma is at 5 or later and the
    // subtraction cannot wrap. In "data:image/png;base64,AAAA" the comma is at 21 and the header
    // is "image/png;base64".
    const std::string_view header = url.substr(5, comma - 5);
    const std::string_view body = url.substr(comma + 1);
    // Decoded base64 is three quarters of its text; percent-decoding never grows.
    if (body.size() / 4 * 3 > maximumBytes)
        return std::nullopt;
    if (ascii::lowercased(header).ends_with(";base64")) {
        auto bytes = Base64::decode(body);
        if (!bytes)
            return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    auto decoded = Url::percentDecoded(body);
    // The estimate above lets text of up to about four thirds of the limit through, so
    // percent-decoded bytes are measured again.
    if (!decoded || decoded->size() > maximumBytes)
        return std::nullopt;
    return decoded;
}

std::optional<std::string> BrowserInboxThumbnailSource::fetch(std::string_view url, const HttpClient& client, std::stop_token stop)
{
    if (!isAllowed(url))
        return std::nullopt;
    if (ascii::lowercased(schemeOf(url)) == "data")
        return dataURLBytes(url);
    HttpRequest request;
    request.url = std::string(url);
    request.timeout = std::chrono::seconds(30);
    std::string body;
    bool tooLarge = false;
    bool successful = false;
    try {
        client.stream(
            request, [&](const HttpResponse& head) { successful = head.isSuccessful(); },
            [&](std::string_view bytes) {
                if (!successful)
                    return HttpClient::BodyAction::stop;
                // Checked before appending, so body never exceeds maximumBytes. With 8388600 bytes
                // held, a chunk of 8 still fits and one of 9 stops the stream.
                if (body.size() + bytes.size() > maximumBytes) {
                    tooLarge = true;
                    return HttpClient::BodyAction::stop;
                }
                body.append(bytes);
                return HttpClient::BodyAction::readMore;
            },
            stop);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // After a stop at the size limit body holds only the start of the image, so it is dropped
    // rather than returned.
    if (!successful || tooLarge || body.empty())
        return std::nullopt;
    return body;
}

Task<std::optional<std::string>> BrowserInboxThumbnailSource::load(std::string url, const HttpClient& client)
{
    const HttpClient* fetcher = &client;
    // The worker gets its own copy of the address but only a pointer to the client. No stop token
    // is passed on, so nothing here interrupts a fetch that has begun.
    auto work = onWorker([url, fetcher] { return fetch(url, *fetcher); });
    auto bytes = co_await work;
    co_return bytes;
}

} // namespace tolvin::desktop
