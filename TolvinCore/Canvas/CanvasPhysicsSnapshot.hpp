// A value copy of a board's cards and physics settings, handed to the physics step off
// the main executor so that the step shares nothing with the live board.
#pragma once

#include "Canvas/Pole.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct CanvasPhysicsSnapshot {
    // One card taking part in the step. Positions are card centres.
    struct NodeState {
        Uuid id {};
        // Cards collide only with cards of the same parent and are drawn only to poles of
        // their own folder; absent at the top level.
        std::optional<Uuid> parentID {};
        std::optional<std::string> pole {};
        bool isPoleAttractionEnabled = false;
        // Held by the pointer: the step never moves it.
        bool dragging = false;
        Size size {};
        double x = 0;
        double y = 0;
        // The centre one step earlier: x - px is the card's implied velocity.
        double px = 0;
        double py = 0;
        // At rest: not integrated, and a pair of two resting cards is not tested.
        bool isStatic = false;
    };

    // Travels with the snapshot for the write-back; the step does not read it.
    struct Metadata {
        int64_t totalNodeCount = 0;
    };

    // The results come back in this order.
    std::vector<NodeState> nodes {};
    std::vector<Pole> poles {};
    // Clearance kept around every card, on every side.
    double padding = 0;
    // Share of the distance to the pole added to a card's position per step.
    double attract = 0;
    // Share of the last step's motion that carries into this one.
    double damping = 0;
    // Constraint passes per step; fewer than one count as one.
    int iterations = 1;
    // Pairs with a dragged card are then never separated.
    bool allowOverlapWhileDragging = false;
    Metadata metadata {};
};

} // namespace tolvin
