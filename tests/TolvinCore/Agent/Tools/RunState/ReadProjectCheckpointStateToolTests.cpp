// read_project_checkpoint_state over a temporary copy of a project with checkpoints of
// every kind: limits, detail levels, filters and the "unavailable" answer.
#include "RunStateTestSupport.hpp"

#include "Agent/Tools/RunState/ReadProjectCheckpointStateTool.hpp"
#include "Platform/CodingError.hpp"
#include "TolvinCore/Agent/Workspace/Project/WorkspaceProjectTestSupport.hpp"
#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The search resumes after the inserted text. This matters when the replacement contains the
// pattern, as when "/" becomes "\/": looking at the new text again would never end. The pattern
// must not be empty, for the same reason.
std::string replacingAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

class ReadProjectCheckpointState : public ::testing::Test {
protected:
    // Each test works on its own copy, so the shared fixture folder stays untouched. The temporary
    // folder is a member and therefore exists before this body runs.
    ReadProjectCheckpointState()
    {
        fs::copy(fixturePath("Agent/WorkspaceCheckpoints/digest-project"), project(), fs::copy_options::recursive);
    }

    fs::path project() const { return m_folder.path() / "project"; }

    // Builds a new tool for each call over the shared store, so the folder can differ from call to
    // call while nothing is carried over in the tool itself.
    AnyCodableValue call(const AnyCodableValue& input, const fs::path& folder)
    {
        ReadProjectCheckpointStateTool tool(folder, m_store);
        return tool.run(input, context(), {});
    }
    AnyCodableValue call(const AnyCodableValue& input) { return call(input, project()); }

    // The answer as golden text: the folder's path and the time of the digest replaced.
    std::string goldenText(AnyCodableValue answer) const
    {
        // An "unavailable" answer has no digest, so the time is replaced only when there is one.
        if (auto* digest = answer.objectValue()->find("digest"))
            digest->objectValue()->set("generated_at", 0);
        const auto text = *answer.jsonString();
        // The JSON text writes "/" as "\/", so the paths are escaped the same way before the
        // search. The resolved path must be replaced first: if it is "/private/var/x" and the
        // plain one "/var/x", the other order would leave "/private<folder>" behind.
        const auto path = FileSystem::resolvingSymlinks(m_folder.path()).string();
        return replacingAll(replacingAll(text, replacingAll(path, "/", "\\/"), "<folder>"), replacingAll(m_folder.path().string(), "/", "\\/"), "<folder>");
    }

    // Returns the card ids in the order of the answer, so comparisons check the order as well as
    // the set. It needs an answer with a digest.
    static JsonArray cardIDs(const AnyCodableValue& answer)
    {
        JsonArray ids;
        for (const auto& card : *(*answer["digest"])["card_checkpoint_summaries"]->arrayValue())
            ids.push_back(*card["card_id"]);
        return ids;
    }

    TemporaryDirectory m_folder { "tolvin-checkpoint-state" };
    // One store serves every folder a test uses, because the project path is passed with each
    // request.
    std::shared_ptr<const WorkspaceProjectMutationCheckpointStore> m_store
        = std::make_shared<const WorkspaceProjectMutationCheckpointStore>(std::make_shared<const WorkspaceProjectSnapshotStore>(), 120);
};

TEST_F(ReadProjectCheckpointState, DefaultsGiveABoundedDigest)
{
    const auto answer = call(JsonObject {});
    EXPECT_EQ(*answer["status"], AnyCodableValue("ok"));
    EXPECT_EQ(*answer["limits"],
        AnyCodableValue(JsonObject { { "state_limit", 4 }, { "mutation_limit", 8 }, { "mutation_window_for_cards", 48 }, { "max_card_summaries", 20 } }));
    EXPECT_EQ(*answer["detail_level"], AnyCodableValue("digest"));
    EXPECT_EQ(*answer["truncated"], AnyCodableValue(false));
    EXPECT_FALSE(answer["message"]);
    const auto& digest = *answer["digest"];
    // The lists are filled right up to their default limits, so the copied project holds at least
    // four project checkpoints and eight mutation checkpoints.
    EXPECT_EQ(digest["recent_project_checkpoints"]->arrayValue()->size(), 4u);
    EXPECT_EQ(digest["recent_mutation_checkpoints"]->arrayValue()->size(), 8u);
    EXPECT_TRUE(digest["generated_at"]->isDouble());
    // A time without a fraction may come back as an integer, so both number types are accepted
    // here.
    EXPECT_TRUE((*digest["latest_project_checkpoint"])["created_at"]->isInt() || (*digest["latest_project_checkpoint"])["created_at"]->isDouble());
    // The golden file pins the rest of the answer. Only the folder paths and the digest's own time
    // are neutralised, so the checkpoints' times must match the copied project.
    expectMatchesGolden(goldenText(answer) + "\n", "Agent/RunState/read_project_checkpoint_state.Defaults.json");
}

TEST_F(ReadProjectCheckpointState, ClampsEveryLimit)
{
    const auto limitsOf = [&](JsonObject input) { return *call(std::move(input))["limits"]; };
    // Without a card limit the key is left out entirely rather than set to null, as the comparison
    // is between whole objects.
    const auto limits = [](int64_t state, int64_t mutation, int64_t window, std::optional<int64_t> cards) {
        JsonObject object { { "state_limit", state }, { "mutation_limit", mutation }, { "mutation_window_for_cards", window } };
        if (cards)
            object.set("max_card_summaries", *cards);
        return AnyCodableValue(std::move(object));
    };
    // Zero and negative values rise to 1 and oversized ones fall to the maximum, so 1000 becomes
    // 50 for state_limit. An out-of-range limit is not an error.
    EXPECT_EQ(limitsOf({ { "state_limit", 0 } }), limits(1, 8, 48, 20));
    EXPECT_EQ(limitsOf({ { "state_limit", -3 }, { "mutation_limit", 0 } }), limits(1, 1, 48, 20));
    EXPECT_EQ(limitsOf({ { "state_limit", 1000 }, { "mutation_limit", 500 }, { "mutation_window_for_cards", 1000 }, { "max_card_summaries", 1000 } }),
        limits(50, 80, 200, 200));
    // An explicit null counts as a missing value and gives the default.
    EXPECT_EQ(limitsOf({ { "state_limit", nullptr }, { "max_card_summaries", nullptr } }), limits(4, 8, 48, 20));
    // Full detail has no card limit, so the 3 that was asked for is dropped from the reported
    // limits.
    EXPECT_EQ(limitsOf({ { "max_card_summaries", 3 }, { "detail_level", "full" } }), limits(4, 8, 48, std::nullopt));

    // Checks that the corrected limits also shape the lists, not just the reported numbers.
    const auto one = call(JsonObject { { "state_limit", 0 }, { "mutation_limit", -1 } });
    EXPECT_EQ((*one["digest"])["recent_project_checkpoints"]->arrayValue()->size(), 1u);
    EXPECT_EQ((*one["digest"])["recent_mutation_checkpoints"]->arrayValue()->size(), 1u);
}

TEST_F(ReadProjectCheckpointState, DigestModeDropsTheOldestChangedCards)
{
    // The expected order is that of the answer, not of the numbers: testID(3) comes last, so it is
    // the one to go when the limit is 3.
    const JsonArray all { testID(1), testID(2), testID(4), testID(3) };
    const auto exact = call(JsonObject { { "max_card_summaries", 4 } });
    EXPECT_EQ(cardIDs(exact), all);
    // A limit equal to the number of cards cuts nothing, so the answer must not claim to be
    // truncated.
    EXPECT_EQ(*exact["truncated"], AnyCodableValue(false));

    const auto cut = call(JsonObject { { "max_card_summaries", 3 } });
    EXPECT_EQ(cardIDs(cut), (JsonArray { testID(1), testID(2), testID(4) }));
    EXPECT_EQ(*cut["truncated"], AnyCodableValue(true));

    // Full detail ignores the card limit: all four cards return despite the 1, and the answer is
    // not marked as truncated.
    const auto full = call(JsonObject { { "max_card_summaries", 1 }, { "detail_level", "full" } });
    EXPECT_EQ(cardIDs(full), all);
    EXPECT_EQ(*full["truncated"], AnyCodableValue(false));
    EXPECT_EQ(*full["detail_level"], AnyCodableValue("full"));

    // Blank card ids scope nothing.
    EXPECT_EQ(cardIDs(call(JsonObject { { "card_ids", JsonArray { "  ", "" } } })), all);
    // Combines a card filter, full detail and a small mutation window. One id carries a leading
    // space, so the golden file also records how such an id is treated.
    const auto scoped = call(JsonObject { { "card_ids", JsonArray { testID(3), " " + testID(9) } }, { "detail_level", "full" }, { "mutation_window_for_cards", 3 } });
    expectMatchesGolden(goldenText(scoped) + "\n", "Agent/RunState/read_project_checkpoint_state.ScopedFull.json");
}

TEST_F(ReadProjectCheckpointState, FiltersProjectCheckpointsByTrigger)
{
    // An empty trigger list selects nothing. That differs from a card list holding only blanks,
    // which leaves the digest unfiltered.
    const auto none = call(JsonObject { { "triggers", JsonArray {} } });
    EXPECT_TRUE((*none["digest"])["recent_project_checkpoints"]->arrayValue()->empty());
    EXPECT_FALSE((*none["digest"])["latest_project_checkpoint"]);

    // Repeating a trigger is allowed, and the high state_limit leaves room for every match.
    const auto turns = call(JsonObject { { "triggers", JsonArray { "turn_start", "turn_start" } }, { "state_limit", 50 } });
    const auto& checkpoints = *(*turns["digest"])["recent_project_checkpoints"]->arrayValue();
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(checkpoints.empty());
    for (const auto& checkpoint : checkpoints)
        EXPECT_EQ(*checkpoint["trigger"], AnyCodableValue("turn_start"));
}

TEST_F(ReadProjectCheckpointState, RefusesUndecodableRequests)
{
    // Refused in turn: a detail level in the wrong letter case, an unknown trigger, a string where
    // a list is expected, a number sent as text, and a request that is not an object.
    for (const auto& input : JsonArray {
             JsonObject { { "detail_level", "Digest" } },
             JsonObject { { "triggers", JsonArray { "manual" } } },
             JsonObject { { "card_ids", "C1" } },
             JsonObject { { "state_limit", "4" } },
             JsonArray {},
         })
        EXPECT_THROW(call(input), DecodingError) << input.serialized();
}

TEST_F(ReadProjectCheckpointState, UnloadableBoardsAreUnavailableOnlyWhenCardsAreNeeded)
{
    const ProjectFolder broken;
    // The board file is valid JSON but an array, which the board loader refuses. The call below
    // still succeeds, because nothing in it asks for cards.
    broken.write(".tolvin/workspace.json", "[]");
    EXPECT_EQ(*call(JsonObject {}, broken.path())["status"], AnyCodableValue("ok"));

    // Naming a card forces the board to be loaded, and the failure comes back as a normal answer
    // with a status instead of an exception.
    const auto unavailable = call(JsonObject { { "card_ids", JsonArray { testID(1) } }, { "detail_level", "full" } }, broken.path());
    EXPECT_EQ(*unavailable["status"], AnyCodableValue("unavailable"));
    EXPECT_FALSE(unavailable["digest"]);
    EXPECT_EQ(*unavailable["truncated"], AnyCodableValue(false));
    EXPECT_FALSE((*unavailable["limits"])["max_card_summaries"]);
    // The message is the board loader's own.
    std::string loaderMessage;
    // Asks the store directly for the same card to obtain the loader's text, so the test does not
    // repeat its wording.
    try {
        m_store->checkpointDigest(broken.path(), 1, 1, 1, std::vector<std::string> { testID(1) }, std::nullopt);
    } catch (const std::exception& error) {
        loaderMessage = error.what();
    }
    // Also proves that the store did throw; otherwise the string would have stayed empty.
    EXPECT_FALSE(loaderMessage.empty());
    EXPECT_EQ(*unavailable["message"], AnyCodableValue(loaderMessage));
    EXPECT_EQ(*unavailable["project_path"], AnyCodableValue(broken.path().string()));

    // A folder that does not exist has nothing to read; the board loader reads it as an
    // empty board, so asked-for cards are reported absent rather than unavailable.
    const auto missing = m_folder.path() / "missing";
    const auto empty = call(JsonObject {}, missing);
    EXPECT_EQ(*empty["status"], AnyCodableValue("ok"));
    EXPECT_TRUE((*empty["digest"])["recent_mutation_checkpoints"]->arrayValue()->empty());
    EXPECT_FALSE((*empty["digest"])["latest_project_checkpoint"]);
    // In contrast to the broken board, the asked-for card gets a summary that marks it as absent.
    const auto asked = call(JsonObject { { "card_ids", JsonArray { "C1" } } }, missing);
    EXPECT_EQ(*asked["status"], AnyCodableValue("ok"));
    EXPECT_EQ(*(*(*asked["digest"])["card_checkpoint_summaries"]->arrayValue())[0]["present_in_current_snapshot"], AnyCodableValue(false));
}

TEST_F(ReadProjectCheckpointState, CardsOfABoardWithoutMutationsAreUntouched)
{
    const ProjectFolder fresh;
    fresh.writeBoard({ { .id = testID(1) } });
    // One id is on the board and one is not. The summaries are expected in the order of the
    // request, which the indexes below rely on.
    const auto answer = call(JsonObject { { "card_ids", JsonArray { testID(1), testID(2) } } }, fresh.path());
    const auto& cards = *(*answer["digest"])["card_checkpoint_summaries"]->arrayValue();
    // Must stop the test on a mismatch, since the lines below index both entries.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(*cards[0]["present_in_current_snapshot"], AnyCodableValue(true));
    EXPECT_TRUE(cards[0]["current_hash"]);
    EXPECT_EQ(*cards[0]["mutation_count"], AnyCodableValue(0));
    EXPECT_EQ(*cards[1]["present_in_current_snapshot"], AnyCodableValue(false));
    // An absent card has neither key; the check fails if either one appears.
    EXPECT_FALSE(cards[1]["current_hash"] || cards[1]["last_mutation_checkpoint_id"]);
}

TEST_F(ReadProjectCheckpointState, AnswersWithTheFolderAsGivenAndTheDigestWithLinksResolved)
{
    const auto link = m_folder.path() / "link";
    fs::create_directory_symlink(project(), link);
    // The dot parts are folded by text alone, so "link/./sub/.." becomes "link" with the link
    // itself kept.
    const auto answer = call(JsonObject {}, link / "." / "sub" / "..");
    EXPECT_EQ(*answer["project_path"], AnyCodableValue(link.string()));
    // The digest names the link's target instead, so the two project_path values in one answer can
    // differ.
    EXPECT_EQ(*(*answer["digest"])["project_path"], AnyCodableValue(FileSystem::resolvingSymlinks(project()).string()));
}

} // namespace
} // namespace tolvin
