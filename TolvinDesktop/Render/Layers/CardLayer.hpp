// What the canvas draws for one card: a plain record the UI layer turns into render
// nodes (texture, rounded clip, border, nine-slice shadow). Coordinates are the canvas's
// (top left, y down); the shadow offset is already in those coordinates.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include "Platform/Geometry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct LayerShadow {
    std::optional<Rgba> color {};
    double opacity = 0;
    double radius = 0;
    Size offset {};
    // A rounded rectangle over the layer's bounds with this corner radius; none without.
    std::optional<double> pathCornerRadius {};

    bool operator==(const LayerShadow&) const = default;
};

struct CardLayer {
    // "card-" and the card id, upper case.
    std::string name {};
    // Whether the layer is among the drawn card layers (false while pooled).
    bool attached = false;
    Rect frame {};
    double cornerRadius = 0;
    double opacity = 1;
    bool hidden = false;
    std::optional<Rgba> backgroundColor {};
    double borderWidth = 0;
    std::optional<Rgba> borderColor {};
    double zPosition = 0;
    LayerShadow shadow {};
    // The applied snapshot and its pixels per point.
    SharedSnapshotBitmap contents {};
    double contentsScale = 1;
    // Halved copies of `contents` (level 1 first), made when it is drawn zoomed far out;
    // they go with the contents.
    std::vector<SharedSnapshotBitmap> contentsLevels {};

    void setContents(SharedSnapshotBitmap bitmap)
    {
        contents = std::move(bitmap);
        contentsLevels.clear();
    }
};

} // namespace tolvin::desktop
