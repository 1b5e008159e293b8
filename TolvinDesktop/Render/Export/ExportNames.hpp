// How an export names cards in its messages, and the slider position each slider group on
// an export page shows.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CanvasDocumentRecords.hpp"

#include <unordered_map>

namespace tolvin::desktop {

class CanvasViewModel;

// The trimmed title; blank: "Group " or "Card " and the id's first 8 upper-case digits.
std::string groupExportDisplayName(const CanvasCard& card);
// The trimmed title; blank: "HTML Card " and the id's first 8 upper-case digits.
std::string htmlExportDisplayName(const CanvasCard& card);

// For each slider group on the page: the first member (in display order) the page holds,
// else the board's active member, else the first; groups without members get none.
std::unordered_map<Uuid, GroupSliderStatus> groupExportSliderStatusOverrides(const CanvasCardList& page,
    const CanvasViewModel& viewModel);

} // namespace tolvin::desktop
