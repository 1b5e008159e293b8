// How a share bundle deals with the local files that card content names: board
// resources ("resources/…", resource URLs, file URLs into the resources folder), other
// file URLs, absolute paths and "~" paths, as whole string values or as tokens inside
// text. In the publish mode each file becomes a media item, numbered in the order files
// are first met, and every reference to it its placeholder; the preview mode writes
// URLs of a local preview server instead. Files are found (and deleted board resources
// found in their tombstones) while the content is rewritten, and read only afterwards,
// once what needs the user's approval has been approved.
#pragma once

#include "Model/Services/Sharing/ShareExportDocument.hpp"

#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

enum class ShareBundlerLocalResourceStrategy { previewProxy, publishBundle };

// One local file a reference names.
struct ShareLocalMediaSource {
    // "resource:" or "file:" and the absolute standardised path: references to the same
    // file in any form share it.
    std::string key {};
    // Where the file is expected (standardised, links not resolved).
    std::filesystem::path fileURL {};
    // A board resource's canonical path, "resources/…".
    std::optional<std::string> relativeProjectPath {};
    // What error texts name: the canonical path or the absolute path.
    std::string debugPath {};

    bool operator==(const ShareLocalMediaSource&) const = default;
};

// A media item whose file has been found but not read yet.
struct SharePendingMedia {
    std::string id {};
    std::string placeholderUrl {};
    std::string originalPath {};
    std::string contentType {};
    ShareLocalMediaSource source {};
    // The file to read: the source's own, or a deleted board resource's tombstone.
    std::filesystem::path readableFile {};
    bool isTombstone = false;
    // Lies outside the project folder.
    bool isOutsideProject = false;
};

// A file that is uploaded only once the user approved it: one from outside the project,
// or a board resource that was deleted and survives as a tombstone.
struct ShareFileApproval {
    std::string path {};
    std::filesystem::path file {};
    bool isDeletedResource = false;

    bool operator==(const ShareFileApproval&) const = default;
};

// The state of one build.
struct ShareBundlerContext {
    std::filesystem::path projectURL {};
    ShareBundlerLocalResourceStrategy localResourceStrategy = ShareBundlerLocalResourceStrategy::publishBundle;
    std::map<std::string, SharePendingMedia> mediaByKey {};
    int64_t nextMediaIndex = 0;
};

struct ShareLocalResources {
    ShareLocalResources() = delete;

    // Every string of the value rewritten (keys never are). Inside a captured page's
    // "sanitizedHTML" only board resources are references: a page's own file URLs and
    // paths stay as they are.
    static AnyCodableValue rewriteLocalResourceReferences(const AnyCodableValue& value, ShareBundlerContext& context);
    // The whole string (white space around it included) when it names a file, else the
    // tokens inside it.
    static std::string rewriteStringValue(std::string_view text, ShareBundlerContext& context, bool allowsLocalFiles = true);

    // What a string names, or none: board resources and file URLs whether or not their
    // file exists, absolute and "~" paths only when a regular file is there.
    static std::optional<ShareLocalMediaSource> localMediaSource(std::string_view text, const std::filesystem::path& projectURL);
    // As ProjectResourceReferences's form, but one leading "./" is accepted too.
    static std::optional<std::string> normalizedRelativeResourcePath(std::string_view text);
    // Starts with "/", no line break, no white space second, not "//", "/*", "</", "<!".
    static bool looksLikeAbsoluteLocalFilePath(std::string_view text);

    // The file's own path when a regular file is there, else a board resource's tombstone
    // when one is there; none otherwise.
    static std::optional<std::filesystem::path> resolvedReadableFileURL(const ShareLocalMediaSource& source,
        const std::optional<std::filesystem::path>& projectURL);
    // The project's tombstone folder (the clipboard's one location) and the canonical path.
    static std::optional<std::filesystem::path> deletedResourceTombstoneURL(std::string_view relativePath,
        const std::filesystem::path& projectURL);

    // A board resource's canonical path, else "local-files/<id>-<name>.<extension>".
    static std::string persistedOriginalPath(const ShareLocalMediaSource& source, std::string_view mediaID);
    // Letters, marks, digits, "-", "_" and "." stay, anything else becomes "-"; then "-"
    // is trimmed from both ends.
    static std::string sanitizedPathComponent(std::string_view text);
    // The registry's type for the extension, else the fallback table (markdown, CSV,
    // QuickTime, JavaScript), else "application/octet-stream".
    static std::string mimeType(const std::filesystem::path& file);
    // "/tolv-resource?project=…&path=…" for a board resource read in place, else
    // "/tolv-resource?file=…".
    static std::string previewProxyURLString(const ShareLocalMediaSource& source, const std::filesystem::path& projectURL);
    // The publish mode's placeholder: the item made at the first mention, found again
    // at every later one.
    static std::string bundledMediaPlaceholderURL(const ShareLocalMediaSource& source, ShareBundlerContext& context);

    // The whole file. Board resources, tombstones and other files inside the project are
    // read beneath the project folder with its links resolved, so a link that leads out
    // of it is refused; files outside it are read only when they are regular files.
    // Throws ShareExportError (missing or unreadable local media).
    static std::string readLocalMediaData(const SharePendingMedia& media, const std::filesystem::path& projectURL);
};

} // namespace tolvin::desktop
