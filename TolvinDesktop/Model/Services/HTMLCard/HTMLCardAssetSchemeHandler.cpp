/*
 * Turns resource URLs into files below the project's resources folder, and checks that card HTML
 * writes such URLs in one exact form. serve() parses the URL, gets a relative path from
 * resourceRelativePath(), checks it as text, and then reads the file with a size limit and adds a
 * MIME type. The validator runs the same decoding and encodes the result again, so a reference
 * passes only if that gives back the same text. The one state is the root folder, set at
 * construction.
 */
#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"

#include "Model/Utilities/FileTypeRegistry.hpp"

#include "Platform/Regex.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <system_error>
#include <vector>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Splits "a//b" into "a", "", "b" when empty pieces are kept, else into "a", "b". The pieces are
// views into the text, which must outlive them.
std::vector<std::string_view> splitOnSlash(std::string_view text, bool keepEmpty)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t slash = text.find('/', start);
        const std::string_view piece = text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (keepEmpty || !piece.empty())
            pieces.push_back(piece);
        if (slash == std::string_view::npos)
            return pieces;
        start = slash + 1;
    }
}

// The slash and the percent sign are not in the set, so inside a segment they become %2F and %25.
bool isPathCharacter(unsigned char byte)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
        return true;
    return std::string_view("!$&'()*+,-.:=@_~").find(static_cast<char>(byte)) != std::string_view::npos;
}

std::string percentEncodedSegment(std::string_view segment)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char character : segment) {
        // The cast keeps bytes above 0x7F from being negative, which would spoil the table index.
        // A space is 0x20 and gives "%20"; a two-byte UTF-8 letter gives two such groups.
        const auto byte = static_cast<unsigned char>(character);
        if (isPathCharacter(byte)) {
            encoded += character;
            continue;
        }
        encoded += '%';
        encoded += hexDigits[byte >> 4];
        encoded += hexDigits[byte & 0x0F];
    }
    return encoded;
}

constexpr std::string_view canonicalHint = "Use canonical tolvin-resource://resources/<percent-encoded-relative-path>.";

// Returns a message for a bad value and nothing for an acceptable one. Values that are neither
// resource URLs nor local file forms, such as https addresses, pass, and so does a blank value.
std::optional<std::string> validationError(std::string_view rawValue)
{
    const std::string value = unicode::trimmingWhitespace(rawValue);
    if (value.empty())
        return std::nullopt;
    const std::string lowered = ascii::lowercased(value);
    if (lowered.starts_with("tolvin-resource:")) {
        const auto relativePath = Url::parse(value) ? HTMLCardAssetSchemeHandler::resourceRelativePath(value) : std::nullopt;
        if (!relativePath)
            return "Invalid board-local asset URL '" + value + "'. " + std::string(canonicalHint);
        const std::string canonical = HTMLCardAssetSchemeHandler::canonicalResourceURLString(*relativePath);
        if (value == canonical)
            return std::nullopt;
        return "Non-canonical board-local asset URL '" + value + "'. Use '" + canonical + "'.";
    }
    // The scheme and the folder prefixes are matched in any letter case; the value itself is
    // quoted in the message as it was written.
    const bool isLocal = lowered.starts_with("file://") || value.starts_with('/') || value.starts_with('~')
        || lowered.starts_with("resources/") || lowered.starts_with("./resources/");
    if (isLocal)
        return "Unsupported local HTML asset reference '" + value + "'. " + std::string(canonicalHint);
    return std::nullopt;
}

WebError requestError(std::string message)
{
    return WebError(std::string(HTMLCardAssetSchemeHandler::errorDomain), 1, message);
}

// The slash added to the root keeps a sibling out: /p/resources2/a does not start with
// "/p/resources/". The size test excludes the root itself. Both paths must be normalised already,
// since this compares text.
bool isWithin(const fs::path& candidate, const fs::path& root)
{
    std::string prefix = root.native();
    if (!prefix.ends_with('/'))
        prefix += '/';
    return candidate.native().starts_with(prefix) && candidate.native().size() > prefix.size();
}

} // namespace

HTMLCardAssetSchemeHandler::HTMLCardAssetSchemeHandler(const fs::path& projectFolder)
    : m_resourcesRoot((projectFolder / "resources").lexically_normal())
{
}

std::optional<std::string> HTMLCardAssetSchemeHandler::resourceRelativePath(std::string_view urlText)
{
    const auto url = Url::parse(urlText);
    if (!url || !url->scheme() || ascii::lowercased(*url->scheme()) != urlScheme)
        return std::nullopt;
    // The scheme is matched in any case, but the host must be exactly "resources".
    if (url->host().value_or("") != host)
        return std::nullopt;
    const auto once = Url::percentDecoded(url->percentEncodedPath());
    if (!once)
        return std::nullopt;
    // The segment checks below run on the text after both decodings, so "%252E%252E", which
    // becomes "%2E%2E" and then "..", is still refused. When the second decoding gives nothing,
    // the result of the first stands.
    const std::string decoded = unicode::trimmingWhitespace(Url::percentDecoded(*once).value_or(*once));
    if (!decoded.starts_with('/'))
        return std::nullopt;
    // Empty pieces are dropped, so "/a//b" gives "a/b" and "/" alone gives no piece and is
    // refused.
    const auto pieces = splitOnSlash(decoded, false);
    if (pieces.empty() || ascii::lowercased(pieces.front()) == "resources")
        return std::nullopt;
    std::string relativePath;
    for (const std::string_view piece : pieces) {
        // A NUL would end the path early where it is opened.
        if (piece == "." || piece == ".." || piece.find(':') != std::string_view::npos || piece.find('\0') != std::string_view::npos)
            return std::nullopt;
        if (!relativePath.empty())
            relativePath += '/';
        relativePath += piece;
    }
    return relativePath;
}

std::string HTMLCardAssetSchemeHandler::percentEncodedResourcePath(std::string_view relativePath)
{
    std::string encoded;
    // A flag, not a test for empty output, tells the first piece: "/a" splits into "" and "a", and
    // its leading slash would otherwise be lost.
    bool isFirst = true;
    for (const std::string_view piece : splitOnSlash(relativePath, true)) {
        if (!isFirst)
            encoded += '/';
        encoded += percentEncodedSegment(piece);
        isFirst = false;
    }
    return encoded;
}

std::string HTMLCardAssetSchemeHandler::canonicalResourceURLString(std::string_view relativePath)
{
    return std::string(canonicalPrefix) + percentEncodedResourcePath(relativePath);
}

std::optional<std::string> HTMLCardAssetSchemeHandler::validateCanonicalBoardResourceReferences(std::string_view html)
{
    // Group 1 is the opening quote and \1 requires the same one at the end, so a value in double
    // quotes may hold single ones. Group 2 is the value, matched as short as possible; letter case
    // is ignored and a value may span lines.
    static const Regex pattern = Regex::fixed(R"((?is)\b(?:src|href)\s*=\s*(['"])(.*?)\1)");
    std::vector<Regex::Match> matches;
    try {
        matches = pattern.allMatches(html);
    } catch (const RegexError&) {
        return std::nullopt;
    }
    for (const auto& match : matches) {
        const auto value = match.group(2);
        if (!value)
            continue;
        if (auto error = validationError(*value))
            return error;
    }
    return std::nullopt;
}

std::string HTMLCardAssetSchemeHandler::mimeType(std::string_view pathExtension)
{
    // The registry's answer wins; the list below serves only extensions it does not know, and the
    // last line covers the rest.
    if (auto registered = FileTypeRegistry::mimeType(pathExtension))
        return *registered;
    const std::string extension = ascii::lowercased(pathExtension);
    if (extension == "js" || extension == "mjs")
        return "application/javascript";
    if (extension == "css")
        return "text/css";
    if (extension == "svg")
        return "image/svg+xml";
    return "application/octet-stream";
}

PageResourceHandler::Result HTMLCardAssetSchemeHandler::serve(const std::string& urlText)
{
    if (urlText.empty())
        return requestError("Missing request URL.");
    const auto url = Url::parse(urlText);
    // resourceRelativePath() checks the scheme as well, but it gives one empty answer for every
    // failure; testing here gives a wrong scheme its own message.
    if (!url || !url->scheme() || ascii::lowercased(*url->scheme()) != urlScheme)
        return requestError("Unsupported URL scheme.");
    const auto relativePath = resourceRelativePath(urlText);
    if (!relativePath)
        return requestError("Invalid resource path.");
    const fs::path candidate = (m_resourcesRoot / *relativePath).lexically_normal();
    if (!isWithin(candidate, m_resourcesRoot))
        return requestError("Resource path escapes resources root.");
    std::string bytes;
    try {
        // The text check above cannot see links, so the read is given the root and the relative
        // path separately rather than the joined path.
        bytes = SafeFs::readBeneath(m_resourcesRoot, *relativePath, maximumResourceBytes);
    } catch (const FileSystemError& error) {
        const std::error_code code = error.code();
        // Refused either for leading out (a link) or for the file's own permissions.
        if (code == std::errc::permission_denied && !FileSystem::isContained(candidate, m_resourcesRoot))
            return requestError("Resource path escapes resources root.");
        // "Not a directory" arises when a middle segment is a file, as in "a.png/b"; to the page
        // this is also a missing resource.
        if (code == std::errc::no_such_file_or_directory || code == std::errc::is_a_directory || code == std::errc::not_a_directory)
            return requestError("Resource file not found.");
        return requestError("Failed to read resource file: " + std::string(error.what()));
    }
    // extension() includes its dot, which substr(1) removes: "a.tar.gz" gives "gz". The empty case
    // is handled apart because substr(1) throws on an empty string.
    return PageResource { std::move(bytes), mimeType(candidate.extension().empty() ? "" : candidate.extension().string().substr(1)) };
}

} // namespace tolvin::desktop
