/*
 * Looks cards up on the board and changes the forest's structure, keeping the child lists, parent
 * links and id index in agreement. Append, move and remove announce the change, then edit the
 * lists through the shared detach and insert steps; append and remove also walk the subtree to
 * enter it in the index or drop it. Lookups by id go through the index, while the flat listing is
 * rebuilt on the first request after a structural edit marks it dirty.
 */
#include "Canvas/CanvasModel.hpp"

#include "Canvas/PoleCentroid.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin {

namespace {

using NodePtr = CanvasModel::NodePtr;
using Nodes = CanvasModel::Nodes;

// Visits `roots` and everything below them in depth-first pre-order with each node's
// parent (`rootsParent` for the roots). Iterative, so deep trees cannot exhaust the
// stack. `visit` returns false to stop the walk; the walk returns whether it ran through.
template<typename Visit>
bool walkPreorder(const Nodes& roots, const NodePtr& rootsParent, Visit&& visit)
{
    // The stack points into the child lists themselves instead of copying shared pointers, so
    // `visit` must not add to or remove from a list in the walk.
    std::vector<std::pair<const NodePtr*, const NodePtr*>> stack;
    for (auto root = roots.rbegin(); root != roots.rend(); ++root)
        stack.emplace_back(&*root, &rootsParent);
    while (!stack.empty()) {
        const auto [node, parent] = stack.back();
        stack.pop_back();
        if (!visit(*node, *parent))
            return false;
        const auto& children = (*node)->children;
        // Pushed last to first, so the first child is popped next: roots A (children B, C) and D
        // come out as A, B, C, D.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.emplace_back(&*child, node);
    }
    return true;
}

// Where an insertion at `position` goes in a list of `count`: the end without one,
// otherwise clamped to the list.
size_t normalizedIndex(std::optional<int64_t> position, size_t count)
{
    if (!position)
        return count;
    // Tested before the cast, since -1 as size_t would be huge and clamp to the end instead of the
    // start. With three entries, -1 gives 0 and 7 gives 3.
    if (*position < 0)
        return 0;
    return std::min(static_cast<size_t>(*position), count);
}

} // namespace

CanvasModel::CanvasModel(Token, Environment environment)
    : m_main(environment.main)
    , m_clock(environment.clock)
    , m_physicsEngine(environment.physics ? CanvasPhysicsEngine(*environment.physics) : CanvasPhysicsEngine())
    , m_random(environment.random ? RandomSource(std::move(environment.random)) : RandomSource())
{
}

CanvasModel::~CanvasModel()
{
    stop();
}

std::shared_ptr<CanvasModel> CanvasModel::create()
{
    return create(Environment {});
}

std::shared_ptr<CanvasModel> CanvasModel::create(Environment environment)
{
    return std::make_shared<CanvasModel>(Token {}, std::move(environment));
}

const Nodes& CanvasModel::allNodes() const
{
    if (!m_flattenedDirty)
        return m_flattenedNodesCache;
    m_flattenedNodesCache.clear();
    walkPreorder(rootNodes(), nullptr, [this](const NodePtr& node, const NodePtr&) {
        m_flattenedNodesCache.push_back(node);
        return true;
    });
    m_flattenedDirty = false;
    return m_flattenedNodesCache;
}

NodePtr CanvasModel::node(const Uuid& withID) const
{
    const auto found = m_nodeIndex.find(withID);
    return found == m_nodeIndex.end() ? nullptr : found->second;
}

const Nodes& CanvasModel::nodes(const std::optional<Uuid>& inFolder) const
{
    const auto folder = inFolder ? node(*inFolder) : nullptr;
    // The index also holds the folder, so the returned list outlives the local pointer for as long
    // as the folder stays on the board.
    return folder ? folder->children : rootNodes();
}

std::optional<Uuid> CanvasModel::parentID(const Uuid& of) const
{
    const auto found = node(of);
    return found ? found->parentID() : std::nullopt;
}

std::vector<Uuid> CanvasModel::descendantIDs(const std::optional<Uuid>& of, bool includeSelf) const
{
    std::vector<Uuid> ids;
    const auto start = of ? node(*of) : nullptr;
    if (!start) {
        if (includeSelf) {
            for (const auto& each : allNodes())
                ids.push_back(each->id);
        }
        return ids;
    }
    if (includeSelf)
        ids.push_back(start->id);
    walkPreorder(start->children, start, [&ids](const NodePtr& node, const NodePtr&) {
        ids.push_back(node->id);
        return true;
    });
    return ids;
}

std::optional<Point> CanvasModel::centroid(const std::optional<std::string>& of, const std::optional<Uuid>& inFolder) const
{
    if (!of)
        return std::nullopt;
    return poleCentroid(poles.get(), *of, inFolder);
}

void CanvasModel::replaceAllNodes(Nodes nodes)
{
    objectWillChange.emit();
    m_rootNodes = std::move(nodes);
    rebuildIndex();
}

void CanvasModel::append(NodePtr node, const std::optional<Uuid>& to, std::optional<int64_t> at)
{
    if (!node || !canAppend(node))
        return;
    // Emitted here because an insertion below a folder edits only that folder's child list and
    // leaves the published root list untouched.
    objectWillChange.emit();
    const auto parent = to ? this->node(*to) : nullptr;
    insert({ node }, parent, at);
    attachSubtree(node, parent);
}

void CanvasModel::move(const std::vector<Uuid>& ids, const std::optional<Uuid>& to, std::optional<int64_t> at)
{
    if (ids.empty())
        return;
    objectWillChange.emit();
    const auto destination = to ? node(*to) : nullptr;
    auto moving = resolveMovable(ids, destination);
    if (moving.empty())
        return;
    // All leave before the first is inserted, so `at` counts the remaining entries: moving A and B
    // to 1 in A, B, C, D leaves C, D and yields C, A, B, D. The index needs no update, as the same
    // nodes stay on the board.
    for (const auto& each : moving)
        detach(each);
    insert(std::move(moving), destination, at);
}

void CanvasModel::remove(const std::vector<Uuid>& ids)
{
    if (ids.empty())
        return;
    objectWillChange.emit();
    // Ids are looked up one at a time, after the earlier removals: a child listed after its folder
    // has already left the index and is skipped.
    for (const auto& id : ids) {
        // A copy: detaching drops the board's own references.
        const auto found = node(id);
        if (!found)
            continue;
        detach(found);
        detachSubtree(found);
    }
}

void CanvasModel::rebuildIndex()
{
    // clear() keeps the buckets, so a rebuild does not reallocate them.
    m_nodeIndex.clear();
    for (const auto& root : rootNodes())
        attachSubtree(root, nullptr);
    markNodesDirty();
}

void CanvasModel::attachSubtree(const NodePtr& node, const NodePtr& parent)
{
    walkPreorder({ node }, parent, [this](const NodePtr& each, const NodePtr& eachParent) {
        each->parent = eachParent;
        m_nodeIndex.insert_or_assign(each->id, each);
        return true;
    });
    markNodesDirty();
}

void CanvasModel::detachSubtree(const NodePtr& node)
{
    walkPreorder({ node }, nullptr, [this](const NodePtr& each, const NodePtr&) {
        m_nodeIndex.erase(each->id);
        return true;
    });
    markNodesDirty();
}

void CanvasModel::detach(const NodePtr& node)
{
    // An absent parent means the node stands at the top level, so the link must still be intact
    // here and is reset only after the erase.
    if (const auto parent = node->parent.lock())
        std::erase(parent->children, node);
    else
        m_rootNodes.modify([&node](Nodes& roots) { std::erase(roots, node); });
    node->parent.reset();
    markNodesDirty();
}

bool CanvasModel::canAppend(const NodePtr& node) const
{
    // Nodes are told apart by id here as in the index. Meeting an id twice also ends the
    // walk of a subtree that contains itself.
    std::unordered_set<Uuid> seen;
    return walkPreorder({ node }, nullptr, [&](const NodePtr& each, const NodePtr&) {
        return seen.insert(each->id).second && !m_nodeIndex.contains(each->id);
    });
}

Nodes CanvasModel::resolveMovable(const std::vector<Uuid>& ids, const NodePtr& destination) const
{
    // Seeded with the destination and its ancestors, then grown with each accepted node, so one
    // set rejects both cycles and repeats. Moving folder F into its own child C starts with C and
    // F excluded, so F is dropped.
    std::unordered_set<const Node*> excluded;
    for (auto ancestor = destination; ancestor; ancestor = ancestor->parent.lock())
        excluded.insert(ancestor.get());
    Nodes moving;
    for (const auto& id : ids) {
        auto found = node(id);
        if (found && excluded.insert(found.get()).second)
            moving.push_back(std::move(found));
    }
    return moving;
}

void CanvasModel::insert(Nodes nodes, const NodePtr& parent, std::optional<int64_t> at)
{
    if (parent) {
        auto position = parent->children.begin() + static_cast<ptrdiff_t>(normalizedIndex(at, parent->children.size()));
        for (const auto& each : nodes) {
            each->parent = parent;
            // Insertion may reallocate the list, so the position is taken anew from the returned
            // iterator; stepping past the new entry keeps the given order.
            position = std::next(parent->children.insert(position, each));
        }
    } else {
        auto index = normalizedIndex(at, rootNodes().size());
        for (const auto& each : nodes) {
            each->parent.reset();
            // One published change per node, as views expect of insertions.
            m_rootNodes.modify([&](Nodes& roots) { roots.insert(roots.begin() + static_cast<ptrdiff_t>(index++), each); });
        }
    }
    markNodesDirty();
}

} // namespace tolvin
