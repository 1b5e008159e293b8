/*
 * Brings the different spellings of a reference to a file in a project's resources folder to one
 * relative form, "resources/...", and finds or rewrites such references in text and card data.
 * Absolute paths, file URLs and resource URLs are reduced to that form first, and each accepted
 * path passes the piece-by-piece check in canonicalDecodedResourcePath. The collectors gather the
 * paths in a set, so a file named twice appears once. Capturing for the clipboard uses the same
 * paths as keys of the map it fills with file bytes.
 */
#include "Model/ViewModels/ProjectResourceReferences.hpp"

#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"
#include "Model/Utilities/LocalResourceTextScanner.hpp"
#include "Model/ViewModels/CanvasClipboardCard.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view resourceScheme = "tolvin-resource";

// Only the URL's scheme is lower-cased, so callers must pass `scheme` in lower case.
bool hasScheme(const Url& url, std::string_view scheme) { return url.scheme() && ascii::lowercased(*url.scheme()) == scheme; }

// The folder's path with "." and ".." resolved and one "/" at the end.
std::string resourcesFolderPrefix(const fs::path& projectURL)
{
    std::string prefix = (projectURL / "resources").lexically_normal().string();
    // The closing slash makes the later prefix test stop at a folder boundary; without it
    // "/p/resources2/a.png" would count as lying in "/p/resources".
    if (!prefix.ends_with('/'))
        prefix += '/';
    return prefix;
}

// A relative reference's absolute string, then its path.
std::optional<std::string> normalizedSchemeless(const Url& url)
{
    if (auto path = ProjectResourceReferences::normalizedRelativeResourcePath(url.string()))
        return path;
    return ProjectResourceReferences::normalizedRelativeResourcePath(url.percentEncodedPath());
}

std::optional<std::string> resourceURLPath(std::string_view text)
{
    const auto relative = HTMLCardAssetSchemeHandler::resourceRelativePath(text);
    if (!relative)
        return std::nullopt;
    // The prefix is put back so that a resource URL goes through the same checks as a relative
    // path.
    return ProjectResourceReferences::normalizedRelativeResourcePath(std::string(ProjectResourceReferences::prefix) + *relative);
}

// For fields that hold a URL. Text that does not parse adds nothing, and a bare absolute path is
// not compared with the project's folder, as insertTextForm does.
void insertURLForm(std::set<std::string>& paths, std::string_view text, const fs::path& project)
{
    if (const auto url = Url::parse(unicode::trimmingWhitespace(text))) {
        if (auto path = ProjectResourceReferences::sourceRelativeResourcePath(*url, project))
            paths.insert(std::move(*path));
    }
}

// For fields that may hold a path as well as a URL.
void insertTextForm(std::set<std::string>& paths, std::string_view text, const fs::path& project)
{
    if (auto path = ProjectResourceReferences::sourceRelativeResourcePath(text, project))
        paths.insert(std::move(*path));
}

// For free text that may mention several resources between other words.
void insertScanned(std::set<std::string>& paths, std::string_view text, const fs::path& project)
{
    paths.merge(ProjectResourceReferences::localResourcePathsReferenced(text, project));
}

} // namespace

// Trims, decodes percent escapes and checks the result: " /resources/a%20b.png " gives
// "resources/a b.png".
std::optional<std::string> ProjectResourceReferences::normalizedRelativeResourcePath(std::string_view text)
{
    std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    // Decoding has to come before the check, so that "%2e%2e" is seen as ".." and refused. Text
    // that cannot be decoded is checked as it stands.
    if (auto decoded = Url::percentDecoded(trimmed))
        trimmed = unicode::trimmingWhitespace(*decoded);
    if (trimmed.empty())
        return std::nullopt;
    return canonicalDecodedResourcePath(trimmed);
}

// Expects decoded text and does not decode again, so a "%" here is part of the name. One leading
// slash is dropped, and the bare folder without a file is refused.
std::optional<std::string> ProjectResourceReferences::canonicalDecodedResourcePath(std::string_view candidate)
{
    if (candidate.starts_with('/'))
        candidate.remove_prefix(1);
    if (!candidate.starts_with(prefix) || candidate.size() == prefix.size())
        return std::nullopt;
    const std::string_view rest = candidate.substr(prefix.size());
    size_t start = 0;
    // The comparison includes the end so that a trailing slash is caught: for "resources/a/" the
    // rest is "a/", start moves from 0 to 2, and the piece found there is empty.
    while (start <= rest.size()) {
        const size_t end = std::min(rest.find('/', start), rest.size());
        const std::string_view piece = rest.substr(start, end - start);
        // "." and ".." are refused rather than resolved, so an accepted path cannot climb out of
        // the folder by its pieces.
        if (piece.empty() || piece == "." || piece == ".." || piece.find(':') != std::string_view::npos)
            return std::nullopt;
        start = end + 1;
    }
    return std::string(candidate);
}

std::optional<std::string> ProjectResourceReferences::relativeResourcePath(const Url& fileURL, const fs::path& projectURL)
{
    const auto path = fileURL.isFileURL() ? fileURL.filePath() : std::nullopt;
    if (!path)
        return std::nullopt;
    const std::string prefixPath = resourcesFolderPrefix(projectURL);
    // The comparison works on the text of the paths; the disk is not consulted and links are not
    // followed. With the project at /p, "/p/x/../resources/a.png" becomes "/p/resources/a.png" and
    // gives "resources/a.png".
    const std::string standardized = path->lexically_normal().string();
    if (!standardized.starts_with(prefixPath) || standardized.size() == prefixPath.size())
        return std::nullopt;
    return normalizedRelativeResourcePath(std::string(prefix) + standardized.substr(prefixPath.size()));
}

std::optional<std::string> ProjectResourceReferences::sourceRelativeResourcePath(const Url& url, const fs::path& sourceProjectURL)
{
    if (!url.scheme())
        return normalizedSchemeless(url);
    if (hasScheme(url, "file")) {
        // A file URL whose own path reads "/resources/..." is taken as a relative reference before
        // the project's folder is considered.
        if (auto path = normalizedRelativeResourcePath(url.percentEncodedPath()))
            return path;
        return relativeResourcePath(url, sourceProjectURL);
    }
    if (hasScheme(url, resourceScheme))
        return resourceURLPath(url.string());
    // Any other scheme, web addresses included, names no project resource.
    return std::nullopt;
}

// Tries an absolute path inside the project, then a URL, then plain relative text. A form that
// fails falls through to the next, so the order decides only when several would match.
std::optional<std::string> ProjectResourceReferences::sourceRelativeResourcePath(std::string_view text, const fs::path& sourceProjectURL)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    if (trimmed.starts_with('/')) {
        if (auto path = relativeResourcePath(Url::fromFilePath(fs::path(trimmed)), sourceProjectURL))
            return path;
    }
    if (const auto url = Url::parse(trimmed)) {
        if (auto path = sourceRelativeResourcePath(*url, sourceProjectURL))
            return path;
    }
    // This also covers text that Url::parse turns down.
    return normalizedRelativeResourcePath(trimmed);
}

// Works without a project folder, so an absolute path or file URL that would need one to be made
// relative gives nothing.
std::optional<std::string> ProjectResourceReferences::resolveResourceToken(std::string_view text)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    if (const auto url = Url::parse(trimmed)) {
        if (hasScheme(*url, resourceScheme)) {
            if (auto path = resourceURLPath(trimmed))
                return path;
        } else if (!url->scheme()) {
            if (auto path = normalizedSchemeless(*url))
                return path;
        }
    }
    return normalizedRelativeResourcePath(trimmed);
}

// Judges by form alone: the file need not exist, and "/resources/a.png" counts too because of its
// leading slash.
bool ProjectResourceReferences::isFileReferenceString(std::string_view text)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return false;
    if (trimmed.starts_with('/'))
        return true;
    const auto url = Url::parse(trimmed);
    return url && hasScheme(*url, "file");
}

std::string ProjectResourceReferences::encodedRelativeResourceReference(std::string_view text)
{
    // Normalising decodes first, so a reference that is already encoded is not encoded twice. Text
    // that is no resource path is encoded as given.
    const std::string path = normalizedRelativeResourcePath(text).value_or(std::string(text));
    return HTMLCardAssetSchemeHandler::percentEncodedResourcePath(path);
}

std::string ProjectResourceReferences::tolvinResourceURLString(std::string_view text)
{
    std::string path = normalizedRelativeResourcePath(text).value_or(std::string(text));
    // The URL is built from the path inside the folder, so the prefix comes off first. Text that
    // did not normalise may not have it.
    if (path.starts_with(prefix))
        path.erase(0, prefix.size());
    return HTMLCardAssetSchemeHandler::canonicalResourceURLString(path);
}

std::set<std::string> ProjectResourceReferences::localResourcePathsReferenced(std::string_view text, const fs::path& sourceProjectURL)
{
    std::set<std::string> paths;
    // The scanner only proposes tokens; one that does not resolve to a resource path adds nothing.
    for (const auto& match : LocalResourceTextScanner::matches(text, true))
        insertTextForm(paths, match.token, sourceProjectURL);
    return paths;
}

// The branch is chosen by the card's content type at compile time. A kind without a branch adds
// nothing and raises no error, so a new kind of card that refers to files needs its own branch
// here.
std::set<std::string> ProjectResourceReferences::localResourcePathsReferenced(const CardData& card, const fs::path& project)
{
    std::set<std::string> paths;
    std::visit(
        [&]<typename Content>(const Content& content) {
            if constexpr (std::is_same_v<Content, LinkCardContent>) {
                // This field is read in the text form, so a bare path into the project's folder is
                // recognised too, while the image lists below are read as URLs.
                insertTextForm(paths, content.url, project);
                for (const auto& image : content.images)
                    insertURLForm(paths, image, project);
                for (const auto& image : content.availableImages)
                    insertURLForm(paths, image, project);
                insertScanned(paths, content.note, project);
                insertScanned(paths, content.richText, project);
                insertScanned(paths, content.sanitizedHTML.value_or(""), project);
            } else if constexpr (std::is_same_v<Content, ImageCardContent>) {
                insertURLForm(paths, content.url, project);
            } else if constexpr (std::is_same_v<Content, ChatCardContent>) {
                for (const auto& path : content.draftImagePaths)
                    insertTextForm(paths, path, project);
                // Images of messages already in the chat count just like those of the unsent
                // draft.
                for (const auto& message : content.chat.messages) {
                    for (const auto& path : message.imagePaths.value_or(std::vector<std::string> {}))
                        insertTextForm(paths, path, project);
                }
            } else if constexpr (std::is_same_v<Content, RichTextCardContent>) {
                if (content.sourceURL)
                    insertTextForm(paths, *content.sourceURL, project);
                insertScanned(paths, content.markdown, project);
            } else if constexpr (std::is_same_v<Content, HTMLCardContent>) {
                insertScanned(paths, content.html, project);
                insertScanned(paths, content.css, project);
                insertScanned(paths, content.js, project);
            } else if constexpr (std::is_same_v<Content, VideoCardContent>) {
                insertURLForm(paths, content.url, project);
                if (content.thumbnailURL)
                    insertURLForm(paths, *content.thumbnailURL, project);
            }
        },
        card.payload.storage());
    return paths;
}

// Calls `replacement` for each token found, starting with the last one. A token for which it
// returns nothing stays as written.
std::string ProjectResourceReferences::rewritingResourceTokens(std::string_view text,
    const std::function<std::optional<std::string>(std::string_view token)>& replacement)
{
    if (text.empty())
        return std::string(text);
    // The URL form runs up to whitespace, a quote or an angle bracket. The bare form also stops at
    // ")" and "]", so "![x](resources/a.png)" yields the token "resources/a.png" without the
    // bracket.
    static const Regex pattern = Regex::fixed(R"((?:tolvin-resource:///?resources/[^\s"'<>]+|/?resources/[^\s"'<>)\]]+))", true);
    std::vector<Regex::Match> matches;
    try {
        matches = pattern.allMatches(text);
    } catch (const RegexError&) {
        // A failing match gives the text back unchanged, so the caller does not lose it.
        return std::string(text);
    }
    if (matches.empty())
        return std::string(text);
    std::string result(text);
    // From the last match back, so that earlier ranges stay where they were.
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
        if (auto replaced = replacement(*match->group(0)))
            result.replace(match->begin(), match->end() - match->begin(), *replaced);
    }
    return stripFileURLTokens(result);
}

// Replaces each token that resolves to a readable resource with its resource URL and stores the
// bytes under the relative path. A token that does not resolve or cannot be read keeps its
// spelling at this step. Entries are only added to embeddedResources, so one map can be passed
// along for several texts.
std::string ProjectResourceReferences::captureAndNormalizeResourceReferences(std::string_view text, const fs::path& sourceProjectURL,
    std::map<std::string, ClipboardResourceBlob>& embeddedResources, const ResourceReader& read)
{
    return rewritingResourceTokens(text, [&](std::string_view token) -> std::optional<std::string> {
        const auto path = sourceRelativeResourcePath(token, sourceProjectURL);
        const auto key = path ? normalizedRelativeResourcePath(*path) : std::nullopt;
        if (!key)
            return std::nullopt;
        // A file already in the map is not read again. The bytes are read before the entry is
        // made, so a failed read leaves no empty blob behind.
        if (!embeddedResources.contains(*key)) {
            auto bytes = read(*key);
            if (!bytes)
                return std::nullopt;
            embeddedResources.emplace(*key, ClipboardResourceBlob { std::move(*bytes) });
        }
        return tolvinResourceURLString(*key);
    });
}

std::string ProjectResourceReferences::stripFileURLTokens(std::string_view text)
{
    if (text.empty())
        return std::string(text);
    static const Regex pattern = Regex::fixed(R"(file://[^\s"'<>]+)", true);
    try {
        return pattern.replacingMatches(text, "");
    } catch (const RegexError&) {
        return std::string(text);
    }
}

} // namespace tolvin::desktop
