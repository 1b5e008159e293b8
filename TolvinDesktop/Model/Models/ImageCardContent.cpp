/*
 * Stores image cards as JSON and clamps crop rectangles to the image. Strokes, crop and
 * adjustments have their own converters, which the card's converters use for its nested values.
 * Reading a crop keeps its numbers as they are; the two normalising methods do the clamping, one
 * turning a rectangle into a crop or nothing, the other turning a stored crop into a rectangle
 * within the unit square.
 */
#include "Model/Models/ImageCardContent.hpp"

#include "Model/Models/CardFieldCoding.hpp"
#include "Platform/JsonCoding.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// Into 0...1, NaN as 0.
double clampedUnit(double value)
{
    // The negated comparison is also true for NaN, which a plain value <= 0 would miss.
    if (!(value > 0))
        return 0;
    return std::min(value, 1.0);
}

} // namespace

void ImageDrawingStroke::hash(Hasher& hasher) const
{
    // The point count goes in first, marking where the points end and the colour and width begin.
    hasher.combine(points.size());
    for (const Point& point : points) {
        hasher.combine(point.x);
        hasher.combine(point.y);
    }
    hasher.combine(color);
    hasher.combine(lineWidth);
}

// Two points (0.1, 0.2) and (0.3, 0.4) become 0.1, 0.2, 0.3, 0.4, hence the reservation of twice
// the point count.
AnyCodableValue ImageDrawingStroke::toJSON() const
{
    JsonArray flat;
    flat.reserve(points.size() * 2);
    for (const Point& point : points) {
        flat.emplace_back(point.x);
        flat.emplace_back(point.y);
    }
    return JsonKeyedWriter().encode("color", color).encode("lineWidth", lineWidth).encode("points", AnyCodableValue(std::move(flat))).finish();
}

ImageDrawingStroke ImageDrawingStroke::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    ImageDrawingStroke stroke;
    stroke.color = reader.decode<std::string>("color");
    stroke.lineWidth = reader.decode("lineWidth", 3.0);
    const auto numbers = reader.decode<std::vector<double>>("points");
    // Testing i + 1 keeps the partner index in range and works for an empty array, where size() -
    // 1 would wrap around. Three numbers give one point.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        stroke.points.push_back({ numbers[i], numbers[i + 1] });
    return stroke;
}

std::optional<ImageCardContent::CropRect> ImageCardContent::CropRect::normalized(const Rect& rect)
{
    // Rejects zero, negative and NaN sizes before any clamping.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return std::nullopt;
    const double x = clampedUnit(rect.minX());
    // The far edge is held between x and 1, so the width cannot be negative. A rectangle from -0.2
    // to 0.5 gives x 0 and width 0.5; one starting at 1 gives width 0 and no crop.
    const double width = std::min(1.0, std::max(rect.maxX(), x)) - x;
    if (!(width > 0))
        return std::nullopt;
    const double y = clampedUnit(rect.minY());
    const double height = std::min(1.0, std::max(rect.maxY(), y)) - y;
    if (!(height > 0))
        return std::nullopt;
    return CropRect { x, y, width, height };
}

Rect ImageCardContent::CropRect::normalizedRect() const
{
    // Clamps one axis: the start goes into 0…1, a negative or NaN extent counts as 0, and the end
    // is cut at 1. Start 0.75 with extent 0.5 gives 0.75 and 0.25.
    const auto span = [](double origin, double extent) {
        const double start = clampedUnit(origin);
        double end = start + (extent > 0 ? extent : 0);
        if (!(end >= start))
            end = start;
        return std::pair { start, std::min(end, 1.0) - start };
    };
    const auto [left, spanX] = span(x, width);
    const auto [top, spanY] = span(y, height);
    return { left, top, spanX, spanY };
}

AnyCodableValue ImageCardContent::CropRect::toJSON() const
{
    return JsonKeyedWriter().encode("x", x).encode("y", y).encode("width", width).encode("height", height).finish();
}

ImageCardContent::CropRect ImageCardContent::CropRect::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .x = reader.decode<double>("x"),
        .y = reader.decode<double>("y"),
        .width = reader.decode<double>("width"),
        .height = reader.decode<double>("height"),
    };
}

AnyCodableValue ImageCardContent::Adjustments::toJSON() const
{
    return JsonKeyedWriter()
        .encode("contrast", contrast)
        .encode("saturation", saturation)
        .encode("exposure", exposure)
        .encode("blur", blur)
        .finish();
}

// No adjustment has a default: a card without any leaves out the whole object instead of part of
// it.
ImageCardContent::Adjustments ImageCardContent::Adjustments::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .contrast = reader.decode<double>("contrast"),
        .saturation = reader.decode<double>("saturation"),
        .exposure = reader.decode<double>("exposure"),
        .blur = reader.decode<double>("blur"),
    };
}

// An absent crop or adjustment object is omitted, which keeps "none set" distinct from a
// full-image crop or all-zero adjustments.
AnyCodableValue ImageCardContent::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("url", url)
        .encodeIfPresent("cropRect", cropRect)
        .encode("rotation", rotation)
        .encode("flipHorizontal", flipHorizontal)
        .encode("flipVertical", flipVertical)
        .encode("drawings", drawings)
        .encodeIfPresent("adjustments", adjustments)
        .finish();
}

// Only the URL has to be there for a card to be read; a missing rotation is 0, missing flips are
// false and missing drawings an empty list.
ImageCardContent ImageCardContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .url = decodeURL(reader, "url"),
        .cropRect = reader.decodeIfPresent<CropRect>("cropRect"),
        .rotation = reader.decode<int64_t>("rotation", 0),
        .flipHorizontal = reader.decode("flipHorizontal", false),
        .flipVertical = reader.decode("flipVertical", false),
        .drawings = reader.decode("drawings", std::vector<ImageDrawingStroke>()),
        .adjustments = reader.decodeIfPresent<Adjustments>("adjustments"),
    };
}

} // namespace tolvin::desktop
