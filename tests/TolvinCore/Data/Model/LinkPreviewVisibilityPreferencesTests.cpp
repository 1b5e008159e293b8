/*
 * Checks the per-card choices of which preview fields show, which expanded sections are hidden and
 * whether the hero is hidden. Choices live in the cards map under the card's id, and a card
 * without an entry gets the defaults. Setters return whether they changed stored state, and they
 * remove an entry once nothing in it departs from the defaults. The later tests cover the strict
 * JSON form and the split between display labels and stored raw values.
 */
#include "Data/Model/LinkPreviewVisibilityPreferences.hpp"

#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using Field = LinkPreviewCardField;
using Section = LinkPreviewExpandedSection;
using Preferences = LinkPreviewVisibilityPreferences;

const Uuid card = *Uuid::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const Uuid otherCard = *Uuid::fromString("00000000-0000-0000-0000-000000000001");

TEST(VisibilityPreferencesTest, CardsWithoutEntriesShowTheDefaults)
{
    Preferences preferences;
    // Gives the map an entry for a different card, so the defaults below must come from a lookup
    // by id and not from the map being empty.
    preferences.setHeroHidden(true, otherCard);
    for (LPCategory category : allCases<LPCategory>()) {
        // The readers also accept a missing id and answer with the defaults.
        for (std::optional<Uuid> nodeID : { std::optional(card), std::optional<Uuid>() }) {
            EXPECT_EQ(preferences.visiblePreviewFields(nodeID, category), std::set { Field::byline });
            EXPECT_TRUE(preferences.hiddenSections(nodeID, category).empty());
            EXPECT_FALSE(preferences.isSectionHidden(Section::tags, nodeID, category));
            EXPECT_FALSE(preferences.isHeroHidden(nodeID));
        }
    }
}

TEST(VisibilityPreferencesTest, PreviewFieldSettersReportChanges)
{
    Preferences preferences;
    // Byline is on by default, so turning it on changes nothing and must not create an entry.
    EXPECT_FALSE(preferences.setPreviewField(Field::byline, true, card, LPCategory::news));
    EXPECT_TRUE(preferences.cards.empty());

    EXPECT_TRUE(preferences.setPreviewField(Field::summary, true, card, LPCategory::news));
    // The first change stores the full resulting set, default byline included, not just the
    // difference.
    EXPECT_EQ(preferences.cards.at(card).previewFields, (std::set { Field::byline, Field::summary }));
    // The choice belongs to the card: set under news, it also holds when asked under jobs.
    EXPECT_TRUE(preferences.isPreviewFieldEnabled(Field::summary, card, LPCategory::jobs));
    EXPECT_FALSE(preferences.setPreviewField(Field::summary, true, card, LPCategory::news));

    // Removing summary leaves {byline}, which equals the default, so the entry goes away.
    EXPECT_TRUE(preferences.setPreviewField(Field::summary, false, card, LPCategory::news));
    EXPECT_TRUE(preferences.cards.empty());

    // Turning off the last field keeps the choice: the card shows no field at all.
    EXPECT_TRUE(preferences.setPreviewField(Field::byline, false, card, LPCategory::news));
    EXPECT_EQ(preferences.cards.at(card).previewFields, std::set<Field> {});
    EXPECT_TRUE(preferences.visiblePreviewFields(card, LPCategory::news).empty());
}

TEST(VisibilityPreferencesTest, SectionSettersReportChanges)
{
    Preferences preferences;
    // Here true means hide, the opposite sense to setPreviewField(), where true means show. Hiding
    // nothing is the default, so false is no change.
    EXPECT_FALSE(preferences.setExpandedSection(Section::specs, false, card, LPCategory::commerce));
    EXPECT_TRUE(preferences.setExpandedSection(Section::specs, true, card, LPCategory::commerce));
    EXPECT_FALSE(preferences.setExpandedSection(Section::specs, true, card, LPCategory::commerce));
    EXPECT_TRUE(preferences.isSectionHidden(Section::specs, card, LPCategory::generic));
    EXPECT_TRUE(preferences.setHeroHidden(true, card));
    EXPECT_TRUE(preferences.setExpandedSection(Section::specs, false, card, LPCategory::commerce));
    // Unhiding the only section unsets hiddenSections, but the entry survives because heroHidden
    // is still set. Clearing that too removes the entry.
    EXPECT_EQ(preferences.cards.at(card), (Preferences::CardPreferences { .heroHidden = true }));
    EXPECT_TRUE(preferences.setHeroHidden(false, card));
    EXPECT_TRUE(preferences.cards.empty());
}

TEST(VisibilityPreferencesTest, HeroSetterReportsChanges)
{
    Preferences preferences;
    EXPECT_FALSE(preferences.setHeroHidden(false, card));
    EXPECT_TRUE(preferences.setHeroHidden(true, card));
    EXPECT_FALSE(preferences.setHeroHidden(true, card));
    EXPECT_TRUE(preferences.isHeroHidden(card));
    EXPECT_TRUE(preferences.setHeroHidden(false, card));
    EXPECT_TRUE(preferences.cards.empty());

    // A stored false differs from no value. The hero is visible either way, yet
    // setHeroHidden(false) reports a change because it clears the stored value; the entry stays
    // for its hidden section.
    auto read = decodeJSON<Preferences>(R"({"cards":{"6F9619FF-8B86-D011-B42D-00C04FC964FF":{"heroHidden":false,"hiddenSections":["tags"]}}})");
    EXPECT_FALSE(read.isHeroHidden(card));
    EXPECT_TRUE(read.setHeroHidden(false, card));
    EXPECT_EQ(read.cards.at(card), (Preferences::CardPreferences { .hiddenSections = std::set { Section::tags } }));
}

TEST(VisibilityPreferencesTest, JsonFormRoundTrips)
{
    Preferences preferences;
    preferences.setHeroHidden(true, card);
    // Unset preferences are left out of the card's object, and the id is written in upper case.
    EXPECT_EQ(preferences.toJSON().serialized(), R"({"cards":{"6F9619FF-8B86-D011-B42D-00C04FC964FF":{"heroHidden":true}}})");
    preferences.setPreviewField(Field::stats, true, otherCard, LPCategory::news);
    preferences.setExpandedSection(Section::siteLink, true, otherCard, LPCategory::news);
    EXPECT_EQ(decodeJSON<Preferences>(preferences.toJSON().serialized()), preferences);

    // A lower-case id finds the same card. The empty previewFields array is kept as a choice to
    // show nothing, and the repeated "tags" collapses into one set member.
    const auto emptyFields = decodeJSON<Preferences>(R"({"cards":{"6f9619ff-8b86-d011-b42d-00c04fc964ff":{"previewFields":[],"hiddenSections":["tags","tags"]}}})");
    EXPECT_TRUE(emptyFields.visiblePreviewFields(card, LPCategory::news).empty());
    EXPECT_EQ(emptyFields.hiddenSections(card, LPCategory::news).size(), 1u);

    // The cards key is required and may not be null, its keys must be UUIDs, and one bad value
    // fails the whole read. "Key features" is a label, not a raw value, so it is refused.
    for (std::string_view bad : {
             "{}", R"({"cards":null})", R"({"cards":{"not-a-uuid":{}}})",
             R"({"cards":{"6F9619FF-8B86-D011-B42D-00C04FC964FF":{"hiddenSections":["Key features"]}}})",
             R"({"cards":{"6F9619FF-8B86-D011-B42D-00C04FC964FF":{"heroHidden":"yes"}}})" })
        EXPECT_THROW(decodeJSON<Preferences>(bad), DecodingError) << bad;
}

TEST(VisibilityPreferencesTest, LabelsAndRawValues)
{
    EXPECT_EQ(label(Field::byline), "Byline");
    EXPECT_EQ(label(Section::features), "Key features");
    EXPECT_EQ(label(Section::documentationSections), "Doc sections");
    // Adding or removing a section has to be matched by this count.
    EXPECT_EQ(allCases<Section>().size(), 14u);
    EXPECT_FALSE(fromRawValue<Section>("Key features"));
    EXPECT_EQ(fromRawValue<Section>("commerceSummary"), Section::commerceSummary);
}

} // namespace
} // namespace tolvin
