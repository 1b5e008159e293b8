// The four social sites whose links are previewed from the metadata they serve to the
// link crawlers of messaging applications, and what the previews read of each.
#pragma once

#include "Data/Model/LinkPreviewModels.hpp"

#include <array>
#include <string_view>

namespace tolvin {

enum class SocialEmbedProvider { x, reddit, youtube, instagram };

struct SocialEmbedProfile {
    LPCategory category;
    std::string_view fallbackSiteName;
    // Meta keys (property or name) in the order they are tried.
    std::array<std::string_view, 3> titleMetaKeys;
    std::array<std::string_view, 3> descriptionMetaKeys;
    std::array<std::string_view, 4> imageMetaKeys;
    // The site's main domain, then its secondary one; subdomains belong to the site.
    std::array<std::string_view, 2> domains;
};

const SocialEmbedProfile& socialEmbedProfile(SocialEmbedProvider provider);

} // namespace tolvin
