// The preview of one web link as a link card keeps it, with its property values,
// source site, images and content category.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tolvin {

// The content category of a preview; raw text equals the case name.
enum class LPCategory {
    commerce,
    entity,
    profile,
    article,
    news,
    documentation,
    gallery,
    places,
    event,
    tutorials,
    media,
    research,
    jobs,
    generic,
};

template<>
struct EnumTraits<LPCategory> {
    static constexpr std::string_view name = "LPCategory";
    static constexpr std::array values {
        std::pair { LPCategory::commerce, std::string_view("commerce") },
        std::pair { LPCategory::entity, std::string_view("entity") },
        std::pair { LPCategory::profile, std::string_view("profile") },
        std::pair { LPCategory::article, std::string_view("article") },
        std::pair { LPCategory::news, std::string_view("news") },
        std::pair { LPCategory::documentation, std::string_view("documentation") },
        std::pair { LPCategory::gallery, std::string_view("gallery") },
        std::pair { LPCategory::places, std::string_view("places") },
        std::pair { LPCategory::event, std::string_view("event") },
        std::pair { LPCategory::tutorials, std::string_view("tutorials") },
        std::pair { LPCategory::media, std::string_view("media") },
        std::pair { LPCategory::research, std::string_view("research") },
        std::pair { LPCategory::jobs, std::string_view("jobs") },
        std::pair { LPCategory::generic, std::string_view("generic") },
    };
};

// One typed value of a preview's field or extra: a text, a number or a list of texts.
// In JSON it is the bare string, number or array of strings.
struct PropertyValue {
    using List = std::vector<std::string>;

    std::variant<std::string, double, List> value {};

    static PropertyValue text(std::string text) { return { std::move(text) }; }
    static PropertyValue number(double number) { return { number }; }
    static PropertyValue list(List items) { return { std::move(items) }; }

    const std::string* textValue() const { return std::get_if<std::string>(&value); }
    const double* numberPayload() const { return std::get_if<double>(&value); }
    const List* listPayload() const { return std::get_if<List>(&value); }

    // A text as itself, a number as "%.2f"; absent for a list.
    std::optional<std::string> stringValue() const;
    // A number as itself, a text when the whole text reads as a C floating-point literal.
    std::optional<double> numberValue() const;
    std::optional<List> listValue() const;
    // A whole number without decimals, other numbers with two; a list joined by ", ".
    std::string displayValue() const;

    AnyCodableValue toJSON() const;
    // Throws a type mismatch "Expected String, Double, or [String]" for any other JSON.
    static PropertyValue fromJSON(const AnyCodableValue& json);

    bool operator==(const PropertyValue&) const = default;
};

// An image of a preview. JSON keys are the field names.
struct LPImage {
    std::string url {};
    std::optional<double> width {};
    std::optional<double> height {};
    std::optional<std::string> alt {};

    // width / height when both are known and the height is positive.
    std::optional<double> aspect() const;

    AnyCodableValue toJSON() const;
    static LPImage fromJSON(const AnyCodableValue& json);

    bool operator==(const LPImage&) const = default;
};

// The site a page comes from. JSON keys "domain", "site_name", "favicon".
struct LPSource {
    std::string domain {};
    std::optional<std::string> siteName {};
    std::optional<std::string> favicon {};

    AnyCodableValue toJSON() const;
    static LPSource fromJSON(const AnyCodableValue& json);

    bool operator==(const LPSource&) const = default;
};

// The preview record stored on link cards. Fields are in stored (JSON) order.
struct LinkPreview {
    using PropertyMap = std::map<std::string, PropertyValue>;

    std::string title {};
    std::optional<std::string> summary {};
    std::string url {};
    std::optional<LPImage> image {};
    std::vector<LPImage> additionalImages {};
    LPSource source {};
    std::optional<std::string> sanitizedHTML {};
    LPCategory category = LPCategory::generic;
    PropertyMap fields {};
    PropertyMap extras {};
    std::optional<double> confidence {};
    std::optional<std::vector<std::string>> subtags {};
    std::optional<std::vector<std::string>> contextTags {};

    const PropertyValue* field(std::string_view key) const;
    const PropertyValue* extra(std::string_view key) const;

    // Look-ups in `fields`, then in `extras`; a value of the wrong form gives absent.
    std::optional<std::string> string(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<std::vector<std::string>> list(std::string_view key) const;

    std::optional<double> price() const { return number("price"); }
    std::optional<std::string> currency() const { return string("currency"); }
    std::optional<double> rating() const { return number("rating"); }
    std::optional<double> ratingCount() const { return number("rating_count"); }
    std::optional<std::string> availability() const { return string("availability"); }
    std::optional<std::string> seller() const { return string("seller"); }
    std::optional<std::string> author() const { return string("author"); }
    std::optional<std::vector<std::string>> authors() const { return list("authors"); }
    std::optional<std::string> published() const { return string("published"); }
    std::optional<double> readingTime() const { return number("reading_time"); }
    std::optional<std::string> publication() const { return string("publication"); }
    std::optional<std::string> tagline() const { return string("tagline"); }
    std::optional<std::string> pricing() const { return string("pricing"); }
    std::optional<std::vector<std::string>> integrations() const { return list("integrations"); }
    std::optional<std::vector<std::string>> platforms() const { return list("platforms"); }
    std::optional<std::string> address() const { return string("address"); }
    std::optional<std::string> hours() const { return string("hours"); }
    std::optional<std::string> phone() const { return string("phone"); }
    std::optional<std::string> priceLevel() const { return string("price_level"); }
    std::optional<std::string> startDate() const { return string("start_date"); }
    std::optional<std::string> endDate() const { return string("end_date"); }
    std::optional<std::string> venue() const { return string("venue"); }
    std::optional<std::string> registration() const { return string("registration"); }
    std::optional<std::vector<std::string>> features() const { return list("features"); }
    std::optional<std::vector<std::string>> badges() const { return list("badges"); }
    std::optional<std::vector<std::string>> highlights() const { return list("highlights"); }
    std::optional<std::vector<std::string>> tags() const { return list("tags"); }

    // Copies with one field replaced; the receiver is unchanged.
    LinkPreview withImage(std::optional<LPImage> image) const;
    LinkPreview withAdditionalImages(std::vector<LPImage> additionalImages) const;
    LinkPreview withSanitizedHTML(std::optional<std::string> sanitizedHTML) const;

    AnyCodableValue toJSON() const;
    static LinkPreview fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
