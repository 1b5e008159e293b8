/*
 * Reduces the search model to a small snapshot and derives from it what the panel shows, with
 * helpers for its progress, score and selection. The checks run in order of precedence, so loading
 * hides an error and an error hides the results.
 */
#include "Model/ViewModels/OpenQuickly/OpenQuicklyPanelState.hpp"

#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"

#include "Platform/NumberText.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

OpenQuicklyPanelState OpenQuicklyPanelState::of(const OpenQuicklyViewModel& model)
{
    return { model.isModelLoading(), model.errorMessage().has_value(), model.searchText(), !model.results().empty(),
        model.isSearching() };
}

OpenQuicklyPanelContent OpenQuicklyPanelState::content() const
{
    if (isModelLoading)
        return OpenQuicklyPanelContent::loading;
    if (hasError)
        return OpenQuicklyPanelContent::error;
    if (searchText.empty())
        return OpenQuicklyPanelContent::emptyState;
    // While a search still runs without hits the panel stays on results, so "no results" appears
    // only once it has ended.
    if (!hasResults && !isSearching)
        return OpenQuicklyPanelContent::noResults;
    return OpenQuicklyPanelContent::results;
}

OpenQuicklySearchAccessory OpenQuicklyPanelState::accessory() const
{
    if (isSearching)
        return OpenQuicklySearchAccessory::spinner;
    if (!searchText.empty())
        return OpenQuicklySearchAccessory::clearButton;
    return OpenQuicklySearchAccessory::none;
}

std::optional<std::string> modelLoadProgressText(double progress)
{
    // Written as a negation so that NaN also gives no text; 0.25 gives "25%".
    if (!(progress > 0))
        return std::nullopt;
    return std::to_string(NumberText::truncatedInteger(progress * 100).value_or(0)) + "%";
}

std::string scoreBadgeText(double score)
{
    // NaN is caught first because clamp would pass it through; 1.2 shows as "100%".
    const double limited = std::isnan(score) ? 0 : std::clamp(score, 0.0, 1.0);
    return NumberText::formatFixed(100 * limited, 0) + "%";
}

std::optional<Uuid> highlightedResultId(const std::vector<SearchResultItem>& results, int selectedIndex)
{
    if (selectedIndex < 0 || size_t(selectedIndex) >= results.size())
        return std::nullopt;
    return results[size_t(selectedIndex)].id;
}

} // namespace tolvin::desktop
