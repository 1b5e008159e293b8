/*
 * Sorts an image source into a data URI, a web URL, a local file or something unresolved, and
 * rewrites local files as absolute paths. resolve tries the forms in a fixed order: data URI,
 * absolute or "~" path, URL with a scheme, then project-relative path; normalize keeps only the
 * resulting value. Relative paths and resource URLs are cleaned, checked piece by piece and must
 * exist inside the project, whereas absolute paths and file URLs are only labelled by whether they
 * lie in it.
 */
#include "Agent/AgentImageSourceNormalizer.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <vector>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

using Kind = AgentImageSource::Kind;

// Independent of the locale, and bytes outside A to Z pass through, so UTF-8 letters are not
// damaged.
char asciiLower(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

std::string asciiLowercased(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), asciiLower);
    return result;
}

bool hasPrefixIgnoringCase(std::string_view text, std::string_view prefix)
{
    // Only the text is lower-cased, so the prefix must be given in lower case.
    return text.size() >= prefix.size() && asciiLowercased(text.substr(0, prefix.size())) == prefix;
}

std::string decodedOrAsIs(std::string_view text)
{
    // When decoding fails, the text stands as written, so a file name with a stray "%" can still
    // be looked up.
    return Url::percentDecoded(text).value_or(std::string(text));
}

// Percent-decoded, trimmed, with "\" as "/" and leading "/" and "./" removed.
std::string cleanedReference(std::string_view text)
{
    // Decoding comes first so that encoded separators and dots, such as %2F, %5C or %2E, are
    // visible to the steps and checks that follow.
    auto cleaned = unicode::trimmingWhitespace(decodedOrAsIs(text));
    std::replace(cleaned.begin(), cleaned.end(), '\\', '/');
    std::string_view rest = cleaned;
    // Slashes go first, then "./" pairs: "/././a.png" becomes "././a.png" and then "a.png".
    while (rest.starts_with('/'))
        rest.remove_prefix(1);
    while (rest.starts_with("./"))
        rest.remove_prefix(2);
    return std::string(rest);
}

// Refusing empty pieces rules out an empty path, "a//b.png" and a trailing slash. Refusing ".."
// keeps a reference from climbing above the folder it is joined to.
bool isRefusedPiece(std::string_view piece)
{
    // A NUL would cut the path short at the system call, so the existence test would
    // look at a different file than the one returned.
    return piece.empty() || piece == "." || piece == ".." || piece.find(':') != std::string_view::npos
        || piece.find('\0') != std::string_view::npos;
}

std::optional<std::string> sanitizeRelativePath(std::string_view text)
{
    const auto cleaned = cleanedReference(text);
    size_t start = 0;
    while (true) {
        // Capping at the size turns "not found" into the end of the text, so the last piece goes
        // through the same check. For "a/b.png" the slash is at 1 and "a" is checked; then start
        // is 2, the cap gives 7, "b.png" is checked and the whole path is returned.
        const size_t slash = std::min(cleaned.find('/', start), cleaned.size());
        if (isRefusedPiece(std::string_view(cleaned).substr(start, slash - start)))
            return std::nullopt;
        if (slash == cleaned.size())
            return cleaned;
        start = slash + 1;
    }
}

std::optional<std::string> relativeResourcePath(std::string_view text)
{
    const auto cleaned = cleanedReference(text);
    constexpr std::string_view prefix = "resources/";
    if (!hasPrefixIgnoringCase(cleaned, prefix))
        return std::nullopt;
    // Drops the "resources/" prefix because the caller joins the result to the resources folder
    // itself.
    return sanitizeRelativePath(std::string_view(cleaned).substr(prefix.size()));
}

// tolvin-resource://resources/a.png and tolvin-resource:///resources/a.png both name
// "a.png" in the project's resources folder; another host names nothing.
std::optional<std::string> relativeResourcePath(const Url& url)
{
    const auto host = unicode::lowercased(unicode::trimmingWhitespace(url.host().value_or("")));
    const auto path = url.path().value_or(url.percentEncodedPath());
    // Host and path are joined into one text for the prefix test: host "resources" with "/a.png"
    // gives "resources/a.png", and an empty host with "/resources/a.png" gives the same once its
    // leading slash is removed.
    if (host == "resources")
        return relativeResourcePath("resources" + path);
    return relativeResourcePath(host + path);
}

fs::path projectRoot(const fs::path& projectURL)
{
    std::error_code error;
    // Reports failure through the error code instead of an exception; the path as given is then
    // standardized in its place.
    const auto absolute = fs::absolute(projectURL, error);
    return FileSystem::standardized(error ? projectURL : absolute);
}

// The candidate when something exists there and it lies inside every root once symbolic
// links are resolved.
std::optional<fs::path> existingEntryWithin(const fs::path& candidate, std::initializer_list<fs::path> roots)
{
    for (const auto& root : roots) {
        if (!FileSystem::isContained(candidate, root))
            return std::nullopt;
    }
    std::error_code error;
    // A check that itself fails, for instance for lack of permission, also counts as not existing.
    if (!fs::exists(candidate, error))
        return std::nullopt;
    return candidate;
}

std::optional<fs::path> resolveTolvinResourceURL(const Url& url, const std::optional<fs::path>& projectURL)
{
    if (!projectURL)
        return std::nullopt;
    const auto root = projectRoot(*projectURL);
    const auto resourcesRoot = root / "resources";
    const auto relative = relativeResourcePath(url);
    if (!relative)
        return std::nullopt;
    // Both roots are needed: if the resources folder is itself a link out of the project, a file
    // in it lies within that folder's target but not within the project root, and is refused.
    return existingEntryWithin(FileSystem::standardized(resourcesRoot / *relative), { resourcesRoot, root });
}

std::optional<fs::path> resolveRelativePath(std::string_view source, const std::optional<fs::path>& projectURL)
{
    if (!projectURL)
        return std::nullopt;
    const auto root = projectRoot(*projectURL);
    const auto relative = sanitizeRelativePath(source);
    if (!relative)
        return std::nullopt;
    return existingEntryWithin(FileSystem::standardized(root / *relative), { root });
}

std::optional<fs::path> absoluteLocalPath(std::string_view text)
{
    if (text.starts_with('/'))
        return FileSystem::standardized(fs::path(text));
    // A "~" path that does not expand to an absolute one yields nothing, so resolve goes on to try
    // it as a URL and then as a relative path.
    if (!text.starts_with('~'))
        return std::nullopt;
    const auto expanded = Paths::expandingTilde(text);
    if (!expanded || !expanded->is_absolute())
        return std::nullopt;
    return FileSystem::standardized(*expanded);
}

bool isURLCharacter(unsigned char character)
{
    // "%" is in the list so that existing escapes are not encoded again: "a%20b c" becomes
    // "a%20b%20c".
    static constexpr std::string_view punctuation = "-._~:/?#[]@!$&'()*+,;=%";
    const bool isAlphanumeric = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9');
    return isAlphanumeric || punctuation.find(static_cast<char>(character)) != std::string_view::npos;
}

// Agents write spaces and non-ASCII letters into URLs; like the platform's lenient URL
// reading, such characters are percent-encoded before a second attempt.
std::optional<Url> parseURL(std::string_view text)
{
    if (auto url = Url::parse(text))
        return url;
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    // Reading bytes as unsigned keeps both digit indexes between 0 and 15. The letter "é", bytes
    // C3 A9 in UTF-8, becomes "%C3%A9".
    for (const unsigned char character : text) {
        if (isURLCharacter(character)) {
            encoded.push_back(static_cast<char>(character));
            continue;
        }
        encoded += '%';
        encoded += digits[character >> 4];
        encoded += digits[character & 0xF];
    }
    return Url::parse(encoded);
}

AgentImageSource localFile(const fs::path& path, const std::optional<fs::path>& projectURL)
{
    // Existence is not asked here, unlike for relative paths, so a missing file still comes back
    // as a local file. Without a project the answer is externalFile.
    const bool isInProject = projectURL && FileSystem::isContained(path, projectRoot(*projectURL));
    return { path.string(), isInProject ? Kind::projectFile : Kind::externalFile };
}

AgentImageSource resolveURL(const Url& url, std::string_view trimmed, const std::optional<fs::path>& projectURL)
{
    // The caller must have made sure that the URL has a scheme, as it is dereferenced unchecked.
    const auto scheme = asciiLowercased(*url.scheme());
    if (scheme == "http" || scheme == "https")
        return { std::string(trimmed), Kind::webURL };
    if (scheme == "file") {
        // A file URL that names another host, or whose path does not decode, is no
        // local file.
        if (const auto path = url.filePath())
            return localFile(FileSystem::standardized(*path), projectURL);
        return { std::string(trimmed), Kind::unresolved };
    }
    if (scheme == "tolvin-resource") {
        // A path returned here has passed the containment and existence checks, which is why it
        // can be labelled projectFile outright; otherwise control falls through to unresolved.
        if (const auto path = resolveTolvinResourceURL(url, projectURL))
            return { path->string(), Kind::projectFile };
    }
    return { std::string(trimmed), Kind::unresolved };
}

} // namespace

std::optional<std::string> AgentImageSourceNormalizer::normalize(std::string_view source, const std::optional<fs::path>& projectURL)
{
    auto resolved = resolve(source, projectURL);
    if (!resolved)
        return std::nullopt;
    return std::move(resolved->value);
}

std::optional<AgentImageSource> AgentImageSourceNormalizer::resolve(std::string_view source, const std::optional<fs::path>& projectURL)
{
    const auto trimmed = unicode::trimmingWhitespace(source);
    if (trimmed.empty())
        return std::nullopt;
    // Without this test a data URI would reach resolveURL, which treats its scheme as unresolved.
    if (hasPrefixIgnoringCase(trimmed, "data:"))
        return AgentImageSource { trimmed, Kind::dataURI };
    if (const auto path = absoluteLocalPath(trimmed))
        return localFile(*path, projectURL);
    const auto url = parseURL(trimmed);
    // Text that parses without a scheme, such as "images/a.png", is not a URL for this purpose and
    // goes on to the project lookup.
    if (url && url->scheme())
        return resolveURL(*url, trimmed, projectURL);
    if (const auto path = resolveRelativePath(trimmed, projectURL))
        return AgentImageSource { path->string(), Kind::projectFile };
    return AgentImageSource { trimmed, Kind::unresolved };
}

} // namespace tolvin
