// The slide group written in one main-loop step: made or taken, stamped with the slide
// fields, given its slot cards as children directly above it, rid of the cards that left
// the slide, and selected.
#include "Model/Agent/Tools/WorkspaceCreateSlideTool.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <limits>

namespace tolvin::desktop {

namespace {

using createslide::LayoutMode;

// Converts by raw value, so the two enums are matched by name and not by position. A name the card
// model doesn't know becomes adaptive instead of failing the write.
SlideLayoutMode slideLayoutMode(LayoutMode mode)
{
    return fromRawValue<SlideLayoutMode>(rawValue(mode)).value_or(SlideLayoutMode::adaptive);
}

} // namespace

// The group comes first because the slot cards need its id as their parent. Depths are settled
// last, once membership is final. Gives nothing when the group was not made or its card can't be
// found, and in that case none of the writes below run.
std::optional<Uuid> WorkspaceCreateSlideTool::applySlideGroup(CanvasViewModel& viewModel, const GroupApply& apply)
{
    const FolderAppearance appearance = apply.visible ? FolderAppearance::opaque : FolderAppearance::transparent;
    std::optional<Uuid> groupId;
    if (apply.operationMode == OperationMode::create) {
        // Ids without a card and repeats are dropped while the first-seen order stays: A, B, A
        // becomes A, B.
        std::vector<Uuid> children;
        for (const Uuid& id : apply.slotCardIds) {
            if (viewModel.card(id) && std::find(children.begin(), children.end(), id) == children.end())
                children.push_back(id);
        }
        groupId = viewModel.createFreeformGroup(apply.title, apply.center, apply.size, appearance, apply.groupColor, children, true);
    } else {
        groupId = apply.existingGroupId;
    }
    if (!groupId || !viewModel.card(*groupId))
        return std::nullopt;
    const Uuid group = *groupId;

    // An existing group keeps its title unless the request named one; a new group takes it in any
    // case.
    if (apply.explicitTitle || apply.operationMode == OperationMode::create)
        writeCard(viewModel, group, [&](CanvasCard& card) { card.card.title = apply.title; });
    writeCard(viewModel, group, [&](CanvasCard& card) {
        // A card's position is its top-left corner while the request carries a centre. A centre of
        // (500, 400) with size 200 x 100 gives position (400, 350).
        card.position = { apply.center.x - apply.size.width / 2, apply.center.y - apply.size.height / 2 };
        card.actualWidth = apply.size.width;
        card.actualHeight = apply.size.height;
    });
    writeCard(viewModel, group, [&](CanvasCard& card) {
        CardData& data = card.card;
        data.setFolderNodeRole(FolderNodeRole::group);
        data.setFolderLayout(FolderLayout::freeform);
        data.setFolderAppearance(appearance);
        data.setGroupColor(apply.groupColor);
        data.setGroupKind(GroupKind::slide);
    });
    writeCard(viewModel, group, [&](CanvasCard& card) {
        CardData& data = card.card;
        // The version is read before the slide fields are written. A card that isn't a folder
        // counts as 0, so its first stored version is 1; a stored 4 becomes 5, and a negative one
        // is lifted to 1.
        const int64_t version = data.kind == CardKind::folder ? data.slideVersion() : 0;
        data.setSlideLayoutMode(slideLayoutMode(apply.layoutMode));
        data.setSlideTemplateId(apply.templateId);
        data.setSlideThemeId(apply.themeId);
        data.setSlideSlotBindings(apply.slotBindings);
        // A stored version at the top of the range stays there rather than wrapping.
        data.setSlideVersion(std::max<int64_t>(version == std::numeric_limits<int64_t>::max() ? version : version + 1, 1));
        data.setSlideUpdatedAt(std::chrono::system_clock::now());
    });

    // The set serves twice: it writes a repeated id once, and it answers the membership test in
    // the removal loop.
    std::set<Uuid> slotCards(apply.slotCardIds.begin(), apply.slotCardIds.end());
    for (const Uuid& id : slotCards) {
        writeCard(viewModel, id, [&](CanvasCard& card) {
            card.parentID = group;
            card.snapConstraints.reset();
        });
    }
    for (const Uuid& id : apply.removedCardIds) {
        // A card listed both as removed and as a slot card stays in the slide.
        if (slotCards.contains(id))
            continue;
        const CanvasCard* card = viewModel.card(id);
        // A card that has since gone to another parent is left there; one still in this group
        // moves up to the group's own parent.
        if (!card || card->parentID != group)
            continue;
        writeCard(viewModel, id, [&](CanvasCard& released) {
            released.parentID = apply.groupParentId;
            released.snapConstraints.reset();
        });
    }

    // Stays empty when none of the slot cards exist, and the group then keeps the depth it has.
    std::optional<int64_t> lowest;
    for (const Uuid& id : apply.slotCardIds) {
        if (const CanvasCard* card = viewModel.card(id))
            lowest = std::min(lowest.value_or(card->zIndex), card->zIndex);
    }
    if (lowest) {
        // The lowest representable depth leaves no room below: the group shares it.
        const int64_t depth = *lowest == std::numeric_limits<int64_t>::min() ? *lowest : *lowest - 1;
        writeCard(viewModel, group, [&](CanvasCard& card) { card.zIndex = depth; });
    }
    // Read back from the card, so the count starts from the group's real depth whether or not it
    // was just changed.
    int64_t next = viewModel.card(group)->zIndex;
    for (const Uuid& id : apply.slotCardIds) {
        if (!viewModel.card(id))
            continue;
        if (next < std::numeric_limits<int64_t>::max())
            ++next;
        // Cards are raised but not lowered. Slot depths 7, 3, 9 put the group at 2 and offer 3, 4,
        // 5, which leaves the cards at 7, 4, 9. Three cards all at 5 end at 5, 6, 7 above a group
        // at 4.
        writeCard(viewModel, id, [&](CanvasCard& card) { card.zIndex = std::max(card.zIndex, next); });
    }
    // Follows the depth writes, since they can lift a card above the earlier top.
    viewModel.syncMaxZIndex();
    viewModel.setSelectedCardIds({ group });
    return group;
}

// Follows slot id to card id through the bindings, then card id to its resize result; a gap in
// either lookup means no entry. Width and height fall back to the requested size separately: 400 x
// 300 requested with just a height of 260 applied is reported as 400 x 260.
std::optional<WorkspaceCreateSlideTool::Response::CreatedSlot> WorkspaceCreateSlideTool::makeCreatedSlot(const PreparedSlot& slot,
    const Bindings& bindings, const ResizeResults& resizeResults)
{
    const auto binding = bindings.find(slot.slotSpec.id);
    if (binding == bindings.end())
        return std::nullopt;
    const auto resized = resizeResults.find(binding->second);
    if (resized == resizeResults.end())
        return std::nullopt;
    return Response::CreatedSlot {
        .slotId = slot.slotSpec.id,
        .cardId = binding->second.uppercaseString(),
        .type = std::string(createslide::slotTypeName(slot.slotInput.type)),
        .center = { slot.center.x, slot.center.y },
        .requestedSize = { slot.requestedSize.width, slot.requestedSize.height },
        .appliedSize = { resized->second.appliedWidth.value_or(slot.requestedSize.width), resized->second.appliedHeight.value_or(slot.requestedSize.height) },
    };
}

// Reads the stored version without raising it; applySlideGroup does the raising. A card that is
// absent or not a folder reads as version 0 and adaptive, the state of a slide not yet written.
std::pair<int64_t, WorkspaceCreateSlideTool::LayoutMode> WorkspaceCreateSlideTool::readSlideState(const Uuid& groupId, const CanvasViewModel& viewModel)
{
    const CanvasCard* card = viewModel.card(groupId);
    if (!card || card->card.kind != CardKind::folder)
        return { 0, LayoutMode::adaptive };
    const auto mode = fromRawValue<LayoutMode>(rawValue(card->card.slideLayoutMode())).value_or(LayoutMode::adaptive);
    return { card->card.slideVersion(), mode };
}

} // namespace tolvin::desktop
