/*
 * Finds references to local files in card payloads, replaces them and later reads the files. The
 * JSON walk hands each string value to localMediaSource, first as a whole and then token by token,
 * and an accepted source becomes either a preview URL or a media placeholder, depending on the
 * context's strategy. Publishing records each new file in the context's mediaByKey and takes its
 * number from nextMediaIndex, so one context has to serve a whole bundle. Rewriting only checks
 * that files exist; readLocalMediaData fetches their content afterwards from the recorded entries.
 */
#include "Model/Services/Sharing/ShareLocalResources.hpp"

#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"
#include "Model/Utilities/FileTypeRegistry.hpp"
#include "Model/Utilities/LocalResourceTextScanner.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/ProjectResourceReferences.hpp"

#include "Platform/AsciiCase.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/UnicodeProperties.hpp"
#include "Platform/Url.hpp"

#include <limits>
#include <ranges>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view sanitizedHTMLKey = "sanitizedHTML";
// Relative to the project folder. It must name the same folder as
// CanvasViewModel::deletedResourceTombstonesDirectoryURL, because files are found through that
// function but read through this path.
constexpr std::string_view tombstoneFolder = ".tolvin-control/deleted-resources";
// Files are read whole, as large as they are.
constexpr size_t unlimitedBytes = std::numeric_limits<size_t>::max();

// Uses the error_code overload, so a path that cannot be examined counts as no regular file
// instead of throwing.
bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Compares path text only and does not resolve symbolic links. The folder itself is not inside
// itself.
bool isLexicallyInside(const fs::path& path, const fs::path& folder)
{
    const std::string inner = FileSystem::standardized(path).string();
    std::string outer = FileSystem::standardized(folder).string();
    // The closing slash keeps siblings apart: "/a/board2/x.png" starts with "/a/board" but not
    // with "/a/board/".
    if (!outer.ends_with('/'))
        outer += '/';
    return inner.size() > outer.size() && inner.starts_with(outer);
}

// Gives a source for text that names a board resource, without checking that the file exists; a
// missing one is reported when the reference is rewritten. The key comes from the standardized
// full path, so "./resources/a.png" and "resources/a.png" share one key and thus one media item.
std::optional<ShareLocalMediaSource> boardResourceSource(std::string_view relativePath, const fs::path& projectURL)
{
    auto canonical = ShareLocalResources::normalizedRelativeResourcePath(relativePath);
    if (!canonical)
        return std::nullopt;
    const fs::path fileURL = FileSystem::standardized(projectURL / *canonical);
    return ShareLocalMediaSource {
        .key = "resource:" + fileURL.string(),
        .fileURL = fileURL,
        .relativeProjectPath = *canonical,
        .debugPath = *canonical,
    };
}

ShareLocalMediaSource arbitraryLocalFileSource(const fs::path& file, const fs::path& projectURL)
{
    const fs::path standardized = FileSystem::standardized(file);
    // An absolute path to a board resource is turned into the same source as its relative form, so
    // both spellings share a key and the file is not treated as a foreign one.
    if (auto relative = ProjectResourceReferences::relativeResourcePath(Url::fromFilePath(standardized), projectURL)) {
        if (auto board = boardResourceSource(*relative, projectURL))
            return *board;
    }
    return { .key = "file:" + standardized.string(), .fileURL = standardized, .relativeProjectPath = std::nullopt, .debugPath = standardized.string() };
}

// For text that might merely look like a path. A board resource is returned even if its file is
// gone, since a deleted copy may still be found; another path must exist, or the text is left
// unchanged.
std::optional<ShareLocalMediaSource> existingArbitraryLocalFileSource(const fs::path& file, const fs::path& projectURL)
{
    ShareLocalMediaSource source = arbitraryLocalFileSource(file, projectURL);
    if (source.relativeProjectPath || isRegularFile(source.fileURL))
        return source;
    return std::nullopt;
}

bool hasScheme(const Url& url, std::string_view scheme) { return url.scheme() && ascii::lowercased(*url.scheme()) == scheme; }

// Interprets text that parsed as a URL. rawValue is the same text before parsing, needed where the
// parsed form would lose its exact spelling.
std::optional<ShareLocalMediaSource> urlSource(const Url& url, const std::string& rawValue, const fs::path& projectURL)
{
    if (hasScheme(url, "file")) {
        if (auto board = boardResourceSource(url.percentEncodedPath(), projectURL))
            return board;
        const auto path = url.filePath();
        if (!path)
            return std::nullopt;
        // Existence is not checked here: a file URL is clearly meant as a reference, so a missing
        // file ends the export with missingLocalResource instead of staying in the payload.
        return arbitraryLocalFileSource(*path, projectURL);
    }
    if (hasScheme(url, HTMLCardAssetSchemeHandler::urlScheme)) {
        if (auto relative = HTMLCardAssetSchemeHandler::resourceRelativePath(rawValue))
            return boardResourceSource(std::string(ProjectResourceReferences::prefix) + *relative, projectURL);
    }
    // Remaining schemes, such as https or data, are not local and stay untouched. An asset URL
    // without a usable resource path also ends here.
    if (url.scheme())
        return std::nullopt;
    if (auto board = boardResourceSource(url.string(), projectURL))
        return board;
    // The path alone is tried second, without a query or fragment that the whole text may carry.
    if (auto board = boardResourceSource(url.percentEncodedPath(), projectURL))
        return board;
    // Uses the raw text, so a percent sign in a file name is taken literally.
    if (ShareLocalResources::looksLikeAbsoluteLocalFilePath(rawValue))
        return existingArbitraryLocalFileSource(fs::path(rawValue), projectURL);
    return std::nullopt;
}

std::string rewrittenLocalMediaReference(const ShareLocalMediaSource& source, ShareBundlerContext& context)
{
    if (context.localResourceStrategy == ShareBundlerLocalResourceStrategy::publishBundle)
        return ShareLocalResources::bundledMediaPlaceholderURL(source, context);
    return ShareLocalResources::previewProxyURLString(source, context.projectURL);
}

// Without allowsLocalFiles only board resources are accepted; a reference to another file yields
// nothing, and its text stays as it was.
std::optional<ShareLocalMediaSource> acceptedSource(std::string_view text, const ShareBundlerContext& context, bool allowsLocalFiles)
{
    auto source = ShareLocalResources::localMediaSource(text, context.projectURL);
    if (source && !allowsLocalFiles && !source->relativeProjectPath)
        return std::nullopt;
    return source;
}

std::string rewriteEmbeddedLocalTokens(std::string_view text, ShareBundlerContext& context, bool allowsLocalFiles)
{
    const auto matches = LocalResourceTextScanner::matches(text, allowsLocalFiles);
    if (matches.empty())
        return std::string(text);
    std::string result(text);
    // Goes from the last match to the first, because a replacement of another length shifts what
    // follows it. With tokens at offsets 5 and 40, changing the one at 40 first keeps offset 5
    // valid. As a result, new files in one text are numbered from its end.
    for (const auto& match : std::views::reverse(matches)) {
        const auto source = acceptedSource(match.token, context, allowsLocalFiles);
        if (!source || match.range.location + match.range.length > result.size())
            continue;
        result.replace(match.range.location, match.range.length, rewrittenLocalMediaReference(*source, context));
    }
    return result;
}

// Rebuilds the value recursively. Only string values change; object keys, member order, numbers,
// booleans and nulls are carried over.
AnyCodableValue rewriteValue(const AnyCodableValue& value, ShareBundlerContext& context, bool allowsLocalFiles)
{
    if (const auto* text = value.stringValue())
        return ShareLocalResources::rewriteStringValue(*text, context, allowsLocalFiles);
    if (const auto* object = value.objectValue()) {
        JsonObject rewritten;
        rewritten.reserve(object->size());
        // Once the walk enters a "sanitizedHTML" member the flag stays false for everything below
        // it, so only board resources are replaced there.
        for (const auto& [key, member] : *object)
            rewritten.appendUnchecked(key, rewriteValue(member, context, allowsLocalFiles && key != sanitizedHTMLKey));
        return rewritten;
    }
    if (const auto* array = value.arrayValue()) {
        JsonArray rewritten;
        rewritten.reserve(array->size());
        for (const auto& element : *array)
            rewritten.push_back(rewriteValue(element, context, allowsLocalFiles));
        return rewritten;
    }
    return value;
}

std::string queryEncoded(std::string_view text) { return Url::percentEncoded(text, Url::Component::query); }

} // namespace

AnyCodableValue ShareLocalResources::rewriteLocalResourceReferences(const AnyCodableValue& value, ShareBundlerContext& context)
{
    return rewriteValue(value, context, true);
}

// The whole string is tried first, so a value that is a single reference, even a path with spaces,
// is replaced entirely, along with blanks around it. Only otherwise is it scanned for references
// inside longer text.
std::string ShareLocalResources::rewriteStringValue(std::string_view text, ShareBundlerContext& context, bool allowsLocalFiles)
{
    if (const auto source = acceptedSource(text, context, allowsLocalFiles))
        return rewrittenLocalMediaReference(*source, context);
    return rewriteEmbeddedLocalTokens(text, context, allowsLocalFiles);
}

// The order matters: board resources come first so that they keep their relative path, then
// home-relative paths, then URLs. The last test catches absolute paths that do not parse as a URL.
std::optional<ShareLocalMediaSource> ShareLocalResources::localMediaSource(std::string_view text, const fs::path& projectURL)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    if (auto board = boardResourceSource(trimmed, projectURL))
        return board;
    if (trimmed.starts_with('~')) {
        const auto expanded = Paths::expandingTilde(trimmed);
        // Ordinary text can begin with a tilde too; if it does not expand to an absolute path it
        // is no reference.
        if (!expanded || !expanded->is_absolute())
            return std::nullopt;
        return existingArbitraryLocalFileSource(*expanded, projectURL);
    }
    if (const auto url = Url::parse(trimmed))
        return urlSource(*url, trimmed, projectURL);
    if (looksLikeAbsoluteLocalFilePath(trimmed))
        return existingArbitraryLocalFileSource(fs::path(trimmed), projectURL);
    return std::nullopt;
}

// Brings a spelling to the one form used for keys and lookups: " ./resources/my%20cat.png " loses
// its blanks, is decoded once and drops the leading "./", so "resources/my cat.png" reaches the
// final check. That check decides whether it is a resource path at all.
std::optional<std::string> ShareLocalResources::normalizedRelativeResourcePath(std::string_view text)
{
    std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    // Text that cannot be decoded is used as it is. Trimming is repeated because decoding can
    // uncover blanks, as in "%20resources/a.png".
    if (auto decoded = Url::percentDecoded(trimmed))
        trimmed = unicode::trimmingWhitespace(*decoded);
    if (trimmed.empty())
        return std::nullopt;
    std::string_view candidate = trimmed;
    if (candidate.starts_with("./"))
        candidate.remove_prefix(2);
    return ProjectResourceReferences::canonicalDecodedResourcePath(candidate);
}

bool ShareLocalResources::looksLikeAbsoluteLocalFilePath(std::string_view text)
{
    if (!text.starts_with('/') || text.find_first_of("\n\r") != std::string_view::npos)
        return false;
    if (text.size() > 1 && unicode::isWhitespaceOrNewline(unicode::codePointAt(text, 1).value))
        return false;
    return !text.starts_with("//") && !text.starts_with("/*") && !text.starts_with("</") && !text.starts_with("<!");
}

// The file at its own place wins over the copy kept after deletion. Callers detect that copy by
// comparing the result with source.fileURL, so a file found in place must be returned with exactly
// that path.
std::optional<fs::path> ShareLocalResources::resolvedReadableFileURL(const ShareLocalMediaSource& source,
    const std::optional<fs::path>& projectURL)
{
    if (isRegularFile(source.fileURL))
        return source.fileURL;
    if (source.relativeProjectPath && projectURL) {
        const auto tombstone = deletedResourceTombstoneURL(*source.relativeProjectPath, *projectURL);
        if (tombstone && isRegularFile(*tombstone))
            return tombstone;
    }
    return std::nullopt;
}

std::optional<fs::path> ShareLocalResources::deletedResourceTombstoneURL(std::string_view relativePath, const fs::path& projectURL)
{
    const auto canonical = normalizedRelativeResourcePath(relativePath);
    if (!canonical)
        return std::nullopt;
    return FileSystem::standardized(CanvasViewModel::deletedResourceTombstonesDirectoryURL(projectURL) / *canonical);
}

// A board resource keeps its relative path. Another file gets a made-up one that hides its folder:
// "/tmp/My photo.PNG" as media-3 becomes "local-files/media-3-My-photo.PNG". The media id keeps
// files of equal name apart.
std::string ShareLocalResources::persistedOriginalPath(const ShareLocalMediaSource& source, std::string_view mediaID)
{
    if (source.relativeProjectPath)
        return *source.relativeProjectPath;
    std::string name = sanitizedPathComponent(source.fileURL.stem().string());
    if (name.empty())
        name = "asset";
    std::string extension = source.fileURL.extension().string();
    if (!extension.empty())
        extension = sanitizedPathComponent(extension.substr(1));
    return "local-files/" + std::string(mediaID) + "-" + name + (extension.empty() ? "" : "." + extension);
}

// Works by code point, so letters outside ASCII survive whole. Each other character becomes one
// hyphen and hyphens at the ends are cut: "My photo (1)" turns into "My-photo--1". Text with
// nothing but hyphens left gives an empty string, which the caller must handle.
std::string ShareLocalResources::sanitizedPathComponent(std::string_view text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const auto point : unicode::CodePoints(text)) {
        const char32_t scalar = point.value;
        if (scalar == '-' || scalar == '_' || scalar == '.' || unicode::isLetterMarkOrNumber(scalar))
            cleaned.append(point.bytes);
        else
            cleaned += '-';
    }
    const size_t first = cleaned.find_first_not_of('-');
    if (first == std::string::npos)
        return {};
    return cleaned.substr(first, cleaned.find_last_not_of('-') - first + 1);
}

// Judges by the lower-cased extension without its dot, not by content. The registry's answer comes
// first; the list below only fills gaps, and an unknown extension is sent as plain bytes.
std::string ShareLocalResources::mimeType(const fs::path& file)
{
    std::string extension = file.extension().string();
    if (!extension.empty())
        extension = ascii::lowercased(extension.substr(1));
    if (auto registered = FileTypeRegistry::mimeType(extension))
        return *registered;
    if (extension == "md" || extension == "markdown")
        return "text/markdown";
    if (extension == "csv")
        return "text/csv";
    if (extension == "mov")
        return "video/quicktime";
    if (extension == "mjs" || extension == "js")
        return "application/javascript";
    return "application/octet-stream";
}

// Throws when no file can be found, so a preview fails on missing media just as publishing does.
std::string ShareLocalResources::previewProxyURLString(const ShareLocalMediaSource& source, const fs::path& projectURL)
{
    const auto readable = resolvedReadableFileURL(source, projectURL);
    if (!readable)
        throw ShareExportError::missingLocalResource(source.debugPath, source.fileURL.string());
    // Only a board file still in its place is addressed by project and relative path. A deleted
    // resource's copy or a file from elsewhere is addressed by its full path.
    if (source.relativeProjectPath && *readable == source.fileURL)
        return "/tolv-resource?project=" + queryEncoded(FileSystem::standardized(projectURL).string()) + "&path="
            + queryEncoded(*source.relativeProjectPath);
    return "/tolv-resource?file=" + queryEncoded(readable->string());
}

std::string ShareLocalResources::bundledMediaPlaceholderURL(const ShareLocalMediaSource& source, ShareBundlerContext& context)
{
    // A file referenced again gets the placeholder of its first use, so it is uploaded once and
    // uses up no further number.
    if (const auto known = context.mediaByKey.find(source.key); known != context.mediaByKey.end())
        return known->second.placeholderUrl;
    const auto readable = resolvedReadableFileURL(source, context.projectURL);
    if (!readable)
        throw ShareExportError::missingLocalResource(source.debugPath, source.fileURL.string());
    const std::string id = "media-" + std::to_string(context.nextMediaIndex);
    context.nextMediaIndex += 1;
    // A different path can only be the copy of a deleted resource. Such a file is flagged as that
    // and never also as outside the project.
    const bool isTombstone = *readable != source.fileURL;
    SharePendingMedia media {
        .id = id,
        .placeholderUrl = std::string(ShareExportMedia::placeholderPrefix) + id,
        .originalPath = persistedOriginalPath(source, id),
        .contentType = mimeType(*readable),
        .source = source,
        .readableFile = *readable,
        .isTombstone = isTombstone,
        .isOutsideProject = !isTombstone && !isLexicallyInside(*readable, context.projectURL),
    };
    // Copied first, because the next statement moves the media item away.
    const std::string placeholder = media.placeholderUrl;
    context.mediaByKey.emplace(source.key, std::move(media));
    return placeholder;
}

std::string ShareLocalResources::readLocalMediaData(const SharePendingMedia& media, const fs::path& projectURL)
{
    const std::string readablePath = media.readableFile.string();
    // Checked again because the file may have vanished since it was found, for instance while the
    // user was asked for approval.
    if (!isRegularFile(media.readableFile))
        throw ShareExportError::missingLocalResource(media.source.debugPath, readablePath);
    try {
        // A file from outside has no project folder to be read beneath, so it is opened by its
        // full path.
        if (media.isOutsideProject)
            return SafeFs::readRegularFile(media.readableFile, unlimitedBytes);
        // The path below the project: "/p/resources/a.png" in "/p" gives "resources/a.png", and
        // its deleted copy gives ".tolvin-control/deleted-resources/resources/a.png". Both sides
        // are compared with links unresolved; resolving only one could produce ".." steps.
        const fs::path relative = media.isTombstone && media.source.relativeProjectPath
            ? fs::path(tombstoneFolder) / *media.source.relativeProjectPath
            : FileSystem::standardized(media.readableFile).lexically_relative(FileSystem::standardized(projectURL));
        return SafeFs::readBeneath(FileSystem::resolvingSymlinks(projectURL), relative, unlimitedBytes);
    } catch (const std::exception&) {
        // Whatever went wrong while reading, the caller sees one kind of error, naming the path
        // the board uses and the file tried.
        throw ShareExportError::unreadableLocalResource(media.source.debugPath, readablePath);
    }
}

} // namespace tolvin::desktop
