// The small records link preview details and clients combine: branding, actions, media,
// metadata, named values, entities, content, statistics, ratings, specs and layout.
#pragma once

#include "Data/Model/LinkPreviewVocabulary.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolvin {

// Site branding. JSON keys "icon_url", "logo_url", "accent_color", "fallback_image_url".
struct LPBranding {
    std::optional<std::string> iconURL {};
    std::optional<std::string> logoURL {};
    std::optional<std::string> accentColor {};
    std::optional<std::string> fallbackImageURL {};

    AnyCodableValue toJSON() const;
    static LPBranding fromJSON(const AnyCodableValue& json);
};

// A call to action a page offers.
struct LPAction {
    enum class Intent {
        open,
        buy,
        book,
        contact,
        share,
        save,
        viewProfile,
        enroll,
        download,
        subscribe,
        register_,
        learnMore,
        unknown,
    };

    std::string label {};
    std::optional<std::string> url {};
    Intent intent = Intent::unknown;
    std::optional<int64_t> priority;
    std::optional<std::string> target {};

    // label "::" url, or label "::none".
    std::string id() const;
    // The URL trimmed of white space; absent when nothing is left.
    std::optional<std::string> resolvedURL() const;

    AnyCodableValue toJSON() const;
    static LPAction fromJSON(const AnyCodableValue& json);
};

template<>
struct EnumTraits<LPAction::Intent> {
    using Intent = LPAction::Intent;
    static constexpr std::string_view name = "Intent";
    static constexpr Intent unknown = Intent::unknown;
    static constexpr std::array values {
        std::pair { Intent::open, std::string_view("open") },
        std::pair { Intent::buy, std::string_view("buy") },
        std::pair { Intent::book, std::string_view("book") },
        std::pair { Intent::contact, std::string_view("contact") },
        std::pair { Intent::share, std::string_view("share") },
        std::pair { Intent::save, std::string_view("save") },
        std::pair { Intent::viewProfile, std::string_view("view_profile") },
        std::pair { Intent::enroll, std::string_view("enroll") },
        std::pair { Intent::download, std::string_view("download") },
        std::pair { Intent::subscribe, std::string_view("subscribe") },
        std::pair { Intent::register_, std::string_view("register") },
        std::pair { Intent::learnMore, std::string_view("learn_more") },
        std::pair { Intent::unknown, std::string_view("unknown") },
    };
};

// One media item. `aspect` is stored as given, never derived.
struct LPMedia {
    std::string url {};
    std::optional<double> width {};
    std::optional<double> height {};
    std::optional<double> aspect {};
    std::optional<std::string> alt {};
    std::optional<LPMediaRole> role {};
    std::optional<int64_t> priority;
    std::optional<bool> safe {};

    const std::string& id() const { return url; }

    AnyCodableValue toJSON() const;
    static LPMedia fromJSON(const AnyCodableValue& json);
};

struct LPMetadataEntry {
    std::string key {};
    std::string value {};

    const std::string& id() const { return key; }

    AnyCodableValue toJSON() const;
    static LPMetadataEntry fromJSON(const AnyCodableValue& json);
};

struct LPNamedValue {
    std::string label {};
    std::string value {};

    const std::string& id() const { return label; }

    AnyCodableValue toJSON() const;
    static LPNamedValue fromJSON(const AnyCodableValue& json);
};

// One line of a product's technical details ("Weight: 1.2 kg").
struct LPSpec {
    std::string label {};
    std::string value {};

    const std::string& id() const { return label; }

    AnyCodableValue toJSON() const;
    static LPSpec fromJSON(const AnyCodableValue& json);
};

// A person, organisation or other entity related to a page. Read tolerantly: only
// "kind" and "name" can fail the read.
struct LPEntity {
    LPEntityKind kind = LPEntityKind::unknown;
    std::string name {};
    std::optional<std::string> handle {};
    std::optional<std::string> role {};
    std::optional<std::string> url {};
    std::optional<std::string> avatarURL {};
    std::optional<std::vector<LPMetadataEntry>> metadata {};

    // kind "::" name "::" the first of handle, role and url (empty when none).
    std::string id() const;

    AnyCodableValue toJSON() const;
    static LPEntity fromJSON(const AnyCodableValue& json);
};

// The article-like content of a page.
struct LPContent {
    std::string title {};
    std::optional<std::string> subtitle {};
    std::optional<std::string> summary {};
    std::optional<std::string> publishedAt {};
    std::optional<std::string> updatedAt {};
    std::optional<double> readingTimeMinutes {};
    std::optional<std::string> section {};
    std::optional<std::vector<std::string>> breadcrumbs {};

    // A copy whose title and summary are replaced by the given texts, trimmed, when
    // they are not blank.
    LPContent overriding(const std::optional<std::string>& title, const std::optional<std::string>& summary) const;

    AnyCodableValue toJSON() const;
    static LPContent fromJSON(const AnyCodableValue& json);
};

// One statistic with a text, number or integer value.
struct LPStat {
    struct Value {
        std::variant<std::string, double, int64_t> value;

        static Value s(std::string text) { return { std::move(text) }; }
        static Value n(double number) { return { number }; }
        static Value i(int64_t integer) { return { integer }; }

        // Text unchanged, integers in decimal, numbers in their shortest form with a
        // fraction always shown ("3.0").
        std::string display() const;

        // A bare JSON scalar: an integer (a whole double too, as its JSON text reads),
        // else a number, else a string.
        AnyCodableValue toJSON() const;
        static Value fromJSON(const AnyCodableValue& json);
    };

    std::string label {};
    Value value {};

    const std::string& id() const { return label; }

    AnyCodableValue toJSON() const;
    static LPStat fromJSON(const AnyCodableValue& json);
};

struct LPRating {
    double value = 0;
    std::optional<double> count {};
    std::optional<double> max {};

    AnyCodableValue toJSON() const;
    static LPRating fromJSON(const AnyCodableValue& json);
};

// A layout hint: a variant name and the order of the card's components.
struct LPLayout {
    std::optional<std::string> variant {};
    std::optional<std::vector<LPComponent>> order {};

    AnyCodableValue toJSON() const;
    static LPLayout fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
