// What one inbox row does with the pointer: presses change the shared selection, and a
// movement of 4 points or more from the press starts a drag of the selected items (or of
// this row alone) carrying their ids. The widget feeds it presses, motion, releases and
// the end of its drag, and begins the platform drag with what drag() answers.
#pragma once

#include "Model/ViewModels/Sidebar/BrowserInboxSelectionModel.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class BrowserInboxRowDrag {
public:
    static constexpr double dragThreshold = 4;

    // The drag image: the row's title for one item, else "<n> inbox items".
    struct Preview {
        Size size {};
        std::string text {};
        static constexpr double cornerRadius = 10;
        static constexpr double horizontalInset = 12;
        static constexpr double verticalInset = 9;
        static constexpr double fontSize = 12;
        bool operator==(const Preview&) const = default;
    };
    static Preview dragPreview(size_t itemCount, const std::string& title);

    // A drag to begin: the ids in list order, their payload under the inbox item type,
    // and the image to show.
    struct DragStart {
        std::vector<Uuid> ids {};
        std::string payload {};
        Preview preview {};
    };

    // What the row copies in each time it is rebuilt; pointer and drag state stay.
    struct Configuration {
        Uuid itemID {};
        std::string rowTitle {};
        std::vector<Uuid> orderedItemIDs {};
        // May be null: presses then change nothing and a drag carries this row alone.
        BrowserInboxSelectionModel* selectionModel = nullptr;
        // False while the item is being placed: it still takes part in selection.
        bool dragEnabled = true;
        std::function<void(const std::vector<Uuid>&)> onDragStarted {};
        std::function<void(const std::vector<Uuid>&)> onDragEnded {};
    };
    void configure(Configuration configuration) { m_configuration = std::move(configuration); }

    // `modifiers` as ModifierFlags. A double click is two presses.
    void press(Point location, uint32_t modifiers);
    // The drag to begin, once the pointer is 4 points or more from the press; none while
    // it is a click, while a drag runs, or when the ids cannot be encoded.
    std::optional<DragStart> drag(Point location);
    // Without a drag: a plain press on a selected row selects it alone now.
    void release();
    // The drag this row began has ended, dropped or cancelled.
    void dragEnded();

    bool isDragging() const { return m_dragging; }

private:
    void resetPointerState();

    Configuration m_configuration;
    std::optional<Point> m_pressLocation;
    bool m_pendingPlainSelection = false;
    bool m_dragging = false;
    std::vector<Uuid> m_activeDragIDs;
};

} // namespace tolvin::desktop
