/*
 * Makes a new board and carries one to and from JSON. Writing and reading go through the same
 * eight keys, so a key renamed in one must change in the other too.
 */
#include "Model/Models/ProjectDocument.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/Uuid.hpp"

namespace tolvin::desktop {

ProjectDocument ProjectDocument::empty(Date now)
{
    // Members not named here keep the struct's initialisers: no nodes or layouts, and "resources"
    // as the folder name.
    return {
        .projectId = Uuid::random().uppercaseString(),
        .createdAt = now,
        .updatedAt = now,
    };
}

AnyCodableValue ProjectDocument::toJSON() const
{
    return JsonKeyedWriter()
        .encode("version", version)
        .encode("projectId", projectId)
        .encode("createdAt", createdAt)
        .encode("updatedAt", updatedAt)
        .encode("resourcesFolderName", resourcesFolderName)
        .encode("nodes", nodes)
        .encode("layouts", layouts)
        .encode("uiState", uiState)
        .finish();
}

ProjectDocument ProjectDocument::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Designated initialisers must follow the order in which the struct declares its members, or
    // this does not compile.
    return {
        .version = reader.decode<int64_t>("version"),
        .projectId = reader.decode<std::string>("projectId"),
        .createdAt = reader.decode<Date>("createdAt"),
        .updatedAt = reader.decode<Date>("updatedAt"),
        .resourcesFolderName = reader.decode<std::string>("resourcesFolderName"),
        .nodes = reader.decode<std::vector<ProjectNode>>("nodes"),
        .layouts = reader.decode<std::vector<CardLayout>>("layouts"),
        .uiState = reader.decode<ProjectUIState>("uiState"),
    };
}

} // namespace tolvin::desktop
