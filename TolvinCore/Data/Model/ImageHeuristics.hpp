// Judging the images found on a page: junk, too small, display score and ranking.
#pragma once

#include "Data/Model/NormalizedPayload.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace tolvin {

struct ImageHeuristics {
    ImageHeuristics() = delete;

    // An image whose longer side is below this is too small to rank for display.
    static constexpr double minimumUsefulImageMaxSide = 196;

    // Site chrome, icons, tracking pixels, analytics beacons and half-built
    // image-transform URLs.
    static bool isProbablyJunk(std::string_view url);

    // True only when both sides are known and positive and the longer is below the minimum.
    static bool isTooSmall(std::optional<double> width, std::optional<double> height, double minMaxSide);
    // Also too small when the URL names a smaller size, whatever the stated one.
    static bool isTooSmall(const NormalizedImage& image, double minMaxSide);

    // An area in square pixels, halved outside the aspect window [0.5, 2.5].
    static double score(std::optional<double> width, std::optional<double> height, std::optional<double> aspect);

    // The images worth showing, best first: junk dropped, small ones only when nothing
    // larger is left; equal scores keep their order.
    static std::vector<NormalizedImage> rankedDisplayCandidates(const std::vector<NormalizedImage>& images);
};

} // namespace tolvin
