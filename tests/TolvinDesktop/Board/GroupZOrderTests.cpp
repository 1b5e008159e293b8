#include "BoardTestSupport.hpp"

#include "Model/ViewModels/GroupZOrderCanonicalizer.hpp"

#include <gmock/gmock.h>

#include <functional>
#include <limits>

namespace tolvin::desktop::testing {
namespace {

using ::testing::ElementsAreArray;

constexpr int64_t lowest = std::numeric_limits<int64_t>::min();

struct CanonicalCase {
    const char* name;
    std::vector<CardSpec> cards;
    std::vector<int64_t> expectedZ;
};

std::vector<CanonicalCase> canonicalCases()
{
    const Uuid g1 = fixedId(1), g2 = fixedId(2), f = fixedId(3);
    return {
        { "no groups", { { .zIndex = 3 }, { .zIndex = 1 } }, { 3, 1 } },
        { "group below its lowest member", { { .id = g1, .zIndex = 50, .group = true }, { .parent = g1, .zIndex = 5 }, { .parent = g1, .zIndex = 9 }, { .parent = g1, .zIndex = 7 } }, { 4, 5, 9, 7 } },
        { "nested group first, outer below it",
            { { .id = g1, .zIndex = 0, .group = true }, { .id = g2, .parent = g1, .zIndex = 8, .group = true }, { .parent = g2, .zIndex = 6 }, { .parent = g1, .zIndex = 10 } },
            { 4, 5, 6, 10 } },
        { "group without members keeps its z-index", { { .id = g1, .zIndex = 12, .group = true }, { .zIndex = 1 } }, { 12, 1 } },
        { "smallest integer does not wrap", { { .id = g1, .zIndex = 0, .group = true }, { .parent = g1, .zIndex = lowest } }, { lowest, lowest } },
        // A group inside a folder inside a group has depth 0, so the outer group, also
        // depth 0, comes first by its id's text and sees the inner group unchanged.
        { "only group parents count for depth",
            { { .id = g2, .zIndex = 0, .group = true }, { .id = f, .kind = CardKind::folder, .parent = g2, .zIndex = 30 },
                { .id = g1, .parent = f, .zIndex = 40, .group = true }, { .parent = g1, .zIndex = 2 } },
            { 29, 30, 1, 2 } },
        // Both have depth 1; g1 (lower id text) goes first and g2 then sees its new value.
        { "a parent cycle ends the depth walk",
            { { .id = g1, .parent = g2, .zIndex = 10, .group = true }, { .id = g2, .parent = g1, .zIndex = 20, .group = true }, { .parent = g1, .zIndex = 5 } },
            { 4, 3, 5 } },
    };
}

TEST(BoardCoreGroupZOrder, GroupsLieJustBelowTheirMembers)
{
    for (const auto& c : canonicalCases()) {
        SCOPED_TRACE(c.name);
        CanvasCardList cards;
        for (const auto& spec : c.cards)
            cards.push_back(makeSharedCard(makeCard(spec)));
        const auto result = GroupZOrderCanonicalizer::canonicalized(cards);
        std::vector<int64_t> z;
        for (size_t index = 0; index < result.size(); ++index) {
            z.push_back(result[index]->zIndex);
            EXPECT_EQ(result[index]->id, cards[index]->id);
        }
        EXPECT_THAT(z, ElementsAreArray(c.expectedZ));
    }
    EXPECT_TRUE(GroupZOrderCanonicalizer::canonicalized({}).empty());
}

TEST(BoardCoreGroupZOrder, EqualDepthsGoByIdTextWhateverTheirPlaceInTheList)
{
    // Two top-level groups sharing a member through a third: whichever runs second sees
    // the first one's change. g1 (text "…0001") runs before g2 wherever it stands.
    const Uuid g1 = fixedId(1), g2 = fixedId(2);
    auto cards = makeCards({ { .id = g2, .zIndex = 0, .group = true }, { .parent = g2, .zIndex = 20 }, { .id = g1, .zIndex = 0, .group = true },
        { .parent = g1, .zIndex = 10 } });
    const auto result = GroupZOrderCanonicalizer::canonicalized(cards);
    EXPECT_EQ(result[0]->zIndex, 19);
    EXPECT_EQ(result[2]->zIndex, 9);
    // Unchanged cards are the same shared cards.
    EXPECT_EQ(result[1], cards[1]);
}

TEST(BoardCoreGroupZOrder, TheUpdateAfterAChangeAgreesWithAFullPass)
{
    // The group's own z-index (30) is not its canonical one (4): an update of the group
    // must carry the canonical value over.
    const Uuid group = fixedId(1), member = fixedId(2), other = fixedId(3);
    const auto previous = makeCards({ { .id = group, .zIndex = 30, .group = true }, { .id = member, .parent = group, .zIndex = 5 }, { .id = other, .zIndex = 9 } });
    const auto previousCanonical = GroupZOrderCanonicalizer::canonicalized(previous);
    struct Case {
        const char* name;
        std::function<void(CanvasCard&)> change;
        size_t index;
        bool updatedInPlace;
    };
    const Case cases[] = {
        { "a member moves", [](CanvasCard& card) { card.position = { 40, 40 }; }, 1, true },
        { "a member goes below", [](CanvasCard& card) { card.zIndex = -3; }, 1, false },
        { "a card joins the group", [&](CanvasCard& card) { card.parentID = group; card.zIndex = 1; }, 2, false },
        { "the group is retitled", [](CanvasCard& card) { card.card.title = "Renamed"; }, 0, true },
        { "the group gets a new frame", [](CanvasCard& card) { card.position = { -24, -48 }; card.actualWidth = 900; }, 0, true },
        { "the group's own z-index changes", [](CanvasCard& card) { card.zIndex = 2; }, 0, false },
        { "the group becomes a plain folder", [](CanvasCard& card) { card.card.setFolderNodeRole(FolderNodeRole::folder); }, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasCardList cards = previous;
        CanvasCard changed = *cards[c.index];
        c.change(changed);
        cards[c.index] = makeSharedCard(changed);
        const auto expected = GroupZOrderCanonicalizer::canonicalized(cards);
        EXPECT_TRUE(cardListsEqual(GroupZOrderCanonicalizer::canonicalizedAfterChange(previous, previousCanonical, cards), expected));
        const auto inPlace = GroupZOrderCanonicalizer::updatedAfterChange(previous, previousCanonical, cards);
        EXPECT_EQ(inPlace.has_value(), c.updatedInPlace);
        if (inPlace) {
            EXPECT_TRUE(cardListsEqual(*inPlace, expected));
        }
    }
}

// Changes made without an undo step keep the canonical cards current; the next undo step
// still starts from the canonical form of the cards it replaced.
using BoardCoreGroupZOrderHistory = BoardModelTest;

TEST_F(BoardCoreGroupZOrderHistory, AStepAfterChangesWithoutStepsStartsFromTheCanonicalCards)
{
    const Uuid group = fixedId(1), member = fixedId(2), other = fixedId(3);
    model.withHistorySuppressed([&] {
        model.setCards(makeCards({ { .id = group, .zIndex = 30, .group = true }, { .id = member, .parent = group, .zIndex = 5 }, { .id = other, .zIndex = 9 } }));
    });
    const auto move = [&](const Uuid& id, double x) { model.mutateCards(std::nullopt, [&](MutationScope& scope) { scope.edit(id)->position.x = x; }); };
    move(member, 10); // recorded: the canonical cards are now those of this version
    model.withHistorySuppressed([&] {
        move(member, 20);
        model.mutateCards(std::nullopt, [&](MutationScope& scope) { scope.edit(group)->position.x = -5; });
        move(other, 30);
    });
    const CanvasCardList replaced = model.cards();
    move(member, 40);
    ASSERT_FALSE(model.history().undoStack().empty());
    EXPECT_TRUE(cardListsEqual(model.history().undoStack().back().before.cards, GroupZOrderCanonicalizer::canonicalized(replaced)));
    EXPECT_TRUE(cardListsEqual(model.history().undoStack().back().after.cards, GroupZOrderCanonicalizer::canonicalized(model.cards())));

    // A change of the stacking without a step drops them; the next step is right all the same.
    model.withHistorySuppressed([&] { model.mutateCards(std::nullopt, [&](MutationScope& scope) { scope.edit(member)->zIndex = 1; }); });
    const CanvasCardList restacked = model.cards();
    move(member, 50);
    EXPECT_TRUE(cardListsEqual(model.history().undoStack().back().before.cards, GroupZOrderCanonicalizer::canonicalized(restacked)));
    EXPECT_EQ(model.history().undoStack().back().before.cards[0]->zIndex, 0);
}

} // namespace
} // namespace tolvin::desktop::testing
