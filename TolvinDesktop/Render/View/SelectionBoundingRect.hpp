// The on-screen extent of a set of cards in document points: the union of the frames the
// canvas draws them with (a card being dragged at its drag-start frame plus the drag's
// offset once that reaches half a point), over those of the cards shown in the current
// folder. The action composer anchors to it and the agent task bubbles sit beside it.
#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <set>

namespace tolvin::desktop {

class CanvasDocumentController;
class CanvasPointerInteraction;

// None for an empty set, without a model, or when none of the cards is shown.
std::optional<Rect> selectionBoundingRect(const CanvasDocumentController& document, const CanvasPointerInteraction* pointer,
    const std::set<Uuid>& ids);

} // namespace tolvin::desktop
