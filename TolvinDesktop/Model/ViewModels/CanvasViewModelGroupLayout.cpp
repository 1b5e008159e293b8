// Folder and group layout: the walk from a container up its parent chain, each
// container's pass as one change of the cards under its own undo step (or, where no pass
// would be recorded on its own, all the passes of a walk or a reflow as one change), and
// the notifications that announce a container's new frame.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/FolderLayoutDriver.hpp"
#include "Model/Layout/GridGroupLayout.hpp"
#include "Model/Layout/GroupMembership.hpp"
#include "Model/Layout/SliderGroupLayout.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

namespace {

HistoryOverride layoutStep(std::string_view label, std::string_view keyStem, const Uuid& id)
{
    return { std::string(label), std::string(keyStem) + id.uppercaseString(), HistoryMergeMode::timeBound(CanvasViewModel::layoutMergeWindow) };
}

// One change of the cards that a model's layout passes share, and the frame changes they
// made, announced once it is assigned. On a large board every change copies, assigns and
// canonicalises the whole card list; the passes of a drop or of a chain of containers
// then cost that once.
struct SharedLayoutChange {
    const CanvasViewModel* model;
    MutationScope scope;
    std::vector<FrameChange> frameChanges {};
};

// The models live on the main thread; the innermost open change is the one in use.
thread_local SharedLayoutChange* openSharedLayoutChange = nullptr;

SharedLayoutChange* sharedLayoutChange(const CanvasViewModel& model)
{
    return openSharedLayoutChange && openSharedLayoutChange->model == &model ? openSharedLayoutChange : nullptr;
}

// Runs `body` with its layout passes on one shared change when none of them would be an
// undo step of its own (inside a history group, while a snapshot is applied, with history
// suppressed or not recording), then announces their frame changes in order; otherwise,
// and inside a shared change already open, just runs it. Inside, the cards change only
// through runLayoutPass and repairSliderState.
void withSharedLayoutChange(CanvasViewModel& model, const std::function<void()>& body)
{
    const CanvasHistoryController& history = model.history();
    const bool recordsEachChange = history.isRecordingEnabled && !history.isApplying && !history.isGrouping() && !model.document().isHistorySuppressed;
    if (recordsEachChange || sharedLayoutChange(model))
        return body();
    std::vector<FrameChange> frameChanges;
    {
        SharedLayoutChange change { &model, MutationScope(model.document()) };
        struct Close {
            SharedLayoutChange* previous;
            ~Close() { openSharedLayoutChange = previous; }
        } close { std::exchange(openSharedLayoutChange, &change) };
        body();
        frameChanges = std::move(change.frameChanges);
        // The scope assigns the cards as it ends, after the change is closed.
    }
    for (const auto& frameChange : frameChanges)
        model.notifyCardFrameChangeIfNeeded(frameChange.cardId, frameChange.previous, frameChange.next);
}

// The card as the layout passes see it: in the shared change while one is open.
const CanvasCard* layoutCard(const CanvasViewModel& model, const Uuid& id)
{
    const SharedLayoutChange* change = sharedLayoutChange(model);
    if (!change)
        return model.card(id);
    const auto index = change->scope.indexOf(id);
    return index ? change->scope.cards()[*index].get() : nullptr;
}

} // namespace

void CanvasViewModel::reflowGroups(const std::set<Uuid>& cardIds, const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId)
{
    const std::set<Uuid> parents = GroupMembership::parentIds(cards(), cardIds);
    withSharedLayoutChange(*this, [&] {
        for (const auto& parent : parents)
            applyFolderLayoutIfNeeded(parent, lockedIds, primaryId);
    });
}

void CanvasViewModel::runLayoutPass(std::optional<HistoryOverride> step, const std::function<std::optional<FrameChange>(MutationScope&)>& pass)
{
    if (SharedLayoutChange* shared = sharedLayoutChange(*this)) {
        // No pass is recorded on its own here: the step's name goes unused.
        if (auto change = pass(shared->scope))
            shared->frameChanges.push_back(*change);
        return;
    }
    std::optional<FrameChange> change;
    mutateCards(std::move(step), [&](MutationScope& scope) { change = pass(scope); });
    if (change)
        notifyCardFrameChangeIfNeeded(change->cardId, change->previous, change->next);
}

void CanvasViewModel::applyFolderLayoutIfNeeded(const std::optional<Uuid>& folderId, const std::set<Uuid>& lockedIds,
    const std::optional<Uuid>& primaryId, const std::optional<Point>& preservedGroupOrigin)
{
    std::unordered_set<Uuid> visited;
    withSharedLayoutChange(*this, [&] { applyFolderLayoutIfNeeded(folderId, lockedIds, primaryId, preservedGroupOrigin, visited); });
}

void CanvasViewModel::applyFolderLayoutIfNeeded(const std::optional<Uuid>& folderId, const std::set<Uuid>& lockedIds,
    const std::optional<Uuid>& primaryId, const std::optional<Point>& preservedGroupOrigin, std::unordered_set<Uuid>& visited)
{
    // Only the first container gets the caller's parameters; the ones above it are
    // re-laid out plainly. A loop, not recursion: a long chain of parents is no deep stack.
    bool first = true;
    for (std::optional<Uuid> current = folderId; current && visited.insert(*current).second; first = false) {
        const CanvasCard* container = layoutCard(*this, *current);
        if (!container || !container->card.isFolder())
            return;
        const std::optional<Uuid> parent = container->parentID;
        const CardData& data = container->card;
        if (data.isSlideGroupNode()) {
            if (data.slideLayoutMode() == SlideLayoutMode::free)
                fitFreeformGroupFrame(*current);
        } else if (data.isFreeformGroupNode()) {
            repairSliderState(*current);
            const CanvasCard* repaired = layoutCard(*this, *current);
            if (repaired && repaired->card.groupDisplayMode() == GroupDisplayMode::slider)
                fitSliderGroupFrame(*current);
            else
                fitFreeformGroupFrame(*current);
        } else if (data.isAutoLayoutGroupNode()) {
            if (first)
                applyFolderLayout(*current, data.folderLayout(), lockedIds, primaryId, preservedGroupOrigin);
            else
                applyFolderLayout(*current, data.folderLayout());
        }
        current = parent;
    }
}

void CanvasViewModel::applyFolderLayout(const Uuid& folderId, FolderLayout layout, const std::set<Uuid>& lockedIds,
    const std::optional<Uuid>& primaryId, const std::optional<Point>& preservedGroupOrigin)
{
    runLayoutPass(layoutStep("Auto Layout Folder", "auto-layout-", folderId), [&](MutationScope& scope) {
        return FolderLayoutDriver::applyFolderLayout(scope, folderId, layout, lockedIds, primaryId, preservedGroupOrigin);
    });
}

void CanvasViewModel::fitFreeformGroupFrame(const Uuid& groupId)
{
    runLayoutPass(layoutStep("Fit Group Frame", "fit-group-", groupId),
        [&](MutationScope& scope) { return FolderLayoutDriver::fitFreeformGroupFrame(scope, groupId); });
}

void CanvasViewModel::fitSliderGroupFrame(const Uuid& groupId)
{
    runLayoutPass(layoutStep("Fit Slider Group Frame", "fit-slider-group-", groupId),
        [&](MutationScope& scope) { return SliderGroupLayout::fitSliderGroupFrame(scope, groupId); });
}

void CanvasViewModel::repairSliderState(const Uuid& groupId)
{
    if (SharedLayoutChange* shared = sharedLayoutChange(*this))
        return SliderGroupLayout::repairSliderState(shared->scope, groupId);
    mutateCards(std::nullopt, [&](MutationScope& scope) { SliderGroupLayout::repairSliderState(scope, groupId); });
}

void CanvasViewModel::clearSnapConstraints(const std::set<Uuid>& ids)
{
    if (ids.empty())
        return;
    mutateCards(std::nullopt, [&](MutationScope& scope) {
        for (size_t index = 0; index < scope.cards().size(); ++index) {
            if (ids.contains(scope.cards()[index]->id))
                scope.edit(index).snapConstraints.reset();
        }
    });
}

void CanvasViewModel::notifyCardFrameChangeIfNeeded(const Uuid& cardId, const Rect& previousFrame, const Rect& newFrame)
{
    if (previousFrame == newFrame)
        return;
    const CanvasCard* found = card(cardId);
    if (!found)
        return;
    m_notificationCenter.post(CanvasNotifications::cardPositionChanged, nullptr, { { CanvasNotifications::Key::cardId, cardId } });
    postCardHeightChanged(*found, newFrame.size);
}

Rect CanvasViewModel::frameForCard(const CanvasCard& card) { return CardConstraintSystem::frame(card); }

int64_t CanvasViewModel::clampedGridColumnCount(std::optional<int64_t> requested) { return GridGroupLayout::clampedGridColumnCount(requested); }

std::vector<std::string> CanvasViewModel::gridColumnAliases(int64_t columns, bool includeGroupPrefix, bool includeLayoutPrefix)
{
    return GridGroupLayout::gridColumnAliases(columns, includeGroupPrefix, includeLayoutPrefix);
}

} // namespace tolvin::desktop
