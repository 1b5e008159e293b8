#include "Data/Model/SocialEmbedProvider.hpp"

namespace tolvin {

namespace {

constexpr std::array<std::string_view, 3> openGraphTitleKeys { "og:title", "twitter:title", "title" };
constexpr std::array<std::string_view, 3> openGraphDescriptionKeys { "og:description", "twitter:description", "description" };
constexpr std::array<std::string_view, 4> openGraphImageKeys { "og:image", "twitter:image", "og:image:url", "twitter:image:src" };

// X serves its own card tags first; the others are read Open Graph first.
constexpr std::array profiles {
    SocialEmbedProfile {
        LPCategory::news,
        "X (formerly Twitter)",
        { "twitter:title", "og:title", "title" },
        { "twitter:description", "og:description", "description" },
        { "twitter:image", "og:image", "twitter:image:src", "og:image:url" },
        { "x.com", "twitter.com" },
    },
    SocialEmbedProfile { LPCategory::news, "Reddit", openGraphTitleKeys, openGraphDescriptionKeys, openGraphImageKeys, { "reddit.com", "redd.it" } },
    SocialEmbedProfile { LPCategory::media, "YouTube", openGraphTitleKeys, openGraphDescriptionKeys, openGraphImageKeys, { "youtube.com", "youtu.be" } },
    SocialEmbedProfile { LPCategory::media, "Instagram", openGraphTitleKeys, openGraphDescriptionKeys, openGraphImageKeys, { "instagram.com", "instagr.am" } },
};

} // namespace

const SocialEmbedProfile& socialEmbedProfile(SocialEmbedProvider provider)
{
    return profiles[static_cast<size_t>(provider)];
}

} // namespace tolvin
