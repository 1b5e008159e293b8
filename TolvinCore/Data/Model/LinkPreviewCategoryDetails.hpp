// The typed detail records of a link preview, one per page category, with the small
// records they are built from. JSON keys are snake_case. Every record but the commerce
// one is read strictly; commerce reads each key on its own and drops only what is bad.
#pragma once

#include "Data/Model/LinkPreviewBuildingBlocks.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

using LPTextList = std::vector<std::string>;

// The members are independent: nothing here orders min and max, and either may be missing for an
// open-ended range.
struct LPCommercePriceRange {
    std::optional<double> min {};
    std::optional<double> max {};
    // Separate from LPCommerceDetails::currency; neither is filled from the other.
    std::optional<std::string> currency {};
    std::optional<std::string> label {};

    AnyCodableValue toJSON() const;
    static LPCommercePriceRange fromJSON(const AnyCodableValue& json);
};

// Being filled leniently, an unset member can mean that the key was absent or that its value could
// not be read.
struct LPCommerceDetails {
    // The amount alone. A currency sign found in a text price is dropped and is not copied to the
    // currency member.
    std::optional<double> price {};
    std::optional<std::string> currency {};
    std::optional<std::string> availability {};
    std::optional<LPRating> rating {};
    // Its amounts are decoded as numbers and do not pass through priceFromText.
    std::optional<LPCommercePriceRange> priceRange {};
    std::optional<std::string> seller {};
    std::optional<std::string> sellerURL {};
    std::optional<std::string> shippingNote {};
    std::optional<std::string> availabilityNote {};
    std::optional<std::vector<LPMedia>> mediaGallery {};
    // An unset list and an empty one are different states: only the unset one is nullopt. This
    // holds for the optional lists of the other records as well.
    std::optional<LPTextList> badges {};

    AnyCodableValue toJSON() const;
    // Fails only when the value is not an object. "price" also reads from text
    // ("$1,299.00", "€ 24,99"), "rating" also from a bare number.
    static LPCommerceDetails fromJSON(const AnyCodableValue& json);

    // The price a text states, currency marks, signs and spaces dropped. Where both "."
    // and "," appear the last one is the decimal mark; a lone "," is one too unless
    // exactly three digits follow it; other separators group thousands.
    static std::optional<double> priceFromText(std::string_view text);
};

// One way to reach an entity or person.
struct LPContactMethod {
    // The one required member. It defaults to an empty string in code, but its key must be present
    // in JSON.
    std::string label {};
    std::optional<std::string> url {};
    std::optional<std::string> channel {};
    std::optional<std::string> note {};

    // label, url and channel run together.
    std::string id() const;

    AnyCodableValue toJSON() const;
    // Throws away nothing: a bad optional value fails the contact rather than leaving that member
    // unset.
    static LPContactMethod fromJSON(const AnyCodableValue& json);
};

// Apart from contacts, the members are texts or lists of texts, passed through as received.
struct LPEntityDetails {
    std::optional<std::string> logoURL {};
    std::optional<LPTextList> categories {};
    std::optional<LPTextList> valueProps {};
    std::optional<std::string> pricingSummary {};
    std::optional<LPTextList> integrations {};
    std::optional<LPTextList> platforms {};
    std::optional<LPTextList> customers {};
    std::optional<LPTextList> statusBadges {};
    std::optional<std::string> tagline {};
    std::optional<std::string> summary {};
    // Nested records with a required label, unlike the plain texts of the other lists.
    std::optional<std::vector<LPContactMethod>> contacts {};

    AnyCodableValue toJSON() const;
    static LPEntityDetails fromJSON(const AnyCodableValue& json);
};

// Links come in two forms: socialLinks and contactURLs are bare texts, while contacts pairs a url
// with a label and channel.
struct LPProfileDetails {
    std::optional<std::string> entityName {};
    std::optional<std::string> headline {};
    std::optional<std::string> role {};
    std::optional<LPTextList> affiliations {};
    std::optional<std::string> location {};
    std::optional<std::string> avatarURL {};
    std::optional<LPTextList> socialLinks {};
    std::optional<LPTextList> contactURLs {};
    std::optional<LPTextList> highlights {};
    // Name and value records, where highlights next to it is only text.
    std::optional<std::vector<LPNamedValue>> measurements {};
    std::optional<std::vector<LPNamedValue>> performance {};
    std::optional<LPTextList> availability {};
    std::optional<LPTextList> notableWork {};
    std::optional<std::vector<LPContactMethod>> contacts {};

    AnyCodableValue toJSON() const;
    static LPProfileDetails fromJSON(const AnyCodableValue& json);
};

struct LPArticleDetails {
    std::optional<LPTextList> authors {};
    std::optional<std::string> publication {};
    // Kept as the text received; no date is parsed or checked here, so sorting or comparing needs
    // a parse by the user.
    std::optional<std::string> publishDate {};
    // A double, so a fraction of a minute is kept.
    std::optional<double> readTimeMinutes {};
    std::optional<LPTextList> topics {};
    std::optional<LPTextList> keyPoints {};
    std::optional<std::string> mediaType {};
    std::optional<std::string> sentiment {};
    std::optional<LPTextList> sources {};

    AnyCodableValue toJSON() const;
    static LPArticleDetails fromJSON(const AnyCodableValue& json);
};

// The date, level and location are free text, so no fixed set of values can be relied on.
struct LPNewsDetails {
    std::optional<std::string> eventDate {};
    std::optional<std::string> impactLevel {};
    std::optional<LPTextList> entities {};
    std::optional<std::string> location {};
    // Plain texts in the order of the list; an entry has no date field of its own.
    std::optional<LPTextList> timeline {};
    std::optional<LPTextList> sources {};

    AnyCodableValue toJSON() const;
    static LPNewsDetails fromJSON(const AnyCodableValue& json);
};

struct LPDocumentationSection {
    // Required in JSON, and the leading part of id().
    std::string title {};
    std::optional<std::string> summary {};
    // Tells apart sections with the same title, since id() appends it; without one the id is the
    // title alone.
    std::optional<std::string> anchor {};

    // title followed by anchor.
    std::string id() const { return title + anchor.value_or(""); }

    AnyCodableValue toJSON() const;
    static LPDocumentationSection fromJSON(const AnyCodableValue& json);
};

struct LPDocumentationReference {
    // Required in JSON. With no url it is the whole of id().
    std::string label {};
    std::optional<std::string> url {};
    std::optional<std::string> description {};

    // label followed by url.
    std::string id() const { return label + url.value_or(""); }

    AnyCodableValue toJSON() const;
    static LPDocumentationReference fromJSON(const AnyCodableValue& json);
};

// The members are optional, but each section and reference inside still needs its title or label.
struct LPDocumentationDetails {
    std::optional<std::string> docType {};
    std::optional<std::string> version {};
    std::optional<std::string> lastUpdated {};
    std::optional<std::vector<LPDocumentationSection>> sections {};
    std::optional<std::vector<LPDocumentationReference>> references {};
    std::optional<LPTextList> prerequisites {};
    std::optional<LPTextList> sectionHighlights {};
    // Has three states: unset means the source did not say, which is not the same as false. Test
    // for a value before reading it.
    std::optional<bool> requiresAuth {};
    std::optional<LPTextList> codeSamples {};

    AnyCodableValue toJSON() const;
    static LPDocumentationDetails fromJSON(const AnyCodableValue& json);
};

// Start, end and timezone are independent texts; nothing here combines them or checks that the end
// follows the start.
struct LPEventDetails {
    std::optional<std::string> title {};
    std::optional<std::string> startDate {};
    std::optional<std::string> endDate {};
    std::optional<std::string> location {};
    std::optional<std::string> timezone {};
    std::optional<LPTextList> hosts {};
    std::optional<LPTextList> highlights {};
    std::optional<std::string> registrationURL {};
    std::optional<std::string> livestreamURL {};
    std::optional<std::string> status {};

    AnyCodableValue toJSON() const;
    static LPEventDetails fromJSON(const AnyCodableValue& json);
};

// Describes a collection in texts only; it has no list of media, unlike LPCommerceDetails.
struct LPGalleryDetails {
    std::optional<std::string> collectionName {};
    std::optional<std::string> primaryTag {};
    std::optional<LPTextList> credits {};
    std::optional<std::string> license {};
    std::optional<LPTextList> mediaNotes {};

    AnyCodableValue toJSON() const;
    static LPGalleryDetails fromJSON(const AnyCodableValue& json);
};

// No range is enforced.
struct LPPlaceCoordinates {
    std::optional<double> latitude {};
    std::optional<double> longitude {};

    // Writes each coordinate separately, so a half-filled pair stays half-filled after a round
    // trip.
    AnyCodableValue toJSON() const;
    static LPPlaceCoordinates fromJSON(const AnyCodableValue& json);
};

// The address is split into parts that may each be absent, so code that joins them must skip the
// unset ones.
struct LPPlaceDetails {
    std::optional<std::string> primaryCategory {};
    std::optional<LPTextList> secondaryCategories {};
    std::optional<std::string> addressLine {};
    std::optional<std::string> locality {};
    std::optional<std::string> region {};
    std::optional<std::string> postalCode {};
    std::optional<std::string> country {};
    std::optional<std::string> neighborhood {};
    std::optional<LPPlaceCoordinates> coordinates {};
    std::optional<std::string> hoursSummary {};
    // A stored value, not computed from nextOpen, nextClose or the clock, so it can be out of date
    // when shown.
    std::optional<bool> isOpenNow {};
    std::optional<std::string> nextOpen {};
    std::optional<std::string> nextClose {};
    std::optional<std::string> timezone {};
    std::optional<LPRating> rating {};
    // Text, not a number, so it has no order to compare by.
    std::optional<std::string> priceLevel {};
    std::optional<std::string> phone {};
    std::optional<std::string> website {};
    std::optional<std::string> bookingURL {};
    std::optional<std::string> mapURL {};
    std::optional<LPTextList> highlights {};
    std::optional<LPTextList> amenities {};
    std::optional<LPTextList> bestFor {};

    AnyCodableValue toJSON() const;
    static LPPlaceDetails fromJSON(const AnyCodableValue& json);
};

// Holds nothing but notes, so a default record carries no details at all.
struct LPGenericDetails {
    std::optional<LPTextList> notes {};

    AnyCodableValue toJSON() const;
    static LPGenericDetails fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
