// The selection state of one stack of blocks (a chat message shown as selectable blocks):
// the selected blocks, the hovered block, the blocks' frames and document order, drag
// selection, and hit tests against the frames. The container view drives it from its event
// handlers and the hosting container writes the frames and the order; no view is needed.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Utilities/BlockIdentifier.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionClearCoordinator.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionConfiguration.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionMode.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Published.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolvin::desktop {

template<BlockIdentifier Id>
class BlockSelectionManager : public ObservableObject {
public:
    using Mode = BlockSelectionMode<Id>;
    using FrameInfo = BlockFrameInfo<Id>;

    // The margin of the second hit-test pass, in points.
    static constexpr double hitTolerance = 4;

    // Observes `center` for the clear-all notification until the manager is destroyed.
    explicit BlockSelectionManager(BlockSelectionConfiguration configuration,
        NotificationCenter& center = NotificationCenter::defaultCenter())
        : m_configuration(std::move(configuration))
    {
        m_clearObserver = center.addObserver(BlockSelectionClearCoordinator::clearAll, nullptr,
            [this](const Notification& notification) {
                const std::string* scope = notification.userInfo.get<std::string>(BlockSelectionClearCoordinator::scopeKey);
                if (scope && *scope != rawValue(m_configuration.scope))
                    return;
                clearSelection();
            });
    }
    BlockSelectionManager(const BlockSelectionManager&) = delete;
    BlockSelectionManager& operator=(const BlockSelectionManager&) = delete;

    Published<Mode> selectionMode { *this };
    // Written by the container view on pointer moves and exits.
    Published<std::optional<Id>> hoveredBlockId { *this };
    // Document order of the blocks, written by the hosting container.
    std::vector<Id> orderedIds;

    const BlockSelectionConfiguration& configuration() const { return m_configuration; }
    const std::unordered_map<Id, Rect>& blockFrames() const { return m_blockFrames; }
    const std::optional<Id>& dragStartId() const { return m_dragStartId; }
    bool hasExitedStartBlock() const { return m_hasExitedStartBlock; }

    bool isSelected(const Id& id) const { return selectionMode.get().selectedIds().contains(id); }

    // Toggles `id` in the selection when `additive` and several blocks may be selected;
    // otherwise selects `id` alone.
    void select(const Id& id, bool additive)
    {
        if (additive && m_configuration.allowsMultipleSelection) {
            typename Mode::Ids ids = selectionMode.get().selectedIds();
            if (!ids.erase(id))
                ids.insert(id);
            selectionMode = ids.empty() ? Mode::none() : Mode::blockSelection(std::move(ids));
            return;
        }
        selectionMode = Mode::blockSelection({ id });
    }

    // The blocks from `from` to `to` in document order, either way round; `to` alone when
    // ranges are not allowed or either end is not in the order.
    void selectRange(const Id& from, const Id& to)
    {
        const auto first = std::find(orderedIds.begin(), orderedIds.end(), from);
        const auto last = std::find(orderedIds.begin(), orderedIds.end(), to);
        if (!m_configuration.allowsRangeSelection || first == orderedIds.end() || last == orderedIds.end()) {
            select(to, false);
            return;
        }
        const auto [low, high] = std::minmax(first, last);
        selectionMode = Mode::blockSelection(typename Mode::Ids(low, high + 1));
    }

    // Ends any selection and drag; the hovered block stays.
    void clearSelection()
    {
        selectionMode = Mode::none();
        m_dragStartId.reset();
        m_hasExitedStartBlock = false;
    }

    // The selected ids in document order; selected ids no longer in the order are left out.
    std::vector<Id> selectedIdsOrdered() const
    {
        std::vector<Id> ids;
        for (const Id& id : orderedIds) {
            if (isSelected(id))
                ids.push_back(id);
        }
        return ids;
    }

    // The block under `point`: exact frames first, then frames grown by `hitTolerance`,
    // so a point between two blocks belongs to the earlier one.
    std::optional<Id> blockId(const Point& point) const
    {
        if (auto id = blockId(point, 0))
            return id;
        return blockId(point, hitTolerance);
    }

    // The squared distance from `point` to the nearest frame; nothing without frames.
    std::optional<double> squaredDistanceToClosestBlock(const Point& point) const
    {
        std::optional<double> closest;
        for (const auto& [id, frame] : orderedFramesForHitTesting()) {
            const double dx = point.x < frame.minX() ? frame.minX() - point.x : point.x > frame.maxX() ? point.x - frame.maxX() : 0;
            const double dy = point.y < frame.minY() ? frame.minY() - point.y : point.y > frame.maxY() ? point.y - frame.maxY() : 0;
            const double distance = dx * dx + dy * dy;
            if (!closest || distance < *closest)
                closest = distance;
        }
        return closest;
    }

    // The frames every block reported; the later of two entries for one id wins. Kept
    // as they are when every frame is within half a point of the stored one. Never
    // changes the selection, the hovered block or a drag.
    void updateFrames(const std::vector<FrameInfo>& frames)
    {
        std::unordered_map<Id, Rect> updated;
        for (const FrameInfo& info : frames)
            updated.insert_or_assign(info.id, info.frame);
        if (updated.size() == m_blockFrames.size() && std::ranges::all_of(updated, [this](const auto& entry) {
                const auto stored = m_blockFrames.find(entry.first);
                return stored != m_blockFrames.end() && approximatelyEqual(stored->second, entry.second);
            }))
            return;
        m_blockFrames = std::move(updated);
    }

    void beginDrag(const Id& id)
    {
        m_dragStartId = id;
        m_hasExitedStartBlock = false;
    }

    // Whether the drag now selects a range: once the pointer has left the start block,
    // the blocks from the start to the one under the pointer. Between blocks the
    // selection stays as it is.
    bool updateDrag(const Point& point)
    {
        if (!m_dragStartId)
            return false;
        const std::optional<Id> hit = blockId(point);
        if (!hit)
            return m_hasExitedStartBlock;
        if (*hit != *m_dragStartId)
            m_hasExitedStartBlock = true;
        if (!m_hasExitedStartBlock)
            return false;
        selectRange(*m_dragStartId, *hit);
        return true;
    }

    // Whether the drag selected a range.
    bool endDrag()
    {
        m_dragStartId.reset();
        return std::exchange(m_hasExitedStartBlock, false);
    }

private:
    static bool approximatelyEqual(const Rect& lhs, const Rect& rhs)
    {
        constexpr double epsilon = 0.5;
        return std::abs(lhs.minX() - rhs.minX()) <= epsilon && std::abs(lhs.minY() - rhs.minY()) <= epsilon
            && std::abs(lhs.width() - rhs.width()) <= epsilon && std::abs(lhs.height() - rhs.height()) <= epsilon;
    }

    // Document order, skipping ids without a frame; every frame when there is no order.
    std::vector<std::pair<Id, Rect>> orderedFramesForHitTesting() const
    {
        if (orderedIds.empty())
            return { m_blockFrames.begin(), m_blockFrames.end() };
        std::vector<std::pair<Id, Rect>> frames;
        for (const Id& id : orderedIds) {
            if (const auto found = m_blockFrames.find(id); found != m_blockFrames.end())
                frames.emplace_back(id, found->second);
        }
        return frames;
    }

    std::optional<Id> blockId(const Point& point, double tolerance) const
    {
        for (const auto& [id, frame] : orderedFramesForHitTesting()) {
            const Rect area = tolerance > 0 ? frame.insetBy(-tolerance, -tolerance) : frame;
            if (area.contains(point))
                return id;
        }
        return std::nullopt;
    }

    const BlockSelectionConfiguration m_configuration;
    std::unordered_map<Id, Rect> m_blockFrames;
    std::optional<Id> m_dragStartId;
    bool m_hasExitedStartBlock = false;
    NotificationToken m_clearObserver;
};

} // namespace tolvin::desktop
