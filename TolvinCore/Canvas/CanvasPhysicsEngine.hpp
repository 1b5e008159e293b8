// The board's layout physics: one position-based step that draws cards toward their
// poles with inertia and damping and pushes overlapping cards of the same parent apart.
#pragma once

#include "Canvas/CanvasPhysicsResult.hpp"
#include "Canvas/CanvasPhysicsSnapshot.hpp"
#include "Platform/Executor.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace tolvin {

class SerialExecutor;

// An actor: the steps a board asks for run one at a time, in order, on the engine's own
// executor, off the main executor. The engine keeps no state between steps, so the
// computation itself is a static function, safe on any thread.
class CanvasPhysicsEngine {
public:
    using Completion = std::function<void(std::vector<CanvasPhysicsResult>)>;

    // Steps run on a worker thread of the engine's own.
    CanvasPhysicsEngine();
    // Steps run on `executor`, which must outlive the engine (a ManualExecutor in tests).
    explicit CanvasPhysicsEngine(Executor& executor);
    CanvasPhysicsEngine(const CanvasPhysicsEngine&) = delete;
    CanvasPhysicsEngine& operator=(const CanvasPhysicsEngine&) = delete;
    // Discards the steps that have not started and waits for the running one.
    ~CanvasPhysicsEngine();

    // One step: a result per snapshot node, in snapshot order; none for no nodes. Never
    // fails: a card with non-finite numbers takes no part in collisions.
    static std::vector<CanvasPhysicsResult> step(const CanvasPhysicsSnapshot& snapshot);

    // Queues step(snapshot) on the engine's executor and hands the results to
    // `completion` there. `completion` must not throw.
    void step(CanvasPhysicsSnapshot snapshot, Completion completion);

private:
    std::unique_ptr<SerialExecutor> m_ownedExecutor;
    Executor& m_executor;
};

} // namespace tolvin
