// The notions of a group shown one member at a time: its leading and active member, the
// repair that keeps the stored active member valid, and the frame that fits its largest
// member.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Model/Layout/FrameChange.hpp"
#include "Model/Layout/GroupOrder.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <unordered_set>

namespace tolvin::desktop::SliderGroupLayout {

// Around the largest member: 24 points each side, 24 + 60 + 24 in height; at least 48.
inline constexpr double frameExtraWidth = 48;
inline constexpr double frameExtraHeight = 108;
inline constexpr double frameMinimumSide = 48;

// The leftmost member, then the topmost, then the earliest in display order.
std::optional<Uuid> leadingChildIDForGroup(const CanvasCard& group, const std::unordered_set<Uuid>& childIds, const GroupOrder::CardsById& cardsById);

// The stored active member while it is a member, else the leading one.
std::optional<Uuid> resolvedActiveChildIDForGroup(const CanvasCard& group, const std::unordered_set<Uuid>& childIds,
    const GroupOrder::CardsById& cardsById);

// The frame at `origin` that holds the largest member of the set; none when the map holds
// none of them.
std::optional<Rect> sliderGroupFrame(Point origin, const std::unordered_set<Uuid>& childIds, const GroupOrder::CardsById& cardsById);

// A slider group stores its resolved active member, any other group none.
void repairSliderState(MutationScope& scope, const Uuid& groupId);

// Sizes a slider group with members to its slider frame (the position stays) and keeps it
// below its members; none when nothing changed.
std::optional<FrameChange> fitSliderGroupFrame(MutationScope& scope, const Uuid& groupId);

} // namespace tolvin::desktop::SliderGroupLayout
