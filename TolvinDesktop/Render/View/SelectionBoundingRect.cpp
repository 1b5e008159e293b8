#include "Render/View/SelectionBoundingRect.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Render/View/CanvasDocumentController.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

std::optional<Rect> liveFrame(const CanvasDocumentController& document, const CanvasPointerInteraction* pointer, const Uuid& id)
{
    // Only the cards shown in the current folder count.
    const auto drawn = document.frameForCard(id);
    if (drawn && pointer) {
        const Size delta = pointer->liveCardDragDelta();
        const auto& origins = pointer->dragOriginalFrames();
        if (const auto found = origins.find(id); found != origins.end() && (std::abs(delta.width) >= 0.5 || std::abs(delta.height) >= 0.5))
            return found->second.offsetBy(delta.width, delta.height);
    }
    return drawn;
}

} // namespace

std::optional<Rect> selectionBoundingRect(const CanvasDocumentController& document, const CanvasPointerInteraction* pointer,
    const std::set<Uuid>& ids)
{
    const CanvasViewModel* model = document.viewModel();
    if (ids.empty() || !model)
        return std::nullopt;
    // The union does not depend on the order: each id is looked up in the shown cards.
    std::optional<Rect> bounds;
    for (const Uuid& id : ids) {
        if (const auto frame = liveFrame(document, pointer, id))
            bounds = bounds ? bounds->unionWith(*frame) : *frame;
    }
    return bounds;
}

} // namespace tolvin::desktop
