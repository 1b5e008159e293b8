/*
 * Converts placed cards to JSON text and back. encodeArray and decodeArray handle the whole list,
 * with toJSON and fromJSON describing one element each, so the keys in the two must stay in step.
 * The fromJSON methods throw on bad input, and decodeArray turns that into an empty result.
 */
#include "Model/ViewModels/CanvasClipboardCard.hpp"

#include "Platform/Base64.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/JsonWriter.hpp"

namespace tolvin::desktop {

AnyCodableValue ClipboardResourceBlob::toJSON() const
{
    // File content need not be valid text, which a JSON string must be, so it is written as
    // Base64: the bytes of `Man` become `TWFu`.
    return JsonKeyedWriter().encode("data", Base64::encode(std::vector<uint8_t>(data.begin(), data.end()))).finish();
}

ClipboardResourceBlob ClipboardResourceBlob::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    const auto bytes = Base64::decode(reader.decode<std::string>("data"));
    if (!bytes)
        throw DecodingError(DecodingError::Kind::dataCorrupted, { "data" }, "Encountered Data is not valid Base64.");
    return { std::string(bytes->begin(), bytes->end()) };
}

AnyCodableValue CanvasClipboardCard::toJSON() const
{
    // Absent optionals leave their key out, matching decodeIfPresent on the way back. The position
    // is an array with x first, so x 3 and y 4 give [3, 4].
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("card", card)
        .encode("position", std::vector<double> { position.x, position.y })
        .encodeIfPresent("parentID", parentID)
        .encode("zIndex", zIndex)
        .encode("actualWidth", actualWidth)
        .encode("actualHeight", actualHeight)
        .encodeIfPresent("snapConstraints", snapConstraints)
        .encodeIfPresent("embeddedResources", embeddedResources)
        .finish();
}

CanvasClipboardCard CanvasClipboardCard::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    CanvasClipboardCard result;
    result.id = reader.decode<Uuid>("id");
    result.card = reader.decode<CardData>("card");
    const auto position = reader.decode<std::vector<double>>("position");
    // The length must be checked before the two elements are read. An array of any other length
    // decodes as a vector without complaint, so the error and its key are supplied here.
    if (position.size() != 2)
        throw DecodingError::dataCorrupted("Expected a point of two numbers.").prefixed("position");
    result.position = { position[0], position[1] };
    result.parentID = reader.decodeIfPresent<Uuid>("parentID");
    result.zIndex = reader.decode<int64_t>("zIndex");
    result.actualWidth = reader.decode<double>("actualWidth");
    result.actualHeight = reader.decode<double>("actualHeight");
    result.snapConstraints = reader.decodeIfPresent<CardSnapConstraints>("snapConstraints");
    result.embeddedResources = reader.decodeIfPresent<std::map<std::string, ClipboardResourceBlob>>("embeddedResources");
    return result;
}

std::string CanvasClipboardCard::encodeArray(const std::vector<CanvasClipboardCard>& cards)
{
    std::string json;
    writeJson(json, toJSONValue(cards), JsonWriteOptions {});
    return json;
}

std::optional<std::vector<CanvasClipboardCard>> CanvasClipboardCard::decodeArray(std::string_view json)
{
    try {
        return decodeJSON<std::vector<CanvasClipboardCard>>(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tolvin::desktop
