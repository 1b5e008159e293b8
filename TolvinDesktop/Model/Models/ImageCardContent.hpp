// The content of an image card: the image with its crop, rotation, flips, colour and
// blur adjustments and the pencil strokes drawn over it. Crop rectangles and stroke
// points are fractions of the whole, uncropped image: (0, 0) top left, (1, 1) bottom right.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin::desktop {

struct CardAction;

// One pencil stroke. JSON: "color" (required), "lineWidth" (3 when missing) and "points"
// (required), the points as one flat array x0, y0, x1, y1, …
struct ImageDrawingStroke {
    std::vector<Point> points {};
    // Colour text, as the pencil writes it ("#000000").
    std::string color {};
    double lineWidth = 3.0;

    bool operator==(const ImageDrawingStroke& other) const
    {
        return points == other.points && valuesEqual(color, other.color) && lineWidth == other.lineWidth;
    }
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    // Numbers are read in pairs; a last number without a partner is dropped.
    static ImageDrawingStroke fromJSON(const AnyCodableValue& json);
};

struct ImageCardContent {
    // Stored as read, without clamping; views take normalizedRect().
    struct CropRect {
        double x = 0;
        double y = 0;
        double width = 1;
        double height = 1;

        // A crop of the part of `rect` inside the image; absent when nothing of it is
        // inside (also when it only touches an edge) or its size is not positive.
        static std::optional<CropRect> normalized(const Rect& rect);
        // The stored rectangle clamped into the unit square; NaN reads as 0.
        Rect normalizedRect() const;

        auto members() const { return std::tie(x, y, width, height); }
        bool operator==(const CropRect&) const = default;
        void hash(Hasher& hasher) const { hasher.combine(members()); }
        AnyCodableValue toJSON() const;
        static CropRect fromJSON(const AnyCodableValue& json);
    };

    // All four 0 when neutral; nothing is clamped here. All four keys are required.
    struct Adjustments {
        double contrast = 0;
        double saturation = 0;
        double exposure = 0;
        double blur = 0;

        auto members() const { return std::tie(contrast, saturation, exposure, blur); }
        bool operator==(const Adjustments&) const = default;
        void hash(Hasher& hasher) const { hasher.combine(members()); }
        AnyCodableValue toJSON() const;
        static Adjustments fromJSON(const AnyCodableValue& json);
    };

    std::optional<std::string> summary {};
    // URL text; required.
    std::string url {};
    std::optional<CropRect> cropRect {};
    // Whole degrees, read and written unchanged (the accessors keep it in 0...359).
    int64_t rotation = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    // Oldest first.
    std::vector<ImageDrawingStroke> drawings {};
    std::optional<Adjustments> adjustments {};

    // Rotate, flip, reset the crop, set and reset the adjustments.
    static const std::vector<CardAction>& baseActions();

    auto members() const { return std::tie(summary, url, cropRect, rotation, flipHorizontal, flipVertical, drawings, adjustments); }
    bool operator==(const ImageCardContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static ImageCardContent fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
