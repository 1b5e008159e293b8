// The arrow keys' move between cards: the four directions and the score of a card the
// move may reach.
#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

namespace tolvin::desktop::CanvasDirectionalSelection {

enum class Direction { left, right, up, down };

// Left (−1, 0), right (1, 0), up (0, −1), down (0, 1): document y grows downward.
Point unitVector(Direction direction);

struct CandidateScore {
    Uuid cardId {};
    // Forward plus perpendicular distance.
    double directionalScore = 0;
    double forwardDistance = 0;
    double perpendicularDistance = 0;

    // The smaller score, then the nearer ahead, then the nearer beside, then the smaller
    // UUID text.
    bool isBetterThan(const CandidateScore& other) const;
    bool operator==(const CandidateScore&) const = default;
};

} // namespace tolvin::desktop::CanvasDirectionalSelection
