#include "Data/Model/StyleExample.hpp"

#include "Platform/JsonCoding.hpp"

#include <charconv>

namespace tolvin {

namespace {

// The double whose shortest text is the float's shortest text, so 0.1f is written
// "0.1" and not "0.10000000149011612", and reads back as the same float.
double widenedKeepingDigits(float value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double widened = value;
    std::from_chars(text, written.ptr, widened);
    return widened;
}

} // namespace

StyleExample StyleExample::withFieldLabels(std::string title, std::optional<std::string> pageType, std::vector<std::string> fieldLabels, float similarityScore)
{
    return {
        .title = std::move(title),
        .pageType = std::move(pageType),
        .visibleFields = fieldLabels,
        .allFields = fieldLabels,
        .similarityScore = similarityScore,
    };
}

std::optional<std::string> StyleExample::jsonString() const
{
    try {
        return toJSON().serialized();
    } catch (const EncodingError&) {
        return std::nullopt;
    }
}

AnyCodableValue StyleExample::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("title", title);
    writer.encodeIfPresent("pageType", pageType);
    writer.encode("visibleFields", visibleFields);
    writer.encode("allFields", allFields);
    writer.encode("similarityScore", widenedKeepingDigits(similarityScore));
    return writer.finish();
}

StyleExample StyleExample::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .title = reader.decode<std::string>("title"),
        .pageType = reader.decodeIfPresent<std::string>("pageType"),
        .visibleFields = reader.decode<std::vector<std::string>>("visibleFields"),
        .allFields = reader.decode<std::vector<std::string>>("allFields"),
        .similarityScore = reader.decode<float>("similarityScore"),
    };
}

} // namespace tolvin
