/*
 * Checks how CanvasModel changes and queries its tree of nodes, and when it announces a change.
 * The fixture fills a board with five nodes before each test, and after structural changes
 * expectSoundForest confirms that child lists, parent links and the id index still agree. Nodes
 * are shared between test and board, so a test can read a node's children directly or alter them
 * without the board knowing. The physics timer is not started here; the loop only supplies the
 * clock and executors that a board needs.
 */
#include "Canvas/CanvasModel.hpp"

#include "BoardTestSupport.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace tolvin;
using namespace tolvin::testing;

namespace {

// Lists each node before its children, with siblings in list order, by walking the child lists
// directly. It does not go through the board's cached listing, so that listing can be checked
// against it. A node placed below itself would make it recurse without end.
Nodes preorder(const Nodes& roots)
{
    Nodes listed;
    for (const auto& root : roots) {
        listed.push_back(root);
        const auto below = preorder(root->children);
        listed.insert(listed.end(), below.begin(), below.end());
    }
    return listed;
}

class CanvasModelTest : public ::testing::Test {
protected:
    // Roots A, F, B; F holds X, Y.
    void SetUp() override
    {
        // Fresh nodes are made on every call. The table tests call SetUp again for each case to
        // undo the case before, so node pointers taken earlier no longer belong to the board.
        x = card("X");
        y = card("Y");
        f = card("F", { x, y });
        a = card("A");
        b = card("B");
        board->replaceAllNodes({ a, f, b });
    }

    // Connects only just before the change runs, so announcements from the set-up are not counted.
    // The handler refers to the local count and must not outlive this call.
    size_t notificationsDuring(const std::function<void()>& change)
    {
        size_t count = 0;
        const auto connection = board->objectWillChange.connect([&] { ++count; });
        change();
        return count;
    }

    // Members are built in order and destroyed in reverse, so the board is created from a finished
    // loop and is gone before the loop's clock and executors are.
    BoardLoop loop;
    std::shared_ptr<CanvasModel> board = loop.board();
    NodePtr a, b, f, x, y;
};

// Uses no fixture, because the fixture's board is already filled.
TEST(CanvasModel, NewBoardIsEmptyWithDefaultSettings)
{
    BoardLoop loop;
    const auto board = loop.board();
    EXPECT_TRUE(board->allNodes().empty());
    EXPECT_TRUE(board->rootNodes().empty());
    EXPECT_EQ(board->nodeCount(), 0u);
    EXPECT_TRUE(board->playing.get());
    EXPECT_FALSE(board->groupingLocked.get());
    EXPECT_FALSE(board->allowOverlapWhileDragging.get());
    EXPECT_EQ(board->padding.get(), 20.0);
    EXPECT_EQ(board->attract.get(), 0.02);
    EXPECT_EQ(board->damping.get(), 0.75);
    EXPECT_EQ(board->iterations.get(), 20);
    EXPECT_EQ(board->scale.get(), 1.0);
    // Nothing runs until the loop is started.
    EXPECT_EQ(loop.ticksQueuedByNextInterval(), 0u);
}

TEST_F(CanvasModelTest, ReplaceAllNodesRelinksParentsFromTheLists)
{
    // Stale links from another tree: the new lists win.
    const auto elsewhere = card("Elsewhere");
    a->parent = elsewhere;
    x->parent.reset();
    // A's stale parent has to be cleared and X's missing one set again. B is not in the new list,
    // so it must also disappear from the id index.
    board->replaceAllNodes({ f, a });
    EXPECT_EQ(titles(board->allNodes()), (std::vector<std::string> { "F", "X", "Y", "A" }));
    EXPECT_EQ(a->parent.lock(), nullptr);
    EXPECT_EQ(board->parentID(x->id), f->id);
    EXPECT_EQ(board->node(b->id), nullptr);
    expectSoundForest(*board);

    board->replaceAllNodes({});
    EXPECT_EQ(board->nodeCount(), 0u);
    EXPECT_TRUE(board->allNodes().empty());
}

TEST_F(CanvasModelTest, AppendPlacesTheNodeAtTheClampedPosition)
{
    struct Case {
        const char* name;
        // A flag and not an id, because the folder is a new node in each case and its id is read
        // after SetUp.
        bool intoFolder;
        // Clamped to the list: with three roots, -3 becomes 0 and 99 becomes 3.
        std::optional<int64_t> position;
        std::vector<std::string> expected;
    };
    const Case cases[] {
        { "end by default", false, std::nullopt, { "A", "F", "B", "N" } },
        { "negative is the front", false, -3, { "N", "A", "F", "B" } },
        { "beyond the count is the end", false, 99, { "A", "F", "B", "N" } },
        { "inside the list", false, 1, { "A", "N", "F", "B" } },
        { "into a folder", true, 1, { "X", "N", "Y" } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SetUp();
        const auto added = card("N");
        board->append(added, test.intoFolder ? std::optional(f->id) : std::nullopt, test.position);
        EXPECT_EQ(titles(test.intoFolder ? f->children : board->rootNodes()), test.expected);
        EXPECT_EQ(board->parentID(added->id), test.intoFolder ? std::optional(f->id) : std::nullopt);
        expectSoundForest(*board);
    }
}

TEST_F(CanvasModelTest, AppendUnderAnUnknownParentGoesToTheTopLevelWithItsSubtree)
{
    const auto inner = card("Inner");
    const auto added = card("N", { card("N1", { inner }), card("N2") });
    // An id that no node has does not make the call fail; the node becomes a root.
    board->append(added, Uuid::random());
    EXPECT_EQ(titles(board->rootNodes()), (std::vector<std::string> { "A", "F", "B", "N" }));
    // The five nodes of the fixture plus N, N1, Inner and N2: the whole subtree has to enter the
    // index, not just its top node.
    EXPECT_EQ(board->nodeCount(), 9u);
    EXPECT_EQ(board->parentID(inner->id), added->children[0]->id);
    EXPECT_EQ(titles(board->allNodes()), (std::vector<std::string> { "A", "F", "X", "Y", "B", "N", "N1", "Inner", "N2" }));
    expectSoundForest(*board);
}

TEST_F(CanvasModelTest, AppendRefusesANodeThatWouldOccurTwice)
{
    const auto looped = card("Loop");
    const auto twice = card("Twice");
    const auto twiceParent = card("TwiceParent", { twice, twice });
    struct Case {
        const char* name;
        NodePtr node;
    };
    const Case cases[] {
        { "a root already on the board", a },
        { "an inner node already on the board", x },
        { "another node with the id of one on the board", Node::create({ .id = y->id, .title = "Y again" }) },
        { "a subtree holding a node on the board", card("N", { card("N1", { b }) }) },
        { "a subtree holding a node twice", twiceParent },
        { "a subtree holding itself", looped },
    };
    // Closes the loop after the table has taken its pointer; both share one node, so the case sees
    // the new children.
    looped->children = { card("L1"), looped };
    // Building the case above linked B to its new parent; the board's link is restored.
    b->parent.reset();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A refused append stays silent and leaves no part of the subtree behind, so the whole
        // subtree has to be checked before anything is announced or inserted.
        EXPECT_EQ(notificationsDuring([&] { board->append(test.node, f->id); }), 0u);
        EXPECT_EQ(board->nodeCount(), 5u);
        EXPECT_EQ(titles(f->children), (std::vector<std::string> { "X", "Y" }));
        expectSoundForest(*board);
    }
    // A node that holds a shared pointer to itself would never be freed, so the loop is opened
    // again.
    looped->children.clear();
}

TEST_F(CanvasModelTest, MovePlacesNodesAdjacentInListOrder)
{
    struct Case {
        const char* name;
        std::vector<std::string> moved;
        std::optional<std::string> destination;
        // Counts places in the destination after the moved nodes have been taken out. Moving A to
        // 2 in A, F, B first leaves F, B, where 2 is the end, giving F, B, A.
        std::optional<int64_t> position;
        std::vector<std::string> expectedRoots;
        std::vector<std::string> expectedFolder;
    };
    const Case cases[] {
        { "into a folder", { "B", "A" }, "F", 1, { "F" }, { "X", "B", "A", "Y" } },
        { "within its own list", { "A" }, std::nullopt, 2, { "F", "B", "A" }, { "X", "Y" } },
        { "to the end by default", { "A" }, std::nullopt, std::nullopt, { "F", "B", "A" }, { "X", "Y" } },
        { "with its own parent, side by side", { "F", "X" }, std::nullopt, 0, { "F", "X", "A", "B" }, { "Y" } },
        { "to an unknown destination", { "X" }, "unknown", -1, { "X", "A", "F", "B" }, { "Y" } },
        { "unknown ids skipped", { "unknown", "Y" }, std::nullopt, 1, { "A", "Y", "F", "B" }, { "X" } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SetUp();
        // The rows name nodes by title because each case has new nodes. A title found nowhere
        // gives a random id, which is how the "unknown" rows pass an id that is not on the board.
        const auto idOf = [&](const std::string& title) {
            for (const auto& node : board->allNodes()) {
                if (node->title == title)
                    return node->id;
            }
            return Uuid::random();
        };
        std::vector<Uuid> ids;
        for (const auto& title : test.moved)
            ids.push_back(idOf(title));
        board->move(ids, test.destination ? std::optional(idOf(*test.destination)) : std::nullopt, test.position);
        EXPECT_EQ(titles(board->rootNodes()), test.expectedRoots);
        EXPECT_EQ(titles(f->children), test.expectedFolder);
        expectSoundForest(*board);
    }
}

TEST_F(CanvasModelTest, MoveSkipsNodesThatWouldEndUpBelowThemselvesOrTwice)
{
    // The tree is now A, F, B at the top, X and Y in F, and Deep in X.
    const auto deep = card("Deep");
    board->append(deep, x->id);

    // Into its own grandchild: refused, though the call still announced a change.
    EXPECT_EQ(notificationsDuring([&] { board->move({ f->id }, deep->id); }), 1u);
    EXPECT_EQ(titles(board->rootNodes()), (std::vector<std::string> { "A", "F", "B" }));
    EXPECT_EQ(board->parentID(deep->id), x->id);

    // The offending ids go, the others move; a repeated id moves once.
    board->move({ f->id, a->id, x->id, a->id, deep->id }, x->id, 0);
    // X is the destination and F holds it, so both are skipped. A is taken once despite being
    // listed twice, and Deep, already in X, is lifted out and put back after A.
    EXPECT_EQ(titles(x->children), (std::vector<std::string> { "A", "Deep" }));
    EXPECT_EQ(titles(board->rootNodes()), (std::vector<std::string> { "F", "B" }));
    expectSoundForest(*board);
}

TEST_F(CanvasModelTest, EmptyOrUnknownIdListsChangeNothing)
{
    EXPECT_EQ(notificationsDuring([&] { board->move({}, f->id); }), 0u);
    EXPECT_EQ(notificationsDuring([&] { board->remove({}); }), 0u);
    // Only an empty list is silent. A list whose ids are all unknown is still announced once,
    // though nothing changes.
    EXPECT_EQ(notificationsDuring([&] { board->move({ Uuid::random() }, f->id); }), 1u);
    EXPECT_EQ(titles(board->allNodes()), (std::vector<std::string> { "A", "F", "X", "Y", "B" }));
}

TEST_F(CanvasModelTest, RemoveTakesTheSubtreeOffTheBoard)
{
    // X leaves together with F, so naming it as well must do no harm, and the unknown id is passed
    // over.
    board->remove({ f->id, x->id, Uuid::random(), b->id });
    EXPECT_EQ(titles(board->rootNodes()), (std::vector<std::string> { "A" }));
    EXPECT_EQ(board->nodeCount(), 1u);
    EXPECT_EQ(board->node(x->id), nullptr);
    // The removed folder keeps its own children; the board just no longer reaches them.
    EXPECT_EQ(titles(f->children), (std::vector<std::string> { "X", "Y" }));
    expectSoundForest(*board);
}

TEST_F(CanvasModelTest, QueriesByIdAndFolder)
{
    EXPECT_EQ(board->node(y->id), y);
    EXPECT_EQ(board->nodes(f->id), f->children);
    EXPECT_EQ(board->nodes(std::nullopt), board->rootNodes());
    // An unknown id falls back to the top level, whereas a known node without children gives an
    // empty list.
    EXPECT_EQ(board->nodes(Uuid::random()), board->rootNodes());
    EXPECT_EQ(board->nodes(a->id), Nodes {});
    EXPECT_EQ(board->parentID(y->id), f->id);
    // No value stands for both a root and an unknown id, so a caller that must tell them apart has
    // to ask node() as well.
    EXPECT_EQ(board->parentID(a->id), std::nullopt);
    EXPECT_EQ(board->parentID(Uuid::random()), std::nullopt);
}

TEST_F(CanvasModelTest, DescendantIDsInPreorder)
{
    const auto x1 = card("X1");
    const auto x2 = card("X2");
    board->append(x1, x->id);
    board->append(x2, x->id);
    struct Case {
        const char* name;
        // Without an id but with the flag, the whole board is listed. In the last row an unknown
        // id gives an empty list, where nodes() would fall back to the roots.
        std::optional<Uuid> of;
        bool includeSelf;
        std::vector<Uuid> expected;
    };
    const Case cases[] {
        { "a folder with itself", f->id, true, { f->id, x->id, x1->id, x2->id, y->id } },
        { "a folder without itself", f->id, false, { x->id, x1->id, x2->id, y->id } },
        { "a leaf", a->id, false, {} },
        { "no id, with the flag", std::nullopt, true, { a->id, f->id, x->id, x1->id, x2->id, y->id, b->id } },
        { "an unknown id, without the flag", Uuid::random(), false, {} },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(board->descendantIDs(test.of, test.includeSelf), test.expected);
    }
}

TEST_F(CanvasModelTest, CentroidPrefersThePoleOfTheFolder)
{
    const Uuid folder = f->id;
    board->poles = {
        Pole("p0", { 1, 1 }),
        Pole("p1", { 10, 10 }, folder),
        Pole("p2", { 20, 20 }, folder),
    };
    struct Case {
        const char* name;
        std::optional<std::string> pole;
        std::optional<Uuid> folder;
        std::optional<Point> expected;
    };
    // The pole must match in both id and folder; failing that, the folder's first pole is used,
    // and a folder without poles gives nothing. At root level "p1" belongs to F and does not
    // match, so p0 at (1, 1) is the answer. Without a pole id there is no result, even if the
    // folder has poles.
    const Case cases[] {
        { "exact match", "p2", folder, Point { 20, 20 } },
        { "unknown id falls back to the folder's first pole", "nope", folder, Point { 10, 10 } },
        { "a root pole is not the folder's", "p0", folder, Point { 10, 10 } },
        { "root level", "p1", std::nullopt, Point { 1, 1 } },
        { "no pole id", std::nullopt, folder, std::nullopt },
        { "a folder without poles", "p1", Uuid::random(), std::nullopt },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(board->centroid(test.pole, test.folder), test.expected);
    }
}

TEST_F(CanvasModelTest, AllNodesIsCachedUntilTheStructureChanges)
{
    const auto& first = board->allNodes();
    // Behind the board's back: a cached listing does not notice.
    x->children.push_back(card("Hidden"));
    // A position is not part of the tree's structure, so it gives no reason to list the nodes
    // again.
    a->x = 500;
    EXPECT_EQ(titles(board->allNodes()), titles(first));
    // The same address shows that no second list was built.
    EXPECT_EQ(&board->allNodes(), &first);
    // Hidden never entered the id index, so the soundness checks below would fail if it stayed in
    // the tree.
    x->children.clear();

    // The changes build on one another: N goes below Y, A goes into F, Y leaves and takes N along,
    // and finally only B remains. Each one has to discard the listing cached by the step before,
    // or the comparison with a fresh walk fails.
    for (const auto& change : std::vector<std::function<void()>> {
             [&] { board->append(card("N"), y->id); },
             [&] { board->move({ a->id }, f->id); },
             [&] { board->remove({ y->id }); },
             [&] { board->replaceAllNodes({ b }); },
         }) {
        change();
        EXPECT_EQ(board->allNodes(), preorder(board->rootNodes()));
        expectSoundForest(*board);
    }
}

TEST_F(CanvasModelTest, ChangesAreAnnouncedBeforeTheyAreStored)
{
    std::vector<size_t> rootCountsSeen;
    std::vector<double> paddingsSeen;
    const auto connection = board->objectWillChange.connect([&] {
        rootCountsSeen.push_back(board->rootNodes().size());
        paddingsSeen.push_back(board->padding.get());
    });
    // Each insertion into the top level also goes out on its own stream, before storing.
    std::vector<std::pair<size_t, size_t>> rootListsSeen;
    const auto roots = board->rootNodesPublisher().connect([&](const Nodes& next) { rootListsSeen.emplace_back(next.size(), board->rootNodes().size()); });
    board->append(card("N"));
    // One append announces twice, and both times the board still shows its three old roots.
    EXPECT_EQ(rootCountsSeen, (std::vector<size_t> { 3, 3 }));
    // The handler is passed the coming list of four while the board still returns three.
    EXPECT_EQ(rootListsSeen, (std::vector<std::pair<size_t, size_t>> { { 4, 3 } }));
    board->move({ a->id, b->id }, std::nullopt, 0);
    // Four more lists for two moved roots, which fits each node being taken out and put back in
    // separately.
    EXPECT_EQ(rootListsSeen.size(), 5u);
    EXPECT_EQ(titles(board->rootNodes()), (std::vector<std::string> { "A", "B", "F", "N" }));
    // The append and the move were recorded here too, so the list is emptied before padding is
    // tested.
    paddingsSeen.clear();
    board->padding = 20.0;
    board->padding = 5.0;
    // Storing an equal value is announced as well: the first entry comes from setting 20.0 over
    // 20.0. The second shows the old 20.0 because 5.0 is not yet stored.
    EXPECT_EQ(paddingsSeen, (std::vector<double> { 20.0, 20.0 }));
    EXPECT_EQ(board->padding.get(), 5.0);
}

} // namespace
