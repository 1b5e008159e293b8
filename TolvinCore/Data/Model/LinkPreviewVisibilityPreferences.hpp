// Card by card, how a link card departs from the default presentation of its preview:
// the preview fields it shows, the expanded sections it hides and whether its hero
// image is hidden.
#pragma once

#include "Data/Model/LinkPreviewModels.hpp"
#include "Platform/Uuid.hpp"

#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace tolvin {

// A preview field a link card can show; the raw value is also its id.
enum class LinkPreviewCardField {
    byline,
    summary,
    highlights,
    stats,
};

template<>
struct EnumTraits<LinkPreviewCardField> {
    static constexpr std::string_view name = "LinkPreviewCardField";
    static constexpr std::array values {
        std::pair { LinkPreviewCardField::byline, std::string_view("byline") },
        std::pair { LinkPreviewCardField::summary, std::string_view("summary") },
        std::pair { LinkPreviewCardField::highlights, std::string_view("highlights") },
        std::pair { LinkPreviewCardField::stats, std::string_view("stats") },
    };
};

// A section of an expanded link card that can be hidden; the raw value is also its id.
enum class LinkPreviewExpandedSection {
    siteLink,
    commerceSummary,
    profileMeasurements,
    profileMetrics,
    profileAvailability,
    profileNotableWork,
    profileContacts,
    documentationSections,
    documentationReferences,
    documentationPrerequisites,
    stats,
    features,
    specs,
    tags,
};

template<>
struct EnumTraits<LinkPreviewExpandedSection> {
    using Section = LinkPreviewExpandedSection;
    static constexpr std::string_view name = "LinkPreviewExpandedSection";
    static constexpr std::array values {
        std::pair { Section::siteLink, std::string_view("siteLink") },
        std::pair { Section::commerceSummary, std::string_view("commerceSummary") },
        std::pair { Section::profileMeasurements, std::string_view("profileMeasurements") },
        std::pair { Section::profileMetrics, std::string_view("profileMetrics") },
        std::pair { Section::profileAvailability, std::string_view("profileAvailability") },
        std::pair { Section::profileNotableWork, std::string_view("profileNotableWork") },
        std::pair { Section::profileContacts, std::string_view("profileContacts") },
        std::pair { Section::documentationSections, std::string_view("documentationSections") },
        std::pair { Section::documentationReferences, std::string_view("documentationReferences") },
        std::pair { Section::documentationPrerequisites, std::string_view("documentationPrerequisites") },
        std::pair { Section::stats, std::string_view("stats") },
        std::pair { Section::features, std::string_view("features") },
        std::pair { Section::specs, std::string_view("specs") },
        std::pair { Section::tags, std::string_view("tags") },
    };
};

// Display titles ("Byline", "Source link").
std::string_view label(LinkPreviewCardField field);
std::string_view label(LinkPreviewExpandedSection section);

struct LinkPreviewVisibilityPreferences {
    // The settings of one card; an absent field means the default.
    struct CardPreferences {
        // Present: exactly these fields are shown, none when the set is empty.
        std::optional<std::set<LinkPreviewCardField>> previewFields {};
        std::optional<std::set<LinkPreviewExpandedSection>> hiddenSections {};
        std::optional<bool> heroHidden {};

        // No setting at all. A present but empty `previewFields` is a setting: the
        // card shows no preview field.
        bool isEmpty() const;

        AnyCodableValue toJSON() const;
        static CardPreferences fromJSON(const AnyCodableValue& json);

        bool operator==(const CardPreferences&) const = default;
    };

    // Only cards with at least one setting are kept by the setters.
    std::map<Uuid, CardPreferences> cards {};

    // The byline alone, for every category.
    static std::set<LinkPreviewCardField> defaultPreviewFields(LPCategory pageType);

    std::set<LinkPreviewCardField> visiblePreviewFields(std::optional<Uuid> nodeID, LPCategory pageType) const;
    bool isPreviewFieldEnabled(LinkPreviewCardField field, std::optional<Uuid> nodeID, LPCategory pageType) const;
    std::set<LinkPreviewExpandedSection> hiddenSections(std::optional<Uuid> nodeID, LPCategory pageType) const;
    bool isSectionHidden(LinkPreviewExpandedSection section, std::optional<Uuid> nodeID, LPCategory pageType) const;
    bool isHeroHidden(std::optional<Uuid> nodeID) const;

    // Each returns whether the record changed, so a holder knows whether to save.
    bool setPreviewField(LinkPreviewCardField field, bool enabled, Uuid nodeID, LPCategory pageType);
    bool setExpandedSection(LinkPreviewExpandedSection section, bool hidden, Uuid nodeID, LPCategory pageType);
    bool setHeroHidden(bool hidden, Uuid nodeID);

    // {"cards": {"<UUID>": {…}}}; "cards" is required.
    AnyCodableValue toJSON() const;
    static LinkPreviewVisibilityPreferences fromJSON(const AnyCodableValue& json);

    bool operator==(const LinkPreviewVisibilityPreferences&) const = default;

private:
    const CardPreferences* entry(std::optional<Uuid> nodeID) const;
    void setEntry(CardPreferences entry, Uuid nodeID);
};

} // namespace tolvin
