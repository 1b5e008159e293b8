// Dragging a link card's image out of the card: a press on the selected image of the
// link card being edited arms a candidate, and once the pointer has moved 6 points the
// image leaves as a system drag carrying its address. Dropped on the canvas it becomes an
// image card centred on the drop point; anywhere else it adds nothing. The link card
// keeps its image either way.
#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string>

namespace tolvin::desktop {

class CanvasViewModel;

struct SelectedLinkImageDragCandidate {
    Uuid sourceCardId {};
    // Absolute address of the image, local file or remote.
    std::string imageURL {};

    bool operator==(const SelectedLinkImageDragCandidate&) const = default;
};

struct LinkImageDrag {
    LinkImageDrag() = delete;

    static constexpr double arrowHitPadding = 16;
    static constexpr Size maximumPreviewSize { 320, 240 };
    static constexpr Size fallbackPreviewSize { 180, 120 };

    // The image a press at the canvas point would drag; none unless it lands on the
    // selected image (not on or near its arrows) of the link card being edited.
    static std::optional<SelectedLinkImageDragCandidate> candidate(const CanvasViewModel& model, Point point);
    // Whether the card-local point lies on an image arrow, 16 points of slack around it.
    static bool isLinkImageArrowHit(const CanvasViewModel& model, const Uuid& cardId, Point localPoint);
    // The image's frame on the canvas: its "image-body" zone, else the whole card.
    static std::optional<Rect> linkImageCanvasFrame(const CanvasViewModel& model, const SelectedLinkImageDragCandidate& candidate);
    // Where the drag image lies: over the image, or fitted into 320 x 240 and centred on
    // the start point when larger.
    static Rect linkImageDragPreviewFrame(const CanvasViewModel& model, const SelectedLinkImageDragCandidate& candidate, Point startPoint);
    // The end of the drag: an image card of the image centred on the drop point when the
    // canvas took the drop (a point), nothing otherwise. The card's id, if one was made.
    static std::optional<Uuid> finish(CanvasViewModel& model, const SelectedLinkImageDragCandidate& candidate, std::optional<Point> dropPoint);
};

} // namespace tolvin::desktop
