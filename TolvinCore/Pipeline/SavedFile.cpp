/*
 * Converts a saved file to and from keyed JSON and parses its content on request.
 */
#include "Pipeline/SavedFile.hpp"

#include "Pipeline/Nodes/PipelineCoding.hpp"

namespace tolvin {

std::optional<AnyCodableValue> SavedFile::jsonValue() const
{
    // The declared type decides, not the content: valid JSON stored as text still gives none.
    if (type != FileType::json)
        return std::nullopt;
    return parseJSONIfValid(std::string_view(content));
}

AnyCodableValue SavedFile::toJSON() const
{
    return JsonKeyedWriter()
        .encode("name", name)
        .encode("content", content)
        .encode("type", type)
        .encode("createdAt", createdAt)
        .encode("updatedAt", updatedAt)
        .finish();
}

SavedFile SavedFile::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Filled by position. Since name and content are both strings, swapping them would still
    // compile.
    return {
        reader.decode<std::string>("name"),
        reader.decode<std::string>("content"),
        reader.decode<FileType>("type"),
        reader.decode<Date>("createdAt"),
        reader.decode<Date>("updatedAt"),
    };
}

} // namespace tolvin
