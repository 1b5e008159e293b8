// The bubbles of the board's agent tasks, as records the toolkit's views follow: one
// stack per set of cards that tasks work on (to the right of the cards' top-right corner,
// 6 points higher) and one bubble per agent cursor in the current folder (4 points up and
// left of the point). A stack whose cards have left the viewport docks at the nearest
// edge as bars; one whose cards are all hidden goes. Frames are in viewport overlay
// points; records are kept per group and per cursor and refreshed in place, so the views
// keep their hover and orbit state across updates.
#pragma once

#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Model/ViewModels/Input/FloatingOverlayPlacement.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Signal.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace tolvin::desktop {

class CanvasDocumentController;
class CanvasPointerInteraction;

struct DelegatedActionTaskBubbleSurface {
    // Names one hosted view, kept while its group or cursor stays.
    uint64_t viewId = 0;
    std::vector<DelegatedActionTaskVisualState> states;
    // In overlay points: the cards' extent, or the 1 × 1 square at the cursor.
    Rect anchor;
    OverlayDisplayMode mode;
    Rect frame;
    double contentsScale = 2;

    bool operator==(const DelegatedActionTaskBubbleSurface&) const = default;
};

class DelegatedActionTaskBubbles {
public:
    explicit DelegatedActionTaskBubbles(CanvasDocumentController& document);

    void setPointer(const CanvasPointerInteraction* pointer) { m_pointer = pointer; }

    // Where bubbles may sit: the visible area within the overlay, 18 inside.
    Rect viewportRect() const;
    OverlayPlacement placement(Size size, const Rect& anchor, Point preferredOrigin) const;

    // Brings the records in line with the board's tasks and places them; returns at once
    // without tasks and records. Emits bubblesChanged when a record changed.
    void update();

    const std::map<std::set<Uuid>, DelegatedActionTaskBubbleSurface>& groups() const { return m_groups; }
    const std::map<Uuid, DelegatedActionTaskBubbleSurface>& cursors() const { return m_cursors; }

    // The bubbles' buttons: the chat opens (the bubble stays), or the task goes.
    void openChat(const Uuid& chatId);
    void dismiss(const Uuid& chatId);

    Signal<> bubblesChanged;

private:
    bool place(DelegatedActionTaskBubbleSurface& surface, std::vector<DelegatedActionTaskVisualState> states, const Rect& anchor,
        Point preferredOrigin, const Rect& viewport, double contentsScale);

    CanvasDocumentController& m_document;
    const CanvasPointerInteraction* m_pointer = nullptr;
    std::map<std::set<Uuid>, DelegatedActionTaskBubbleSurface> m_groups;
    std::map<Uuid, DelegatedActionTaskBubbleSurface> m_cursors;
    uint64_t m_nextViewId = 1;
};

} // namespace tolvin::desktop
