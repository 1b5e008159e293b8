/*
 * Turns the address text of a card into a URL, collects image addresses from a web page and checks
 * whether such addresses yield a usable image. Text goes through an ordered chain of rules in
 * url(), where the first match decides. A page is streamed up to a byte limit, searched with
 * regular expressions, and its candidates are resolved, filtered and deduplicated. Validation
 * moves from cheap to costly: a HEAD request, a ranged GET, then a full download and decode. The
 * helpers keep no state apart from regular expressions built once, so validation can run on
 * several threads with one shared client.
 */
#include "Model/Services/CardTools/CardImageHelper.hpp"

#include "Data/Model/ImageHeuristics.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Http.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/ImageHeader.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Regex.hpp"
#include "Platform/TextDecoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <future>
#include <iterator>
#include <set>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view imageAccept = "image/*,*/*;q=0.8";
constexpr std::string_view imageUserAgent = "Mozilla/5.0";
constexpr std::string_view pageAccept = "text/html,application/xhtml+xml";
// Used in two ways by isLikelyImageURL: as a whole path extension, and as a token found anywhere
// in a query value. Entries must be lower case, because both sides are lowercased before they are
// compared.
constexpr std::array imageExtensions { "jpg", "jpeg", "png", "gif", "webp", "avif", "bmp" };
constexpr std::array formatQueryNames { "format", "fm", "ext", "type", "image", "img" };

// What a single probe concluded. An inconclusive result does not reject the URL; it makes
// validateImageURL go on to the next step.
enum class ValidationState { valid, invalid, inconclusive };

// Splits at every separator. With keepEmpty, "a//b" gives "a", "" and "b", and an empty text gives
// one empty part; without it, "a//b" gives "a" and "b", and an empty text gives nothing.
std::vector<std::string> split(std::string_view text, char separator, bool keepEmpty)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        const std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (keepEmpty || !part.empty())
            parts.emplace_back(part);
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : "/") + part;
    return text;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again: "." to "\." turns "a.b" into "a\.b" and ends. `from` must not be empty, since an
// empty text is found at every position and the loop would not finish.
std::string replacingAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string percentDecodedOrSame(const std::string& text)
{
    auto decoded = Url::percentDecoded(text);
    return decoded ? std::move(*decoded) : text;
}

bool isDotPart(std::string_view part)
{
    return part == "." || part == "..";
}

Url standardizedFile(const fs::path& path)
{
    return Url::fromFilePath(path.lexically_normal());
}

// The cleaned path below "resources" that a resource tail names; none when any part,
// once percent-decoded, is empty, "." or "..", or holds a separator or ":".
std::optional<std::string> sanitizeRelativeResourceTail(std::string_view tail)
{
    const std::string trimmed = unicode::trimmingWhitespace(tail);
    if (trimmed.empty())
        return std::nullopt;
    // Empty parts are kept here so that the loop can refuse them: "a//b.png" and "a/" both give
    // none instead of being quietly tidied.
    std::vector<std::string> parts = split(trimmed, '/', true);
    for (auto& part : parts) {
        // The checks run on the decoded part, because a separator or dot part that shows up only
        // after decoding would still change where the path leads.
        part = percentDecodedOrSame(part);
        if (part.empty() || isDotPart(part) || part.find_first_of("/\\:") != std::string::npos)
            return std::nullopt;
    }
    return joined(parts);
}

// Gives the path below "resources", without that folder's name, or none when the text is no
// resource path. For example "/.\Resources\a.png" becomes "/./Resources/a.png", then
// "./Resources/a.png", then "Resources/a.png", and the result is "a.png".
std::optional<std::string> relativeResourcePath(std::string_view text)
{
    std::string value = unicode::trimmingWhitespace(text);
    if (value.empty())
        return std::nullopt;
    std::ranges::replace(value, '\\', '/');
    // A text made only of slashes has no other character to find, so it is erased whole and then
    // fails the prefix test.
    const size_t slashes = value.find_first_not_of('/');
    value.erase(0, slashes == std::string::npos ? value.size() : slashes);
    while (value.starts_with("./"))
        value.erase(0, 2);
    value = percentDecodedOrSame(value);
    if (!ascii::lowercased(value).starts_with("resources/"))
        return std::nullopt;
    // The 10 is the length of "resources/". The prefix was compared in lower case, but the tail is
    // cut from `value` itself and keeps its case.
    return sanitizeRelativeResourceTail(std::string_view(value).substr(10));
}

std::optional<Url> projectResourceURL(std::string_view relativePath, const std::optional<fs::path>& projectURL)
{
    if (!projectURL)
        return std::nullopt;
    // Both paths are normalised as text before the comparison. Appending an absolute path would
    // replace the root altogether, and the containment check turns that away too.
    const fs::path root = (*projectURL / "resources").lexically_normal();
    const fs::path candidate = (root / fs::path(relativePath)).lexically_normal();
    if (!CardImageHelper::isPathWithin(root, candidate))
        return std::nullopt;
    return Url::fromFilePath(candidate);
}

// A "tolvin-resource" URL's host and path as a resource path, then its file.
std::optional<Url> projectResourceURL(const Url& url, const std::optional<fs::path>& projectURL)
{
    if (ascii::lowercased(url.scheme().value_or("")) != "tolvin-resource")
        return std::nullopt;
    const std::string host = ascii::lowercased(unicode::trimmingWhitespace(url.host().value_or("")));
    const std::string path = url.path().value_or("");
    const auto relative = relativeResourcePath(host.empty() ? path : host + path);
    return relative ? projectResourceURL(*relative, projectURL) : std::nullopt;
}

std::optional<Url> projectLocalURL(std::string_view text, const std::optional<fs::path>& projectURL)
{
    if (!projectURL)
        return std::nullopt;
    // Text that carries a scheme is left to the URL rules at the end of url(), so that a web
    // address is not taken for a folder name inside the project.
    if (const auto parsed = Url::parse(text); parsed && parsed->scheme())
        return std::nullopt;
    std::string value = unicode::trimmingWhitespace(text);
    std::ranges::replace(value, '\\', '/');
    while (value.starts_with("./"))
        value.erase(0, 2);
    if (value.empty() || value.starts_with('/'))
        return std::nullopt;
    // Empty parts are dropped here, unlike in a resource path, so "a//b.png" names the same file
    // as "a/b.png". The path is later rebuilt from these checked parts, not from the raw text.
    const std::vector<std::string> parts = split(value, '/', false);
    if (parts.empty() || parts.front() == ".tolvin")
        return std::nullopt;
    for (const auto& part : parts) {
        if (isDotPart(part) || part.find(':') != std::string::npos)
            return std::nullopt;
    }
    const fs::path root = projectURL->lexically_normal();
    const fs::path candidate = (root / fs::path(joined(parts))).lexically_normal();
    if (!CardImageHelper::isPathWithin(root, candidate))
        return std::nullopt;
    return Url::fromFilePath(candidate);
}

// The lowercased text after the last dot of the last path component: "a/photo.JPG" gives "jpg". A
// dot in a folder name does not count, and a name that only starts with a dot, such as ".png", has
// no extension.
std::string pathExtension(const Url& url)
{
    const std::string path = url.path().value_or("");
    const size_t slash = path.rfind('/');
    const std::string_view last = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return ascii::lowercased(last.substr(dot + 1));
}

// MARK: Discovery

std::vector<std::string> captures(const Regex& pattern, std::string_view text)
{
    // Collects the first group of each match. A matching error is not passed on to the caller;
    // whatever was gathered before it is returned, so a page that is hard to match costs images
    // but does not fail the search.
    std::vector<std::string> found;
    try {
        for (const auto& match : pattern.allMatches(text)) {
            if (const auto group = match.group(1))
                found.emplace_back(*group);
        }
    } catch (const RegexError&) {
    }
    return found;
}

std::vector<std::string> metaImageCandidates(std::string_view html)
{
    // For each key, the property-first form then the content-first form.
    static const std::vector<Regex> patterns = [] {
        std::vector<Regex> built;
        // The key order sets the order of the candidates, and extractImageURLs keeps only the
        // first few. The closing quote in both patterns stops "twitter:image" from also matching
        // "twitter:image:src".
        for (const std::string_view key : { "og:image", "twitter:image", "twitter:image:src" }) {
            const std::string escaped = replacingAll(std::string(key), ".", "\\.");
            built.push_back(Regex::fixed("(?is)<meta[^>]+(?:property|name)=[\"']" + escaped + "[\"'][^>]*content=[\"']([^\"']+)[\"']"));
            built.push_back(Regex::fixed("(?is)<meta[^>]+content=[\"']([^\"']+)[\"'][^>]+(?:property|name)=[\"']" + escaped + "[\"']"));
        }
        return built;
    }();
    std::vector<std::string> candidates;
    for (const auto& pattern : patterns)
        std::ranges::move(captures(pattern, html), std::back_inserter(candidates));
    return candidates;
}

std::vector<std::string> imgSrcCandidates(std::string_view html)
{
    static const Regex pattern = Regex::fixed("(?is)<img[^>]+src=[\"']([^\"']+)[\"']");
    return captures(pattern, html);
}

// An absent scheme equals neither text, so it counts as not web. The comparison is case-sensitive.
bool isWebScheme(const std::optional<std::string>& scheme)
{
    return scheme == "http" || scheme == "https";
}

std::optional<Url> resolveImageURL(std::string_view candidate, const Url& baseURL)
{
    // Attribute values in HTML write "&" as "&amp;". Without this step a query such as
    // "?w=1&amp;h=2" would be requested with a wrong parameter name.
    const std::string text = replacingAll(unicode::trimmingWhitespace(candidate), "&amp;", "&");
    if (text.empty() || text.starts_with("data:"))
        return std::nullopt;
    // An address that starts with "//" names a host but no scheme, so it borrows that of the page.
    // It has to be handled before the general parse, which would find no web scheme in it.
    if (text.starts_with("//") && baseURL.scheme())
        return Url::parse(*baseURL.scheme() + ":" + text);
    if (auto parsed = Url::parse(text); parsed && isWebScheme(parsed->scheme()))
        return CardImageHelper::normalizeURL(*parsed);
    auto resolved = Url::resolve(text, baseURL);
    if (!resolved || !isWebScheme(resolved->scheme()))
        return std::nullopt;
    return CardImageHelper::normalizeURL(*resolved);
}

// Searches the whole address, not just the file name, so "sprite" in a folder, host or query also
// drops the candidate.
bool isLowQualityCandidate(const Url& url)
{
    const std::string text = ascii::lowercased(url.string());
    return text.find("favicon") != std::string::npos || text.find("sprite") != std::string::npos || pathExtension(url) == "ico";
}

// MARK: Probes

HttpRequest imageRequest(const Url& url, std::string method, std::chrono::seconds timeout)
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = url.string();
    request.timeout = timeout;
    request.headers.set("Accept", imageAccept);
    request.headers.set("User-Agent", imageUserAgent);
    return request;
}

bool hasImageContentType(const HttpResponse& response)
{
    const auto type = response.headers.value("Content-Type");
    return type && ascii::lowercased(*type).find("image") != std::string::npos;
}

// Never answers invalid: a server may refuse HEAD and still serve the image to a GET, so anything
// but a success with an image content type leaves the decision to getValidate.
ValidationState headValidate(const Url& url, const HttpClient& client)
{
    try {
        const HttpResponse response = client.send(imageRequest(url, "HEAD", CardImageHelper::headTimeout));
        return response.isSuccessful() && hasImageContentType(response) ? ValidationState::valid : ValidationState::inconclusive;
    } catch (const std::exception&) {
        return ValidationState::inconclusive;
    }
}

// The first bytes of the body; a server that ignores the range is cut off after them.
ValidationState getValidate(const Url& url, const HttpClient& client)
{
    HttpRequest request = imageRequest(url, "GET", CardImageHelper::rangedTimeout);
    // Both ends of a byte range are inclusive, hence the minus one: 4096 bytes are "bytes=0-4095".
    request.headers.set("Range", "bytes=0-" + std::to_string(CardImageHelper::rangedProbeBytes - 1));
    HttpResponse head;
    std::string bytes;
    try {
        client.stream(
            request, [&](const HttpResponse& response) { head = response; },
            [&](std::string_view piece) {
                // `bytes` never grows past the limit, so the subtraction cannot wrap around. With
                // 4000 bytes held and a piece of 500, 96 are appended and the transfer is stopped.
                bytes.append(piece.substr(0, CardImageHelper::rangedProbeBytes - bytes.size()));
                return bytes.size() < CardImageHelper::rangedProbeBytes ? HttpClient::BodyAction::readMore : HttpClient::BodyAction::stop;
            });
    } catch (const std::exception&) {
        return ValidationState::inconclusive;
    }
    // A transfer error above is inconclusive, but a server that answered with a failing status has
    // spoken, and validateImageURL then refuses the URL in both modes.
    if (!head.isSuccessful())
        return ValidationState::invalid;
    if (hasImageContentType(head))
        return ValidationState::valid;
    // Without an image content type the first bytes decide, which accepts images served under a
    // generic type.
    return CardImageHelper::looksLikeImageData(bytes) ? ValidationState::valid : ValidationState::invalid;
}

// Thrown by the body callback of strictDecodeValidate to give up a download. It does not derive
// from std::exception, so only a catch-all handler takes it.
struct TooLarge { };

bool strictDecodeValidate(const Url& url, const HttpClient& client)
{
    HttpResponse head;
    std::string body;
    try {
        client.stream(
            imageRequest(url, "GET", CardImageHelper::downloadTimeout), [&](const HttpResponse& response) { head = response; },
            [&](std::string_view piece) {
                // Comparing with the room left, before appending, keeps `body` within the limit
                // and avoids an overflowing sum. A body of exactly maximumImageBytes passes; one
                // more byte is refused. The image is not cut short as a page is, since a partial
                // image proves nothing.
                if (piece.size() > CardImageHelper::maximumImageBytes - body.size())
                    throw TooLarge {};
                body.append(piece);
                return HttpClient::BodyAction::readMore;
            });
    } catch (...) {
        return false;
    }
    // The cheap conditions come first and the decode after them. The decode has to precede the
    // size test, because the size test answers "not too small" for bytes whose header cannot be
    // read.
    return head.isSuccessful() && !body.empty() && CardImageHelper::isDecodableImageData(body) && !CardImageHelper::isTooSmallDecodedImageData(body);
}

bool validateLocalImageURL(const Url& url)
{
    const auto path = CardImageHelper::standardized(url).filePath();
    if (!path)
        return false;
    // Only a regular file, and no more of it than a downloaded image may hold: a pipe or a
    // device is refused at once rather than read without end.
    std::string bytes;
    try {
        bytes = FileSystem::readRegularFile(*path, CardImageHelper::maximumImageBytes);
    } catch (const std::exception&) {
        return false;
    }
    if (bytes.empty() || !CardImageHelper::isDecodableImageData(bytes))
        return false;
    return !CardImageHelper::isTooSmallDecodedImageData(bytes);
}

} // namespace

// MARK: Resolving

fs::path CardImageHelper::homeFolder()
{
    return Paths::expandingTilde("~").value_or(fs::path());
}

bool CardImageHelper::isPathWithin(const fs::path& root, const fs::path& candidate)
{
    const std::string rootPath = root.lexically_normal().string();
    const std::string candidatePath = candidate.lexically_normal().string();
    if (rootPath == candidatePath)
        return true;
    // The trailing slash makes the prefix end at a component boundary: "/p/resources2/a" is not
    // inside "/p/resources". A root of "/" already ends in one and must not get a second.
    const std::string prefix = rootPath.ends_with('/') ? rootPath : rootPath + "/";
    return candidatePath.starts_with(prefix);
}

Url CardImageHelper::standardized(const Url& url)
{
    if (const auto path = url.filePath())
        return standardizedFile(*path);
    return url;
}

Url CardImageHelper::normalizeURL(const Url& url)
{
    const std::string scheme = ascii::lowercased(url.scheme().value_or(""));
    if (scheme == "http") {
        // Only the scheme's own characters are replaced; everything from the colon on is kept as
        // written. The scheme is known to be present here, since it compared equal to "http".
        auto rebuilt = Url::parse("https" + url.string().substr(url.scheme()->size()));
        return rebuilt ? std::move(*rebuilt) : url;
    }
    if (scheme == "file")
        return standardized(url);
    return url;
}

// The order of the rules matters. "/resources/a.png" is both a resource path and an absolute path,
// and with a project the first reading wins.
std::optional<Url> CardImageHelper::url(std::optional<std::string_view> text, const std::optional<fs::path>& projectURL)
{
    if (!text)
        return std::nullopt;
    const std::string value = unicode::trimmingWhitespace(*text);
    if (value.empty())
        return std::nullopt;

    // A resource path without a project gives no URL here and falls through, so "/resources/a.png"
    // is then read as an absolute path.
    if (const auto relative = relativeResourcePath(value)) {
        if (auto resource = projectResourceURL(*relative, projectURL))
            return resource;
    }
    // A "~" path that cannot be expanded ends the search with none rather than being tried as a
    // project file or a URL.
    if (value.starts_with('~')) {
        const auto expanded = Paths::expandingTilde(value);
        return expanded ? std::optional(standardizedFile(*expanded)) : std::nullopt;
    }
    if (value.starts_with('/'))
        return standardizedFile(fs::path(value));
    if (auto local = projectLocalURL(*text, projectURL))
        return local;
    const auto parsed = Url::parse(value);
    if (!parsed)
        return std::nullopt;
    if (auto resource = projectResourceURL(*parsed, projectURL))
        return resource;
    return normalizeURL(*parsed);
}

// Because texts without a result are dropped, a position in the result does not correspond to the
// same position in `texts`.
std::vector<Url> CardImageHelper::urls(const std::vector<std::string>& texts, const std::optional<fs::path>& projectURL)
{
    std::vector<Url> resolved;
    for (const auto& text : texts) {
        if (auto found = url(text, projectURL))
            resolved.push_back(std::move(*found));
    }
    return resolved;
}

std::optional<Url> CardImageHelper::permittedLocalFileURL(std::string_view text, const std::optional<fs::path>& projectURL, const fs::path& homeFolder)
{
    const auto resolved = url(text, projectURL);
    const auto path = resolved ? resolved->filePath() : std::nullopt;
    if (!path)
        return std::nullopt;
    // The path as written, before standardising folds its dot components away.
    std::string written = unicode::trimmingWhitespace(text);
    // A file URL is judged by its path, other text after percent-decoding, so that an encoded dot
    // component is noticed as well.
    if (const auto parsed = Url::parse(written); parsed && parsed->isFileURL())
        written = parsed->path().value_or("");
    else
        written = percentDecodedOrSame(written);
    std::ranges::replace(written, '\\', '/');
    while (written.starts_with("./"))
        written.erase(0, 2);
    // Refuses dot components even where the resolved path would be acceptable: url() folds
    // "/p/a/../b.png" into "/p/b.png", but the written form still holds ".." and gives none.
    for (const auto& part : split(written, '/', false)) {
        if (isDotPart(part))
            return std::nullopt;
    }
    // Decided on the file the path reaches: a link inside the project to a file elsewhere
    // is as far outside as its target.
    const bool inProject = projectURL && FileSystem::isContained(*path, *projectURL);
    // An empty home folder means it is unknown, and a relative one would depend on the working
    // directory; neither may grant access.
    const bool inHome = !homeFolder.empty() && homeFolder.is_absolute() && FileSystem::isContained(*path, homeFolder);
    if (!inProject && !inHome)
        return std::nullopt;
    return standardizedFile(*path);
}

// MARK: Page images

std::vector<Url> CardImageHelper::discoverImages(std::string_view pageURL, const HttpClient& client, std::stop_token stop)
{
    const auto parsed = Url::parse(pageURL);
    if (!parsed)
        return {};
    const Url page = normalizeURL(*parsed);
    HttpRequest request;
    request.url = page.string();
    request.timeout = pageTimeout;
    request.headers.set("Accept", pageAccept);
    HttpResponse head;
    std::string body;
    try {
        client.stream(
            request, [&](const HttpResponse& response) { head = response; },
            [&](std::string_view piece) {
                // Caps the page in the same way as the ranged probe. Reaching the limit is no
                // failure: the part read so far is still searched.
                body.append(piece.substr(0, maximumPageBytes - body.size()));
                return body.size() < maximumPageBytes ? HttpClient::BodyAction::readMore : HttpClient::BodyAction::stop;
            },
            stop);
    } catch (const std::exception&) {
        return {};
    }
    if (!head.isSuccessful())
        return {};
    // Bytes that are not valid UTF-8 are read as Latin-1, where every byte stands for a character.
    // The ASCII tag and attribute names the patterns look for stay the same either way.
    const std::string text = unicode::isValidUTF8(body) ? body : TextDecoding::decodeLatin1(body);
    return extractImageURLs(text, page);
}

std::vector<Url> CardImageHelper::extractImageURLs(std::string_view html, const Url& baseURL)
{
    std::vector<std::string> candidates = metaImageCandidates(html);
    // Decided on the raw candidates, before any is resolved or filtered. A page whose only meta
    // image is later dropped therefore gives an empty result and does not fall back to its img
    // tags.
    if (candidates.empty())
        candidates = imgSrcCandidates(html);
    std::vector<Url> images;
    std::set<std::string> taken;
    for (const auto& candidate : candidates) {
        const auto resolved = resolveImageURL(candidate, baseURL);
        // Repeats are recognised by the resolved address, so a relative and an absolute spelling
        // of one image count once. The insertion comes last in the condition, so only candidates
        // that passed the filters are recorded.
        if (!resolved || isLowQualityCandidate(*resolved) || !taken.insert(resolved->string()).second)
            continue;
        images.push_back(*resolved);
        if (images.size() == maximumDiscoveredImages)
            break;
    }
    return images;
}

// MARK: Validation

CardImageHelper::ValidationResult CardImageHelper::validateImageURLs(const std::vector<Url>& urls, ValidationMode mode, const HttpClient& client)
{
    const size_t count = std::min(urls.size(), maximumValidatedURLs);
    std::vector<std::future<bool>> checks;
    checks.reserve(count);
    // Each check gets its own thread and uses `urls` and `client` by reference. Both outlive the
    // checks, because a future from std::async waits for its task at the latest when it is
    // destroyed. The client must allow simultaneous requests.
    for (size_t index = 0; index < count; ++index)
        checks.push_back(std::async(std::launch::async, [&url = urls[index], mode, &client] { return validateImageURL(url, mode, client); }));
    ValidationResult result;
    // Results are collected by index, not by completion, which keeps both lists in input order.
    for (size_t index = 0; index < count; ++index)
        (checks[index].get() ? result.validURLs : result.invalidURLs).push_back(urls[index]);
    return result;
}

bool CardImageHelper::validateImageURL(const Url& url, ValidationMode mode, const HttpClient& client)
{
    if (url.isFileURL())
        return validateLocalImageURL(url);
    if (isDisallowedRemoteImageURL(url))
        return false;
    const bool strict = mode == ValidationMode::strict;
    // A good HEAD answer settles relaxed mode without fetching a body. In strict mode it only
    // saves the ranged probe, since the content type says nothing about whether the image decodes
    // or how large it is.
    if (headValidate(url, client) == ValidationState::valid)
        return !strict || strictDecodeValidate(url, client);
    switch (getValidate(url, client)) {
    case ValidationState::invalid:
        return false;
    case ValidationState::valid:
        return !strict || strictDecodeValidate(url, client);
    // Both probes gave no answer. Strict mode still tries the full download, while relaxed mode
    // guesses from the address without another request.
    case ValidationState::inconclusive:
        return strict ? strictDecodeValidate(url, client) : isLikelyImageURL(url);
    }
    return false;
}

bool CardImageHelper::isLikelyImageURL(const Url& url)
{
    if (std::ranges::find(imageExtensions, pathExtension(url)) != imageExtensions.end())
        return true;
    const auto items = url.queryItems();
    if (!items)
        return false;
    // The name must match whole, but the value need only contain a known format: "type=image/png"
    // counts through "png", "format=auto" does not, and an item without a value is skipped.
    return std::ranges::any_of(*items, [](const Url::QueryItem& item) {
        if (!item.value || std::ranges::find(formatQueryNames, ascii::lowercased(item.name)) == formatQueryNames.end())
            return false;
        const std::string value = ascii::lowercased(*item.value);
        return std::ranges::any_of(imageExtensions, [&](std::string_view token) { return value.find(token) != std::string::npos; });
    });
}

bool CardImageHelper::isDisallowedRemoteImageURL(const Url& url)
{
    return !url.isFileURL() && ImageHeuristics::isProbablyJunk(url.string());
}

// MARK: Image bytes

bool CardImageHelper::looksLikeImageData(std::string_view bytes)
{
    // Twelve bytes are what the longest test needs: WebP has "RIFF", four bytes of size, then
    // "WEBP" at offset 8. Shorter data is refused even if it starts like one of the other formats.
    if (bytes.size() < 12)
        return false;
    return bytes.starts_with("\xFF\xD8\xFF") || bytes.starts_with("\x89PNG") || bytes.starts_with("GIF8")
        || (bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP");
}

bool CardImageHelper::isDecodableImageData(std::string_view bytes)
{
    return ImageCodec::decodeFirstFrame(bytes).has_value();
}

bool CardImageHelper::isTooSmallImage(double width, double height)
{
    // The longer side decides: 195 by 100 is too small, 400 by 50 is not. A zero or negative side
    // counts as unknown, which is not reported as too small.
    return width > 0 && height > 0 && std::max(width, height) < minimumPixelLength;
}

bool CardImageHelper::isTooSmallDecodedImageData(std::string_view bytes)
{
    const auto header = ImageHeader::read(bytes);
    // An unreadable header gives false, so this does not tell whether the bytes are an image at
    // all; callers test isDecodableImageData first.
    return header && isTooSmallImage(header->pixelWidth, header->pixelHeight);
}

} // namespace tolvin::desktop
