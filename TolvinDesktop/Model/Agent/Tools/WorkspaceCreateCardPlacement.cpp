// Where the cards of one create_cards call go: each card's placement checked against the
// canvas, the batch built side by side, requested sizes applied, and the automatic
// group's layout and columns.
#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"

#include "Model/Kit/TaskGroup.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/CardLayoutUpdates.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tolvin::desktop {

namespace fs = std::filesystem;

// Used for error messages, so 99.6 reads as 100.
std::string WorkspaceCreateCardTool::wholeNumberText(double value)
{
    double rounded = std::round(value);
    // Rounding -0.3 gives negative zero, which equals 0 but would print as "-0"; assigning plain 0
    // drops the sign.
    if (rounded == 0)
        rounded = 0;
    // The largest finite double has 309 digits before the point, so 400 characters hold any finite
    // value with its sign.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

// The minimum edges are inside and the maximum edges outside: with x running from 0 to 100, 0 is
// accepted and 100 is not.
bool WorkspaceCreateCardTool::contains(const Rect& bounds, Point point)
{
    return bounds.minX() <= point.x && point.x < bounds.maxX() && bounds.minY() <= point.y && point.y < bounds.maxY();
}

std::string WorkspaceCreateCardTool::outOfBoundsMessage(Point point, const Rect& bounds)
{
    return "Requested coordinates (" + wholeNumberText(point.x) + ", " + wholeNumberText(point.y) + ") are outside canvas bounds x:["
        + wholeNumberText(bounds.minX()) + "..." + wholeNumberText(bounds.maxX()) + "], y:[" + wholeNumberText(bounds.minY()) + "..."
        + wholeNumberText(bounds.maxY()) + "].";
}

// A PlacementOutcome without a point means automatic placement, which is also the answer when no
// placement is given. A point is returned only after it has proved finite and inside the bounds.
std::variant<WorkspaceCreateCardTool::PlacementOutcome, WorkspaceCreateCardTool::BuildError> WorkspaceCreateCardTool::resolvePlacement(
    const CardInput& input, std::optional<Rect> bounds) const
{
    if (!input.placement)
        return PlacementOutcome {};
    const createcards::Placement& placement = *input.placement;
    if (placement.mode == createcards::PlacementMode::automatic) {
        // Coordinates sent with automatic mode are refused rather than ignored, so a contradictory
        // request is reported to the caller.
        if (placement.coordinates)
            return BuildError { "placement.coordinates is only valid when placement.mode=coordinates." };
        return PlacementOutcome {};
    }
    if (!placement.coordinates)
        return BuildError { "placement.mode=coordinates requires placement.coordinates {x,y}." };
    const Point point { placement.coordinates->x, placement.coordinates->y };
    // Checked before the bounds, so NaN and infinity get their own message and never reach the
    // number formatting.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return BuildError { "placement.coordinates must be finite numbers." };
    // Bounds from the caller win; the fixed canvasBounds stand in only while a board is present.
    if (!bounds) {
        if (!m_viewModel || !m_viewModel->get())
            return BuildError { "placement.mode=coordinates requires canvas bounds." };
        bounds = canvasBounds;
    }
    if (!contains(*bounds, point))
        return BuildError { outOfBoundsMessage(point, *bounds) };
    return PlacementOutcome { point };
}

// Returns one entry per input, in input order, each holding either an error or a built card with
// its placement. One card's failure doesn't stop the others.
Task<std::vector<WorkspaceCreateCardTool::BatchEntry>> WorkspaceCreateCardTool::buildCardDataBatch(std::vector<CardInput> inputs,
    std::optional<Rect> bounds, std::optional<fs::path> projectURL) const
{
    // A card whose placement is refused is never built.
    std::vector<std::variant<PlacementOutcome, BuildError>> placements;
    // Maps a position in builds to its input index. If the second of three cards is refused, built
    // is {0, 2} and results[1] belongs to input 2.
    std::vector<size_t> built;
    std::vector<Task<BuildResult>> builds;
    for (size_t index = 0; index < inputs.size(); ++index) {
        placements.push_back(resolvePlacement(inputs[index], bounds));
        if (std::holds_alternative<PlacementOutcome>(placements.back())) {
            built.push_back(index);
            builds.push_back(buildCardData(inputs[index], projectURL));
        }
    }
    // Each build is a task of its own; this tool owns them, so they end with it.
    auto results = co_await whenAll(std::move(builds));

    // Each slot starts as an error and is then overwritten, either by its placement error or by
    // its build result.
    std::vector<BatchEntry> batch(inputs.size(), BatchEntry(BuildError { "Failed to build card." }));
    for (size_t index = 0; index < inputs.size(); ++index) {
        if (const auto* error = std::get_if<BuildError>(&placements[index]))
            batch[index] = *error;
    }
    for (size_t position = 0; position < built.size(); ++position) {
        const size_t index = built[position];
        if (auto* outcome = std::get_if<BuildOutcome>(&results[position]))
            batch[index] = std::pair { std::move(*outcome), std::get<PlacementOutcome>(placements[index]) };
        else
            batch[index] = std::get<BuildError>(std::move(results[position]));
    }
    co_return batch;
}

// Returns the size the card has after the update, read back from the board, so the caller can
// compare it with the request through isClamped. If the card isn't found, the request itself comes
// back and no difference shows.
Size WorkspaceCreateCardTool::applyRequestedSize(const Uuid& cardId, Size requested, CanvasViewModel& viewModel)
{
    updateCardLayout(viewModel, cardId, requested.height, requested.width, false);
    const CanvasCard* card = viewModel.card(cardId);
    return card ? Size { card->actualWidth, card->actualHeight } : requested;
}

// Differences up to half a unit are ignored: 300 applied as 300.4 doesn't count, 300 applied as
// 280 does.
bool WorkspaceCreateCardTool::isClamped(Size requested, Size applied)
{
    return std::abs(applied.width - requested.width) > 0.5 || std::abs(applied.height - requested.height) > 0.5;
}

// Throws on an unknown layout or a contradictory pair. A blank layout is treated as absent, so the
// choice can still fall to resolvedAutoGroupLayout.
WorkspaceCreateCardTool::AutoGroupRequest WorkspaceCreateCardTool::resolveAutoGroupRequest(const createcards::Request& request)
{
    std::optional<FolderLayout> layout;
    bool nonBlankLayout = false;
    if (request.autoGroupLayout) {
        const std::string text = unicode::lowercased(unicode::trimmingWhitespace(*request.autoGroupLayout));
        if (!text.empty()) {
            nonBlankLayout = true;
            if (text == "horizontal")
                layout = FolderLayout::horizontal;
            else if (text == "vertical")
                layout = FolderLayout::vertical;
            else if (text == "grid")
                layout = FolderLayout::grid;
            else
                throw AgentError::invalidPlan("auto_group_layout must be one of: horizontal, vertical, grid.");
        }
    }
    // A column count alone implies a grid. Together with "vertical" it is refused below.
    if (!nonBlankLayout && request.autoGroupColumns)
        layout = FolderLayout::grid;
    if (request.autoGroupColumns && nonBlankLayout && layout != FolderLayout::grid)
        throw AgentError::invalidPlan("auto_group_columns is only valid when auto_group_layout=grid.");
    return { layout, request.autoGroupColumns };
}

// Without an explicit choice, eight cards still form a row and the ninth makes it a grid.
FolderLayout WorkspaceCreateCardTool::resolvedAutoGroupLayout(std::optional<FolderLayout> explicitLayout, size_t createdCount)
{
    if (explicitLayout)
        return *explicitLayout;
    return createdCount <= 8 ? FolderLayout::horizontal : FolderLayout::grid;
}

// A requested count is pulled into 2 to 5, so 1 becomes 2 and 9 becomes 5. Otherwise the count
// follows the number of cards, keeping up to 16 cards in no more rows than columns: 9 cards get 3
// columns, 10 get 4, and 17 or more get 5.
int64_t WorkspaceCreateCardTool::resolvedGridColumnCount(std::optional<int64_t> requested, size_t cardCount)
{
    if (requested)
        return std::clamp<int64_t>(*requested, 2, 5);
    if (cardCount <= 4)
        return 2;
    if (cardCount <= 9)
        return 3;
    if (cardCount <= 16)
        return 4;
    return 5;
}

} // namespace tolvin::desktop
