/*
 * Checks how category records of a link preview are read from JSON and written back, and how a
 * tagged wrapper picks the record type for its payload. Two reading policies are set against each
 * other: the commerce record drops a bad field and keeps the rest, while the other records tested
 * for bad values reject the whole document. Most checks compare serialized text, so they also fix
 * the order of keys and the difference between an absent, an empty and a false value. Changing a
 * key name or the writing order therefore breaks the round trips.
 */
#include "Data/Model/LinkPreviewCategoryDetails.hpp"
#include "Data/Model/LinkPreviewLegacyDetail.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

// Works for any type whose toJSON() result can be serialized, so the records need no equality
// operator to be compared.
std::string written(const auto& record)
{
    return record.toJSON().serialized();
}

LPCommerceDetails commerce(std::string_view json)
{
    return decodeJSON<LPCommerceDetails>(json);
}

TEST(LPCommerceDetailsTest, PriceTable)
{
    // The separators decide the reading. A comma followed by three digits groups thousands, so
    // 1,299 is 1299; followed by two it is a decimal comma, so 24,99 is 24.99. When both occur,
    // the last one marks the decimals: 1.299,95 is 1299.95. A minus sign is dropped, and text such
    // as 1.2.3 that fits no reading gives no price.
    const std::vector<std::pair<std::string_view, std::optional<double>>> cases {
        { R"(19.5)", 19.5 },
        { R"(1299)", 1299 },
        { R"("1,299.99 USD")", 1299.99 },
        { R"("$1,299.00")", 1299 },
        { R"("12 USD")", 12 },
        { R"("-5")", 5 },
        { R"(".5")", 0.5 },
        { R"("5.")", 5 },
        { R"("1,299")", 1299 },
        { R"("1,299,000")", 1299000 },
        // Decimal commas state the price they mean.
        { R"("€ 24,99")", 24.99 },
        { R"("12,50")", 12.5 },
        { R"("1.299,95")", 1299.95 },
        { R"("1.299.999,5 EUR")", 1299999.5 },
        { R"("free")", std::nullopt },
        { R"("1.2.3")", std::nullopt },
        { R"("...")", std::nullopt },
        { R"("")", std::nullopt },
        { R"(true)", std::nullopt },
        { R"(null)", std::nullopt },
        { R"({"amount":5})", std::nullopt },
    };
    for (const auto& [price, expected] : cases) {
        // The valid currency beside the price shows that an unreadable price leaves the rest of
        // the record intact.
        const auto details = commerce(std::string(R"({"currency":"USD","price":)") + std::string(price) + "}");
        EXPECT_EQ(details.price, expected) << price;
        EXPECT_EQ(details.currency, "USD") << price;
    }
}

TEST(LPCommerceDetailsTest, BadKeysFailAloneAndRatingTakesABareNumber)
{
    // Lists and nested records fail as a whole: the number 1 costs the entire badges list, and the
    // gallery entry without a url costs the entire gallery. Neither disturbs shipping_note.
    const auto details = commerce(R"({
        "seller": 42, "badges": ["a", 1], "price_range": {"min": "1"}, "shipping_note": "Free",
        "media_gallery": [{"url": "a"}, {"role": "hero"}], "rating": 4.5, "availability": null
    })");
    EXPECT_FALSE(details.seller);
    EXPECT_FALSE(details.badges);
    EXPECT_FALSE(details.priceRange);
    EXPECT_FALSE(details.mediaGallery);
    EXPECT_FALSE(details.availability);
    EXPECT_EQ(details.shippingNote, "Free");
    ASSERT_TRUE(details.rating);
    // A bare number is taken as the value of a rating and is written back in the object form, so
    // this input does not round trip to the same text.
    EXPECT_EQ(written(*details.rating), R"({"value":4.5})");

    EXPECT_EQ(written(*commerce(R"({"rating":{"value":4.5,"count":120}})").rating), R"({"value":4.5,"count":120})");
    // Unlike a price, a rating written as a string is not parsed, and one without a value is
    // refused even when it has a count.
    EXPECT_FALSE(commerce(R"({"rating":"4.5"})").rating);
    EXPECT_FALSE(commerce(R"({"rating":{"count":3}})").rating);
    // Leniency ends at the top level: a document that is not an object still throws.
    EXPECT_THROW(commerce("[]"), DecodingError);
}

TEST(LPCommerceDetailsTest, WritesPresentFieldsOnlyAndRoundTrips)
{
    // A whole number is written without a decimal part, although the price is held as a double.
    EXPECT_EQ(written(LPCommerceDetails { .price = 1299 }), R"({"price":1299})");
    EXPECT_EQ(written(LPCommerceDetails { .priceRange = LPCommercePriceRange { .max = 20 } }), R"({"price_range":{"max":20}})");
    const std::string full = R"({"price":19.99,"currency":"EUR","availability":"in stock","rating":{"value":4,"count":10,"max":5},)"
                             R"("price_range":{"min":1,"max":2,"currency":"EUR","label":"from"},"seller":"S","seller_url":"u",)"
                             R"("shipping_note":"n","availability_note":"m","media_gallery":[{"url":"i","role":"hero"}],"badges":[]})";
    // The same text is input and expected output, so its keys must stand in writing order. The
    // empty badges list has to survive as a list.
    EXPECT_EQ(written(commerce(full)), full);
}

TEST(CategoryDetailsTest, StrictRecordsFailOnAnyBadValue)
{
    // These documents fail for one wrong type or one missing required key, such as a measurement
    // without a value or a section without a title.
    EXPECT_THROW(decodeJSON<LPEntityDetails>(R"({"categories":"tools"})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPProfileDetails>(R"({"measurements":[{"label":"Height"}]})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPArticleDetails>(R"({"read_time_minutes":"5"})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPDocumentationDetails>(R"({"sections":[{"anchor":"#a"}]})"), DecodingError);
    // A place rating must be an object; the bare number that commerce accepts is refused here.
    EXPECT_THROW(decodeJSON<LPPlaceDetails>(R"({"rating":4})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPPlaceDetails>(R"({"is_open_now":"yes"})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPPlaceDetails>(R"({"coordinates":{"latitude":"1"}})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPGenericDetails>(R"({"notes":["a",1]})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPEventDetails>(R"({"hosts":"Ann"})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPContactMethod>(R"({"url":"u"})"), DecodingError);
    EXPECT_THROW(decodeJSON<LPDocumentationReference>(R"({"url":"u"})"), DecodingError);
}

TEST(CategoryDetailsTest, AbsentEmptyAndFalseStayApart)
{
    EXPECT_EQ(written(decodeJSON<LPPlaceDetails>("{}")), "{}");
    EXPECT_EQ(written(decodeJSON<LPProfileDetails>("{}")), "{}");
    // The key startDate is not a known name, so it is ignored instead of failing, and nothing of
    // it is written.
    EXPECT_EQ(written(decodeJSON<LPEventDetails>(R"({"startDate":"2024"})")), "{}");
    // The output follows the writer's order, not the input's. An empty list, false and an empty
    // coordinates object are all present values and must be written.
    EXPECT_EQ(written(decodeJSON<LPPlaceDetails>(R"({"amenities":[],"is_open_now":false,"coordinates":{},"rating":{"value":4}})")),
        R"({"coordinates":{},"is_open_now":false,"rating":{"value":4},"amenities":[]})");
    // Null reads the same as an absent key, while an empty object above stays a value.
    EXPECT_FALSE(decodeJSON<LPPlaceDetails>(R"({"coordinates":null})").coordinates);
    EXPECT_EQ(decodeJSON<LPPlaceDetails>(R"({"coordinates":{"latitude":1.5}})").coordinates->longitude, std::nullopt);
    EXPECT_EQ(decodeJSON<LPDocumentationDetails>(R"({"requires_auth":false})").requiresAuth, false);
}

TEST(CategoryDetailsTest, FullRecordsRoundTripInTableOrder)
{
    // The position of a document ties it to the record type decoded below, so reordering this list
    // means changing the indices too. Keys must be in writing order, because the text is compared
    // exactly.
    const std::vector<std::string> documents {
        R"({"logo_url":"l","categories":["a"],"value_props":["v"],"pricing_summary":"p","integrations":["i"],"platforms":["m"],"customers":["c"],"status_badges":["s"],"tagline":"t","summary":"s","contacts":[{"label":"Mail","url":"mailto:a","channel":"email","note":"n"}]})",
        R"({"entity_name":"E","headline":"H","role":"R","affiliations":["a"],"location":"L","avatar_url":"u","social_links":["s"],"contact_urls":["c"],"highlights":["h"],"measurements":[{"label":"Height","value":"180"}],"performance":[],"availability":["now"],"notable_work":["w"],"contacts":[]})",
        R"({"authors":["A"],"publication":"P","publish_date":"2024-01-01","read_time_minutes":5,"topics":["t"],"key_points":["k"],"media_type":"text","sentiment":"neutral","sources":["s"]})",
        R"({"event_date":"d","impact_level":"high","entities":["e"],"location":"l","timeline":["t"],"sources":["s"]})",
        R"({"doc_type":"api","version":"1","last_updated":"x","sections":[{"title":"Intro","summary":"s","anchor":"#intro"}],"references":[{"label":"R","url":"u","description":"d"}],"prerequisites":["p"],"section_highlights":["h"],"requires_auth":true,"code_samples":["c"]})",
    };
    EXPECT_EQ(written(decodeJSON<LPEntityDetails>(documents[0])), documents[0]);
    EXPECT_EQ(written(decodeJSON<LPProfileDetails>(documents[1])), documents[1]);
    EXPECT_EQ(written(decodeJSON<LPArticleDetails>(documents[2])), documents[2]);
    EXPECT_EQ(written(decodeJSON<LPNewsDetails>(documents[3])), documents[3]);
    EXPECT_EQ(written(decodeJSON<LPDocumentationDetails>(documents[4])), documents[4]);
}

TEST(CategoryDetailsTest, IdentityKeys)
{
    // The id joins the parts without a separator, and a missing anchor adds nothing.
    EXPECT_EQ((LPDocumentationSection { .title = "Intro", .anchor = "#intro" }).id(), "Intro#intro");
    EXPECT_EQ((LPDocumentationSection { .title = "Intro" }).id(), "Intro");
    EXPECT_EQ((LPDocumentationReference { .label = "Ref", .url = "u" }).id(), "Refu");
    // The note takes no part in the identity, so two contacts that differ only there share an id.
    EXPECT_EQ((LPContactMethod { .label = "Phone", .channel = "phone", .note = "n" }).id(), "Phonephone");
    // The label alone identifies a value: two entries labelled Height have the same id whatever
    // they hold.
    EXPECT_EQ((LPNamedValue { .label = "Height", .value = "1" }).id(), "Height");
}

TEST(LinkPreviewLegacyDetailTest, VariantSelectsThePayloadRecord)
{
    // The tag in the JSON is gallery_media although the enumerator is called gallery; the plain
    // word gallery is refused in a later test.
    const auto gallery = decodeJSON<LinkPreviewLegacyDetail>(R"({"variant":"gallery_media","payload":{"credits":["A"]}})");
    EXPECT_EQ(gallery.variant(), LinkPreviewLegacyDetail::Variant::gallery);
    // std::get throws if another record type is held, so the line checks the chosen alternative
    // along with the payload.
    EXPECT_EQ(std::get<std::optional<LPGalleryDetails>>(gallery.value)->credits, std::vector<std::string> { "A" });

    const auto commerceCase = decodeJSON<LinkPreviewLegacyDetail>(R"({"variant":"commerce","payload":{"price":"12 USD"}})");
    // The payload goes through the commerce reader, lenient price parsing included: 12 USD becomes
    // 12.
    EXPECT_EQ(std::get<std::optional<LPCommerceDetails>>(commerceCase.value)->price, 12);

    const auto event = decodeJSON<LinkPreviewLegacyDetail>(R"({"variant":"event","payload":{"address_line":"x","timezone":"UTC"}})");
    // address_line is not a key the event record knows, so it is lost on writing while timezone is
    // kept.
    EXPECT_EQ(written(event), R"({"variant":"event","payload":{"timezone":"UTC"}})");

    // A missing payload and a null one both become an empty optional, and both are written without
    // the payload key.
    for (std::string_view json : { R"({"variant":"places"})", R"({"variant":"places","payload":null})" }) {
        const auto places = decodeJSON<LinkPreviewLegacyDetail>(json);
        EXPECT_EQ(places.variant(), LinkPreviewLegacyDetail::Variant::places);
        EXPECT_EQ(written(places), R"({"variant":"places"})");
    }
}

TEST(LinkPreviewLegacyDetailTest, RefusesUnknownVariantsAndBadPayloads)
{
    // The tag must be present, a string and an exact match in spelling and case. A payload that is
    // there but not an object is refused, even though null is accepted.
    for (std::string_view bad : {
             R"({"variant":"gallery"})", R"({"variant":"profile"})", R"({"variant":"unknown"})", R"({"variant":"Commerce"})",
             R"({"payload":{}})", R"({"variant":null})", R"({"variant":1})", R"({"variant":"news","payload":"x"})",
             R"({"variant":"places","payload":[]})", "[]" })
        EXPECT_THROW(decodeJSON<LinkPreviewLegacyDetail>(bad), DecodingError) << bad;
}

TEST(LinkPreviewLegacyDetailTest, EveryCaseRoundTrips)
{
    // The type of the optional selects the variant. The entries must follow the order of the
    // Variant enumerators, because the loop compares each one's number with its index. The last
    // entry has no payload, so that form is also round tripped.
    const std::vector<LinkPreviewLegacyDetail> details {
        LinkPreviewLegacyDetail::make(std::optional(LPCommerceDetails { .price = 5 })),
        LinkPreviewLegacyDetail::make(std::optional(LPEntityDetails { .tagline = "t" })),
        LinkPreviewLegacyDetail::make(std::optional(LPProfileDetails { .role = "r" })),
        LinkPreviewLegacyDetail::make(std::optional(LPArticleDetails { .publication = "p" })),
        LinkPreviewLegacyDetail::make(std::optional(LPNewsDetails { .location = "l" })),
        LinkPreviewLegacyDetail::make(std::optional(LPDocumentationDetails { .version = "1" })),
        LinkPreviewLegacyDetail::make(std::optional(LPGalleryDetails { .license = "cc" })),
        LinkPreviewLegacyDetail::make(std::optional(LPPlaceDetails { .phone = "1" })),
        LinkPreviewLegacyDetail::make(std::optional(LPEventDetails { .status = "s" })),
        LinkPreviewLegacyDetail::make(std::optional<LPGenericDetails> {}),
    };
    for (size_t i = 0; i < details.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(details[i].variant()), i);
        // Reads the written form back in. The variant is compared separately from the text, so a
        // mismatch shows whether the tag or the payload was lost.
        const auto read = LinkPreviewLegacyDetail::fromJSON(details[i].toJSON());
        EXPECT_EQ(read.variant(), details[i].variant());
        EXPECT_EQ(written(read), written(details[i]));
    }
}

} // namespace
} // namespace tolvin
