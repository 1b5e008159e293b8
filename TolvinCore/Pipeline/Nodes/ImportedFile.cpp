#include "Pipeline/Nodes/ImportedFile.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace {

std::string_view imageMediaType(std::string_view base64)
{
    if (base64.starts_with("iVBORw"))
        return "image/png";
    if (base64.starts_with("R0lGOD"))
        return "image/gif";
    if (base64.starts_with("UklGR"))
        return "image/webp";
    return "image/jpeg";
}

} // namespace

std::optional<std::string> ImportedFile::imageDataURI() const
{
    if (fileType != FileType::image || content.empty())
        return std::nullopt;
    return "data:" + std::string(imageMediaType(content)) + ";base64," + content;
}

std::string_view displayName(ImportedFile::FileType type)
{
    switch (type) {
    case ImportedFile::FileType::json: return "JSON";
    case ImportedFile::FileType::text: return "Text";
    case ImportedFile::FileType::image: return "Image";
    }
    return {};
}

bool isBinary(ImportedFile::FileType type)
{
    return type == ImportedFile::FileType::image;
}

AnyCodableValue ImportedFile::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("fileName", fileName)
        .encode("fileType", fileType)
        .encode("content", content)
        .encodeIfPresent("imageURL", imageURL)
        .encodeIfPresent("filePath", filePath)
        .finish();
}

ImportedFile ImportedFile::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        reader.decode<Uuid>("id"),
        reader.decode<std::string>("fileName"),
        reader.decode<FileType>("fileType"),
        reader.decode<std::string>("content"),
        reader.decodeIfPresent<std::string>("imageURL"),
        reader.decodeIfPresent<std::string>("filePath"),
    };
}

} // namespace tolvin
