/*
 * Writes a card and its nested cards as keyed JSON and reads them back, going down the tree
 * through `children`. PointCoding stands between the card's position and its JSON form: toJSON
 * wraps the point in it and fromJSON unwraps it, and an absent position stays absent both ways.
 */
#include "Pipeline/ExportedNode.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace {

// A point as the two-element array [x, y].
struct PointCoding {
    Point point;

    AnyCodableValue toJSON() const { return JsonArray { point.x, point.y }; }
    static PointCoding fromJSON(const AnyCodableValue& value)
    {
        // The order is x, then y: [3, 4] gives x 3 and y 4. The length is checked before indexing,
        // so [3] or [3, 4, 5] throws instead of reading past the end or dropping a number.
        auto coordinates = fromJSONValue<std::vector<double>>(value);
        if (coordinates.size() != 2)
            throw DecodingError::dataCorrupted("Expected a point as an array of two numbers.");
        return { { coordinates[0], coordinates[1] } };
    }
};

std::optional<PointCoding> pointCoding(const std::optional<Point>& point)
{
    if (!point)
        return std::nullopt;
    return PointCoding { *point };
}

std::optional<Point> decodePosition(const JsonKeyedReader& reader)
{
    auto coding = reader.decodeIfPresent<PointCoding>("position");
    if (!coding)
        return std::nullopt;
    return coding->point;
}

} // namespace

AnyCodableValue ExportedNode::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("type", type)
        .encodeIfPresent("title", title)
        .encodeIfPresent("summary", summary)
        .encodeIfPresent("url", url)
        .encodeIfPresent("text", text)
        .encodeIfPresent("linkPreview", linkPreview)
        .encodeIfPresent("position", pointCoding(position))
        .encodeIfPresent("children", children)
        .finish();
}

ExportedNode ExportedNode::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // The values are positional and must follow the header's field order. `title`, `summary`,
    // `url` and `text` share one type, so swapping two of them would still compile and mix up
    // their contents.
    return {
        reader.decode<Uuid>("id"),
        reader.decode<std::string>("type"),
        reader.decodeIfPresent<std::string>("title"),
        reader.decodeIfPresent<std::string>("summary"),
        reader.decodeIfPresent<std::string>("url"),
        reader.decodeIfPresent<std::string>("text"),
        reader.decodeIfPresent<LinkPreview>("linkPreview"),
        decodePosition(reader),
        reader.decodeIfPresent<std::vector<ExportedNode>>("children"),
    };
}

} // namespace tolvin
