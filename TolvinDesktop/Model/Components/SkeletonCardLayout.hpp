// The loading placeholder of a link card: flat grey blocks on a white card imitating an
// image, two title lines, note lines, key-value rows and a link line, each block swept by
// a highlight that starts a little later than the one above it. Everything is placed here
// in card points, so the live placeholder, its picture and the tests share one layout.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

#include <array>
#include <optional>
#include <vector>

namespace tolvin::desktop {

enum class SkeletonVariant { minimal = 1, standard = 2, withRows = 3, detailed = 4, full = 5 };

struct SkeletonVariantTraits {
    double imageFraction;
    int noteLines;
    int rowCount;
    bool showLink;

    static SkeletonVariantTraits of(SkeletonVariant variant);
    // None outside 1 … 5.
    static std::optional<SkeletonVariant> fromRawValue(int rawValue);
    static constexpr std::array allCases { SkeletonVariant::minimal, SkeletonVariant::standard, SkeletonVariant::withRows,
        SkeletonVariant::detailed, SkeletonVariant::full };
};

struct SkeletonBlockLayout {
    Rect frame;
    double cornerRadius;
    // Seconds after the card is shown before the block's highlight starts.
    double delay;
    Rgba color;
};

struct SkeletonRowLayout {
    Rect frame;
    double delay;
};

struct SkeletonCardLayout {
    static constexpr double padding = 12;
    static constexpr double cornerRadius = 5;
    static constexpr double borderWidth = 1;
    // One sweep of the highlight, in seconds.
    static constexpr double shimmerDuration = 1.5;
    static constexpr double shimmerCornerRadius = 4;
    static constexpr double rowHeight = 48;
    static constexpr Rgba blockGray { 0.92, 0.92, 0.92, 1 };
    static constexpr Rgba rowGray { 0.96, 0.96, 0.96, 1 };
    static constexpr Rgba defaultBorderColor { 0, 0, 0, 0.07 };
    // The placeholder both the card wrapper and the canvas show: full, 360 wide.
    static constexpr SkeletonVariant placeholderVariant = SkeletonVariant::full;
    static constexpr double placeholderWidth = 360;

    Size size;
    // The shimmering blocks, top to bottom.
    std::vector<SkeletonBlockLayout> blocks;
    // The key-value rows' backgrounds (row grey, radius 5), drawn under their blocks.
    std::vector<SkeletonRowLayout> rows;

    static SkeletonCardLayout make(SkeletonVariant variant, double cardWidth);
};

// The highlight over a block `width` wide at `phase` (0 … 1): a band 0.6 × width wide whose
// leading edge is at phase × 1.6 × width − 0.3 × width, so it starts centred on the
// block's leading edge and ends wholly past its trailing edge.
struct ShimmerBand {
    static constexpr double peakOpacity = 0.4;
    static constexpr double blurRadius = 4;
    double minX;
    double width;

    static ShimmerBand at(double phase, double blockWidth);
};

} // namespace tolvin::desktop
