// The older enveloped form of a preview's category details: a page-type tag under
// "variant" and that category's detail record, if any, under "payload".
#pragma once

#include "Data/Model/LinkPreviewCategoryDetails.hpp"

#include <optional>
#include <variant>

namespace tolvin {

struct LinkPreviewLegacyDetail {
    // The ten tags, in case order; read strictly (there is no "unknown").
    enum class Variant {
        commerce,
        entity,
        profileOrg,
        article,
        news,
        documentation,
        gallery,
        places,
        event,
        generic,
    };

    // One alternative per case, in the order of `Variant`; a case may carry no record.
    using Case = std::variant<
        std::optional<LPCommerceDetails>,
        std::optional<LPEntityDetails>,
        std::optional<LPProfileDetails>,
        std::optional<LPArticleDetails>,
        std::optional<LPNewsDetails>,
        std::optional<LPDocumentationDetails>,
        std::optional<LPGalleryDetails>,
        std::optional<LPPlaceDetails>,
        std::optional<LPEventDetails>,
        std::optional<LPGenericDetails>>;

    Case value {};

    // The case of `Details`, with or without a record.
    template<typename Details>
    static LinkPreviewLegacyDetail make(std::optional<Details> details)
    {
        return { Case(std::in_place_type<std::optional<Details>>, std::move(details)) };
    }

    Variant variant() const { return static_cast<Variant>(value.index()); }

    AnyCodableValue toJSON() const;
    static LinkPreviewLegacyDetail fromJSON(const AnyCodableValue& json);
};

template<>
struct EnumTraits<LinkPreviewLegacyDetail::Variant> {
    using Variant = LinkPreviewLegacyDetail::Variant;
    static constexpr std::string_view name = "Variant";
    static constexpr std::array values {
        std::pair { Variant::commerce, std::string_view("commerce") },
        std::pair { Variant::entity, std::string_view("entity") },
        std::pair { Variant::profileOrg, std::string_view("profile_org") },
        std::pair { Variant::article, std::string_view("article") },
        std::pair { Variant::news, std::string_view("news") },
        std::pair { Variant::documentation, std::string_view("documentation") },
        std::pair { Variant::gallery, std::string_view("gallery_media") },
        std::pair { Variant::places, std::string_view("places") },
        std::pair { Variant::event, std::string_view("event") },
        std::pair { Variant::generic, std::string_view("generic") },
    };
};

} // namespace tolvin
