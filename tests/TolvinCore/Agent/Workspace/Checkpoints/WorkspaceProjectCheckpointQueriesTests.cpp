/*
 * Exercises the reading half of the checkpoint store: lists of recent checkpoints, lookup by id,
 * summaries filtered by command, histories per card, and the digest that joins them. Most
 * expectations are worked out from a fixture project that is only read, while tests that need a
 * missing, broken or specially dated control folder build a temporary one. Periodic capture
 * belongs here because it has to find the latest periodic entry before it decides whether to
 * write. One constant store serves all the tests, and the project is passed in with the call.
 */
#include "support/GoldenFile.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"
#include "TolvinCore/Agent/Workspace/Project/WorkspaceProjectTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace tolvin;
using namespace tolvin::testing;
namespace fs = std::filesystem;
using Store = WorkspaceProjectMutationCheckpointStore;
using ChangeType = WorkspaceProjectMutationCardDiff::ChangeType;
using Trigger = WorkspaceProjectCheckpointTrigger;

namespace {

// Ten mutation checkpoints a minute apart from 10:00 (1 "EDIT_CARDS", 2-7 "edit_cards",
// 8-10 "resize_cards"), state checkpoints from 10:00 to 10:06, and files of every kind
// the readers must skip.
const fs::path digestProject = fixturePath("Agent/WorkspaceCheckpoints/digest-project");

// The maximum matters only when something is captured. The periodic test adds at most one file to
// a project holding one, so 120 is never reached.
const Store store(std::make_shared<const WorkspaceProjectSnapshotStore>(), 120);

// Pads to two digits so that the last UUID group has its twelve: 3 ends in "03" and 10 in "10".
// Numbers from 100 on would make the group too long.
std::string mutationID(int number)
{
    return "a0000000-0000-4000-8000-" + std::string(10, '0') + (number < 10 ? "0" : "") + std::to_string(number);
}

// Takes state and mutation records alike and keeps their order, so comparing the result checks the
// sorting as well as the selection.
std::vector<std::string> ids(const auto& records)
{
    std::vector<std::string> result;
    for (const auto& record : records)
        result.push_back(record.checkpointID);
    return result;
}

// The suffix must be exactly two hexadecimal digits, since ten of the last group's twelve are
// already in place.
std::string stateID(std::string_view suffix)
{
    return "b0000000-0000-4000-8000-0000000000" + std::string(suffix);
}

// The result is dereferenced unchecked, so the time must be a valid hh:mm:ss; the added Z makes it
// UTC.
Date at(std::string_view time)
{
    return *DateTime::parseISO8601("2024-05-01T" + std::string(time) + "Z");
}

// Computed from the fixture's board, so expectations follow the hash function and need no fixed
// value. A card that is not on the board gives an empty string.
std::string currentHash(int card)
{
    for (const auto& record : WorkspaceProjectSnapshotStore().loadSnapshot(digestProject).cards) {
        if (record.id.uppercaseString() == testID(card))
            return Store::cardHash(record);
    }
    return {};
}

TEST(WorkspaceProjectCheckpointQueries, StateCheckpointsComeNewestFirstAndSkipUnreadableFiles)
{
    const auto all = store.recentProjectCheckpoints(digestProject, 50, std::nullopt);
    // Two in the same second: the greater id first. Broken JSON, an unknown trigger, a
    // fractional or numeric time, other extensions and a folder are all left out.
    EXPECT_EQ(ids(all), (std::vector { stateID("05"), stateID("b2"), stateID("a1"), stateID("02"), stateID("01") }));
    EXPECT_EQ(all[0].createdAt, at("10:06:00"));
    EXPECT_EQ(all[3].snapshotPath, ".tolvin-control/checkpoints/snapshots/x.json");
    EXPECT_EQ(all[4].reason, "mode=codex_agent");

    // Limits below 1 are raised to 1, so a caller that passes 0 still gets the newest checkpoint.
    for (const int64_t limit : { 1, 0, -5 })
        EXPECT_EQ(ids(store.recentProjectCheckpoints(digestProject, limit, std::nullopt)), std::vector { stateID("05") }) << limit;

    // The filter comes before the cut.
    EXPECT_EQ(ids(store.recentProjectCheckpoints(digestProject, 1, std::set { Trigger::periodic })), std::vector { stateID("02") });
    EXPECT_EQ(ids(store.recentProjectCheckpoints(digestProject, 9, std::set { Trigger::turnStart, Trigger::turnEnd })),
        (std::vector { stateID("a1"), stateID("01") }));
    // An empty set is a filter that matches nothing, unlike nullopt, which means no filter.
    EXPECT_TRUE(store.recentProjectCheckpoints(digestProject, 9, std::set<Trigger> {}).empty());
}

TEST(WorkspaceProjectCheckpointQueries, MissingControlFolderGivesEmptyResults)
{
    const ProjectFolder project;
    project.writeBoard({ { .id = testID(1) } });
    EXPECT_TRUE(store.recentProjectCheckpoints(project.path(), 4, std::nullopt).empty());
    EXPECT_TRUE(store.recentCheckpoints(project.path(), 4).empty());
    EXPECT_TRUE(store.recentMutationCheckpointSummaries(project.path(), 4, std::nullopt).empty());
    EXPECT_TRUE(store.cardCheckpointSummaries(project.path(), 48, std::nullopt).empty());
    EXPECT_FALSE(store.mutationCheckpoint(project.path(), mutationID(1)));

    // Requested cards are returned even without any history, once each, and here in id order
    // although card 2 was asked for first.
    const auto cards = store.cardCheckpointSummaries(project.path(), 48, std::vector<std::string> { testID(2), testID(1) });
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].cardID, testID(1));
    EXPECT_TRUE(cards[0].presentInCurrentSnapshot);
    EXPECT_TRUE(cards[0].currentHash);
    // A card that is neither on the board nor in any checkpoint is no error: it comes back with
    // its id and default values.
    EXPECT_EQ(cards[1], (WorkspaceProjectCardCheckpointSummary { .cardID = testID(2) }));

    // A file where a folder should be is no folder: empty as well.
    project.write(".tolvin-control/mutation-checkpoints", "not a folder");
    EXPECT_TRUE(store.recentCheckpoints(project.path(), 4).empty());
}

TEST(WorkspaceProjectCheckpointQueries, MutationCheckpointsByRecencyAndById)
{
    const auto recent = store.recentCheckpoints(digestProject, 3);
    EXPECT_EQ(ids(recent), (std::vector { mutationID(10), mutationID(9), mutationID(8) }));
    EXPECT_EQ(store.recentCheckpoints(digestProject, 100).size(), 10u);
    EXPECT_EQ(ids(store.recentCheckpoints(digestProject, -1)), std::vector { mutationID(10) });

    // The given id is trimmed and matched regardless of case, while the record keeps the id as
    // stored. An id of blanks, tried below, finds nothing.
    const auto found = store.mutationCheckpoint(digestProject, " \n" + unicode::uppercased(mutationID(3)) + "\t");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->checkpointID, mutationID(3));
    EXPECT_EQ(found->cardDiffs, (std::vector<WorkspaceProjectMutationCardDiff> { { testID(4), ChangeType::removed, "h4a", std::nullopt } }));
    EXPECT_FALSE(store.mutationCheckpoint(digestProject, "  "));
    EXPECT_FALSE(store.mutationCheckpoint(digestProject, mutationID(11)));
}

TEST(WorkspaceProjectCheckpointQueries, CommandFilterRunsOverTheNewestLimit)
{
    // Among the newest five (10 to 6) two are edits.
    EXPECT_EQ(ids(store.recentMutationCheckpointSummaries(digestProject, 5, std::set<std::string> { "edit_cards" })),
        (std::vector { mutationID(7), mutationID(6) }));
    // Case and surrounding blanks of either side do not matter; the command stays as stored.
    const auto edits = store.recentMutationCheckpointSummaries(digestProject, 10, std::set<std::string> { " Edit_Cards\n", "" });
    // The seven are checkpoint 1, stored in capitals, and 2 to 7. The blank entry in the set adds
    // no match.
    ASSERT_EQ(edits.size(), 7u);
    EXPECT_EQ(edits.back().command, "EDIT_CARDS");
    // A set of nothing but blanks still filters everything out. The card query below differs:
    // there, a list of blanks counts as no request.
    EXPECT_TRUE(store.recentMutationCheckpointSummaries(digestProject, 10, std::set<std::string> { "", "  " }).empty());
    EXPECT_TRUE(store.recentMutationCheckpointSummaries(digestProject, 10, std::set<std::string> {}).empty());

    const auto all = store.recentMutationCheckpointSummaries(digestProject, 10, std::nullopt);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.back(), WorkspaceProjectMutationCheckpointSummary::of(*store.mutationCheckpoint(digestProject, mutationID(1))));
    EXPECT_EQ(all.back().addedCount, 4);
}

TEST(WorkspaceProjectCheckpointQueries, CardHistoriesOverTheWindow)
{
    const auto cards = store.cardCheckpointSummaries(digestProject, 48, std::nullopt);
    // Rows are ordered by each card's latest change: checkpoints 10, 8, 3 and 1. The last four
    // numbers are the total, then additions, removals and updates, so card 1 has 3 = 1 + 0 + 2.
    // Card 4 is no longer on the board and has no current hash, but its history still counts.
    const std::vector<WorkspaceProjectCardCheckpointSummary> expected {
        { testID(1), true, currentHash(1), mutationID(10), "resize_cards", at("10:09:00"), ChangeType::updated, "h1b", "h1c", 3, 1, 0, 2 },
        { testID(2), true, currentHash(2), mutationID(8), "resize_cards", at("10:07:00"), ChangeType::updated, "h2a", "h2b", 2, 1, 0, 1 },
        { testID(4), false, std::nullopt, mutationID(3), "edit_cards", at("10:02:00"), ChangeType::removed, "h4a", std::nullopt, 2, 1, 1, 0 },
        { testID(3), true, currentHash(3), mutationID(1), "EDIT_CARDS", at("10:00:00"), ChangeType::added, std::nullopt, "h3a", 1, 1, 0, 0 },
    };
    EXPECT_EQ(cards, expected);
    EXPECT_EQ(store.cardCheckpointSummaries(digestProject, 48, std::vector<std::string> { " ", "" }), expected);

    // A window of the newest three: cards 1 and 2 only, unless asked for.
    const auto narrow = store.cardCheckpointSummaries(digestProject, 3, std::nullopt);
    EXPECT_EQ(narrow.size(), 2u);
    // Cards 3 and 4 last changed in checkpoints 1 and 3, outside the newest three, so they come
    // back without history. Card 3 still gets its hash from the board, and its second, padded
    // mention adds no row.
    const auto asked = store.cardCheckpointSummaries(digestProject, 3, std::vector<std::string> { testID(3), testID(4), " " + testID(3) });
    EXPECT_EQ(asked, (std::vector<WorkspaceProjectCardCheckpointSummary> {
                         { .cardID = testID(3), .presentInCurrentSnapshot = true, .currentHash = currentHash(3) },
                         { .cardID = testID(4) },
                     }));
}

// Repaired: a requested id in lower case matched nothing, so an agent that wrote card ids
// in lower case was told its cards did not exist.
TEST(WorkspaceProjectCheckpointQueries, RequestedCardIdsMatchInEitherCase)
{
    const auto upperCard = store.cardCheckpointSummaries(digestProject, 48, std::vector<std::string> { testID(1) });
    const auto cards = store.cardCheckpointSummaries(digestProject, 48,
        std::vector<std::string> { unicode::lowercased(testID(2)), testID(1), unicode::uppercased(testID(2)) });
    // The two mentions of card 2 merge into one row. Card 1 leads because its latest change, in
    // checkpoint 10, is newer than card 2's in checkpoint 8.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0], upperCard[0]);
    EXPECT_EQ(cards[1].cardID, testID(2));
    EXPECT_TRUE(cards[1].presentInCurrentSnapshot);
    EXPECT_EQ(cards[1].mutationCount, 2);
}

TEST(WorkspaceProjectCheckpointQueries, DigestGathersTheThreeQueries)
{
    const auto started = std::chrono::system_clock::now();
    // The limits are 2 state checkpoints, 0 mutation checkpoints, which is raised to 1, and a
    // window of 48 for the card histories. The trigger filter applies to the state checkpoints
    // alone.
    const auto digest = store.checkpointDigest(digestProject, 2, 0, 48, std::nullopt, std::set { Trigger::turnEnd, Trigger::periodic });
    EXPECT_EQ(digest.projectPath, FileSystem::resolvingSymlinks(digestProject).string());
    EXPECT_EQ(ids(digest.recentProjectCheckpoints), (std::vector { stateID("a1"), stateID("02") }));
    // The latest checkpoint is the first of the filtered list and not the newest of the project,
    // which would be "05". A filter that matches nothing therefore leaves it empty, as checked
    // below.
    EXPECT_EQ(digest.latestProjectCheckpoint, digest.recentProjectCheckpoints.front());
    EXPECT_EQ(ids(digest.recentMutationCheckpoints), std::vector { mutationID(10) });
    EXPECT_EQ(digest.cardCheckpointSummaries.size(), 4u);
    EXPECT_GE(digest.generatedAt, started);

    const auto none = store.checkpointDigest(digestProject, 4, 8, 48, std::nullopt, std::set<Trigger> {});
    EXPECT_TRUE(none.recentProjectCheckpoints.empty());
    EXPECT_FALSE(none.latestProjectCheckpoint);
}

TEST(WorkspaceProjectCheckpointQueries, BrokenProjectFailsOnlyWhenCardsMustBeLoaded)
{
    const ProjectFolder project;
    // Valid JSON, but an array is not a board, so loading it fails.
    project.write(".tolvin/workspace.json", "[]");
    // No targets: the snapshot is not needed, so a digest still comes back.
    EXPECT_TRUE(store.checkpointDigest(project.path(), 4, 8, 48, std::nullopt, std::nullopt).cardCheckpointSummaries.empty());
    // With a target the board has to be loaded to tell whether the card is present, and the
    // loading error reaches the caller instead of a partial digest.
    EXPECT_THROW(store.checkpointDigest(project.path(), 4, 8, 48, std::vector<std::string> { testID(1) }, std::nullopt), WorkspaceProjectSnapshotError);
}

TEST(WorkspaceProjectCheckpointQueries, PeriodicCaptureWhenDue)
{
    const Date stamp = at("10:00:00");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The age is added to the entry's time and passed in as the current time, so the limits are
    // tested to the millisecond without waiting.
    const struct {
        const char* name;
        const char* trigger;
        double interval;
        std::chrono::milliseconds age;
        bool captures;
    } cases[] = {
        { "younger than the interval", "periodic", 60, std::chrono::seconds(30), false },
        { "exactly the interval", "periodic", 60, std::chrono::seconds(60), true },
        { "short intervals count as a second", "periodic", 0.2, std::chrono::milliseconds(500), false },
        { "a second under a short interval", "periodic", 0.2, std::chrono::seconds(1), true },
        { "NaN interval counts as a second", "periodic", nan, std::chrono::milliseconds(999), false },
        { "entry dated in the future", "periodic", 60, std::chrono::seconds(-100), false },
        { "other triggers never count", "turn_end", 60, std::chrono::seconds(1), true },
    };
    for (const auto& testCase : cases) {
        // A new project for each case keeps a capture from becoming the latest periodic entry of
        // the next one.
        const ProjectFolder project;
        // The id "p" is no UUID, yet the entry is read, because readers go by the content of the
        // record.
        project.write(".tolvin-control/checkpoints/entries/1714557600000-p.json",
            R"({"checkpoint_id":"p","created_at":"2024-05-01T10:00:00Z","project_path":"/p","trigger":")" + std::string(testCase.trigger)
                + R"(","state_hash":"h","project_fingerprint":"f","card_count":0,"folder_count":1,"checked_files":0})");
        const auto captured = store.capturePeriodicCheckpointIfDue(project.path(), testCase.interval, " tick ", false, stamp + testCase.age);
        EXPECT_EQ(captured.has_value(), testCase.captures) << testCase.name;
        // Counting the readable entries shows that the returned value and the disk agree: the
        // prepared entry alone, or that one and the new capture.
        EXPECT_EQ(store.recentProjectCheckpoints(project.path(), 9, std::nullopt).size(), testCase.captures ? 2u : 1u) << testCase.name;
        if (captured) {
            EXPECT_EQ(captured->trigger, Trigger::periodic);
            EXPECT_EQ(captured->reason, "tick");
        }
    }
}

} // namespace
