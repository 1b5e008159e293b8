// The picture a file card shows for a file's extension: the label (".PDF", "FOLDER") in
// large bold type on white, with a folder or document symbol in the top right corner.
#pragma once

#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

struct FileExtensionBadgePainter {
    FileExtensionBadgePainter() = delete;

    static constexpr int pixelWidth = 1200;
    static constexpr int pixelHeight = 900;

    // The badge at 1200 × 900 pixels; none when it cannot be drawn.
    static std::shared_ptr<SnapshotBitmap> render(const std::string& extensionLabel);
    // The badge as PNG bytes (what the canvas model stores among the project's resources).
    static std::optional<std::string> makeFileExtensionThumbnailPNG(const std::string& extensionLabel);
};

} // namespace tolvin::desktop
