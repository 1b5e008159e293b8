// What saving a board into another folder does to the files it refers to: card references
// into the source's "resources/" folder are pointed at the destination's, and that folder's
// files are copied over without replacing anything. Also the prefix rewrite of a JSON tree
// that seeds the welcome board.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <filesystem>
#include <string>

namespace tolvin::desktop {

class CanvasViewModel;

struct ProjectResourceRemapping {
    ProjectResourceRemapping() = delete;

    // The source's resources folder, standardised with links resolved, ending in "/".
    static std::string sourceResourcesRootPath(const std::filesystem::path& sourceFolder);
    // The destination's resources folder, standardised (links kept).
    static std::filesystem::path destinationResourcesRoot(const std::filesystem::path& destinationFolder);

    // A file below the source root moved to the same place below the destination root;
    // anything else (the root itself included) unchanged.
    static std::filesystem::path remappedProjectResourceURL(const std::filesystem::path& url, const std::string& sourceRootPath,
        const std::filesystem::path& destinationResourcesRoot);
    // A "file:" URL in text (surrounding blanks trimmed) remapped and given back as a URL;
    // any other text (plain paths, web and "tolvin-resource:" addresses) as it was.
    static std::string remappedProjectResourceString(const std::string& text, const std::string& sourceRootPath,
        const std::filesystem::path& destinationResourcesRoot);

    // Rewrites every card's references (a link's address, its images, an image's and a
    // video's files, a text card's source) from `source`'s resources to `destination`'s.
    static void remapProjectResourceReferences(CanvasViewModel& model, const std::filesystem::path& source,
        const std::filesystem::path& destination);

    enum class CopyOutcome { copied, nothingToCopy, clash, failed };
    // Copies the files of `source`/resources into `destination`/resources, keeping what is
    // there already: a file of the same name already at the destination stops the copy
    // (clash) before anything is copied. Never removes anything, and does nothing when the
    // two resolve to the same folder. Failures are logged.
    static CopyOutcome copyProjectResources(const std::filesystem::path& source, const std::filesystem::path& destination);

    // A copy of the tree in which every string value (not keys) beginning with `oldPrefix`
    // begins with `newPrefix` instead.
    static AnyCodableValue recursivelyReplacePrefix(const AnyCodableValue& value, const std::string& oldPrefix,
        const std::string& newPrefix);
};

} // namespace tolvin::desktop
