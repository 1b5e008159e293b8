// The controls of groups shown as sliders: one record per visible slider group, placed in
// the group's top-right corner in document points, and the navigation its chevrons run.
#include "Render/View/CanvasDocumentController.hpp"

#include "Model/Components/GroupSliderControlsLayout.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>

namespace tolvin::desktop {

// Uses the backing scale held by the canvas, or 2 while none is known, kept within 1 to 5: a scale
// of 0.5 gives 1 and a scale of 6 gives 5.
double CanvasDocumentController::desiredInteractiveOverlayScale() const
{
    return std::clamp(m_backingScale.value_or(2.0), 1.0, 5.0);
}

Rect CanvasDocumentController::groupSliderControlsFrame(const CanvasCard& card) const
{
    return GroupSliderControlsLayout::frame(m_frames.frameForCard(card));
}

// Creates or refreshes the record of one group. A group without a slider status, or the one being
// edited, loses its record here, so a control left from an earlier pass does not stay over the
// editor.
void CanvasDocumentController::ensureGroupSliderControls(const CanvasCard& card)
{
    if (!m_viewModel)
        return;
    const auto status = m_viewModel->groupSliderStatus(card.id);
    if (!status || m_viewModel->editableCardId.get() == card.id) {
        clearGroupSliderControls(card.id);
        return;
    }
    const GroupSliderControlsSurface surface { card.id, groupSliderControlsFrame(card), *status, desiredInteractiveOverlayScale(),
        editorSurfaceZPosition(card) };
    // An existing record is left untouched by the insertion, so it is compared as a whole: an
    // equal one ends the call without a signal, and a difference in frame, status, scale or
    // z-position replaces it.
    const auto [it, inserted] = m_groupSliderControls.try_emplace(card.id, surface);
    if (!inserted) {
        if (it->second == surface)
            return;
        it->second = surface;
    }
    surfacesChanged();
}

// Visible slider groups get their control; every other visible card has none.
void CanvasDocumentController::syncGroupSliderControlsInPass(const CanvasCard& card)
{
    if (card.card.isSliderGroupNode())
        ensureGroupSliderControls(card);
    else
        clearGroupSliderControls(card.id);
}

// Removes one group's record, or all of them when no id is given. Followers are told only if
// something was removed, which matters because the sync pass calls this for each card that is not
// a slider group.
void CanvasDocumentController::clearGroupSliderControls(const std::optional<Uuid>& ifMatches)
{
    if (!ifMatches) {
        if (m_groupSliderControls.empty())
            return;
        m_groupSliderControls.clear();
    } else if (!m_groupSliderControls.erase(*ifMatches)) {
        return;
    }
    surfacesChanged();
}

// Moves an existing control to follow its card and leaves status and scale as they were. It never
// creates a record; that is left to ensureGroupSliderControls.
void CanvasDocumentController::updateGroupSliderControlsFrame(const Uuid& groupId, const Rect& cardFrame)
{
    const auto found = m_groupSliderControls.find(groupId);
    if (found == m_groupSliderControls.end())
        return;
    const Rect frame = GroupSliderControlsLayout::frame(cardFrame);
    if (found->second.frame == frame)
        return;
    found->second.frame = frame;
    surfacesChanged();
}

// The members' live views go with the member shown.
void CanvasDocumentController::clearDirectLiveSliderChildSurfaces(const Uuid& groupId)
{
    if (!m_viewModel)
        return;
    for (const auto& card : m_viewModel->cards()) {
        if (card->parentID == groupId)
            removeDirectLiveSurface(card->id, false);
    }
}

bool CanvasDocumentController::navigateSliderGroup(const Uuid& groupId, SliderDirection direction)
{
    if (!m_viewModel)
        return false;
    // Any direction other than next steps back. When the board reports no change, the live views
    // stay and no pass runs.
    const bool changed = direction == SliderDirection::next ? m_viewModel->showNextGroupItem(groupId) : m_viewModel->showPreviousGroupItem(groupId);
    if (!changed)
        return false;
    // The pass brings the new member's view and the counter.
    clearDirectLiveSliderChildSurfaces(groupId);
    syncModelIfNeeded();
    onViewportChanged();
    return true;
}

// The order matters: the mode is set first so that the pass builds from it, and the camera is
// focused after the pass, when the cards have been synced to the new mode.
void CanvasDocumentController::animateSliderTransition(const Uuid& groupId, GroupDisplayMode mode)
{
    if (!m_viewModel)
        return;
    const CanvasCard* group = m_viewModel->card(groupId);
    if (!group || !group->card.isGroupNode())
        return;
    m_viewModel->setGroupDisplayMode(groupId, mode);
    clearDirectLiveSliderChildSurfaces(groupId);
    syncModelIfNeeded();
    focusViewportForSliderModeTransition(groupId);
    onViewportChanged();
}

void CanvasDocumentController::focusViewportForSliderModeTransition(const Uuid& groupId)
{
    if (m_viewModel)
        m_viewModel->focusCardUsingNativeCamera(groupId, GroupSliderControlsLayout::cameraFitPadding,
            EnterEditCameraBehavior::FocusTarget::cardCenter);
}

} // namespace tolvin::desktop
