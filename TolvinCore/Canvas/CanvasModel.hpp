// An observable board of cards: a forest of nodes with attraction poles, kept in step
// with an index by id, and the settings and state of the physics loop that lays the
// cards out at 60 Hz until they come to rest.
#pragma once

#include "Canvas/CanvasPhysicsEngine.hpp"
#include "Canvas/Node.hpp"
#include "Canvas/Pole.hpp"
#include "Canvas/RecentLayouts.hpp"
#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Published.hpp"
#include "Platform/RandomSource.hpp"
#include "Platform/Uuid.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvin {

// Used on the main executor only, like its nodes, which callers share with it and may
// change directly (positions, dragging, pole settings). Every assignment to a published
// property, and every change of `rootNodes`, fires `objectWillChange` first.
//
// The operations keep the forest sound: a node occurs once, never below itself, and the
// index holds exactly the nodes reachable from `rootNodes`. An append or move that would
// break that is refused (see there).
class CanvasModel final : public ObservableObject, public std::enable_shared_from_this<CanvasModel> {
    struct Token {
        explicit Token() = default;
    };

public:
    using NodePtr = std::shared_ptr<Node>;
    using Nodes = std::vector<NodePtr>;

    // Where the physics loop runs; each must outlive the board.
    struct Environment {
        // Where the board lives: ticks take snapshots and write results back here.
        Executor& main = Executor::main();
        // Times the tick timer.
        Clock& clock = SystemClock::shared();
        // Runs the physics steps; null gives the board's engine a worker thread of its own.
        Executor* physics = nullptr;
        // Draws the jitter of shuffle() and the demo boards' offsets; empty: seeded at random.
        RandomSource::Generator random {};
    };

    static constexpr Size canvasSize { 48000, 36000 };

    // A tick is busy while something is dragged, or while some node moved at least this
    // far in it or its new position lies at least `idleVelocityThreshold` from its new
    // previous one -- unless that node is back within this distance of where it stood at
    // the end of one of the last ticks (RecentLayouts): its neighbours push it to and fro
    // for good, and it will get no further.
    // Distance from the pole is no reason to go on either: cards of one group hold each
    // other away from it, and a card still on its way moves by far more than this.
    static constexpr double idleDisplacementThreshold = 0.015;
    static constexpr double idleVelocityThreshold = 0.02;
    // Consecutive quiet ticks after which the loop stops itself.
    static constexpr int idleIterations = 45;
    // Motion (|x - px| + |y - py|) above which a node keeps the loop stepping; below it a
    // free node is at rest in the snapshot.
    static constexpr double restThreshold = 0.002;
    static constexpr Clock::Duration tickInterval = std::chrono::round<Clock::Duration>(std::chrono::duration<double>(1.0 / 60));

    // An empty board with no nodes and no poles; the loop does not run until start().
    // Without an environment: the main executor, the system clock and a worker thread.
    static std::shared_ptr<CanvasModel> create();
    static std::shared_ptr<CanvasModel> create(Environment environment);
    // Sample boards, their loop started so the cards settle around three poles.
    static std::shared_ptr<CanvasModel> makeDemo();
    static std::shared_ptr<CanvasModel> makeDemo(Environment environment);
    static std::shared_ptr<CanvasModel> makeVideoDemo();
    static std::shared_ptr<CanvasModel> makeVideoDemo(Environment environment);

    // For create() only; the token cannot be named outside the class.
    CanvasModel(Token, Environment environment);
    CanvasModel(const CanvasModel&) = delete;
    CanvasModel& operator=(const CanvasModel&) = delete;
    // Stops the timer.
    ~CanvasModel();

    Published<std::vector<Pole>> poles { *this };
    // Spacing the physics step keeps between cards.
    Published<double> padding { *this, 20.0 };
    // Strength of the pull toward a card's pole.
    Published<double> attract { *this, 0.02 };
    // Share of the last step's motion that carries into the next.
    Published<double> damping { *this, 0.75 };
    // Constraint passes per step.
    Published<int> iterations { *this, 20 };
    // Whether the physics loop is meant to run (the timer is separate).
    Published<bool> playing { *this, true };
    Published<bool> allowOverlapWhileDragging { *this, false };
    // While set the loop takes no snapshots at all.
    Published<bool> groupingLocked { *this, false };
    // Kept for views; the board never reads it.
    Published<double> scale { *this, 1.0 };

    const Nodes& rootNodes() const { return m_rootNodes.get(); }
    // The stream of new top-level lists (Swift's `$rootNodes`), delivered before storing.
    Signal<const Nodes&>& rootNodesPublisher() { return m_rootNodes.publisher; }

    // All nodes at every depth.
    size_t nodeCount() const { return m_nodeIndex.size(); }
    // Every node in depth-first pre-order, roots in order, each before its children.
    // Cached: only structural changes rebuild it. Valid until the next structural change.
    const Nodes& allNodes() const;
    // Null when the id is not on the board.
    NodePtr node(const Uuid& withID) const;
    // A node's children; the top level for no id or an id not on the board.
    const Nodes& nodes(const std::optional<Uuid>& inFolder) const;
    // Absent for a top-level node or an id not on the board.
    std::optional<Uuid> parentID(const Uuid& of) const;
    // The node's descendants in pre-order, preceded by itself when `includeSelf`; for no
    // id or an id not on the board, every node when `includeSelf`, else none.
    std::vector<Uuid> descendantIDs(const std::optional<Uuid>& of, bool includeSelf) const;
    // The attraction point of a card with pole `of` in folder `inFolder` (see
    // poleCentroid); absent without a pole id.
    std::optional<Point> centroid(const std::optional<std::string>& of, const std::optional<Uuid>& inFolder) const;

    // Makes `nodes` the forest, relinking every parent from the children lists.
    void replaceAllNodes(Nodes nodes);
    // Inserts a node that is not on the board, with its subtree, under `to` (the top
    // level when absent or not on the board) at `at`, clamped (the end when absent).
    // Refused, without notification, when the id of the node or of a node below it is
    // already on the board, or when its subtree holds an id twice (or holds itself).
    void append(NodePtr node, const std::optional<Uuid>& to = std::nullopt, std::optional<int64_t> at = std::nullopt);
    // Moves the nodes with their subtrees under `to`, adjacent and in the given order, from
    // position `at` of the destination list as it is once they have left it. Ids not on
    // the board are skipped, and so are repeated ids and nodes that are the destination or
    // hold it in their subtree (they would end up below themselves).
    void move(const std::vector<Uuid>& ids, const std::optional<Uuid>& to = std::nullopt, std::optional<int64_t> at = std::nullopt);
    // Removes the nodes with their subtrees; ids not on the board are skipped.
    void remove(const std::vector<Uuid>& ids);

    // Unless grouping is locked: `playing` set, the quiet count reset and the timer running.
    void start();
    void resumePhysics() { start(); }
    // Stops the timer; `playing` stays as it is.
    void stop();
    // Queues one tick on the main executor; neither starts the timer. The tick keeps the
    // board alive until it ends.
    void tick();
    void stepPhysicsOnce() { tick(); }
    // One tick, begun now (call it on the main executor); `completion` runs on the main
    // executor once the results are written back or the tick found nothing to step.
    void tickAsync(std::function<void()> completion);
    // Unless grouping is locked: start(), then move every node by up to 40 on each axis
    // and put it at rest there.
    void shuffle();

private:
    void rebuildIndex();
    void attachSubtree(const NodePtr& node, const NodePtr& parent);
    void detachSubtree(const NodePtr& node);
    void detach(const NodePtr& node);
    void markNodesDirty()
    {
        m_flattenedDirty = true;
        ++m_structureVersion;
    }
    bool canAppend(const NodePtr& node) const;
    Nodes resolveMovable(const std::vector<Uuid>& ids, const NodePtr& destination) const;
    void insert(Nodes nodes, const NodePtr& parent, std::optional<int64_t> at);

    void ensureTimerRunning();
    void performPhysicsTick(std::function<void()> completion);
    std::optional<CanvasPhysicsSnapshot> makePhysicsSnapshot();
    void applyPhysicsResults(const std::vector<CanvasPhysicsResult>& results, const CanvasPhysicsSnapshot::Metadata& metadata);

    Published<Nodes> m_rootNodes { *this };
    std::unordered_map<Uuid, NodePtr> m_nodeIndex;
    mutable Nodes m_flattenedNodesCache;
    mutable bool m_flattenedDirty = true;
    // Changes with every structural change, so that per-node records of the loop know
    // when the listing they were made for is gone.
    uint64_t m_structureVersion = 0;

    Executor& m_main;
    Clock& m_clock;
    std::optional<TimerHandle> m_physicsTimer;
    CanvasPhysicsEngine m_physicsEngine;
    int m_idleFrameCount = 0;
    RecentLayouts m_recentLayouts;
    RandomSource m_random;
};

} // namespace tolvin
