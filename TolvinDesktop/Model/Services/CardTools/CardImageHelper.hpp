// The images and links of cards: what the address text a card stores names (a file of
// the project, a local file or a web address), which images a web page shows, and which
// candidate image URLs really lead to an image of useful size.
#pragma once

#include "Platform/Url.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {
class HttpClient;
}

namespace tolvin::desktop {

struct CardImageHelper {
    CardImageHelper() = delete;

    enum class ValidationMode {
        // A remote image counts only once its whole body decodes at a useful size.
        strict,
        // The HEAD or ranged probe's word is enough; when both say nothing, the URL's shape.
        relaxed,
    };

    struct ValidationResult {
        // Each in input order.
        std::vector<Url> validURLs;
        std::vector<Url> invalidURLs;
    };

    static constexpr size_t maximumValidatedURLs = 32;
    static constexpr size_t maximumDiscoveredImages = 6;
    // The shortest longer side of a useful image, in pixels.
    static constexpr double minimumPixelLength = 196;
    static constexpr std::chrono::seconds pageTimeout { 12 };
    static constexpr std::chrono::seconds headTimeout { 8 };
    static constexpr std::chrono::seconds rangedTimeout { 10 };
    static constexpr std::chrono::seconds downloadTimeout { 15 };
    static constexpr size_t rangedProbeBytes = 4096;
    // A download that grows past this is refused as it streams, never held whole.
    static constexpr size_t maximumImageBytes = 32 * 1024 * 1024;
    // A page is read up to this much; its image tags come early.
    static constexpr size_t maximumPageBytes = 8 * 1024 * 1024;

    // MARK: Resolving texts (no file is checked for existence, nothing is copied).

    // The trimmed text resolved by the first rule that applies: a project resource path
    // ("resources/…", also with leading "/", "./" or "\" separators, percent-decoded, no
    // empty, "." or ".." part) to its file in the project's "resources"; a "~" path
    // (another user's with "~name") or an absolute path to a standardised file URL; a path
    // relative to the project (not into ".tolvin", no "." or ".." part) to its file; else
    // the text as a URL: a "tolvin-resource" URL of the project to its file, "http" made
    // "https", a file URL standardised, anything else as it is. None for absent, blank or
    // unparsable text.
    static std::optional<Url> url(std::optional<std::string_view> text, const std::optional<std::filesystem::path>& projectURL);
    // Each text through url(), those that give nothing dropped; order and repeats kept.
    static std::vector<Url> urls(const std::vector<std::string>& texts, const std::optional<std::filesystem::path>& projectURL);

    // The file URL `text` names for a tool that writes what it names onto the board:
    // url()'s file URL, only when the text has no "." or ".." component (a leading "./"
    // aside) and the file lies, by whole path components and with symbolic links on both
    // sides resolved, inside the project or inside `homeFolder`. None otherwise, and for
    // texts that name no file.
    static std::optional<Url> permittedLocalFileURL(std::string_view text, const std::optional<std::filesystem::path>& projectURL,
        const std::filesystem::path& homeFolder);
    // The current user's home folder; empty when unknown (then nothing counts as inside it).
    static std::filesystem::path homeFolder();

    // The file URL with "." and ".." segments resolved; other URLs as they are.
    static Url standardized(const Url& url);
    // "http" rebuilt as "https", a file URL standardised, anything else as it is.
    static Url normalizeURL(const Url& url);
    // Whether `candidate` is `root` or lies inside it, by whole path components, after
    // standardising both (symbolic links are not followed).
    static bool isPathWithin(const std::filesystem::path& root, const std::filesystem::path& candidate);

    // MARK: Page images

    // The page fetched (its "http" address as "https") and read for its images; empty on
    // any failure: an address that does not parse, a transfer error, a status outside
    // 200-299, a body that is not text.
    static std::vector<Url> discoverImages(std::string_view pageURL, const HttpClient& client, std::stop_token stop = {});
    // The page's og:image, twitter:image and twitter:image:src meta contents, in that
    // order, or, only when it has none of those, its img sources; each resolved against
    // `baseURL` to an http(s) address, "data:" and other schemes dropped, favicons,
    // sprites and ".ico" files dropped, repeats dropped; at most six.
    static std::vector<Url> extractImageURLs(std::string_view html, const Url& baseURL);

    // MARK: Validation

    // The first maximumValidatedURLs URLs checked at the same time, each with
    // validateImageURL; later ones appear in neither list.
    static ValidationResult validateImageURLs(const std::vector<Url>& urls, ValidationMode mode, const HttpClient& client);
    // A file URL: an existing regular file of at most maximumImageBytes that decodes at a
    // useful size (a pipe or device is refused unread). A junk address:
    // refused without a request. Otherwise a HEAD probe, then a ranged GET of the first
    // 4096 bytes, then (strict) the whole body, which must decode at a useful size.
    static bool validateImageURL(const Url& url, ValidationMode mode, const HttpClient& client);
    // By the path's extension or a format-naming query item ("fm=webp").
    static bool isLikelyImageURL(const Url& url);
    // Junk by the image heuristics; never a file URL.
    static bool isDisallowedRemoteImageURL(const Url& url);

    // MARK: Image bytes

    // The JPEG, PNG, GIF or WebP signature in the first 12 bytes.
    static bool looksLikeImageData(std::string_view bytes);
    // Whether the first frame decodes (PNG, JPEG, GIF, WebP; never SVG or any text).
    static bool isDecodableImageData(std::string_view bytes);
    // Both sides known and positive and the longer below minimumPixelLength.
    static bool isTooSmallImage(double width, double height);
    static bool isTooSmallDecodedImageData(std::string_view bytes);
};

} // namespace tolvin::desktop
