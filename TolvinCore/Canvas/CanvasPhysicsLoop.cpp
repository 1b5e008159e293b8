// The board's physics loop: a 60 Hz timer whose ticks snapshot the cards on the main
// executor, step them on the engine's executor and write the results back by node id.
#include "Canvas/CanvasModel.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin {

namespace {

// Not a Euclidean length: the loop's rest test sums the two axes.
double motion(const Node& node)
{
    // Summing the axes overstates diagonal motion: offsets of 0.3 and -0.4 give 0.7, where a
    // straight-line length would be 0.5.
    return std::abs(node.x - node.px) + std::abs(node.y - node.py);
}

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Copies one card by value. The rest flag needs all three conditions: a card that is held or drawn
// to a pole is never static, however little it moves.
CanvasPhysicsSnapshot::NodeState nodeState(const Node& node)
{
    return {
        .id = node.id,
        .parentID = node.parentID(),
        .pole = node.pole,
        .isPoleAttractionEnabled = node.isPoleAttractionEnabled,
        .dragging = node.dragging,
        .size = node.size,
        .x = node.x,
        .y = node.y,
        .px = node.px,
        .py = node.py,
        .isStatic = !node.dragging && !node.isPoleAttractionEnabled && motion(node) < CanvasModel::restThreshold,
    };
}

} // namespace

// Sets playing before the timer runs, because a tick that finds neither playing nor a dragged card
// shuts the timer down again. Clearing the idle count gives the restarted loop its full run of
// idle ticks.
void CanvasModel::start()
{
    if (groupingLocked.get())
        return;
    playing = true;
    m_idleFrameCount = 0;
    ensureTimerRunning();
}

// Ends the ticking but leaves playing as it is; callers that mean the board has come to rest clear
// that flag themselves.
void CanvasModel::stop()
{
    m_physicsTimer.reset();
    m_recentLayouts.clear();
}

void CanvasModel::tick()
{
    // Holds the board strongly, unlike the timer's callback, so the queued tick will find it
    // alive.
    m_main.post([self = shared_from_this()] { self->performPhysicsTick(nullptr); });
}

void CanvasModel::tickAsync(std::function<void()> completion)
{
    performPhysicsTick(std::move(completion));
}

void CanvasModel::shuffle()
{
    if (groupingLocked.get())
        return;
    start();
    for (const auto& node : allNodes()) {
        const double dx = m_random.closedRange(-40, 40);
        const double dy = m_random.closedRange(-40, 40);
        node->x += dx;
        node->y += dy;
        // Moving the previous centre along leaves no implied velocity. A card shifted from x = 100
        // to 130 gets px = 130; with px still 100, the step would read the jump as 30 units of
        // motion.
        node->px = node->x;
        node->py = node->y;
    }
}

void CanvasModel::ensureTimerRunning()
{
    // A running timer is kept, so repeated calls to start() neither double the ticks nor shift
    // their rhythm.
    if (m_physicsTimer)
        return;
    // The timer fires on the clock's thread and only queues the tick; the board itself is
    // touched on the main executor alone, and is held only while a tick runs.
    m_physicsTimer = m_clock.schedule(m_clock.now(), tickInterval, [weakSelf = weak_from_this(), &main = m_main] {
        main.post([weakSelf] {
            if (const auto self = weakSelf.lock())
                self->performPhysicsTick(nullptr);
        });
    });
}

// Must run on the main executor, since it reads live cards. The completion is called in both
// outcomes: at once when there is nothing to step, otherwise after the results are written back.
void CanvasModel::performPhysicsTick(std::function<void()> completion)
{
    auto snapshot = makePhysicsSnapshot();
    if (!snapshot) {
        stop();
        if (completion)
            completion();
        return;
    }
    // Copied out before the snapshot is moved into the engine call, as the capture below could
    // otherwise read a moved-from object.
    const auto metadata = snapshot->metadata;
    m_physicsEngine.step(std::move(*snapshot),
        [self = shared_from_this(), metadata, completion = std::move(completion)](std::vector<CanvasPhysicsResult> results) mutable {
            // Moved along rather than copied, so the last reference to the board is never
            // dropped on the engine's thread.
            auto& main = self->m_main;
            // The executor reference is taken beforehand because this capture empties the outer
            // self.
            main.post([self = std::move(self), metadata, completion = std::move(completion), results = std::move(results)] {
                self->applyPhysicsResults(results, metadata);
                if (completion)
                    completion();
            });
        });
}

// Returning nothing tells the caller to stop the timer. A dragged card keeps the ticks coming even
// when playing is false, but a grouping lock ends them regardless.
std::optional<CanvasPhysicsSnapshot> CanvasModel::makePhysicsSnapshot()
{
    if (groupingLocked.get())
        return std::nullopt;
    const auto& nodes = allNodes();
    const bool isDragging = std::any_of(nodes.begin(), nodes.end(), [](const NodePtr& node) { return node->dragging; });
    if (!playing.get() && !isDragging)
        return std::nullopt;
    // One card with pole attraction is enough to go on, even if it has stopped moving; the idle
    // count in applyPhysicsResults() is what ends such a run.
    const bool keepsMoving = std::any_of(nodes.begin(), nodes.end(), [](const NodePtr& node) {
        return node->dragging || node->isPoleAttractionEnabled || motion(*node) > restThreshold;
    });
    if (!keepsMoving) {
        playing = false;
        m_idleFrameCount = 0;
        return std::nullopt;
    }
    CanvasPhysicsSnapshot snapshot {
        .nodes = {},
        .poles = poles.get(),
        .padding = padding.get(),
        .attract = attract.get(),
        .damping = damping.get(),
        .iterations = iterations.get(),
        .allowOverlapWhileDragging = allowOverlapWhileDragging.get(),
        .metadata = { .totalNodeCount = static_cast<int64_t>(nodeCount()) },
    };
    snapshot.nodes.reserve(nodes.size());
    for (const auto& node : nodes)
        snapshot.nodes.push_back(nodeState(*node));
    return snapshot;
}

// Writes positions back and decides whether the tick was idle. Cards are matched by id because the
// board may have changed during the step: a new card has no result and is skipped, and a removed
// card's result goes unused.
void CanvasModel::applyPhysicsResults(const std::vector<CanvasPhysicsResult>& results, const CanvasPhysicsSnapshot::Metadata&)
{
    if (results.empty()) {
        playing = false;
        m_idleFrameCount = 0;
        stop();
        return;
    }
    // A repeated id keeps its first result.
    std::unordered_map<Uuid, const CanvasPhysicsResult*> resultByID;
    resultByID.reserve(results.size());
    for (const auto& result : results)
        resultByID.try_emplace(result.id, &result);
    objectWillChange.emit();
    const auto& nodes = allNodes();
    m_recentLayouts.beginTick(m_structureVersion, nodes.size());
    bool isBusy = false;
    for (size_t index = 0; index < nodes.size(); ++index) {
        auto& node = *nodes[index];
        isBusy = isBusy || node.dragging;
        const auto found = resultByID.find(node.id);
        if (found == resultByID.end())
            continue;
        const auto& result = *found->second;
        // Read before the overwrite below, since the displacement test needs the position the card
        // had on the board.
        const Point old { node.x, node.y };
        node.px = result.previous.x;
        node.py = result.previous.y;
        node.x = result.position.x;
        node.y = result.position.y;
        // Once one card is busy the whole tick is, so the remaining cards skip the rest test but
        // still receive their positions.
        if (isBusy)
            continue;
        // Either a jump from the board position or leftover velocity counts as movement, and
        // reaching a threshold exactly is enough.
        const bool hasMoved = distance(old, result.position) >= idleDisplacementThreshold || distance(result.previous, result.position) >= idleVelocityThreshold;
        isBusy = hasMoved && !m_recentLayouts.hasHeld(index, result.position, idleDisplacementThreshold);
    }
    m_recentLayouts.endTick(nodes);
    if (isBusy) {
        m_idleFrameCount = 0;
        return;
    }
    // Only consecutive idle ticks count, since a busy one resets the counter. With a limit of 3,
    // for example, the first two idle ticks return here and the third stops the loop.
    if (++m_idleFrameCount < idleIterations)
        return;
    playing = false;
    m_idleFrameCount = 0;
    stop();
}

} // namespace tolvin
