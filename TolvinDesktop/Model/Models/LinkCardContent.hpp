// The content of a link card: a web page or a local file with its images, note, body,
// an optional conversation about it, typed rows and the switches that hide its parts.
#pragma once

#include "Canvas/ChatContent.hpp"
#include "Model/Models/CardRowItem.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin::desktop {

struct CardAction;

enum class LinkCardSource { remote, local };

// JSON: every key but "url" may be missing; the four optional fields are left out when
// absent, everything else is always written. "source" reads leniently (anything but
// "local" is remote).
struct LinkCardContent {
    LinkCardSource source = LinkCardSource::remote;
    // A web URL, or a file URL's text for a local card; not checked as a URL.
    std::string url {};
    // URL texts, the hero image first.
    std::vector<std::string> images {};
    std::optional<double> heroImageAspectRatio {};
    // Carried as given, never clamped to `images`.
    int64_t currentImageIndex = 0;
    std::string note {};
    std::optional<std::string> summary {};
    std::string richText {};
    std::optional<std::string> sanitizedHTML {};
    std::optional<node::ChatContent> chat {};
    std::vector<CardRowItem> rowItems {};
    std::vector<CardRowItem> availableFields {};
    std::vector<std::string> availableImages {};
    std::vector<CardRowItem> hiddenRowItems {};
    bool isLoading = false;
    bool showsExpandedImages = false;
    bool isImageHidden = false;
    bool isTitleHidden = false;
    bool isNoteHidden = false;
    bool isLinkHidden = false;
    bool isTemplate = false;
    bool usesManualSize = false;

    // The four row-adding actions.
    static const std::vector<CardAction>& baseActions();

    auto members() const
    {
        return std::tie(source, url, images, heroImageAspectRatio, currentImageIndex, note, summary, richText, sanitizedHTML, chat,
            rowItems, availableFields, availableImages, hiddenRowItems, isLoading, showsExpandedImages, isImageHidden, isTitleHidden,
            isNoteHidden, isLinkHidden, isTemplate, usesManualSize);
    }
    bool operator==(const LinkCardContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static LinkCardContent fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::LinkCardSource> {
    static constexpr std::string_view name = "LinkCardSource";
    static constexpr std::array values {
        std::pair { desktop::LinkCardSource::remote, std::string_view("remote") },
        std::pair { desktop::LinkCardSource::local, std::string_view("local") },
    };
};
