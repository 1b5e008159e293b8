// Keeps cards just moved into a folder clear of the folder's other cards: each one that
// comes within 24 points of a card already there (or of one placed before it) goes to
// the first free place on rings of cells around where it was dropped.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <set>
#include <vector>

namespace tolvin::desktop::FolderMoveOverlaps {

inline constexpr double gap = 24;
inline constexpr int ringCount = 10;

// The rectangles taken so far, and the search for a free place among them.
class OccupiedArea {
public:
    explicit OccupiedArea(std::vector<Rect> rects = {}) : m_rects(std::move(rects)) { }
    void add(const Rect& rect) { m_rects.push_back(rect); }
    // Whether the rectangle overlaps one taken, grown by the gap on every side; touching
    // edges do not count.
    bool intersectsOccupied(const Rect& rect) const;
    // `near` when free; else the first free cell of the rings around it (cells one card
    // plus the gap apart, at least 120 × 100), column by column from the top left; after
    // ten rings one cell to the right, free or not.
    Point firstAvailableOrigin(Point near, Size size) const;

private:
    std::vector<Rect> m_rects;
};

// The folder's moved children in the order the selection gives (then by id text), each
// pushed off the others; a moved group carries its contents. Nothing when the id is no
// folder node or none of the moved cards is its child.
void resolve(MutationScope& scope, const Uuid& folderId, const std::set<Uuid>& movedIds, const std::vector<Uuid>& selectionOrder);

} // namespace tolvin::desktop::FolderMoveOverlaps
