// Copies a file from outside into a project's "resources/" folder: the small import the
// project controller needs for Save As with embedding and for importing files, until the
// card-creation side's resource import (unique names from the content, image handling)
// takes its place behind the same two calls.
#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;

struct ProjectResourceImport {
    ProjectResourceImport() = delete;

    // The largest file copied.
    static constexpr size_t maximumBytes = size_t(2) << 30;

    // Copies the regular file at `source` (links followed) into `projectFolder`/resources
    // under its own name, or the name with " 2", " 3", … before its extension when that
    // is taken; nothing is ever replaced. Anything but a regular file (a folder, a pipe, a
    // device) is skipped. Each copy and each skip is logged. The copy's path, or none.
    static std::optional<std::filesystem::path> importResource(const std::filesystem::path& projectFolder,
        const std::filesystem::path& source);

    // Places the file on the board as a card: copied into the resources folder, shown as a
    // local file card titled after the file at `point`, focused when asked. The new card's
    // id, none when the file could not be copied.
    static std::optional<Uuid> ingestLocalFile(CanvasViewModel& model, const std::filesystem::path& source, Point point, bool focus);
};

} // namespace tolvin::desktop
