/*
 * Reads and writes the JSON record of a video card and builds the page that shows an Instagram
 * reel. extractInstagramShortcode takes the code out of a reel's address, and
 * generateInstagramEmbed puts a code into a complete HTML page; neither changes a card.
 */
#include "Model/Models/VideoCardContent.hpp"

#include "Model/Models/CardFieldCoding.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <vector>

namespace tolvin::desktop {

namespace {

constexpr std::string_view instagramDomain = "instagram.com";
constexpr std::string_view instagramReelPrefix = "https://www.instagram.com/reel/";

constexpr std::string_view embedHead = "<html><head><meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                                       "<style>*{margin:0;padding:0}body{background:#000;overflow:hidden}"
                                       "iframe{width:100%;height:100%;border:none}</style></head><body><iframe src=\"";
constexpr std::string_view embedTail = "/embed/\" allow=\"autoplay;fullscreen;encrypted-media\" allowfullscreen></iframe></body></html>";

// Splits at "/" and drops empty pieces, so "/reel//Ab1/" gives "reel" and "Ab1".
std::vector<std::string> nonEmptyPathPieces(std::string_view path)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= path.size()) {
        // With no further slash, `find` returns npos and the minimum makes it the end of the path.
        // `start` then moves one past the size, which ends the loop.
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            pieces.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool isShortcode(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

} // namespace

const std::set<std::string>& VideoCardContent::supportedVideoExtensions()
{
    static const std::set<std::string> extensions { "mp4", "mov", "m4v", "avi", "mkv", "webm" };
    return extensions;
}

std::optional<std::string> VideoCardContent::extractInstagramShortcode(const Url& from)
{
    // A URL without a host becomes an empty text here and fails the domain test.
    const std::string host = unicode::lowercased(from.host().value_or(""));
    if (host.find(instagramDomain) == std::string::npos)
        return std::nullopt;
    // Falls back to the encoded path if there is no decoded one; a code that still holds a "%" is
    // then turned down by isShortcode.
    const auto pieces = nonEmptyPathPieces(from.path().value_or(from.percentEncodedPath()));
    if (pieces.size() < 2)
        return std::nullopt;
    // Only the first piece is compared without regard to case. The code keeps its case, and later
    // pieces are ignored: "/Reels/Ab_1/x" gives "Ab_1".
    const std::string first = unicode::lowercased(pieces[0]);
    if (first != "reel" && first != "reels")
        return std::nullopt;
    if (!isShortcode(pieces[1]))
        return std::nullopt;
    return pieces[1];
}

std::string VideoCardContent::generateInstagramEmbed(std::string_view shortcode)
{
    std::string page(embedHead);
    page += instagramReelPrefix;
    // A code from extractInstagramShortcode passes through unchanged; the encoding matters for
    // other text, which this method does not check.
    page += Url::percentEncoded(shortcode, Url::Component::path);
    page += embedTail;
    return page;
}

AnyCodableValue VideoCardContent::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("url", url)
        .encode("sourceType", sourceType)
        .encodeIfPresent("thumbnailURL", thumbnailURL)
        .encode("autoplay", autoplay)
        .encode("muted", muted)
        .encode("looping", looping)
        .encodeIfPresent("embedHTML", embedHTML)
        .finish();
}

VideoCardContent VideoCardContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The fallbacks match the header's member initialisers, so a record holding only "url" reads
    // as a local video with all playback flags off.
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .url = decodeURL(reader, "url"),
        .sourceType = decodeLenient(reader, "sourceType", VideoSourceType::local),
        .thumbnailURL = decodeURLIfPresent(reader, "thumbnailURL"),
        .autoplay = reader.decode("autoplay", false),
        .muted = reader.decode("muted", false),
        .looping = reader.decode("looping", false),
        .embedHTML = reader.decodeIfPresent<std::string>("embedHTML"),
    };
}

} // namespace tolvin::desktop
