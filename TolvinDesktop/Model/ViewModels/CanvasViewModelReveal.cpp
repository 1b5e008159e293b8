// Bringing a card into view from anywhere (a deep link, the sidebar, an agent's request):
// the slider groups that hide it turned to it, its folder opened, the camera stored and
// a scroll to it posted.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin::desktop {

// Gives nullopt if the card is not on the board. The order matters: sliders are turned first
// because that can change frames, then the center is measured, and the camera is stored before the
// folder is switched.
std::optional<CanvasViewModel::CardRevealTarget> CanvasViewModel::revealCard(const Uuid& id, std::optional<double> zoom, bool select,
    bool persistViewport)
{
    const CanvasCard* found = card(id);
    if (!found)
        return std::nullopt;
    // Turning the sliders is part of looking at a card, not an edit by the user, so it runs with
    // history suppressed.
    if (const auto sliders = sliderSelectionsForReveal(*found); !sliders.empty())
        withHistorySuppressed([&] { activateSliderAncestorsForReveal(sliders); });
    // The slider activation may have replaced the card.
    found = card(id);
    if (!found)
        return std::nullopt;

    const std::optional<Uuid> folder = folderForCardVisibility(*found);
    const CanvasCardList shown = computedVisibleCards(folder);
    // The center comes from the card as it is laid out among the folder's visible cards. If it
    // isn't among them, the card as stored on the board is used.
    const auto visible = std::ranges::find_if(shown, [&](const SharedCanvasCard& entry) { return entry->id == id; });
    const Point center = centerForCard(visible != shown.end() ? **visible : *found);
    // Decides whether the live camera or the stored one of another folder is changed, whether a
    // switch is needed, and whether the scroll waits for it.
    const bool folderUnchanged = folder == currentFolderId.get();
    const std::string key = folderKey(folder);

    // A given zoom is applied even when persistViewport is false; that flag governs only whether
    // the center is stored. For another folder both go into the maps under its key, leaving the
    // zoom of the folder being left untouched.
    if (zoom) {
        const double clamped = clampedZoom(*zoom);
        if (folderUnchanged) {
            setZoom(clamped);
            if (persistViewport)
                saveViewportPosition(center);
        } else {
            zoomLevelsByFolder[key] = clamped;
            if (persistViewport)
                viewportCentersByFolder[key] = center;
        }
    } else if (persistViewport) {
        if (folderUnchanged)
            saveViewportPosition(center);
        else
            viewportCentersByFolder[key] = center;
    }
    setPendingViewportCenterOverride(center);
    if (!folderUnchanged)
        setCurrentFolder(folder);
    if (select)
        setSelectedCardIds({ id });

    // A later reveal does not cancel this scroll; the model going away does.
    auto scroll = [weak = std::weak_ptr(m_self), center, delayed = !folderUnchanged] {
        // m_self holds a pointer to the model, so both the holder and the pointer inside it have
        // to be alive before the model is used.
        const auto self = weak.lock();
        if (!self || !*self)
            return;
        CanvasViewModel& model = **self;
        // Drops this scroll's own entry. That is the front one because delayed scrolls all wait
        // equally long and are appended in the order they were requested.
        if (delayed)
            model.m_pendingRevealScrolls.pop_front();
        model.m_notificationCenter.post(CanvasNotifications::scrollToPoint, nullptr, { { CanvasNotifications::Key::point, center } });
    };
    if (folderUnchanged)
        m_mainExecutor.post(std::move(scroll));
    else
        m_pendingRevealScrolls.push_back(m_mainExecutor.postDelayed(revealScrollDelayAfterFolderSwitch, std::move(scroll)));
    return CardRevealTarget { id, center, folder, !folderUnchanged };
}

// Climbs from the card to the root and notes, for each slider group, the member on the way down to
// the card. For a card in plain group G inside slider S the result is the single pair S and G,
// since S has to show G. A missing parent or a loop in the parents ends the climb.
std::vector<CanvasViewModel::SliderSelection> CanvasViewModel::sliderSelectionsForReveal(const CanvasCard& placed) const
{
    std::vector<SliderSelection> selections;
    std::unordered_set<Uuid> visited { placed.id };
    Uuid below = placed.id;
    for (std::optional<Uuid> parentId = placed.parentID; parentId && visited.insert(*parentId).second;) {
        const CanvasCard* parent = card(*parentId);
        if (!parent)
            break;
        if (parent->card.isGroupNode() && parent->card.groupDisplayMode() == GroupDisplayMode::slider)
            selections.push_back({ parent->id, below });
        below = parent->id;
        parentId = parent->parentID;
    }
    // Collected from the inside out, but returned with the outermost slider first.
    std::ranges::reverse(selections);
    return selections;
}

// The index is looked up anew for each pair because turning one slider edits the board. A group or
// member that no longer fits is skipped. applyActiveGroupItem is used directly, since
// setActiveGroupItem would open a history transaction.
void CanvasViewModel::activateSliderAncestorsForReveal(const std::vector<SliderSelection>& selections)
{
    for (const auto& [groupId, childId] : selections) {
        const auto groupIndex = cardIndex(groupId);
        if (!groupIndex || !cards()[*groupIndex]->card.isGroupNode())
            continue;
        const std::vector<Uuid> ordered = orderedChildIDsForDisplay(groupId);
        if (std::ranges::find(ordered, childId) != ordered.end())
            applyActiveGroupItem(*groupIndex, ordered, childId);
    }
}

} // namespace tolvin::desktop

namespace tolvin::desktop {

// Changes no camera state itself; it works out a point and perhaps a zoom and posts them.
// focusTargetOverride replaces only the point aimed at, while the zoom still follows the card
// type's behavior.
void CanvasViewModel::focusCardUsingNativeCamera(const Uuid& id, double groupFitPadding,
    std::optional<EnterEditCameraBehavior::FocusTarget> focusTargetOverride)
{
    const CanvasCard* found = card(id);
    if (!found)
        return;
    const EnterEditCardType type = enterEditCardType(*found);
    EnterEditCameraBehavior camera { EnterEditCameraBehavior::FocusTarget::cardCenter, EnterEditCameraBehavior::FitCard { groupFitPadding } };
    // Groups are always fitted with the given padding and ignore the overrides. Other types take
    // their override if there is one, otherwise the default.
    if (type != EnterEditCardType::group) {
        const auto overridden = enterEditBehaviorOverrides.find(type);
        camera = (overridden != enterEditBehaviorOverrides.end() ? overridden->second : defaultEnterEditBehavior(type)).camera;
    }
    if (focusTargetOverride)
        camera.focusTarget = *focusTargetOverride;
    const Point point = camera.focusTarget == EnterEditCameraBehavior::FocusTarget::cardOrigin ? found->position : centerForCard(*found);
    UserInfo info { { CanvasNotifications::Key::point, point } };
    // Without a resolved zoom the key is left out and the notification carries the point alone.
    if (const auto zoom = resolvedEnterEditZoom(camera.zoomTarget, found))
        info.set(CanvasNotifications::Key::targetZoom, *zoom);
    m_notificationCenter.post(CanvasNotifications::animateZoomToDefault, nullptr, std::move(info));
}

} // namespace tolvin::desktop
