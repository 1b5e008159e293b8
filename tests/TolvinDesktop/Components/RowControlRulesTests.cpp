// The rules of the row controls, the drag handle, interactive zones, key equivalents and
// the symbol table.
#include "Model/Components/DragHandleGeometry.hpp"
#include "Model/Components/InteractiveZones.hpp"
#include "Model/Components/RowControls.hpp"
#include "Model/Kit/KeyEquivalent.hpp"
#include "Model/Kit/SymbolTable.hpp"
#include "Render/Controls/SymbolImages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {
namespace {

// Checks the decisions behind the controls apart from their painting: which star or handle area a
// point hits, what a click reports, which zones reach the host, which keys match, and whether
// every symbol resolves to an icon. Most tests feed plain values to stateless functions. The zone
// test is the exception: ZoneRegistrationBridge keeps the current list and hands it to a callback,
// and ZoneRegistry plays the host that receives the reports, so there the order of calls matters.
TEST(ToolbarKitRowControls, StarsTakeClicksInTheirOwnFramesAndTheLastFilledOneClears)
{
    EXPECT_EQ(RatingStars::size(18), (Size { 98, 18 }));
    EXPECT_EQ(RatingStars::starFrame(2, 18), (Rect { 20, 0, 18, 18 }));
    // Frames include their left and top edges and exclude the right and bottom ones. Star 5 runs
    // from 80 to 98, so 97.9 hits it and 98 misses; y 18 misses in the same way.
    const struct {
        Point point;
        std::optional<int> star;
    } hits[] = {
        { { 0, 0 }, 1 },
        { { 17.9, 17.9 }, 1 },
        { { 19, 9 }, std::nullopt },  // the gap between stars 1 and 2
        { { 20, 9 }, 2 },
        { { 97.9, 9 }, 5 },
        { { 98, 9 }, std::nullopt },
        { { 50, 18 }, std::nullopt },
        { { -1, 9 }, std::nullopt },
    };
    for (const auto& hit : hits)
        EXPECT_EQ(RatingStars::starAt(hit.point, 18), hit.star) << hit.point.x << ", " << hit.point.y;

    // Clicking the star that equals the rating reports 0, which clears it; another star reports
    // its own number. A stored rating outside 0 to 5 needs no correction first: 7 with a click on
    // star 2 gives 2.
    const struct {
        int rating;
        int star;
        int reported;
    } clicks[] = { { 3, 3, 0 }, { 3, 1, 1 }, { 3, 5, 5 }, { 0, 1, 1 }, { 7, 2, 2 }, { -2, 4, 4 } };
    for (const auto& click : clicks)
        EXPECT_EQ(RatingStars::ratingAfterClick(click.rating, click.star), click.reported) << click.rating << " " << click.star;

    // Ratings out of range still give a sensible picture: -1 leaves star 1 empty and 9 fills star
    // 5.
    EXPECT_FALSE(RatingStars::isFilled(1, -1));
    EXPECT_TRUE(RatingStars::isFilled(5, 9));
}

TEST(ToolbarKitRowControls, TheHandleTakesItsGlyphPlusEightButReachesSixPastTheDots)
{
    using Geometry = DragHandleGeometry;
    EXPECT_EQ(Geometry::glyphSize, (Size { 6, 10 }));
    // Only the width grows by 8, from 6 to 14. The hover area instead adds 6 on all four sides of
    // the glyph: 6 + 12 = 18 wide and 10 + 12 = 22 high.
    EXPECT_EQ(Geometry::layoutSize, (Size { 14, 10 }));
    EXPECT_EQ(Geometry::hoverRect, (Rect { -6, -6, 18, 22 }));
    // Hits follow the hover area and not the layout size: x 12 is refused although the layout is
    // 14 wide, and -6 is accepted although it lies outside the layout.
    EXPECT_TRUE(Geometry::hitTest({ -6, -6 }));
    EXPECT_TRUE(Geometry::hitTest({ 11.9, 15.9 }));
    EXPECT_FALSE(Geometry::hitTest({ -6.1, 5 }));
    EXPECT_FALSE(Geometry::hitTest({ 12, 5 }));
    EXPECT_FALSE(Geometry::hitTest({ 3, 16 }));
    // The last dot ends at 4 + 2 = 6 and 8 + 2 = 10, so the first and last dots span the glyph
    // size exactly.
    const auto dots = Geometry::dotFrames();
    EXPECT_EQ(dots.front(), (Rect { 0, 0, 2, 2 }));
    EXPECT_EQ(dots.back(), (Rect { 4, 8, 2, 2 }));
}

// The board model's rule for reported zones: one zone per action id, a new report
// replacing the old one and moving to the end.
struct ZoneRegistry {
    InteractiveZoneList zones;

    // The returned function holds a pointer to this registry, so the registry must stay in place
    // and outlive every holder of the callback.
    RegisterInteractiveZone callback()
    {
        return [this](const Rect& frame, const std::string& actionId) {
            std::erase_if(zones, [&](const InteractiveZoneInfo& zone) { return zone.actionId == actionId; });
            zones.push_back({ frame, actionId });
        };
    }
};

TEST(ToolbarKitZones, TheLastReportPerActionIdWins)
{
    // Declared before the bridge, so it is destroyed after it and the stored callback never
    // outlives its target.
    ZoneRegistry registry;
    ZoneRegistrationBridge bridge;
    // Gathered in view order; no host callback yet, so nothing is registered.
    bridge.setZones({ { { 10, 10, 22, 22 }, "todo-A" }, { { 40, 10, 98, 18 }, "rating-B" }, { { 10, 60, 22, 22 }, "todo-A" } });
    EXPECT_TRUE(registry.zones.empty());

    bridge.setRegisterZone(registry.callback());
    const InteractiveZoneList expected { { { 40, 10, 98, 18 }, "rating-B" }, { { 10, 60, 22, 22 }, "todo-A" } };
    EXPECT_EQ(registry.zones, expected) << "the later control with the same id replaces the earlier";

    // A control that moves is reported again with its new frame; an equal list is not.
    int reports = 0;
    bridge.setRegisterZone([&](const Rect& frame, const std::string& actionId) {
        ++reports;
        registry.callback()(frame, actionId);
    });
    // Installing the counting callback replayed the stored zones too; the reset drops those
    // reports so that only later changes count.
    reports = 0;
    bridge.setZones(bridge.zones());
    EXPECT_EQ(reports, 0);
    bridge.setZones({ { { 40, 30, 98, 18 }, "rating-B" } });
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(registry.zones.back(), (InteractiveZoneInfo { { 40, 30, 98, 18 }, "rating-B" }));

    // No zones report nothing; dropping the callback stops reporting.
    reports = 0;
    bridge.setZones({});
    bridge.setRegisterZone(nullptr);
    bridge.setZones({ { { 0, 0, 1, 1 }, "image-body" } });
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(bridge.hasRegisterZone());
}

TEST(ToolbarKitKeys, NamedKeysMatchTheirKeyValuesAndCharactersEitherCase)
{
    // The first argument is the key value, the second the character typed, with 0 for none. Named
    // keys can match on the value alone, while a character key such as + is told apart from = by
    // what was typed.
    EXPECT_TRUE(KeyEquivalent::returnKey().matches(0xff0d, U'\r'));
    EXPECT_FALSE(KeyEquivalent::returnKey().matches(0xff1b, 0));
    EXPECT_TRUE(KeyEquivalent::upArrow().matches(0xff97, 0)) << "the keypad's Up";
    EXPECT_TRUE(KeyEquivalent(U'b').matches(0x042, U'B'));
    EXPECT_TRUE(KeyEquivalent(U'+').matches(0x02b, U'+'));
    EXPECT_FALSE(KeyEquivalent(U'+').matches(0x03d, U'='));
    EXPECT_FALSE(KeyEquivalent(U'a').matches(0xffe3, 0)) << "a key without a character";

    const CharacterSet digits = CharacterSet::of(U"0123456789");
    EXPECT_TRUE(digits.contains(U'7'));
    EXPECT_FALSE(digits.contains(U'a'));
    // 0 stands for "no character" and must not count as a member. Further down, a null predicate
    // is accepted and matches nothing for the character tried.
    EXPECT_FALSE(digits.contains(0));
    EXPECT_TRUE(CharacterSet::matching([](char32_t c) { return c > 0x7f; }).contains(U'é'));
    EXPECT_FALSE(CharacterSet::matching(nullptr).contains(U'x'));
}

TEST(ToolbarKitSymbols, EveryNameIsSortedOnceAndHasAnIconThatLoads)
{
    const auto symbols = SymbolTable::all();
    EXPECT_TRUE(std::is_sorted(symbols.begin(), symbols.end(), [](const auto& a, const auto& b) { return a.name < b.name; }));
    // Comparing neighbours finds every duplicate only because the line above has established that
    // the names are sorted.
    EXPECT_EQ(std::adjacent_find(symbols.begin(), symbols.end(), [](const auto& a, const auto& b) { return a.name == b.name; }),
        symbols.end());
    for (const auto& symbol : symbols) {
        EXPECT_EQ(SymbolTable::iconName(symbol.name), symbol.iconName);
        EXPECT_TRUE(symbol.iconName.ends_with("-symbolic")) << symbol.name;
        // Comparing two booleans checks both directions: own symbols must carry the prefix, and
        // the others must not.
        EXPECT_EQ(symbol.isOwn, symbol.iconName.starts_with("tolvin-")) << symbol.name;
        EXPECT_TRUE(SymbolImages::isAvailable(symbol.name)) << symbol.name << " as " << symbol.iconName;
    }
    // An unknown name still yields an icon name, the placeholder, so isAvailable is what tells a
    // real symbol from a missing one.
    EXPECT_EQ(SymbolTable::iconName("no.such.symbol"), SymbolTable::missingIconName);
    EXPECT_FALSE(SymbolImages::isAvailable("no.such.symbol"));
}

} // namespace
} // namespace tolvin::desktop
