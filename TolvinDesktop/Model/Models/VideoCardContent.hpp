// The content of a video card: a local or remote video file, or an Instagram reel shown
// through an embed page, with its playback settings.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Url.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>
#include <utility>

namespace tolvin::desktop {

struct CardAction;

struct VideoCardContent {
    enum class VideoSourceType { local, remoteFile, instagramEmbed };

    std::optional<std::string> summary {};
    // URL text: the file, or the address an embed was made from; required.
    std::string url {};
    // Reads leniently inside the record: any unknown text is `local`.
    VideoSourceType sourceType = VideoSourceType::local;
    std::optional<std::string> thumbnailURL {};
    bool autoplay = false;
    bool muted = false;
    bool looping = false;
    // A whole HTML page shown instead of a player.
    std::optional<std::string> embedHTML {};

    // None.
    static const std::vector<CardAction>& baseActions();

    // The lower-case path extensions of direct video files.
    static const std::set<std::string>& supportedVideoExtensions();

    // The shortcode of an Instagram reel address (/reel/<code> or /reels/<code> on a host
    // containing Instagram's domain). A shortcode is letters, digits, "_" and "-" only;
    // anything else gives none, so it can never carry markup into an embed page.
    static std::optional<std::string> extractInstagramShortcode(const Url& from);
    // A black, borderless, full-window page framing the reel's embed address; the
    // shortcode is percent-encoded for a URL path.
    static std::string generateInstagramEmbed(std::string_view shortcode);

    auto members() const { return std::tie(summary, url, sourceType, thumbnailURL, autoplay, muted, looping, embedHTML); }
    bool operator==(const VideoCardContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static VideoCardContent fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::VideoCardContent::VideoSourceType> {
    using Type = desktop::VideoCardContent::VideoSourceType;
    static constexpr std::string_view name = "VideoSourceType";
    static constexpr std::array values {
        std::pair { Type::local, std::string_view("local") },
        std::pair { Type::remoteFile, std::string_view("remoteFile") },
        std::pair { Type::instagramEmbed, std::string_view("instagramEmbed") },
    };
};
