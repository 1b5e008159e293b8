/*
 * Builds the two demo boards and checks where their cards start, what the cards hold and that the
 * layout loop comes to a stop. One table, demoCases, gives the expected poles, spreads and media
 * shapes, and most tests run over both of its rows. BoardLoop supplies the environment with a
 * clock and a main queue that the tests drive by hand, and optionally the source of random words,
 * so a run can be repeated exactly. The last test lets the timer run to its end and then measures
 * the gaps between the cards.
 */
#include "Canvas/CanvasModel.hpp"

#include "BoardTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace tolvin;
using namespace tolvin::testing;

namespace {

using Builder = std::shared_ptr<CanvasModel> (*)(CanvasModel::Environment);

// What one demo board is expected to contain; build is the CanvasModel factory that makes it.
struct DemoCase {
    const char* name;
    Builder build;
    size_t cardCount;
    // Pole id to centroid and the spread of its group's offsets.
    std::map<std::string, std::pair<Point, Point>> groups;
    // Width over height of the video cards. The boards differ here: 1.77 on the first and exactly
    // 16.0 / 9.0 on the second.
    double videoAspect;
    double groupCardHeight;
};

// The settling test picks rows by index, 0 for demo and 1 for video, and its seeds belong to those
// boards, so the order of the rows must stay.
const DemoCase demoCases[] {
    { "demo", &CanvasModel::makeDemo, 17,
        { { "group-a", { { 600, 600 }, { 180, 120 } } }, { "group-b", { { 2200, 600 }, { 160, 120 } } }, { "group-c", { { 1400, 1600 }, { 160, 120 } } } },
        1.77, 500 },
    { "video", &CanvasModel::makeVideoDemo, 19,
        { { "people", { { 300, 600 }, { 180, 120 } } }, { "locations", { { 2200, 600 }, { 160, 120 } } }, { "references", { { 1400, 1800 }, { 160, 120 } } } },
        16.0 / 9.0, 668 },
};

TEST(DemoBoards, CardsStartAtRestAroundTheirPoles)
{
    for (const auto& demo : demoCases) {
        SCOPED_TRACE(demo.name);
        BoardLoop loop;
        const auto board = demo.build(loop.environment());
        ASSERT_EQ(board->poles.get().size(), 3u);
        for (const auto& pole : board->poles.get()) {
            // An unknown pole id makes at() throw, so this line also checks that the ids are the
            // expected ones.
            EXPECT_EQ(pole.centroid, demo.groups.at(pole.id).first);
            EXPECT_EQ(pole.folderID, std::nullopt);
            EXPECT_EQ(pole.colorHue, Pole::hue(pole.id, std::nullopt));
        }
        EXPECT_EQ(board->rootNodes().size(), demo.cardCount);
        // With no card nested in another, the count over the whole board equals the number of root
        // cards.
        EXPECT_EQ(board->nodeCount(), demo.cardCount);
        for (const auto& node : board->rootNodes()) {
            SCOPED_TRACE(node->title);
            EXPECT_TRUE(node->children.empty());
            EXPECT_EQ(node->px, node->x);
            EXPECT_EQ(node->py, node->y);
            // Must be an ASSERT: the next line dereferences the pole.
            ASSERT_TRUE(node->pole);
            const auto [centroid, spread] = demo.groups.at(*node->pole);
            EXPECT_EQ(node->isPoleAttractionEnabled, !node->isFolder());
            // Folders sit at fixed places that may lie beyond the random spread. Folder 2 is 220
            // to the right of its centroid where the spread is 160, so the range checks below
            // would fail for it.
            if (node->isFolder()) {
                EXPECT_EQ(node->kind, "folder");
                EXPECT_EQ(node->size, (Size { 400, 500 }));
                continue;
            }
            EXPECT_LE(std::abs(node->x - centroid.x), spread.x);
            EXPECT_LE(std::abs(node->y - centroid.y), spread.y);
            switch (node->type()) {
            case NodeType::photo:
                // Media height follows from the aspect: 376 / 1.5 + 24 is about 274.67, and for a
                // video at 16:9 it is 211.5 + 24 = 235.5.
                EXPECT_DOUBLE_EQ(node->size.height, 376 / 1.5 + 24);
                EXPECT_EQ(node->mediaAspect(), 1.5);
                break;
            case NodeType::video:
                EXPECT_DOUBLE_EQ(node->size.height, 376 / demo.videoAspect + 24);
                EXPECT_EQ(node->mediaAspect(), demo.videoAspect);
                break;
            default:
                EXPECT_EQ(node->mediaAspect(), std::nullopt);
                EXPECT_EQ(node->size.width, 400);
            }
        }
        // The loop was started: its first tick is due at once.
        loop.clock.advance({});
        EXPECT_EQ(loop.main.runAll(), 1u);
    }
}

TEST(DemoBoards, OffsetsReachBothEndsOfTheirRanges)
{
    // Random words with no bit set and with every bit set, paired with the end of the range they
    // must give: -1 for the lowest offset, 1 for the highest.
    const std::pair<uint64_t, double> ends[] { { 0, -1 }, { ~uint64_t(0), 1 } };
    for (const auto& demo : demoCases) {
        for (const auto& [word, sign] : ends) {
            SCOPED_TRACE(std::string(demo.name) + (sign > 0 ? " highest" : " lowest"));
            BoardLoop loop;
            // The source returns the same word on each call, so the loose cards of a group all
            // land on one corner. In group-a that is (420, 480) for the lowest word and (780, 720)
            // for the highest.
            const auto board = demo.build(loop.environment([word] { return word; }));
            for (const auto& node : board->rootNodes()) {
                if (node->isFolder())
                    continue;
                const auto [centroid, spread] = demo.groups.at(*node->pole);
                EXPECT_EQ(node->x, centroid.x + sign * spread.x) << node->title;
                EXPECT_EQ(node->y, centroid.y + sign * spread.y) << node->title;
            }
        }
    }
}

TEST(DemoBoards, CardContentFollowsTheKind)
{
    BoardLoop loop;
    const auto demo = CanvasModel::makeDemo(loop.environment());
    // Lookup by title; if two cards shared a title, the later one would replace the earlier.
    std::map<std::string, NodePtr> byTitle;
    for (const auto& node : demo->rootNodes())
        byTitle[node->title] = node;

    const auto& entity = *byTitle.at("Entity A");
    EXPECT_EQ(entity.summary, "General-purpose item with notes.");
    EXPECT_TRUE(std::holds_alternative<Node::DocumentContent>(entity.content));
    EXPECT_EQ(entity.details().size(), 69u);
    EXPECT_EQ(byTitle.at("Resource 3")->details(), "### Details\n- Rich text content\n- Inline links\n- Checklists");
    EXPECT_TRUE(std::holds_alternative<Node::NoteContent>(byTitle.at("Note A")->content));
    EXPECT_EQ(byTitle.at("Doc A")->type(), NodeType::link);
    // A link card made from details text keeps that text as its address, which is why both
    // accessors agree.
    EXPECT_EQ(byTitle.at("Doc A")->linkURL(), byTitle.at("Doc A")->details());
    EXPECT_EQ(byTitle.at("Media A")->type(), NodeType::photo);
    EXPECT_EQ(byTitle.at("Media B")->type(), NodeType::video);
    const auto& folder = *byTitle.at("Folder 2");
    EXPECT_EQ(folder.summary, "More grouped items.");
    // Fixed folder place, (1620, 1480), written as the centroid of group-c plus its offset.
    EXPECT_EQ(folder.x, 1400 + 220);
    EXPECT_EQ(folder.y, 1600 - 120);

    const auto video = CanvasModel::makeVideoDemo(loop.environment());
    // Without this, a title missing from the second board could still be found among the cards of
    // the first.
    byTitle.clear();
    for (const auto& node : video->rootNodes())
        byTitle[node->title] = node;
    const auto& location = *byTitle.at("Neon Alley");
    EXPECT_EQ(location.type(), NodeType::link);
    // The address of a link card need not look like one: here it is the multi-line notes, kept
    // unchanged.
    EXPECT_EQ(location.linkURL(), "### Permit\nLikely needed\n\n### Power\n20A circuits");
    EXPECT_EQ(location.size, (Size { 400, 668 }));
    EXPECT_EQ(byTitle.at("Photo: Rooftop Silhouette")->details(), "**Look**\n- Haze for volume");
    EXPECT_EQ(byTitle.at("Shortlist")->x, 300 - 260);
    size_t crew = 0;
    // Counts the cards of the people pole whose title has a spaced dash; each match adds 1 to
    // crew.
    for (const auto& node : video->rootNodes())
        crew += node->pole == "people" && node->title.find(" — ") != std::string::npos;
    EXPECT_EQ(crew, 6u);
}

TEST(DemoBoards, SettleUnderTheFakeClockAndTheLoopStops)
{
    struct Case {
        // A reference is enough, as demoCases lives for the whole program.
        const DemoCase& demo;
        uint64_t seed;
        // Shown in failure messages only; the cycle lengths named below are not checked by the
        // code.
        const char* note;
    };
    // Some scatterings end with cards pushed to and fro for good, back in the same places
    // every few ticks; the loop must stop on those too.
    const Case cases[] {
        { demoCases[0], 2, "settles" },
        { demoCases[1], 1, "settles" },
        { demoCases[1], 185, "ends in a cycle of 2 ticks" },
        { demoCases[0], 1920, "ends in a cycle of 6 ticks" },
        { demoCases[1], 2065, "ends in a cycle of 76 ticks" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.demo.name) + " " + std::to_string(test.seed) + ", " + test.note);
        BoardLoop loop;
        const auto board = test.demo.build(loop.environment(seeded(test.seed)));
        // Ten seconds of board time is plenty: the boards settle within about five.
        constexpr int tickLimit = 60 * 10;
        // Strictly below 600 ticks: a run that uses up the limit counts as one that did not stop.
        EXPECT_LT(loop.runTimer(tickLimit), tickLimit);
        EXPECT_FALSE(board->playing.get());
        // The playing flag alone would not reveal a tick still being scheduled, so the queue is
        // checked as well.
        EXPECT_EQ(loop.ticksQueuedByNextInterval(), 0u);
        // At rest the cards have been pushed apart: what overlap is left (padding
        // included) is a trace of the last pull toward the poles.
        const auto& nodes = board->allNodes();
        for (size_t i = 0; i < nodes.size(); ++i) {
            // Starting at i + 1 visits each pair once and never compares a card with itself.
            for (size_t j = i + 1; j < nodes.size(); ++j) {
                const auto& a = *nodes[i];
                const auto& b = *nodes[j];
                // Centre distance less half of both widths and one padding per card. Two cards 400
                // wide, 450 apart, with a padding of 10 leave 450 - 400 - 20 = 30; a negative
                // result is overlap.
                const double gapX = std::abs(a.x - b.x) - (a.size.width + b.size.width) / 2 - 2 * board->padding.get();
                const double gapY = std::abs(a.y - b.y) - (a.size.height + b.size.height) / 2 - 2 * board->padding.get();
                // Cards are apart as soon as one axis separates them, hence the larger gap. Gaps
                // of -300 and -3 pass, because -3 is above the allowed -5.
                EXPECT_GT(std::max(gapX, gapY), -5) << a.title << " and " << b.title;
            }
        }
    }
}

} // namespace
