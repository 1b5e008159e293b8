/*
 * Converts the detail records of a link preview to JSON and back. Records whose members are all
 * optional have a table of key and member pairs, which toJSON and fromJSON hand to encodeFields
 * and decodeFields, so both directions share their keys. LPCommerceDetails uses its table for
 * writing only; its fromJSON reads key by key through decodeOrAbsent and two helpers that also
 * accept a price in text and a rating given as a bare number. Records with a required title or
 * label spell out both directions by hand. The tables are constant and the functions keep no
 * state, so calls may come in any order.
 */
#include "Data/Model/LinkPreviewCategoryDetails.hpp"

#include "Platform/NumberText.hpp"

#include <algorithm>
#include <tuple>

namespace tolvin {

namespace {

// One optional field of a record and its JSON key; a record whose fields are all
// optional is written and read strictly from one table of these.
template<typename Record, typename T>
struct Field {
    // A view, not a copy, so the key's text must outlive the table; the entries below use string
    // literals, which do.
    std::string_view key;
    // Only std::optional members fit this pointer type. A plain std::string such as
    // LPContactMethod::label cannot be entered in a table.
    std::optional<T> Record::*member;
};
// Takes Record and T from the member pointer, so an entry names only its key and member:
// &LPCommercePriceRange::min gives T = double.
template<typename Record, typename T>
Field(std::string_view, std::optional<T> Record::*) -> Field<Record, T>;

// Record is deduced from both arguments, so passing the table of a different record does not
// compile.
template<typename Record, typename... T>
AnyCodableValue encodeFields(const Record& record, const std::tuple<Field<Record, T>...>& fields)
{
    JsonKeyedWriter writer;
    // The comma fold makes one writer call per entry, left to right in table order. Unset members
    // are passed on too; leaving out their keys is up to encodeIfPresent.
    std::apply([&](const auto&... field) { (writer.encodeIfPresent(std::string(field.key), record.*(field.member)), ...); }, fields);
    return writer.finish();
}

// The return type and the field types come from the table alone, so callers never name them.
template<typename Record, typename... T>
Record decodeFields(const AnyCodableValue& json, const std::tuple<Field<Record, T>...>& fields)
{
    const JsonKeyedReader reader(json);
    Record record;
    // T and field expand in step, so each key is decoded as the type of its own member: "min" as
    // double, "currency" as std::string. The inner parentheses are required, because a bare
    // assignment cannot be the operand of a fold.
    std::apply([&](const auto&... field) { ((record.*(field.member) = reader.decodeIfPresent<T>(field.key)), ...); }, fields);
    return record;
}

// A struct member without an entry here is neither written nor read, and the compiler does not
// notice. The same holds for the other tables that serve both directions.
const auto priceRangeFields = std::tuple {
    Field { "min", &LPCommercePriceRange::min },
    Field { "max", &LPCommercePriceRange::max },
    Field { "currency", &LPCommercePriceRange::currency },
    Field { "label", &LPCommercePriceRange::label },
};

// Serves toJSON only. LPCommerceDetails::fromJSON repeats these keys, so a key that is added or
// renamed must be changed in both places.
const auto commerceFields = std::tuple {
    Field { "price", &LPCommerceDetails::price },
    Field { "currency", &LPCommerceDetails::currency },
    Field { "availability", &LPCommerceDetails::availability },
    Field { "rating", &LPCommerceDetails::rating },
    Field { "price_range", &LPCommerceDetails::priceRange },
    Field { "seller", &LPCommerceDetails::seller },
    Field { "seller_url", &LPCommerceDetails::sellerURL },
    Field { "shipping_note", &LPCommerceDetails::shippingNote },
    Field { "availability_note", &LPCommerceDetails::availabilityNote },
    Field { "media_gallery", &LPCommerceDetails::mediaGallery },
    Field { "badges", &LPCommerceDetails::badges },
};

const auto entityFields = std::tuple {
    Field { "logo_url", &LPEntityDetails::logoURL },
    Field { "categories", &LPEntityDetails::categories },
    Field { "value_props", &LPEntityDetails::valueProps },
    Field { "pricing_summary", &LPEntityDetails::pricingSummary },
    Field { "integrations", &LPEntityDetails::integrations },
    Field { "platforms", &LPEntityDetails::platforms },
    Field { "customers", &LPEntityDetails::customers },
    Field { "status_badges", &LPEntityDetails::statusBadges },
    Field { "tagline", &LPEntityDetails::tagline },
    Field { "summary", &LPEntityDetails::summary },
    Field { "contacts", &LPEntityDetails::contacts },
};

// "availability" is a list of texts here but a single text in commerceFields, so the two records
// cannot share a reader for that key.
const auto profileFields = std::tuple {
    Field { "entity_name", &LPProfileDetails::entityName },
    Field { "headline", &LPProfileDetails::headline },
    Field { "role", &LPProfileDetails::role },
    Field { "affiliations", &LPProfileDetails::affiliations },
    Field { "location", &LPProfileDetails::location },
    Field { "avatar_url", &LPProfileDetails::avatarURL },
    Field { "social_links", &LPProfileDetails::socialLinks },
    Field { "contact_urls", &LPProfileDetails::contactURLs },
    Field { "highlights", &LPProfileDetails::highlights },
    Field { "measurements", &LPProfileDetails::measurements },
    Field { "performance", &LPProfileDetails::performance },
    Field { "availability", &LPProfileDetails::availability },
    Field { "notable_work", &LPProfileDetails::notableWork },
    Field { "contacts", &LPProfileDetails::contacts },
};

const auto articleFields = std::tuple {
    Field { "authors", &LPArticleDetails::authors },
    Field { "publication", &LPArticleDetails::publication },
    Field { "publish_date", &LPArticleDetails::publishDate },
    Field { "read_time_minutes", &LPArticleDetails::readTimeMinutes },
    Field { "topics", &LPArticleDetails::topics },
    Field { "key_points", &LPArticleDetails::keyPoints },
    Field { "media_type", &LPArticleDetails::mediaType },
    Field { "sentiment", &LPArticleDetails::sentiment },
    Field { "sources", &LPArticleDetails::sources },
};

const auto newsFields = std::tuple {
    Field { "event_date", &LPNewsDetails::eventDate },
    Field { "impact_level", &LPNewsDetails::impactLevel },
    Field { "entities", &LPNewsDetails::entities },
    Field { "location", &LPNewsDetails::location },
    Field { "timeline", &LPNewsDetails::timeline },
    Field { "sources", &LPNewsDetails::sources },
};

// "sections" holds nested records with a title of their own, while "section_highlights" is a plain
// list of texts.
const auto documentationFields = std::tuple {
    Field { "doc_type", &LPDocumentationDetails::docType },
    Field { "version", &LPDocumentationDetails::version },
    Field { "last_updated", &LPDocumentationDetails::lastUpdated },
    Field { "sections", &LPDocumentationDetails::sections },
    Field { "references", &LPDocumentationDetails::references },
    Field { "prerequisites", &LPDocumentationDetails::prerequisites },
    Field { "section_highlights", &LPDocumentationDetails::sectionHighlights },
    Field { "requires_auth", &LPDocumentationDetails::requiresAuth },
    Field { "code_samples", &LPDocumentationDetails::codeSamples },
};

const auto eventFields = std::tuple {
    Field { "title", &LPEventDetails::title },
    Field { "start_date", &LPEventDetails::startDate },
    Field { "end_date", &LPEventDetails::endDate },
    Field { "location", &LPEventDetails::location },
    Field { "timezone", &LPEventDetails::timezone },
    Field { "hosts", &LPEventDetails::hosts },
    Field { "highlights", &LPEventDetails::highlights },
    Field { "registration_url", &LPEventDetails::registrationURL },
    Field { "livestream_url", &LPEventDetails::livestreamURL },
    Field { "status", &LPEventDetails::status },
};

const auto galleryFields = std::tuple {
    Field { "collection_name", &LPGalleryDetails::collectionName },
    Field { "primary_tag", &LPGalleryDetails::primaryTag },
    Field { "credits", &LPGalleryDetails::credits },
    Field { "license", &LPGalleryDetails::license },
    Field { "media_notes", &LPGalleryDetails::mediaNotes },
};

// Each coordinate is optional by itself, so a record can hold one without the other; users have to
// test both.
const auto coordinateFields = std::tuple {
    Field { "latitude", &LPPlaceCoordinates::latitude },
    Field { "longitude", &LPPlaceCoordinates::longitude },
};

// "rating" is decoded as an LPRating record only. The bare number that readCommerceRating accepts
// has no such fallback here.
const auto placeFields = std::tuple {
    Field { "primary_category", &LPPlaceDetails::primaryCategory },
    Field { "secondary_categories", &LPPlaceDetails::secondaryCategories },
    Field { "address_line", &LPPlaceDetails::addressLine },
    Field { "locality", &LPPlaceDetails::locality },
    Field { "region", &LPPlaceDetails::region },
    Field { "postal_code", &LPPlaceDetails::postalCode },
    Field { "country", &LPPlaceDetails::country },
    Field { "neighborhood", &LPPlaceDetails::neighborhood },
    Field { "coordinates", &LPPlaceDetails::coordinates },
    Field { "hours_summary", &LPPlaceDetails::hoursSummary },
    Field { "is_open_now", &LPPlaceDetails::isOpenNow },
    Field { "next_open", &LPPlaceDetails::nextOpen },
    Field { "next_close", &LPPlaceDetails::nextClose },
    Field { "timezone", &LPPlaceDetails::timezone },
    Field { "rating", &LPPlaceDetails::rating },
    Field { "price_level", &LPPlaceDetails::priceLevel },
    Field { "phone", &LPPlaceDetails::phone },
    Field { "website", &LPPlaceDetails::website },
    Field { "booking_url", &LPPlaceDetails::bookingURL },
    Field { "map_url", &LPPlaceDetails::mapURL },
    Field { "highlights", &LPPlaceDetails::highlights },
    Field { "amenities", &LPPlaceDetails::amenities },
    Field { "best_for", &LPPlaceDetails::bestFor },
};

// Kept as a tuple even with one entry, so the shared encode and decode templates work unchanged.
const auto genericFields = std::tuple {
    Field { "notes", &LPGenericDetails::notes },
};

// Plain comparison accepts any char value. std::isdigit is undefined for negative ones, which the
// bytes of "€" are where char is signed.
bool isASCIIDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Which of "." and "," separates the fraction in a price text of digits and marks.
char decimalMark(std::string_view marks)
{
    const size_t lastDot = marks.rfind('.');
    const size_t lastComma = marks.rfind(',');
    // With no comma a dot is taken as the fraction mark whatever follows it, so "1.299" means
    // 1.299. Empty input ends here too.
    if (lastComma == std::string_view::npos)
        return '.';
    // The later mark wins: in "1,299.00" the dot at 5 beats the comma at 1, and in "1.299,00" the
    // comma at 5 beats the dot at 1.
    if (lastDot != std::string_view::npos)
        return lastComma > lastDot ? ',' : '.';
    // From here on the text has commas but no dot. A repeated comma, as in "1,234,567", can only
    // be grouping.
    const bool isSingleComma = std::ranges::count(marks, ',') == 1;
    // Counts the digits after the last comma. "24,99" gives 5 - 2 - 1 = 2, so the comma marks a
    // fraction; "1,299" gives 5 - 1 - 1 = 3, so it groups thousands and the price is 1299.
    const bool groupsThousands = marks.size() - lastComma - 1 == 3;
    // Returning '.' when the text has no dot means there is no fraction, and the caller then drops
    // the commas.
    return isSingleComma && !groupsThousands ? ',' : '.';
}

// Returns nullopt for an absent key, unreadable text or another kind of value, so a bad price
// costs the record only its price.
std::optional<double> readCommercePrice(const JsonKeyedReader& reader)
{
    const AnyCodableValue* json = reader.raw("price");
    if (!json)
        return std::nullopt;
    // A JSON number is taken as it is; only text goes through the separator rules of
    // priceFromText.
    if (auto number = json->numberValue())
        return number;
    if (const auto* text = json->stringValue())
        return LPCommerceDetails::priceFromText(*text);
    return std::nullopt;
}

std::optional<LPRating> readCommerceRating(const JsonKeyedReader& reader)
{
    // The full record is tried first because only it can carry a count and a maximum.
    if (auto rating = decodeOrAbsent<LPRating>(reader, "rating"))
        return rating;
    const AnyCodableValue* json = reader.raw("rating");
    // The pointer is null when the key is absent, so it is tested before use. A bare 4.5 becomes a
    // rating with value 4.5 and neither count nor max, since the number alone states no scale.
    if (auto number = json ? json->numberValue() : std::nullopt)
        return LPRating { .value = *number, .count = std::nullopt, .max = std::nullopt };
    return std::nullopt;
}

} // namespace

AnyCodableValue LPCommercePriceRange::toJSON() const
{
    return encodeFields(*this, priceRangeFields);
}

// Strict even when reached from the lenient commerce reader: a range that fails to decode is
// dropped as a whole, and the other commerce fields stay.
LPCommercePriceRange LPCommercePriceRange::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, priceRangeFields);
}

std::optional<double> LPCommerceDetails::priceFromText(std::string_view text)
{
    // Works byte by byte. The UTF-8 bytes of a sign such as "€" lie outside ASCII and match
    // nothing, so "€ 24,99" leaves "24,99".
    std::string marks;
    std::ranges::copy_if(text, std::back_inserter(marks), [](char c) { return isASCIIDigit(c) || c == '.' || c == ','; });
    // Must be settled before the loop, since it depends on the last separators and on how many
    // digits follow.
    const char fractionMark = decimalMark(marks);
    std::string number;
    // Rewrites the fraction mark as '.' and drops the other separator: "1.299,00" becomes
    // "1299.00".
    for (char c : marks) {
        if (isASCIIDigit(c))
            number += c;
        else if (c == fractionMark)
            number += '.';
    }
    // Text such as "Free" leaves nothing to parse, and a lone separator leaves only a mark; both
    // mean there is no price.
    const bool hasDigit = std::ranges::any_of(number, isASCIIDigit);
    // A repeated fraction mark, as in "1.2.3", is rejected rather than cut short.
    if (!hasDigit || std::ranges::count(number, '.') > 1)
        return std::nullopt;
    // The parser sees only digits and at most one '.', never a sign, exponent or grouping mark.
    return NumberText::parseDouble(number);
}

// Writes the normal form whatever was read: a price that came as text goes out as a number, and a
// rating that came as a bare number goes out as an LPRating record.
AnyCodableValue LPCommerceDetails::toJSON() const
{
    return encodeFields(*this, commerceFields);
}

LPCommerceDetails LPCommerceDetails::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Designated initialisers must follow the declaration order of the struct, so reordering
    // members in the header means reordering them here.
    return {
        .price = readCommercePrice(reader),
        .currency = decodeOrAbsent<std::string>(reader, "currency"),
        .availability = decodeOrAbsent<std::string>(reader, "availability"),
        .rating = readCommerceRating(reader),
        .priceRange = decodeOrAbsent<LPCommercePriceRange>(reader, "price_range"),
        .seller = decodeOrAbsent<std::string>(reader, "seller"),
        .sellerURL = decodeOrAbsent<std::string>(reader, "seller_url"),
        .shippingNote = decodeOrAbsent<std::string>(reader, "shipping_note"),
        .availabilityNote = decodeOrAbsent<std::string>(reader, "availability_note"),
        .mediaGallery = decodeOrAbsent<std::vector<LPMedia>>(reader, "media_gallery"),
        .badges = decodeOrAbsent<LPTextList>(reader, "badges"),
    };
}

// Absent parts add nothing: label "Sales" with channel "email" and no url gives "Salesemail". The
// note is left out, so contacts that differ only in their note share an id.
std::string LPContactMethod::id() const
{
    return label + url.value_or("") + channel.value_or("");
}

AnyCodableValue LPContactMethod::toJSON() const
{
    JsonKeyedWriter writer;
    // Written even when empty, because fromJSON requires the key.
    writer.encode("label", label);
    writer.encodeIfPresent("url", url);
    writer.encodeIfPresent("channel", channel);
    writer.encodeIfPresent("note", note);
    return writer.finish();
}

// Only a missing or unreadable label fails for lack of a required key; url, channel and note may
// be absent.
LPContactMethod LPContactMethod::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .label = reader.decode<std::string>("label"),
        .url = reader.decodeIfPresent<std::string>("url"),
        .channel = reader.decodeIfPresent<std::string>("channel"),
        .note = reader.decodeIfPresent<std::string>("note"),
    };
}

AnyCodableValue LPEntityDetails::toJSON() const
{
    return encodeFields(*this, entityFields);
}

LPEntityDetails LPEntityDetails::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, entityFields);
}

AnyCodableValue LPProfileDetails::toJSON() const
{
    return encodeFields(*this, profileFields);
}

LPProfileDetails LPProfileDetails::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, profileFields);
}

AnyCodableValue LPArticleDetails::toJSON() const
{
    return encodeFields(*this, articleFields);
}

LPArticleDetails LPArticleDetails::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, articleFields);
}

AnyCodableValue LPNewsDetails::toJSON() const
{
    return encodeFields(*this, newsFields);
}

LPNewsDetails LPNewsDetails::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, newsFields);
}

AnyCodableValue LPDocumentationSection::toJSON() const
{
    JsonKeyedWriter writer;
    // The title goes out unconditionally to match the required read in fromJSON; summary and
    // anchor are left out when unset.
    writer.encode("title", title);
    writer.encodeIfPresent("summary", summary);
    writer.encodeIfPresent("anchor", anchor);
    return writer.finish();
}

LPDocumentationSection LPDocumentationSection::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .title = reader.decode<std::string>("title"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .anchor = reader.decodeIfPresent<std::string>("anchor"),
    };
}

AnyCodableValue LPDocumentationReference::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("label", label);
    writer.encodeIfPresent("url", url);
    writer.encodeIfPresent("description", description);
    return writer.finish();
}

// The label is required, so a reference with only a url does not decode.
LPDocumentationReference LPDocumentationReference::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .label = reader.decode<std::string>("label"),
        .url = reader.decodeIfPresent<std::string>("url"),
        .description = reader.decodeIfPresent<std::string>("description"),
    };
}

AnyCodableValue LPDocumentationDetails::toJSON() const
{
    return encodeFields(*this, documentationFields);
}

LPDocumentationDetails LPDocumentationDetails::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, documentationFields);
}

AnyCodableValue LPEventDetails::toJSON() const
{
    return encodeFields(*this, eventFields);
}

LPEventDetails LPEventDetails::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, eventFields);
}

AnyCodableValue LPGalleryDetails::toJSON() const
{
    return encodeFields(*this, galleryFields);
}

LPGalleryDetails LPGalleryDetails::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, galleryFields);
}

AnyCodableValue LPPlaceCoordinates::toJSON() const
{
    return encodeFields(*this, coordinateFields);
}

// An object with neither key still yields a record, with both members unset, so having coordinates
// does not mean having a position.
LPPlaceCoordinates LPPlaceCoordinates::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, coordinateFields);
}

AnyCodableValue LPPlaceDetails::toJSON() const
{
    return encodeFields(*this, placeFields);
}

// Strict for the whole table: a value of the wrong kind under one key fails the place instead of
// being dropped as in commerce.
LPPlaceDetails LPPlaceDetails::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, placeFields);
}

AnyCodableValue LPGenericDetails::toJSON() const
{
    return encodeFields(*this, genericFields);
}

LPGenericDetails LPGenericDetails::fromJSON(const AnyCodableValue& json)
{
    return decodeFields(json, genericFields);
}

} // namespace tolvin
