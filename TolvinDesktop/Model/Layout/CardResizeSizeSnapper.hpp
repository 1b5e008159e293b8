// Snaps the width and height proposed by a free resize to the size of a nearby card in the
// same container, and holds a snap until the proposal moves far enough away. Pure
// functions: the caller keeps the state between the steps of one gesture.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <vector>

namespace tolvin::desktop::CardResizeSizeSnapper {

// One axis held on a card's width or height.
struct AxisSnap {
    Uuid cardId {};
    double value = 0;
    bool operator==(const AxisSnap&) const = default;
};

// Empty at the start of a gesture.
struct State {
    std::optional<AxisSnap> width {};
    std::optional<AxisSnap> height {};
    bool operator==(const State&) const = default;
};

struct Candidate {
    Uuid cardId {};
    Size size {};
    double frameDistance = 0;
    bool operator==(const Candidate&) const = default;
};

struct Result {
    Size size {};
    State state {};
    bool operator==(const Result&) const = default;
};

// Canvas points.
struct Configuration {
    double captureDistance = 8;
    double releaseDistance = 18;
    double maxFrameDistance = 520;
    bool operator==(const Configuration&) const = default;

    // 8 and 18 screen points at the zoom (taken as at least 0.1), cards up to 520 apart.
    static Configuration forZoom(double zoom);
};

enum class Axis { width, height };

struct AxisResult {
    double value = 0;
    std::optional<AxisSnap> snap {};
    bool operator==(const AxisResult&) const = default;
};

Result snappedSize(const CanvasCard& card, Size proposedSize, const CanvasCardList& cards, const State& state, const Configuration& configuration);

// The other cards of the card's container (folders and groups left out) whose frames lie
// within the configuration's reach of the proposed frame; none for a proposed side that is
// not a number above 1.
std::vector<Candidate> snapCandidates(const CanvasCard& card, Size proposedSize, const CanvasCardList& cards, const Configuration& configuration);

// Holds an active snap within the release distance of its card's current size, else
// captures the nearest value within the capture distance (nearer frame, then smaller id
// text, on a tie); otherwise the proposal with no snap.
AxisResult snappedAxis(double proposedValue, Axis axis, const std::vector<Candidate>& candidates, const std::optional<AxisSnap>& activeSnap,
    const Configuration& configuration);

// The gap between two rectangles; 0 when they touch or overlap.
double frameDistance(const Rect& from, const Rect& to);

} // namespace tolvin::desktop::CardResizeSizeSnapper
