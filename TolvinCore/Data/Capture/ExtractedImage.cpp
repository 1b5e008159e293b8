/*
 * Converts images and their srcset entries to and from JSON objects through a keyed writer and
 * reader. Each key string stands once in toJSON and once in fromJSON, so a rename must touch both
 * or written data no longer reads back.
 */
#include "Data/Capture/ExtractedImage.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue SrcsetEntry::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("url", url);
    writer.encode("descriptor", descriptor);
    return writer.finish();
}

SrcsetEntry SrcsetEntry::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .url = reader.decode<std::string>("url"),
        .descriptor = reader.decode<std::string>("descriptor"),
    };
}

AnyCodableValue ExtractedImage::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("url", url);
    // Optional fields are paired: encodeIfPresent here, decodeIfPresent in fromJSON.
    writer.encodeIfPresent("width", width);
    writer.encodeIfPresent("height", height);
    writer.encodeIfPresent("alt", alt);
    writer.encode("score", score);
    writer.encodeIfPresent("srcsetVariants", srcsetVariants);
    return writer.finish();
}

ExtractedImage ExtractedImage::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Designated initializers must follow the order in which the struct declares its fields, so a
    // new field takes the same place here.
    return {
        .url = reader.decode<std::string>("url"),
        .width = reader.decodeIfPresent<double>("width"),
        .height = reader.decodeIfPresent<double>("height"),
        .alt = reader.decodeIfPresent<std::string>("alt"),
        .score = reader.decode<double>("score"),
        .srcsetVariants = reader.decodeIfPresent<std::vector<SrcsetEntry>>("srcsetVariants"),
    };
}

} // namespace tolvin
