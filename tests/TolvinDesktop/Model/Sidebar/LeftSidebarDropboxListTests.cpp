// The open board's dropbox list: which groups, their order and their item counts.

#include "Model/ViewModels/Sidebar/SidebarDropboxItems.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tolvin::desktop {
namespace {

using namespace std::chrono_literals;

// The role and the dropbox mark are set independently, so a test can build a marked folder or an
// unmarked group and see that each is left out.
CanvasCard group(std::string title, bool isDropbox, Date createdAt, FolderNodeRole role = FolderNodeRole::group)
{
    CardData card = CardData::create(CardKind::folder, std::move(title));
    card.setFolderNodeRole(role);
    card.setIsDropbox(isDropbox);
    return CanvasCard(std::move(card), {}, std::nullopt, createdAt);
}

CanvasCard member(std::string title, const Uuid& parent)
{
    return CanvasCard(CardData::create(CardKind::richText, std::move(title)), {}, parent);
}

TEST(LeftSidebarDropboxList, GroupsMarkedAsDropboxesByTitleThenCreationThenId)
{
    // Fixed times one second apart let the test decide which titles tie on creation.
    const Date early = Date {} + 10s;
    const Date late = early + 1s;
    const auto beta = group("beta", true, early);
    const auto upperAlpha = group("Alpha", true, late);
    const auto lowerAlpha = group("alpha", true, early);
    const auto twinA = group("Twin", true, early);
    const auto twinB = group("TWIN", true, early);
    const auto blank = group("  \n", true, late);
    const auto folder = group("Folder", true, early, FolderNodeRole::folder);
    const auto plain = group("Plain group", false, early);
    const auto inner = group("Inner", false, early);

    CanvasCardList cards;
    for (const auto* card : { &beta, &upperAlpha, &lowerAlpha, &twinA, &twinB, &blank, &folder, &plain })
        cards.push_back(makeSharedCard(*card));
    cards.push_back(makeSharedCard(member("one", beta.id)));
    // The copy keeps the id of inner, so the cards added below with that id as parent really hang
    // under this child.
    CanvasCard child = inner;
    child.parentID = beta.id;
    cards.push_back(makeSharedCard(child));
    // Counting the whole subtree of beta would give seven: "one", the inner group and these five.
    for (int index = 0; index < 5; ++index)
        cards.push_back(makeSharedCard(member("deep", inner.id)));

    const auto items = currentProjectDropboxItems(cards, "/boards/Trip.tolvin");
    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.push_back(item.group.groupTitle);
    // Of the eight top-level groups, the one with the folder role and the unmarked one drop out.
    // The assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(titles.size(), 6u);
    // The two alphas are equal but for case, so the earlier one leads although it was added later.
    EXPECT_EQ(std::vector(titles.begin(), titles.begin() + 3), (std::vector<std::string> { "alpha", "Alpha", "beta" }));
    EXPECT_EQ(titles[5], "Untitled Group");
    EXPECT_EQ(items[0].group.groupID, lowerAlpha.id);
    // Titles equal but for case, and equal times: by the id's text.
    const bool twinAFirst = twinA.id.uppercaseString() < twinB.id.uppercaseString();
    // The test does not choose the ids, so the expected order is worked out from them.
    EXPECT_EQ(items[3].group.groupID, twinAFirst ? twinA.id : twinB.id);

    EXPECT_EQ(items[2].itemCount, 2u) << "one card and one child group, whatever the group holds";
    EXPECT_EQ(items[0].itemCount, 0u);
    EXPECT_EQ(items[0].group.projectPath, "/boards/Trip.tolvin");
    EXPECT_EQ(items[0].group.projectName, "Trip");
    EXPECT_EQ(items[0].group.lastOpened, Date::max());

    // With no group that qualifies, the list is empty.
    EXPECT_TRUE(currentProjectDropboxItems({ makeSharedCard(plain), makeSharedCard(folder) }, "/boards/Trip.tolvin").empty());
}

} // namespace
} // namespace tolvin::desktop
