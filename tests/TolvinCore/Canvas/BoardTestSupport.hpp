// Helpers shared by the board, physics loop and demo board tests.
#pragma once

#include "Canvas/CanvasModel.hpp"
#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace tolvin::testing {

using NodePtr = CanvasModel::NodePtr;
using Nodes = CanvasModel::Nodes;

// A fake clock with hand-driven main and physics executors. Declare it before the
// boards that use it, so that it outlives them.
struct BoardLoop {
    FakeClock clock;
    ManualExecutor main { clock };
    ManualExecutor physics { clock };

    CanvasModel::Environment environment(RandomSource::Generator random = {})
    {
        return { .main = main, .clock = clock, .physics = &physics, .random = std::move(random) };
    }

    std::shared_ptr<CanvasModel> board() { return CanvasModel::create(environment()); }

    // Runs main and physics work until neither has any; returns how many items ran.
    size_t drain()
    {
        size_t total = 0;
        while (const size_t ran = main.runAll() + physics.runAll())
            total += ran;
        return total;
    }

    // Moves time on by one tick interval; returns how many ticks the timer queued.
    size_t ticksQueuedByNextInterval()
    {
        clock.advance(CanvasModel::tickInterval);
        return main.runAll();
    }

    // Lets the running timer tick, each tick run to its end, until it stops or `limit`
    // ticks have run; returns how many ran.
    int runTimer(int limit)
    {
        int ticks = 0;
        for (auto step = Clock::Duration {}; ticks < limit; step = CanvasModel::tickInterval) {
            clock.advance(step);
            if (main.runAll() == 0)
                break;
            drain();
            ++ticks;
        }
        return ticks;
    }
};

// A fixed sequence of random words, the same on every run and platform.
inline RandomSource::Generator seeded(uint64_t seed)
{
    return [engine = std::make_shared<std::mt19937_64>(seed)] { return (*engine)(); };
}

inline NodePtr card(std::string title, Nodes children = {})
{
    return Node::create({ .title = std::move(title), .children = std::move(children) });
}

inline std::vector<std::string> titles(const Nodes& nodes)
{
    std::vector<std::string> result;
    for (const auto& node : nodes)
        result.push_back(node->title);
    return result;
}

// The forest links both ways, holds every node once and the index holds exactly it.
inline void expectSoundForest(const CanvasModel& board)
{
    std::unordered_set<const Node*> seen;
    std::vector<std::pair<NodePtr, NodePtr>> stack;
    for (const auto& root : board.rootNodes())
        stack.emplace_back(root, nullptr);
    while (!stack.empty()) {
        const auto [node, parent] = stack.back();
        stack.pop_back();
        ASSERT_TRUE(seen.insert(node.get()).second) << node->title << " occurs twice";
        EXPECT_EQ(node->parent.lock(), parent) << node->title;
        EXPECT_EQ(board.node(node->id), node) << node->title;
        for (const auto& child : node->children)
            stack.emplace_back(child, node);
    }
    EXPECT_EQ(board.nodeCount(), seen.size());
    EXPECT_EQ(board.allNodes().size(), seen.size());
}

} // namespace tolvin::testing
