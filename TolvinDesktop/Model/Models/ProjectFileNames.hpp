// The naming rules of a project folder's card files: which relative paths are usable,
// which cards get a file of their own, the names new files get, legacy link names and
// placeholder names, and the titles read from file names. Pure text rules; nothing here
// touches the disk.
#pragma once

#include "Model/Models/CardKind.hpp"
#include "Model/Models/CardPayload.hpp"
#include "Model/Models/FilesystemWorkspaceState.hpp"
#include "Model/Models/ProjectModels.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tolvin::desktop {

using PathSet = std::unordered_set<std::string>;

struct ProjectFileNames {
    ProjectFileNames() = delete;

    static constexpr std::string_view legacyLinkSuffix = ".link.json";

    // The path trimmed of white space and line breaks when it is usable inside a project:
    // not empty, not beginning with "/", no part (split at every "/") empty, "." or "..",
    // and no NUL byte. Absent otherwise.
    static std::optional<std::string> validRelativePath(std::string_view relativePath);

    // Whether the last component, lower-cased, ends with ".link.json".
    static bool isFilesystemLinkDocumentPath(std::string_view path);

    // The title of a card read from a file without one: the last component of a non-empty
    // path (as it is for folder and HTML cards, without ".link.json" for a legacy link
    // file, else without its extension); without a path "Folder" for a folder card, else
    // the kind's raw value.
    static std::string defaultFilesystemEntryTitle(const std::optional<std::string>& relativePath, CardKind kind);
    // A folder's last component; a file's without ".link.json" (legacy link files) or its
    // extension.
    static std::string filesystemDisplayTitle(std::string_view path, bool isDirectory);

    // The kind to write as a side file: the payload's, when a binding of that same kind
    // exists and the card is neither a chat nor a browser card. Absent: kept inside the
    // board file.
    static std::optional<CardKind> filesystemBackedKind(const CardPayload& payload, const FilesystemCardBinding* existingBinding);

    // A link card's legacy "….link.json" path (trimmed, any letter case) as "….md"; other
    // kinds' paths unchanged and untrimmed.
    static std::optional<std::string> migratedFilesystemRelativePath(const std::optional<std::string>& path, CardKind kind);
    // The migrated, trimmed path, once per save: absent when empty or already claimed by an
    // earlier card (then added to `claimedPaths`).
    static std::optional<std::string> claimExistingFilesystemRelativePath(const std::optional<std::string>& path, CardKind kind,
        PathSet& claimedPaths);

    // "loading..." in any letter case, trimmed.
    static bool isLinkPlaceholderTitle(std::string_view title);
    // Without its extension, trimmed and lower-cased: "loading", or "loading-" and a 64-bit
    // decimal integer ("Loading-12.md"; not "loading-.md" or "loading-1a.md").
    static bool isLinkPlaceholderBaseName(std::string_view fileName);
    // A link card whose file still has a placeholder name while its title is a real one.
    static bool shouldRenameExistingFilesystemRelativePath(std::string_view path, const ProjectNode& node, CardKind kind);

    // Letters, marks, digits, "-", "_" and spaces kept, any other scalar "-", spaces
    // joined into "-", runs of "-" made one, "-" and "_" trimmed from the ends; `fallback`
    // when nothing is left. "  Q3 report: budget (final).txt" is "Q3-report-budget-final-txt".
    static std::string sanitizedFilesystemBaseName(std::string_view text, std::string_view fallback);
    // The card's sanitised title (or its kind's raw value), with ".md" for link and rich
    // text cards and ".csv" for tables.
    static std::string defaultFilesystemBaseName(const ProjectNode& node, CardKind kind);

    // The trimmed candidate when it is the preserved path or not taken; else the first of
    // "<stem>-1.<ext>", "<stem>-2.<ext>", … in the same folder that is not taken. A path is
    // taken when it is in `reservedPaths` or `isTaken` says so. The result joins
    // `reservedPaths`.
    static std::string uniquedFilesystemRelativePath(std::string_view candidate, const std::optional<std::string>& preservedPath,
        PathSet& reservedPaths, const std::function<bool(const std::string&)>& isTaken = {});
};

} // namespace tolvin::desktop
