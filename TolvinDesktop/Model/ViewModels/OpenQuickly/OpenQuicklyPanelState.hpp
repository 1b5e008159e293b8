// What the search panel shows for the search model's state, decided without the toolkit:
// which of its five content views, the search field's trailing accessory, the texts of
// the progress line and the score badges, and the card Return opens.
#pragma once

#include "Model/ViewModels/OpenQuickly/CardSearchDocuments.hpp"

#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class OpenQuicklyViewModel;

enum class OpenQuicklyPanelContent { loading, error, emptyState, noResults, results };

enum class OpenQuicklySearchAccessory { none, spinner, clearButton };

struct OpenQuicklyPanelState {
    bool isModelLoading = false;
    bool hasError = false;
    std::string_view searchText {};
    bool hasResults = false;
    bool isSearching = false;

    static OpenQuicklyPanelState of(const OpenQuicklyViewModel& model);

    // Loading wins over an error, an error over an empty query; a query of spaces is not
    // empty. A first search still running with no results shows the (empty) list.
    OpenQuicklyPanelContent content() const;
    // The spinner while a search runs, else the clear button for a query, else nothing.
    OpenQuicklySearchAccessory accessory() const;
};

// The empty state's third line: the search here is by words.
inline constexpr std::string_view openQuicklyEmptyStateHint = "Search cards by keyword";

// The loading view's percentage: the whole part of progress × 100 and "%"; none at 0.
std::optional<std::string> modelLoadProgressText(double progress);
// A result's badge: the score limited to 0…1 as a rounded percentage ("46%" for 0.456);
// a score that is not a number reads "0%".
std::string scoreBadgeText(double score);
// The card Return opens: the highlighted result, when there is one.
std::optional<Uuid> highlightedResultId(const std::vector<SearchResultItem>& results, int selectedIndex);

} // namespace tolvin::desktop
