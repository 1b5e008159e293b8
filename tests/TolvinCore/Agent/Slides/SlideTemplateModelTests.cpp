/*
 * Checks how slide aspect policies, template slots, templates, themes and their enums behave as
 * values and as JSON. Two builders supply one slot with its optional members unset and one with
 * them filled in, and the slot and template tests share both. The round-trip tests build a value,
 * turn it into JSON and expect an equal value when reading it back. Where keys and raw strings are
 * spelled out literally, they catch a rename on which writer and reader still agree. The failure
 * tests expect a DecodingError rather than a silently chosen default.
 */
#include "Agent/Slides/SlideTemplateSpec.hpp"
#include "Agent/Slides/SlideThemeSpec.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tolvin;

namespace {

// Leaves the image role, aspect and fit policies and the size factors unset, so its JSON shows
// which keys must be missing. The designated initializers have to follow the declaration order of
// the members.
SlideTemplateSlotSpec textSlot()
{
    return {
        .id = "title",
        .title = "Title",
        .role = SlideSlotRole::title,
        .rect = { 0.05, 0.08, 0.9, 0.14 },
        .allowedCardTypes = { "rich_text" },
        .required = true,
        .overflowPolicy = SlideOverflowPolicy::clip,
        .priority = 100,
    };
}

// Fills in the optional members that textSlot() leaves out. The timelineStep role has a raw value
// spelled differently from its enumerator, which the round-trip test relies on.
SlideTemplateSlotSpec imageSlot()
{
    return {
        .id = "hero",
        .title = "Hero",
        .role = SlideSlotRole::timelineStep,
        .rect = { 0.1, 0.2, 0.3, 0.4 },
        .allowedCardTypes = { "image", "rich_text" },
        .required = false,
        .imageRole = SlideImageRole::thumbnail,
        .aspectPolicy = SlideAspectPolicy::fixed(1.5),
        .fitPolicy = SlideFitPolicy::contain,
        .minWidthFactor = 0.5,
        .maxWidthFactor = 0.9,
        .minHeightFactor = 0.1,
        .maxHeightFactor = 0.2,
        .overflowPolicy = SlideOverflowPolicy::shrink,
        .priority = 20,
    };
}

} // namespace

TEST(SlideAspectPolicy, Contains)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Even a policy that accepts any shape rejects a ratio that is zero, negative, infinite or not
    // a number.
    for (double ratio : { 0.0, -1.0, infinity, nan })
        EXPECT_FALSE(SlideAspectPolicy::any().contains(ratio)) << ratio;
    EXPECT_TRUE(SlideAspectPolicy::any().contains(123.0));

    const auto range = SlideAspectPolicy::range(0.6, 2.4);
    // Both ends of a range belong to it.
    EXPECT_TRUE(range.contains(0.6));
    EXPECT_TRUE(range.contains(2.4));
    EXPECT_FALSE(range.contains(0.59));
    EXPECT_FALSE(range.contains(2.41));

    // The distance is compared in double precision: 0.98 and 1.02 lie a hair beyond 0.02.
    const auto fixed = SlideAspectPolicy::fixed(1.0);
    // A fixed policy allows a small distance from its value: 0.985 is 0.015 away from 1.0 and
    // passes, while 1.03 is 0.03 away and fails.
    for (double ratio : { 0.985, 1.0, 1.015 })
        EXPECT_TRUE(fixed.contains(ratio)) << ratio;
    for (double ratio : { 0.98, 1.02, 1.03, nan })
        EXPECT_FALSE(fixed.contains(ratio)) << ratio;
}

TEST(SlideAspectPolicy, IsValid)
{
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(SlideAspectPolicy::any().isValid());
    // Equal bounds are allowed and leave a range holding a single ratio.
    EXPECT_TRUE(SlideAspectPolicy::range(1, 1).isValid());
    EXPECT_TRUE(SlideAspectPolicy::fixed(0.5).isValid());
    // In turn: reversed bounds, a zero lower bound, an infinite upper bound, then a fixed value
    // that is zero, negative or not a number. The factories accept all of these, so only isValid()
    // tells them apart.
    for (const auto& policy : { SlideAspectPolicy::range(2, 1), SlideAspectPolicy::range(0, 1), SlideAspectPolicy::range(1, infinity),
             SlideAspectPolicy::fixed(0), SlideAspectPolicy::fixed(-1), SlideAspectPolicy::fixed(std::nan("")) })
        EXPECT_FALSE(policy.isValid()) << *policy.toJSON().jsonString();
}

TEST(SlideAspectPolicy, JSONForm)
{
    EXPECT_EQ(SlideAspectPolicy::any().toJSON(), AnyCodableValue::parse(R"({"mode": "any"})"));
    EXPECT_EQ(SlideAspectPolicy::range(0.6, 2.4).toJSON(), AnyCodableValue::parse(R"({"mode": "range", "min": 0.6, "max": 2.4})"));
    // The mode decides which keys are read. A stray "min" beside a fixed value, or a "value"
    // beside "any", is ignored and does not make reading fail.
    EXPECT_EQ(SlideAspectPolicy::fromJSON(AnyCodableValue::parse(R"({"mode": "fixed", "value": 1.5, "min": 9})")), SlideAspectPolicy::fixed(1.5));
    EXPECT_EQ(SlideAspectPolicy::fromJSON(AnyCodableValue::parse(R"({"mode": "any", "value": 2})")), SlideAspectPolicy::any());

    // These lack a bound, lack the value, name an unknown mode, have no mode at all, or give a
    // bound as a string. The mode is not inferred from the presence of "min" and "max".
    for (const char* text : { R"({"mode": "range", "min": 0.6})", R"({"mode": "fixed"})", R"({"mode": "square"})", R"({"min": 1, "max": 2})", R"({"mode": "range", "min": "a", "max": 2})" })
        EXPECT_THROW(SlideAspectPolicy::fromJSON(AnyCodableValue::parse(text)), DecodingError) << text;
}

TEST(SlideTemplateSlotSpec, RoundTripsAndLeavesAbsentOptionalsOut)
{
    // The whole object is compared, so writing an unset optional as an extra null key would fail
    // here.
    const AnyCodableValue text = textSlot().toJSON();
    EXPECT_EQ(text, AnyCodableValue::parse(R"({"id": "title", "title": "Title", "slot_role": "title", "rect": {"x": 0.05, "y": 0.08, "width": 0.9, "height": 0.14},
        "allowed_card_types": ["rich_text"], "required": true, "overflow_policy": "clip", "priority": 100})"));
    EXPECT_EQ(SlideTemplateSlotSpec::fromJSON(text), textSlot());

    const AnyCodableValue image = imageSlot().toJSON();
    EXPECT_EQ(*image["slot_role"], AnyCodableValue("timeline_step"));
    EXPECT_EQ(*image["aspect_policy"], AnyCodableValue::parse(R"({"mode": "fixed", "value": 1.5})"));
    EXPECT_EQ(SlideTemplateSlotSpec::fromJSON(image), imageSlot());
    // Equal slots must hash alike, whether built in code or read from JSON, or lookups in hashed
    // containers would miss them.
    EXPECT_EQ(std::hash<SlideTemplateSlotSpec>()(SlideTemplateSlotSpec::fromJSON(image)), std::hash<SlideTemplateSlotSpec>()(imageSlot()));
    EXPECT_NE(imageSlot(), textSlot());

    // Null optionals read as absent.
    JsonObject withNulls = *text.objectValue();
    // The nulls are added to a copy of the written JSON. Reading it must give the same slot as the
    // JSON without these keys.
    withNulls.set("image_role", nullptr);
    withNulls.set("aspect_policy", nullptr);
    EXPECT_EQ(SlideTemplateSlotSpec::fromJSON(withNulls), textSlot());
}

TEST(SlideTemplateSlotSpec, ReadingFailsOnMissingOrUnknownValues)
{
    const JsonObject valid = *textSlot().toJSON().objectValue();
    // Both helpers change a fresh copy of the valid slot, so each broken object differs from a
    // readable one in one respect and the failure can be put down to that.
    const auto without = [&](std::string_view key) {
        JsonObject object = valid;
        object.erase(key);
        return object;
    };
    const auto with = [&](std::string key, AnyCodableValue value) {
        JsonObject object = valid;
        object.set(std::move(key), std::move(value));
        return object;
    };
    // The role's value is valid here but sits under "role", the C++ member's name. Only the key
    // "slot_role" counts, so this reads as a missing key.
    JsonObject usingRole = without("slot_role");
    usingRole.set("role", "title");
    // Raw values match by exact case, so "Title" is not "title". A range without its upper bound
    // shows that a fault inside a nested policy fails the whole slot, and 1.5 shows that a
    // fractional priority is not rounded.
    const AnyCodableValue broken[] {
        usingRole,
        without("priority"),
        with("slot_role", "Title"),
        with("overflow_policy", "wrap"),
        with("required", "yes"),
        with("image_role", "banner"),
        with("aspect_policy", JsonObject { { "mode", "range" }, { "min", 1.0 } }),
        with("priority", 1.5),
    };
    for (const auto& value : broken)
        EXPECT_THROW(SlideTemplateSlotSpec::fromJSON(value), DecodingError) << *value.jsonString();
}

TEST(SlideTemplateSpec, RoundTrips)
{
    const SlideTemplateSpec spec {
        .id = "two_up",
        .name = "Two Up",
        .summary = "Two slots.",
        .templateFamily = SlideTemplateFamily::sectionOpener,
        .canvasSize = { 1600, 900 },
        .slots = { textSlot(), imageSlot() },
    };
    const AnyCodableValue json = spec.toJSON();
    EXPECT_EQ(*json["template_family"], AnyCodableValue("section_opener"));
    EXPECT_EQ(*json["canvas_size"], (JsonObject { { "width", 1600.0 }, { "height", 900.0 } }));
    EXPECT_EQ(SlideTemplateSpec::fromJSON(json), spec);
    // The spec must also survive json.roundTripped(), not just the value that toJSON() built
    // directly.
    EXPECT_EQ(SlideTemplateSpec::fromJSON(json.roundTripped()), spec);
}

TEST(SlideThemeSpec, RoundTripsAndRequiresEveryKey)
{
    // Builds an opaque grey. The levels of textPrimary and surfacePrimary, 0.1 and 1, occur
    // nowhere else in the theme, so the two accessors checked below cannot pass by returning
    // another color.
    const auto color = [](double level) { return SlideThemeColor { level, level, level, 1 }; };
    const SlideThemeSpec theme {
        .id = "grey",
        .name = "Grey",
        .summary = "Shades.",
        .textPrimary = color(0.1),
        .textSecondary = color(0.2),
        .textInverse = color(0.9),
        .surfacePrimary = color(1),
        .surfaceSecondary = color(0.95),
        .surfaceMuted = color(0.9),
        .accentPrimary = color(0.5),
        .borderSubtle = color(0.8),
        .groupColor = "gray",
    };
    EXPECT_EQ(theme.textColor(), color(0.1));
    EXPECT_EQ(theme.richTextBackgroundColor(), color(1));
    const AnyCodableValue json = theme.toJSON();
    EXPECT_EQ(*json["surface_primary"], (JsonObject { { "red", 1.0 }, { "green", 1.0 }, { "blue", 1.0 }, { "opacity", 1.0 } }));
    EXPECT_EQ(SlideThemeSpec::fromJSON(json), theme);

    // Works on a copy of the written theme, so group_color is the one thing missing when reading
    // fails.
    JsonObject withoutGroupColor = *json.objectValue();
    withoutGroupColor.erase("group_color");
    EXPECT_THROW(SlideThemeSpec::fromJSON(withoutGroupColor), DecodingError);
}

TEST(SlideTemplateEnums, RawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(fromRawValue<SlideTemplateFamily>("section_opener"), SlideTemplateFamily::sectionOpener);
    // Neither other casing, the enumerator's own name nor a hyphen is accepted in place of the
    // exact raw string.
    for (const char* text : { "Section_opener", "SECTION_OPENER", "sectionOpener", "section-opener" })
        EXPECT_FALSE(fromRawValue<SlideTemplateFamily>(text)) << text;
    const auto families = allCases<SlideTemplateFamily>();
    // Stops the test on a wrong count, because front() and back() need a list that is not empty.
    // Adding a family or a slot role means updating these counts, and the first and last family
    // pin the order of the list.
    ASSERT_EQ(families.size(), 12u);
    EXPECT_EQ(families.front(), SlideTemplateFamily::narrative);
    EXPECT_EQ(families.back(), SlideTemplateFamily::dataStory);
    EXPECT_EQ(allCases<SlideSlotRole>().size(), 21u);
    EXPECT_EQ(rawValue(SlideSlotRole::processStep), "process_step");
}
