// The live views the document view floats over cards: the direct live surface of an HTML,
// browser or video card near the viewport (the card's own view, so pages run and video
// plays in place), and the one live-resize view of the card whose handle is dragged. They
// are records the toolkit's views follow; the card's layer stays under a live view as the
// plane that casts its shadow.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Render/Layers/LayerAppearance.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>

namespace tolvin::desktop {

// The kinds drawn live near the viewport rather than from snapshots.
constexpr bool isDrawnLiveKind(CardKind kind)
{
    return kind == CardKind::html || kind == CardKind::browser || kind == CardKind::video;
}

struct DirectLiveSurface {
    Uuid cardId;
    CardKind kind = CardKind::html;
    // In canvas points; the canvas's magnification scales it.
    Rect frame = Rect::null();
    // desiredLiveViewScale: the resolution the content is drawn at.
    double contentsScale = 1;
    // The card's zIndex: orders surfaces among themselves (all lie above the card layers).
    double zPosition = 0;
    double cornerRadius = 5;
    DirectLiveSurfaceBorder border {};
    // What the root view was built from (the card's data, a chat card's live turn, the
    // measured size); position and z are not part of it.
    int64_t signature = 0;
    // Counts root views built for this surface: a new one means the card's view is made again.
    uint64_t rootGeneration = 0;
    // Writes of a property whose value differed, over the surface's life.
    uint64_t propertyWrites = 0;
};

struct ResizeLiveSurface {
    Uuid cardId;
    CardKind kind = CardKind::html;
    // The card's draft frame during the drag.
    Rect frame = Rect::null();
    // The draft frame's size the card's view is laid out at, when there is one.
    std::optional<Size> sizeOverride;
    double contentsScale = 1;
    double zPosition = 0;
    // Clear for groups, image, text and HTML cards; white otherwise.
    Rgba backgroundColor {};
    double cornerRadius = 5;
    // The canvas shadow for snapshot kinds that cast one; none for live kinds, whose layer
    // stays under the view as the shadow plane.
    bool drawsShadow = false;
    // Counts root views built: every drag step builds one.
    uint64_t rootGeneration = 0;
};

// The signature of a direct live surface's root view: the card's data hashed, a chat
// card's live-preview signature (0 without one), and the measured width and height
// rounded to whole points (halves away from zero).
int64_t directLiveSurfaceSignature(const CanvasCard& card, int64_t chatLivePreviewSignature);

} // namespace tolvin::desktop
