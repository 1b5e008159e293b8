/*
 * Computes the size a resized card should take when its proposed width or height comes close to
 * that of a neighbour. Nearby cards are first gathered as candidates, then each axis is settled
 * separately against that list and its own held snap. The returned state has to be passed back in
 * on the next step of the gesture, since holding a snap depends on it.
 */
#include "Model/Layout/CardResizeSizeSnapper.hpp"

#include "Model/Layout/CardConstraintSystem.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop::CardResizeSizeSnapper {

namespace {

bool isUsableSide(double value) { return std::isfinite(value) && value > 1; }

double valueOn(Axis axis, Size size) { return axis == Axis::width ? size.width : size.height; }

} // namespace

Configuration Configuration::forZoom(double zoom)
{
    // Dividing by the zoom keeps the distances constant on screen: zoom 2 gives 4 and 9 canvas
    // points, zoom 0.5 gives 16 and 36. The lower bound avoids division by zero, and a zoom that
    // is not finite counts as 1.
    const double bounded = std::isfinite(zoom) ? std::max(zoom, 0.1) : 1.0;
    return { .captureDistance = 8 / bounded, .releaseDistance = 18 / bounded, .maxFrameDistance = 520 };
}

Result snappedSize(const CanvasCard& card, Size proposedSize, const CanvasCardList& cards, const State& state, const Configuration& configuration)
{
    const std::vector<Candidate> candidates = snapCandidates(card, proposedSize, cards, configuration);
    // The axes share candidates but not a winner, so the width may come from one card and the
    // height from another.
    const AxisResult width = snappedAxis(proposedSize.width, Axis::width, candidates, state.width, configuration);
    const AxisResult height = snappedAxis(proposedSize.height, Axis::height, candidates, state.height, configuration);
    return { { width.value, height.value }, { width.snap, height.snap } };
}

std::vector<Candidate> snapCandidates(const CanvasCard& card, Size proposedSize, const CanvasCardList& cards, const Configuration& configuration)
{
    std::vector<Candidate> candidates;
    if (!isUsableSide(proposedSize.width) || !isUsableSide(proposedSize.height))
        return candidates;
    const Rect proposed { card.position, proposedSize };
    for (const auto& other : cards) {
        if (other->id == card.id || other->parentID != card.parentID || other->card.isFolder())
            continue;
        const Size size = CardConstraintSystem::size(*other);
        if (!isUsableSide(size.width) || !isUsableSide(size.height))
            continue;
        const double distance = frameDistance(proposed, { other->position, size });
        if (distance <= configuration.maxFrameDistance)
            candidates.push_back({ other->id, size, distance });
    }
    return candidates;
}

AxisResult snappedAxis(double proposedValue, Axis axis, const std::vector<Candidate>& candidates, const std::optional<AxisSnap>& activeSnap,
    const Configuration& configuration)
{
    if (activeSnap) {
        // The held card is looked up again so that its present size counts, not the stored value.
        // If it is no longer a candidate, the snap is dropped and a new capture is tried.
        const auto held = std::ranges::find(candidates, activeSnap->cardId, &Candidate::cardId);
        if (held != candidates.end()) {
            const double value = valueOn(axis, held->size);
            // With release wider than capture, a snap does not flicker at its edge: at zoom 1 a
            // side held on 300 stays until the proposal passes 318, but is first captured only
            // within 308.
            if (std::abs(proposedValue - value) <= configuration.releaseDistance)
                return { value, AxisSnap { held->cardId, value } };
        }
    }
    const Candidate* best = nullptr;
    for (const auto& candidate : candidates) {
        const double distance = std::abs(proposedValue - valueOn(axis, candidate.size));
        if (distance > configuration.captureDistance)
            continue;
        if (!best) {
            best = &candidate;
            continue;
        }
        const double bestDistance = std::abs(proposedValue - valueOn(axis, best->size));
        // Exact comparison is meant for real ties, such as two cards of equal width; these go on
        // to the frame distance and then the id, so the result does not depend on list order.
        if (distance != bestDistance) {
            if (distance < bestDistance)
                best = &candidate;
            continue;
        }
        if (candidate.frameDistance != best->frameDistance) {
            if (candidate.frameDistance < best->frameDistance)
                best = &candidate;
            continue;
        }
        // Uuid orders as its upper-case text does.
        if (candidate.cardId < best->cardId)
            best = &candidate;
    }
    if (!best)
        return { proposedValue, std::nullopt };
    const double value = valueOn(axis, best->size);
    return { value, AxisSnap { best->cardId, value } };
}

double frameDistance(const Rect& from, const Rect& to)
{
    // On each axis the gap is 0 when the spans overlap. Gaps of 30 and 40 give a distance of 50.
    const double dx = std::max({ to.minX() - from.maxX(), from.minX() - to.maxX(), 0.0 });
    const double dy = std::max({ to.minY() - from.maxY(), from.minY() - to.maxY(), 0.0 });
    return std::hypot(dx, dy);
}

} // namespace tolvin::desktop::CardResizeSizeSnapper
