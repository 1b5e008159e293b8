/*
 * Converts a rich text card's content to a JSON object and back, with both directions sharing the
 * same keys, so a key renamed in one must be renamed in the other.
 */
#include "Model/Models/RichTextCardContent.hpp"

#include "Platform/Base64.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

AnyCodableValue RichTextCardContent::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encodeIfPresent("summary", summary).encode("markdown", markdown);
    // The RTF bytes go out as Base64 text, as JSON has no binary type; when unset, the key is left
    // out.
    if (rtfData)
        writer.encode("rtfData", Base64::encode(*rtfData));
    return writer.encodeIfPresent("backgroundColor", backgroundColor)
        .encode("fontScale", fontScale)
        .encodeIfPresent("fontName", fontName)
        .encodeIfPresent("textColor", textColor)
        .encodeIfPresent("sourceURL", sourceURL)
        .finish();
}

RichTextCardContent RichTextCardContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    RichTextCardContent content;
    content.summary = reader.decodeIfPresent<std::string>("summary");
    content.markdown = reader.decode<std::string>("markdown");
    // A missing key leaves `rtfData` unset, but text that does not decode fails the whole read:
    // carrying on without it would make the next `toJSON` drop the key.
    if (auto text = reader.decodeIfPresent<std::string>("rtfData")) {
        content.rtfData = Base64::decode(*text);
        if (!content.rtfData)
            throw DecodingError(DecodingError::Kind::dataCorrupted, { "rtfData" }, "Encountered Data is not valid Base64.");
    }
    content.backgroundColor = reader.decodeIfPresent<CodableColor>("backgroundColor");
    // Content without a scale reads as 1.0, which `toJSON` then writes out explicitly.
    content.fontScale = reader.decode("fontScale", 1.0);
    content.fontName = reader.decodeIfPresent<std::string>("fontName");
    content.textColor = reader.decodeIfPresent<CodableColor>("textColor");
    content.sourceURL = reader.decodeIfPresent<std::string>("sourceURL");
    return content;
}

} // namespace tolvin::desktop
