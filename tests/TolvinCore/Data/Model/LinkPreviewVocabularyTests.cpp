/*
 * Covers the small records and enums that describe a page: how they read from JSON, write back and
 * compute ids, URLs and display texts. The recurring theme is where reading is tolerant and where
 * it throws. Unrecognized enum strings become unknown, while a wrong JSON type usually raises
 * DecodingError; entities are looser about their handle and metadata. Tests mostly decode literal
 * text, then compare members or the exact serialized form.
 */
#include "Data/Model/LinkPreviewBuildingBlocks.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

// Reads a record back from its own JSON tree and serializes the result, so comparing two outcomes
// compares whole records without needing operator==. The const reference must be stripped from the
// deduced type before fromJSON can be named on it.
std::string roundTrip(const auto& record)
{
    using Record = std::remove_cvref_t<decltype(record)>;
    return Record::fromJSON(record.toJSON()).toJSON().serialized();
}

TEST(SafeStringEnumTest, UnknownStringsReadAsUnknownButOtherTypesFail)
{
    // Matching is exact, so a different case or a leading space already gives unknown.
    EXPECT_EQ(fromJSONValue<LPPageType>("profile_org"), LPPageType::profile_org);
    EXPECT_EQ(fromJSONValue<LPPageType>("profileOrg"), LPPageType::unknown);
    EXPECT_EQ(fromJSONValue<LPTheme>("Dark"), LPTheme::unknown);
    EXPECT_EQ(fromJSONValue<LPTheme>(" dark"), LPTheme::unknown);
    EXPECT_EQ(fromJSONValue<LPTheme>("unknown"), LPTheme::unknown);
    // The enumerator has a trailing underscore because auto is a C++ keyword; the JSON text has
    // none.
    EXPECT_EQ(toJSONValue(LPTheme::auto_), AnyCodableValue("auto"));
    // The fallback to unknown belongs to fromJSONValue(); fromRawValue() still reports no match.
    EXPECT_FALSE(fromRawValue<LPTheme>("Dark"));
    EXPECT_THROW(fromJSONValue<LPTheme>(3), DecodingError);
    EXPECT_THROW(fromJSONValue<LPTheme>(nullptr), DecodingError);

    EXPECT_EQ(allCases<LPType>().size(), 16u);
    EXPECT_EQ(allCases<LPPageType>().size(), 11u);
    EXPECT_EQ(allCases<LPMediaRole>().size(), 7u);
    EXPECT_EQ(allCases<LPComponent>().size(), 10u);
    EXPECT_EQ(allCases<LPEntityKind>().size(), 11u);
    EXPECT_EQ(allCases<LPAction::Intent>().size(), 13u);
}

TEST(LPMediaTest, RoleIsTolerantEverythingElseStrict)
{
    // "landing" is not a known role, so it reads as unknown and is written back as "unknown": the
    // original string is not preserved.
    const auto media = decodeJSON<LPMedia>(R"({"url":"u","role":"landing","priority":2,"safe":true,"aspect":1.5})");
    EXPECT_EQ(media.role, LPMediaRole::unknown);
    EXPECT_EQ(media.priority, 2);
    EXPECT_EQ(media.id(), "u");
    EXPECT_EQ(media.toJSON().serialized(), R"({"url":"u","aspect":1.5,"role":"unknown","priority":2,"safe":true})");
    // A null role counts as absent, which is distinct from unknown.
    EXPECT_FALSE(decodeJSON<LPMedia>(R"({"url":"u","role":null})").role);
    // The url is required, a fractional priority is not rounded, and "yes" is not taken as a
    // boolean.
    for (std::string_view bad : { R"({"role":"hero"})", R"({"url":"u","role":3})", R"({"url":"u","priority":1.5})", R"({"url":"u","safe":"yes"})" })
        EXPECT_THROW(decodeJSON<LPMedia>(bad), DecodingError) << bad;
}

TEST(LPLayoutTest, UnknownComponentsStayInPlace)
{
    // The unrecognized "hero" keeps its slot as unknown, so title and media stay at positions 0
    // and 2.
    const auto layout = decodeJSON<LPLayout>(R"({"order":["title","hero","media"]})");
    EXPECT_FALSE(layout.variant);
    EXPECT_EQ(layout.order, (std::vector<LPComponent> { LPComponent::title, LPComponent::unknown, LPComponent::media }));
    EXPECT_EQ(layout.toJSON().serialized(), R"({"order":["title","unknown","media"]})");
    EXPECT_EQ(decodeJSON<LPLayout>("{}").toJSON().serialized(), "{}");
    EXPECT_EQ(decodeJSON<LPBranding>("{}").toJSON().serialized(), "{}");
    // A lone string is not wrapped into a list, and one non-string element fails the whole order.
    // Only unrecognized strings are tolerated.
    EXPECT_THROW(decodeJSON<LPLayout>(R"({"order":"title"})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPLayout>(R"({"order":["title",1]})"), DecodingError);
    const LPBranding branding { .iconURL = "i", .logoURL = "l", .accentColor = "#fff", .fallbackImageURL = "f" };
    EXPECT_EQ(branding.toJSON().serialized(), R"({"icon_url":"i","logo_url":"l","accent_color":"#fff","fallback_image_url":"f"})");
}

TEST(LPActionTest, IntentIdAndResolvedUrl)
{
    // The intent is matched by case, so "BUY" becomes unknown rather than buy. Without a url, the
    // id ends in "none".
    const auto action = decodeJSON<LPAction>(R"({"label":"Buy","intent":"BUY","priority":3})");
    EXPECT_EQ(action.intent, LPAction::Intent::unknown);
    EXPECT_EQ(action.id(), "Buy::none");
    EXPECT_FALSE(action.resolvedURL());
    EXPECT_EQ(action.toJSON().serialized(), R"({"label":"Buy","intent":"unknown","priority":3})");
    EXPECT_EQ(decodeJSON<LPAction>(R"({"label":"V","intent":"view_profile"})").intent, LPAction::Intent::viewProfile);

    // The id keeps the url exactly as stored, surrounding whitespace included, while resolvedURL()
    // trims it. A url of spaces alone resolves to nothing.
    const LPAction linked { .label = "Buy", .url = "  https://e.com/buy \n", .intent = LPAction::Intent::buy };
    EXPECT_EQ(linked.id(), "Buy::  https://e.com/buy \n");
    EXPECT_EQ(linked.resolvedURL(), "https://e.com/buy");
    EXPECT_FALSE((LPAction { .label = "x", .url = "   " }).resolvedURL());
    // Unlike the role of a media item, the intent is required, so both a missing key and null
    // throw.
    for (std::string_view bad : { R"({"label":"x"})", R"({"label":"x","intent":null})", R"({"label":"x","intent":1})", R"({"label":"x","intent":"buy","priority":1.5})" })
        EXPECT_THROW(decodeJSON<LPAction>(bad), DecodingError) << bad;
}

TEST(LPEntityTest, TolerantFieldsAndMetadataShapes)
{
    // The numeric handle is dropped instead of failing the entity, and the id then falls back to
    // the role.
    const auto entity = decodeJSON<LPEntity>(R"({"kind":"team","name":"Core","handle":42,"role":"Maintainers"})");
    EXPECT_FALSE(entity.handle);
    EXPECT_EQ(entity.id(), "team::Core::Maintainers");
    EXPECT_EQ((LPEntity { .kind = LPEntityKind::team, .name = "Core" }).id(), "team::Core::");
    // With both present, the handle wins over the role as the last part of the id. With neither,
    // as above, that part is empty.
    EXPECT_EQ((LPEntity { .kind = LPEntityKind::person, .name = "A", .handle = "@a", .role = "r" }).id(), "person::A::@a");
    EXPECT_EQ(decodeJSON<LPEntity>(R"({"kind":"alien","name":"X"})").kind, LPEntityKind::unknown);

    // Metadata may be an object of strings or a list of key/value records; both end up as a list
    // of entries.
    const auto fromObject = decodeJSON<LPEntity>(R"({"kind":"person","name":"A","metadata":{"followers":"10","joined":"2020"}})");
    ASSERT_TRUE(fromObject.metadata);
    EXPECT_EQ(fromObject.metadata->size(), 2u);
    const auto fromArray = decodeJSON<LPEntity>(R"({"kind":"person","name":"A","metadata":[{"key":"k","value":"v"}]})");
    EXPECT_EQ(fromArray.metadata->at(0).id(), "k");
    // Empty and malformed metadata alike read as absent, leaving the rest of the entity usable.
    for (std::string_view metadata : { "[]", "{}", R"({"n":1})", R"([{"key":"k"}])", "null", "3" })
        EXPECT_FALSE(decodeJSON<LPEntity>(std::string(R"({"kind":"person","name":"A","metadata":)") + std::string(metadata) + "}").metadata) << metadata;

    EXPECT_THROW(decodeJSON<LPEntity>(R"({"kind":"team"})"), DecodingError);
    // Tolerance for kind covers unrecognized strings only; a number still throws.
    EXPECT_THROW(decodeJSON<LPEntity>(R"({"kind":5,"name":"x"})"), DecodingError);
    // An empty list set in memory is written as [], though reading that text back would give no
    // metadata at all.
    EXPECT_EQ((LPEntity { .kind = LPEntityKind::team, .name = "n", .metadata = std::vector<LPMetadataEntry> {} }).toJSON().serialized(),
        R"({"kind":"team","name":"n","metadata":[]})");
}

TEST(LPContentTest, OverridingTrimsAndIgnoresBlankTexts)
{
    const LPContent content { .title = "Old", .summary = "Sum", .readingTimeMinutes = 4 };
    // A blank title and an absent summary both mean keep the current text, so the result equals
    // the original.
    EXPECT_EQ(roundTrip(content.overriding("   ", std::nullopt)), roundTrip(content));
    const LPContent renamed = content.overriding("  New \n", "\tFresh ");
    EXPECT_EQ(renamed.title, "New");
    EXPECT_EQ(renamed.summary, "Fresh");
    EXPECT_EQ(renamed.readingTimeMinutes, 4);
    EXPECT_EQ(content.title, "Old");
    EXPECT_THROW(decodeJSON<LPContent>(R"({"summary":"x"})"), DecodingError);
}

TEST(LPStatTest, ValueFormsReadInOrderAndDisplay)
{
    // Each row gives the JSON value, the expected variant index and the display text. Index 0 is
    // text, 1 a double and 2 an integer. Quoted "12" stays text, and 1e300 is held as a double.
    const std::vector<std::tuple<std::string_view, size_t, std::string_view>> cases {
        { "42", 2, "42" }, { "-7", 2, "-7" }, { "4.5", 1, "4.5" }, { R"("4.5")", 0, "4.5" }, { R"("12")", 0, "12" }, { "1e300", 1, "1e+300" },
    };
    for (const auto& [json, index, display] : cases) {
        const auto stat = decodeJSON<LPStat>(std::string(R"({"label":"L","value":)") + std::string(json) + "}");
        EXPECT_EQ(stat.value.value.index(), index) << json;
        EXPECT_EQ(stat.value.display(), display) << json;
        EXPECT_EQ(roundTrip(stat), stat.toJSON().serialized()) << json;
    }
    // A double built in memory keeps its fraction when displayed, even if it is whole.
    EXPECT_EQ(LPStat::Value::n(3).display(), "3.0");
    // A whole double in a value reads as the integer its JSON text would.
    EXPECT_EQ(decodeJSONValue<LPStat>(JsonObject { { "label", "L" }, { "value", 3.0 } }).value.display(), "3");
    // Text that looks like a number must still be text after a trip through JSON.
    EXPECT_EQ(decodeJSON<LPStat>(LPStat { .label = "L", .value = LPStat::Value::s("12") }.toJSON().serialized()).value.value.index(), 0u);
    for (std::string_view bad : { "true", "null", "[1]", "{}" })
        EXPECT_THROW(decodeJSON<LPStat>(std::string(R"({"label":"L","value":)") + std::string(bad) + "}"), DecodingError) << bad;
}

TEST(BuildingBlocksTest, StrictRecordsNeedTheirTextValues)
{
    EXPECT_THROW(decodeJSON<LPRating>(R"({"count":3})"), DecodingError);
    EXPECT_EQ(decodeJSON<LPRating>(R"({"value":4})").toJSON().serialized(), R"({"value":4})");
    // Numbers are not converted to text in these records, unlike LPStat, whose value accepts
    // either.
    EXPECT_THROW(decodeJSON<LPMetadataEntry>(R"({"key":"k","value":1})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPNamedValue>(R"({"label":"k","value":1})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPSpec>(R"({"label":"k","value":1})"), DecodingError);
    // The extra key is ignored, and the label serves as the id.
    EXPECT_EQ(decodeJSON<LPSpec>(R"({"label":"Weight","value":"1 kg","x":1})").id(), "Weight");
}

} // namespace
} // namespace tolvin
