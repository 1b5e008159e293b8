// Lays out a grid group's members in rows and columns around one member that keeps its
// place, in the group's stored member order, and names the grid's column counts for
// search. The grid adds no margin: the group frame around it is the layout driver's.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop::GridGroupLayout {

inline constexpr int64_t defaultColumnCount = 2;
inline constexpr int64_t maxColumnCount = 5;

// 2 when none is given, else within 1 ... 5.
int64_t clampedGridColumnCount(std::optional<int64_t> requested);

// The phrases that name a grid of `columns` columns, sorted: "grid 2x", "grid 2 column(s)",
// "2 column(s)", with "group 2 column(s)" and the "layout …" phrases when asked for.
std::vector<std::string> gridColumnAliases(int64_t columns, bool includeGroupPrefix, bool includeLayoutPrefix);

// Stores the normalised member order (and no stacks) in the group and places every member
// at the top-left of its cell, 36 points apart, so that the anchor keeps its position: the
// locked primary card, the first locked card in order, the primary card, else the first.
// Members lose their snap constraints. Nothing for a missing group or one without members.
void layoutGridGroup(MutationScope& scope, const Uuid& folderId, const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId);

} // namespace tolvin::desktop::GridGroupLayout
