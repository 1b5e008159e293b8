// Pulling in the linked stylesheets of a thin capture: the decision, and the bounded,
// parallel download.
#include "Agent/Tools/WebStyle/ExtractWebStyleTool.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tolvin {

namespace {

constexpr size_t minimumByteCap = 1024;

bool isWebScheme(const Url& url)
{
    if (!url.scheme())
        return false;
    const std::string scheme = unicode::lowercased(*url.scheme());
    return scheme == "http" || scheme == "https";
}

// Invalid sequences (a character cut by the cap included) become U+FFFD.
std::string decodingUTF8(std::string bytes)
{
    if (unicode::isValidUTF8(bytes))
        return bytes;
    return unicode::fromUTF16(unicode::toUTF16(bytes));
}

// One stylesheet's text: an http(s) address answered 2xx whose body, cut at `cap` bytes
// as it arrives, holds "{" and ":". Nothing for every failure.
std::optional<std::string> fetchStylesheet(const std::string& urlString, double timeout, size_t cap, const HttpClient& client, std::stop_token stop)
{
    const auto url = Url::parse(urlString);
    if (!url || !isWebScheme(*url))
        return std::nullopt;
    HttpRequest request { .method = "GET", .url = urlString, .timeout = std::chrono::duration<double>(timeout) };
    request.headers.set("Accept", "text/css,*/*;q=0.1");
    int status = 0;
    std::string body;
    try {
        client.stream(
            request, [&](const HttpResponse& head) { status = head.statusCode; },
            [&](std::string_view bytes) {
                if (status < 200 || status > 299)
                    return HttpClient::BodyAction::stop;
                body.append(bytes.substr(0, cap - body.size()));
                return body.size() >= cap ? HttpClient::BodyAction::stop : HttpClient::BodyAction::readMore;
            },
            stop);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (status < 200 || status > 299)
        return std::nullopt;
    std::string text = decodingUTF8(std::move(body));
    if (text.find('{') == std::string::npos || text.find(':') == std::string::npos)
        return std::nullopt;
    return text;
}

} // namespace

int ExtractWebStyleTool::tokenFamilyCount(const ExtractedStyleCapsule& capsule)
{
    const auto isPresent = [](std::initializer_list<const std::vector<StyleValueFrequency>*> lists) {
        return std::any_of(lists.begin(), lists.end(), [](const auto* list) { return !list->empty(); });
    };
    return int(isPresent({ &capsule.paletteAll, &capsule.paletteBackground, &capsule.paletteText }))
        + int(isPresent({ &capsule.fontFamilies, &capsule.fontSizes, &capsule.fontWeights }))
        + int(isPresent({ &capsule.spacingValues, &capsule.radii, &capsule.shadows }))
        + int(isPresent({ &capsule.durations, &capsule.easings }));
}

bool ExtractWebStyleTool::shouldHydrateExternalCSS(const ExtractedStyleCapsule& capsule)
{
    if (capsule.externalStylesheetURLs.empty())
        return false;
    const int64_t threshold = capsule.computedStyleSampledNodeCount >= 20 ? 120 : 220;
    if (capsule.declarationCount < threshold)
        return true;
    return tokenFamilyCount(capsule) < 3;
}

std::vector<std::string> ExtractWebStyleTool::fetchExternalStylesheets(const std::vector<std::string>& urls, double timeout, int64_t maxBytes)
{
    return fetchExternalStylesheets(urls, timeout, maxBytes, HttpClient::shared());
}

std::vector<std::string> ExtractWebStyleTool::fetchExternalStylesheets(const std::vector<std::string>& urls, double timeout, int64_t maxBytes,
    const HttpClient& client)
{
    const size_t count = std::min(urls.size(), maximumStylesheetDownloads);
    if (count == 0)
        return {};
    const size_t cap = size_t(std::max<int64_t>(maxBytes, int64_t(minimumByteCap)));

    std::mutex mutex;
    std::condition_variable allFinished;
    size_t finished = 0;
    std::vector<std::string> texts;
    // Stops every download still running when the whole time is up; the request's own
    // time-out only limits silence.
    std::stop_source wholeTimeLimit;
    {
        std::vector<std::jthread> downloads;
        downloads.reserve(count);
        for (size_t index = 0; index < count; ++index) {
            downloads.emplace_back([&, urlString = urls[index]] {
                auto text = fetchStylesheet(urlString, timeout, cap, client, wholeTimeLimit.get_token());
                const std::lock_guard lock(mutex);
                if (text && !unicode::trimmingWhitespace(*text).empty())
                    texts.push_back(std::move(*text));
                ++finished;
                allFinished.notify_all();
            });
        }
        std::unique_lock lock(mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(std::clamp(timeout, 0.0, 86400.0)));
        if (!allFinished.wait_until(lock, deadline, [&] { return finished == count; }))
            wholeTimeLimit.request_stop();
    }
    return texts;
}

} // namespace tolvin
